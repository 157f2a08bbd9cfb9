// marrowgate-sim end to end: new games, loading and saving, refusals and exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "file_text.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the simulator as a separate process through the shell and judges it by what a user could
// observe: exit code, standard output, standard error and the files left behind. Each test gets
// its own directory, where the fixture writes scripts and broken saves, starts the program and
// collects the result. Standard output is read as one JSON event per line, starting with a start
// event and closing with an end event when a game ran. Exit codes separate the outcomes: 0 for
// success, 1 for failed loads and saves, 2 for a bad command line, 3 for a script line that could
// not be carried out.
struct SimRun {
    // Stays -1 when the shell did not exit normally, a value no real exit status can take.
    int code = -1;
    std::string out;
    std::string err;
    // Parses the output afresh on each call. A line that is not JSON makes the parser throw, which
    // fails the calling test, so stray text on standard output does not go unnoticed.
    std::vector<nlohmann::json> events() const {
        std::vector<nlohmann::json> list;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) list.push_back(nlohmann::json::parse(line));
        return list;
    }
};

using file_text::read_file;

class SimTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // The test name and process id keep tests running at the same time apart. A process id can
        // be reused, so the directory is cleared before it is created.
        dir = fs::temp_directory_path() /
              ("mg_sim_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the simulator with the given arguments (shell words), optionally feeding stdin.
    SimRun sim(const std::string& args, const std::string& input = "") {
        // These three files are overwritten by the next run in the same test, which is why the
        // output is copied into the returned SimRun. They also count as expected files wherever a
        // test lists the directory.
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt", in = dir / "stdin.txt";
        // The temporary stream closes at the end of this statement, so the input is on disk before
        // the command starts.
        std::ofstream(in) << input;
        // Changing directory first lets tests pass relative names such as g.json. The arguments
        // are not quoted here, so callers can write shell words like '' or 'マロウ商会' themselves.
        // Standard input is redirected even when empty, so a run cannot wait on the terminal.
        const std::string cmd = "cd '" + dir.string() + "' && '" MG_SIM_PATH "' " + args + " <'" + in.string() +
                                "' >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        SimRun r;
        // The status is that of the shell: a simulator killed by a signal usually shows as 128
        // plus the signal number, while -1 means the shell itself did not finish normally or could
        // not be started.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read_file(out);
        r.err = read_file(err);
        return r;
    }

    // Replaces the file if it exists, and the temporary stream is closed on return, so the next
    // run sees the whole text.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
};

// The new game's save file itself is pinned in data/new_games.txt (golden_test.cpp).
TEST_F(SimTest, NewOligopolyGameReportsItsStart) {
    const SimRun r = sim("--new --mode oligopoly --seed 7 --save g.json");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto events = r.events();
    // No months were asked for, so nothing comes between start and end.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "start");
    EXPECT_EQ(events[0]["seed"], 7);
    EXPECT_EQ(events[0]["mode"], "oligopoly");
    EXPECT_EQ(events[0]["year"], 1);
    EXPECT_EQ(events[0]["month"], 1);
    EXPECT_EQ(events[0]["company"], "プレイヤー株式会社");
    EXPECT_EQ(events[1]["event"], "end");
    EXPECT_EQ(events[1]["outcome"], "running");
    EXPECT_EQ(events[1]["cash"], 10000000);
    EXPECT_EQ(events[1]["assets"], 10000000);
    EXPECT_EQ(nlohmann::json::parse(read_file(dir / "g.json"))["game_mode"], "oligopoly");
}

TEST_F(SimTest, LoadThenSaveReproducesTheFileAndSeedsRepeat) {
    ASSERT_EQ(sim("--new --mode oligopoly --seed 7 --save g.json").code, 0);
    ASSERT_EQ(sim("--load g.json --save h.json").code, 0);
    // Compared as text rather than as parsed JSON, so key order and number formatting must survive
    // the load as well.
    EXPECT_EQ(read_file(dir / "g.json"), read_file(dir / "h.json"));
    ASSERT_EQ(sim("--new --mode oligopoly --seed 7 --save g2.json --quiet").code, 0);
    EXPECT_EQ(read_file(dir / "g.json"), read_file(dir / "g2.json"));
    ASSERT_EQ(sim("--new --mode oligopoly --seed 8 --save g3.json --quiet").code, 0);
    // Guards the check above: if the seed were ignored, equal seeds would still give equal files,
    // but so would 7 and 8.
    EXPECT_NE(read_file(dir / "g.json"), read_file(dir / "g3.json"));
}

TEST_F(SimTest, NewGameOptionsReachTheGame) {
    // There is no --new here; the options alone start a new game.
    const SimRun r = sim("--name 'マロウ商会' --capital 100000 --mode free_play --seed 1 --save s.json");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto save = nlohmann::json::parse(read_file(dir / "s.json"));
    EXPECT_EQ(save["current_player_company_name"], "マロウ商会");
    EXPECT_EQ(save["game_mode"], "free_play");
    // The company is looked up by the given name, so this also shows that the name became the key
    // of the company's record.
    EXPECT_EQ(save["player_companies"]["マロウ商会"]["total_stocks"], 1000);
    EXPECT_EQ(save["rival_companies"].size(), 4u);
    EXPECT_EQ(r.events().back()["cash"], 100000);
}

TEST_F(SimTest, SaveFileRefusalsExitWithOne) {
    // The three files fail at different depths: JSON cut off in the middle, a string where a
    // number belongs, and a well-formed number far beyond the range of any built-in integer.
    write("truncated.json", "{\"game_year\": 3, \"player_companies\": {");
    write("wrongtype.json", "{\"game_year\": \"three\"}");
    write("absurd.json", "{\"game_year\": 1e300}");
    const std::pair<std::string, std::string> cases[] = {
        {"--load missing.json", "セーブファイルが見つかりません。"},
        {"--load truncated.json", "読み込みエラー: "},
        {"--load wrongtype.json", "読み込みエラー: "},
        {"--load absurd.json", "読み込みエラー: "},
        {"--load .", "読み込みエラー: "},
    };
    for (const auto& [args, message] : cases) {
        const SimRun r = sim(args + " --save out.json");
        EXPECT_EQ(r.code, 1) << args;
        // rfind with position 0 can match only at the very start, so this means "begins with". The
        // text after the prefix is left open because it depends on the failure.
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
        // A failed load must not go on to write the save that was asked for.
        EXPECT_FALSE(fs::exists(dir / "out.json")) << args;
    }
}

TEST_F(SimTest, UnwritableSaveExitsWithOne) {
    // A regular file stands where a directory is needed, so the save fails even for root, whom
    // permission bits would not stop.
    write("plain", "x");
    const SimRun r = sim("--seed 1 --save plain/sub/g.json");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("保存エラー: ", 0), 0u) << r.err;
}

/// Puts /dev/null back when a save has replaced it, so that a fault found here does not break the
/// machine the tests run on (as root the system would let a save do it).
void restore_dev_null() {
    struct stat st {};
    // lstat does not follow links, so a symbolic link put in the device's place also counts as
    // replaced. The old entry has to go first because mknod fails on an existing path, and chmod
    // follows because the umask may strip bits from the mode given to mknod.
    if (::lstat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode)) return;
    ::unlink("/dev/null");
    ::mknod("/dev/null", S_IFCHR | 0666, ::makedev(1, 3));
    ::chmod("/dev/null", 0666);
}

TEST_F(SimTest, SavingOverAPipeOrADeviceIsRefusedAndLeavesThemAsTheyWere) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // Kept for the inode comparison at the end: a device that was replaced and then put back is
    // again a character device, but would normally have a different inode.
    struct stat null_before {};
    ASSERT_EQ(::stat("/dev/null", &null_before), 0);
    ASSERT_TRUE(S_ISCHR(null_before.st_mode));
    const std::pair<std::string, std::string> cases[] = {
        {"pipe", "保存エラー: 保存先が普通のファイルではありません（名前付きパイプ）\n"},
        {"/dev/null", "保存エラー: 保存先が普通のファイルではありません（デバイス）\n"},
    };
    for (const auto& [target, message] : cases) {
        const SimRun r = sim("--seed 1 --save " + target);
        // Runs before any check, so the machine is repaired even if a later assertion ends the
        // test.
        restore_dev_null();
        EXPECT_EQ(r.code, 1) << target;
        EXPECT_EQ(r.err, message);
        // The end event is still printed: the refused save changes the exit code, not the event
        // output.
        EXPECT_EQ(r.events().back()["event"], "end");
        // the player's セーブ reports the refusal in its warning box and the run goes on
        write("s.jsonl", "{\"do\": \"save\", \"file\": \"" + target + "\"}\n");
        // Here the save is a player's action inside the script, so its failure is a game event and
        // the process still exits with 0, unlike the --save option above.
        const SimRun scripted = sim("--seed 1 --script s.jsonl --months 1");
        restore_dev_null();
        EXPECT_EQ(scripted.code, 0) << scripted.err;
        const auto events = scripted.events();
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(events[1]["event"], "box");
        EXPECT_EQ(events[1]["title"], "セーブ失敗");
        // The box carries the same sentence as standard error, without the closing newline.
        EXPECT_EQ(events[1]["text"].get<std::string>() + "\n", message);
        // The last event is end, so the month event just before it shows that the month was played
        // after the refusal.
        EXPECT_EQ(events[events.size() - 2]["event"], "month");
    }
    struct stat st {};
    // lstat looks at the entry itself, so a link to some other pipe would not pass.
    ASSERT_EQ(::lstat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, null_before.st_rdev);
    EXPECT_EQ(st.st_ino, null_before.st_ino);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    // The exact list also catches temporary files that a refused save left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"pipe", "s.jsonl", "stderr.txt", "stdin.txt", "stdout.txt"}));
    for (const auto& e : fs::directory_iterator("/dev"))
        EXPECT_NE(e.path().filename().string().rfind("null.tmp-", 0), 0u) << e.path();
}

TEST_F(SimTest, BadCommandLinesExitWithTwo) {
    // The rows cover unknown options, missing values, values out of range or not numeric, options
    // that exclude each other, and file names that are empty or end in a slash and so can only
    // mean a directory.
    for (const char* args : {"--bogus", "--capital 5", "--mode hard", "--seed -1", "--seed abc", "--load", "--new --load x.json",
                             "--months", "--months 100000001", "--save ''", "--save out/", "--save", "--load ''",
                             "--load games/"}) {
        const SimRun r = sim(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
        // Usage goes to standard error, so a program reading the events from standard output gets
        // nothing to misread.
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

TEST_F(SimTest, HelpAndVersionPrintOnStandardOutputAndExitWithZero) {
    const SimRun help = sim("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.err.empty()) << help.err;
    // Each option is only searched for somewhere in the text, so the layout of the help can change
    // freely.
    for (const char* flag : {"--new", "--load FILE", "--seed N", "--script FILE", "--months N", "--save FILE", "--quiet", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;

    const SimRun version = sim("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("marrowgate-sim ", 0), 0u) << version.out;

    // a bad option next to --help is still a bad command line
    EXPECT_EQ(sim("--help --bogus").code, 2);
}

TEST_F(SimTest, ScriptLinesThatCannotBeCarriedOutExitWithThree) {
    const std::pair<std::string, int> cases[] = {
        {"# comment\n\n{\"do\": \"teleport\"}\n", 3},
        {"{\"do\": \"issue_stock\", \"count\": 1000}\n", 1},
        {"not json\n", 1},
        {"{\"count\": 1}\n", 1},
    };
    for (const auto& [script, line] : cases) {
        write("s.jsonl", script);
        const SimRun r = sim("--seed 1 --script s.jsonl --save after.json");
        EXPECT_EQ(r.code, 3) << script;
        const auto events = r.events();
        // The three events are start, error and end.
        ASSERT_EQ(events.size(), 3u) << r.out;
        EXPECT_EQ(events[1]["event"], "error");
        EXPECT_EQ(events[1]["line"], line);
        EXPECT_EQ(events[2]["event"], "end");
        // The game reached so far is still saved although the run exits with 3.
        EXPECT_TRUE(fs::exists(dir / "after.json"));
    }
    // Values outside what the player's widgets offer, disabled buttons and choices no list holds.
    const std::pair<std::string, std::string> outside[] = {
        {"{\"do\": \"month\", \"n\": 9223372036854775807}\n", "\"n\" は 0 から 100000000 の整数"},
        {"{\"do\": \"month\", \"n\": -1}\n", "\"n\" は 0 から 100000000 の整数"},
        {"{\"do\": \"create_sales_office\", \"name\": \"北\", \"type\": \"dining\", \"cash\": -100}\n",
         "\"cash\" は 100,000 から 10,000,000 の整数"},
        {"{\"do\": \"create_sales_office\", \"name\": \"北\", \"type\": \"dining\", \"cash\": 10000001}\n",
         "\"cash\" は 100,000 から 10,000,000 の整数"},
        {"{\"do\": \"create_sales_office\", \"name\": \"北\", \"type\": \"Dining\", \"cash\": 100000}\n",
         "\"type\" は residential, ind_comm, dining のいずれかです"},
        {"{\"do\": \"create_subsidiary\", \"kind\": \"chain store\", \"name\": \"子\"}\n",
         "\"kind\" は real_estate, investment, securities, chain_store のいずれかです"},
        {"{\"do\": \"research\", \"tech\": \"high_rise\"}\n", "「研究開始」ボタンは押せません"},
        {"{\"do\": \"research\", \"tech\": \"teleport\"}\n", "は研究開発の一覧にありません"},
        {"{\"do\": \"build_landmark\", \"name\": \"国際空港\", \"x\": 0, \"y\": 0}\n", "は巨大プロジェクトの一覧にありません"},
        {"{\"do\": \"bulk_transfer\", \"criteria\": [[\"name\", \"アパート\"]], \"to\": \"子会社\"}\n",
         "は事業譲渡の一覧にありません"},
        {"{\"do\": \"create_brand\", \"name\": \"B\", \"cost\": 50000}\n", "\"cost\" は文字列で指定してください"},
        // a text box holds 32,767 characters: a longer name would make a save the loader refuses
        {"{\"do\": \"create_player_company\", \"name\": \"" + std::string(32768, 'x') + "\", \"capital\": 100000}\n",
         "\"name\" は 32767 文字までです"},
    };
    // The rows sit close to the limits, so that one thing is wrong at a time: 10000001 is one
    // above the largest cash, the "Dining" row uses the lowest allowed cash and fails on its
    // capital letter, and 32768 characters are one too many.
    for (const auto& [script, reason] : outside) {
        write("s.jsonl", script);
        const SimRun r = sim("--seed 1 --script s.jsonl --save after.json");
        EXPECT_EQ(r.code, 3) << script;
        const auto events = r.events();
        ASSERT_EQ(events.size(), 3u) << r.out;
        EXPECT_NE(events[1]["text"].get<std::string>().find(reason), std::string::npos) << events[1];
        // The save is written after the error and is still in the first month, so a refused
        // "month" command has not played even part of its months.
        EXPECT_EQ(nlohmann::json::parse(read_file(dir / "after.json"))["game_month"], 1) << script;
    }
    // The script may also come from standard input.
    const SimRun piped = sim("--seed 1 --script -", "{\"do\": \"loan\", \"amount\": 5}\n");
    // Amount 5 is a number instead of a string, so exit code 3 proves that standard input was read
    // as the script; an unread script would have ended with 0.
    EXPECT_EQ(piped.code, 3);
}

TEST_F(SimTest, MonthsAreReproducibleAndReported) {
    write("s.jsonl", "{\"do\": \"month\", \"n\": 2}\n");
    const SimRun a = sim("--mode oligopoly --seed 5 --script s.jsonl --months 130 --save a.json");
    const SimRun b = sim("--mode oligopoly --seed 5 --script s.jsonl --months 130 --save b.json");
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(read_file(dir / "a.json"), read_file(dir / "b.json"));
    const auto events = a.events();
    int months = 0;
    for (const auto& e : events)
        if (e["event"] == "month") ++months;
    // The script plays 2 months and --months adds 130, giving 132. That is exactly 11 years, so a
    // game begun in January of year 1 ends in January of year 12.
    EXPECT_EQ(months, 132);
    EXPECT_EQ(events.back()["year"], 12);
    EXPECT_EQ(events.back()["month"], 1);
    // The first December's closing status comes before the month event of January, year 2.
    bool closing_seen = false;
    // Stops at the first month event of year 2, so a closing status from a later December cannot
    // satisfy the check.
    for (const auto& e : events) {
        if (e["event"] == "status" && e["text"] == "1年の決算処理を実行中...") closing_seen = true;
        if (e["event"] == "month" && e["year"] == 2) {
            EXPECT_TRUE(closing_seen);
            break;
        }
    }
    // A loaded game goes on exactly as the one that was saved.
    const SimRun c = sim("--load a.json --seed 9 --months 12 --save c.json --quiet");
    // Both runs load the same file with the same seed and are compared with each other; the
    // comparison with an uninterrupted game is made in the next test.
    const SimRun d = sim("--load a.json --seed 9 --months 12 --save d.json --quiet");
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(read_file(dir / "c.json"), read_file(dir / "d.json"));
}

// A seed and a script reproduce a whole game; a game saved at month N and loaded without a seed
// goes on exactly as the uninterrupted one: the same events after the save and the same file.
TEST_F(SimTest, ASavedGameGoesOnAsTheUninterruptedOneInEveryMode) {
    write("s.jsonl", "{\"do\": \"loan\", \"amount\": \"1,000,000\"}\n{\"do\": \"month\", \"n\": 3}\n"
                     "{\"do\": \"issue_stock\", \"count\": \"500\"}\n");
    // The script itself plays 3 months, so the whole run covers 3 + 30 = 33. The split run covers
    // 3 + 9 = 12 before the save and 21 after it, again 33.
    for (const std::string mode : {"normal", "free_play", "oligopoly"}) {
        SCOPED_TRACE(mode);
        const std::string game = "--mode " + mode + " --seed 21 --script s.jsonl";
        const SimRun whole = sim(game + " --months 30 --save whole.json");
        ASSERT_EQ(whole.code, 0) << whole.err;
        // The same game without --save must print the same text, so saving leaves no trace in the
        // events.
        EXPECT_EQ(sim(game + " --months 30").out, whole.out);

        const SimRun first = sim(game + " --months 9 --save mid.json");
        // Neither seed nor script is given again: whatever the remaining months depend on has to
        // come out of mid.json, and the script's loan and share issue must not be repeated.
        const SimRun rest = sim("--load mid.json --months 21 --save rest.json");
        ASSERT_EQ(rest.code, 0) << rest.err;
        EXPECT_EQ(read_file(dir / "rest.json"), read_file(dir / "whole.json"));
        // the whole run's events are the first run's without its end, then the rest's without its start
        const std::string first_part = first.out.substr(0, first.out.rfind("{\"event\":\"end\""));
        // Everything after the first newline, which drops the start event of the loaded run.
        const std::string rest_part = rest.out.substr(rest.out.find('\n') + 1);
        EXPECT_EQ(first_part + rest_part, whole.out);
    }
}

TEST_F(SimTest, EveryDecemberPrintsTheYearEndReportBeforeJanuary) {
    const SimRun r = sim("--new --name テスト商事 --seed 4 --months 25");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto events = r.events();
    std::vector<std::size_t> reports;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i]["event"] == "year_end") reports.push_back(i);
    // 25 months from January of year 1 pass the year end after month 12 and again after month 24.
    ASSERT_EQ(reports.size(), 2u);  // Decembers of years 1 and 2
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const auto& e = events[reports[n]];
        EXPECT_EQ(e["year"], static_cast<int>(n) + 1);
        // The settlement's status comes before, January's month event right after the December's reports.
        std::size_t next_month = reports[n];
        while (events[next_month]["event"] != "month") ++next_month;
        // A month event names the month that has just begun, so report 0, for year 1, is followed
        // by January of year 2.
        EXPECT_EQ(events[next_month]["year"], static_cast<int>(n) + 2);
        EXPECT_EQ(events[next_month]["month"], 1);
        ASSERT_EQ(e["companies"].size(), 1u);
        const auto& line = e["companies"][0];
        // The members in the order the contract lists them.
        std::istringstream out(r.out);
        std::string text;
        // Event i is line i of the output, so reading reports[n] + 1 lines leaves the report's own
        // line in text. It is parsed again as ordered_json because plain nlohmann::json sorts keys
        // by name and would hide their printed order.
        for (std::size_t i = 0; i <= reports[n]; ++i) std::getline(out, text);
        std::vector<std::string> keys;
        const auto ordered = nlohmann::ordered_json::parse(text);
        for (const auto& [key, value] : ordered["companies"][0].items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"name", "sales", "office_tax", "tax", "interest", "repayment",
                                                  "dividends_paid", "dividends_received", "cash_before", "cash_after"}));
        EXPECT_EQ(line["name"], "テスト商事");
        // Sales and office tax take no part in this balance. With tax 100, interest 20, repayment
        // 50, dividends paid 30 and received 10, cash must fall by 190. The tolerance allows for
        // floating-point rounding.
        EXPECT_NEAR(line["cash_after"].get<double>() - line["cash_before"].get<double>(),
                    -line["tax"].get<double>() - line["interest"].get<double>() - line["repayment"].get<double>() -
                        line["dividends_paid"].get<double>() + line["dividends_received"].get<double>(),
                    1e-6);
        EXPECT_EQ(e["research_points"], 0);
    }
}

TEST_F(SimTest, QuietPrintsOnlyStartAndEnd) {
    const SimRun r = sim("--seed 3 --quiet");
    ASSERT_EQ(r.code, 0);
    const auto events = r.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "start");
    EXPECT_EQ(events[1]["event"], "end");
}

}  // namespace
