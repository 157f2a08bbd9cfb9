// GameClock: the month clock of the game screen, and ClockPanel, its buttons.
#include "screens/game_clock.hpp"

#include <QButtonGroup>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

#include "app/qt_game_events.hpp"
#include "screens/panel_button.hpp"

namespace mg::ui {

namespace {

/// The speed buttons and their month lengths in milliseconds.
constexpr std::pair<const char*, int> kSpeeds[] = {{"x1 再生", 2000}, {"x2 再生", 1000}, {"x4 再生", 500}};

}  // namespace

// The timer is set up but not started, so the clock stands still until resume(). 2000 ms matches
// the x1 entry of kSpeeds, which is how ClockPanel finds the button to light.
GameClock::GameClock(Game& game, QWidget* screen) : game_(game), screen_(screen) {
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &GameClock::pass_month);
}

void GameClock::stop() {
    timer_.stop();
    emit state_changed();
}

void GameClock::resume() {
    // Starting an active QTimer would begin its wait again, so a repeated resume() must not reach
    // start() or the month would be put off.
    if (!ended_ && !timer_.isActive()) timer_.start();
    // Emitted even when nothing started: after the end of the game, a click on 再生 has already lit
    // that button, and this signal lets the panel light 停止 again.
    emit state_changed();
}

void GameClock::change_speed(int interval_ms) {
    // On a running clock the wait for the current month begins again with the new length; a paused
    // clock stays paused.
    timer_.setInterval(interval_ms);
    emit state_changed();
}

void GameClock::pass_month() {
    if (!screen_->isVisible()) {
        stop();
        return;
    }
    // A tick that arrives during a running month is dropped, not made up for later.
    if (game_.turn_running) return;
    // The mg:: is needed: a plain pass_month here would name this member function.
    const MonthOutcome outcome = mg::pass_month(game_);
    // Applied before the signals below, so their receivers find the month's reports already
    // handled. report_to() must have been called by now, as events_ starts out null.
    events_->apply_pending();
    if (outcome.year_closed) emit year_closed();
    if (outcome.kind == MonthOutcome::Kind::running) {
        if (game_.data.game_month == 1) emit autosave_due();
        if (outcome.year_closed && game_.year_end_report) emit year_end_report_ready();
        return;
    }
    stop();
    // Set before game_over goes out, so a receiver that calls resume() cannot start the clock
    // again.
    ended_ = true;
    emit game_over(outcome);
}

ClockPanel::ClockPanel(GameClock& clock, QWidget* screen) : clock_(clock) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 0, margins.right() + 2, 0);  // in line with the menus' frame
    layout->addWidget(new QLabel(QStringLiteral("--- ゲーム速度 ---")));
    // Two lit groups: paused or running, and the chosen speed (kept while paused).
    auto* run_group = new QButtonGroup(this);
    stop_button_ = add_button(layout, QStringLiteral("停止"), true);
    play_button_ = add_button(layout, QStringLiteral("再生"), true);
    for (QPushButton* button : {stop_button_, play_button_}) {
        button->setCheckable(true);
        run_group->addButton(button);
    }
    GameClock* c = &clock_;
    connect(stop_button_, &QPushButton::clicked, this, [c] { c->stop(); });
    connect(play_button_, &QPushButton::clicked, this, [c] { c->resume(); });
    auto* speed_group = new QButtonGroup(this);
    for (const auto& [label, interval] : kSpeeds) {
        const int ms = interval;
        QPushButton* button = add_button(layout, QString::fromUtf8(label), true);
        button->setCheckable(true);
        speed_group->addButton(button);
        speed_buttons_.push_back(button);
        connect(button, &QPushButton::clicked, this, [c, ms] { c->change_speed(ms); });
    }
    speed_area_ = layout;

    // Space pauses and resumes, 1 / 2 / 3 pick x1 / x2 / x4, wherever the focus is on the screen.
    const auto shortcut = [screen](int key, auto slot) {
        // The shortcut belongs to the screen, not to this panel, because its context reaches the
        // parent widget and that widget's children.
        auto* s = new QShortcut(QKeySequence(key), screen);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, screen, slot);
    };
    shortcut(Qt::Key_Space, [c] { c->running() ? c->stop() : c->resume(); });
    for (std::size_t i = 0; i < std::size(kSpeeds); ++i) {
        const int ms = kSpeeds[i].second;
        // The digit keys have consecutive codes: i = 2 gives Key_3 and the 500 ms of x4.
        shortcut(Qt::Key_1 + static_cast<int>(i), [c, ms] { c->change_speed(ms); });
    }

    connect(&clock_, &GameClock::state_changed, this, &ClockPanel::show_state);
    show_state();
}

void ClockPanel::add_widget(QWidget* widget) { speed_area_->addWidget(widget); }

void ClockPanel::show_state() {
    (clock_.running() ? play_button_ : stop_button_)->setChecked(true);
    // Buttons and kSpeeds share their index. An interval outside the table leaves the earlier
    // button lit. setChecked does not emit clicked, so lighting a button cannot call back into the
    // clock.
    for (std::size_t i = 0; i < speed_buttons_.size(); ++i)
        if (kSpeeds[i].second == clock_.interval()) speed_buttons_[i]->setChecked(true);
}

}  // namespace mg::ui
