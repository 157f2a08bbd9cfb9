// InfoPanel: the game screen's left column: the company switcher, the current company's figures,
// the status line and the company and finance buttons.
#include "screens/info_panel.hpp"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "actions/company_switch.hpp"
#include "app/qt_text.hpp"
#include "screens/action_runner.hpp"
#include "screens/panel_button.hpp"
#include "views/panel.hpp"

namespace mg::ui {

namespace {

/// The left panel's figures, top to bottom.
constexpr std::string_view kInfoKeys[] = {"assets",       "cash",       "stock_price",     "stock_info",
                                          "date",         "building_count", "sales_breakdown", "owned_stocks_value",
                                          "dividends",    "loan_status", "research_points", "active_buffs",
                                          "status_msg"};

}  // namespace

// Builds the column from top to bottom in the order of the calls. Company and finance buttons act
// through actions_, while history, report, overview, chart, title and save are passed on as
// signals for the screen to handle. The figures stay empty until update_figures().
InfoPanel::InfoPanel(Game& game, ActionRunner& actions) : game_(game), actions_(actions) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* switch_row = new QHBoxLayout;
    switch_row->addWidget(new QLabel(QStringLiteral("操作会社:")));
    company_switcher_ = new QComboBox;
    company_switcher_->setObjectName(QStringLiteral("company_switcher"));
    // A long company name shortens in the box instead of widening the panel.
    company_switcher_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    company_switcher_->setMinimumContentsLength(8);
    // currentIndexChanged also fires when the program changes the box, which is why
    // update_company_switch_combo blocks signals while it works.
    connect(company_switcher_, &QComboBox::currentIndexChanged, this, &InfoPanel::switch_company_by_index);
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

    // Each key serves twice, as the label's object name and as its entry in info_labels_, and the
    // order of the table is the order on screen.
    for (std::string_view key : kInfoKeys) {
        auto* label = new QLabel;
        label->setObjectName(qs(key));
        label->setWordWrap(true);
        layout->addWidget(label);
        info_labels_[key] = label;
    }
    // Relies on the loop above having made this label. update_figures() leaves the key out, so a
    // refresh of the figures does not wipe the current message.
    status_label_ = info_labels_["status_msg"];
    status_label_->setText(QStringLiteral("メッセージ: なし"));
    // The status line keeps one message; a click on it (or the button) opens the history.
    status_label_->setToolTip(QStringLiteral("クリックでメッセージ履歴を表示"));
    status_label_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches its mouse events instead.
    status_label_->installEventFilter(this);
    connect(add_button(layout, QStringLiteral("メッセージ履歴"), false), &QPushButton::clicked, this,
            &InfoPanel::history_clicked);
    report_button_ = add_button(layout, QStringLiteral("決算報告"), false);
    // There is no report to open yet; the screen switches the button on through
    // set_report_available() when a year closes.
    report_button_->setEnabled(false);
    connect(report_button_, &QPushButton::clicked, this, &InfoPanel::report_clicked);

    // The actions are pointers to member functions, so a new row needs an ActionRunner method that
    // takes no arguments and returns nothing. The table order is the button order.
    const std::pair<const char*, void (ActionRunner::*)()> finance_buttons[] = {
        {"株式発行", &ActionRunner::show_issue_stock_dialog},
        {"株式売却", &ActionRunner::show_sell_stock_dialog},
        {"株式切り下げ", &ActionRunner::show_stock_buyback_dialog},
        {"銀行から融資を受ける", &ActionRunner::show_loan_dialog},
        {"ローン返済", &ActionRunner::show_repay_loan_dialog},
        {"株式買収 (M&A)", &ActionRunner::show_hostile_takeover_dialog},
        {"他社株式売却", &ActionRunner::show_sell_other_stock_dialog}};
    // The table ends with the constructor, so each click handler keeps its own copy of the action
    // pointer.
    for (const auto& [label, action] : finance_buttons)
        connect(add_button(layout, QString::fromUtf8(label), false), &QPushButton::clicked, this,
                [this, action] { (actions_.*action)(); });
    connect(add_button(layout, QStringLiteral("概要"), false), &QPushButton::clicked, this,
            &InfoPanel::overview_clicked);
    connect(add_button(layout, QStringLiteral("子会社売却"), false), &QPushButton::clicked, this,
            [this] { actions_.sell_subsidiary(); });
    connect(add_button(layout, QStringLiteral("株価グラフ表示"), false), &QPushButton::clicked, this,
            &InfoPanel::chart_clicked);
    connect(add_button(layout, QStringLiteral("タイトルへ戻る"), false), &QPushButton::clicked, this,
            &InfoPanel::title_clicked);
    connect(add_button(layout, QStringLiteral("セーブ"), false), &QPushButton::clicked, this,
            &InfoPanel::save_clicked);
    // Takes up the spare height below the last button; without it the rows would spread apart in a
    // tall window.
    layout->addStretch();
}

// Brings the switcher in line first, then fills the labels from one set of texts worked out in a
// single call, so the figures belong to the same moment.
void InfoPanel::update_figures() {
    update_company_switch_combo();
    const PanelTexts panel = panel_texts(game_);
    // Without a main company the progress bar and its label keep what they showed before, while
    // the figures below are still updated.
    if (panel.has_main_company) {
        progress_bar_->setValue(panel.progress_value);
        progress_label_->setText(qs(panel.progress_label));
        progress_bar_->setVisible(panel.progress_visible);
    }
    // The key has to be one of kInfoKeys, since only those have a label to write to.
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
    // The empty style sheet matters as much as the red one: it clears the colour once the loan is
    // no longer to be shown in red.
    info_labels_["loan_status"]->setStyleSheet(panel.loan_in_red ? QStringLiteral("color: red;") : QString());
    set("research_points", panel.research_points);
    set("active_buffs", panel.active_buffs);
}

void InfoPanel::update_company_switch_combo() {
    // Clearing, filling and selecting each change the current index. Unblocked, that would reach
    // switch_company_by_index and switch the company in the game when only the display was to
    // follow it.
    const QSignalBlocker blocker(company_switcher_);
    QStringList names;
    for (const std::string& name : company_switcher_entries(game_.data)) names << qs(name);
    QStringList shown;
    for (int i = 0; i < company_switcher_->count(); ++i) shown << company_switcher_->itemText(i);
    // The entries are rebuilt only when a name or the order differs, so the frequent refreshes
    // leave an unchanged list alone.
    if (names != shown) {
        company_switcher_->clear();
        company_switcher_->addItems(names);
    }
    // Runs even when the list was kept, as the current company may have changed by itself. If the
    // name is not in the list, findText gives -1 and the box shows no selection.
    company_switcher_->setCurrentIndex(company_switcher_->findText(qs(game_.data.current_player_company_name)));
}

// Reached when the player picks an entry, since the refill above blocks its own signals. The
// switch goes by the entry's text, so that text must be the company's exact name.
void InfoPanel::switch_company_by_index(int index) {
    const QString name = company_switcher_->itemText(index);
    // An index of -1, meaning no selection, has an empty text and switches nothing.
    if (name.isEmpty()) return;
    const ActionResult result = pick_company(game_, name.toStdString());
    actions_.finish_action(result);
    // The box already shows the player's pick at this point. When the result came with a message,
    // the selection is set again from the game's state, so it cannot show a company that is not
    // the current one.
    if (!result.boxes.empty()) update_company_switch_combo();
}

void InfoPanel::set_report_available(bool available) { report_button_->setEnabled(available); }

bool InfoPanel::eventFilter(QObject* watched, QEvent* event) {
    // The release of any mouse button over the label counts, and the signal is the same one that
    // the history button sends.
    if (watched == status_label_ && event->type() == QEvent::MouseButtonRelease) emit history_clicked();
    // The event is passed on, not swallowed, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

}  // namespace mg::ui
