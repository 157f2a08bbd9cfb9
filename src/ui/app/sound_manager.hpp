// SoundManager: the looping background music of the title and the gameplay screens.
#pragma once

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

namespace mg::ui {

/// Plays one background track at a time from the resource folder's bgm/, over and over.
class SoundManager : public QObject {
    Q_OBJECT
public:
    explicit SoundManager(QObject* parent = nullptr);

    /// Plays bgm/<filename> in a loop; the track already playing goes on; a missing file is
    /// reported on the console and leaves the music as it was.
    void play_bgm(const QString& filename);
    /// Stops the music.
    void stop_bgm();

    /// The file name of the track playing, empty when none.
    const QString& current_bgm() const { return current_bgm_; }
    QMediaPlayer* player() const { return player_; }

private:
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QString current_bgm_;
};

}  // namespace mg::ui
