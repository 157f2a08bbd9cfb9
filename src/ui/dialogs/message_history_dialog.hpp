// MessageHistoryDialog: the last status and log lines of the game, newest first.
#pragma once

#include <QDialog>

class QListWidget;

namespace mg::ui {

class QtGameEvents;

/// A window beside the game listing what the status line and the log said since the game was
/// started or loaded (at most the last 100 lines, newest on top); it follows new lines live.
class MessageHistoryDialog : public QDialog {
    Q_OBJECT
public:
    explicit MessageHistoryDialog(QtGameEvents* events, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }

private:
    void add(const QString& text);

    QListWidget* list_ = nullptr;
};

}  // namespace mg::ui
