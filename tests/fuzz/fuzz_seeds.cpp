// Writes the fuzzers' starting corpora: saves of real games (whole, and small ones without a map),
// the golden scenarios' input saves, hostile files made from a small save, and the golden scripts;
// for the fast loader fuzzer, those of the saves that fit its input size, and the saves without
// their map written without indentation.
// Usage: fuzz_seeds GOLDEN_DIR SAVE_SEED_DIR SCRIPT_SEED_DIR SMALL_SAVE_SEED_DIR
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/file_text.hpp"
#include "cli/json_patch.hpp"
#include "engine/hostile_corpus.hpp"
#include "game.hpp"
#include "map/new_game.hpp"
#include "month/monthly_turn.hpp"
#include "state/save_file.hpp"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using file_text::read_file;
using file_text::write_file;

/// A new game as the simulator starts it from flags such as "--mode oligopoly --seed 7".
mg::Game new_game(const std::string& flags) {
    std::istringstream in(flags);
    std::string flag, mode = "normal";
    std::uint64_t seed = 0;
    while (in >> flag) {
        if (flag == "--mode") in >> mode;
        else if (flag == "--seed") in >> seed;
    }
    mg::Game game(seed);
    mg::start_new_game(game, {"", mg::kCapitalChoices[0].cash,
                              mg::value_of_key(mg::kGameModeWords, mode).value_or(mg::GameMode::normal)});
    return game;
}

/// The largest input of the fast loader fuzzer (its -max_len in tools/fuzz).
constexpr std::size_t kSmallSaveMax = 64 * 1024;

/// The same game without its map and buildings: small enough for the fuzzer to change quickly.
Json without_map(const Json& save) {
    Json doc = save;
    doc["map_data"] = Json::array();
    doc["owned_buildings"] = Json::array();
    for (auto& [name, landmark] : doc["landmark_data"].items()) {
        landmark["is_built"] = false;
        landmark["pos"] = nullptr;
    }
    return doc;
}

std::string indented(const Json& doc) { return doc.dump(4, ' ', false); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: fuzz_seeds GOLDEN_DIR SAVE_SEED_DIR SCRIPT_SEED_DIR SMALL_SAVE_SEED_DIR\n";
        return 2;
    }
    const fs::path golden = argv[1], saves = argv[2], scripts = argv[3], small_saves = argv[4];
    for (const fs::path& dir : {saves, scripts, small_saves}) fs::create_directories(dir);
    int n = 0;
    const auto seed = [&](const fs::path& dir, const std::string& text) {
        write_file(dir / ("seed-" + std::to_string(++n)), text);
    };
    // a save for both loader fuzzers, when it fits the fast one
    const auto save_seed = [&](const std::string& text) {
        seed(saves, text);
        if (text.size() <= kSmallSaveMax) seed(small_saves, text);
    };
    // a game without its map for the fast one, also unindented (more of it fits)
    const auto fast_seeds = [&](const Json& doc) {
        for (const std::string& text : {indented(doc), doc.dump(-1, ' ', false)})
            if (text.size() <= kSmallSaveMax) seed(small_saves, text);
    };

    std::string small;
    for (const char* flags : {"--seed 1", "--mode free_play --seed 2", "--mode oligopoly --seed 3"}) {
        mg::Game game = new_game(flags);
        for (int months : {0, 30}) {
            for (int m = 0; m < months; ++m) mg::pass_month(game);
            const Json doc = Json::parse(mg::save_to_string(game.data, game.map));
            save_seed(indented(doc));
            small = indented(without_map(doc));
            seed(saves, small);
            fast_seeds(without_map(doc));
        }
    }
    for (const mg::hostile::Hostile& h : mg::hostile::hostile_corpus(small)) save_seed(h.text);

    for (const auto& entry : fs::directory_iterator(golden)) {
        if (!entry.is_directory()) continue;
        const fs::path dir = entry.path();
        if (fs::exists(dir / "script.jsonl")) seed(scripts, read_file(dir / "script.jsonl"));
        if (!fs::exists(dir / "new_game")) continue;
        const mg::Game game = new_game(read_file(dir / "new_game"));
        Json doc = Json::parse(mg::save_to_string(game.data, game.map));
        if (fs::exists(dir / "overlay.json")) doc = golden::apply_patch(doc, Json::parse(read_file(dir / "overlay.json")));
        seed(saves, golden::save_text(doc));
        fast_seeds(without_map(doc));
    }
    std::cout << n << " seeds\n";
    return 0;
}
