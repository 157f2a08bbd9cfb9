// HostileTakeoverDialog: the target and the number of shares to buy, with a live price preview.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "actions/takeover.hpp"
#include "game.hpp"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace mg::ui {

/// The "株式買収 (M&A)" dialog. Every label and the button's state come from the engine's
/// preview, refreshed on every slider move and target change.
class HostileTakeoverDialog : public QDialog {
    Q_OBJECT
public:
    explicit HostileTakeoverDialog(const Game& game, QWidget* parent = nullptr);

    /// Sets the slider's range for the selected target (the shares the group does not hold yet).
    void update_slider_range();
    /// Shows the share count, the cost, the sellers and whether the purchase can be made.
    void update_details();

    /// The company and the number of shares to buy (empty and 0 without a choice).
    const std::string& selected_company() const { return selected_company_; }
    std::int64_t num_to_buy() const { return num_to_buy_; }

    QComboBox* target_combo() const { return target_combo_; }
    QSlider* slider() const { return slider_; }
    QSpinBox* spin_box() const { return spin_box_; }
    QLabel* shares_label() const { return shares_label_; }
    QLabel* cost_label() const { return cost_label_; }
    QLabel* breakdown_label() const { return breakdown_label_; }
    QPushButton* button() const { return button_; }

private:
    std::string target_name() const;

    const Game& game_;
    Request<TakeoverQuote> opened_;  // the targets, listed when the dialog opened
    std::string selected_company_;
    std::int64_t num_to_buy_ = 0;
    QComboBox* target_combo_ = nullptr;
    QSlider* slider_ = nullptr;
    QSpinBox* spin_box_ = nullptr;
    QLabel* shares_label_ = nullptr;
    QLabel* cost_label_ = nullptr;
    QLabel* breakdown_label_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
