// GamePlayScreen: the map, the current company's panel, the action buttons and the month clock.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action_result.hpp"
#include "actions/subsidiaries.hpp"
#include "construction/map_modes.hpp"
#include "game.hpp"
#include "screens/action_runner.hpp"

class QComboBox;
class QDialog;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace mg::ui {

class MapView;
class MessageHistoryDialog;
class QtGameEvents;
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
    bool clock_running() const { return timer_.isActive(); }
    /// True once the game was won or lost on this screen.
    bool game_over() const { return ended_; }
    int clock_interval() const { return timer_.interval(); }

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
    /// The January autosave; a failure is reported on the status line and the game goes on.
    void autosave();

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_info_panel();
    QWidget* build_control_panel();
    /// The clock's buttons (and the sound controls added later), below the scrolling menus.
    QWidget* build_speed_panel();
    QPushButton* add_button(QVBoxLayout* layout, const QString& label, bool expanding);
    void add_mode_button(QVBoxLayout* layout, MapMode mode, QPushButton** field);
    /// Gives every catalogue row and restaurant brand its build button, adding the missing ones
    /// directly above "--- 経営メニュー ---" (a researched row, a new brand).
    void sync_build_buttons();

    void switch_company_by_index(int index);
    void enter_mode(MapMode mode, std::optional<BuildSelection> selection = std::nullopt);
    void refresh_mode_buttons();
    /// Brings tiles, mode buttons, the footprint and the build buttons up to date after an action.
    void refresh_after_action();
    /// Lights the clock buttons: paused or running, and the chosen speed.
    void show_clock_state();

    Game& game_;
    BoxPresenter boxes_;
    ActionRunner actions_;
    QTimer timer_;
    MapView* map_view_ = nullptr;
    std::unique_ptr<QtGameEvents> events_;
    QLabel* status_label_ = nullptr;
    QComboBox* company_switcher_ = nullptr;
    QLabel* progress_label_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    std::map<std::string_view, QLabel*> info_labels_;
    QVBoxLayout* control_layout_ = nullptr;
    QLabel* management_label_ = nullptr;
    std::vector<std::string> build_button_names_;  // the build buttons made, in menu order
    QPushButton* individual_transfer_btn_ = nullptr;
    QPushButton* acquire_building_btn_ = nullptr;
    QPushButton* rename_btn_ = nullptr;
    QPushButton* delete_btn_ = nullptr;
    QString save_dir_;
    QPushButton* report_button_ = nullptr;
    QPointer<MessageHistoryDialog> history_dialog_;
    QPointer<YearEndReportDialog> report_dialog_;
    QVBoxLayout* speed_area_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QPushButton* play_button_ = nullptr;
    std::vector<QPushButton*> speed_buttons_;  // x1, x2, x4
    bool ended_ = false;  // the game was won or lost: no further action, the clock stays stopped
};

}  // namespace mg::ui
