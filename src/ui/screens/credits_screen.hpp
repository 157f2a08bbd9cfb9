// GeneralizedCreditsScreen: the scrolling roll of the staff credits and of a game's end.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QUrl>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPropertyAnimation;
class QPushButton;

namespace mg::ui {

/// Scrolls rich text upwards over a darkened background, with optional music and a skip button.
class GeneralizedCreditsScreen : public QWidget {
    Q_OBJECT
public:
    /// Either path may be empty; `speed` is the scroll speed in pixels per second.
    GeneralizedCreditsScreen(const QString& background_path, const QString& music_path, int speed = 60,
                             QWidget* parent = nullptr);

    /// The music of the next roll (a local file; empty for a silent roll).
    void set_music_source(const QString& path);
    /// Starts a roll with the given rich text from the bottom edge.
    void play(const QString& html);
    /// Ends the roll at once and reports it finished.
    void stop();
    /// Stops the scroll and the music without reporting the roll finished (the window is closing).
    void halt();

    int scroll_speed() const { return speed_; }
    bool running() const;
    QLabel* content_label() const { return label_; }
    QPushButton* skip_button() const { return skip_button_; }
    QPropertyAnimation* animation() const { return animation_; }
    QMediaPlayer* media_player() const { return player_; }
    QAudioOutput* audio_output() const { return audio_; }
    const QUrl& music_source() const { return music_source_; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_skip_button();

    int speed_;
    QPixmap background_;
    QPixmap scaled_background_;
    QLabel* label_;
    QPropertyAnimation* animation_;
    QPushButton* skip_button_;
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QUrl music_source_;
};

}  // namespace mg::ui
