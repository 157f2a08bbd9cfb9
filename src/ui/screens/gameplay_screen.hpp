// GamePlayScreen: the map, the current company's panel, the action buttons and the month clock.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "game.hpp"
#include "state/autosave_worker.hpp"
#include "screens/action_runner.hpp"
#include "screens/game_clock.hpp"

namespace mg::ui {

class ClockPanel;
class ControlPanel;
class InfoPanel;
class MapView;
class MessageHistoryDialog;
class QtGameEvents;
class ScreenDialogs;
class YearEndReportDialog;

/// The screen on which a game is played. It owns the month clock (stopped when built).
class GamePlayScreen : public QWidget {
    Q_OBJECT
public:
    GamePlayScreen(Game& game, BoxPresenter boxes, QWidget* parent = nullptr);
    ~GamePlayScreen() override;

    /// Refreshes the switcher and every label of the left panel except the status line.
    void update_ui();
    /// Repaints every tile from the state.
    void update_all_tile_colors();

    /// The month clock: stop, start when stopped, set the interval only.
    void stop_game();
    void resume_game();
    void change_speed(int interval_ms);
    bool clock_running() const { return clock_.running(); }
    /// True once the game was won or lost on this screen.
    bool game_over() const { return clock_.ended(); }
    int clock_interval() const { return clock_.interval(); }

    /// One month of the game with the screen's reactions (boxes, the end of the game).
    void pass_month();

    /// Refills the company switcher with the directly run companies, without switching.
    void update_company_switch_combo();

    /// "タイトルへ戻る": asks, then hands over to the title screen or lets the clock run again.
    void return_to_title();
    /// "セーブ": writes the save file and tells the player how it went.
    void perform_save();
    /// Where "セーブ" writes savegame.json; empty restores the default (the game's save folder:
    /// MG_SAVE_DIR, else beside the executable, else the player's data folder).
    void set_save_dir(const QString& dir) { save_dir_ = dir; }
    /// The save file "セーブ" writes, its folder made when it is the player's data folder and
    /// still missing; the January autosave lies beside it.
    std::filesystem::path save_path() const;
    /// Saves without the success box (closing the window); a failure is shown, and false returned.
    bool save_quietly();
    /// The January autosave: the game is copied at once and written on a worker; how it went is
    /// reported on the status line once written (a failure too), and the game goes on meanwhile.
    void autosave();
    /// Waits for an autosave still being written and reports it now.
    void finish_autosave();

    /// Every dialog and box of this window closes as if cancelled: when the game ends, is left
    /// for the title screen or gives way to another game.
    void close_open_dialogs();

    /// Adds a widget under the speed buttons (the sound controls).
    void add_to_speed_area(QWidget* widget);

    /// The message history beside the game (the status line's earlier messages).
    void show_message_history();
    /// The last December's report beside the game; nothing before the first December.
    void show_year_end_report();
    MessageHistoryDialog* message_history_dialog() const;
    YearEndReportDialog* year_end_report_dialog() const;

    /// The status line's current text.
    QString status_text() const;
    MapView* map_view() const { return map_view_; }
    Game& game() { return game_; }
    /// The engine-report receiver (the application listens to its companies_updated signal).
    QtGameEvents* game_events() const { return events_.get(); }

signals:
    void overview_requested();
    void chart_requested();
    void title_requested();           // after "タイトルへ戻る" was confirmed
    void game_ended(bool is_win);     // victory or defeat: the application shows the roll
    void companies_changed();         // company figures changed: the overview is out of date

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Brings tiles, mode buttons, the footprint and the build buttons up to date after an action.
    void refresh_after_action();
    /// Won or lost: every dialog closes, the month's box is shown and the roll follows.
    void end_game(const MonthOutcome& outcome);

    Game& game_;
    BoxPresenter boxes_;
    GameClock clock_;
    ActionRunner actions_;
    MapView* map_view_ = nullptr;
    InfoPanel* info_panel_ = nullptr;
    ControlPanel* control_panel_ = nullptr;
    ClockPanel* clock_panel_ = nullptr;
    std::unique_ptr<QtGameEvents> events_;
    std::unique_ptr<ScreenDialogs> dialogs_;
    QString save_dir_;
    /// Reports a written autosave on the status line.
    void report_autosave(const SaveResult& result);
    AutosaveWorker autosave_worker_;
    QTimer autosave_check_;  // looks for the worker's outcome while it writes
};

}  // namespace mg::ui
