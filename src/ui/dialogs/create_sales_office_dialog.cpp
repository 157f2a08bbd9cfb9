// CreateSalesOfficeDialog: name, speciality and starting funds of a new sales office.
#include "dialogs/create_sales_office_dialog.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <utility>

#include "app/qt_text.hpp"
#include "text/format.hpp"

namespace mg::ui {

CreateSalesOfficeDialog::CreateSalesOfficeDialog(const Request<SalesOfficeQuote>& request, QWidget* parent, Check check)
    : QDialog(parent), check_(std::move(check)) {
    setWindowTitle(QStringLiteral("営業所設立"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("営業所名:"), this));
    name_edit_ = new QLineEdit(this);
    name_edit_->setPlaceholderText(QStringLiteral("例: 東京第一営業所"));
    layout->addWidget(name_edit_);

    layout->addWidget(new QLabel(QStringLiteral("特化方針 (AIの行動指針):"), this));
    type_combo_ = new QComboBox(this);
    for (const OfficeSpeciality& speciality : kOfficeSpecialities) type_combo_->addItem(qs(speciality.label));
    layout->addWidget(type_combo_);

    layout->addWidget(new QLabel(qs("初期配分資金 (本社資金: ¥" + format_count(request.quote.funds) + "):"), this));
    auto* amount_row = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(static_cast<int>(request.slider->min), static_cast<int>(request.slider->max));
    slider_->setSingleStep(static_cast<int>(kSalesOfficeMinimumFunds));
    amount_edit_ = new QLineEdit(this);
    amount_edit_->setAlignment(Qt::AlignRight);
    amount_edit_->setFixedWidth(150);
    amount_row->addWidget(slider_);
    amount_row->addWidget(amount_edit_);
    layout->addLayout(amount_row);

    auto* button_row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("設立"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    button_row->addWidget(ok);
    button_row->addWidget(cancel);
    layout->addLayout(button_row);

    slider_->setValue(static_cast<int>(request.slider->start));
    // Called by hand because the slider is not connected yet, so setValue above cannot fill the
    // field.
    update_input_text(slider_->value());
    connect(slider_, &QSlider::valueChanged, this, &CreateSalesOfficeDialog::update_input_text);
    connect(amount_edit_, &QLineEdit::editingFinished, this, &CreateSalesOfficeDialog::update_slider_from_text);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Commits the typed amount even if editingFinished has not fired, since get_data reads
        // only the slider.
        update_slider_from_text();
        // Without a check the dialog accepts at once; a refusal leaves it open with the input
        // intact.
        if (!check_ || check_(get_data())) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CreateSalesOfficeDialog::update_input_text(int value) { amount_edit_->setText(qs(format_count(value))); }

void CreateSalesOfficeDialog::update_slider_from_text() {
    const std::int64_t amount =
        sales_office_amount_from_text(amount_edit_->text().toStdString(), slider_->maximum(), slider_->value());
    slider_->setValue(static_cast<int>(amount));
    // valueChanged is silent when the amount stays the same, so the field is rewritten here too;
    // otherwise unformatted or unusable text would remain beside an unmoved slider.
    update_input_text(slider_->value());
}

SalesOfficeInput CreateSalesOfficeDialog::get_data() const {
    const int index = type_combo_->currentIndex();
    // The combo was filled in the order of kOfficeSpecialities, so its index selects the type
    // directly. An index of -1, meaning no selection, falls back to the first entry.
    const OfficeType type = index >= 0 && index < static_cast<int>(std::size(kOfficeSpecialities))
                                ? kOfficeSpecialities[index].type
                                : kOfficeSpecialities[0].type;
    return {name_edit_->text().toStdString(), type, slider_->value()};
}

}  // namespace mg::ui
