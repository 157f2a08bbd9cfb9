// The dialogs of directly run companies and of moving funds: founding, renaming, transfers.
#pragma once

#include <QDialog>

#include <string>

#include "actions/fund_transfer.hpp"
#include "actions/group_companies.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace mg::ui {

/// "新会社設立（直営）": name and starting capital moved from the founder.
class CreatePlayerCompanyDialog : public QDialog {
    Q_OBJECT
public:
    CreatePlayerCompanyDialog(const Request<>& request, QWidget* parent = nullptr);
    std::string name() const;
    std::int64_t capital() const;
    QLineEdit* name_edit() const { return name_edit_; }
    QSlider* capital_slider() const { return slider_; }
    QLabel* capital_label() const { return capital_label_; }

private:
    QLineEdit* name_edit_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* capital_label_ = nullptr;
};

/// "会社名変更": the current company's new name.
class RenameCompanyDialog : public QDialog {
    Q_OBJECT
public:
    RenameCompanyDialog(const std::string& current_name, QWidget* parent = nullptr);
    std::string name() const;
    QLineEdit* name_edit() const { return name_edit_; }

private:
    QLineEdit* name_edit_ = nullptr;
};

/// "グループ内資金移動": source, target and amount.
class FundTransferDialog : public QDialog {
    Q_OBJECT
public:
    FundTransferDialog(const Game& game, QWidget* parent = nullptr);
    /// Fills both lists with the current company and the group's subsidiaries.
    void populate_combos();
    std::string source() const;
    std::string target() const;
    std::string amount_text() const;
    QComboBox* source_combo() const { return source_combo_; }
    QComboBox* target_combo() const { return target_combo_; }
    QLineEdit* amount_edit() const { return amount_edit_; }

private:
    const Game& game_;
    QComboBox* source_combo_ = nullptr;
    QComboBox* target_combo_ = nullptr;
    QLineEdit* amount_edit_ = nullptr;
};

}  // namespace mg::ui
