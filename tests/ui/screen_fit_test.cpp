// At 1920 × 1080 and 1366 × 768 nothing of the title and gameplay screens is cut off, even with
// twelve-digit amounts; MG_SHOT_DIR keeps screenshots.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "app/dialog_width.hpp"
#include "app/game_app.hpp"
#include "screens/title_screen.hpp"
#include "dialogs/group_company_dialogs.hpp"
#include "engine/state_builder.hpp"
#include "board/map_view.hpp"
#include "screens/gameplay_screen.hpp"
#include "qt_test_main.hpp"

namespace {

void keep_shot(QWidget& widget, const char* name) {
    const QString dir = qEnvironmentVariable("MG_SHOT_DIR");
    if (!dir.isEmpty()) widget.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

/// True when the widget is shown whole inside the visible part of its scroll area.
bool fully_visible(QWidget* w) {
    QWidget* viewport = w;
    while (viewport && !qobject_cast<QScrollArea*>(viewport->parentWidget())) viewport = viewport->parentWidget();
    if (!viewport) return w->isVisible();
    const QRect shown = viewport->parentWidget()->rect();
    const QRect rect(w->mapTo(viewport->parentWidget(), QPoint(0, 0)), w->size());
    return shown.contains(rect);
}

/// The scroll area around a side panel's widget.
QScrollArea* scroll_area_of(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) return area;
    return nullptr;
}

/// Every label, button and box of both side panels is whole, at most after scrolling the
/// panel up or down (a panel never scrolls sideways).
void check_side_panels(mg::ui::GamePlayScreen* screen) {
    QList<QWidget*> widgets;
    for (QLabel* w : screen->findChildren<QLabel*>()) widgets << w;
    for (QPushButton* w : screen->findChildren<QPushButton*>()) widgets << w;
    for (QComboBox* w : screen->findChildren<QComboBox*>()) widgets << w;
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(screen) || w == screen->map_view()) continue;
        QScrollArea* area = scroll_area_of(w);
        if (!area || area->widget() == screen->map_view()) continue;
        const QString what = w->objectName() + QLatin1Char(' ') +
                             (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                       : qobject_cast<QPushButton*>(w) ? qobject_cast<QPushButton*>(w)->text()
                                                                                       : QString());
        QVERIFY2(area->widget()->width() <= area->viewport()->width(), qPrintable(QStringLiteral("panel wider than its area")));
        area->ensureWidgetVisible(w, 0, 0);
        QApplication::processEvents();
        QVERIFY2(fully_visible(w), qPrintable(what));
        // A label shows all of its text: its wrapped height fits the height it was given.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
    }
}

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void gameplay_buttons_fit_a_full_hd_screen() {
        mg::ui::GameApp app([](const mg::MessageBox&) { return true; });
        app.resize(1920, 1030);  // a maximised window under a panel or title bar
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        keep_shot(app, "title.png");
        app.title_screen()->mode_combo->setCurrentIndex(2);
        app.title_screen()->start_button->click();
        QApplication::processEvents();
        app.gameplay_screen()->stop_game();
        keep_shot(app, "gameplay.png");
        for (QPushButton* button : app.gameplay_screen()->findChildren<QPushButton*>())
            QVERIFY2(fully_visible(button), qPrintable(button->text()));
        for (int i = 0; i < 10; ++i) app.gameplay_screen()->map_view()->zoom_out();
        QApplication::processEvents();
        keep_shot(app, "oligopoly_zoomed_out.png");
    }

    void panels_hold_twelve_digit_amounts_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        QTest::newRow("1920x1080 normal") << QSize(1920, 1030) << 0;
        QTest::newRow("1920x1080 free play") << QSize(1920, 1030) << 1;
        QTest::newRow("1366x768 normal") << QSize(1366, 718) << 0;
        QTest::newRow("1366x768 free play") << QSize(1366, 718) << 1;
    }

    void panels_hold_twelve_digit_amounts() {
        QFETCH(QSize, size);
        QFETCH(int, mode);
        mg::ui::GameApp app([](const mg::MessageBox&) { return true; });
        app.resize(size);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        // No screen asks for more room than the screen has (a maximised window stays on it).
        QVERIFY(app.minimumSizeHint().height() <= size.height());
        QCOMPARE(app.size(), size);
        app.title_screen()->mode_combo->setCurrentIndex(mode);
        app.title_screen()->name_input->setText(QStringLiteral("マロウゲート総合開発ホールディングス株式会社"));
        app.title_screen()->start_button->click();
        QApplication::processEvents();
        mg::ui::GamePlayScreen* screen = app.gameplay_screen();
        screen->stop_game();

        mg::GameData& data = app.game().data;
        constexpr double kMost = 999999999999.0;
        data.current_company_record()->cash = kMost;
        data.current_company_record()->total_stocks = 999999999999;
        data.current_company_record()->owned_stocks = 999999999999;
        data.current_company_record()->stock_price = 999999.99;
        data.current_company_record()->loan_data.amount = kMost;
        data.current_company_record()->loan_data.due_year = 9999;
        data.research_points = 999999999999;
        data.last_dividend_received = kMost;
        data.game_year = 9999;
        app.game().last_month_sales = {kMost, kMost, kMost};
        app.game().events().status("営業所「マロウゲート第一営業所」が「タワーマンション」を建設しました。(残高: ¥999,999,999,999)");
        screen->update_ui();
        QApplication::processEvents();
        keep_shot(app, qPrintable(QStringLiteral("long_amounts_%1x%2_%3.png").arg(size.width()).arg(size.height()).arg(mode)));
        check_side_panels(screen);

        // At the smallest zoom the whole map is in view.
        for (int i = 0; i < 12; ++i) screen->map_view()->zoom_out();
        QApplication::processEvents();
        QScrollArea* map_area = scroll_area_of(screen->map_view());
        QVERIFY(map_area->viewport()->rect().contains(QRect(QPoint(0, 0), screen->map_view()->size())));
        keep_shot(app, qPrintable(QStringLiteral("whole_map_%1x%2_%3.png").arg(size.width()).arg(size.height()).arg(mode)));
    }

    /// A narrow dialog (two lists and an amount) opens wide enough for its whole title.
    void dialogs_open_wide_enough_for_their_titles() {
        mg::ui::widen_dialogs_to_their_titles(*qApp);
        mg::Game game = mg::test::StateBuilder("本社", 1e6).game();
        mg::ui::FundTransferDialog dialog(game);
        QVERIFY(dialog.sizeHint().width() < mg::ui::width_for_title(dialog));  // it would be cut off
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.width() >= mg::ui::width_for_title(dialog));
    }
};

MG_QTEST_CLASS(ScreenFitTest)
#include "screen_fit_test.moc"
