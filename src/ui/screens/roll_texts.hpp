// The rolls' texts: the staff credits from the title screen and the roll at the end of a game.
#pragma once

#include <QString>

namespace mg::ui {

/// The staff roll as rich text, with the logos of the img folder that are present.
QString staff_roll_text();
/// The roll at the end of a game as rich text: the victory, with the main company's total
/// assets, or the bankruptcy.
QString end_roll_text(bool is_win, double assets);

}  // namespace mg::ui
