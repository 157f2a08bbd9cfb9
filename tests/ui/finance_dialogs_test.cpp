// The finance and share-trading dialogs, and the gameplay screen's buttons that open them.
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/equity.hpp"
#include "actions/loans.hpp"
#include "actions/share_sales.hpp"
#include "app/qt_game_events.hpp"
#include "dialogs/hostile_takeover_dialog.hpp"
#include "dialogs/issue_stock_dialog.hpp"
#include "dialogs/loan_dialog.hpp"
#include "dialogs/number_entry_dialog.hpp"
#include "dialogs/sell_other_stock_dialog.hpp"
#include "dialogs/sell_stock_dialog.hpp"
#include "dialogs/stock_buyback_dialog.hpp"
#include "engine/map_fixture.hpp"
#include "engine/state_builder.hpp"
#include "screen_fixture.hpp"
#include "screens/gameplay_screen.hpp"
#include "state/save_file.hpp"
#include "qt_test_main.hpp"

using mg::BoxKind;
using mg::ui::GamePlayScreen;
using mg::ui::NumberEntryDialog;

namespace {

// Tests the dialogs in two ways: built directly on a Game to compare their texts and previews, or
// opened by clicking a gameplay screen button in a Fixture. In the second way a DialogWatcher must
// exist before the click, because the click returns after the modal dialog has closed, and the
// watcher's timer does the typing and pressing meanwhile. The tests then compare the status line,
// the panel labels, the recorded boxes and the company data. finance_state gives several tests the
// same starting company, and snapshot shows whether the saved state changed.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

/// The shared screen fixture, plus what the finance tests compare.
struct Fixture : mg::test::ScreenFixture {
    using ScreenFixture::ScreenFixture;

    // Equal strings mean that nothing the save format writes has changed, nor the cash of
    // current_company(), which is appended separately and printed with six decimals.
    std::string snapshot() const { return mg::save_to_string(game->data, game->map) + std::to_string(game->data.current_company().cash); }
    // Dereferences the lookup directly, so the name must belong to an existing company.
    const mg::CompanyRecord& company(const char* name) const { return *game->data.find_company(name); }
};

/// While alive, runs `act` on the first modal dialog of type T that opens and remembers that it did.
template <class T>
class DialogWatcher {
public:
    // Polls every 10 ms. The timer keeps firing inside the dialog's own event loop, which is how
    // act can run while the click that opened the dialog is still waiting. A click that opens no
    // dialog runs no such loop, so opened() then stays false.
    explicit DialogWatcher(std::function<void(T*)> act) : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // The cast gives null while no modal dialog is up or one of another type is, and the
            // timer simply tries again.
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before act runs, so that one watcher handles one dialog even if act
                // enters an event loop itself.
                timer_.stop();
                opened_ = true;
                act_(dialog);
                // A failed QCOMPARE inside act returns from that lambda alone, so the dialog can
                // still be open here.
                if (dialog->isVisible()) dialog->reject();  // a button that failed to close it must not hang the test
            }
        });
        timer_.start();
    }
    bool opened() const { return opened_; }

private:
    std::function<void(T*)> act_;
    QTimer timer_;
    bool opened_ = false;
};

/// The main company 本社 holding 60,000 of its 100,000 shares at ¥150.00, with ¥1,000,000.
mg::test::StateBuilder finance_state() {
    // The market therefore holds 40,000 shares, worth 40,000 * 150 = ¥6,000,000, the highest
    // buyback cost the dialog shows.
    mg::test::StateBuilder b("本社", 1000000);
    mg::CompanyRecord& rec = b.company("本社");
    rec.owned_stocks = 60000;
    rec.stock_price = 150.0;
    return b;
}

}  // namespace

// Each test builds its own Game or Fixture and the class keeps no fields, so the tests do not
// depend on their order.
class FinanceDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void number_dialogs_show_the_engine_texts();
    void number_dialog_buttons_reach_the_engine();
    void refusals_come_as_boxes_and_closing_changes_nothing();
    void repay_asks_and_follows_the_answer();
    void takeover_preview_follows_slider_and_target();
    void takeover_without_target_only_closes();
    void takeover_button_turns_a_rival_into_a_subsidiary();
    void sell_other_stock_dialog_previews_the_sale();
    void sell_other_stock_button_sells_and_demotes();
    void sell_subsidiary_asks_for_the_subsidiary();
};

// The quotes come from the request functions, and the dialogs are built from them without a
// screen. No dialog is run modally, so no watcher is needed.
void FinanceDialogsTest::number_dialogs_show_the_engine_texts() {
    mg::Game game = finance_state().game();
    struct Case {
        // A factory rather than a dialog, so each one is built inside the loop and destroyed
        // before the next; the lambdas refer to game, which outlives them.
        std::function<std::unique_ptr<NumberEntryDialog>()> make;
        const char* title;
        const char* prompt;  // empty: the information label asks and comes first
        const char* placeholder;
        const char* information;
        const char* button;
    };
    const Case cases[] = {
        {[&] { return std::make_unique<mg::ui::IssueStockDialog>(mg::request_issue_stock(game).quote); }, "株式発行",
         "発行する株式数を入力してください:", "発行数", "現在の株式総数: 100,000株\n現在の保有割合: 60.00%", "発行"},
        {[&] { return std::make_unique<mg::ui::SellStockDialog>(mg::request_sell_stock(game).quote); }, "株式売却",
         "売却する株式数を入力してください:", "売却数", "現在の保有数: 60,000株\n現在の株価: ¥150.00", "売却"},
        {[&] { return std::make_unique<mg::ui::StockBuybackDialog>(mg::request_stock_buyback(game).quote); },
         "株式切り下げ（自社株買い）", "買い戻す株式数を入力してください:", "買い戻し数",
         "市場の株式数: 40,000株\n現在の株価: ¥150.00\n最大コスト: ¥6,000,000", "実行"},
        {[&] { return std::make_unique<mg::ui::LoanDialog>(mg::request_loan(game).quote); }, "銀行から融資を受ける", "", "金額",
         "現在の借入額: ¥0\n(返済期限: 0年)\n融資可能額 (残り): ¥7,500,000\n\n借り入れる金額を入力してください:",
         "融資を受ける"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<NumberEntryDialog> dialog = c.make();
        QCOMPARE(dialog->windowTitle(), q(c.title));
        QCOMPARE(dialog->line_edit()->placeholderText(), q(c.placeholder));
        QCOMPARE(dialog->info_label()->text(), q(c.information));
        QCOMPARE(dialog->button()->text(), q(c.button));
        QCOMPARE(dialog->findChildren<QPushButton*>().size(), qsizetype{1});  // no cancel button

        std::vector<QWidget*> order;
        for (int i = 0; i < dialog->layout()->count(); ++i) order.push_back(dialog->layout()->itemAt(i)->widget());
        // Looks at the first character: an empty string marks the loan dialog, whose information
        // label takes the prompt's place.
        if (*c.prompt) {
            QCOMPARE(dialog->prompt_label()->text(), q(c.prompt));
            const std::vector<QWidget*> expected = {dialog->prompt_label(), dialog->line_edit(), dialog->info_label(),
                                                    dialog->button()};
            QVERIFY(order == expected);
        } else {
            QVERIFY(!dialog->prompt_label());
            const std::vector<QWidget*> expected = {dialog->info_label(), dialog->line_edit(), dialog->button()};
            QVERIFY(order == expected);
        }
        // The typed text goes to the engine as UTF-8, full-width digits included.
        dialog->line_edit()->setText(q(" １２ "));
        QCOMPARE(dialog->entered_text(), std::string(" １２ "));
    }
}

void FinanceDialogsTest::number_dialog_buttons_reach_the_engine() {
    struct Case {
        const char* button;
        const char* title;
        const char* typed;
        const char* status;
        const char* stock_info;
        const char* cash;
        const char* loan;
    };
    // Issued shares all go to the owner at no cost: 60,000 + 20,000 of 120,000 is 66.67 %. Selling
    // 10,000 at ¥150 brings ¥1,500,000. A buyback takes shares out of the total, so 60,000 of
    // 99,000 is 60.61 %, for 1,000 * 150 = ¥150,000. The loan amount is refused with commas and
    // accepted without them; taken in year 1, it falls due in year 11.
    const Case cases[] = {
        {"株式発行", "株式発行", "20000", "「本社」が20,000株を発行しました。", "保有株式: 80,000 / 120,000 (66.67%)",
         "現金: ¥1,000,000", "借入金: なし"},
        {"株式売却", "株式売却", "10000", "10000株売却しました。", "保有株式: 50,000 / 100,000 (50.00%)",
         "現金: ¥2,500,000", "借入金: なし"},
        {"株式切り下げ", "株式切り下げ（自社株買い）", "1000", "1000株を市場から買い戻しました。",
         "保有株式: 60,000 / 99,000 (60.61%)", "現金: ¥850,000", "借入金: なし"},
        {"銀行から融資を受ける", "銀行から融資を受ける", "7,500,000", "無効な入力です。",
         "保有株式: 60,000 / 100,000 (60.00%)", "現金: ¥1,000,000", "借入金: なし"},
        {"銀行から融資を受ける", "銀行から融資を受ける", "7500000", "¥7,500,000の融資を受けました。(返済期限: 11年)",
         "保有株式: 60,000 / 100,000 (60.00%)", "現金: ¥8,500,000", "借入金: ¥7,500,000\n(返済期限: 11年)"},
    };
    for (const Case& c : cases) {
        // A new game for each case, so one case's cash or shares do not carry over into the next.
        Fixture f(finance_state());
        DialogWatcher<NumberEntryDialog> watcher([&c](NumberEntryDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), q(c.title));
            dialog->line_edit()->setText(q(c.typed));
            dialog->button()->click();
        });
        f.click(c.button);
        QVERIFY2(watcher.opened(), c.button);
        QCOMPARE(f.screen->status_text(), q(c.status));
        QCOMPARE(f.label("stock_info"), q(c.stock_info));
        QCOMPARE(f.label("cash"), q(c.cash));
        QCOMPARE(f.label("loan_status"), q(c.loan));
        QVERIFY(f.boxes.shown.empty());
        // The record holds what the panel shows.
        QCOMPARE(f.company("本社").cash, f.game->data.current_company().cash);
        QCOMPARE(f.company("本社").total_stocks, f.game->data.current_company().total_stocks);
    }
}

void FinanceDialogsTest::refusals_come_as_boxes_and_closing_changes_nothing() {
    // The main company at 40 %: issuing 10,000 would leave it below half.
    mg::test::StateBuilder low = finance_state();
    // Issuing 10,000 here would give 50,000 of 110,000 shares, or 45.45 %, so the refusal applies
    // even though the owner's part would rise from 40 %.
    low.company("本社").owned_stocks = 40000;
    Fixture f(low);
    const std::string before = f.snapshot();
    {
        DialogWatcher<NumberEntryDialog> watcher([](NumberEntryDialog* dialog) {
            dialog->line_edit()->setText(q("10000"));
            dialog->button()->click();
        });
        f.click("株式発行");
    }
    QCOMPARE(f.boxes.shown.size(), std::size_t{1});
    QCOMPARE(f.boxes.shown[0], (mg::MessageBox{BoxKind::warning, "発行不可",
                                               "株式発行後、自社株保有率が50%を下回るため発行できません。"}));
    QCOMPARE(f.snapshot(), before);

    // Closing any of the dialogs changes nothing and says nothing.
    for (const char* button : {"株式発行", "株式売却", "株式切り下げ", "銀行から融資を受ける"}) {
        // Puts a known text in the status line, so any message caused by closing the dialog would
        // replace it and be seen.
        f.game->events().status("メッセージ: なし");
        DialogWatcher<NumberEntryDialog> watcher([](NumberEntryDialog* dialog) {
            // A usable number is typed first, to show that closing alone discards it.
            dialog->line_edit()->setText(q("1"));
            dialog->close();
        });
        f.click(button);
        QVERIFY(watcher.opened());
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(f.screen->status_text(), q("メッセージ: なし"));
    }

    // With a loan open the warning comes instead of the dialog.
    f.game->data.current_company_record()->loan_data = {1000, 5};
    DialogWatcher<QDialog> watcher([](QDialog* dialog) { dialog->reject(); });
    f.click("銀行から融資を受ける");
    QVERIFY(!watcher.opened());
    QCOMPARE(f.boxes.shown.back(), (mg::MessageBox{BoxKind::warning, "融資不可",
                                                   "既に借入があります。返済するまで追加融資は受けられません。"}));
    QCOMPARE(f.game->data.current_company().cash, 1000000.0);
}

void FinanceDialogsTest::repay_asks_and_follows_the_answer() {
    // Year 4, a loan of ¥1,000,000 taken in year 1: three years of 5 % on top.
    mg::test::StateBuilder b = finance_state();
    // The interest follows from the due year: the loan case above shows a year 1 loan due in year
    // 11, so in year 4 three years have passed, and 3 * 5 % of ¥1,000,000 is ¥150,000.
    b.data().game_year = 4;
    b.company("本社").loan_data = {1000000, 11};
    Fixture f(b);
    const mg::MessageBox question{BoxKind::question, "ローン返済確認",
                                  "現在の借入額: ¥1,000,000\n経過利息 (年5%): ¥150,000\n合計返済額: ¥1,150,000\n\n"
                                  "今すぐ返済しますか？"};

    // Cash short of the total: the warning and no question.
    f.game->data.current_company_record()->cash = 1149999;
    // ¥1,149,999 is one yen below the ¥1,150,000 total, the nearest whole amount that must be
    // refused.
    f.click("ローン返済");
    QCOMPARE(f.boxes.shown.back(), (mg::MessageBox{BoxKind::warning, "返済不可",
                                                   "現金が不足しています。\n返済には利息を含め ¥1,150,000 が必要です。"}));

    f.game->data.current_company_record()->cash = 2000000;
    const std::string before = f.snapshot();
    // Sets the reply the fixture gives to the next question box; no real box opens.
    f.boxes.answers = {false};
    f.click("ローン返済");
    QCOMPARE(f.boxes.shown.back(), question);
    QCOMPARE(f.snapshot(), before);

    f.boxes.answers = {true};
    f.click("ローン返済");
    QCOMPARE(f.boxes.shown.back(), question);
    // 2,000,000 - 1,150,000 leaves 850,000, and the default LoanRecord compared next stands for
    // having no loan.
    QCOMPARE(f.game->data.current_company().cash, 850000.0);
    QCOMPARE(f.company("本社").loan_data, mg::LoanRecord{});
    QCOMPARE(f.label("loan_status"), q("借入金: なし"));
    QCOMPARE(f.screen->status_text(), q("ローン ¥1,150,000 を返済しました。"));

    // Without a loan only the information box.
    const std::size_t shown = f.boxes.shown.size();
    f.click("ローン返済");
    // Earlier boxes stay in the list, so the count must rise by exactly one.
    QCOMPARE(f.boxes.shown.size(), shown + 1);
    QCOMPARE(f.boxes.shown.back(), (mg::MessageBox{BoxKind::information, "ローン返済", "現在、借入はありません。"}));
}

// The targets priced here have 1,000 shares at ¥100. Shares bought on the market cost that price,
// shares tendered by holders twice as much: 700 of T take the 375 floating ones for ¥37,500, then
// 125 from 北辰 and 200 from 南海 for 325 * 200 = ¥65,000, together ¥102,500. The cash of ¥102,499 is
// one yen less.
void FinanceDialogsTest::takeover_preview_follows_slider_and_target() {
    // T: 北辰 holds 12.5 % and 南海 50 %, 375 shares float; X cannot supply all its shares;
    // 本社 holds 99 % of 九十九 and all of 完全, which is no target.
    mg::test::StateBuilder b("本社", 102499);
    b.rival("T", 0).rival("北辰", 0).rival("南海", 0).rival("X", 0).rival("九十九", 0).rival("完全", 0);
    // 0.3335 of 1,000 shares is 333.5, so X has 666 whole shares on the market and 333 to tender;
    // those 999 cannot meet an order for all 1,000.
    b.holds("北辰", "T", 0.125).holds("南海", "T", 0.5).holds("北辰", "X", 0.3335);
    b.holds("本社", "九十九", 0.99).holds("本社", "完全", 1.0);
    mg::Game game = b.game();
    mg::ui::HostileTakeoverDialog dialog(game);

    QCOMPARE(dialog.windowTitle(), q("株式買収 (M&A)"));
    QStringList entries;
    for (int i = 0; i < dialog.target_combo()->count(); ++i) entries << dialog.target_combo()->itemText(i);
    // The order is that in which the rivals were added; 完全 is missing because nothing of it is
    // left to buy.
    QCOMPARE(entries, (QStringList{q("T"), q("北辰"), q("南海"), q("X"), q("九十九")}));
    QVERIFY(!dialog.target_combo()->isEditable());
    QVERIFY(dialog.breakdown_label()->wordWrap());

    struct Step {
        int target;  // combo index; -1 keeps the target and moves the slider to `value`
        int value;
        int slider_max;
        const char* shares;
        const char* cost;
        const char* breakdown;
        bool enabled;
    };
    const char* three_sources = "買付元内訳:\n市場から: 375株\n北辰から: 125株 (TOB)\n南海から: 200株 (TOB)";
    // The steps build on each other: one that changes the target leaves the slider where the last
    // one put it, as with the 700 carried over to X. There 666 * 100 + 34 * 200 makes ¥73,400. 九十九
    // has 10 shares left, so the slider's 1,000 is cut to 10.
    const Step steps[] = {
        {0, 0, 1000, "取得株式数: 0株 (0.00%)", "予想コスト: ¥0", "買付元内訳:", false},
        {-1, 300, 1000, "取得株式数: 300株 (30.00%)", "予想コスト: ¥30,000 (プレミアム込)", "買付元内訳:\n市場から: 300株",
         true},
        // One yen short: the figures are shown but the button stays disabled.
        {-1, 700, 1000, "取得株式数: 700株 (70.00%)", "予想コスト: ¥102,500 (プレミアム込)", three_sources, false},
        {3, 700, 1000, "取得株式数: 700株 (70.00%)", "予想コスト: ¥73,400 (プレミアム込)",
         "買付元内訳:\n市場から: 666株\n北辰から: 34株 (TOB)", true},
        {-1, 1000, 1000, "取得株式数: 1,000株 (100.00%)", "予想コスト: 買付不可",
         "買付元内訳: 市場と株主から必要数を確保できません。", false},
        // The new target's smaller range pulls the slider down to its 1 %.
        {4, 10, 10, "取得株式数: 10株 (1.00%)", "予想コスト: ¥1,000 (プレミアム込)", "買付元内訳:\n市場から: 10株", true},
    };
    const char* names[] = {"T", "北辰", "南海", "X", "九十九"};
    int target = 0;
    for (const Step& s : steps) {
        // Selecting index 0 first changes nothing, as it is already current, so the first step
        // checks the state right after construction.
        if (s.target >= 0) {
            target = s.target;
            dialog.target_combo()->setCurrentIndex(s.target);
        } else {
            dialog.slider()->setValue(s.value);
        }
        QCOMPARE(dialog.slider()->maximum(), s.slider_max);
        QCOMPARE(dialog.slider()->value(), s.value);
        QCOMPARE(dialog.shares_label()->text(), q(s.shares));
        QCOMPARE(dialog.cost_label()->text(), q(s.cost));
        QCOMPARE(dialog.breakdown_label()->text(), q(s.breakdown));
        QCOMPARE(dialog.button()->isEnabled(), s.enabled);
        QCOMPARE(dialog.selected_company(), std::string(names[target]));
        QCOMPARE(dialog.num_to_buy(), std::int64_t{s.value});
    }
}

// The one rival is already fully owned. The combo box then holds a notice instead of a name, and
// selected_company must return an empty string, not that notice.
void FinanceDialogsTest::takeover_without_target_only_closes() {
    mg::test::StateBuilder b("本社", 1e6);
    b.rival("完全", 0).holds("本社", "完全", 1.0);
    mg::Game game = b.game();
    mg::ui::HostileTakeoverDialog dialog(game);
    QCOMPARE(dialog.target_combo()->count(), 1);
    QCOMPARE(dialog.target_combo()->itemText(0), q("買収可能なターゲットがいません"));
    QVERIFY(!dialog.slider()->isEnabled());
    QVERIFY(!dialog.button()->isEnabled());
    QCOMPARE(dialog.cost_label()->text(), q("予想コスト: ¥0"));
    QCOMPARE(dialog.selected_company(), std::string());
}

void FinanceDialogsTest::takeover_button_turns_a_rival_into_a_subsidiary() {
    mg::test::StateBuilder b("本社", 1e8);
    b.rival("T", 0).shares("T", 100000);
    Fixture f(b);
    {
        DialogWatcher<mg::ui::HostileTakeoverDialog> watcher([](mg::ui::HostileTakeoverDialog* dialog) {
            QCOMPARE(dialog->slider()->maximum(), 100000);
            // 49,999 of 100,000 shares is 49.999 %, one share less than half, and the test expects
            // it to bring control.
            dialog->slider()->setValue(49999);
            QVERIFY(dialog->button()->isEnabled());
            dialog->button()->click();
        });
        f.click("株式買収 (M&A)");
        QVERIFY(watcher.opened());
    }
    QVERIFY(f.game->data.sub_companies_data.contains("T"));
    // No other company holds shares of T, so each costs the plain ¥100 and ¥4,999,900 leaves the
    // cash.
    QCOMPARE(f.game->data.current_company().cash, 1e8 - 49999 * 100.0);
    QCOMPARE(f.label("cash"), q("現金: ¥95,000,100"));
    QCOMPARE(f.screen->status_text(), q("「T」の経営権を取得し、子会社化しました！"));

    // Closing the dialog buys nothing.
    const std::string before = f.snapshot();
    DialogWatcher<mg::ui::HostileTakeoverDialog> watcher([](mg::ui::HostileTakeoverDialog* dialog) {
        dialog->slider()->setValue(100);
        dialog->reject();
    });
    f.click("株式買収 (M&A)");
    QVERIFY(watcher.opened());
    QCOMPARE(f.snapshot(), before);
}

void FinanceDialogsTest::sell_other_stock_dialog_previews_the_sale() {
    mg::test::StateBuilder b("本社", 1e6);
    // The holdings are 600 of 1,000 shares of 子 and 250 of 1,000 of R, and they set the slider's
    // upper end for each.
    b.rival("R", 0).sub("子", 0, "本社").holds("本社", "R", 0.25).holds("本社", "子", 0.6);
    // A price with a fraction shows that the label keeps two decimals while the proceeds are whole
    // yen: 250 * 1,234.5 = 308,625.
    b.company("R").stock_price = 1234.5;
    mg::Game game = b.game();
    mg::ui::SellOtherStockDialog dialog(game);

    QCOMPARE(dialog.windowTitle(), q("他社株式の売却"));
    QCOMPARE(dialog.company_combo()->count(), 2);
    QCOMPARE(dialog.company_combo()->itemText(0), q("子"));  // subsidiaries before rivals
    QCOMPARE(dialog.info_label()->text(), q("保有数: 600株 (現在株価: ¥100.00)"));
    QCOMPARE(dialog.slider()->maximum(), 600);
    QCOMPARE(dialog.sale_label()->text(), q("売却数: 0株 (予想売却益: ¥0)"));
    QVERIFY(!dialog.button()->isEnabled());
    QCOMPARE(dialog.button()->text(), q("売却実行"));

    dialog.slider()->setValue(150);
    QCOMPARE(dialog.sale_label()->text(), q("売却数: 150株 (予想売却益: ¥15,000)"));
    QVERIFY(dialog.button()->isEnabled());
    QCOMPARE(dialog.selected_company(), std::string("子"));
    QCOMPARE(dialog.sell_count(), std::int64_t{150});

    // Another company: its figures, the slider back at 0 and the button off.
    dialog.company_combo()->setCurrentIndex(1);
    QCOMPARE(dialog.info_label()->text(), q("保有数: 250株 (現在株価: ¥1,234.50)"));
    QCOMPARE(dialog.slider()->maximum(), 250);
    QCOMPARE(dialog.slider()->value(), 0);
    QCOMPARE(dialog.sale_label()->text(), q("売却数: 0株 (予想売却益: ¥0)"));
    QVERIFY(!dialog.button()->isEnabled());
    dialog.slider()->setValue(250);
    QCOMPARE(dialog.sale_label()->text(), q("売却数: 250株 (予想売却益: ¥308,625)"));

    // Nothing held: only the label, no button.
    mg::Game empty = mg::test::StateBuilder("本社", 1e6).game();
    mg::ui::SellOtherStockDialog nothing(empty);
    QCOMPARE(nothing.windowTitle(), q("他社株式の売却"));
    QCOMPARE(nothing.findChildren<QLabel*>().size(), qsizetype{1});
    QCOMPARE(nothing.findChildren<QLabel*>().front()->text(), q("売却可能な株式を保有していません。"));
    QVERIFY(nothing.findChildren<QPushButton*>().isEmpty());
    // Both accessors must still answer when there is nothing to choose, with an empty name and
    // zero.
    QCOMPARE(nothing.selected_company(), std::string());
    QCOMPARE(nothing.sell_count(), std::int64_t{0});
}

// Selling in two steps tests the boundary: 600 - 100 = 500 shares, exactly half, keeps control,
// and 500 - 50 = 450 loses it.
void FinanceDialogsTest::sell_other_stock_button_sells_and_demotes() {
    mg::test::StateBuilder b("本社", 1e6);
    b.sub("子", 0, "本社").holds("本社", "子", 0.6);
    Fixture f(b);

    // Down to 50 %: still a subsidiary.
    {
        DialogWatcher<mg::ui::SellOtherStockDialog> watcher([](mg::ui::SellOtherStockDialog* dialog) {
            dialog->slider()->setValue(100);
            dialog->button()->click();
        });
        f.click("他社株式売却");
    }
    QCOMPARE(f.game->data.current_company().cash, 1e6 + 10000);
    QCOMPARE(f.label("cash"), q("現金: ¥1,010,000"));
    QCOMPARE(f.screen->status_text(), q("「子」の株式を100株売却し、¥10,000を得ました。"));
    QVERIFY(f.game->data.sub_companies_data.contains("子"));

    // Down to 45 %: control is lost and the demotion is what the status line says.
    {
        DialogWatcher<mg::ui::SellOtherStockDialog> watcher([](mg::ui::SellOtherStockDialog* dialog) {
            QCOMPARE(dialog->slider()->maximum(), 500);
            dialog->slider()->setValue(50);
            dialog->button()->click();
        });
        f.click("他社株式売却");
    }
    // QCOMPARE allows doubles a tiny relative difference, so the fraction left after two sales
    // need not be bit-identical to 0.45.
    QCOMPARE(*f.company("子").ownership.find("本社"), 0.45);
    QVERIFY(f.game->data.rival_companies.contains("子"));
    QCOMPARE(f.screen->status_text(), q("「子」への支配権を失ったため、ライバル企業になりました。"));
}

void FinanceDialogsTest::sell_subsidiary_asks_for_the_subsidiary() {
    mg::test::StateBuilder b("本社", 1e6);
    // 第二 is a second player company with no cash, so whatever it has afterwards is its part of the
    // sale.
    b.player("第二", 0).sub("子", 0, "本社").holds("本社", "子", 0.6).holds("第二", "子", 0.2);
    Fixture f(b);

    // Cancelling the selection sells nothing.
    const std::string before = f.snapshot();
    {
        DialogWatcher<QInputDialog> watcher([](QInputDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), q("子会社株式売却"));
            QCOMPARE(dialog->labelText(), q("売却する子会社を選択:"));
            QCOMPARE(dialog->comboBoxItems(), QStringList{q("子")});
            QVERIFY(!dialog->isComboBoxEditable());
            dialog->reject();
        });
        f.click("子会社売却");
        QVERIFY(watcher.opened());
    }
    QCOMPARE(f.snapshot(), before);

    {
        DialogWatcher<QInputDialog> watcher([](QInputDialog* dialog) { dialog->accept(); });
        f.click("子会社売却");
    }
    // 60 % and 20 % make 80 %, or 800 shares at ¥100. The ¥80,000 is split by holding: ¥60,000 to
    // 本社 and ¥20,000 to 第二.
    QCOMPARE(f.screen->status_text(),
             q("「子」の保有株式 (80.0%) をすべて市場に売却し、グループ全体で¥80,000の売却益を得ました。"));
    QCOMPARE(f.label("cash"), q("現金: ¥1,060,000"));
    QCOMPARE(f.company("第二").cash, 20000.0);
    QVERIFY(f.game->data.rival_companies.contains("子"));

    // No subsidiary left: the status line says so and no selection opens.
    DialogWatcher<QDialog> watcher([](QDialog* dialog) { dialog->reject(); });
    f.click("子会社売却");
    // The click must come back without any dialog; the watcher would reject one if it opened, so a
    // failure does not hang the test.
    QVERIFY(!watcher.opened());
    QCOMPARE(f.screen->status_text(), q("売却できる子会社がいません。"));
}

MG_QTEST_CLASS(FinanceDialogsTest)
#include "finance_dialogs_test.moc"
