// ResearchDialog: the technologies with their costs, spending research points on one of them.
#include "dialogs/research_dialog.hpp"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "actions/research.hpp"
#include "app/qt_text.hpp"

namespace mg::ui {

namespace {

// Shows the technologies an engine query returns and passes the chosen key to a callback, after
// which everything is queried again. Each row carries its key as item data, so a selection is
// resolved by key and not by the displayed text. Refreshes and selection changes both end in
// on_tech_selected, which keeps the stored key, the description and the button in step.
constexpr int kKeyRole = Qt::UserRole;

}  // namespace

ResearchDialog::ResearchDialog(const Game& game, std::function<void(const std::string&)> unlock, QWidget* parent)
    : QDialog(parent), game_(game), unlock_(std::move(unlock)) {
    setWindowTitle(QStringLiteral("研究開発"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    points_label_ = new QLabel(this);
    layout->addWidget(points_label_);
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    description_label_ = new QLabel(QStringLiteral("説明: "), this);
    description_label_->setWordWrap(true);
    description_label_->setMinimumHeight(description_label_->fontMetrics().lineSpacing() * 3);
    description_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(description_label_);
    button_ = new QPushButton(qs(kResearchButton), this);
    // A push button in a QDialog is an auto-default button unless told otherwise, and Return
    // pressed in the list would then click it and start the research.
    button_->setAutoDefault(false);
    layout->addWidget(button_);

    connect(list_, &QListWidget::itemSelectionChanged, this, &ResearchDialog::on_tech_selected);
    connect(button_, &QPushButton::clicked, this, &ResearchDialog::unlock_tech);
    update_view();
}

void ResearchDialog::update_view() {
    const ResearchView view = request_research(game_).quote;
    points_label_->setText(qs(view.points_label));
    list_->clear();
    for (const ResearchEntry& entry : view.entries) {
        auto* item = new QListWidgetItem(qs(entry.text), list_);
        item->setData(kKeyRole, qs(entry.key));
        if (entry.researched) item->setForeground(Qt::gray);
    }
    // Clearing the list dropped the selection; calling this directly resets key, description and
    // button without relying on a selection signal.
    on_tech_selected();
}

void ResearchDialog::on_tech_selected() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        selected_tech_key_.clear();
        description_label_->setText(QStringLiteral("説明: "));
        button_->setEnabled(false);
        return;
    }
    selected_tech_key_ = selected.first()->data(kKeyRole).toString().toStdString();
    const Request<ResearchView> request = request_research(game_, selected_tech_key_);
    description_label_->setText(qs(request.quote.description));
    button_->setEnabled(request.enabled);
}

void ResearchDialog::unlock_tech() {
    if (selected_tech_key_.empty()) return;
    // The engine re-checks the points and the key: a month may have passed since the refresh.
    unlock_(selected_tech_key_);
    // The dialog stays open after a purchase, so points and grey rows are read again. This also
    // empties the key, and the next purchase needs a new selection.
    update_view();
}

}  // namespace mg::ui
