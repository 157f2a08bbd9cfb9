// SoundControls: the mute switch and the volume slider shown on the title and gameplay screens.
#pragma once

#include <QWidget>

class QCheckBox;
class QSlider;

namespace mg::ui {

class SoundManager;

/// "ミュート" and "音量" bound to the sound manager; every copy follows changes made in another.
class SoundControls : public QWidget {
    Q_OBJECT
public:
    explicit SoundControls(SoundManager* sound, QWidget* parent = nullptr);

    QCheckBox* mute_box() const { return mute_box_; }
    QSlider* volume_slider() const { return volume_slider_; }

private:
    void show_settings();

    SoundManager* sound_;
    QCheckBox* mute_box_ = nullptr;
    QSlider* volume_slider_ = nullptr;
};

}  // namespace mg::ui
