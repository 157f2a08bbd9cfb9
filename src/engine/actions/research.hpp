// The research dialog's list and the unlocking of a technology with research points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

/// The button that starts researching the selected technology.
inline constexpr std::string_view kResearchButton = "研究開始";

/// One line of the research dialog's list.
struct ResearchEntry {
    std::string key;
    std::string text;         // "{name} ({cost} RP)", with " (研究済み)" once researched
    bool researched = false;  // drawn in grey
};

/// What the research dialog shows after a refresh.
struct ResearchView {
    std::string points_label;  // "研究ポイント: {points} RP"
    std::vector<ResearchEntry> entries;
};

/// The research dialog as it opens or refreshes; changes nothing.
ResearchView research_view(const GameData& data);

/// The description label for the selected technology: "説明: {description}" ("説明: " without one).
std::string research_description(const GameData& data, std::string_view key);

/// Whether "研究開始" is enabled for the technology: not yet researched and affordable.
bool can_research(const GameData& data, std::string_view key);

/// Researches the technology when it still can be: spends its points, unlocks it, applies what
/// unlocking it does at once and reports "研究完了"; otherwise changes nothing.
ActionResult research(Game& game, std::string_view key);

}  // namespace mg
