// Golden scenarios: a save file, a script and a command line give exactly the stored events and save file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGoldenDir = fs::path(MG_CLI_DATA_DIR).parent_path() / "golden";

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

std::vector<std::string> scenarios() {
    std::vector<std::string> names;
    if (fs::is_directory(kGoldenDir))
        for (const auto& entry : fs::directory_iterator(kGoldenDir))
            if (entry.is_directory() && fs::exists(entry.path() / "args")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Each scenario folder holds `args` (the command line, file names relative to the folder),
/// optionally `input.json` and `script.jsonl`, and the expected `events.jsonl` and, when a save is
/// expected, `expected_save.json`. MG_GOLDEN_UPDATE=1 rewrites the expectations from a run.
class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, MatchesStoredOutput) {
    const fs::path source = kGoldenDir / GetParam();
    const fs::path work = fs::temp_directory_path() / ("mg_golden_" + GetParam() + "_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& entry : fs::directory_iterator(source)) fs::copy(entry.path(), work / entry.path().filename());

    const bool wants_save = fs::exists(source / "expected_save.json");
    std::string cmd = "cd '" + work.string() + "' && '" MG_SIM_PATH "' " + trim(read_file(source / "args"));
    if (wants_save || std::getenv("MG_GOLDEN_UPDATE")) cmd += " --save out.json";
    cmd += " >events.out 2>stderr.out";
    const int status = std::system(cmd.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string events = read_file(work / "events.out");
    const std::string expected_code = fs::exists(source / "exit_code") ? trim(read_file(source / "exit_code")) : "0";

    if (std::getenv("MG_GOLDEN_UPDATE")) {
        std::ofstream(source / "events.jsonl", std::ios::binary) << events;
        if (fs::exists(work / "out.json")) fs::copy_file(work / "out.json", source / "expected_save.json", fs::copy_options::overwrite_existing);
        if (code != 0) {
            std::ofstream(source / "exit_code") << code << '\n';
        }
    } else {
        EXPECT_EQ(std::to_string(code), expected_code) << read_file(work / "stderr.out");
        EXPECT_EQ(events, read_file(source / "events.jsonl"));
        if (wants_save) {
            EXPECT_EQ(read_file(work / "out.json"), read_file(source / "expected_save.json"));
        }
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GoldenTest, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

}  // namespace
