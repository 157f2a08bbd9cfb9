// The game's window: screen flow, new and loaded games, rolls and shutdown.
#include "app/game_app.hpp"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iostream>

#include "app/qt_text.hpp"
#include "app/resources.hpp"
#include "app/sound_controls.hpp"
#include "app/sound_manager.hpp"
#include "map/new_game.hpp"
#include "screens/credits_screen.hpp"
#include "screens/help_screen.hpp"
#include "screens/overview_screen.hpp"
#include "screens/roll_texts.hpp"
#include "screens/stock_chart_screen.hpp"
#include "screens/title_screen.hpp"
#include "sim/valuation.hpp"
#include "state/save_file.hpp"

namespace mg::ui {

namespace {

/// The row a title-screen combo box has chosen among `count` (the first when none is).
std::size_t combo_choice(const QComboBox* combo, std::size_t count) {
    // Qt gives index -1 when nothing is selected. With a count of 3, index 2 stays 2, while -1 and
    // 3 both become 0, so the result can index any choice table that is not empty.
    const int index = combo->currentIndex();
    return index >= 0 && static_cast<std::size_t>(index) < count ? static_cast<std::size_t>(index) : 0;
}

constexpr int kRollSpeed = 75;

// Each game is built with its own 64-bit number from Qt's global generator. Loading starts from
// such a game too, and load_game then gets its rng along with its data and map.
std::unique_ptr<Game> fresh_game() {
    return std::make_unique<Game>(QRandomGenerator::global()->generate64());
}

void set_icon_if_present(QWidget* window) {
    const QString icon = resource_path(QStringLiteral("img/marrowgate.png"));
    if (QFileInfo::exists(icon)) window->setWindowIcon(QIcon(icon));
}

}  // namespace

GameApp::GameApp(BoxPresenter boxes, QWidget* parent) : QWidget(parent), boxes_(std::move(boxes)) {
    // An empty presenter is replaced before setup_screens() hands boxes_ to the gameplay screen.
    if (!boxes_) boxes_ = message_box_presenter(this);
    setWindowTitle(QStringLiteral("マロウゲート (Marrowgate)"));
    setGeometry(100, 100, 1800, 1000);
    set_icon_if_present(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    sound_manager_ = new SoundManager(this);

    // setup_screens() dereferences game_ and uses stack_ and sound_manager_, so all three must
    // exist before it runs.
    game_ = fresh_game();
    setup_screens();
    connect_signals();

    offer_autosave();
    stack_->setCurrentWidget(title_screen_);
    sound_manager_->play_bgm(QStringLiteral("title.mp3"));
}

// Members such as game_ are destroyed before QWidget's own destructor deletes the child widgets.
// Left to that order, the screens would outlive the game they hold references to. Deleting the
// stack here takes every screen on it along first.
GameApp::~GameApp() {
    // The screens refer to the game: they go first.
    delete stack_;
    stack_ = nullptr;
}

// Expects a current game and an empty stack, and must be followed by connect_signals(). The
// gameplay screen is built before the overview, which takes it as an argument.
void GameApp::setup_screens() {
    title_screen_ = new TitleScreen(this);
    gameplay_screen_ = new GamePlayScreen(*game_, boxes_, this);
    company_view_screen_ = new OverviewScreen(*game_, gameplay_screen_, this);
    stock_chart_screen_ = new StockChartScreen(*game_, this);
    help_screen_ = new HelpScreen(this);
    const QString background = resource_path(QStringLiteral("img/marrowgateB.png"));
    ending_roll_screen_ = new GeneralizedCreditsScreen(background, QString(), kRollSpeed, this);
    sound_manager_->follow(ending_roll_screen_->audio_output());
    // The sound manager belongs to the window and is not rebuilt with the screens, so the controls
    // of each new set act on the same manager.
    title_screen_->add_sound_controls(new SoundControls(sound_manager_));
    gameplay_screen_->add_to_speed_area(new SoundControls(sound_manager_));
    connect(ending_roll_screen_, &GeneralizedCreditsScreen::finished, this, &GameApp::show_title_screen);

    // addWidget makes the stack the parent of each screen. The destructor and retire_screens()
    // reach the screens only through the stack, so a screen missing from this list would escape
    // both.
    for (QWidget* screen : std::initializer_list<QWidget*>{title_screen_, gameplay_screen_, company_view_screen_,
                                                           stock_chart_screen_, help_screen_, ending_roll_screen_})
        stack_->addWidget(screen);
}

// Call this once for each set of screens: a second call on the same set would run every slot
// twice. The connections of an old set vanish with its widgets.
void GameApp::connect_signals() {
    connect(title_screen_->start_button, &QPushButton::clicked, this, &GameApp::start_new_game);
    connect(title_screen_->load_button, &QPushButton::clicked, this, &GameApp::load_saved_game);
    connect(title_screen_->autosave_button, &QPushButton::clicked, this, &GameApp::load_autosave);
    connect(title_screen_->help_button, &QPushButton::clicked, this, &GameApp::show_help_screen);
    connect(title_screen_->credits_button, &QPushButton::clicked, this, &GameApp::show_credits_screen);
    connect(gameplay_screen_, &GamePlayScreen::overview_requested, this, &GameApp::show_company_view_screen);
    connect(gameplay_screen_, &GamePlayScreen::chart_requested, this, &GameApp::show_stock_chart_screen);
    // show_title_screen() does not stop the clock itself, so it is stopped here first.
    connect(gameplay_screen_, &GamePlayScreen::title_requested, this, [this] {
        gameplay_screen_->stop_game();
        show_title_screen();
    });
    connect(gameplay_screen_, &GamePlayScreen::game_ended, this, &GameApp::show_end_screen);
    connect(gameplay_screen_, &GamePlayScreen::companies_changed, this, &GameApp::refresh_overview_screen);
    connect(company_view_screen_->back_button, &QPushButton::clicked, this, &GameApp::show_gameplay_screen);
    connect(stock_chart_screen_->back_button, &QPushButton::clicked, this, &GameApp::show_gameplay_screen);
    connect(help_screen_->back_button, &QPushButton::clicked, this, &GameApp::show_title_screen);
}

// Leaves game_ and all screen pointers null and the stack empty. The caller must set a new game,
// then call setup_screens() and connect_signals(), before anything uses them again.
void GameApp::retire_screens() {
    if (gameplay_screen_) {
        gameplay_screen_->close_open_dialogs();
        gameplay_screen_->stop_game();
    }
    // The old screens still refer to the old game: it lives until the last of them is gone.
    std::shared_ptr<Game> old_game(std::move(game_));
    while (stack_->count() > 0) {
        QWidget* screen = stack_->widget(0);
        stack_->removeWidget(screen);
        // Each connection keeps a copy of the shared pointer until its screen is gone. The
        // destroyed signal comes from QObject's destructor, after the screen's own destructor has
        // run, so even that one can still use the old game.
        connect(screen, &QObject::destroyed, [old_game] {});
        // Deletion is deferred because this code can run inside the clicked signal of a title
        // screen button, and deleting the screen at once would destroy the sender during its own
        // signal.
        screen->deleteLater();
    }
    // The null checks in show_title_screen(), refresh_overview_screen(), game_in_progress() and
    // closeEvent() depend on these resets.
    title_screen_ = nullptr;
    gameplay_screen_ = nullptr;
    company_view_screen_ = nullptr;
    stock_chart_screen_ = nullptr;
    help_screen_ = nullptr;
    ending_roll_screen_ = nullptr;
}

// The options are read first because retire_screens() clears title_screen_. The engine then sets
// up the new game before any screen is built around it.
void GameApp::start_new_game() {
    NewGameOptions options;
    const QString typed = title_screen_->name_input->text();
    // Only a completely empty field gives the default name; a name of spaces is kept as typed.
    options.company_name = typed.isEmpty() ? std::string(kDefaultCompanyName) : typed.toStdString();
    options.capital = kCapitalChoices[combo_choice(title_screen_->capital_combo, kCapitalChoices.size())].cash;
    options.mode = kModeChoices[combo_choice(title_screen_->mode_combo, kModeChoices.size())].mode;

    retire_screens();
    game_ = fresh_game();
    // Without the mg:: prefix the name would find this class's own start_new_game().
    mg::start_new_game(*game_, options);
    setup_screens();
    connect_signals();
    show_game_started();
    game_->events().status("ゲーム開始！");
}

void GameApp::load_saved_game() { load_game_file(save_file_path()); }

void GameApp::load_autosave() { load_game_file(autosave_path(save_file_path())); }

void GameApp::load_game_file(const std::filesystem::path& file) {
    // The file is read into a separate game, so a failed load leaves the running game and its
    // screens as they were.
    auto loaded = fresh_game();
    const LoadResult result = load_game(file, loaded->data, loaded->map, &loaded->rng);
    if (!result.ok) {
        if (!result.detail.empty()) std::cerr << result.detail << std::endl;
        boxes_({BoxKind::warning, "ロード失敗", result.message});
        return;
    }

    retire_screens();
    game_ = std::move(loaded);
    setup_screens();
    connect_signals();
    show_game_started();
    const QString text = QStringLiteral("データをロードしました。\nモード: %1\n年数: %2年")
                             .arg(qs(words_of(kGameModeWords, game_->data.game_mode).key))
                             .arg(game_->data.game_year);
    boxes_({BoxKind::information, "ロード完了", text.toStdString()});
}

void GameApp::show_game_started() {
    gameplay_screen_->update_ui();
    gameplay_screen_->update_all_tile_colors();
    show_gameplay_screen();
    sound_manager_->play_bgm(QStringLiteral("gameplay.mp3"));
}

void GameApp::show_gameplay_screen() {
    stack_->setCurrentWidget(gameplay_screen_);
    gameplay_screen_->resume_game();
    gameplay_screen_->setFocus();
}

void GameApp::show_company_view_screen() {
    gameplay_screen_->stop_game();
    // Only the selected tab is brought up to date here, before the overview becomes visible.
    company_view_screen_->update_tab_content(company_view_screen_->tabs->currentIndex());
    stack_->setCurrentWidget(company_view_screen_);
}

void GameApp::show_stock_chart_screen() {
    gameplay_screen_->stop_game();
    stack_->setCurrentWidget(stock_chart_screen_);
    // Switching the stack does not change the chart's tab, so the handler is called by hand for
    // the tab already selected.
    stock_chart_screen_->on_tab_changed(stock_chart_screen_->tabs->currentIndex());
}

void GameApp::show_help_screen() {
    stack_->setCurrentWidget(help_screen_);
}

void GameApp::show_title_screen() {
    // Nothing of the game left behind (its year-end report, its message history) stays over the title.
    if (gameplay_screen_) gameplay_screen_->close_open_dialogs();
    // Checked on every return, since an autosave may have appeared since the title screen was
    // built.
    offer_autosave();
    stack_->setCurrentWidget(title_screen_);
    sound_manager_->play_bgm(QStringLiteral("title.mp3"));
}

void GameApp::refresh_overview_screen() {
    if (!company_view_screen_) return;
    company_view_screen_->update_company_info_view();
    company_view_screen_->update_bankrupt_view();
    company_view_screen_->update_tree_view();
    company_view_screen_->update_office_mgmt_view();
    company_view_screen_->update_log_tab();
}
void GameApp::show_credits_screen() {
    const QString music = resource_path(QStringLiteral("bgm/victory.mp3"));
    // The end roll shares this screen, so the source is set each time; otherwise gameover.mp3 from
    // a lost game could still be in place.
    ending_roll_screen_->set_music_source(QFileInfo::exists(music) ? music : QString());
    sound_manager_->stop_bgm();
    stack_->setCurrentWidget(ending_roll_screen_);
    ending_roll_screen_->play(staff_roll_text());
}

void GameApp::show_end_screen(bool is_win) {
    gameplay_screen_->stop_game();
    const QString music =
        resource_path(QStringLiteral("bgm/") + (is_win ? QStringLiteral("victory.mp3") : QStringLiteral("gameover.mp3")));
    if (QFileInfo::exists(music)) {
        ending_roll_screen_->set_music_source(music);
    } else {
        std::cout << "BGMが見つかりません: " << music.toStdString() << std::endl;
        ending_roll_screen_->set_music_source(QString());
    }
    sound_manager_->stop_bgm();
    stack_->setCurrentWidget(ending_roll_screen_);
    // The assets are worked out only for a win; a loss passes 0.
    const double assets = is_win ? main_company_assets(game_->data) : 0;
    ending_roll_screen_->play(end_roll_text(is_win, assets));
}

void GameApp::offer_autosave() {
    std::error_code ec;
    // With an error code, exists() returns false instead of throwing when the path cannot be
    // examined, and the button stays hidden.
    title_screen_->autosave_button->setVisible(std::filesystem::exists(autosave_path(save_file_path()), ec));
}

bool GameApp::game_in_progress() const {
    if (!gameplay_screen_ || gameplay_screen_->game_over()) return false;
    // A Game object exists even behind the title screen, so the visible screen decides. Help and
    // the rolls do not count.
    QWidget* shown = stack_->currentWidget();
    return shown == gameplay_screen_ || shown == company_view_screen_ || shown == stock_chart_screen_;
}

GameApp::CloseChoice GameApp::ask_before_closing() {
    if (close_question_) return close_question_();
    QMessageBox box(QMessageBox::Question, QStringLiteral("終了確認"),
                    QStringLiteral("ゲームを終了します。\n進行状況を保存しますか？"), QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(QStringLiteral("保存して終了"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("保存せずに終了"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the box's own close button count as cancel, so dismissing the question never ends
    // the game.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return CloseChoice::save;
    if (box.clickedButton() == discard) return CloseChoice::discard;
    return CloseChoice::cancel;
}

// The clock stands still while the question is open. Choosing to save closes the window only if
// save_quietly() reports success; after a failed save the window stays open, just as after cancel.
void GameApp::closeEvent(QCloseEvent* event) {
    if (game_in_progress()) {
        const bool was_running = gameplay_screen_->clock_running();
        gameplay_screen_->stop_game();
        const CloseChoice choice = ask_before_closing();
        const bool closing =
            choice == CloseChoice::discard || (choice == CloseChoice::save && gameplay_screen_->save_quietly());
        if (!closing) {
            // The clock resumes only if it was running and the board is shown. From the overview
            // or chart, the way back starts it.
            if (was_running && stack_->currentWidget() == gameplay_screen_) gameplay_screen_->resume_game();
            event->ignore();
            return;
        }
    }
    std::cout << "アプリケーション終了イベントを検出。全BGMを停止します。" << std::endl;
    sound_manager_->stop_bgm();
    if (ending_roll_screen_) ending_roll_screen_->halt();
    event->accept();
}

}  // namespace mg::ui
