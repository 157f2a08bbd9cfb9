// A spin box paired with a slider: typing a number moves the slider, moving the slider sets the number.
#pragma once

class QSlider;
class QSpinBox;

namespace mg::ui {

/// A spin box beside `slider`, with its range and value, kept in step both ways; call
/// sync_spin_box after changing the slider while its signals were blocked.
QSpinBox* paired_spin_box(QSlider* slider);
void sync_spin_box(QSpinBox* box, const QSlider* slider);

}  // namespace mg::ui
