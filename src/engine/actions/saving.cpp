// The セーブ button: saving the running game and telling the player how it went.
#include "actions/saving.hpp"

#include "state/save_file.hpp"

namespace mg {

SaveReport save_and_report(Game& game, const std::filesystem::path& file) {
    const SaveResult saved = save_game(game.data, game.map, file, &game.rng);
    SaveReport report;
    report.ok = saved.ok;
    if (saved.ok) {
        game.events().status(saved.message);
        report.result = ActionResult::box(BoxKind::information, "セーブ", saved.message);
    } else {
        report.console_detail = saved.detail;
        report.result = ActionResult::box(BoxKind::warning, "セーブ失敗", saved.message);
    }
    return report;
}

}  // namespace mg
