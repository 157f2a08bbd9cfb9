// TransferSelectionDialog: the kinds and names of the current company's buildings to hand to a subsidiary.
#include "dialogs/transfer_selection_dialog.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_text.hpp"

namespace mg::ui {

// Lists the entries built from the game data and hands back the criteria of the ticked ones. Row i
// of the list stands for entries_[i]: one item is added per entry in the same order, and
// collect_and_accept goes back from row to entry by that index, so the list must not be sorted or
// filtered on its own.
TransferSelectionDialog::TransferSelectionDialog(const Game& game, QWidget* parent)
    : QDialog(parent), entries_(transfer_dialog_entries(game.data)) {
    setWindowTitle(QStringLiteral("事業譲渡 - 対象選択"));
    setMinimumSize(380, 420);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("譲渡する事業・建物の種類を選択してください:"), this));
    list_ = new QListWidget(this);
    for (const TransferDialogEntry& entry : entries_) {
        auto* item = new QListWidgetItem(qs(entry.text), list_);
        if (entry.criterion) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // The tick box is drawn only once a check state is set; the checkable flag alone does
            // not show it.
            item->setCheckState(Qt::Unchecked);
        } else if (entries_.size() > 1) {
            item->setFlags(Qt::NoItemFlags);  // the separator between kinds and names
        }
    }
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("決定"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TransferSelectionDialog::collect_and_accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TransferSelectionDialog::collect_and_accept() {
    // Starts afresh so that a repeated call does not add the same criteria twice.
    selected_criteria_.clear();
    for (int i = 0; i < list_->count(); ++i) {
        const TransferDialogEntry& entry = entries_[static_cast<std::size_t>(i)];
        if (entry.criterion && list_->item(i)->checkState() == Qt::Checked) selected_criteria_.push_back(*entry.criterion);
    }
    // Accepts even with nothing ticked; ActionRunner::start_bulk_transfer treats an empty choice
    // like a cancel.
    accept();
}

}  // namespace mg::ui
