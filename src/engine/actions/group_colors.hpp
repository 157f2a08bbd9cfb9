// The overview's two colour buttons: the current company's colour and the subsidiaries' colour.
#pragma once

#include <string_view>

#include "game.hpp"
#include "text/colors.hpp"

namespace mg {

/// Which group colour a colour button changes.
enum class GroupColor { player, sub };

/// The colour buttons: the current company's colour or the subsidiaries' colour becomes
/// `color` (written in lower case) and the whole map is redrawn. False, changing nothing,
/// for a text that is no colour.
bool set_group_color(Game& game, GroupColor which, std::string_view color);

}  // namespace mg
