// MessageHistoryDialog: the last status and log lines of the game, newest first.
#include "dialogs/message_history_dialog.hpp"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_game_events.hpp"

namespace mg::ui {

// Fills the list once from the stored history, then puts every newly announced line on top while
// the dialog exists; Qt drops that connection when the dialog, its receiver, is destroyed.
MessageHistoryDialog::MessageHistoryDialog(QtGameEvents* events, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("メッセージ履歴"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setWordWrap(true);
    list_->addItems(events->history());
    layout->addWidget(list_);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(events, &QtGameEvents::message_added, this, &MessageHistoryDialog::add);
}

void MessageHistoryDialog::add(const QString& text) {
    // Inserting at the top and trimming from the bottom discards the oldest rows; takeItem gives
    // up the list's ownership, so the row must be deleted by hand.
    list_->insertItem(0, text);
    while (list_->count() > QtGameEvents::kHistorySize) delete list_->takeItem(list_->count() - 1);
}

}  // namespace mg::ui
