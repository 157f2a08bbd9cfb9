// GameApp: the game's window, its stack of screens, the running game and the music.
#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

#include "game.hpp"
#include "screens/gameplay_screen.hpp"

class QStackedWidget;

namespace mg::ui {

class GeneralizedCreditsScreen;
class HelpScreen;
class OverviewScreen;
class SoundManager;
class StockChartScreen;
class TitleScreen;

/// The one top-level window. It owns the running game and builds every screen anew around
/// each new or loaded game.
class GameApp : public QWidget {
    Q_OBJECT
public:
    /// `boxes` shows the message boxes; the default is a modal QMessageBox on this window.
    explicit GameApp(BoxPresenter boxes = {}, QWidget* parent = nullptr);
    ~GameApp() override;

    /// Builds every screen around the current game and puts them on the stack.
    void setup_screens();
    /// Wires the navigation buttons of the freshly built screens.
    void connect_signals();

    /// The title's start button: a fresh game from the title options.
    void start_new_game();
    /// The title's load button: the saved game replaces the running one, or nothing changes.
    void load_saved_game();
    /// The title's "オートセーブから再開": the January autosave replaces the running game.
    void load_autosave();

    /// What the player answered when closing the window mid-game.
    enum class CloseChoice { save, discard, cancel };
    /// Tests answer the closing question here instead of a box.
    void set_close_question(std::function<CloseChoice()> question) { close_question_ = std::move(question); }

    /// Screen switches; the overview and the chart stop the clock, the way back starts it.
    void show_gameplay_screen();
    void show_company_view_screen();
    void show_stock_chart_screen();
    void show_help_screen();
    void show_title_screen();

    /// The staff roll from the title screen.
    void show_credits_screen();
    /// The victory or game-over roll at the end of a game.
    void show_end_screen(bool is_win);

    /// Makes the overview redraw from the state even while hidden.
    void refresh_overview_screen();

    Game& game() { return *game_; }
    QStackedWidget* stack() const { return stack_; }
    SoundManager* sound_manager() const { return sound_manager_; }
    TitleScreen* title_screen() const { return title_screen_; }
    GamePlayScreen* gameplay_screen() const { return gameplay_screen_; }
    OverviewScreen* company_view_screen() const { return company_view_screen_; }
    StockChartScreen* stock_chart_screen() const { return stock_chart_screen_; }
    HelpScreen* help_screen() const { return help_screen_; }
    GeneralizedCreditsScreen* ending_roll_screen() const { return ending_roll_screen_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// Closes the old game's dialogs, stops its clock and lets the old screens and their game
    /// go once control returns to the event loop.
    void retire_screens();
    void show_game_started();
    void load_game_file(const std::filesystem::path& file);
    /// Shows "オートセーブから再開" on the title screen only when an autosave exists.
    void offer_autosave();
    /// True while a game is being played (its screen, the overview or the chart is shown).
    bool game_in_progress() const;
    /// "保存して終了 / 保存せずに終了 / キャンセル".
    CloseChoice ask_before_closing();

    BoxPresenter boxes_;
    std::function<CloseChoice()> close_question_;
    std::unique_ptr<Game> game_;
    QStackedWidget* stack_ = nullptr;
    SoundManager* sound_manager_ = nullptr;
    TitleScreen* title_screen_ = nullptr;
    GamePlayScreen* gameplay_screen_ = nullptr;
    OverviewScreen* company_view_screen_ = nullptr;
    StockChartScreen* stock_chart_screen_ = nullptr;
    HelpScreen* help_screen_ = nullptr;
    GeneralizedCreditsScreen* ending_roll_screen_ = nullptr;
};

}  // namespace mg::ui
