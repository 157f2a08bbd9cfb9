// Background music: one looping track at a time.
#include "app/sound_manager.hpp"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <iostream>
#include <utility>

#include "app/resources.hpp"

namespace mg::ui {

namespace {

// Runs one media player for the music and holds the mute and volume settings shared with other
// players' outputs. play_bgm chooses the track and an end-of-media handler restarts it. Each
// setter that finds a real change goes through store_and_apply, which saves it, updates the
// registered outputs and then signals listeners.
const QString kMutedKey = QStringLiteral("sound/muted");
const QString kVolumeKey = QStringLiteral("sound/volume");

}  // namespace

SoundManager::SoundManager(QObject* parent)
    : QObject(parent), player_(new QMediaPlayer(this)), audio_(new QAudioOutput(this)) {
    if (!audio_available()) {
        static bool told = false;
        // exchange returns the old flag, so the notice is printed once per process, however many
        // managers are created.
        if (!std::exchange(told, true))
            std::cout << "音声出力デバイスが見つかりません。音楽なしでゲームを続けます。" << std::endl;
    }
    const QSettings settings;
    muted_ = settings.value(kMutedKey, false).toBool();
    // A stored 250 becomes 100, and text that is no number reads as 0.
    volume_ = std::clamp(settings.value(kVolumeKey, 100).toInt(), 0, 100);
    player_->setAudioOutput(audio_);
    // Must follow the loading of muted_ and volume_, because follow applies them immediately.
    follow(audio_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // stop_bgm empties current_bgm_, so a stopped track is not restarted here.
        if (status == QMediaPlayer::EndOfMedia && !current_bgm_.isEmpty()) {
            player_->setPosition(0);
            player_->play();
        }
    });
}

void SoundManager::play_bgm(const QString& filename) {
    if (filename == current_bgm_) return;
    const QString path = resource_path(QStringLiteral("bgm/") + filename);
    if (!QFileInfo::exists(path)) {
        std::cout << "BGMファイルが見つかりません: " << path.toStdString() << std::endl;
        return;
    }
    current_bgm_ = filename;
    // Without a sound device nothing can be heard: the track is only remembered, and no decoder
    // runs (stopping one while it is still starting can hang the media backend).
    if (!audio_available()) return;
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
}

bool SoundManager::audio_available() { return !QMediaDevices::audioOutputs().isEmpty(); }

void SoundManager::set_muted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    store_and_apply();
}

void SoundManager::set_volume(int volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == volume_) return;
    volume_ = volume;
    store_and_apply();
}

void SoundManager::follow(QAudioOutput* output) {
    // A QPointer turns null when its output is deleted; such entries are dropped before the list
    // grows.
    outputs_.removeAll(nullptr);
    outputs_.append(output);
    apply(output);
}

void SoundManager::apply(QAudioOutput* output) const {
    output->setMuted(muted_);
    // Qt expects 0.0 to 1.0, so 40 becomes 0.4.
    output->setVolume(static_cast<float>(volume_) / 100.0f);
}

void SoundManager::store_and_apply() {
    QSettings settings;
    settings.setValue(kMutedKey, muted_);
    settings.setValue(kVolumeKey, volume_);
    for (const QPointer<QAudioOutput>& output : outputs_)
        if (output) apply(output);
    emit settings_changed();
}

void SoundManager::stop_bgm() {
    if (!player_->source().isEmpty()) player_->stop();
    current_bgm_.clear();
}

}  // namespace mg::ui
