// The research dialog's list and the unlocking of a technology with research points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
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
    std::string description;   // for the technology selected: "説明: {description}" ("説明: " without one)
};

/// The research dialog as it opens or refreshes with a technology selected: every technology's
/// key as its choice, and "研究開始" enabled when the technology is not yet researched and
/// affordable (else `disabled_reason` is the points label). Changes nothing.
Request<ResearchView> request_research(const Game& game, std::string_view key = {});

/// Researches the technology when it still can be: spends its points, unlocks it, applies what
/// unlocking it does at once and reports "研究完了"; otherwise changes nothing.
ActionResult research(Game& game, std::string_view key);

}  // namespace mg
