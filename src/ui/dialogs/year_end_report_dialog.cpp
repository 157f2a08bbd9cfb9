// YearEndReportDialog: what the last December's settlement did to each directly run company.
#include "dialogs/year_end_report_dialog.hpp"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include "text/format.hpp"

namespace mg::ui {

namespace {

// Lays out a settlement report as a table with one row per company and stores whether it should
// open by itself. kColumns drives both the headings and the cells, so the two cannot drift apart
// when a column is added or moved. The constructor builds an empty table, set_report fills it and
// can be called again for another year, and the check box writes straight to QSettings under
// kAutoKey.
const QString kAutoKey = QStringLiteral("year_end_report/open_automatically");

/// The columns, left to right, after the company name.
struct Column {
    const char* header;
    // A pointer to member, read as company.*amount; only members of type double fit.
    double YearEndCompany::*amount;
};
constexpr Column kColumns[] = {
    {"年間売上", &YearEndCompany::sales},
    {"営業所の税", &YearEndCompany::office_tax},
    {"法人税", &YearEndCompany::tax},
    {"ローン利息", &YearEndCompany::interest},
    {"強制返済", &YearEndCompany::repayment},
    {"支払配当", &YearEndCompany::dividends_paid},
    {"受取配当", &YearEndCompany::dividends_received},
    {"決算前の現金", &YearEndCompany::cash_before},
    {"決算後の現金", &YearEndCompany::cash_after},
};

}  // namespace

YearEndReportDialog::YearEndReportDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("決算報告"));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One more than kColumns for the company name: nine amounts make ten columns, and amount col
    // sits in table column col + 1.
    table_->setColumnCount(static_cast<int>(std::size(kColumns)) + 1);
    QStringList headers{QStringLiteral("会社")};
    for (const Column& c : kColumns) headers << QString::fromUtf8(c.header);
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->setVisible(false);
    layout->addWidget(table_);
    research_label_ = new QLabel(this);
    layout->addWidget(research_label_);
    auto_box_ = new QCheckBox(QStringLiteral("毎年の決算後に自動で表示する"), this);
    // Set before the signal is connected, so loading the stored choice does not write it back.
    auto_box_->setChecked(opens_automatically());
    connect(auto_box_, &QCheckBox::toggled, this, &YearEndReportDialog::set_opens_automatically);
    layout->addWidget(auto_box_);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close);
}

void YearEndReportDialog::set_report(const YearEndReport& report) {
    setWindowTitle(QStringLiteral("%1年 決算報告").arg(report.year));
    // Drops surplus rows of a longer earlier report; in the rows that remain, setItem deletes the
    // cell it replaces.
    table_->setRowCount(static_cast<int>(report.companies.size()));
    for (int row = 0; row < static_cast<int>(report.companies.size()); ++row) {
        const YearEndCompany& company = report.companies[static_cast<std::size_t>(row)];
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(company.name)));
        for (int col = 0; col < static_cast<int>(std::size(kColumns)); ++col) {
            auto* item = new QTableWidgetItem(QString::fromStdString(format_yen(company.*kColumns[col].amount)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, col + 1, item);
        }
    }
    // Has to follow the filling and precede the width below, which adds up the resulting column
    // widths.
    table_->resizeColumnsToContents();
    research_label_->setText(QStringLiteral("獲得した研究ポイント: %1 RP").arg(report.research_points));
    // Wide enough for every column, as far as the screen allows.
    const int width = table_->verticalHeader()->width() + table_->horizontalHeader()->length() +
                      table_->frameWidth() * 2 + layout()->contentsMargins().left() + layout()->contentsMargins().right() + 4;
    // The height grows by 30 per company up to 600: 5 companies give 310, while 15 would give 610
    // and are held at 600.
    resize(std::max(width, 480), std::min(160 + 30 * static_cast<int>(report.companies.size()), 600));
}

// Answers true until a choice has been stored. QSettings() finds its store through the application
// identity, which main sets before the window is created.
bool YearEndReportDialog::opens_automatically() { return QSettings().value(kAutoKey, true).toBool(); }

void YearEndReportDialog::set_opens_automatically(bool on) { QSettings().setValue(kAutoKey, on); }

}  // namespace mg::ui
