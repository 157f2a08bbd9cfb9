// At 1920 × 1080 nothing of the title and gameplay screens is cut off; MG_SHOT_DIR keeps screenshots.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "app/game_app.hpp"
#include "app/title_screen.hpp"
#include "map/map_view.hpp"
#include "screens/gameplay_screen.hpp"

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
        for (int i = 0; i < 7; ++i) app.gameplay_screen()->map_view()->zoom_out();
        QApplication::processEvents();
        keep_shot(app, "oligopoly_zoomed_out.png");
    }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
