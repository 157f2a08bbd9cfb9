// Landmark projects: the landmark dialog's list and laying a landmark over its footprint.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_request.hpp"
#include "game.hpp"

namespace mg {

/// The button that starts placing the chosen landmark.
inline constexpr std::string_view kLandmarkButton = "建設開始";
/// The list's only entry when no landmark can be built.
inline constexpr std::string_view kNoLandmarkEntry = "建設可能なプロジェクトがありません。";

/// One line of the landmark dialog: "{name} (コスト: ¥{cost}) - {w}x{h}マス".
struct LandmarkEntry {
    std::string name;  // empty on the placeholder entry
    std::string text;
};

/// What the landmark dialog shows.
struct LandmarkView {
    std::vector<LandmarkEntry> entries;  // researched, unbuilt landmarks in table order, or the placeholder
    std::string description;             // for the landmark selected ("説明:" without one)
};

/// The landmark dialog with a landmark selected: the listed landmarks' names as its choice, and
/// "建設開始" enabled when the landmark is listed and within the current cash. Changes nothing.
Request<LandmarkView> request_landmark(const Game& game, std::string_view name = {});

/// Accepts the dialog with the landmark chosen: enters landmark placement mode for it.
void start_landmark_placement(Game& game, std::string_view name);

/// Where the landmark being placed would stand with its top-left tile at (x, y): its whole
/// rectangle (which may reach past the map's edge) and whether every tile of it is empty land.
struct LandmarkFootprint {
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;
    bool fits = false;
};

/// The footprint under the pointer in landmark placement mode; nothing outside that mode.
std::optional<LandmarkFootprint> landmark_footprint(const Game& game, int x, int y);

/// A click on (x, y) in landmark placement mode: the tile is the footprint's top-left corner.
/// Lays the landmark out when every footprint tile is empty land and the cash covers the cost.
ActionResult handle_build_landmark(Game& game, int x, int y);

}  // namespace mg
