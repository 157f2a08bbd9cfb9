// CreateBrandDialog: the name of a new restaurant brand and the construction cost of one outlet.
#include "dialogs/create_brand_dialog.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/qt_text.hpp"
#include "construction/brands.hpp"
#include "dialogs/slider_spin_box.hpp"

namespace mg::ui {

// Puts together a name field, a cost slider paired with a spin box, and a button that accepts.
// Nothing is validated here: an empty name is accepted and returned as typed. The caller reads
// both values through name() and cost_text(), the latter from the spin box.
CreateBrandDialog::CreateBrandDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(qs(kCreateBrandTitle));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qs(kBrandNameLabel), this));
    name_input_ = new QLineEdit(this);
    name_input_->setPlaceholderText(qs(kBrandNamePlaceholder));
    layout->addWidget(name_input_);

    layout->addWidget(new QLabel(qs(kBrandCostLabel), this));
    cost_slider_ = new QSlider(Qt::Horizontal, this);
    cost_slider_->setRange(static_cast<int>(kBrandCostMin), static_cast<int>(kBrandCostMax));
    cost_slider_->setSingleStep(static_cast<int>(kBrandCostStep));
    // Page Up, Page Down and clicks in the groove move by ten cost steps.
    cost_slider_->setPageStep(static_cast<int>(kBrandCostStep) * 10);
    // Must come after setRange, as a slider clamps its value to the current range.
    cost_slider_->setValue(static_cast<int>(kBrandCostStart));
    auto* cost_row = new QHBoxLayout;
    cost_row->addWidget(cost_slider_, 1);
    cost_input_ = paired_spin_box(cost_slider_);
    cost_input_->setSingleStep(static_cast<int>(kBrandCostStep));
    cost_input_->setPrefix(QStringLiteral("¥"));
    cost_row->addWidget(cost_input_);
    layout->addLayout(cost_row);

    button_ = new QPushButton(qs(kCreateBrandButton), this);
    // Lets Enter in the name field press this button.
    button_->setDefault(true);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);
}

std::string CreateBrandDialog::name() const { return name_input_->text().toStdString(); }

// value() leaves out the prefix, so a box showing ¥5000 yields 5000.
std::string CreateBrandDialog::cost_text() const { return std::to_string(cost_input_->value()); }

}  // namespace mg::ui
