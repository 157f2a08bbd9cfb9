// The dialogs of directly run companies and of moving funds: founding, renaming, transfers.
#include "dialogs/group_company_dialogs.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/qt_text.hpp"

namespace mg::ui {

// Gathers the input for founding a directly run company, renaming a company and moving funds
// within the group. Each form is modal, and its button accepts at once without checking the
// fields, so the caller reads the accessors afterwards and has to judge the values. The first two
// are filled from constructor arguments alone, while the transfer form keeps a reference to the
// game so that its lists can be filled again.
CreatePlayerCompanyDialog::CreatePlayerCompanyDialog(const Request<>& request, QWidget* parent) : QDialog(parent) {
    const SliderRange& range = *request.slider;
    setWindowTitle(qs(kPlayerCompanyTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qs(kPlayerCompanyPrompt), this));
    layout->addWidget(new QLabel(qs(kPlayerCompanyNameLabel), this));
    name_edit_ = new QLineEdit(qs(kPlayerCompanyNameText), this);
    layout->addWidget(name_edit_);
    layout->addWidget(new QLabel(qs(kPlayerCompanyCapitalLabel), this));
    slider_ = new QSlider(Qt::Horizontal, this);
    // QSlider works in int, so the limits must fit one. They go in before the start value, which
    // would otherwise be clamped to the default range of 0 to 99.
    slider_->setRange(static_cast<int>(range.min), static_cast<int>(range.max));
    // The step applies to the arrow keys; dragging can still land on amounts between multiples of
    // 100000.
    slider_->setSingleStep(100000);
    slider_->setValue(static_cast<int>(range.start));
    layout->addWidget(slider_);
    // Reads the amount back from the slider, so the label shows the clamped value: a start below
    // the minimum appears as the minimum.
    capital_label_ = new QLabel(qs(player_company_capital_label(slider_->value())), this);
    layout->addWidget(capital_label_);
    auto* button = new QPushButton(qs(kPlayerCompanyButton), this);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int v) { capital_label_->setText(qs(player_company_capital_label(v))); });
}

std::string CreatePlayerCompanyDialog::name() const { return name_edit_->text().toStdString(); }
std::int64_t CreatePlayerCompanyDialog::capital() const { return slider_->value(); }

RenameCompanyDialog::RenameCompanyDialog(const std::string& current_name, QWidget* parent) : QDialog(parent) {
    setWindowTitle(qs(kRenameTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qs(kRenamePrompt), this));
    // The current name is the starting text, so pressing the button without editing returns that
    // same name.
    name_edit_ = new QLineEdit(qs(current_name), this);
    layout->addWidget(name_edit_);
    auto* button = new QPushButton(qs(kRenameButton), this);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
}

std::string RenameCompanyDialog::name() const { return name_edit_->text().toStdString(); }

// The game is held by reference and must outlive the dialog.
FundTransferDialog::FundTransferDialog(const Game& game, QWidget* parent) : QDialog(parent), game_(game) {
    setWindowTitle(qs(kFundTransferTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* from_row = new QHBoxLayout;
    from_row->addWidget(new QLabel(qs(kFundTransferFromLabel), this));
    source_combo_ = new QComboBox(this);
    from_row->addWidget(source_combo_, 1);
    layout->addLayout(from_row);
    auto* to_row = new QHBoxLayout;
    to_row->addWidget(new QLabel(qs(kFundTransferToLabel), this));
    target_combo_ = new QComboBox(this);
    to_row->addWidget(target_combo_, 1);
    layout->addLayout(to_row);
    layout->addWidget(new QLabel(qs(kFundTransferAmountLabel), this));
    amount_edit_ = new QLineEdit(qs(kFundTransferAmountText), this);
    layout->addWidget(amount_edit_);
    auto* button = new QPushButton(qs(kFundTransferButton), this);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after both combo boxes are created, since it clears and fills them through their
    // pointers.
    populate_combos();
}

// Clearing first lets this run again without doubling the entries, but it also drops the current
// selections.
void FundTransferDialog::populate_combos() {
    source_combo_->clear();
    target_combo_->clear();
    const Request<> request = request_fund_transfer(game_);
    // Both lists get the same names in the same order. With entries A and B, each starts on A, so
    // source() and target() are equal until the player changes one.
    for (const std::string& name : request.choice->entries) {
        source_combo_->addItem(qs(name));
        target_combo_->addItem(qs(name));
    }
}

std::string FundTransferDialog::source() const { return source_combo_->currentText().toStdString(); }
std::string FundTransferDialog::target() const { return target_combo_->currentText().toStdString(); }
// Returned exactly as typed; it may be empty or not a number.
std::string FundTransferDialog::amount_text() const { return amount_edit_->text().toStdString(); }

}  // namespace mg::ui
