/*
 * Edits the cue volume and a sound file per cue, and lets the coach hear a cue with the settings
 * on the page before they are stored. Typing, choosing and going back to the built-in sound all
 * end in checkFile, which looks at the file and sets the cue's live problem. The volume box is the
 * value that counts; the slider mirrors it. An empty file field stands for the built-in sound
 * throughout.
 */
#include "dialogs/CoachingSoundsPage.h"

#include "dialogs/CoachingServices.h"
#include "platform/Dialogs.h"
#include "sounds/WavCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace
{

QString cueCaption(Cue cue)
{
    // There is no default case, so a compiler can warn when a new cue lacks a caption here.
    switch (cue) {
    case Cue::RowLastSeconds:
        return QStringLiteral("A row's last seconds");
    case Cue::RowBack:
        return QStringLiteral("An item is back");
    case Cue::MatchLastMinute:
        return QStringLiteral("The match's last minute");
    case Cue::MatchEnd:
        return QStringLiteral("The match's end");
    case Cue::HotkeyRefused:
        return QStringLiteral("A row key refused");
    }
    return QString();
}

// A file named without a folder is taken from the settings file's folder, as the sounds read it.
QString fullPath(const QString& file, const QString& settingsPath)
{
    // Empty has to stay empty, as joining it to the folder would turn "built-in" into a path. With
    // settings in "/cfg/s.ini", "beep.wav" becomes "/cfg/beep.wav".
    if (file.isEmpty() || QDir::isAbsolutePath(file))
        return file;
    return QFileInfo(settingsPath).dir().filePath(file);
}

} // namespace

CoachingSoundsPage::CoachingSoundsPage(const CoachingServices& services, QWidget* parent)
    : CoachingPage(QStringLiteral("Sounds"), QStringLiteral("Play sound cues"), parent),
      services_(services), slider_(new QSlider(Qt::Horizontal, this)), number_(new QSpinBox(this))
{
    auto* volume = new QHBoxLayout;
    volume->addWidget(new QLabel(QStringLiteral("Volume"), this));
    slider_->setRange(0, 100);
    slider_->setObjectName(QStringLiteral("Sounds.Volume"));
    number_->setRange(0, 100);
    number_->setObjectName(QStringLiteral("Sounds.VolumeNumber"));
    volume->addWidget(slider_, 1);
    volume->addWidget(number_);
    volume->addWidget(problemLabel(QStringLiteral("Volume")), 1);
    body()->addLayout(volume);
    // The two set each other without looping, because setValue sends no signal when the value is
    // already there. A move of the slider reaches edited through the box, so that is connected
    // once.
    connect(slider_, &QSlider::valueChanged, number_, &QSpinBox::setValue);
    connect(number_, &QSpinBox::valueChanged, slider_, &QSlider::setValue);
    connect(number_, &QSpinBox::valueChanged, this, [this] { edited(QStringLiteral("Volume")); });

    auto* grid = new QGridLayout;
    // Each cue takes two grid lines, its fields and then its problem label: the first uses 0 and
    // 1, the third 4 and 5.
    int line = 0;
    for (Cue cue : AllCues) {
        const QString key = cueKey(cue);
        auto* file = new QLineEdit(this);
        file->setObjectName(QStringLiteral("Sounds.") + key);
        file->setPlaceholderText(QStringLiteral("(built-in)"));
        file->setAccessibleName(key);
        auto* choose = new QPushButton(QStringLiteral("Choose ..."), this);
        choose->setObjectName(QStringLiteral("Sounds.Choose.") + key);
        auto* builtIn = new QPushButton(QStringLiteral("Built-in"), this);
        auto* test = new QPushButton(QStringLiteral("Test"), this);
        test->setObjectName(QStringLiteral("Sounds.Test.") + key);
        files_[cueIndex(cue)] = file;
        tests_[cueIndex(cue)] = test;
        grid->addWidget(new QLabel(cueCaption(cue), this), line, 0);
        grid->addWidget(file, line, 1);
        grid->addWidget(choose, line, 2);
        grid->addWidget(builtIn, line, 3);
        grid->addWidget(test, line, 4);
        grid->addWidget(problemLabel(key), line + 1, 1, 1, 4);
        line += 2;
        // Runs on each keystroke, so a half-typed name may show a problem until it is complete.
        // The cue is captured by copy, since the loop variable is gone when the signal comes.
        connect(file, &QLineEdit::textEdited, this, [this, cue] {
            edited(cueKey(cue));
            checkFile(cue);
        });
        connect(choose, &QPushButton::clicked, this, [this, cue] {
            // The full path makes the chooser open beside the settings file for a file named
            // without a folder.
            const QString now = fullPath(files_[cueIndex(cue)]->text(), services_.settingsPath);
            const auto chosen = services_.dialogs.openFile(
                this, QStringLiteral("Sound for: %1").arg(cueCaption(cue)),
                now.isEmpty() ? QString() : QFileInfo(now).absolutePath(),
                QStringLiteral("WAV files (*.wav *.WAV)"));
            if (chosen)
                chooseFile(cue, chosen->path);
        });
        connect(builtIn, &QPushButton::clicked, this, [this, cue] { chooseFile(cue, QString()); });
        connect(test, &QPushButton::clicked, this, [this, cue] {
            if (!services_.testCue)
                return;
            const QString why = services_.testCue(
                cue, fullPath(files_[cueIndex(cue)]->text(), services_.settingsPath),
                number_->value());
            setLiveProblem(cueKey(cue), why.isEmpty()
                                            ? QString()
                                            : QStringLiteral("It cannot be played: %1.").arg(why));
            // An entry holds one live text, and the successful test has just cleared it, so the
            // file is checked again to bring back anything wrong with it.
            if (why.isEmpty())
                checkFile(cue);
        });
    }
    body()->addLayout(grid);
    body()->addStretch(1);
}

void CoachingSoundsPage::chooseFile(Cue cue, const QString& path)
{
    // setText does not send textEdited, so the two steps that follow typing are done here by hand.
    files_[cueIndex(cue)]->setText(QDir::toNativeSeparators(path));
    edited(cueKey(cue));
    checkFile(cue);
}

void CoachingSoundsPage::opened()
{
    checkDevice();
}

void CoachingSoundsPage::checkDevice()
{
    // Without a way to ask, a device is taken to be there and nothing is said.
    const bool device = !services_.audioDevice || services_.audioDevice();
    setLiveProblem(QString(), device ? QString()
                                     : QStringLiteral("No audio device: the cues stay silent "
                                                      "until one is there."));
}

void CoachingSoundsPage::checkFile(Cue cue)
{
    const QString file = fullPath(files_[cueIndex(cue)]->text(), services_.settingsPath);
    // An empty name means the built-in sound, so there is no file to check. The separators are
    // turned back because chooseFile puts the native ones into the field.
    const QString why = file.isEmpty() ? QString() : wavProblem(QDir::fromNativeSeparators(file));
    setLiveProblem(cueKey(cue), why.isEmpty() ? QString()
                                              : QStringLiteral("%1; the built-in cue plays "
                                                               "instead.")
                                                    .arg(why));
}

void CoachingSoundsPage::showValues(const CoachingSection& values)
{
    const QString written = values.value(QStringLiteral("Volume"));
    bool ok = false;
    const double volume = written.toDouble(&ok);
    // An empty or unreadable volume shows as 100; others are rounded and then held to the range:
    // "72.6" gives 73, "250" gives 100 and "-5" gives 0.
    shownVolume_ = written.isEmpty() || !ok ? 100 : qBound(0, qRound(volume), 100);
    {
        // Show has already taken in the posted problems, and a signal from the box would reach
        // edited and drop the volume's. Blocking it also cuts the link to the slider, which is why
        // the slider is set separately.
        const QSignalBlocker quiet(number_);
        number_->setValue(shownVolume_);
        slider_->setValue(shownVolume_);
    }
    for (Cue cue : AllCues) {
        // The text goes in exactly as written, without changing separators, so that storeValues
        // finds an untouched field equal.
        files_[cueIndex(cue)]->setText(values.value(cueKey(cue)));
        checkFile(cue);
    }
    checkDevice();
}

void CoachingSoundsPage::storeValues(CoachingSection& values) const
{
    // Compares with the number shown, not with the file's text: a written "72.6" shows as 73 and
    // stays "72.6" while the box says 73.
    if (number_->value() != shownVolume_)
        values.setValue(QStringLiteral("Volume"), QString::number(number_->value()));
    for (Cue cue : AllCues) {
        const QString now = files_[cueIndex(cue)]->text();
        if (now != shown().value(cueKey(cue)))
            values.setValue(cueKey(cue), now);
    }
}
