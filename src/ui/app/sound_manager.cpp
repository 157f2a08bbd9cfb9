// Background music: one looping track at a time.
#include "app/sound_manager.hpp"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <iostream>

#include "app/resources.hpp"

namespace mg::ui {

SoundManager::SoundManager(QObject* parent)
    : QObject(parent), player_(new QMediaPlayer(this)), audio_(new QAudioOutput(this)) {
    player_->setAudioOutput(audio_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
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
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
    current_bgm_ = filename;
}

void SoundManager::stop_bgm() {
    player_->stop();
    current_bgm_.clear();
}

}  // namespace mg::ui
