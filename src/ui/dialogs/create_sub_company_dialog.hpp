// The founding dialogs of the four subsidiary kinds and of joint ventures.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "actions/subsidiaries.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace mg::ui {

/// "子会社（不動産）設立": name, capital (slider and text kept together) and share count.
class CreateSubCompanyDialog : public QDialog {
    Q_OBJECT
public:
    CreateSubCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent = nullptr);

    std::string name() const;
    /// The capital as typed: the text, not the slider, is what the founding reads.
    std::string capital_text() const;
    std::string shares_text() const;

    QLineEdit* name_edit() const { return name_edit_; }
    QSlider* capital_slider() const { return slider_; }
    QLineEdit* capital_edit() const { return capital_edit_; }
    QLineEdit* shares_edit() const { return shares_edit_; }

protected:
    /// Puts a row just above the button (the chain-store dialog's brand list).
    void insert_above_button(QLayout* row);

private:
    QLineEdit* name_edit_ = nullptr;
    QSlider* slider_ = nullptr;
    QLineEdit* capital_edit_ = nullptr;
    QLineEdit* shares_edit_ = nullptr;
    std::int64_t slider_max_ = 0;
};

/// "総合開発会社設立".
class InvestmentSubCompanyDialog : public CreateSubCompanyDialog {
    Q_OBJECT
public:
    InvestmentSubCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent = nullptr);
};

/// "証券会社を設立".
class SecuritiesCompanyDialog : public CreateSubCompanyDialog {
    Q_OBJECT
public:
    SecuritiesCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent = nullptr);
};

/// "チェーン店運営会社設立", with the list of restaurant brands.
class CreateChainCompanyDialog : public CreateSubCompanyDialog {
    Q_OBJECT
public:
    CreateChainCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent = nullptr);
    void accept() override;
    /// The brand chosen on acceptance.
    const std::string& selected_brand() const { return selected_brand_; }
    QComboBox* brand_combo() const { return brand_combo_; }

private:
    QComboBox* brand_combo_ = nullptr;
    std::string selected_brand_;
};

/// "合弁事業の設立": partner, name, share slider and investment, with a live preview; a bad
/// name shows a warning and keeps the dialog open.
class CreateJointVentureDialog : public QDialog {
    Q_OBJECT
public:
    CreateJointVentureDialog(const Game& game, QWidget* parent = nullptr);
    void accept() override;

    std::string partner() const;
    std::string name() const;
    int percent() const;
    /// Everything the dialog holds, as the engine reads it.
    JointVentureInput input() const;
    std::string investment_text() const;

    QComboBox* partner_combo() const { return partner_combo_; }
    QLineEdit* name_edit() const { return name_edit_; }
    QSlider* ratio_slider() const { return slider_; }
    QLineEdit* investment_edit() const { return investment_edit_; }
    QLabel* ratio_label() const { return ratio_label_; }
    QLabel* partner_label() const { return partner_label_; }
    QPushButton* found_button() const { return button_; }

private:
    void update_preview();

    const Game& game_;
    QComboBox* partner_combo_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    QLabel* ratio_label_ = nullptr;
    QSlider* slider_ = nullptr;
    QLineEdit* investment_edit_ = nullptr;
    QLabel* partner_label_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace mg::ui
