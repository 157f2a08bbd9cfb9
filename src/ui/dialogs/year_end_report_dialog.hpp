// YearEndReportDialog: what the last December's settlement did to each directly run company.
#pragma once

#include <QDialog>

#include "state/year_end_report.hpp"

class QCheckBox;
class QLabel;
class QTableWidget;

namespace mg::ui {

/// The year-end report as a table (one row per directly run company) and the research points
/// granted, with the player's choice whether it opens by itself after each December.
class YearEndReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit YearEndReportDialog(QWidget* parent = nullptr);

    /// Shows this report (replacing the one shown).
    void set_report(const YearEndReport& report);

    /// Whether the report opens by itself after each December (remembered between runs).
    static bool opens_automatically();
    static void set_opens_automatically(bool on);

    QTableWidget* table() const { return table_; }
    QLabel* research_label() const { return research_label_; }
    QCheckBox* auto_box() const { return auto_box_; }

private:
    QTableWidget* table_ = nullptr;
    QLabel* research_label_ = nullptr;
    QCheckBox* auto_box_ = nullptr;
};

}  // namespace mg::ui
