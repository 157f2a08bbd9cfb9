// GamePlayScreen: the map, the current company's panel, the action buttons and the month clock.
#include "screens/gameplay_screen.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>

#include "actions/company_switch.hpp"
#include "actions/equity.hpp"
#include "actions/fund_transfer.hpp"
#include "actions/group_companies.hpp"
#include "actions/loans.hpp"
#include "actions/research.hpp"
#include "actions/saving.hpp"
#include "actions/share_sales.hpp"
#include "actions/subsidiaries.hpp"
#include "actions/takeover.hpp"
#include "app/qt_game_events.hpp"
#include "app/qt_text.hpp"
#include "app/resources.hpp"
#include "construction/brands.hpp"
#include "construction/bulk_tools.hpp"
#include "construction/construction.hpp"
#include "construction/landmarks.hpp"
#include "dialogs/bulk_acquire_dialog.hpp"
#include "dialogs/create_brand_dialog.hpp"
#include "dialogs/create_sales_office_dialog.hpp"
#include "dialogs/create_sub_company_dialog.hpp"
#include "dialogs/group_company_dialogs.hpp"
#include "dialogs/hostile_takeover_dialog.hpp"
#include "dialogs/issue_stock_dialog.hpp"
#include "dialogs/landmark_dialog.hpp"
#include "dialogs/loan_dialog.hpp"
#include "dialogs/message_history_dialog.hpp"
#include "dialogs/research_dialog.hpp"
#include "dialogs/sell_other_stock_dialog.hpp"
#include "dialogs/sell_stock_dialog.hpp"
#include "dialogs/stock_buyback_dialog.hpp"
#include "dialogs/transfer_selection_dialog.hpp"
#include "dialogs/year_end_report_dialog.hpp"
#include "map/map_generation.hpp"
#include "map/map_view.hpp"
#include "market/sales_offices.hpp"
#include "month/monthly_turn.hpp"
#include "sim/valuation.hpp"
#include "state/build_menu.hpp"
#include "state/save_file.hpp"
#include "state/tile_fields.hpp"
#include "text/format.hpp"
#include "views/panel.hpp"

namespace mg::ui {

namespace {

constexpr int kLeftPanelWidth = 300;
constexpr int kRightPanelWidth = 270;

/// The speed buttons and their month lengths in milliseconds.
constexpr std::pair<const char*, int> kSpeeds[] = {{"x1 再生", 2000}, {"x2 再生", 1000}, {"x4 再生", 500}};

/// The left panel's figures, top to bottom.
constexpr std::string_view kInfoKeys[] = {"assets",       "cash",       "stock_price",     "stock_info",
                                          "date",         "building_count", "sales_breakdown", "owned_stocks_value",
                                          "dividends",    "loan_status", "research_points", "active_buffs",
                                          "status_msg"};

QScrollArea* side_scroll_area(QWidget* content, int width) {
    auto* area = new QScrollArea;
    area->setFixedWidth(width);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

std::filesystem::path to_path(const QString& dir) { return std::filesystem::path(QFile::encodeName(dir).toStdString()); }

}  // namespace

GamePlayScreen::GamePlayScreen(Game& game, BoxPresenter boxes, QWidget* parent)
    : QWidget(parent),
      game_(game),
      boxes_(std::move(boxes)),
      actions_(game_, boxes_,
               {this, [this] { return ended_; }, [this] { refresh_after_action(); }, [this] { update_ui(); }}) {
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(side_scroll_area(build_info_panel(), kLeftPanelWidth));

    map_view_ = new MapView(game_);
    auto* map_area = new QScrollArea;
    map_area->setWidgetResizable(true);
    map_area->setWidget(map_view_);
    layout->addWidget(map_area, 1);

    // The menus scroll when they grow (researched rows, brands); the clock stays in view below them.
    auto* right = new QWidget;
    right->setFixedWidth(kRightPanelWidth);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(4);
    right_layout->addWidget(side_scroll_area(build_control_panel(), kRightPanelWidth), 1);
    right_layout->addWidget(build_speed_panel());
    layout->addWidget(right);

    // Z / X zoom wherever the focus is on this screen (the switcher would take letters for its
    // own search); a text field keeps its letters, as Qt lets it claim them first.
    for (const auto& [key, in] : {std::pair{Qt::Key_Z, true}, std::pair{Qt::Key_X, false}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, in] { in ? map_view_->zoom_in() : map_view_->zoom_out(); });
    }

    events_ = std::make_unique<QtGameEvents>(status_label_, map_view_);
    connect(events_.get(), &QtGameEvents::panel_refresh_needed, this, &GamePlayScreen::update_ui);
    connect(events_.get(), &QtGameEvents::companies_updated, this, &GamePlayScreen::companies_changed);
    game_.set_events(events_.get());

    connect(map_view_, &MapView::tile_clicked, this, [this](int x, int y) { actions_.on_tile_clicked(x, y); });

    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &GamePlayScreen::pass_month);
    show_clock_state();

    update_ui();
}

GamePlayScreen::~GamePlayScreen() {
    timer_.stop();
    if (&game_.events() == events_.get()) game_.set_events(nullptr);
}

QWidget* GamePlayScreen::build_info_panel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* switch_row = new QHBoxLayout;
    switch_row->addWidget(new QLabel(QStringLiteral("操作会社:")));
    company_switcher_ = new QComboBox;
    company_switcher_->setObjectName(QStringLiteral("company_switcher"));
    // A long company name shortens in the box instead of widening the panel.
    company_switcher_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    company_switcher_->setMinimumContentsLength(8);
    connect(company_switcher_, &QComboBox::currentIndexChanged, this, &GamePlayScreen::switch_company_by_index);
    switch_row->addWidget(company_switcher_, 1);
    layout->addLayout(switch_row);

    connect(add_button(layout, QStringLiteral("会社名変更"), false), &QPushButton::clicked, this,
            [this] { actions_.rename_player_company(); });
    connect(add_button(layout, QStringLiteral("新会社設立（直営）"), false), &QPushButton::clicked, this,
            [this] { actions_.create_new_player_company(); });
    connect(add_button(layout, QStringLiteral("会社統合（親会社へ）"), false), &QPushButton::clicked, this,
            [this] { actions_.merge_into_main_company(); });

    progress_label_ = new QLabel(QStringLiteral("目標達成度: 0%"));
    progress_label_->setObjectName(QStringLiteral("progress_label"));
    progress_label_->setWordWrap(true);
    progress_label_->setStyleSheet(QStringLiteral("font-weight: bold; margin-top: 10px;"));
    layout->addWidget(progress_label_);

    progress_bar_ = new QProgressBar;
    progress_bar_->setObjectName(QStringLiteral("progress_bar"));
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    progress_bar_->setFixedHeight(15);
    progress_bar_->setAlignment(Qt::AlignCenter);
    progress_bar_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #4CAF50; }"));
    layout->addWidget(progress_bar_);

    for (std::string_view key : kInfoKeys) {
        auto* label = new QLabel;
        label->setObjectName(qs(key));
        label->setWordWrap(true);
        layout->addWidget(label);
        info_labels_[key] = label;
    }
    status_label_ = info_labels_["status_msg"];
    status_label_->setText(QStringLiteral("メッセージ: なし"));
    // The status line keeps one message; a click on it (or the button) opens the history.
    status_label_->setToolTip(QStringLiteral("クリックでメッセージ履歴を表示"));
    status_label_->setCursor(Qt::PointingHandCursor);
    status_label_->installEventFilter(this);
    connect(add_button(layout, QStringLiteral("メッセージ履歴"), false), &QPushButton::clicked, this,
            &GamePlayScreen::show_message_history);
    report_button_ = add_button(layout, QStringLiteral("決算報告"), false);
    report_button_->setEnabled(false);
    connect(report_button_, &QPushButton::clicked, this, &GamePlayScreen::show_year_end_report);

    const std::pair<const char*, void (ActionRunner::*)()> finance_buttons[] = {
        {"株式発行", &ActionRunner::show_issue_stock_dialog},
        {"株式売却", &ActionRunner::show_sell_stock_dialog},
        {"株式切り下げ", &ActionRunner::show_stock_buyback_dialog},
        {"銀行から融資を受ける", &ActionRunner::show_loan_dialog},
        {"ローン返済", &ActionRunner::show_repay_loan_dialog},
        {"株式買収 (M&A)", &ActionRunner::show_hostile_takeover_dialog},
        {"他社株式売却", &ActionRunner::show_sell_other_stock_dialog}};
    for (const auto& [label, action] : finance_buttons)
        connect(add_button(layout, QString::fromUtf8(label), false), &QPushButton::clicked, this,
                [this, action] { (actions_.*action)(); });
    connect(add_button(layout, QStringLiteral("概要"), false), &QPushButton::clicked, this,
            &GamePlayScreen::overview_requested);
    connect(add_button(layout, QStringLiteral("子会社売却"), false), &QPushButton::clicked, this,
            [this] { actions_.sell_subsidiary(); });
    connect(add_button(layout, QStringLiteral("株価グラフ表示"), false), &QPushButton::clicked, this,
            &GamePlayScreen::chart_requested);
    connect(add_button(layout, QStringLiteral("タイトルへ戻る"), false), &QPushButton::clicked, this,
            &GamePlayScreen::return_to_title);
    connect(add_button(layout, QStringLiteral("セーブ"), false), &QPushButton::clicked, this,
            &GamePlayScreen::perform_save);
    layout->addStretch();
    return panel;
}

QWidget* GamePlayScreen::build_control_panel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setAlignment(Qt::AlignTop);
    layout->setSpacing(3);  // the whole menu fits a full-HD window without scrolling
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), margins.top(), margins.right(), 3);

    layout->addWidget(new QLabel(QStringLiteral("--- 建設メニュー ---")));
    control_layout_ = layout;
    management_label_ = new QLabel(QStringLiteral("--- 経営メニュー ---"));
    layout->addWidget(management_label_);
    sync_build_buttons();

    connect(add_button(layout, QStringLiteral("営業所設立"), true), &QPushButton::clicked, this,
            [this] { actions_.create_sales_office(); });
    connect(add_button(layout, QStringLiteral("営業所統合 (資産回収)"), true), &QPushButton::clicked, this,
            [this] { actions_.integrate_sales_office(); });
    connect(add_button(layout, QStringLiteral("子会社（不動産）設立"), true), &QPushButton::clicked, this,
            [this] { actions_.create_subsidiary(SubsidiaryKind::real_estate); });
    connect(add_button(layout, QStringLiteral("飲食ブランド創設"), true), &QPushButton::clicked, this,
            [this] { actions_.create_restaurant_brand(); });
    connect(add_button(layout, QStringLiteral("事業譲渡 (一括選択)"), true), &QPushButton::clicked, this,
            [this] { actions_.start_bulk_transfer(); });
    add_mode_button(layout, MapMode::transfer, &individual_transfer_btn_);
    individual_transfer_btn_->setObjectName(QStringLiteral("individual_transfer_btn"));
    connect(add_button(layout, QStringLiteral("合弁事業の設立"), true), &QPushButton::clicked, this,
            [this] { actions_.create_joint_venture(); });
    add_mode_button(layout, MapMode::acquire, &acquire_building_btn_);
    acquire_building_btn_->setObjectName(QStringLiteral("acquire_building_btn"));
    connect(add_button(layout, QStringLiteral("子会社統合"), true), &QPushButton::clicked, this,
            [this] { actions_.merge_sub_companies(); });
    add_mode_button(layout, MapMode::expand, nullptr);
    add_mode_button(layout, MapMode::rename, &rename_btn_);
    rename_btn_->setObjectName(QStringLiteral("rename_btn"));
    add_mode_button(layout, MapMode::remove, &delete_btn_);
    delete_btn_->setObjectName(QStringLiteral("delete_btn"));
    const std::pair<const char*, SubsidiaryKind> founders[] = {{"総合開発会社設立", SubsidiaryKind::investment},
                                                                {"証券会社設立", SubsidiaryKind::securities},
                                                                {"チェーン店運営会社設立", SubsidiaryKind::chain_store}};
    for (const auto& [label, kind] : founders) {
        const SubsidiaryKind k = kind;
        connect(add_button(layout, QString::fromUtf8(label), true), &QPushButton::clicked, this,
                [this, k] { actions_.create_subsidiary(k); });
    }
    connect(add_button(layout, QStringLiteral("研究開発"), true), &QPushButton::clicked, this,
            [this] { actions_.show_research_dialog(); });
    connect(add_button(layout, QStringLiteral("巨大プロジェクト建設"), true), &QPushButton::clicked, this,
            [this] { actions_.show_landmark_dialog(); });
    connect(add_button(layout, QStringLiteral("資金移動"), true), &QPushButton::clicked, this,
            [this] { actions_.show_fund_transfer_dialog(); });
    add_mode_button(layout, MapMode::upgrade, nullptr);
    layout->addStretch();
    return panel;
}

QWidget* GamePlayScreen::build_speed_panel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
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
    connect(stop_button_, &QPushButton::clicked, this, &GamePlayScreen::stop_game);
    connect(play_button_, &QPushButton::clicked, this, &GamePlayScreen::resume_game);
    auto* speed_group = new QButtonGroup(this);
    for (const auto& [label, interval] : kSpeeds) {
        const int ms = interval;
        QPushButton* button = add_button(layout, QString::fromUtf8(label), true);
        button->setCheckable(true);
        speed_group->addButton(button);
        speed_buttons_.push_back(button);
        connect(button, &QPushButton::clicked, this, [this, ms] { change_speed(ms); });
    }
    speed_area_ = layout;

    // Space pauses and resumes, 1 / 2 / 3 pick x1 / x2 / x4, wherever the focus is on this screen.
    const auto shortcut = [this](int key, auto slot) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(Qt::Key_Space, [this] { clock_running() ? stop_game() : resume_game(); });
    for (std::size_t i = 0; i < std::size(kSpeeds); ++i) {
        const int ms = kSpeeds[i].second;
        shortcut(Qt::Key_1 + static_cast<int>(i), [this, ms] { change_speed(ms); });
    }
    return panel;
}

QPushButton* GamePlayScreen::add_button(QVBoxLayout* layout, const QString& label, bool expanding) {
    auto* button = new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (expanding) button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(button);
    return button;
}

void GamePlayScreen::sync_build_buttons() {
    // The engine keeps the menu's order: catalogue rows, then the buttons added during play (a
    // load restores the tower block first, then the brands). New ones go above the management menu.
    for (const BuildButton& entry : build_menu(game_.data, game_.modes)) {
        if (std::find(build_button_names_.begin(), build_button_names_.end(), entry.name) != build_button_names_.end())
            continue;
        build_button_names_.push_back(entry.name);
        auto* button = new QPushButton(qs(entry.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        control_layout_->insertWidget(control_layout_->indexOf(management_label_), button);
        connect(button, &QPushButton::clicked, this, [this, building = entry.name] {
            press_build_button(game_, building);
            actions_.finish_action({});
        });
    }
}

void GamePlayScreen::add_mode_button(QVBoxLayout* layout, MapMode mode, QPushButton** field) {
    static const std::pair<MapMode, const char*> fixed_labels[] = {{MapMode::expand, "増築"},
                                                                   {MapMode::upgrade, "建物アップグレード"}};
    static const std::pair<MapMode, ModeButton> changing[] = {{MapMode::transfer, ModeButton::transfer},
                                                              {MapMode::acquire, ModeButton::acquire},
                                                              {MapMode::rename, ModeButton::rename},
                                                              {MapMode::remove, ModeButton::remove}};
    QString label;
    for (const auto& [m, text] : fixed_labels)
        if (m == mode) label = QString::fromUtf8(text);
    for (const auto& [m, which] : changing)
        if (m == mode) label = qs(mode_button_label(MapModeState{}, which));
    QPushButton* button = add_button(layout, label, true);
    if (field) *field = button;
    connect(button, &QPushButton::clicked, this, [this, mode] { enter_mode(mode); });
}

// --- the panel ---

void GamePlayScreen::update_ui() {
    update_company_switch_combo();
    const PanelTexts panel = panel_texts(game_);
    if (panel.has_main_company) {
        progress_bar_->setValue(panel.progress_value);
        progress_label_->setText(qs(panel.progress_label));
        progress_bar_->setVisible(panel.progress_visible);
    }
    const auto set = [this](std::string_view key, const std::string& text) { info_labels_[key]->setText(qs(text)); };
    set("assets", panel.assets);
    set("cash", panel.cash);
    set("stock_price", panel.stock_price);
    set("stock_info", panel.stock_info);
    set("date", panel.date);
    set("building_count", panel.building_count);
    set("sales_breakdown", panel.sales_breakdown);
    set("owned_stocks_value", panel.owned_stocks_value);
    set("dividends", panel.dividends);
    set("loan_status", panel.loan_status);
    info_labels_["loan_status"]->setStyleSheet(panel.loan_in_red ? QStringLiteral("color: red;") : QString());
    set("research_points", panel.research_points);
    set("active_buffs", panel.active_buffs);
    refresh_mode_buttons();
}

void GamePlayScreen::update_all_tile_colors() {
    mg::refresh_all_tiles(game_);
    events_->apply_pending();
}

void GamePlayScreen::update_company_switch_combo() {
    const QSignalBlocker blocker(company_switcher_);
    QStringList names;
    for (const std::string& name : company_switcher_entries(game_.data)) names << qs(name);
    QStringList shown;
    for (int i = 0; i < company_switcher_->count(); ++i) shown << company_switcher_->itemText(i);
    if (names != shown) {
        company_switcher_->clear();
        company_switcher_->addItems(names);
    }
    company_switcher_->setCurrentIndex(company_switcher_->findText(qs(game_.data.current_player_company_name)));
}

void GamePlayScreen::switch_company_by_index(int index) {
    const QString name = company_switcher_->itemText(index);
    if (name.isEmpty()) return;
    const ActionResult result = pick_company(game_, name.toStdString());
    actions_.finish_action(result);
    if (!result.boxes.empty()) update_company_switch_combo();
}

QString GamePlayScreen::status_text() const { return status_label_->text(); }

// --- the clock ---

void GamePlayScreen::stop_game() {
    timer_.stop();
    show_clock_state();
}

void GamePlayScreen::resume_game() {
    if (!ended_ && !timer_.isActive()) timer_.start();
    show_clock_state();
}

void GamePlayScreen::change_speed(int interval_ms) {
    timer_.setInterval(interval_ms);
    show_clock_state();
}

void GamePlayScreen::show_clock_state() {
    if (!stop_button_) return;
    (timer_.isActive() ? play_button_ : stop_button_)->setChecked(true);
    for (std::size_t i = 0; i < speed_buttons_.size(); ++i)
        if (kSpeeds[i].second == timer_.interval()) speed_buttons_[i]->setChecked(true);
}

void GamePlayScreen::pass_month() {
    if (!isVisible()) {
        stop_game();
        return;
    }
    if (game_.turn_running) return;
    const MonthOutcome outcome = mg::pass_month(game_);
    events_->apply_pending();
    if (outcome.year_closed) report_button_->setEnabled(game_.year_end_report.has_value());
    if (outcome.kind == MonthOutcome::Kind::running) {
        if (game_.data.game_month == 1) autosave();
        if (outcome.year_closed && game_.year_end_report) {
            if (report_dialog_) report_dialog_->set_report(*game_.year_end_report);
            if (YearEndReportDialog::opens_automatically()) show_year_end_report();
        }
        return;
    }
    stop_game();
    ended_ = true;
    close_open_dialogs();
    if (outcome.box) boxes_(*outcome.box);
    emit game_ended(outcome.kind == MonthOutcome::Kind::victory);
}

bool GamePlayScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == status_label_ && event->type() == QEvent::MouseButtonRelease) show_message_history();
    return QWidget::eventFilter(watched, event);
}

void GamePlayScreen::show_message_history() {
    if (!history_dialog_) history_dialog_ = new MessageHistoryDialog(events_.get(), this);
    history_dialog_->show();
    history_dialog_->raise();
    history_dialog_->activateWindow();
}

void GamePlayScreen::add_to_speed_area(QWidget* widget) { speed_area_->addWidget(widget); }

MessageHistoryDialog* GamePlayScreen::message_history_dialog() const { return history_dialog_; }

YearEndReportDialog* GamePlayScreen::year_end_report_dialog() const { return report_dialog_; }

void GamePlayScreen::show_year_end_report() {
    if (!game_.year_end_report) return;
    if (!report_dialog_) {
        report_dialog_ = new YearEndReportDialog(this);
        report_dialog_->set_report(*game_.year_end_report);
    }
    report_dialog_->show();
    report_dialog_->raise();
}

void GamePlayScreen::close_open_dialogs() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QWidget* top = window();
    const auto belongs = [top](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == top) return true;
        return false;
    };
    // Innermost first, so that each nested dialog's answer is "cancelled" before its owner's.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* dialog = qobject_cast<QDialog*>(*it); dialog && dialog->isVisible() && belongs(dialog))
            dialog->reject();
}

// --- map modes and clicks ---

void GamePlayScreen::enter_mode(MapMode mode, std::optional<BuildSelection> selection) {
    set_mode(game_, mode, std::move(selection));
    actions_.finish_action({});
}

void GamePlayScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            actions_.finish_action(on_key(game_, GameKey::escape));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            actions_.carry_out_selection();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void GamePlayScreen::refresh_after_action() {
    events_->apply_pending();
    refresh_mode_buttons();
    map_view_->update_footprint();
    sync_build_buttons();
}

void GamePlayScreen::refresh_mode_buttons() {
    const std::pair<QPushButton*, ModeButton> buttons[] = {{individual_transfer_btn_, ModeButton::transfer},
                                                           {acquire_building_btn_, ModeButton::acquire},
                                                           {rename_btn_, ModeButton::rename},
                                                           {delete_btn_, ModeButton::remove}};
    for (const auto& [button, which] : buttons)
        if (button) button->setText(qs(mode_button_label(game_.modes, which)));
}

// --- title and save ---

void GamePlayScreen::return_to_title() {
    const bool was_running = clock_running();
    stop_game();
    const bool yes = actions_.ask({BoxKind::question, "確認", "タイトル画面に戻りますか？\n(セーブしていない進行状況は失われます)"});
    if (ended_) return;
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
    const SaveResult result = autosave_game(game_.data, game_.map, save_path(), &game_.rng);
    if (result.ok) {
        game_.events().status("オートセーブしました。");
    } else {
        if (!result.detail.empty()) qWarning().noquote() << qs(result.detail);
        game_.events().status("オートセーブに失敗しました。" + result.message);
    }
}

bool GamePlayScreen::save_quietly() {
    const SaveResult result = save_game(game_.data, game_.map, save_path(), &game_.rng);
    if (result.ok) return true;
    if (!result.detail.empty()) qWarning().noquote() << qs(result.detail);
    boxes_({BoxKind::warning, "セーブ失敗", result.message});
    return false;
}

void GamePlayScreen::perform_save() {
    const SaveReport report = save_and_report(game_, save_path());
    if (!report.console_detail.empty()) qWarning().noquote() << qs(report.console_detail);
    actions_.show_boxes(report.result.boxes);
}

}  // namespace mg::ui
