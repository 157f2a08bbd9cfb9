// QtGameEvents: the gameplay screen's receiver of engine reports, with coalesced redraws.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <set>
#include <string_view>
#include <utility>

#include "events.hpp"

class QLabel;

namespace mg::ui {

class MapView;

/// Turns the engine's reports into the screen's reactions: the status line at once, tile
/// repaints and the panel refresh gathered and applied once per event-loop turn.
class QtGameEvents : public QObject, public GameEvents {
    Q_OBJECT
public:
    QtGameEvents(QLabel* status_label, MapView* map_view, QObject* parent = nullptr);

    void status(std::string_view text) override;
    void log(std::string_view entry) override;
    void tile_changed(int x, int y) override;
    void tiles_changed() override;
    void panel_changed() override;
    void companies_changed() override;
    void flush() override;

    /// Repaints the tiles and refreshes the panel now if anything is waiting.
    void apply_pending();
    /// The last status and log lines since the game was started or loaded, newest first.
    const QStringList& history() const { return history_; }
    static constexpr int kHistorySize = 100;

    /// True while a redraw or a panel refresh is waiting for the next event-loop turn.
    bool has_pending() const { return all_tiles_ || panel_ || companies_ || !tiles_.empty(); }

signals:
    /// The panel needs refreshing (the screen connects its update_ui).
    void panel_refresh_needed();
    /// The company figures changed (the application refreshes the overview).
    void companies_updated();
    /// A status or log line was added to the history.
    void message_added(const QString& text);

private:
    void schedule();
    void remember(std::string_view text);

    QPointer<QLabel> status_label_;
    QPointer<MapView> map_view_;
    std::set<std::pair<int, int>> tiles_;
    bool all_tiles_ = false;
    bool panel_ = false;
    bool companies_ = false;
    bool scheduled_ = false;
    QStringList history_;
};

}  // namespace mg::ui
