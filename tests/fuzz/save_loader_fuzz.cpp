// Fuzzes the save-file loader: whatever a file holds, loading either refuses it with a message and
// leaves the game as it was, or gives a game that saves to a file which loads back to the same
// bytes, and which still saves such a file after three months of play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "game.hpp"
#include "month/monthly_turn.hpp"
#include "state/save_file.hpp"

namespace {

[[noreturn]] void fault(std::string_view what, const std::string& detail) {
    std::cerr << "save loader fuzz: " << what << ": " << detail << '\n';
    std::abort();
}

/// The game's save after one more load, which must succeed and give the same bytes.
std::string reload(const mg::Game& game, std::string_view when) {
    const std::string text = mg::save_to_string(game.data, game.map);
    mg::Game again(0);
    const mg::LoadResult r = mg::load_from_string(text, again.data, again.map);
    if (!r.ok) fault(std::string(when) + ", the game's own save is refused", r.message);
    if (mg::save_to_string(again.data, again.map) != text) fault(when, "a save loaded and saved again differs");
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    mg::Game game(1);
    const std::string before = mg::save_to_string(game.data, game.map);
    const mg::LoadResult r = mg::load_from_string(input, game.data, game.map);
    if (!r.ok) {
        if (r.message.rfind("読み込みエラー: ", 0) != 0) fault("a refusal without the load error text", r.message);
        if (mg::save_to_string(game.data, game.map) != before) fault("a refused file changed the game", r.message);
        return 0;
    }
    reload(game, "after loading");
    for (int month = 0; month < 3; ++month) {
        const mg::MonthOutcome outcome = mg::pass_month(game);
        reload(game, "after a month");
        if (outcome.kind != mg::MonthOutcome::Kind::running) break;
    }
    return 0;
}
