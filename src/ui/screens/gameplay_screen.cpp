// GamePlayScreen: the map, the current company's panel, the action buttons and the month clock.
#include "screens/gameplay_screen.hpp"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtDebug>

#include <filesystem>
#include <string>
#include <utility>

#include "actions/saving.hpp"
#include "app/qt_game_events.hpp"
#include "app/qt_text.hpp"
#include "app/resources.hpp"
#include "board/map_view.hpp"
#include "construction/map_modes.hpp"
#include "screens/control_panel.hpp"
#include "screens/info_panel.hpp"
#include "screens/screen_dialogs.hpp"
#include "state/save_file.hpp"
#include "state/tile_fields.hpp"

namespace mg::ui {

namespace {

constexpr int kLeftPanelWidth = 300;
constexpr int kRightPanelWidth = 270;

// The content becomes the area's child through setWidget, and the area gets its own parent when
// the caller adds it to a layout. The width is fixed and sideways scrolling is off, so the content
// has to fit by wrapping or shortening.
QScrollArea* side_scroll_area(QWidget* content, int width) {
    auto* area = new QScrollArea;
    area->setFixedWidth(width);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

// encodeName yields the bytes Qt itself uses for file names, which matters when a folder name is
// not plain ASCII.
std::filesystem::path to_path(const QString& dir) { return std::filesystem::path(QFile::encodeName(dir).toStdString()); }

}  // namespace

// The parameter boxes is moved from first, so the action runner is given the member boxes_
// instead. Its callbacks reach clock_, events_ and the panels through this and look them up when
// called; they must not run before the constructor body has created those objects.
GamePlayScreen::GamePlayScreen(Game& game, BoxPresenter boxes, QWidget* parent)
    : QWidget(parent),
      game_(game),
      boxes_(std::move(boxes)),
      clock_(game_, this),
      actions_(game_, boxes_,
               {this, [this] { return clock_.ended(); }, [this] { refresh_after_action(); }, [this] { update_ui(); }}) {
    // Lets a click or Tab give the screen itself the focus, so that keyPressEvent receives Escape
    // and Enter.
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QHBoxLayout(this);
    info_panel_ = new InfoPanel(game_, actions_);
    layout->addWidget(side_scroll_area(info_panel_, kLeftPanelWidth));

    map_view_ = new MapView(game_);
    auto* map_area = new QScrollArea;
    map_area->setWidgetResizable(true);
    map_area->setWidget(map_view_);
    // The stretch of 1 gives the map all the width that the two fixed side columns leave over.
    layout->addWidget(map_area, 1);

    // The menus scroll when they grow (researched rows, brands); the clock stays in view below them.
    auto* right = new QWidget;
    right->setFixedWidth(kRightPanelWidth);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(4);
    control_panel_ = new ControlPanel(game_, actions_);
    // With a stretch of 1 the menus take the spare height, while the clock panel below keeps its
    // own.
    right_layout->addWidget(side_scroll_area(control_panel_, kRightPanelWidth), 1);
    clock_panel_ = new ClockPanel(clock_, this);
    right_layout->addWidget(clock_panel_);
    layout->addWidget(right);

    // Z / X zoom wherever the focus is on this screen (the switcher would take letters for its
    // own search); a text field keeps its letters, as Qt lets it claim them first.
    for (const auto& [key, in] : {std::pair{Qt::Key_Z, true}, std::pair{Qt::Key_X, false}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, in] { in ? map_view_->zoom_in() : map_view_->zoom_out(); });
    }

    // Needs the status label and the map view, so it follows both; the dialogs and the clock below
    // take its pointer, so it precedes them.
    events_ = std::make_unique<QtGameEvents>(info_panel_->status_label(), map_view_);
    connect(events_.get(), &QtGameEvents::panel_refresh_needed, this, &GamePlayScreen::update_ui);
    connect(events_.get(), &QtGameEvents::companies_updated, this, &GamePlayScreen::companies_changed);
    // The game is handed a plain pointer while this screen keeps the ownership; the destructor
    // takes it back.
    game_.set_events(events_.get());
    dialogs_ = std::make_unique<ScreenDialogs>(game_, events_.get(), this);

    connect(map_view_, &MapView::tile_clicked, this, [this](int x, int y) { actions_.on_tile_clicked(x, y); });

    connect(info_panel_, &InfoPanel::history_clicked, this, &GamePlayScreen::show_message_history);
    connect(info_panel_, &InfoPanel::report_clicked, this, &GamePlayScreen::show_year_end_report);
    connect(info_panel_, &InfoPanel::overview_clicked, this, &GamePlayScreen::overview_requested);
    connect(info_panel_, &InfoPanel::chart_clicked, this, &GamePlayScreen::chart_requested);
    connect(info_panel_, &InfoPanel::title_clicked, this, &GamePlayScreen::return_to_title);
    connect(info_panel_, &InfoPanel::save_clicked, this, &GamePlayScreen::perform_save);

    clock_.report_to(events_.get());
    connect(&clock_, &GameClock::year_closed, this,
            [this] { info_panel_->set_report_available(game_.year_end_report.has_value()); });
    connect(&clock_, &GameClock::autosave_due, this, &GamePlayScreen::autosave);
    // The worker's outcome is fetched by asking every 20 ms from the window's own thread, so the
    // status line is not touched from the worker. The timer runs from autosave() until an outcome
    // is there.
    autosave_check_.setInterval(20);
    connect(&autosave_check_, &QTimer::timeout, this, [this] {
        if (const std::optional<SaveResult> result = autosave_worker_.finished()) {
            autosave_check_.stop();
            report_autosave(*result);
        }
    });
    connect(&clock_, &GameClock::year_end_report_ready, this, [this] { dialogs_->year_end_report_ready(); });
    connect(&clock_, &GameClock::game_over, this, &GamePlayScreen::end_game);

    // Fills the figures for the first time; until here their labels are empty.
    update_ui();
}

GamePlayScreen::~GamePlayScreen() {
    // Another screen may have registered its own receiver with the same game since, and that one
    // must stay. Only a pointer to this screen's events_, about to be destroyed, is taken out.
    if (&game_.events() == events_.get()) game_.set_events(nullptr);
}

// --- the panels ---

void GamePlayScreen::update_ui() {
    info_panel_->update_figures();
    control_panel_->refresh_mode_buttons();
}

void GamePlayScreen::update_all_tile_colors() {
    mg::refresh_all_tiles(game_);
    // Applied at once, so the repaint does not wait for the next action or month.
    events_->apply_pending();
}

void GamePlayScreen::update_company_switch_combo() { info_panel_->update_company_switch_combo(); }

QString GamePlayScreen::status_text() const { return info_panel_->status_label()->text(); }

void GamePlayScreen::add_to_speed_area(QWidget* widget) { clock_panel_->add_widget(widget); }

// The left panel's figures are not refreshed directly here; update_ui is tied to
// panel_refresh_needed for that.
void GamePlayScreen::refresh_after_action() {
    events_->apply_pending();
    control_panel_->refresh_mode_buttons();
    map_view_->update_footprint();
    control_panel_->sync_build_buttons();
}

void GamePlayScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            // Escape may change the game's state, so its result takes the same way through
            // finish_action as a company switch does.
            actions_.finish_action(on_key(game_, GameKey::escape));
            break;
        case Qt::Key_Return:
        // Key_Return is the main key and Key_Enter the one on the number pad.
        case Qt::Key_Enter:
            actions_.carry_out_selection();
            break;
        default:
            // The base class leaves a key it does not use unaccepted, so a parent widget can still
            // handle it.
            QWidget::keyPressEvent(event);
    }
}

// --- the clock ---

void GamePlayScreen::stop_game() { clock_.stop(); }

void GamePlayScreen::resume_game() { clock_.resume(); }

void GamePlayScreen::change_speed(int interval_ms) { clock_.change_speed(interval_ms); }

void GamePlayScreen::pass_month() { clock_.pass_month(); }

// Runs on the clock's game_over, when the clock is already stopped and marked as ended. Open
// dialogs go first so none stays over the closing box, and game_ended comes last so that the roll
// follows the box.
void GamePlayScreen::end_game(const MonthOutcome& outcome) {
    close_open_dialogs();
    if (outcome.box) boxes_(*outcome.box);
    emit game_ended(outcome.kind == MonthOutcome::Kind::victory);
}

// --- the windows beside the game ---

void GamePlayScreen::show_message_history() { dialogs_->show_message_history(); }

void GamePlayScreen::show_year_end_report() { dialogs_->show_year_end_report(); }

MessageHistoryDialog* GamePlayScreen::message_history_dialog() const { return dialogs_->message_history_dialog(); }

YearEndReportDialog* GamePlayScreen::year_end_report_dialog() const { return dialogs_->year_end_report_dialog(); }

void GamePlayScreen::close_open_dialogs() { dialogs_->close_open_dialogs(); }

// --- title and save ---

void GamePlayScreen::return_to_title() {
    // Read before the clock is stopped: a game that the player had paused must stay paused after a
    // "no".
    const bool was_running = clock_running();
    stop_game();
    const bool yes = actions_.ask({BoxKind::question, "確認", "タイトル画面に戻りますか？\n(セーブしていない進行状況は失われます)"});
    // The game can be over by the time the answer is back. end_game has then taken over, so
    // neither the title screen nor a restart of the clock may follow.
    if (clock_.ended()) return;
    if (yes) {
        emit title_requested();
    } else if (was_running) {
        resume_game();
    }
}

std::filesystem::path GamePlayScreen::save_path() const {
    return save_dir_.isEmpty() ? save_file_path_for_writing() : get_save_path(to_path(save_dir_));
}

void GamePlayScreen::autosave() {
    // Starting a save can hand back the outcome of an earlier one that the 20 ms check had not
    // fetched yet. It is reported here, or it would be lost.
    if (const std::optional<SaveResult> earlier = autosave_worker_.start(game_.data, game_.map, save_path(), &game_.rng))
        report_autosave(*earlier);
    autosave_check_.start();
}

void GamePlayScreen::finish_autosave() {
    // Checking stops first because wait() collects the outcome itself; with no save under way it
    // returns nothing and no message appears.
    autosave_check_.stop();
    if (const std::optional<SaveResult> result = autosave_worker_.wait()) report_autosave(*result);
}

void GamePlayScreen::report_autosave(const SaveResult& result) {
    if (result.ok) {
        game_.events().status("オートセーブしました。");
    } else {
        // The technical detail goes to the log and the player sees the message. noquote keeps Qt
        // from putting the text in quotes and escaping it.
        if (!result.detail.empty()) qWarning().noquote() << qs(result.detail);
        game_.events().status("オートセーブに失敗しました。" + result.message);
    }
}

bool GamePlayScreen::save_quietly() {
    // Runs on the calling thread, unlike autosave(), so the result is known on return and the
    // caller can decide whether to go on closing.
    const SaveResult result = save_game(game_.data, game_.map, save_path(), &game_.rng);
    if (result.ok) return true;
    if (!result.detail.empty()) qWarning().noquote() << qs(result.detail);
    boxes_({BoxKind::warning, "セーブ失敗", result.message});
    return false;
}

void GamePlayScreen::perform_save() {
    // The report keeps two audiences apart: console_detail for the log, and boxes for the player,
    // shown for a success as well as a failure.
    const SaveReport report = save_and_report(game_, save_path());
    if (!report.console_detail.empty()) qWarning().noquote() << qs(report.console_detail);
    actions_.show_boxes(report.result.boxes);
}

}  // namespace mg::ui
