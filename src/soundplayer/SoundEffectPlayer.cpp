#include "soundplayer/SoundEffectPlayer.h"

#include "sounds/WavCheck.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QtGlobal>

namespace
{
bool isResource(const QString& source)
{
    return source.startsWith(u':');
}

QUrl resourceUrl(const QString& source)
{
    return QUrl(QStringLiteral("qrc") + source);
}

// Qt's audio back end warns in its own words when it finds no sound server; the caller says
// it once in the program's words instead.
void ignoreMessages(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

// The built-in cues are resources of this module: they are registered when it is loaded.
SoundEffectPlayer::SoundEffectPlayer() = default;

SoundEffectPlayer::~SoundEffectPlayer()
{
    // The effects go before the folder of the copies they were loaded from.
    qDeleteAll(findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly));
}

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
    if (loaded.ready && loaded.source == source)
        return;
    delete loaded.ready;
    loaded.ready = nullptr;
    // A copy no effect is made from any more; the samples already loaded from it stay.
    if (copies_ && loaded.url.isLocalFile())
        QFile::remove(loaded.url.toLocalFile());
    loaded.source = source;
    loaded.url = playableUrl(cue, source);
    loaded.ready = prepare(cue);
}

QUrl SoundEffectPlayer::playableUrl(Cue cue, const QString& source)
{
    // The built-in cues are plain WAV files of the module's own, checked by its tests.
    if (isResource(source))
        return resourceUrl(source);
    QString why;
    const QByteArray wav = plainWav(source, &why);
    if (wav.isEmpty()) {
        // It changed since the program checked it.
        tellUnplayable(source, why);
        return resourceUrl(builtInCue(cue));
    }
    if (!copies_)
        copies_ = std::make_unique<QTemporaryDir>();
    const QString copy =
        copies_->filePath(QStringLiteral("%1-%2.wav").arg(cueName(cue)).arg(++copiesMade_));
    QFile file(copy);
    if (!copies_->isValid() || !file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() ||
        !file.flush()) {
        const QString error = copies_->isValid() ? file.errorString() : copies_->errorString();
        tellUnplayable(source, QStringLiteral("its copy for playing cannot be written in %1: %2")
                                   .arg(QDir::toNativeSeparators(copies_->path()), error));
        file.remove();
        return resourceUrl(builtInCue(cue));
    }
    // Each copy has a name of its own: Qt's sample cache knows a sound by its address.
    return QUrl::fromLocalFile(copy);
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
    effect->setSource(cues_[cueIndex(cue)].url);
    return effect;
}

void SoundEffectPlayer::fallBack(Cue cue, QSoundEffect* failed)
{
    Loaded& loaded = cues_[cueIndex(cue)];
    const QUrl builtIn = resourceUrl(builtInCue(cue));
    // The coach's files are checked before they get here; one Qt still cannot play gives way
    // to the built-in cue. A built-in cue that fails leaves the cue silent.
    if (failed != loaded.ready || loaded.url == builtIn)
        return;
    tellUnplayable(loaded.source, QString());
    loaded.ready->deleteLater();
    if (loaded.url.isLocalFile())
        QFile::remove(loaded.url.toLocalFile());
    loaded.url = builtIn;
    loaded.ready = prepare(cue);
}

void SoundEffectPlayer::tellUnplayable(const QString& source, const QString& why)
{
    if (failedSources_.contains(source))
        return;
    failedSources_.insert(source);
    const QString reason = why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why);
    qWarning("Tavik: sounds: the file %s cannot be played%s; the built-in cue plays instead.",
             qPrintable(QDir::toNativeSeparators(source)), qPrintable(reason));
}
