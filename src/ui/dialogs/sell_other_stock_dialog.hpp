// SellOtherStockDialog: which holding in another company to sell, and how many of its shares.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "actions/share_sales.hpp"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace mg::ui {

/// The "他社株式の売却" dialog over the holdings the current company had when it opened;
/// without any it shows only that nothing can be sold, and no button.
class SellOtherStockDialog : public QDialog {
    Q_OBJECT
public:
    explicit SellOtherStockDialog(const Game& game, QWidget* parent = nullptr);

    /// Shows the chosen holding: its shares and price, the slider back at 0.
    void update_info(int index);
    /// Shows the proceeds of selling `count` shares; the button needs at least one.
    void update_sell_details(int count);

    /// The company chosen in the list (empty without a holding) and the shares to sell.
    std::string selected_company() const;
    std::int64_t sell_count() const;

    QComboBox* company_combo() const { return company_combo_; }
    QLabel* info_label() const { return info_label_; }
    QSlider* slider() const { return slider_; }
    QSpinBox* spin_box() const { return spin_box_; }
    QLabel* sale_label() const { return sale_label_; }
    QPushButton* button() const { return button_; }

private:
    const HoldingForSale* current_holding() const;

    const Game& game_;
    SellOtherStockQuote quote_;  // the holdings listed when the dialog opened
    QComboBox* company_combo_ = nullptr;
    QLabel* info_label_ = nullptr;
    QSlider* slider_ = nullptr;
    QSpinBox* spin_box_ = nullptr;
    QLabel* sale_label_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
