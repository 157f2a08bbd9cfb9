// How the engine tells the window, the simulator and the tests what happened.
#pragma once

#include <string_view>

namespace mg {

/// Receiver of everything the engine reports while it changes the game.
struct GameEvents {
    virtual ~GameEvents() = default;
    virtual void status(std::string_view text) = 0;   // the status line
    virtual void log(std::string_view entry) = 0;      // a game-log entry was appended
    virtual void tile_changed(int x, int y) = 0;       // redraw one tile
    virtual void tiles_changed() = 0;                  // redraw every tile
    virtual void panel_changed() = 0;                  // refresh the gameplay panel
    virtual void companies_changed() = 0;              // refresh the overview
    virtual void flush() = 0;                          // let the window paint now
};

/// Events nobody listens to.
struct NullEvents final : GameEvents {
    void status(std::string_view) override {}
    void log(std::string_view) override {}
    void tile_changed(int, int) override {}
    void tiles_changed() override {}
    void panel_changed() override {}
    void companies_changed() override {}
    void flush() override {}
};

}  // namespace mg
