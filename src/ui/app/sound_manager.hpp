// SoundManager: the looping background music of the title and the gameplay screens.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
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

    /// Mute and volume (0 to 100), remembered between runs; they apply to every registered output.
    bool muted() const { return muted_; }
    int volume() const { return volume_; }
    void set_muted(bool muted);
    void set_volume(int volume);
    /// Lets another player's output (the rolls' music) follow mute and volume.
    void follow(QAudioOutput* output);
    /// False on a machine without any audio output (the game plays silently).
    static bool audio_available();

    /// The file name of the track playing, empty when none.
    const QString& current_bgm() const { return current_bgm_; }
    QMediaPlayer* player() const { return player_; }

signals:
    /// Mute or volume changed (the controls on every screen follow).
    void settings_changed();

private:
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QString current_bgm_;
    bool muted_ = false;
    int volume_ = 100;
    QList<QPointer<QAudioOutput>> outputs_;

    void apply(QAudioOutput* output) const;
    void store_and_apply();
};

}  // namespace mg::ui
