// SellOtherStockDialog: which holding in another company to sell, and how many of its shares.
#include "dialogs/sell_other_stock_dialog.hpp"
#include "dialogs/slider_spin_box.hpp"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/qt_text.hpp"

namespace mg::ui {

namespace {

// Lets the player pick a holding and a share count and shows the proceeds while the slider moves.
// The holdings are copied once at opening and the combo rows index into that copy, whereas the
// proceeds and the button state are asked from the engine for each new count. Choosing a company
// runs update_info, which resets the slider and goes on to update_sell_details; slider moves call
// the latter directly.
constexpr int kDialogWidth = 480;

}  // namespace

SellOtherStockDialog::SellOtherStockDialog(const Game& game, QWidget* parent)
    : QDialog(parent), game_(game), quote_(request_sell_other_stock(game).quote) {
    setWindowTitle(qs(kSellOtherStockTitle));
    auto* layout = new QVBoxLayout(this);
    // Without holdings the constructor stops here and the widget pointers stay null, which is why
    // current_holding and sell_count test theirs before use.
    if (quote_.holdings.empty()) {
        layout->addWidget(new QLabel(qs(kSellOtherStockNothing), this));
        return;
    }

    layout->addWidget(new QLabel(qs(kSellOtherStockPrompt), this));
    company_combo_ = new QComboBox(this);
    for (const HoldingForSale& holding : quote_.holdings) company_combo_->addItem(qs(holding.company));
    layout->addWidget(company_combo_);
    info_label_ = new QLabel(this);
    layout->addWidget(info_label_);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setMinimum(0);
    auto* amount_row = new QHBoxLayout;
    amount_row->addWidget(slider_, 1);
    spin_box_ = paired_spin_box(slider_);
    amount_row->addWidget(spin_box_);
    layout->addLayout(amount_row);
    sale_label_ = new QLabel(this);
    layout->addWidget(sale_label_);
    button_ = new QPushButton(qs(kSellOtherStockButton), this);
    layout->addWidget(button_);

    // Connected only after the rows were added: the first addItem already moves the index to 0, at
    // a time when the labels and the slider do not exist. The first holding is therefore shown by
    // the explicit update_info(0) below.
    connect(company_combo_, &QComboBox::currentIndexChanged, this, &SellOtherStockDialog::update_info);
    connect(slider_, &QSlider::valueChanged, this, &SellOtherStockDialog::update_sell_details);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);
    for (QLabel* label : {info_label_, sale_label_}) label->setWordWrap(true);
    update_info(0);
    // The width is settled once, so that the dialog does not jump while the slider moves.
    setFixedWidth(std::max(kDialogWidth, sizeHint().width()));
}

const HoldingForSale* SellOtherStockDialog::current_holding() const {
    if (!company_combo_) return nullptr;
    const int index = company_combo_->currentIndex();
    if (index < 0 || index >= static_cast<int>(quote_.holdings.size())) return nullptr;
    return &quote_.holdings[static_cast<std::size_t>(index)];
}

void SellOtherStockDialog::update_info(int index) {
    if (index < 0 || index >= static_cast<int>(quote_.holdings.size())) return;
    const HoldingForSale& holding = quote_.holdings[static_cast<std::size_t>(index)];
    info_label_->setText(qs(holding.info_label));
    {
        // Lowering the maximum can clamp the old value and emit valueChanged halfway through the
        // reset. With the signals blocked the spin box hears nothing either, so it is synced by
        // hand and the sale details are updated explicitly afterwards.
        const QSignalBlocker blocker(slider_);
        // QSlider counts in int: a holding of 3,000,000,000 shares is offered up to 2,147,483,647,
        // and a negative count becomes 0.
        slider_->setMaximum(
            static_cast<int>(std::clamp<std::int64_t>(holding.shares, 0, std::numeric_limits<int>::max())));
        slider_->setValue(0);
    }
    sync_spin_box(spin_box_, slider_);
    update_sell_details(0);
}

void SellOtherStockDialog::update_sell_details(int count) {
    const HoldingForSale* holding = current_holding();
    if (!holding) return;
    const Request<SellOtherStockQuote> request = request_sell_other_stock(game_, holding->company, count);
    sale_label_->setText(qs(request.quote.sale_label));
    button_->setEnabled(request.enabled);
}

std::string SellOtherStockDialog::selected_company() const {
    const HoldingForSale* holding = current_holding();
    return holding ? holding->company : std::string();
}

std::int64_t SellOtherStockDialog::sell_count() const { return slider_ ? slider_->value() : 0; }

}  // namespace mg::ui
