// Golden scenarios: a save file, a script and a command line give exactly the stored events and save file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "json_patch.hpp"

namespace fs = std::filesystem;
using golden::Json;

namespace {

const fs::path kGoldenDir = fs::path(MG_CLI_DATA_DIR).parent_path() / "golden";
const fs::path kNewGamePins = fs::path(MG_CLI_DATA_DIR) / "new_games.txt";

using file_text::read_file;
using file_text::write_file;

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

bool updating() { return std::getenv("MG_GOLDEN_UPDATE") != nullptr; }

std::vector<std::string> scenarios() {
    std::vector<std::string> names;
    if (fs::is_directory(kGoldenDir))
        for (const auto& entry : fs::directory_iterator(kGoldenDir))
            if (entry.is_directory() && fs::exists(entry.path() / "args")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Runs the simulator in `dir`; returns its exit code.
int run_sim(const fs::path& dir, const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" MG_SIM_PATH "' " + args;
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The save file of a new game started with `flags` (for instance "--mode oligopoly --seed 7").
Json new_game(const fs::path& dir, const std::string& flags) {
    const int code = run_sim(dir, "--new " + flags + " --quiet --save new_game.json >/dev/null 2>new_game.err");
    if (code != 0) throw std::runtime_error("new game " + flags + " failed: " + read_file(dir / "new_game.err"));
    Json doc = Json::parse(read_file(dir / "new_game.json"));
    fs::remove(dir / "new_game.json");
    fs::remove(dir / "new_game.err");
    return doc;
}

bool is_shorthand(const Json& op) {
    const std::string name = op.at("op").get<std::string>();
    return name != "add" && name != "remove" && name != "replace";
}

/// A scenario folder holds `args` (the command line, file names relative to the folder), the
/// expected `events.jsonl` (and `exit_code` when not 0), optionally `script.jsonl`, and:
///  - `new_game`: the flags of the new game the input starts from (`--new` is implied), and
///    `overlay.json`: a JSON Patch that turns that new game into the scenario's `input.json`;
///  - `expected.patch.json`: when a save is expected, the JSON Patch from `input.json` to it.
/// The check is exact: the input with the expected patch applied must be the simulator's save
/// file byte for byte; a difference is shown as the lines by which the patches differ.
///
/// MG_GOLDEN_UPDATE=1 rewrites events.jsonl, exit_code and expected.patch.json from a run. To
/// write a new scenario, put a full `input.json` next to `new_game`: the update turns it into
/// `overlay.json` (keeping the overlay's hand-written `merge_each` lines) and removes it.
class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, MatchesStoredOutput) {
    const fs::path source = kGoldenDir / GetParam();
    const fs::path work = fs::temp_directory_path() / ("mg_golden_" + GetParam() + "_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& entry : fs::directory_iterator(source)) fs::copy(entry.path(), work / entry.path().filename());

    // The input: a new game with the overlay, or a full input.json being converted.
    Json input = Json::object();
    const bool from_new_game = fs::exists(source / "new_game");
    const bool full_input = fs::exists(source / "input.json");
    Json base, overlay = Json::array();
    if (fs::exists(source / "overlay.json")) overlay = Json::parse(read_file(source / "overlay.json"));
    if (from_new_game) base = new_game(work, trim(read_file(source / "new_game")));
    if (full_input) {
        input = Json::parse(read_file(source / "input.json"));
    } else if (from_new_game) {
        input = golden::apply_patch(base, overlay);
        write_file(work / "input.json", golden::save_text(input));
    }

    const bool wants_save = fs::exists(source / "expected.patch.json");
    std::string args = trim(read_file(source / "args"));
    if (wants_save || updating()) args += " --save out.json";
    const int code = run_sim(work, args + " >events.out 2>stderr.out");
    const std::string events = read_file(work / "events.out");
    const std::string expected_code = fs::exists(source / "exit_code") ? trim(read_file(source / "exit_code")) : "0";
    const bool saved = fs::exists(work / "out.json");
    const std::string out_text = saved ? read_file(work / "out.json") : "";
    const Json actual_patch = saved ? golden::diff(input, Json::parse(out_text)) : Json::array();
    if (saved) {  // the patch format must carry every byte of the save file
        ASSERT_EQ(golden::save_text(golden::apply_patch(input, actual_patch)), out_text) << "the patch does not reproduce the save file";
        // and the game reads back every file it writes
        EXPECT_EQ(run_sim(work, "--load out.json --quiet >/dev/null 2>reload.err"), 0) << read_file(work / "reload.err");
    }

    if (updating()) {
        write_file(source / "events.jsonl", events);
        if (saved) write_file(source / "expected.patch.json", golden::patch_text(actual_patch));
        if (code != 0) std::ofstream(source / "exit_code") << code << '\n';
        if (from_new_game && full_input) {
            Json shorthand = Json::array();
            for (const Json& op : overlay)
                if (is_shorthand(op)) shorthand.push_back(op);
            Json ops = shorthand;
            for (const Json& op : golden::diff(golden::apply_patch(base, shorthand), input)) ops.push_back(op);
            ASSERT_EQ(golden::save_text(golden::apply_patch(base, ops)), golden::save_text(input));
            write_file(source / "overlay.json", golden::patch_text(ops));
            fs::remove(source / "input.json");
        }
    } else {
        EXPECT_EQ(std::to_string(code), expected_code) << read_file(work / "stderr.out");
        EXPECT_EQ(events, read_file(source / "events.jsonl"));
        if (wants_save) {
            ASSERT_TRUE(saved) << "no save file written";
            const std::string stored = read_file(source / "expected.patch.json");
            const std::string expected_text = golden::save_text(golden::apply_patch(input, Json::parse(stored)));
            if (expected_text != out_text) {
                std::string shown = golden::line_diff(stored, golden::patch_text(actual_patch));
                if (shown.empty()) shown = golden::line_diff(expected_text, out_text);
                ADD_FAILURE() << "the save file differs from input.json + expected.patch.json "
                                 "(- expected, + this run; MG_GOLDEN_UPDATE=1 rewrites it):\n"
                              << shown;
            }
        }
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GoldenTest, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

// The scenarios build their inputs from new games, so the new games themselves are pinned: each
// part of the save file (the map row by row) by a 64-bit FNV-1a digest of its JSON text.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::vector<std::pair<std::string, std::string>> parts_of(const Json& save) {
    std::vector<std::pair<std::string, std::string>> parts;
    for (auto it = save.begin(); it != save.end(); ++it) {
        if (it.key() != "map_data" || !it.value().is_array()) {
            parts.emplace_back(it.key(), it.value().dump(-1, ' ', false));
            continue;
        }
        std::map<long long, std::string> rows;
        for (const Json& tile : it.value()) rows[tile.value("y", -1LL)] += tile.dump(-1, ' ', false) + "\n";
        for (const auto& [y, text] : rows) parts.emplace_back("map_data y=" + std::to_string(y), text);
    }
    return parts;
}

std::string hex(std::uint64_t v) {
    std::ostringstream s;
    s << std::hex;
    s.width(16);
    s.fill('0');
    s << v;
    return s.str();
}

TEST(NewGames, MatchPinnedDigests) {
    // flags → part → digest, in file order
    std::vector<std::string> games;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> pinned;
    std::istringstream in(read_file(kNewGamePins));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto t1 = line.find('\t'), t2 = line.rfind('\t');
        ASSERT_TRUE(t1 != std::string::npos && t2 > t1) << line;
        const std::string flags = line.substr(0, t1);
        if (!pinned.count(flags)) games.push_back(flags);
        pinned[flags].emplace_back(line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1));
    }
    std::set<std::string> used;
    for (const std::string& name : scenarios())
        if (fs::exists(kGoldenDir / name / "new_game")) used.insert(trim(read_file(kGoldenDir / name / "new_game")));
    for (const std::string& flags : used) {
        if (!pinned.count(flags)) {
            if (!updating()) {
                ADD_FAILURE() << "new game \"" << flags << "\" is used by a scenario but not pinned in " << kNewGamePins;
            }
            games.push_back(flags);
        }
    }

    const fs::path work = fs::temp_directory_path() / ("mg_new_games_" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::string rewritten = "# Digests of new games' save files, part by part: flags<TAB>part<TAB>FNV-1a 64 of the part's JSON.\n"
                            "# Rewritten by MG_GOLDEN_UPDATE=1 (tests/cli/golden_test.cpp).\n";
    for (const std::string& flags : games) {
        const auto parts = parts_of(new_game(work, flags));
        std::map<std::string, std::string> expected(pinned[flags].begin(), pinned[flags].end());
        std::size_t shown = 0;
        for (const auto& [part, text] : parts) {
            const std::string digest = hex(fnv1a(text));
            rewritten += flags + "\t" + part + "\t" + digest + "\n";
            if (updating() || (expected.count(part) && expected[part] == digest)) continue;
            if (++shown <= 8) {
                ADD_FAILURE() << "new game \"" << flags << "\": " << part << " changed; now: " << text.substr(0, 400);
            }
        }
        if (!updating()) {
            EXPECT_EQ(parts.size(), pinned[flags].size()) << "new game \"" << flags << "\": parts added or removed";
        }
    }
    fs::remove_all(work);
    if (updating()) write_file(kNewGamePins, rewritten);
}

}  // namespace
