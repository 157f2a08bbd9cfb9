// CreateBrandDialog: the name of a new restaurant brand and the construction cost of one outlet.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace mg::ui {

/// The "飲食ブランド創設" dialog: a name field and the cost per outlet on a slider with its
/// number beside it; "創設" accepts, closing the window cancels.
class CreateBrandDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateBrandDialog(QWidget* parent = nullptr);

    /// The name as typed (not trimmed) and the cost as the engine reads it.
    std::string name() const;
    std::string cost_text() const;

    QLineEdit* name_input() const { return name_input_; }
    QSlider* cost_slider() const { return cost_slider_; }
    QSpinBox* cost_input() const { return cost_input_; }
    QPushButton* button() const { return button_; }

private:
    QLineEdit* name_input_ = nullptr;
    QSlider* cost_slider_ = nullptr;
    QSpinBox* cost_input_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
