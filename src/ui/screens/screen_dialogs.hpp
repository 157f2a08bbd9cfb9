// ScreenDialogs: the windows the game screen opens beside the game, and how they all close.
#pragma once

#include <QPointer>

#include "game.hpp"

class QWidget;

namespace mg::ui {

class MessageHistoryDialog;
class QtGameEvents;
class YearEndReportDialog;

/// The message history and the year-end report stay open beside the game, one of each; every
/// dialog of the window closes, as if cancelled, when the game ends or gives way.
class ScreenDialogs {
public:
    /// The dialogs of the game on `screen`, whose messages `events` keeps.
    ScreenDialogs(Game& game, QtGameEvents* events, QWidget* screen);

    /// The message history (the status line's earlier messages), opened or brought to the front.
    void show_message_history();
    /// The last December's report; nothing before the first December.
    void show_year_end_report();
    /// A December was settled: an open report shows the new one, and the report opens unless
    /// the player turned that off.
    void year_end_report_ready();
    /// Every dialog and box of the window closes as if cancelled, innermost first.
    void close_open_dialogs();

    MessageHistoryDialog* message_history_dialog() const;
    YearEndReportDialog* year_end_report_dialog() const;

private:
    Game& game_;
    QtGameEvents* events_;
    QWidget* screen_;
    QPointer<MessageHistoryDialog> history_dialog_;
    QPointer<YearEndReportDialog> report_dialog_;
};

}  // namespace mg::ui
