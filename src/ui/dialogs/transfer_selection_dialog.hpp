// TransferSelectionDialog: the kinds and names of the current company's buildings to hand to a subsidiary.
#pragma once

#include <QDialog>

#include <vector>

#include "construction/bulk_tools.hpp"
#include "game.hpp"

class QListWidget;

namespace mg::ui {

/// The "事業譲渡 (一括選択)" dialog: a category line per kind the company owns, a separator and
/// a line per building name, each with a tick box; "決定" accepts with the ticked lines.
class TransferSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransferSelectionDialog(const Game& game, QWidget* parent = nullptr);

    /// The ticked lines' criteria in list order (filled when "決定" is pressed).
    const std::vector<TransferCriterion>& selected_criteria() const { return selected_criteria_; }
    QListWidget* list() const { return list_; }

private:
    void collect_and_accept();

    std::vector<TransferDialogEntry> entries_;
    std::vector<TransferCriterion> selected_criteria_;
    QListWidget* list_ = nullptr;
};

}  // namespace mg::ui
