// GameClock: the month clock of the game screen, and ClockPanel, its buttons.
#pragma once

#include <QTimer>
#include <QWidget>

#include <vector>

#include "game.hpp"
#include "month/monthly_turn.hpp"

class QPushButton;
class QVBoxLayout;

namespace mg::ui {

class QtGameEvents;

/// Passes a month of the game on every tick while it runs, at x1 (a month every two seconds),
/// x2 or x4; stopped when built. Once the game is won or lost it stays stopped.
class GameClock : public QObject {
    Q_OBJECT
public:
    /// The clock of the game shown on `screen`; a month never passes while the screen is hidden.
    GameClock(Game& game, QWidget* screen);

    /// Where the month's reports are painted before the screen reacts to the month.
    void report_to(QtGameEvents* events) { events_ = events; }

    /// Stop, start when stopped (never after the end of the game), set the month's length only.
    void stop();
    void resume();
    void change_speed(int interval_ms);
    bool running() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }
    /// True once the game was won or lost.
    bool ended() const { return ended_; }

    /// One month of the game; a hidden screen stops the clock instead, and a month never
    /// starts while another runs.
    void pass_month();

signals:
    void state_changed();          // stopped or started, or a new speed
    void year_closed();            // a December was settled
    void autosave_due();           // a January began: the game is saved beside the save file
    void year_end_report_ready();  // the December's report is there to be shown
    void game_over(const MonthOutcome& outcome);  // won or lost: the clock has stopped for good

private:
    Game& game_;
    QWidget* screen_;
    QtGameEvents* events_ = nullptr;
    QTimer timer_;
    bool ended_ = false;
};

/// The clock's buttons: 停止 / 再生 and x1 / x2 / x4, each lit while active; Space pauses and
/// resumes and 1 / 2 / 3 pick the speed wherever the focus is on the screen.
class ClockPanel : public QWidget {
    Q_OBJECT
public:
    ClockPanel(GameClock& clock, QWidget* screen);

    /// Adds a widget under the speed buttons (the sound controls).
    void add_widget(QWidget* widget);

private:
    /// Lights the buttons: paused or running, and the chosen speed.
    void show_state();

    GameClock& clock_;
    QVBoxLayout* speed_area_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QPushButton* play_button_ = nullptr;
    std::vector<QPushButton*> speed_buttons_;  // x1, x2, x4
};

}  // namespace mg::ui
