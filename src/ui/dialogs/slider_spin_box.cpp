// A spin box paired with a slider: typing a number moves the slider, moving the slider sets the number.
#include "dialogs/slider_spin_box.hpp"

#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace mg::ui {

QSpinBox* paired_spin_box(QSlider* slider) {
    auto* box = new QSpinBox(slider->parentWidget());
    box->setGroupSeparatorShown(true);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("2,147,483,647")) + 40);
    sync_spin_box(box, slider);
    QObject::connect(slider, &QAbstractSlider::rangeChanged, box, [box, slider] { sync_spin_box(box, slider); });
    QObject::connect(slider, &QAbstractSlider::valueChanged, box, &QSpinBox::setValue);
    QObject::connect(box, &QSpinBox::valueChanged, slider, &QAbstractSlider::setValue);
    return box;
}

void sync_spin_box(QSpinBox* box, const QSlider* slider) {
    const QSignalBlocker blocker(box);
    box->setRange(slider->minimum(), slider->maximum());
    box->setValue(slider->value());
    box->setEnabled(slider->isEnabled());
}

}  // namespace mg::ui
