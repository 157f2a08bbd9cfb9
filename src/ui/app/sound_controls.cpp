// SoundControls: the mute switch and the volume slider shown on the title and gameplay screens.
#include "app/sound_controls.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "app/sound_manager.hpp"

namespace mg::ui {

// Builds a check box and a slider that push user changes into the sound manager and copy its state
// back whenever it emits settings_changed. The first copy is made before the signals are
// connected, and it reads the manager at once, so the pointer must not be null.
SoundControls::SoundControls(SoundManager* sound, QWidget* parent) : QWidget(parent), sound_(sound) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mute_box_ = new QCheckBox(QStringLiteral("ミュート"), this);
    layout->addWidget(mute_box_);
    layout->addWidget(new QLabel(QStringLiteral("音量"), this));
    volume_slider_ = new QSlider(Qt::Horizontal, this);
    volume_slider_->setRange(0, 100);
    volume_slider_->setToolTip(QStringLiteral("音量"));
    layout->addWidget(volume_slider_, 1);
    show_settings();
    connect(mute_box_, &QCheckBox::toggled, sound_, &SoundManager::set_muted);
    connect(volume_slider_, &QSlider::valueChanged, sound_, &SoundManager::set_volume);
    connect(sound_, &SoundManager::settings_changed, this, &SoundControls::show_settings);
}

void SoundControls::show_settings() {
    // Without the blockers, setChecked and setValue would emit toggled and valueChanged and call
    // the manager's setters in the middle of a refresh.
    const QSignalBlocker mute_blocker(mute_box_);
    const QSignalBlocker volume_blocker(volume_slider_);
    mute_box_->setChecked(sound_->muted());
    volume_slider_->setValue(sound_->volume());
}

}  // namespace mg::ui
