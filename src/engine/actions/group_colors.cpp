// The overview's two colour buttons.
#include "actions/group_colors.hpp"

#include <cctype>
#include <string>

namespace mg {

// Validates a colour text, lowers its case and stores it in the current company's record or in the
// one colour shared by the subsidiaries, then announces that the tiles changed.
bool set_group_color(Game& game, GroupColor which, std::string_view color) {
    if (!is_color_text(color)) return false;
    std::string lower(color);
    // tolower needs a value in unsigned char range, so a negative char is converted first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    GameData& data = game.data;
    if (which == GroupColor::player) {
        if (CompanyRecord* rec = data.current_company_record()) {
            rec->color = lower;
            rec->keys.add(CompanyKey::color);
        }
    } else {
        data.sub_company_color = lower;
    }
    game.events().tiles_changed();
    return true;
}

}  // namespace mg
