// CreateSalesOfficeDialog: name, speciality and starting funds of a new sales office.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "market/sales_offices.hpp"

class QComboBox;
class QLineEdit;
class QSlider;

namespace mg::ui {

/// What the player entered: the name as typed, the speciality and the amount.
struct SalesOfficeInput {
    std::string name;
    OfficeType type = OfficeType::residential;
    std::int64_t cash = 0;
};

/// The "営業所設立" dialog, laid out from the engine's quote for the current company.
class CreateSalesOfficeDialog : public QDialog {
    Q_OBJECT
public:
    /// `check` runs on "設立": it tells the player what is wrong and returns false to keep the
    /// dialog open with what was typed; without one the button always accepts.
    using Check = std::function<bool(const SalesOfficeInput&)>;
    CreateSalesOfficeDialog(const Request<SalesOfficeQuote>& request, QWidget* parent = nullptr, Check check = {});

    /// Writes the slider's amount, comma-grouped, into the text field.
    void update_input_text(int value);
    /// Settles the typed amount within the slider's range and moves the slider to it.
    void update_slider_from_text();
    /// The name, the speciality key and the slider's amount.
    SalesOfficeInput get_data() const;

    QLineEdit* name_edit() const { return name_edit_; }
    QComboBox* type_combo() const { return type_combo_; }
    QSlider* slider() const { return slider_; }
    QLineEdit* amount_edit() const { return amount_edit_; }

private:
    QLineEdit* name_edit_ = nullptr;
    QComboBox* type_combo_ = nullptr;
    QSlider* slider_ = nullptr;
    QLineEdit* amount_edit_ = nullptr;
    Check check_;
};

}  // namespace mg::ui
