// The options dialog and its option sets, driven through its real controls against a main
// window that records which of its procedures run, in order.

#include "clock/Scheduler.h"
#include "controls/Controls.h"
#include "controls/FrameSurface.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "core/modVars.h"
#include "dialogs/OptionsHost.h"
#include "dialogs/frmOptions.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "support/DarkDesktop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFixture.h"
#include "support/UnprivilegedScope.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace
{

// The main window as the dialog sees it.
class FakeHost : public OptionsHost
{
public:
    Vars v;
    platform::ScriptedDialogs dlg;
    platform::Scheduler clock;
    QWidget window;
    // Names of the procedures the dialog ran, oldest first, with their arguments in the text, so
    // that one list comparison checks which ran, how often and in what order. The plain accessors
    // vars(), dialogs(), scheduler() and mainWindow() add nothing to it.
    QStringList calls;
    // False makes WriteIniFile() hand back a failure reason and create no file; the call is still
    // recorded and the variables are still copied.
    bool writeSucceeds = true;
    // Keys a successful write reports as refused, their text being unstorable.
    QStringList refusedKeys;
    // What a read puts into the variables, by file name.
    std::function<void(Vars&, const QString&)> onRead;
    // The values in the variables when the last write ran.
    Vars written;

    Vars& vars() override { return v; }
    platform::DialogService& dialogs() override { return dlg; }
    platform::Scheduler& scheduler() override { return clock; }
    QWidget* mainWindow() override { return &window; }

    void ChangeFormColor() override { calls << QStringLiteral("ChangeFormColor"); }
    void ChangeTimerColor() override { calls << QStringLiteral("ChangeTimerColor"); }
    void ChangeCategoryColor() override { calls << QStringLiteral("ChangeCategoryColor"); }
    void ChangeMapNameColor() override { calls << QStringLiteral("ChangeMapNameColor"); }
    void ChangeGlobalTimerColor() override { calls << QStringLiteral("ChangeGlobalTimerColor"); }
    void ItemBackground(bool test) override
    {
        calls << (test ? QStringLiteral("ItemBackground(true)")
                       : QStringLiteral("ItemBackground(false)"));
    }
    void AjusteLargeur() override { calls << QStringLiteral("AjusteLargeur"); }
    // An empty name, meaning the default settings file, is recorded as "ReadIniFile()". Nothing is
    // read from disk: the values come from onRead, and without it the variables stay as they are.
    // The result is true either way, so a failing read is not played here.
    bool ReadIniFile(const QString& IniFile) override
    {
        calls << QStringLiteral("ReadIniFile(%1)").arg(IniFile);
        if (onRead)
            onRead(v, IniFile);
        return true;
    }
    IniWriteReport WriteIniFile(const QString& IniFile) override
    {
        calls << QStringLiteral("WriteIniFile(%1)").arg(IniFile);
        // Copied ahead of the failure returns, so a test can see what the dialog meant to save
        // even when the write fails.
        written = v;
        IniWriteReport report;
        if (!writeSucceeds) {
            report.failure = QStringLiteral("No space left on device");
            return report;
        }
        // With a name a real file appears in the program folder, because the dialog's list of sets
        // is rebuilt from the files there after a save. With no name nothing is created and the
        // report alone says that the write succeeded.
        if (!IniFile.isEmpty()) {
            QFile file(QDir(platform::programFolder()).filePath(IniFile.trimmed()));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                report.failure = file.errorString();
                return report;
            }
            // The match length goes into the content so that a test can tell a set written now
            // from the "old" that makeFile() puts into a file.
            file.write("[Options]\nMatchDuration=" + v.MatchDuration.toUtf8() + "\n");
        }
        report.fileWritten = true;
        // Refused keys go together with fileWritten being true: the file was written, just without
        // them.
        report.refusedKeys = refusedKeys;
        return report;
    }
    void setMatchTimerText(const QString& text) override
    {
        calls << QStringLiteral("setMatchTimerText(%1)").arg(text);
    }
};

// The redraw sequence shared by Cancel and by loading a set. The ItemBackground argument given
// here is the one for two-colour mode off; a test that reads the mode as on has to replace that
// entry.
const QStringList SixColorProcedures = {"ChangeTimerColor",      "ChangeFormColor",
                                        "ItemBackground(false)", "ChangeCategoryColor",
                                        "ChangeMapNameColor",    "ChangeGlobalTimerColor"};

// Maps the option names used in the data tables to members of Vars, so that a row can name the
// variable it expects to change. The name has to be in the table: value() returns a null member
// pointer for an unknown one, and applying that is undefined behaviour.
bool& optionVariable(Vars& v, const QString& name)
{
    static const QMap<QString, bool Vars::*> fields = {
        {"OnTop", &Vars::OnTop},
        {"ListColor", &Vars::ListColor},
        {"MapName3D", &Vars::MapName3D},
        {"ActiveTimerBold", &Vars::ActiveTimerBold},
        {"IdleTimerBold", &Vars::IdleTimerBold},
        {"ActiveItemBold", &Vars::ActiveItemBold},
        {"IdleItemBold", &Vars::IdleItemBold},
        {"CategoryBold", &Vars::CategoryBold},
        {"ShowItemsTimers", &Vars::ShowItemsTimers},
        {"MatchTimerReverse", &Vars::MatchTimerReverse},
    };
    return v.*fields.value(name);
}

// The colour counterpart of optionVariable(), with the same demand on the name. Colours are kept
// as double, which is why a stored value can carry a fraction.
double& colorVariable(Vars& v, const QString& name)
{
    static const QMap<QString, double Vars::*> fields = {
        {"FormColor", &Vars::FormColor},
        {"ListColor1", &Vars::ListColor1},
        {"ListColor2", &Vars::ListColor2},
        {"IdleTimerColor", &Vars::IdleTimerColor},
        {"ActiveTimerColor", &Vars::ActiveTimerColor},
        {"IdleItemColor", &Vars::IdleItemColor},
        {"ActiveItemColor", &Vars::ActiveItemColor},
        {"LastSecondsTimerColor", &Vars::LastSecondsTimerColor},
        {"CategoryColor", &Vars::CategoryColor},
        {"MapNameColor", &Vars::MapNameColor},
        {"MatchTimerColor", &Vars::MatchTimerColor},
        {"PausedMatchTimerColor", &Vars::PausedMatchTimerColor},
        {"LastMinuteMatchTimerColor", &Vars::LastMinuteMatchTimerColor},
    };
    return v.*fields.value(name);
}

// Sends the event straight to the widget instead of moving the real focus. The handlers run at
// once, and the test does not depend on the window being active on the test machine.
// QApplication's own idea of the focus widget stays unchanged.
void focusIn(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &event);
}

// The reason matters: with ActiveWindowFocusReason the match-length box takes the event as a look
// at another window and commits nothing, while with the default reason it has been left for good.
void focusOut(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent event(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &event);
}

// A real click on a windowless control, at its middle.
void clickControl(QWidget* surface, const platform::Control* control)
{
    // Control places are in twips relative to the surface, mouse events are in pixels. At 15 twips
    // a pixel the first swatch, 405 by 195 twips, is 27 by 13 pixels, so its middle is several
    // pixels away from the edges and rounding to a whole pixel cannot miss it.
    const QPoint middle = platform::twipsToPixelRect(control->geometry()).center().toPoint();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, middle);
}

QStringList namesInList(const QComboBox* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

// Puts a file into the overridden program folder. A set has to exist before the dialog is built to
// be in its first list. A failing QVERIFY returns from this helper alone; the calling test goes
// on, already marked as failed.
void makeFile(const QString& name, const QByteArray& content = "old")
{
    QFile file(QDir(platform::programFolder()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that is missing or cannot be opened gives the same empty result as an empty file.
QByteArray fileContent(const QString& name)
{
    QFile file(QDir(platform::programFolder()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The coach choosing an entry from the list's pop-up, as QComboBox reports that choice.
void chooseSet(QComboBox* list, const QString& name)
{
    // The search is exact and minds case: "duel" would not find "Duel" but give -1. Setting the
    // index below does not emit activated(), which QComboBox keeps for choices made by the user,
    // so that signal is sent by hand.
    const int target = list->findText(name);
    QVERIFY(target >= 0);
    list->setCurrentIndex(target);
    emit list->activated(target);
}

} // namespace

// Each data row runs between init() and cleanup() with a folder and a host of its own, so no set
// file or variable carries over. Tests fill the variables and the folder first, then build the
// dialog, queue answers for its boxes, act on its controls and compare the recorded calls. Two
// tests use the real main window instead, where the outcome on the board counts rather than the
// calls.
class TestOptions : public QObject
{
    Q_OBJECT

private:
    // Declared ahead of host_, and cleanup() drops the host first too, so the folder outlives the
    // host.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<frmOptions> open();

private slots:
    void init();
    void cleanup();

    void windowAndLayout();
    void noNameIsCut();
    void swatchIsPaintedInsideItsFrame();
    void darkDesktopKeepsTheDesignedColours();
    void darkDesktopLeavesTheMainWindowAsItWas();
    void placement_data();
    void placement();
    void openingShowsTheVariablesAndRunsNothing();

    void yesNo_data();
    void yesNo();
    void colorSwatch_data();
    void colorSwatch();

    void matchLength_data();
    void matchLength();
    void lastSeconds_data();
    void lastSeconds();
    void arrowsMoveTheInsertionPoint_data();
    void arrowsMoveTheInsertionPoint();

    void unstorableTextIsRefusedWhenTyped_data();
    void unstorableTextIsRefusedWhenTyped();
    void storedTextIsShownWithoutARefusal();
    void okWrites_data();
    void okWrites();
    void cancelReadsThenRedraws();
    void cancelLeavesTheBoardAsItWas_data();
    void cancelLeavesTheBoardAsItWas();
    void pendingEditIsCommitted_data();
    void pendingEditIsCommitted();
    void closeBoxSavesAndRestoresNothing();

    void emptyFolder();
    void listAtOpening();
    void saveAsTrimsTheName();
    void saveAsCancelledOrBlankSavesNothing_data();
    void saveAsCancelledOrBlankSavesNothing();
    void saveAsOverExistingSet_data();
    void saveAsOverExistingSet();
    void chosenSetIsOfferedAndCanBeOverwritten_data();
    void chosenSetIsOfferedAndCanBeOverwritten();
    void extensionTypedIntoTheName();
    void eachEntryActsOnItsFile_data();
    void eachEntryActsOnItsFile();
    void choosingASetLoadsAndAppliesIt();
    void steppingThroughTheListLoadsEachSet();
    void invalidNamesAreRefused_data();
    void invalidNamesAreRefused();
    void failedSetWriteIsReported_data();
    void failedSetWriteIsReported();
    void deleteAnswers_data();
    void deleteAnswers();
    void deleteWithNoEntrySelectedDoesNothing();
    void undeletableSetIsReported_data();
    void undeletableSetIsReported();
};

void TestOptions::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // The overrides have to be in place before a dialog is built: it looks for the sets in the
    // program folder, and the settings file named in its messages, Tavik.ini, follows the base
    // name.
    platform::overrideProgramFolder(folder_->path());
    platform::overrideProgramBaseName(QStringLiteral("Tavik"));
    host_ = std::make_unique<FakeHost>();
    host_->v.MatchDuration = QStringLiteral("20:00");
    host_->v.MatchState = matchstate::NotStarted;
    // Rows that expect unusable input to be dropped rely on this 5 and on the 20:00 above as the
    // values in effect.
    host_->v.LastSeconds = 5;
    host_->window.setGeometry(100, 100, 200, 300);
}

void TestOptions::cleanup()
{
    host_.reset();
    // undeletableSetIsReported() can take the write permission off the folder. It is given back
    // here, which also happens after a failed check, because QTemporaryDir could not remove the
    // files inside otherwise.
    QFile::setPermissions(folder_->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    folder_.reset();
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
}

// Builds the dialog on the fixture's host and forgets what the construction recorded, so that
// later lists hold the test's own steps alone. Variables and files that the dialog should show at
// opening must be set before this call.
std::unique_ptr<frmOptions> TestOptions::open()
{
    auto dialog = std::make_unique<frmOptions>(*host_, &host_->window);
    host_->calls.clear();
    return dialog;
}

void TestOptions::windowAndLayout()
{
    auto dialog = open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Tavik Options"));
    const Qt::WindowFlags flags = dialog->windowFlags();
    // The window type is several bits wide and Qt::Tool shares bits with other types. It is masked
    // out and compared as a whole; testing for the flag alone would accept other types too.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    // 447 by 327 pixels at 15 twips a pixel. The equal minimum and maximum above make that size
    // fixed.
    QCOMPARE(dialog->size() * 15, QSize(6705, 4905));

    // A few places from every part of the window, in twips as the layout gives them.
    QCOMPARE(platform::twipsGeometry(dialog->fraColors()), QRect(120, 120, 2895, 3615));
    QCOMPARE(dialog->fraColors()->caption(), QStringLiteral("Change Colors"));
    // Rows step by 240 twips from 360, so name 12 begins at 3240 and ends at 3495, still inside
    // the frame's height of 3615.
    QCOMPARE(dialog->lblName(12)->geometry(), QRect(120, 360 + 240 * 12, 2000, 255));
    QCOMPARE(dialog->lblName(12)->text(), QStringLiteral("Last 60s match timer color"));
    QCOMPARE(dialog->lblName(12)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(dialog->lblColor(0)->geometry(), QRect(2280, 360, 405, 195));
    QCOMPARE(platform::twipsGeometry(dialog->fraOptions()), QRect(3120, 120, 3495, 3615));
    QCOMPARE(dialog->fraOptions()->caption(), QStringLiteral("Options"));
    // Name 9 sits on the same 240 step, 360 + 9 * 240 = 2520. Name 10 belongs to a text box
    // instead of a yes/no pair and comes 255 lower.
    QCOMPARE(dialog->lblOptionName(9)->geometry(), QRect(120, 2520, 1815, 255));
    QCOMPARE(dialog->lblOptionName(10)->geometry(), QRect(120, 2775, 1815, 255));
    QCOMPARE(dialog->lblOptionName(11)->text(), QStringLiteral("Last seconds item blink"));
    QCOMPARE(platform::twipsGeometry(dialog->picOpt(3)), QRect(2040, 1080, 1400, 255));
    // The places of the two buttons count from their picOpt box, not from the frame. No begins at
    // 720 while Yes ends at 735, so the two overlap by 15 twips, one pixel.
    QCOMPARE(platform::twipsGeometry(dialog->optYes(3)), QRect(0, 0, 735, 255));
    QCOMPARE(platform::twipsGeometry(dialog->optNo(3)), QRect(720, 0, 615, 255));
    QCOMPARE(dialog->optYes(3)->text(), QStringLiteral("Yes"));
    QCOMPARE(dialog->optNo(3)->text(), QStringLiteral("No"));
    QCOMPARE(platform::twipsGeometry(dialog->txtMatchDuration()), QRect(2040, 2760, 495, 285));
    QCOMPARE(platform::twipsGeometry(dialog->txtLastSeconds()), QRect(2040, 3030, 495, 285));
    QCOMPARE(dialog->Label1()->geometry(), QRect(2640, 2775, 615, 255));
    QCOMPARE(dialog->Label2()->text(), QStringLiteral("seconds"));
    QCOMPARE(platform::twipsGeometry(dialog->fraSet()), QRect(3120, 3840, 2415, 975));
    QCOMPARE(dialog->fraSet()->caption(), QStringLiteral("Options sets"));
    QCOMPARE(platform::twipsGeometry(dialog->lstIniFiles()), QRect(120, 240, 2175, 315));
    QCOMPARE(platform::twipsGeometry(dialog->cmdSaveAs()), QRect(120, 650, 975, 255));
    QCOMPARE(dialog->cmdSaveAs()->text(), QStringLiteral("Save as ..."));
    QCOMPARE(platform::twipsGeometry(dialog->cmdDelete()), QRect(1320, 650, 975, 255));
    QCOMPARE(platform::twipsGeometry(dialog->cmdSave()), QRect(5640, 3960, 975, 375));
    QCOMPARE(platform::twipsGeometry(dialog->cmdCancel()), QRect(5640, 4440, 975, 375));
    // As the default button it gets clicked by Enter in a text box, which pendingEditIsCommitted()
    // relies on.
    QVERIFY(dialog->cmdSave()->isDefault());
    QCOMPARE(dialog->cmdSave()->toolTip(),
             QStringLiteral("Save this color & options set for immediate use. It will be used by "
                            "default next time you run Tavik."));
    QCOMPARE(dialog->cmdCancel()->toolTip(), QStringLiteral("Exit without saving these options"));

    // The pairs must be groups of their own: choosing in one leaves the others alone.
    dialog->optYes(0)->click();
    dialog->optYes(1)->click();
    QVERIFY(dialog->optYes(0)->isChecked());
    QVERIFY(dialog->optYes(1)->isChecked());
}

void TestOptions::noNameIsCut()
{
    // The stand-in for the window's font is wider; a cut name would hide what it sets.
    auto dialog = open();
    // The two labels beside the text boxes and all the numbered names go through the same
    // measurement. The counts come from the dialog, so a name added there is covered without a
    // change here.
    std::vector<const platform::Label*> labels{dialog->Label1(), dialog->Label2()};
    for (int i = 0; i < frmOptions::ColorCount; ++i)
        labels.push_back(dialog->lblName(i));
    for (int i = 0; i < frmOptions::OptionNameCount; ++i)
        labels.push_back(dialog->lblOptionName(i));
    for (const platform::Label* label : labels) {
        // Measured with the family that is really available, not the one the label asks for, since
        // the two can differ in width.
        QFont font(platform::availableFontFamily(label->fontName()));
        font.setPointSizeF(label->fontSize());
        // The label's width is in twips, the advance of the text in pixels: a width of 2000 twips
        // leaves 2000 / 15.0 = 133.3 pixels. Dividing by a double keeps the fraction.
        QVERIFY2(QFontMetricsF(font).horizontalAdvance(label->text()) <= label->width() / 15.0,
                 qPrintable(label->text()));
        // A name may be set smaller to fit, but not below 7 points.
        QVERIFY2(label->fontSize() >= 7, qPrintable(label->text()));
    }
}

void TestOptions::swatchIsPaintedInsideItsFrame()
{
    // Swatch places are relative to their frame; painting them at dialog coordinates would put
    // every colour one frame offset away from its name.
    host_->v.ListColor2 = platform::rgbColor(0, 200, 0);
    auto dialog = open();
    const QImage frame = dialog->fraColors()->grab().toImage();
    const QPoint middle =
        platform::twipsToPixelRect(dialog->lblColor(2)->geometry()).center().toPoint();
    // ListColor2 is colour 2, so the green must turn up at swatch 2 in the frame's own picture.
    QCOMPARE(frame.pixelColor(middle), QColor(0, 200, 0));
    // A row is 240 twips, 16 pixels, so this point lies in the next one. It must not be green, or
    // a fill spread over the whole frame would pass the check above.
    QVERIFY(frame.pixelColor(middle + QPoint(0, 16)) != QColor(0, 200, 0));
}

// A dark desktop palette repaints what the dialog leaves to it: its black labels stood on dark
// grey. The dialog keeps the colours it was designed in, light grey with black text.
void TestOptions::darkDesktopKeepsTheDesignedColours()
{
    const DarkDesktopPalette desktop;
    // Makes sure that the dark palette has taken effect on a plain widget; without it the checks
    // below would also pass on a light desktop.
    QCOMPARE(QWidget().palette().color(QPalette::Window), QColor(34, 32, 32));
    auto dialog = open();
    const QColor face(240, 240, 240);

    // Covers the window, its frames and the kinds of control in them, because a child can have
    // palette colours that differ from its parent's.
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             dialog.get(), dialog->fraColors(), dialog->fraOptions(), dialog->fraSet(),
             dialog->picOpt(0), dialog->optYes(0), dialog->optNo(9), dialog->cmdSave(),
             dialog->cmdDelete(), dialog->txtMatchDuration(), dialog->lstIniFiles()}) {
        // The colours of an enabled control; the Delete button starts disabled.
        const QPalette p = w->palette();
        const QByteArray name = w->metaObject()->className();
        // The class name serves as the failure text, as the line number alone would not tell which
        // widget of the loop was wrong.
        QVERIFY2(p.color(QPalette::Active, QPalette::Window) == face, name);
        QVERIFY2(p.color(QPalette::Active, QPalette::WindowText) == Qt::black, name);
        QVERIFY2(p.color(QPalette::Active, QPalette::Button) == face, name);
        QVERIFY2(p.color(QPalette::Active, QPalette::ButtonText) == Qt::black, name);
        QVERIFY2(p.color(QPalette::Active, QPalette::Base) == Qt::white, name);
        QVERIFY2(p.color(QPalette::Active, QPalette::Text) == Qt::black, name);
    }
    // A frame holds its background as a colour number besides the palette; the two have to agree.
    QCOMPARE(dialog->fraColors()->backColor(), platform::fromQColor(face));

    // On screen: each name is black ink on the light grey of its frame.
    const auto expectReadable = [&](QWidget* frame, const platform::Label* label) {
        const QImage image = frame->grab().toImage();
        // The label's area is cut to the image so that no pixel outside it is read. The image
        // counts physical pixels, hence the division by the device pixel ratio before comparing
        // with logical ones.
        const QRect area = platform::twipsToPixelRect(label->geometry()).toAlignedRect() &
                           QRect(QPoint(0, 0), image.size() / image.devicePixelRatio());
        const AreaColours seen = areaColours(image, area);
        QVERIFY2(seen.background == face, qPrintable(label->text()));
        // Smoothed glyph edges mix with the background and thin strokes may not reach pure black,
        // so ink counts as black from a lightness below 60 on a scale up to 255.
        QVERIFY2(seen.darkest.lightness() < 60, qPrintable(label->text()));
    };
    expectReadable(dialog->fraColors(), dialog->lblName(0));
    expectReadable(dialog->fraOptions(), dialog->lblOptionName(11));
    expectReadable(dialog->fraOptions(), dialog->Label1());
    // A yes/no button's caption is black on light grey too.
    const QImage yes = dialog->optYes(0)->grab().toImage();
    const AreaColours seen = areaColours(yes, yes.rect());
    QCOMPARE(seen.background, face);
    QVERIFY(seen.darkest.lightness() < 60);
}

// The main window keeps its own colours and the desktop's palette: only the dialogs are
// painted in the designed colours.
void TestOptions::darkDesktopLeavesTheMainWindowAsItWas()
{
    const DarkDesktopPalette desktop;
    // 4227072 is 64 * 65536 + 128 * 256 + 0. Red is in the lowest byte, so the settings value
    // means red 0, green 128, blue 64, the formColor below.
    MainWindowFixture f(MainWindowFixture::settingsWith("FormColor", "4227072"));
    frmMain& w = f.window();
    const QColor formColor(0, 128, 64);
    {
        // The dialog lives in a block of its own: it has been built and destroyed by the time the
        // main window is looked at, so a lasting change it made there would show.
        frmOptions dialog(w, &w);
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(240, 240, 240));
    }
    QCOMPARE(w.palette().color(QPalette::Window), QColor(34, 32, 32));
    // The button colour of the dark palette: the main window's button still follows the desktop.
    QCOMPARE(w.cmdPopup().palette().color(QPalette::Button), QColor(66, 66, 69));
    QCOMPARE(w.backColor(), platform::fromQColor(formColor));
    const QImage shot = w.grab().toImage();
    // The background below the clock, left of the tuning panel's place: no control there.
    QCOMPARE(shot.pixelColor(QPoint(10, 44)), formColor);
}

void TestOptions::placement_data()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half the screen in twips. On a screen 800 pixels wide it is 800 * 15 / 2 = 6000; an even
    // width makes it a multiple of 15, so the middle falls on a whole pixel.
    const int half = screen.width() * 15 / 2; // offscreen screens have an even width
    QTest::addColumn<QRect>("main");          // twips
    QTest::addColumn<bool>("placedInTwips");
    QTest::addColumn<QPoint>("expected");

    // To the right means the main window's left edge plus its width w; to the left means its left
    // edge less the dialog's own width of 6705. The top edge is taken over unchanged in both
    // cases.
    const int w = 3000, h = 6000;
    QTest::newRow("left half: to the right") << QRect(0, 300, w, h) << true << QPoint(w, 300);
    QTest::newRow("just left of the middle: to the right")
        << QRect(half - 15, 300, w, h) << true << QPoint(half - 15 + w, 300);
    // Half the screen is not less than the left edge, so the dialog still goes right.
    QTest::newRow("exactly at the middle: to the right")
        << QRect(half, 450, w, h) << true << QPoint(half + w, 450);
    // One twip is less than a pixel, so this row passes only if the comparison uses the twips kept
    // by placeTwips() and not the window's position in pixels.
    QTest::newRow("one twip past the middle: to the left")
        << QRect(half + 1, 450, w, h) << true << QPoint(half + 1 - 6705, 450);
    QTest::newRow("right half: to the left")
        << QRect(half + 1500, 0, w, h) << true << QPoint(half + 1500 - 6705, 0);
    // Nothing keeps the dialog on the screen.
    QTest::newRow("far right, dialog off the right edge stays")
        << QRect(0, -300, screen.width() * 15, h) << true << QPoint(screen.width() * 15, -300);
    // Both coordinates are multiples of 15, so the way through pixels and back loses nothing and
    // the expected place is exact.
    QTest::newRow("moved in pixels since placing")
        << QRect(half + 15, 600, w, h) << false << QPoint(half + 15 - 6705, 600);
}

void TestOptions::placement()
{
    QFETCH(QRect, main);
    QFETCH(bool, placedInTwips);
    QFETCH(QPoint, expected);
    if (placedInTwips) {
        platform::placeTwips(&host_->window, main.x(), main.y(), main.width(), main.height());
    } else {
        // A window dragged after placing: the kept twips are stale, its pixels tell.
        platform::placeTwips(&host_->window, 0, 0, main.width(), main.height());
        // A plain move() goes past placeTwips(). The place kept from above is 0, 0, which would
        // send the dialog to the right; the expected place on the left shows that the pixels were
        // used.
        host_->window.move(main.x() / 15, main.y() / 15);
    }
    auto dialog = open();
    QCOMPARE(dialog->positionTwips(), expected);
    // The twips kept by the dialog and the real position of its window are checked apart, since
    // either could be wrong alone.
    QCOMPARE(dialog->pos(),
             QPoint(platform::twipsToPixels(expected.x()), platform::twipsToPixels(expected.y())));
}

void TestOptions::openingShowsTheVariablesAndRunsNothing()
{
    Vars& v = host_->v;
    // Every other option on, so a swap of two indices would show.
    v.OnTop = true;
    v.MapName3D = true;
    v.IdleTimerBold = true;
    v.IdleItemBold = true;
    v.ShowItemsTimers = true;
    v.FormColor = platform::rgbColor(1, 2, 3);
    v.ListColor2 = 255.4; // read as written, shown as a whole colour
    v.PausedMatchTimerColor = platform::rgbColor(0, 0, 255);
    v.LastMinuteMatchTimerColor = 16777215;
    v.MatchDuration = QStringLiteral("20:30");
    v.LastSeconds = -12;
    makeFile(QStringLiteral("Night.set"));

    // Built directly, because open() would clear the very records that have to be shown to be
    // empty.
    auto dialog = std::make_unique<frmOptions>(*host_, &host_->window);
    QVERIFY(host_->calls.isEmpty());
    QVERIFY(host_->dlg.asked.empty());
    QVERIFY(!dialog->Loading());

    for (int i = 0; i < frmOptions::YesNoCount; ++i) {
        // Options 0, 2, 4, 6 and 8 were switched on above, so even indices show Yes and odd ones
        // No.
        QCOMPARE(dialog->optYes(i)->isChecked(), i % 2 == 0);
        QCOMPARE(dialog->optNo(i)->isChecked(), i % 2 != 0);
    }
    QCOMPARE(dialog->lblColor(0)->backColor(), platform::rgbColor(1, 2, 3));
    // ListColor1 was not set by this test, so its swatch shows the initial 0, which is black.
    QCOMPARE(dialog->lblColor(1)->backColor(), 0.0);
    QCOMPARE(dialog->lblColor(2)->backColor(), 255.0);
    QCOMPARE(dialog->lblColor(11)->backColor(), platform::rgbColor(0, 0, 255));
    QCOMPARE(dialog->lblColor(12)->backColor(), 16777215.0);
    QCOMPARE(dialog->txtMatchDuration()->text(), QStringLiteral("20:30"));
    QCOMPARE(dialog->txtLastSeconds()->text(), QStringLiteral("-12"));
    QCOMPARE(namesInList(dialog->lstIniFiles()), QStringList{"Night"});
    // Nothing is selected even though there is an entry, and without a choice Delete has nothing
    // to act on.
    QCOMPARE(dialog->lstIniFiles()->currentIndex(), -1);
    QVERIFY(!dialog->cmdDelete()->isEnabled());
    // Opening changed no variable either.
    QCOMPARE(v.ListColor2, 255.4);
    QCOMPARE(v.MatchDuration, QStringLiteral("20:30"));
}

void TestOptions::yesNo_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("variable");
    // Procedures the click must run, in order. An empty list means that the variable changes and
    // nothing is redrawn.
    QTest::addColumn<QStringList>("onYes");
    QTest::addColumn<QStringList>("onNo");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    // Always on top is applied by the menu command when the dialog closes.
    QTest::newRow("0 always on top")
        << 0 << "OnTop" << QStringList{} << QStringList{} << "Always on top"
        << "Tavik window always on top";
    // The argument carries the new state, so the two directions differ here; the other rows expect
    // the same procedures both ways.
    QTest::newRow("1 two-colour list")
        << 1 << "ListColor" << QStringList{"ItemBackground(true)"}
        << QStringList{"ItemBackground(false)"} << "Item list in 2 colors mode"
        << "Item list with a 2 color background for easier reading";
    QTest::newRow("2 map name shadow")
        << 2 << "MapName3D" << QStringList{"ChangeMapNameColor"}
        << QStringList{"ChangeMapNameColor"} << "Map name with shadow"
        << "Shadow under the map name";
    QTest::newRow("3 active timers bold")
        << 3 << "ActiveTimerBold" << QStringList{"ChangeTimerColor"}
        << QStringList{"ChangeTimerColor"} << "Active timers are bold"
        << "When countdown going, timers are in bold font";
    QTest::newRow("4 idle timers bold")
        << 4 << "IdleTimerBold" << QStringList{"ChangeTimerColor"}
        << QStringList{"ChangeTimerColor"} << "Inactive timers are bold"
        << "When no countdown going, timers are in bold font";
    QTest::newRow("5 active items bold")
        << 5 << "ActiveItemBold" << QStringList{"ChangeTimerColor"}
        << QStringList{"ChangeTimerColor"} << "Active items are bold"
        << "When countdown going, item names are in bold font";
    QTest::newRow("6 idle items bold")
        << 6 << "IdleItemBold" << QStringList{"ChangeTimerColor"} << QStringList{"ChangeTimerColor"}
        << "Inactive items are bold"
        << "When no countdown going, item names are in bold font";
    QTest::newRow("7 category names bold")
        << 7 << "CategoryBold" << QStringList{"ChangeCategoryColor"}
        << QStringList{"ChangeCategoryColor"} << "Category names in bold"
        << "Category names are in bold font";
    // The respawn column changes the window's width, fitted after the rows are redrawn.
    QTest::newRow("8 respawn time column")
        << 8 << "ShowItemsTimers" << QStringList{"ChangeTimerColor", "AjusteLargeur"}
        << QStringList{"ChangeTimerColor", "AjusteLargeur"} << "Show items respawn time"
        << "Show time of respawn for each item";
    // The match timer reads it on its next tick.
    QTest::newRow("9 match timer decreasing")
        << 9 << "MatchTimerReverse" << QStringList{} << QStringList{} << "Match timer decreasing"
        << "Timer decreasing (a la CPM) or increasing (standard, a la OSP)";
}

void TestOptions::yesNo()
{
    QFETCH(int, index);
    QFETCH(QString, variable);
    QFETCH(QStringList, onYes);
    QFETCH(QStringList, onNo);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);

    auto dialog = open();
    QCOMPARE(dialog->lblOptionName(index)->text(), caption);
    QCOMPARE(dialog->lblOptionName(index)->toolTip(), toolTip);
    QCOMPARE(dialog->optYes(index)->toolTip(), toolTip);

    // Yes comes first and No second, so the second click is sure to change the state. A click on a
    // radio button that is already selected toggles nothing and would leave a handler untested.
    QTest::mouseClick(dialog->optYes(index), Qt::LeftButton);
    QCOMPARE(optionVariable(host_->v, variable), true);
    QCOMPARE(host_->calls, onYes);
    QVERIFY(dialog->optYes(index)->isChecked());

    // Without this the calls of the Yes click would still stand in front of those of the No click.
    host_->calls.clear();
    QTest::mouseClick(dialog->optNo(index), Qt::LeftButton);
    QCOMPARE(optionVariable(host_->v, variable), false);
    QCOMPARE(host_->calls, onNo);
    QVERIFY(!dialog->optYes(index)->isChecked());
}

void TestOptions::colorSwatch_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("variable");
    // State of the two-colour mode before the dialog opens; in the rows for the list colours it
    // decides the argument of ItemBackground.
    QTest::addColumn<bool>("listColor");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("clickName"); // on the colour's name instead of its swatch
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("caption");

    const QStringList timers{"ChangeTimerColor"};
    const QStringList clock{"ChangeGlobalTimerColor"};
    QTest::newRow("0 background") << 0 << "FormColor" << false << false << false
                                  << QStringList{"ChangeFormColor"} << "Background";
    // The list colours are applied with the two-colour mode as it stands.
    QTest::newRow("1 list colour 1, two-colour mode on")
        << 1 << "ListColor1" << true << false << false << QStringList{"ItemBackground(true)"}
        << "Item List - Color 1";
    QTest::newRow("2 list colour 2, two-colour mode off")
        << 2 << "ListColor2" << false << false << true << QStringList{"ItemBackground(false)"}
        << "Item List - Color 2";
    QTest::newRow("3 idle timer") << 3 << "IdleTimerColor" << false << false << false << timers
                                  << "Idle timer color";
    QTest::newRow("4 active timer")
        << 4 << "ActiveTimerColor" << false << false << true << timers << "Active timer color";
    QTest::newRow("5 idle item") << 5 << "IdleItemColor" << false << false << false << timers
                                 << "Idle item color";
    QTest::newRow("6 active item")
        << 6 << "ActiveItemColor" << false << false << false << timers << "Active item color";
    QTest::newRow("7 last seconds") << 7 << "LastSecondsTimerColor" << false << false << false
                                    << timers << "Last seconds timer color";
    QTest::newRow("8 category") << 8 << "CategoryColor" << false << false << false
                                << QStringList{"ChangeCategoryColor"} << "Category separator color";
    QTest::newRow("9 map name") << 9 << "MapNameColor" << false << false << false
                                << QStringList{"ChangeMapNameColor"} << "Map name color";
    QTest::newRow("10 match timer")
        << 10 << "MatchTimerColor" << false << false << false << clock << "Match timer color";
    QTest::newRow("11 paused match timer") << 11 << "PausedMatchTimerColor" << false << false
                                           << true << clock << "Paused match timer color";
    QTest::newRow("12 last minute") << 12 << "LastMinuteMatchTimerColor" << false << false << false
                                    << clock << "Last 60s match timer color";
    // A cancelled colour dialog still sets the variable and applies it.
    QTest::newRow("0 background, cancelled") << 0 << "FormColor" << false << true << false
                                             << QStringList{"ChangeFormColor"} << "Background";
    QTest::newRow("1 list colour 1, cancelled, by its name")
        << 1 << "ListColor1" << true << true << true << QStringList{"ItemBackground(true)"}
        << "Item List - Color 1";
    QTest::newRow("11 paused match timer, cancelled")
        << 11 << "PausedMatchTimerColor" << false << true << false << clock
        << "Paused match timer color";
}

void TestOptions::colorSwatch()
{
    QFETCH(int, index);
    QFETCH(QString, variable);
    QFETCH(bool, listColor);
    QFETCH(bool, cancelled);
    QFETCH(bool, clickName);
    QFETCH(QStringList, calls);
    QFETCH(QString, caption);

    // A stored colour with a fraction: the swatch holds it as a whole colour.
    colorVariable(host_->v, variable) = platform::rgbColor(10, 20, 30) + 0.25;
    // The dialog takes its values at opening, so the colour and the mode are both set before it is
    // built.
    host_->v.ListColor = listColor;
    auto dialog = open();
    QCOMPARE(dialog->lblName(index)->text(), caption);
    QCOMPARE(dialog->lblColor(index)->toolTip(), dialog->lblName(index)->toolTip());

    // Queued before the click, because the click runs the colour dialog to its end. An empty
    // optional plays the coach cancelling it.
    host_->dlg.colorAnswers.push_back(cancelled ? std::nullopt
                                                : std::optional<QColor>(QColor(200, 100, 50)));
    const platform::Control* target = clickName ? dialog->lblName(index) : dialog->lblColor(index);
    clickControl(dialog->fraColors(), target);

    QCOMPARE(host_->dlg.count(QStringLiteral("color")), 1);
    // The packed colour is 10 + 20 * 256 + 30 * 65536 = 1971210, stored here as 1971210.25. The
    // colour dialog starts from the whole colour without the quarter.
    QCOMPARE(host_->dlg.last(QStringLiteral("color"))->initialColor, QColor(10, 20, 30));
    // Holds the colour from before the choice, also after a new one has been picked.
    QCOMPARE(dialog->CurrentColor(), platform::rgbColor(10, 20, 30));
    // After a cancel the variable becomes 1971210: the old colour is set again as the swatch holds
    // it, so the fraction is gone.
    const double expected =
        cancelled ? platform::rgbColor(10, 20, 30) : platform::rgbColor(200, 100, 50);
    QCOMPARE(dialog->lblColor(index)->backColor(), expected);
    QCOMPARE(colorVariable(host_->v, variable), expected);
    QCOMPARE(host_->calls, calls);
}

void TestOptions::matchLength_data()
{
    // What the settings hold at opening. Entering the box drops a trailing ":00" and leaving it
    // with a valid length puts it back, so the expected text differs between rows that end with
    // "out" and those that do not.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("state");
    // "in"/"out" move the focus in and out, "away"/"back" switch to another window,
    // "=text" is what the coach typed over the box, other words are keys.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    // Where the insertion point stands at the end, counted in characters from the start of the
    // text.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QStringList>("calls");

    const QString ns = matchstate::NotStarted;
    QTest::newRow("entering shows whole minutes")
        << "20:00" << ns << QStringList{"in"} << "20" << 2 << "20:00" << QStringList{};
    // Leaving writes the text anew even without an edit. That puts the insertion point at its end,
    // 5, and the clock is set again to the same length.
    QTest::newRow("leaving unchanged shows 20:00 on the clock")
        << "20:00" << ns << QStringList{"in", "out"} << "20:00" << 5 << "20:00"
        << QStringList{"setMatchTimerText(20:00)"};
    // Left still moves the insertion point, from where the key put it.
    QTest::newRow("Down and Left at 1 do nothing")
        << "1:00" << ns << QStringList{"in", "Down", "Left"} << "1" << 0 << "1:00" << QStringList{};
    QTest::newRow("Up and Right at 98 do nothing")
        << "98:00" << ns << QStringList{"in", "Up", "Right"} << "98" << 2 << "98:00"
        << QStringList{};
    // 98 is the last value the keys step up to. The variable is still 97:00 because the box has
    // not been left.
    QTest::newRow("97 and Up gives 98, then stops")
        << "97:00" << ns << QStringList{"in", "Up", "Up"} << "98" << 2 << "97:00" << QStringList{};
    // The value goes 20, 19, 18 and back to 19: Left lowers it like Down, Right raises it like Up.
    QTest::newRow("Left and Right step too")
        << "20:00" << ns << QStringList{"in", "Left", "Left", "Right"} << "19" << 2 << "20:00"
        << QStringList{};
    // No leading number reads as 0.
    QTest::newRow("letters: Down does nothing")
        << "abc" << ns << QStringList{"in", "Down"} << "abc" << 3 << "abc" << QStringList{};
    QTest::newRow("letters: Up gives 1")
        << "abc" << ns << QStringList{"in", "Up"} << "1" << 1 << "abc" << QStringList{};
    // A step moves the number by 1 and leaves its fraction, so 20.5 becomes 19.5. Whether that is
    // a valid length is decided when the box is left, not at the key.
    QTest::newRow("a fraction survives Down")
        << "20.5" << ns << QStringList{"in", "Down"} << "19.5" << 4 << "20.5" << QStringList{};
    // Leaving with anything but whole minutes from 1 to 546 keeps the length in effect and
    // shows it again; the clock is not touched.
    QTest::newRow("a fraction is not whole minutes: kept")
        << "20.5:00" << ns << QStringList{"in", "Up", "out"} << "20.5:00" << 7 << "20.5:00"
        << QStringList{};
    // Only ":00" is removed on entering.
    QTest::newRow("seconds are kept: 20:30")
        << "20:30" << ns << QStringList{"in"} << "20:30" << 5 << "20:30" << QStringList{};
    // 20:30 is not a whole number of minutes, so leaving takes the refusing path: the length in
    // effect is shown again and, unlike with 20:00, the clock is not set.
    QTest::newRow("20:30 left as it is stays 20:30")
        << "20:30" << ns << QStringList{"in", "out"} << "20:30" << 5 << "20:30" << QStringList{};
    // Typed as "abc", the length was stored as "abc:00" and the next match ended on its first
    // tick showing "-1:-1".
    QTest::newRow("letters typed: kept") << "20:00" << ns << QStringList{"in", "=abc", "out"}
                                         << "20:00" << 5 << "20:00" << QStringList{};
    QTest::newRow("nothing typed: kept") << "20:00" << ns << QStringList{"in", "=", "out"}
                                         << "20:00" << 5 << "20:00" << QStringList{};
    QTest::newRow("0 minutes: kept") << "20:00" << ns << QStringList{"in", "=0", "out"} << "20:00"
                                     << 5 << "20:00" << QStringList{};
    QTest::newRow("a negative length: kept") << "20:00" << ns << QStringList{"in", "=-5", "out"}
                                             << "20:00" << 5 << "20:00" << QStringList{};
    QTest::newRow("a number and letters: kept") << "20:00" << ns << QStringList{"in", "=15m", "out"}
                                                << "20:00" << 5 << "20:00" << QStringList{};
    QTest::newRow("minutes and seconds typed: kept")
        << "20:00" << ns << QStringList{"in", "=15:30", "out"} << "20:00" << 5 << "20:00"
        << QStringList{};
    // 547 minutes are past the largest time value, 546:07.
    QTest::newRow("547 minutes: kept") << "20:00" << ns << QStringList{"in", "=547", "out"}
                                       << "20:00" << 5 << "20:00" << QStringList{};
    // 546 minutes are 32760 seconds and 546:07 is 32767, while 547 minutes would be 32820. So 546
    // is the last whole minute within the limit. It can be typed although the keys stop at 98.
    QTest::newRow("546 minutes, the longest")
        << "20:00" << ns << QStringList{"in", "=546", "out"} << "546:00" << 6 << "546:00"
        << QStringList{"setMatchTimerText(546:00)"};
    QTest::newRow("1 minute, the shortest")
        << "20:00" << ns << QStringList{"in", "=1", "out"} << "1:00" << 4 << "1:00"
        << QStringList{"setMatchTimerText(1:00)"};
    QTest::newRow("kept while the match goes too")
        << "20:00" << matchstate::Going << QStringList{"in", "=abc", "out"} << "20:00" << 5
        << "20:00" << QStringList{};
    // The leading number of 20:30 is 20; the step writes 21 and the seconds fall away.
    QTest::newRow("the leading number of 20:30 steps")
        << "20:30" << ns << QStringList{"in", "Up"} << "21" << 2 << "20:30" << QStringList{};
    QTest::newRow("a typed length becomes the duration")
        << "20:00" << ns << QStringList{"in", "=15", "out"} << "15:00" << 5 << "15:00"
        << QStringList{"setMatchTimerText(15:00)"};
    // The variable loses the blanks around it; the box keeps what it holds.
    QTest::newRow("blanks around a typed length")
        << "20:00" << ns << QStringList{"in", "= 15", "out"} << " 15:00" << 6 << "15:00"
        << QStringList{"setMatchTimerText(15:00)"};
    // Every key first puts the insertion point after the fourth character.
    QTest::newRow("a typed key goes in after the fourth character")
        << "123456" << ns << QStringList{"in", "Home", "x"} << "1234x56" << 5 << "123456"
        << QStringList{};
    // With two characters there is no fourth one, so the insertion point goes to the end: Home and
    // then 5 gives 205, not 520.
    QTest::newRow("a short text takes a key at its end")
        << "20:00" << ns << QStringList{"in", "Home", "5"} << "205" << 3 << "20:00"
        << QStringList{};
    // The new length is stored while a match goes as well, but the clock is set from this box just
    // while the match has not started.
    QTest::newRow("while the match goes the clock is left alone")
        << "20:00" << matchstate::Going << QStringList{"in", "Up", "out"} << "21:00" << 5 << "21:00"
        << QStringList{};
    QTest::newRow("while paused the clock is left alone")
        << "20:00" << matchstate::Paused << QStringList{"in", "Down", "out"} << "19:00" << 5
        << "19:00" << QStringList{};
    // Looking at another window is not leaving the box; no ":00" piles up.
    QTest::newRow("another window in between")
        << "20:00" << ns << QStringList{"in", "away", "back", "out"} << "20:00" << 5 << "20:00"
        << QStringList{"setMatchTimerText(20:00)"};
}

// Plays the steps in order and compares the state after the last one. The order of the branches
// matters: the four focus words are tried first, then texts with a leading '=', then the named
// keys; whatever is left, such as "x" or "5", is typed as characters.
void TestOptions::matchLength()
{
    QFETCH(QString, stored);
    QFETCH(QString, state);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, duration);
    QFETCH(QStringList, calls);

    host_->v.MatchDuration = stored;
    host_->v.MatchState = state;
    auto dialog = open();
    QLineEdit* box = dialog->txtMatchDuration();
    QCOMPARE(box->toolTip(), QStringLiteral("Length in minutes of the match"));
    const QMap<QString, Qt::Key> keys = {{"Up", Qt::Key_Up},
                                         {"Down", Qt::Key_Down},
                                         {"Left", Qt::Key_Left},
                                         {"Right", Qt::Key_Right},
                                         {"Home", Qt::Key_Home}};
    for (const QString& step : steps) {
        if (step == QLatin1String("in"))
            focusIn(box);
        else if (step == QLatin1String("out"))
            focusOut(box);
        else if (step == QLatin1String("away"))
            focusOut(box, Qt::ActiveWindowFocusReason);
        else if (step == QLatin1String("back"))
            focusIn(box, Qt::ActiveWindowFocusReason);
        else if (step.startsWith(QLatin1Char('=')))
            box->setText(step.mid(1));
        else if (keys.contains(step))
            QTest::keyClick(box, keys.value(step));
        else
            QTest::keyClicks(box, step);
    }
    QCOMPARE(box->text(), text);
    QCOMPARE(box->cursorPosition(), caret);
    QCOMPARE(host_->v.MatchDuration, duration);
    QCOMPARE(host_->calls, calls);
}

void TestOptions::lastSeconds_data()
{
    // What is typed must come out as a whole number from -32768 to 32767. Anything else is
    // dropped, and the box goes back to the value in effect.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("blanks around 7") << " 7 " << 7 << "7";
    // Halves go to the even neighbour.
    QTest::newRow("2.5 gives 2") << "2.5" << 2 << "2";
    // 3.5 goes up to the even 4 just as 2.5 above goes down to the even 2; rounding halves up
    // would have given 3 there.
    QTest::newRow("3.5 gives 4") << "3.5" << 4 << "4";
    QTest::newRow("-2.5 gives -2") << "-2.5" << -2 << "-2";
    QTest::newRow("2.6 gives 3") << "2.6" << 3 << "3";
    QTest::newRow("smallest value") << "-32768" << -32768 << "-32768";
    QTest::newRow("largest value") << "32767" << 32767 << "32767";
    // Unusable text keeps the value in effect (5) and shows it again.
    QTest::newRow("letters keep 5") << "abc" << 5 << "5";
    QTest::newRow("empty keeps 5") << "" << 5 << "5";
    QTest::newRow("blanks only keep 5") << "   " << 5 << "5";
    QTest::newRow("40000 is out of range, keeps 5") << "40000" << 5 << "5";
    // The range applies to the rounded number: 32767.5 goes to its even neighbour 32768, one past
    // the largest value.
    QTest::newRow("32767.5 rounds out of range, keeps 5") << "32767.5" << 5 << "5";
    QTest::newRow("a number with letters after it keeps 5") << "12s" << 5 << "5";
}

void TestOptions::lastSeconds()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);

    auto dialog = open();
    QLineEdit* box = dialog->txtLastSeconds();
    QCOMPARE(box->text(), QStringLiteral("5"));
    QCOMPARE(box->toolTip(),
             QStringLiteral("Timers blink when under this number of seconds from respawning"));
    // The text is judged when the box is left, not while it is typed, so the focus goes in before
    // setText() and out after it.
    focusIn(box);
    box->setText(typed);
    focusOut(box);
    QCOMPARE(int(host_->v.LastSeconds), value);
    QCOMPARE(box->text(), shown);
    // The countdowns read it on their next tick; nothing is redrawn now.
    QVERIFY(host_->calls.isEmpty());
}

void TestOptions::arrowsMoveTheInsertionPoint_data()
{
    QTest::addColumn<bool>("duration"); // the match-length box, or the last-seconds one
    QTest::addColumn<QString>("typed");
    // Keys pressed then in the entered box.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");

    // In the match-length box a key first steps the value and puts the insertion point after
    // the fourth character; Left and Right then move it as in any box.
    QTest::newRow("length: Left steps down, then moves back")
        << true << "20" << QStringList{"Left"} << "19" << 1;
    QTest::newRow("length: Right steps up, and stays at the end")
        << true << "20" << QStringList{"Right"} << "21" << 2;
    // First Left: 20 becomes 19, the insertion point goes to the end at 2 and then back to 1. The
    // second one starts over with 18, the end, and back to 1, so the two moves do not add up.
    QTest::newRow("length: Left twice moves back once from the fourth character")
        << true << "20" << QStringList{"Left", "Left"} << "18" << 1;
    QTest::newRow("length: Left then Right")
        << true << "20" << QStringList{"Left", "Right"} << "20" << 2;
    // Home leaves the insertion point at 0. Right then finds a number above 98 and does not raise
    // it, puts the point at 4 and moves it on to 5.
    QTest::newRow("length: Right past the fourth character")
        << true << "123456" << QStringList{"Home", "Right"} << "123456" << 5;
    // Lowering is not held back by the 98, so 123456 becomes 123455; the insertion point is put at
    // 4 and moves back to 3.
    QTest::newRow("length: Left before the fourth character")
        << true << "123456" << QStringList{"Left"} << "123455" << 3;
    // The value goes 12, 13, 12. A one-line box does not move the insertion point on Up and Down,
    // so it stays where the step put it, at the end.
    QTest::newRow("length: Up and Down leave it after the fourth character")
        << true << "12" << QStringList{"Up", "Down"} << "12" << 2;
    // The last-seconds box has no stepping: the number stays and the insertion point moves as
    // usual, here from 3 to 2.
    QTest::newRow("last seconds: Left") << false << "123" << QStringList{"Left"} << "123" << 2;
    QTest::newRow("last seconds: Left, Left, Right")
        << false << "123" << QStringList{"Left", "Left", "Right"} << "123" << 2;
    QTest::newRow("last seconds: Home, Right")
        << false << "123" << QStringList{"Home", "Right"} << "123" << 1;
}

// Left and Right keep moving the insertion point of the text boxes once a value has changed.
void TestOptions::arrowsMoveTheInsertionPoint()
{
    QFETCH(bool, duration);
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(int, caret);

    auto dialog = open();
    QLineEdit* box = duration ? dialog->txtMatchDuration() : dialog->txtLastSeconds();
    focusIn(box);
    // Typed over what the box held; the insertion point is at the end.
    box->setText(typed);
    // The carets in the table count from this start: setText() leaves the insertion point behind
    // the last character.
    QCOMPARE(box->cursorPosition(), int(typed.size()));
    const QMap<QString, Qt::Key> named = {{"Left", Qt::Key_Left},
                                          {"Right", Qt::Key_Right},
                                          {"Up", Qt::Key_Up},
                                          {"Down", Qt::Key_Down},
                                          {"Home", Qt::Key_Home}};
    for (const QString& key : keys)
        QTest::keyClick(box, named.value(key));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->cursorPosition(), caret);
}

void TestOptions::unstorableTextIsRefusedWhenTyped_data()
{
    QTest::addColumn<QString>("how"); // "type" a key or "paste" the text
    QTest::addColumn<QString>("text");
    // Refused text must leave the box unchanged and bring one message; accepted text is added at
    // the end and brings none.
    QTest::addColumn<bool>("refused");

    QTest::newRow("euro sign typed") << "type" << QStringLiteral("\u20ac") << true;
    QTest::newRow("letter beyond Latin-1 pasted") << "paste" << QStringLiteral("2\u0151") << true;
    QTest::newRow("line break pasted") << "paste" << QStringLiteral("2\n0") << true;
    QTest::newRow("carriage return pasted") << "paste" << QStringLiteral("2\r") << true;
    // The file's 8-bit text holds these as they are.
    QTest::newRow("Latin-1 letter typed") << "type" << QStringLiteral("\u00e9") << false;
    QTest::newRow("Latin-1 text pasted") << "paste" << QStringLiteral("1\u00bd") << false;
}

void TestOptions::unstorableTextIsRefusedWhenTyped()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    auto dialog = open();
    dialog->show();
    QLineEdit* box = dialog->txtMatchDuration();
    focusIn(box);
    // Entering has dropped the ":00" of 20:00; the texts expected below start from this 20.
    QCOMPARE(box->text(), QStringLiteral("20"));
    // Goes to the end without selecting anything. With a selection the new text would replace the
    // 20 instead of following it.
    box->end(false);
    if (how == QLatin1String("type")) {
        // There is no key code, just the text, so a character can be typed for which the keyboard
        // layout of the test machine has no key.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(box, &key);
    } else {
        QGuiApplication::clipboard()->setText(text);
        box->paste();
    }
    // A refusal turns down the whole insertion and not just the bad character: pasting "2", a line
    // break and "0" leaves 20, without the first 2 added to it.
    QCOMPARE(box->text(), refused ? QStringLiteral("20") : QStringLiteral("20") + text);
    // The message may come from the event loop instead of from inside the key press or paste, so
    // pending events are run before it is counted.
    QCoreApplication::processEvents();
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), refused ? 1 : 0);
    if (refused) {
        const auto* message = host_->dlg.last(QStringLiteral("message"));
        QCOMPARE(message->title, QStringLiteral("Tavik"));
        QCOMPARE(message->icon, MsgIcon::Exclamation);
        QVERIFY2(message->text.contains(QStringLiteral("was not taken")),
                 qPrintable(message->text));
    }
    // Refused before anything is written: leaving the box keeps the length in effect (a text
    // the file could hold but that is no whole number of minutes is kept out too), and OK saves
    // a value the file can hold.
    focusOut(box);
    QCOMPARE(host_->v.MatchDuration, QStringLiteral("20:00"));
    dialog->cmdSave()->click();
    // The copy made by the host at the moment of the save is checked, and so what went out to the
    // file, not what the variable may hold later.
    QVERIFY(platform::isStorableText(host_->written.MatchDuration));
    // The same count as before: neither leaving the box nor saving adds a message of its own.
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), refused ? 1 : 0);
}

void TestOptions::storedTextIsShownWithoutARefusal()
{
    // A length read from a hand-edited file, with a carriage return inside its line: the box
    // shows it as it is, and only a save says that the file cannot hold it.
    host_->v.MatchDuration = QStringLiteral("20\r00");
    auto dialog = open();
    dialog->show();
    // Gives a message that was put off to the event loop the chance to appear before the count is
    // taken.
    QCoreApplication::processEvents();
    QCOMPARE(dialog->txtMatchDuration()->text(), QStringLiteral("20\r00"));
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), 0);
}

void TestOptions::okWrites_data()
{
    QTest::addColumn<bool>("writeSucceeds");
    QTest::addColumn<QStringList>("refusedKeys");
    QTest::addColumn<int>("icon"); // of the message, None when there is none
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("doesNotSay");

    QTest::newRow("written") << true << QStringList{} << int(MsgIcon::None) << QStringList{}
                             << QStringList{};
    QTest::newRow("write fails: reported, still closes")
        << false << QStringList{} << int(MsgIcon::Critical)
        << QStringList{"could not be written (No space left on device)",
                       "not saved as the defaults", "The file keeps what it held before."}
        << QStringList{};
    // Every other key reached the file: the message must not say the options were not saved.
    QTest::newRow("one key refused: says which, and that the rest was saved")
        << true << QStringList{"MatchDuration"} << int(MsgIcon::Exclamation)
        << QStringList{"were saved", "except MatchDuration"}
        << QStringList{"not saved as the defaults", "could not be written"};
}

// OK runs one write with an empty name, turns the report into at most one message and closes the
// dialog. The result is Accepted in all rows, the failed write included, so a full disk does not
// keep the coach in the dialog.
void TestOptions::okWrites()
{
    QFETCH(bool, writeSucceeds);
    QFETCH(QStringList, refusedKeys);
    QFETCH(int, icon);
    QFETCH(QStringList, says);
    QFETCH(QStringList, doesNotSay);
    host_->writeSucceeds = writeSucceeds;
    host_->refusedKeys = refusedKeys;
    auto dialog = open();
    dialog->show();
    dialog->cmdSave()->click();
    // Just the write and no redraw: changes made in the dialog are applied to the main window when
    // they are made, not on OK.
    QCOMPARE(host_->calls, QStringList{"WriteIniFile()"});
    const bool reported = icon != int(MsgIcon::None);
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), reported ? 1 : 0);
    if (reported) {
        const auto* message = host_->dlg.last(QStringLiteral("message"));
        QCOMPARE(message->title, QStringLiteral("Tavik"));
        QCOMPARE(int(message->icon), icon);
        QCOMPARE(message->buttons, MsgButtons::OK);
        // The message has to name the file with its full path, written with the separators of the
        // platform.
        QVERIFY2(message->text.contains(
                     QDir::toNativeSeparators(QDir(folder_->path()).filePath("Tavik.ini"))),
                 qPrintable(message->text));
        for (const QString& part : says)
            QVERIFY2(message->text.contains(part), qPrintable(message->text));
        for (const QString& part : doesNotSay)
            QVERIFY2(!message->text.contains(part), qPrintable(message->text));
    }
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TestOptions::cancelReadsThenRedraws()
{
    auto dialog = open();
    dialog->show();
    // The respawn column switched on: Cancel restores it and fits the width to it again,
    // after the rows have been redrawn.
    dialog->optYes(8)->click();
    host_->calls.clear();
    // Plays the settings file. It has the column off again, and the two-colour mode on, so that
    // the argument of ItemBackground shows whether the freshly read value is used.
    host_->onRead = [](Vars& v, const QString&) {
        v.ShowItemsTimers = false;
        v.ListColor = true;
    };
    dialog->cmdCancel()->click();
    // Index 0 is the read, so the colour procedures start at 1 and ItemBackground(false) stands at
    // 3. The read has to come first, or the redraws would show the abandoned values; fitting the
    // width comes last.
    QStringList expected =
        QStringList{"ReadIniFile()"} + SixColorProcedures + QStringList{"AjusteLargeur"};
    // ItemBackground gets the two-colour mode just read.
    expected[3] = QStringLiteral("ItemBackground(true)");
    QCOMPARE(host_->calls, expected);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void TestOptions::cancelLeavesTheBoardAsItWas_data()
{
    QTest::addColumn<bool>("stored"); // "Show items respawn time" in the settings file
    QTest::addColumn<bool>("going");
    // The window stayed 2530 wide with the column off, the idle rows showing it.
    QTest::newRow("column off, switched on, cancelled") << false << false;
    // The reverse cut the column off.
    QTest::newRow("column on, switched off, cancelled") << true << false;
    QTest::newRow("during a match, column off, switched on, cancelled") << false << true;
    QTest::newRow("during a match, column on, switched off, cancelled") << true << true;
}

void TestOptions::cancelLeavesTheBoardAsItWas()
{
    QFETCH(bool, stored);
    QFETCH(bool, going);
    // The real main window, so what is checked is the board the coach looks at.
    MainWindowFixture f(
        MainWindowFixture::settingsWith("ShowItemsTimers", stored ? "True" : "False"));
    f.loadMap("Rail : 30\r\nQuad : 120");
    // During a match one row is clicked, so that it can be compared with row 2, which is left
    // idle.
    if (going) {
        f.startMatch();
        f.click(*f.row(1).lblItem);
    }
    // The column takes 480 twips, 32 pixels: that is the difference between 2530 and 2050 here,
    // and again between the two left edges of the clock and the two row widths checked after
    // Cancel.
    const int width = f.window().sizeTwips().width();
    QCOMPARE(width, stored ? 2530 : 2050);
    {
        frmOptions dialog(f.window(), &f.window());
        dialog.show();
        (stored ? dialog.optNo(8) : dialog.optYes(8))->click();
        // Shows that the click did change the window. Otherwise Cancel would have nothing to undo
        // and the checks after it would prove nothing.
        QVERIFY(f.window().sizeTwips().width() != width);
        dialog.cmdCancel()->click();
    }
    QCOMPARE(f.vars().ShowItemsTimers, stored);
    QCOMPARE(f.window().sizeTwips().width(), width);
    QCOMPARE(f.window().lblMatchTimer().left(), stored ? 1800 : 1320);
    QCOMPARE(f.row(2).lblFond->width(), stored ? 2180 : 1700);
    // An idle row shows the column exactly when it is on, but never while a match goes.
    QCOMPARE(f.row(2).lblTimerGlobal->isVisible(), stored && !going);
    // The clicked row does show the column during the match, provided the option is on.
    if (going && stored)
        QVERIFY(f.row(1).lblTimerGlobal->isVisible());
}

void TestOptions::pendingEditIsCommitted_data()
{
    QTest::addColumn<bool>("inDuration"); // else the last-seconds box
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("calls");

    // The commit comes first: the clock gets 25:00 and then the file is written. In the other
    // order the file would hold the old 20:00.
    QTest::newRow("Enter in the match-length box")
        << true << int(Qt::Key_Return) << QStringList{"setMatchTimerText(25:00)", "WriteIniFile()"};
    // Esc commits the text as well, before the settings are read back. ItemBackground(false) stays
    // as listed because this test sets no onRead that could change the mode.
    QTest::newRow("Esc in the match-length box")
        << true << int(Qt::Key_Escape)
        << QStringList{"setMatchTimerText(25:00)", "ReadIniFile()"} + SixColorProcedures +
               QStringList{"AjusteLargeur"};
    // The number of seconds has no procedure to run when it changes, so the write is the one call.
    QTest::newRow("Enter in the last-seconds box")
        << false << int(Qt::Key_Return) << QStringList{"WriteIniFile()"};
}

void TestOptions::pendingEditIsCommitted()
{
    QFETCH(bool, inDuration);
    QFETCH(int, key);
    QFETCH(QStringList, calls);

    auto dialog = open();
    dialog->show();
    QLineEdit* box = inDuration ? dialog->txtMatchDuration() : dialog->txtLastSeconds();
    focusIn(box);
    box->setText(QStringLiteral("25"));
    // No focusOut() comes before the key, so the dialog itself has to commit the text that is
    // still being edited.
    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(host_->calls, calls);
    QVERIFY(!dialog->isVisible());
    if (key == Qt::Key_Return) {
        // What was typed is what was saved.
        if (inDuration)
            QCOMPARE(host_->written.MatchDuration, QStringLiteral("25:00"));
        else
            QCOMPARE(int(host_->written.LastSeconds), 25);
    }
    // The box leaving for good later on must not commit it a second time.
    focusOut(box);
    // A second commit would show here as another setMatchTimerText, or in the text below as a
    // second ":00".
    QCOMPARE(host_->calls, calls);
    if (inDuration)
        QCOMPARE(box->text(), QStringLiteral("25:00"));
}

// The close box lies between OK and Cancel. The changes stay in the variables as with OK, but no
// file is written; the result is Rejected as with Cancel, but the old values are not read back.
void TestOptions::closeBoxSavesAndRestoresNothing()
{
    auto dialog = open();
    dialog->show();
    dialog->optYes(3)->click();
    // Drops the redraw caused by the click, so that the list shows what closing alone does.
    host_->calls.clear();
    // A length still being typed stays in effect like every other change.
    focusIn(dialog->txtMatchDuration());
    dialog->txtMatchDuration()->setText(QStringLiteral("30"));
    dialog->close();
    QCOMPARE(host_->calls, QStringList{"setMatchTimerText(30:00)"});
    QCOMPARE(host_->v.MatchDuration, QStringLiteral("30:00"));
    QVERIFY(host_->v.ActiveTimerBold);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void TestOptions::emptyFolder()
{
    auto dialog = open();
    QCOMPARE(dialog->lstIniFiles()->count(), 0);
    QVERIFY(!dialog->cmdDelete()->isEnabled());
    dialog->cmdSaveAs()->click(); // the input box is cancelled
    const auto* input = host_->dlg.last(QStringLiteral("input"));
    QVERIFY(input);
    QCOMPARE(input->text, QStringLiteral("Enter the name of this option set"));
    QCOMPARE(input->title, QStringLiteral("/writeconfig mykewlcfg"));
    // The input box offers the name of the selected set; with none selected the offer is empty.
    QCOMPARE(input->defaultAnswer, QString());
    QVERIFY(host_->calls.isEmpty());
    // A cancelled save creates no set, so Delete stays disabled.
    QVERIFY(!dialog->cmdDelete()->isEnabled());
}

void TestOptions::listAtOpening()
{
    // Besides three sets there are things that must be left out of the list: a file with another
    // extension, a hidden one and, made below, a folder whose name ends in ".set".
    for (const char* name : {"tdm.set", "Duel.set", "ctf.set", "q3dm6.txt", ".old.set"})
        makeFile(QString::fromLatin1(name));
    QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("archive.set")));
    auto dialog = open();
    // Sorted without regard to case; by character code the capital D would put Duel in front of
    // ctf.
    QCOMPARE(namesInList(dialog->lstIniFiles()), (QStringList{"ctf", "Duel", "tdm"}));
    QCOMPARE(dialog->lstIniFiles()->currentIndex(), -1);
    QCOMPARE(dialog->lstIniFiles()->currentText(), QString());
}

void TestOptions::saveAsTrimsTheName()
{
    makeFile(QStringLiteral("Day.set"));
    host_->v.MatchDuration = QStringLiteral("15:00");
    auto dialog = open();
    // With blanks on both sides, a name taken over as typed would give a file called " Night
    // .set".
    host_->dlg.inputAnswers.push_back(QStringLiteral(" Night "));
    dialog->cmdSaveAs()->click();
    // Rebuilding the list selects nothing, so no set is read.
    QCOMPARE(host_->calls, QStringList{"WriteIniFile(Night.set)"});
    QCOMPARE(fileContent(QStringLiteral("Night.set")),
             QByteArray("[Options]\nMatchDuration=15:00\n"));
    QCOMPARE(namesInList(dialog->lstIniFiles()), (QStringList{"Day", "Night"}));
    QCOMPARE(dialog->lstIniFiles()->currentIndex(), -1);
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), 0);
    // A save enables Delete although no entry is selected. What a click does with nothing selected
    // is checked in deleteWithNoEntrySelectedDoesNothing().
    QVERIFY(!dialog->cmdDelete()->isEnabled());
}

void TestOptions::saveAsCancelledOrBlankSavesNothing_data()
{
    // The optional tells two answers apart: without a value the input box was cancelled, with an
    // empty string it was confirmed without a name. Neither may write anything.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("input box cancelled") << std::optional<QString>();
    QTest::newRow("empty answer") << std::optional<QString>(QString());
    QTest::newRow("blanks only") << std::optional<QString>(QStringLiteral("   "));
}

void TestOptions::saveAsCancelledOrBlankSavesNothing()
{
    QFETCH(std::optional<QString>, answer);
    makeFile(QStringLiteral("Day.set"));
    auto dialog = open();
    host_->dlg.inputAnswers.push_back(answer);
    dialog->cmdSaveAs()->click();
    QVERIFY(host_->calls.isEmpty());
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), 0);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{"Day.set"});
}

void TestOptions::saveAsOverExistingSet_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("OK overwrites") << MsgAnswer::OK;
    QTest::newRow("Cancel leaves file and list") << MsgAnswer::Cancel;
}

void TestOptions::saveAsOverExistingSet()
{
    QFETCH(MsgAnswer, answer);
    makeFile(QStringLiteral("Night.set"));
    makeFile(QStringLiteral("Day.set"));
    host_->v.MatchDuration = QStringLiteral("15:00");
    auto dialog = open();
    // Day is selected so that the outcome can be seen in the list: a save rebuilds the list and
    // drops the selection, a cancelled one keeps Day.
    chooseSet(dialog->lstIniFiles(), QStringLiteral("Day"));
    host_->calls.clear();
    host_->dlg.inputAnswers.push_back(QStringLiteral("Night"));
    // Queued before the click like the name above, as the input box and the question are both
    // answered while the click is being handled.
    host_->dlg.messageAnswers.push_back(answer);
    dialog->cmdSaveAs()->click();

    const auto* question = host_->dlg.last(QStringLiteral("message"));
    QVERIFY(question);
    QCOMPARE(question->title, QStringLiteral("/overwrite ?"));
    QCOMPARE(
        question->text,
        QStringLiteral("This file already exists. Click OK to overwrite it, or Cancel to cancel"));
    QCOMPARE(question->buttons, MsgButtons::OKCancel);
    QCOMPARE(question->icon, MsgIcon::None);
    QCOMPARE(namesInList(dialog->lstIniFiles()), (QStringList{"Day", "Night"}));
    if (answer == MsgAnswer::OK) {
        QCOMPARE(host_->calls, QStringList{"WriteIniFile(Night.set)"});
        QCOMPARE(fileContent(QStringLiteral("Night.set")),
                 QByteArray("[Options]\nMatchDuration=15:00\n"));
        QCOMPARE(dialog->lstIniFiles()->currentIndex(), -1);
    } else {
        QVERIFY(host_->calls.isEmpty());
        // "old" is what makeFile() wrote, so the set was not even truncated before the question
        // was answered.
        QCOMPARE(fileContent(QStringLiteral("Night.set")), QByteArray("old"));
        QCOMPARE(dialog->lstIniFiles()->currentText(), QStringLiteral("Day"));
    }
    // Delete was enabled by the choice and stays so.
    QVERIFY(dialog->cmdDelete()->isEnabled());
}

void TestOptions::chosenSetIsOfferedAndCanBeOverwritten_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");     // the set's entry in the list
    QTest::addColumn<QString>("duration"); // the value the save writes into the set
    QTest::newRow("plain extension") << "Night.set"
                                     << "Night"
                                     << "12:00";
    QTest::newRow("extension in capitals") << "Duel.SET"
                                           << "Duel"
                                           << "15:00";
}

void TestOptions::chosenSetIsOfferedAndCanBeOverwritten()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, duration);
    makeFile(file);
    auto dialog = open();
    chooseSet(dialog->lstIniFiles(), name);
    // Choosing the set has recorded a read and its redraws. They are dropped so that the save
    // stands alone in the list.
    host_->calls.clear();
    // Changed after the set was chosen, so that the content compared below can come from this save
    // alone.
    host_->v.MatchDuration = duration;
    // OK in the input box with the offered name, then OK in the overwrite question: the chosen
    // set's own file is replaced, no second file appears under the same name.
    host_->dlg.inputAnswers.push_back(name);
    host_->dlg.messageAnswers.push_back(MsgAnswer::OK);
    dialog->cmdSaveAs()->click();
    // The offer is the text of the entry, without the extension, so confirming it leads back to
    // the same set.
    QCOMPARE(host_->dlg.last(QStringLiteral("input"))->defaultAnswer, name);
    QCOMPARE(host_->dlg.last(QStringLiteral("message"))->title, QStringLiteral("/overwrite ?"));
    // The set's own spelling is written to. Just adding ".set" would send Duel to Duel.set, a
    // second file beside Duel.SET wherever file names mind case.
    QCOMPARE(host_->calls, QStringList{QStringLiteral("WriteIniFile(%1)").arg(file)});
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{file});
    QCOMPARE(fileContent(file), "[Options]\nMatchDuration=" + duration.toUtf8() + "\n");
    QCOMPARE(namesInList(dialog->lstIniFiles()), QStringList{name});
}

void TestOptions::extensionTypedIntoTheName()
{
    auto dialog = open();
    host_->dlg.inputAnswers.push_back(QStringLiteral("night.set"));
    dialog->cmdSaveAs()->click();
    // The extension is added to the name as typed, even if the name ends with it already:
    // night.set becomes night.set.set.
    QCOMPARE(host_->calls, QStringList{"WriteIniFile(night.set.set)"});
    QVERIFY(QFile::exists(QDir(folder_->path()).filePath("night.set.set")));
    // Only the final ".set" goes, so the entry names the file just written.
    QCOMPARE(namesInList(dialog->lstIniFiles()), QStringList{"night.set"});
    host_->calls.clear();
    chooseSet(dialog->lstIniFiles(), QStringLiteral("night.set"));
    // value(0) gives an empty string when nothing was recorded, so a missing read fails the
    // comparison instead of reaching past the end of the list.
    QCOMPARE(host_->calls.value(0), QStringLiteral("ReadIniFile(night.set.set)"));
}

void TestOptions::eachEntryActsOnItsFile_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file"); // read when chosen, deleted by "Delete"

    // Once listed twice as "night": choosing either read night.set, deleting either removed it.
    QTest::newRow("extension typed into the name")
        << QStringList{"night.set", "night.set.set"} << QStringList{"night", "night.set"}
        << "night.set"
        << "night.set.set";
    QTest::newRow("the plain set beside it")
        << QStringList{"night.set", "night.set.set"} << QStringList{"night", "night.set"} << "night"
        << "night.set";
    // Once listed as "ab", which names no file.
    QTest::newRow(".set inside the name")
        << QStringList{"a.setb.set", "ab.set"} << QStringList{"a.setb", "ab"} << "a.setb"
        << "a.setb.set";
    // Once listed as "Duel.SET", whose choice read Duel.SET.set and gave "wrong file format".
    QTest::newRow("extension in capitals")
        << QStringList{"Duel.SET", "ctf.set"} << QStringList{"ctf", "Duel"} << "Duel"
        << "Duel.SET";
}

// Follows the way from a list entry to its file twice, by reading it and by deleting it. Both have
// to hit the same file, while the other set stays on disk and in the list.
void TestOptions::eachEntryActsOnItsFile()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    for (const QString& name : files)
        makeFile(name);
    auto dialog = open();
    QCOMPARE(namesInList(dialog->lstIniFiles()), names);
    chooseSet(dialog->lstIniFiles(), chosen);
    QCOMPARE(host_->calls.value(0), QStringLiteral("ReadIniFile(%1)").arg(file));

    host_->dlg.messageAnswers.push_back(MsgAnswer::Yes);
    dialog->cmdDelete()->click();
    QCOMPARE(host_->dlg.last(QStringLiteral("message"))->text,
             QStringLiteral("Do you really want to delete this set : ") + chosen);
    // The expectation is worked out from the data row: its files without the chosen one. Both
    // sides are then sorted in the same way, since the table and the folder listing need not agree
    // in their order.
    QStringList left = files;
    left.removeOne(file);
    QStringList onDisk = QDir(folder_->path()).entryList(QDir::Files);
    onDisk.sort();
    left.sort();
    QCOMPARE(onDisk, left);
    names.removeOne(chosen);
    QCOMPARE(namesInList(dialog->lstIniFiles()), names);
}

void TestOptions::choosingASetLoadsAndAppliesIt()
{
    makeFile(QStringLiteral("Day.set"));
    makeFile(QStringLiteral("Night.set"));
    auto dialog = open();
    // Answers for Night.set alone: reading another file would leave the variables as they were and
    // fail the checks below.
    host_->onRead = [](Vars& v, const QString& file) {
        if (file != QLatin1String("Night.set"))
            return;
        v.ListColor = true;
        v.ShowItemsTimers = true;
        v.FormColor = platform::rgbColor(0, 0, 128);
        v.MatchDuration = QStringLiteral("15:00");
        v.LastSeconds = 9;
    };
    chooseSet(dialog->lstIniFiles(), QStringLiteral("Night"));

    // Every yes/no button selected afresh runs its handler, in index order, then the six
    // colour procedures; this is how the respawn column re-fits the window.
    const QStringList expected =
        QStringList{"ReadIniFile(Night.set)", "ItemBackground(true)", "ChangeMapNameColor",
                    "ChangeTimerColor",       "ChangeTimerColor",     "ChangeTimerColor",
                    "ChangeTimerColor",       "ChangeCategoryColor",  "ChangeTimerColor",
                    "AjusteLargeur",          "ChangeTimerColor",     "ChangeFormColor",
                    "ItemBackground(true)",   "ChangeCategoryColor",  "ChangeMapNameColor",
                    "ChangeGlobalTimerColor"};
    // Option 0 runs nothing, 1 ItemBackground, 2 ChangeMapNameColor, 3 to 6 ChangeTimerColor four
    // times, 7 ChangeCategoryColor, 8 ChangeTimerColor and AjusteLargeur, 9 nothing. With the read
    // in front and the six colour procedures behind, that makes 16 entries.
    QCOMPARE(host_->calls, expected);
    QVERIFY(dialog->cmdDelete()->isEnabled());
    QVERIFY(dialog->optYes(1)->isChecked());
    QVERIFY(dialog->optYes(8)->isChecked());
    QCOMPARE(dialog->lblColor(0)->backColor(), platform::rgbColor(0, 0, 128));
    QCOMPARE(dialog->txtMatchDuration()->text(), QStringLiteral("15:00"));
    QCOMPARE(dialog->txtLastSeconds()->text(), QStringLiteral("9"));
    // Must be false again once the set has been applied, just as it is after opening.
    QVERIFY(!dialog->Loading());
}

void TestOptions::steppingThroughTheListLoadsEachSet()
{
    makeFile(QStringLiteral("Day.set"));
    makeFile(QStringLiteral("Night.set"));
    auto dialog = open();
    // Each arrow key is a choice of its own, as a click in the pop-up is.
    QTest::keyClick(dialog->lstIniFiles(), Qt::Key_Down);
    // The list starts without a selection, so the first Down reaches Day and this one Night. Up
    // then goes back to Day, which is read a second time.
    QTest::keyClick(dialog->lstIniFiles(), Qt::Key_Down);
    QTest::keyClick(dialog->lstIniFiles(), Qt::Key_Up);
    // Loading a set records its redraws too; the filter keeps the reads.
    QCOMPARE(
        host_->calls.filter(QStringLiteral("ReadIniFile")),
        (QStringList{"ReadIniFile(Day.set)", "ReadIniFile(Night.set)", "ReadIniFile(Day.set)"}));
    QVERIFY(dialog->cmdDelete()->isEnabled());
}

void TestOptions::invalidNamesAreRefused_data()
{
    QTest::addColumn<QString>("answer");
    // With a separator the answer would be a path into another folder instead of the name of a set
    // in the program folder.
    QTest::newRow("folder separator") << "sets/night";
    QTest::newRow("backslash") << "..\\Tavik";
    QTest::newRow("parent folder") << "..";
    // Star and question mark stand for patterns in file searches, and Windows does not allow them
    // in file names.
    QTest::newRow("wildcard star") << "*";
    QTest::newRow("wildcard question mark") << "night?";
    QTest::newRow("control character inside") << "night\tday";
    // On Unix a leading point makes the file hidden, and listAtOpening() shows that hidden sets
    // are left out of the list: such a set could be saved but not chosen.
    QTest::newRow("leading point") << ".night";
}

void TestOptions::invalidNamesAreRefused()
{
    QFETCH(QString, answer);
    makeFile(QStringLiteral("Day.set"));
    auto dialog = open();
    host_->dlg.inputAnswers.push_back(answer);
    dialog->cmdSaveAs()->click();
    const auto* message = host_->dlg.last(QStringLiteral("message"));
    QVERIFY(message);
    QCOMPARE(message->title, QStringLiteral("/writeconfig mykewlcfg"));
    QCOMPARE(message->icon, MsgIcon::Exclamation);
    QCOMPARE(message->buttons, MsgButtons::OK);
    QVERIFY(message->text.contains(QStringLiteral("cannot be used")));
    QVERIFY(host_->calls.isEmpty());
    // Hidden entries and folders are listed as well, so a file saved as .night.set or a folder
    // made on the way would not go unnoticed.
    QCOMPARE(
        QDir(folder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"Day.set"});
    QCOMPARE(namesInList(dialog->lstIniFiles()), QStringList{"Day"});
}

void TestOptions::failedSetWriteIsReported_data()
{
    QTest::addColumn<bool>("writeSucceeds");
    QTest::addColumn<bool>("setExisted");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("doesNotSay");

    QTest::newRow("new set not written")
        << false << false << int(MsgIcon::Critical)
        << QStringList{"\"Night\" could not be written", "(No space left on device)",
                       "Nothing was saved under this name."}
        << QStringList{"keeps what it held"};
    QTest::newRow("old set not overwritten")
        << false << true << int(MsgIcon::Critical)
        << QStringList{"Nothing was saved under this name.", "The set keeps what it held before."}
        << QStringList{};
    // The set was written and is listed: the message must not say nothing was saved.
    QTest::newRow("set written with one key refused")
        << true << false << int(MsgIcon::Exclamation)
        << QStringList{"\"Night\" was saved", "except MatchDuration"}
        << QStringList{"Nothing was saved", "could not be written"};
}

void TestOptions::failedSetWriteIsReported()
{
    QFETCH(bool, writeSucceeds);
    QFETCH(bool, setExisted);
    QFETCH(int, icon);
    QFETCH(QStringList, says);
    QFETCH(QStringList, doesNotSay);

    if (setExisted)
        makeFile(QStringLiteral("Night.set"));
    host_->writeSucceeds = writeSucceeds;
    // The host reports refused keys just for a write that succeeded; after a failed one the reason
    // for the failure is all it returns.
    if (writeSucceeds)
        host_->refusedKeys = QStringList{"MatchDuration"};
    auto dialog = open();
    host_->dlg.inputAnswers.push_back(QStringLiteral("Night"));
    dialog->cmdSaveAs()->click(); // an overwrite question is answered OK
    // The write is tried once: a failure is not followed by another attempt or by reading a set.
    QCOMPARE(host_->calls, QStringList{"WriteIniFile(Night.set)"});
    const auto* message = host_->dlg.last(QStringLiteral("message"));
    QVERIFY(message);
    QCOMPARE(int(message->icon), icon);
    QVERIFY2(message->text.contains(
                 QDir::toNativeSeparators(QDir(folder_->path()).filePath("Night.set"))),
             qPrintable(message->text));
    for (const QString& part : says)
        QVERIFY2(message->text.contains(part), qPrintable(message->text));
    for (const QString& part : doesNotSay)
        QVERIFY2(!message->text.contains(part), qPrintable(message->text));
    // The list follows the disk: Night is in it if it was written now or existed before, and
    // missing if neither is the case.
    QCOMPARE(namesInList(dialog->lstIniFiles()),
             writeSucceeds || setExisted ? QStringList{"Night"} : QStringList{});
}

void TestOptions::deleteAnswers_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("No keeps file and entry") << MsgAnswer::No;
    QTest::newRow("Yes removes file and entry") << MsgAnswer::Yes;
}

void TestOptions::deleteAnswers()
{
    QFETCH(MsgAnswer, answer);
    makeFile(QStringLiteral("Day.set"));
    makeFile(QStringLiteral("Night.set"));
    auto dialog = open();
    chooseSet(dialog->lstIniFiles(), QStringLiteral("Night"));
    host_->calls.clear();
    // A copy and not a reference, as it is compared after the dialog has had the chance to change
    // the variables.
    const Vars before = host_->v;
    host_->dlg.messageAnswers.push_back(answer);
    dialog->cmdDelete()->click();

    const auto* question = host_->dlg.last(QStringLiteral("message"));
    QVERIFY(question);
    QCOMPARE(question->title, QStringLiteral("seta cg_deleteFile 1 ?"));
    QCOMPARE(question->text, QStringLiteral("Do you really want to delete this set : Night"));
    QCOMPARE(question->buttons, MsgButtons::YesNo);
    QCOMPARE(question->icon, MsgIcon::Exclamation);
    // The question is the one message; a delete that succeeds is not announced.
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), 1);
    const bool deleted = answer == MsgAnswer::Yes;
    QCOMPARE(QFile::exists(QDir(folder_->path()).filePath("Night.set")), !deleted);
    QCOMPARE(namesInList(dialog->lstIniFiles()),
             deleted ? QStringList{"Day"} : (QStringList{"Day", "Night"}));
    // Night is entry 1, after Day. Once it is deleted nothing is selected, and Day does not move
    // into its place.
    QCOMPARE(dialog->lstIniFiles()->currentIndex(), deleted ? -1 : 1);
    QVERIFY(dialog->cmdDelete()->isEnabled());
    // The values loaded from the set stay in effect.
    QVERIFY(host_->calls.isEmpty());
    QCOMPARE(host_->v.MatchDuration, before.MatchDuration);
}

void TestOptions::deleteWithNoEntrySelectedDoesNothing()
{
    makeFile(QStringLiteral("Day.set"));
    makeFile(QStringLiteral("Night.set"));
    auto dialog = open();
    chooseSet(dialog->lstIniFiles(), QStringLiteral("Night"));
    dialog->cmdDelete()->click(); // answered Yes
    host_->calls.clear();
    // Delete is still enabled with nothing selected, so the next click does reach the dialog and
    // has to be turned down there.
    QVERIFY(dialog->cmdDelete()->isEnabled());
    dialog->cmdDelete()->click();
    // The one message is the question of the first delete; the second click does not ask.
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), 1);
    QVERIFY(QFile::exists(QDir(folder_->path()).filePath("Day.set")));
    QCOMPARE(namesInList(dialog->lstIniFiles()), QStringList{"Day"});
    QVERIFY(host_->calls.isEmpty());
}

void TestOptions::undeletableSetIsReported_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // else the file went away behind the list's back
    QTest::newRow("read-only folder") << true;
    QTest::newRow("file removed by someone else") << false;
}

void TestOptions::undeletableSetIsReported()
{
    QFETCH(bool, readOnlyFolder);
    makeFile(QStringLiteral("Night.set"));
    auto dialog = open();
    chooseSet(dialog->lstIniFiles(), QStringLiteral("Night"));
    // Root may delete files in a read-only folder, so a test run as root would not meet the
    // failure. Acting as another user lasts until this test returns, which is before cleanup()
    // restores the permissions.
    const UnprivilegedScope asUser(folder_->path());
    QVERIFY2(asUser.ok(), "cannot act as the user nobody in the test folder");
    // On Unix removing a file needs write permission on its folder, not on the file itself, so the
    // folder is what is made read-only.
    if (readOnlyFolder)
        QVERIFY(
            QFile::setPermissions(folder_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else
        QVERIFY(QFile::remove(QDir(folder_->path()).filePath("Night.set")));
    host_->dlg.messageAnswers.push_back(MsgAnswer::Yes);
    dialog->cmdDelete()->click();

    // First the question, answered Yes, and then the report of the failure.
    QCOMPARE(host_->dlg.count(QStringLiteral("message")), 2);
    const auto* message = host_->dlg.last(QStringLiteral("message"));
    QCOMPARE(message->icon, MsgIcon::Critical);
    QCOMPARE(message->buttons, MsgButtons::OK);
    QVERIFY2(message->text.contains(QStringLiteral("\"Night\" could not be deleted")),
             qPrintable(message->text));
    // The entry stays in both rows, even where the file is already gone: a failed delete does not
    // take it out of the list.
    QCOMPARE(namesInList(dialog->lstIniFiles()), QStringList{"Night"});
    QCOMPARE(QFile::exists(QDir(folder_->path()).filePath("Night.set")), readOnlyFolder);
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
