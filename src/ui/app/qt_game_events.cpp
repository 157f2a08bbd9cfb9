// QtGameEvents: the gameplay screen's receiver of engine reports, with coalesced redraws.
#include "app/qt_game_events.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include "board/map_view.hpp"

namespace mg::ui {

QtGameEvents::QtGameEvents(QLabel* status_label, MapView* map_view, QObject* parent)
    : QObject(parent), status_label_(status_label), map_view_(map_view) {}

void QtGameEvents::status(std::string_view text) {
    // The QPointer turns null when the label is destroyed; the text still enters the history.
    if (status_label_) status_label_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    remember(text);
}

void QtGameEvents::log(std::string_view entry) { remember(entry); }

void QtGameEvents::remember(std::string_view text) {
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The newest line goes in front and the oldest falls off the end: the 101st line pushes out
    // the first.
    history_.prepend(line);
    while (history_.size() > kHistorySize) history_.removeLast();
    emit message_added(line);
}

void QtGameEvents::tile_changed(int x, int y) {
    // A pending full repaint already covers single tiles. Otherwise the set merges repeats, so a
    // tile reported three times is repainted once.
    if (!all_tiles_) tiles_.emplace(x, y);
    schedule();
}

void QtGameEvents::tiles_changed() {
    all_tiles_ = true;
    tiles_.clear();
    schedule();
}

void QtGameEvents::panel_changed() {
    panel_ = true;
    schedule();
}

void QtGameEvents::companies_changed() {
    companies_ = true;
    schedule();
}

void QtGameEvents::flush() {
    apply_pending();
    // Lets the repaints happen before the engine goes on, while clicks and keys wait, so no input
    // handler runs in the middle of its work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtGameEvents::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before applying, so a report made during the redraw can schedule another turn.
        scheduled_ = false;
        apply_pending();
    });
}

void QtGameEvents::apply_pending() {
    // The marks are taken and reset before anything acts on them, so changes reported by the slots
    // below are kept for the next round.
    const bool all_tiles = std::exchange(all_tiles_, false);
    const auto tiles = std::exchange(tiles_, {});
    const bool panel = std::exchange(panel_, false);
    const bool companies = std::exchange(companies_, false);
    if (map_view_) {
        if (all_tiles) {
            map_view_->refresh_all();
        } else {
            for (const auto& [x, y] : tiles) map_view_->refresh_tile(x, y);
        }
    }
    if (panel) emit panel_refresh_needed();
    if (companies) emit companies_updated();
}

}  // namespace mg::ui
