#include "soundplayer/SoundEffectPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QtGlobal>

namespace
{
QUrl sourceUrl(const QString& source)
{
    if (source.startsWith(u':'))
        return QUrl(QStringLiteral("qrc") + source);
    return QUrl::fromLocalFile(source);
}

// Qt's audio back end warns in its own words when it finds no sound server; the caller says
// it once in the program's words instead.
void ignoreMessages(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

// The built-in cues are resources of this module: they are registered when it is loaded.
SoundEffectPlayer::SoundEffectPlayer() = default;

SoundEffectPlayer::~SoundEffectPlayer() = default;

bool SoundEffectPlayer::hasOutput()
{
    const QtMessageHandler previous = qInstallMessageHandler(ignoreMessages);
    const bool found = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(previous);
    return found;
}

void SoundEffectPlayer::load(Cue cue, const QString& source)
{
    Loaded& loaded = cues_[cueIndex(cue)];
    const QUrl url = sourceUrl(source);
    if (loaded.ready && loaded.source == url)
        return;
    delete loaded.ready;
    loaded.source = url;
    loaded.ready = prepare(cue);
}

void SoundEffectPlayer::setVolume(double gain)
{
    gain_ = qBound(0.0, gain, 1.0);
    for (Loaded& loaded : cues_)
        if (loaded.ready)
            loaded.ready->setVolume(float(gain_));
}

void SoundEffectPlayer::play(Cue cue)
{
    // Effects whose one play is over are dropped here, never from their own signals.
    std::erase_if(played_, [](QSoundEffect* effect) {
        if (effect->isPlaying())
            return false;
        delete effect;
        return true;
    });
    Loaded& loaded = cues_[cueIndex(cue)];
    if (!loaded.ready)
        return;
    QSoundEffect* effect = loaded.ready;
    effect->play();
    played_.push_back(effect);
    loaded.ready = prepare(cue);
}

QSoundEffect* SoundEffectPlayer::prepare(Cue cue)
{
    auto* effect = new QSoundEffect(this);
    effect->setVolume(float(gain_));
    connect(effect, &QSoundEffect::statusChanged, this, [this, cue, effect] {
        if (effect->status() == QSoundEffect::Error)
            fallBack(cue, effect);
    });
    effect->setSource(cues_[cueIndex(cue)].source);
    return effect;
}

void SoundEffectPlayer::fallBack(Cue cue, QSoundEffect* failed)
{
    Loaded& loaded = cues_[cueIndex(cue)];
    const QUrl builtIn = sourceUrl(builtInCue(cue));
    // The coach's files are checked before they get here; one Qt still cannot play gives way
    // to the built-in cue. A built-in cue that fails leaves the cue silent.
    if (failed != loaded.ready || loaded.source == builtIn)
        return;
    if (!failedSources_.contains(loaded.source)) {
        failedSources_.insert(loaded.source);
        qWarning("Tavik: sounds: the file %s cannot be played; the built-in cue plays instead.",
                 qPrintable(loaded.source.toLocalFile()));
    }
    loaded.ready->deleteLater();
    loaded.source = builtIn;
    loaded.ready = prepare(cue);
}
