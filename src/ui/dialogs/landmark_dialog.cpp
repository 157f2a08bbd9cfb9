// LandmarkDialog: the landmark projects that can be built, to pick one for placement on the map.
#include "dialogs/landmark_dialog.hpp"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_text.hpp"
#include "construction/landmarks.hpp"

namespace mg::ui {

namespace {

// Lists the landmarks offered by the engine and remembers the one picked. Each buildable row
// carries its landmark name under this item role, separate from the displayed text. Selecting a
// row reads that name back, stores it and requests the description and the button state for it.
constexpr int kNameRole = Qt::UserRole;

}  // namespace

LandmarkDialog::LandmarkDialog(const Game& game, QWidget* parent) : QDialog(parent), game_(game) {
    setWindowTitle(QStringLiteral("巨大プロジェクト建設"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("建設する巨大プロジェクトを選択してください:"), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    description_label_ = new QLabel(QStringLiteral("説明:"), this);
    description_label_->setWordWrap(true);
    // Reserves three text lines, so that short descriptions do not make the layout jump; a line
    // spacing of 16 gives 48 pixels.
    description_label_->setMinimumHeight(description_label_->fontMetrics().lineSpacing() * 3);
    description_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(description_label_);
    button_ = new QPushButton(qs(kLandmarkButton), this);
    layout->addWidget(button_);

    connect(button_, &QPushButton::clicked, this, &QDialog::accept);
    populate_list();
    connect(list_, &QListWidget::itemSelectionChanged, this, &LandmarkDialog::update_description);
}

void LandmarkDialog::populate_list() {
    list_->clear();
    bool any = false;
    const Request<LandmarkView> request = request_landmark(game_);
    for (const LandmarkEntry& entry : request.quote.entries) {
        // Passing the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(qs(entry.text), list_);
        // An entry without a name is only a line of text; it gets no role data, which
        // update_description() later detects.
        if (!entry.name.empty()) {
            item->setData(kNameRole, qs(entry.name));
            any = true;
        }
    }
    button_->setEnabled(any);
}

void LandmarkDialog::update_description() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        description_label_->setText(QStringLiteral("説明:"));
        button_->setEnabled(false);
        return;
    }
    const QVariant name = selected.first()->data(kNameRole);
    // A nameless row disables the button but leaves the description and the earlier choice as they
    // were.
    if (!name.isValid()) {
        button_->setEnabled(false);
        return;
    }
    selected_landmark_ = name.toString().toStdString();
    const Request<LandmarkView> request = request_landmark(game_, selected_landmark_);
    description_label_->setText(qs(request.quote.description));
    button_->setEnabled(request.enabled);
}

}  // namespace mg::ui
