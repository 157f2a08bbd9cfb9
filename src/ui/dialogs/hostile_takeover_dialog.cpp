// HostileTakeoverDialog: the target and the number of shares to buy, with a live price preview.
#include "dialogs/hostile_takeover_dialog.hpp"
#include "dialogs/slider_spin_box.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/qt_text.hpp"

namespace mg::ui {

namespace {

// Lets the player pick a takeover target and a share count while the engine prices the choice. The
// request made at opening fixes the target list, and later requests supply the slider range and
// the preview. A target change runs update_slider_range(), which ends in update_details(); a
// slider move runs update_details() directly. That last step also stores the company and count
// returned by the accessors, so they match the preview on display.
constexpr int kDialogWidth = 480;

// Share counts are 64-bit but QSlider takes int, so the count is limited: 3000000000 becomes
// 2147483647, and a negative count becomes 0.
int slider_value(std::int64_t shares) {
    return static_cast<int>(std::clamp<std::int64_t>(shares, 0, std::numeric_limits<int>::max()));
}

}  // namespace

HostileTakeoverDialog::HostileTakeoverDialog(const Game& game, QWidget* parent)
    : QDialog(parent), game_(game), opened_(request_takeover(game)) {
    setWindowTitle(qs(kTakeoverTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qs(kTakeoverPrompt), this));

    auto* target_row = new QHBoxLayout;
    target_row->addWidget(new QLabel(qs(kTakeoverTargetLabel), this));
    target_combo_ = new QComboBox(this);
    for (const std::string& entry : opened_.choice->entries) target_combo_->addItem(qs(entry));
    target_row->addWidget(target_combo_, 1);
    layout->addLayout(target_row);

    const TakeoverQuote& nothing = opened_.quote;
    shares_label_ = new QLabel(qs(nothing.shares_label), this);
    layout->addWidget(shares_label_);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 0);
    slider_->setSingleStep(1);
    auto* amount_row = new QHBoxLayout;
    amount_row->addWidget(slider_, 1);
    spin_box_ = paired_spin_box(slider_);
    amount_row->addWidget(spin_box_);
    layout->addLayout(amount_row);
    cost_label_ = new QLabel(qs(nothing.cost_label), this);
    layout->addWidget(cost_label_);
    breakdown_label_ = new QLabel(qs(nothing.breakdown_label), this);
    breakdown_label_->setWordWrap(true);
    // Wrapping is on before the width is fixed below, so longer texts later grow downwards instead
    // of being cut off.
    for (QLabel* label : {shares_label_, cost_label_}) label->setWordWrap(true);
    layout->addWidget(breakdown_label_);
    button_ = new QPushButton(qs(kTakeoverButton), this);
    button_->setEnabled(false);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);

    // The width is settled once, so that the dialog does not jump while the slider moves.
    setFixedWidth(std::max(kDialogWidth, sizeHint().width()));
    // Without targets the signals stay unconnected and the button stays disabled, leaving the
    // company empty and the count at 0.
    if (opened_.quote.targets.empty()) {
        slider_->setEnabled(false);
        spin_box_->setEnabled(false);
        return;
    }
    connect(target_combo_, &QComboBox::currentIndexChanged, this, &HostileTakeoverDialog::update_slider_range);
    connect(slider_, &QSlider::valueChanged, this, &HostileTakeoverDialog::update_details);
    // The first target was selected before the signals were connected, so its range and preview
    // are loaded by hand.
    update_slider_range();
}

std::string HostileTakeoverDialog::target_name() const {
    const int index = target_combo_->currentIndex();
    const std::vector<std::string>& targets = opened_.quote.targets;
    // Combo rows and targets are matched by index, so both lists must keep the same order. Index
    // -1, meaning no selection, gives an empty name.
    if (index < 0 || index >= static_cast<int>(targets.size())) return {};
    return targets[static_cast<std::size_t>(index)];
}

void HostileTakeoverDialog::update_slider_range() {
    {
        // Shrinking the range can clamp the value, for example from 500 to 300, and emit
        // valueChanged. Muting it holds the preview back until the spin box matches as well.
        const QSignalBlocker blocker(slider_);
        const SliderRange range = *request_takeover(game_, target_name()).slider;
        slider_->setRange(slider_value(range.min), slider_value(range.max));
    }
    sync_spin_box(spin_box_, slider_);
    // Called explicitly because the new target needs a new preview even when the slider's value
    // did not change.
    update_details();
}

void HostileTakeoverDialog::update_details() {
    selected_company_ = target_name();
    num_to_buy_ = slider_->value();
    const Request<TakeoverQuote> request = request_takeover(game_, selected_company_, num_to_buy_);
    shares_label_->setText(qs(request.quote.shares_label));
    cost_label_->setText(qs(request.quote.cost_label));
    breakdown_label_->setText(qs(request.quote.breakdown_label));
    button_->setEnabled(request.enabled);
}

}  // namespace mg::ui
