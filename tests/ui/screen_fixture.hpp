// A gameplay screen around a small test state, with a recorder in place of the message boxes.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/map_fixture.hpp"
#include "engine/state_builder.hpp"
#include "board/map_view.hpp"
#include "screens/gameplay_screen.hpp"

namespace mg::test {

/// Stands in for the message boxes: records each box and answers questions from a queue (No when empty).
struct BoxRecorder {
    std::vector<mg::MessageBox> shown;
    std::deque<bool> answers;
    std::function<void()> on_show;  // looks at the screen while the box is open

    mg::ui::BoxPresenter presenter() {
        return [this](const mg::MessageBox& box) {
            shown.push_back(box);
            if (on_show) on_show();
            if (box.kind != mg::BoxKind::question) return true;
            if (answers.empty()) return false;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

/// A game on an empty map with its buildings on their tiles, its screen shown offscreen.
struct ScreenFixture {
    std::unique_ptr<mg::Game> game;
    BoxRecorder boxes;
    std::unique_ptr<mg::ui::GamePlayScreen> screen;

    explicit ScreenFixture(StateBuilder builder = StateBuilder()) {
        game = std::make_unique<mg::Game>(builder.game(7));
        fill_map(*game);
        stand_buildings(*game);
        screen = std::make_unique<mg::ui::GamePlayScreen>(*game, boxes.presenter());
        screen->resize(1600, 900);
        screen->show();
    }

    QString label(const char* key) const { return screen->findChild<QLabel*>(key)->text(); }

    /// The button showing this text ("&&" in a label reads "&").
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (QString(b->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == text) return b;
        return nullptr;
    }

    void click(const QString& text) const {
        QPushButton* b = button(text);
        QVERIFY2(b, qPrintable(text));
        b->click();
    }

    void click_tile(int x, int y) const {
        mg::ui::MapView* view = screen->map_view();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->tile_rect(x, y).center());
    }
};

}  // namespace mg::test
