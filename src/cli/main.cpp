// marrowgate-sim: the game's rules driven from the command line.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game.hpp"
#include "map/new_game.hpp"
#include "script_runner.hpp"
#include "sim/valuation.hpp"
#include "sim_events.hpp"
#include "state/json_numbers.hpp"
#include "state/save_file.hpp"

namespace {

// Runs the game from the command line: options are parsed, a game is started or loaded, the script
// is played, extra months pass, the save file is written and an end event closes the output. A bad
// command line or a failed load leaves at once with its exit code. A failed script or save only
// sets the code, so the run still reaches the end event. The event sink is attached once the game
// is set up, and the later steps share that one game and sink.
constexpr std::string_view kUsage =
    "usage: marrowgate-sim [--new | --load FILE] [--name TEXT] [--capital 10000000|1000000|100000]\n"
    "                      [--mode normal|free_play|oligopoly] [--seed N] [--script FILE|-]\n"
    "                      [--months N] [--save FILE] [--quiet]\n"
    "       marrowgate-sim --help | --version\n";

constexpr std::string_view kHelp =
    "Plays マロウゲート (Marrowgate) without a window: starts a new game or loads a save file,\n"
    "plays a script of the player's actions, lets months pass and writes the save file.\n"
    "Events are printed on standard output, one JSON object per line.\n"
    "\n"
    "  --new               start a new game as the title screen does (the default)\n"
    "  --load FILE         load a save file instead of starting a new game\n"
    "  --name TEXT         company name of a new game (default プレイヤー株式会社)\n"
    "  --capital N         starting cash of a new game: 10000000 (default), 1000000 or 100000\n"
    "  --mode M            normal (default), free_play or oligopoly\n"
    "  --seed N            seed of the game's random generator (unsigned 64-bit)\n"
    "  --script FILE       play the actions in FILE (JSON Lines); - reads standard input\n"
    "  --months N          after the script, let N months pass\n"
    "  --save FILE         at the end, write the save file to FILE\n"
    "  --quiet             print only the start, end and error events\n"
    "  --help              print this help and exit\n"
    "  --version           print the version and exit\n"
    "\n"
    "Exit codes: 0 ran to the end, 1 the save file could not be loaded or written,\n"
    "2 bad command line, 3 a script line could not be carried out.\n";

// The defaults of capital and mode are words the options accept, so an untouched Options describes
// the default new game. An empty script or save_file means that step is skipped, and a missing
// seed lets main draw one.
struct Options {
    bool load = false;
    bool new_game = false;
    std::string load_file;
    std::string name;
    std::string capital = "10000000";
    std::string mode = "normal";
    std::optional<std::uint64_t> seed;
    std::string script;
    std::int64_t months = 0;
    std::string save_file;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Hands back the exit code as well as printing, so that parse can report a problem and leave in
// one statement.
int usage(std::string_view problem) {
    std::cerr << "marrowgate-sim: " << problem << '\n' << kUsage;
    return 2;
}

bool parse_unsigned(std::string_view text, std::uint64_t& out) {
    // UINT64_MAX has 20 digits, so longer text is refused at once, even when it only has leading
    // zeros.
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before the multiplication, so that value * 10 + digit cannot wrap. For the last
        // digit of 18446744073709551616 the bound is (UINT64_MAX - 6) / 10 = 1844674407370955160,
        // one below value, so the text is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

/// True when a path names a file: not empty and not ending in a slash (which names a folder).
bool names_a_file(std::string_view path) { return !path.empty() && path.back() != '/'; }

/// Reads the command line; returns an exit code when it is bad.
std::optional<int> parse(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it: `--name --quiet`
        // names the company "--quiet". False when the option is the last argument.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help") {
            // Only noted here, so a bad option later on the line still ends in a usage error
            // instead of the help text.
            opt.help = true;
        } else if (arg == "--version") {
            opt.version = true;
        } else if (arg == "--new") {
            opt.new_game = true;
        } else if (arg == "--quiet") {
            opt.quiet = true;
        } else if (arg == "--load") {
            if (!value(opt.load_file) || !names_a_file(opt.load_file)) return usage("--load needs a file name");
            opt.load = true;
        } else if (arg == "--name") {
            if (!value(opt.name)) return usage("--name needs a text");
        } else if (arg == "--capital") {
            if (!value(opt.capital)) return usage("--capital needs an amount");
            if (opt.capital != "10000000" && opt.capital != "1000000" && opt.capital != "100000")
                return usage("--capital must be 10000000, 1000000 or 100000");
        } else if (arg == "--mode") {
            if (!value(opt.mode)) return usage("--mode needs a mode");
            if (!mg::value_of_key(mg::kGameModeWords, opt.mode))
                return usage("--mode must be normal, free_play or oligopoly");
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !parse_unsigned(v, seed)) return usage("--seed needs an unsigned 64-bit number");
            opt.seed = seed;
        } else if (arg == "--script") {
            if (!value(opt.script)) return usage("--script needs a file or -");
        } else if (arg == "--months") {
            std::uint64_t months = 0;
            // The limit is compared while the number is still unsigned, which makes the cast to a
            // signed count below lossless.
            if (!value(v) || !parse_unsigned(v, months) || months > static_cast<std::uint64_t>(mg::sim::kMaxMonths))
                return usage("--months needs a whole number up to " + std::to_string(mg::sim::kMaxMonths));
            opt.months = static_cast<std::int64_t>(months);
        } else if (arg == "--save") {
            if (!value(opt.save_file) || !names_a_file(opt.save_file)) return usage("--save needs a file name");
        } else {
            return usage("unknown option " + std::string(arg));
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (opt.load && opt.new_game) return usage("--new and --load exclude each other");
    return std::nullopt;
}

// Expects a word that parse has let through; anything but the two smaller amounts gets the first
// choice.
double starting_capital(const std::string& capital) {
    if (capital == "1000000") return mg::kCapitalChoices[1].cash;
    if (capital == "100000") return mg::kCapitalChoices[2].cash;
    return mg::kCapitalChoices[0].cash;
}

void emit_end(const mg::Game& game, std::string_view outcome) {
    nlohmann::ordered_json e;
    e["event"] = "end";
    e["outcome"] = std::string(outcome);
    e["year"] = game.data.game_year;
    e["month"] = game.data.game_month;
    e["cash"] = mg::json_yen(game.data.current_company().cash);
    e["assets"] = mg::json_yen(mg::main_company_assets(game.data));
    mg::sim::emit(e);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    Options opt;
    if (auto code = parse(argc, argv, opt)) return *code;
    if (opt.help) {
        std::cout << kUsage << '\n' << kHelp;
        return 0;
    }
    if (opt.version) {
        std::cout << "marrowgate-sim " MG_VERSION "\n";
        return 0;
    }

    // Two draws of 32 bits fill the upper and the lower half of the seed.
    const std::uint64_t seed = opt.seed ? *opt.seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    mg::Game game(seed);
    mg::sim::SimEvents events(opt.quiet);

    if (opt.load) {
        // the generator goes on where the file left it, unless the command line gives a seed
        const mg::LoadResult loaded = mg::load_game(opt.load_file, game.data, game.map, opt.seed ? nullptr : &game.rng);
        // No event has been printed yet, so a failed load leaves neither a start nor an end event.
        if (!loaded.ok) {
            std::cerr << loaded.message << '\n';
            return 1;
        }
    } else {
        // parse has already found the mode in the same table, so the fallback to normal only
        // satisfies the optional.
        mg::start_new_game(game, {opt.name, starting_capital(opt.capital),
                                  mg::value_of_key(mg::kGameModeWords, opt.mode).value_or(mg::GameMode::normal)});
    }
    game.set_events(&events);

    nlohmann::ordered_json start;
    start["event"] = "start";
    // Read back from the generator and not from the local seed, because a loaded file may have
    // brought its own.
    start["seed"] = game.rng.state().seed;
    start["mode"] = mg::words_of(mg::kGameModeWords, game.data.game_mode).key;
    start["year"] = game.data.game_year;
    start["month"] = game.data.game_month;
    start["company"] = game.data.current_player_company_name;
    mg::sim::emit(start);

    int code = 0;
    mg::sim::RunOutcome outcome = mg::sim::RunOutcome::finished;
    if (!opt.script.empty()) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (opt.script != "-") {
            file.open(opt.script);
            in = &file;
        }
        if (!*in) {
            mg::sim::emit_error("スクリプトを開けません: " + opt.script, 0);
            outcome = mg::sim::RunOutcome::failed;
        } else {
            // This is the seed given or drawn above, not the one a loaded file brings; run_script
            // uses it for the securities colours.
            outcome = mg::sim::run_script(game, events, *in, seed);
        }
    }
    // Skipped after a victory, a defeat or a failed script line.
    if (outcome == mg::sim::RunOutcome::finished && opt.months > 0) outcome = mg::sim::run_months(game, events, opt.months);
    if (outcome == mg::sim::RunOutcome::failed) code = 3;

    // Also done after a failed script or a finished game, so the state reached is kept; a failed
    // save then replaces code 3 with 1.
    if (!opt.save_file.empty()) {
        const mg::SaveResult saved = mg::save_game(game.data, game.map, opt.save_file, &game.rng);
        if (!saved.ok) {
            std::cerr << saved.message << '\n';
            code = 1;
        }
    }
    // Only victory and defeat have words of their own: a failed script ends as "running" too, and
    // its exit code tells the difference.
    emit_end(game, outcome == mg::sim::RunOutcome::victory  ? "victory"
                   : outcome == mg::sim::RunOutcome::defeat ? "defeat"
                                                             : "running");
    return code;
}
