// The founding dialogs of the four subsidiary kinds and of joint ventures.
#include "dialogs/create_sub_company_dialog.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "text/number_input.hpp"
#include "app/qt_text.hpp"

namespace mg::ui {

// Builds the modal forms for founding a subsidiary or a joint venture and hands back what was
// entered; nothing is founded here. The base constructor lays out name, capital and shares from a
// prepared quote, and the derived constructors run after it to replace the title, the chain-store
// one also adding a brand row. Capital slider and capital text follow each other through two
// handlers, each muting the widget it writes to. The joint-venture form instead asks
// request_joint_venture() again after a slider, investment or partner change, and once more on
// acceptance.
CreateSubCompanyDialog::CreateSubCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent)
    : QDialog(parent), slider_max_(request.slider->max) {
    const SubsidiaryQuote& quote = request.quote;
    setWindowTitle(qs(subsidiary_dialog_title(SubsidiaryKind::real_estate)));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qs(kSubNameLabel), this));
    name_edit_ = new QLineEdit(this);
    name_edit_->setPlaceholderText(qs(kSubNamePlaceholder));
    layout->addWidget(name_edit_);

    layout->addWidget(new QLabel(qs(kSubCapitalLabel), this));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(static_cast<int>(request.slider->min), static_cast<int>(request.slider->max));
    // The range has to be set first: a new QSlider spans 0 to 99 and clamps, so a start of 500000
    // set earlier would end up as 99.
    slider_->setValue(static_cast<int>(request.slider->start));
    slider_->setSingleStep(10000);
    layout->addWidget(slider_);
    // The opening text comes from the quote, not from the slider. The handlers are connected
    // further down, so it stays as given until one of the two is changed.
    capital_edit_ = new QLineEdit(qs(quote.capital_text), this);
    layout->addWidget(capital_edit_);

    layout->addWidget(new QLabel(qs(kSubSharesLabel), this));
    shares_edit_ = new QLineEdit(qs(quote.shares_text), this);
    layout->addWidget(shares_edit_);

    auto* button = new QPushButton(qs(kSubFoundButton), this);
    layout->addWidget(button);
    // accept() is virtual, so this connection also reaches an override such as
    // CreateChainCompanyDialog::accept().
    connect(button, &QPushButton::clicked, this, &QDialog::accept);

    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        // Muting the text field keeps this write from coming back through textChanged and setting
        // the slider again. The amount is written as plain digits, such as 250000.
        const QSignalBlocker blocker(capital_edit_);
        capital_edit_->setText(QString::number(v));
    });
    connect(capital_edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text that yields no slider value leaves the slider where it was, and capital_text()
        // still returns that text unchanged.
        if (auto v = capital_slider_for_text(text.toStdString(), slider_max_)) {
            // Without the blocker the slider would rewrite the field during typing: a result of 5
            // under a minimum of 10000 is clamped to 10000, and that number would replace the
            // typed 5.
            const QSignalBlocker blocker(slider_);
            slider_->setValue(static_cast<int>(*v));
        }
    });
}

// Relies on the base constructor having installed a QVBoxLayout with the button as its last item.
// With its eight items the row goes in at index 7 and the button moves to 8. The layout takes
// ownership of the row.
void CreateSubCompanyDialog::insert_above_button(QLayout* row) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertLayout(layout->count() - 1, row);
}

std::string CreateSubCompanyDialog::name() const { return name_edit_->text().toStdString(); }
std::string CreateSubCompanyDialog::capital_text() const { return capital_edit_->text().toStdString(); }
std::string CreateSubCompanyDialog::shares_text() const { return shares_edit_->text().toStdString(); }

InvestmentSubCompanyDialog::InvestmentSubCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent)
    : CreateSubCompanyDialog(request, parent) {
    setWindowTitle(qs(subsidiary_dialog_title(SubsidiaryKind::investment)));
}

SecuritiesCompanyDialog::SecuritiesCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent)
    : CreateSubCompanyDialog(request, parent) {
    setWindowTitle(qs(subsidiary_dialog_title(SubsidiaryKind::securities)));
}

CreateChainCompanyDialog::CreateChainCompanyDialog(const Request<SubsidiaryQuote>& request, QWidget* parent)
    : CreateSubCompanyDialog(request, parent) {
    setWindowTitle(qs(subsidiary_dialog_title(SubsidiaryKind::chain_store)));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(kSubBrandLabel), this));
    brand_combo_ = new QComboBox(this);
    // The brand list is optional in the request. Without it the combo box stays empty, and
    // accepting stores an empty brand.
    if (request.choice)
        for (const std::string& brand : request.choice->entries) brand_combo_->addItem(qs(brand));
    row->addWidget(brand_combo_, 1);
    insert_above_button(row);
}

// Copies the brand before the dialog closes, so selected_brand() stays empty if the dialog is
// cancelled.
void CreateChainCompanyDialog::accept() {
    selected_brand_ = brand_combo_->currentText().toStdString();
    QDialog::accept();
}

CreateJointVentureDialog::CreateJointVentureDialog(const Game& game, QWidget* parent) : QDialog(parent), game_(game) {
    setWindowTitle(qs(kJointVentureTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* partner_row = new QHBoxLayout;
    partner_row->addWidget(new QLabel(qs(kJointVenturePartnerLabel), this));
    partner_combo_ = new QComboBox(this);
    // An empty input is enough to get the partner list and the slider's range. The request must
    // carry both, as they are read without a test.
    const Request<JointVentureQuote> opened = request_joint_venture(game, {});
    for (const std::string& partner : opened.choice->entries) partner_combo_->addItem(qs(partner));
    partner_row->addWidget(partner_combo_, 1);
    layout->addLayout(partner_row);

    layout->addWidget(new QLabel(qs(kJointVentureNameLabel), this));
    name_edit_ = new QLineEdit(this);
    name_edit_->setPlaceholderText(qs(kJointVentureNamePlaceholder));
    layout->addWidget(name_edit_);

    ratio_label_ = new QLabel(QStringLiteral("出資比率: あなた 50% / パートナー 50%"), this);
    layout->addWidget(ratio_label_);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(static_cast<int>(opened.slider->min), static_cast<int>(opened.slider->max));
    slider_->setValue(static_cast<int>(opened.slider->start));
    slider_->setSingleStep(1);
    layout->addWidget(slider_);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(qs(kJointVentureInvestmentLabel), this), 0, 0);
    investment_edit_ = new QLineEdit(qs(kJointVentureInvestmentText), this);
    grid->addWidget(investment_edit_, 0, 1);
    partner_label_ = new QLabel(QStringLiteral("パートナーの出資額: ¥0"), this);
    grid->addWidget(partner_label_, 1, 0, 1, 2);
    layout->addLayout(grid);

    button_ = new QPushButton(qs(kJointVentureButton), this);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);

    // Connected only after the widgets exist: adding the first partner already emits
    // currentIndexChanged, and update_preview() would then have used widgets not yet created. The
    // name field is not connected, so typing a name does not refresh the preview.
    connect(slider_, &QSlider::valueChanged, this, &CreateJointVentureDialog::update_preview);
    connect(investment_edit_, &QLineEdit::textChanged, this, &CreateJointVentureDialog::update_preview);
    connect(partner_combo_, &QComboBox::currentIndexChanged, this, &CreateJointVentureDialog::update_preview);
    // Replaces the fixed 50% text and sets the button's state before the dialog is shown.
    update_preview();
}

void CreateJointVentureDialog::update_preview() {
    const Request<JointVentureQuote> request = request_joint_venture(game_, input());
    ratio_label_->setText(qs(request.quote.ratio_label));
    // While the investment is not a whole number, the partner's amount keeps its last value; the
    // ratio and the button still follow the new request.
    if (parse_whole_number(investment_text()).ok) partner_label_->setText(qs(request.quote.partner_label));
    button_->setEnabled(request.enabled);
}

void CreateJointVentureDialog::accept() {
    // Pressing the button with a bad name shows the warning and keeps the dialog open.
    if (const Request<JointVentureQuote> request = request_joint_venture(game_, input()); request.refused()) {
        // warning() blocks until it is dismissed, so several boxes appear one after another.
        for (const MessageBox& box : request.refusal->boxes) QMessageBox::warning(this, qs(box.title), qs(box.text));
        return;
    }
    QDialog::accept();
}

std::string CreateJointVentureDialog::partner() const { return partner_combo_->currentText().toStdString(); }
std::string CreateJointVentureDialog::name() const { return name_edit_->text().toStdString(); }
int CreateJointVentureDialog::percent() const { return slider_->value(); }
// The values are positional and must stay in the field order of JointVentureInput. The investment
// goes in as raw text, and the engine request interprets it.
JointVentureInput CreateJointVentureDialog::input() const { return {partner(), name(), percent(), investment_text()}; }
std::string CreateJointVentureDialog::investment_text() const { return investment_edit_->text().toStdString(); }

}  // namespace mg::ui
