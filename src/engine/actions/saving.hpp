// The セーブ button: saving the running game and telling the player how it went.
#pragma once

#include <filesystem>
#include <string>

#include "action_result.hpp"
#include "game.hpp"

namespace mg {

/// What a save tells the player (a "セーブ" or "セーブ失敗" box) and, when it failed, what went
/// wrong in words for the console.
struct SaveReport {
    bool ok = false;
    ActionResult result;
    std::string console_detail;
};

/// Saves the game over `file` (the previous save survives any failure); on success the status
/// line reads "保存に成功しました。" as well.
SaveReport save_and_report(Game& game, const std::filesystem::path& file);

}  // namespace mg
