// The program's own standard dialogs (the ones the coach sees), driven while they are open.
#include "controls/PlainToolTip.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace
{

// The message box being shown, once the event loop of its exec() runs.
QMessageBox* shownMessageBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

enum class Kind { Message, File, Input, Color, Modal };

// Opens one dialog of the kind through the seam and says what it returned.
QString openAndAnswer(platform::DialogService& dialogs, Kind kind, platform::MsgButtons buttons)
{
    switch (kind) {
    case Kind::Message:
        switch (dialogs.messageBox(nullptr, QStringLiteral("Tavik"), QStringLiteral("Sure ?"),
                                   buttons, platform::MsgIcon::Question)) {
        case platform::MsgAnswer::OK:
            return QStringLiteral("OK");
        case platform::MsgAnswer::Cancel:
            return QStringLiteral("Cancel");
        case platform::MsgAnswer::Yes:
            return QStringLiteral("Yes");
        case platform::MsgAnswer::No:
            return QStringLiteral("No");
        }
        break;
    case Kind::File:
        return dialogs.openFile(nullptr, QStringLiteral("Load Map"), QDir::tempPath(),
                                QStringLiteral("*.txt"))
                   ? QStringLiteral("a file")
                   : QStringLiteral("nothing");
    case Kind::Input:
        return dialogs
            .inputBox(nullptr, QStringLiteral("Name ?"), QStringLiteral("Tavik"),
                      QStringLiteral("offered"))
            .value_or(QStringLiteral("nothing"));
    case Kind::Color:
        return dialogs.chooseColor(nullptr, Qt::red) ? QStringLiteral("a colour")
                                                     : QStringLiteral("nothing");
    case Kind::Modal: {
        QDialog window;
        window.setWindowTitle(QStringLiteral("Tavik Options"));
        dialogs.runModal(window);
        return window.result() == QDialog::Accepted ? QStringLiteral("accepted")
                                                    : QStringLiteral("rejected");
    }
    }
    return QString();
}

// A modal window that backs out on Esc in its own way, or not at all.
class StubbornDialog : public QDialog
{
public:
    bool takesEscape = false; // Esc is taken and does nothing
    bool refusesReject = false;
    int escapes = 0;
    bool boxOverItAtEscape = false;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            boxOverItAtEscape = shownMessageBox() != nullptr;
            if (takesEscape)
                return;
        }
        QDialog::keyPressEvent(event);
    }
    void reject() override
    {
        if (!refusesReject)
            QDialog::reject();
    }
};

// Hides whatever modal window is still open after a while, so a dialog that the seam failed to
// dismiss fails the test instead of hanging it.
class Watchdog
{
public:
    Watchdog()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            while (QWidget* open = QApplication::activeModalWidget()) {
                fired = true;
                open->hide();
            }
        });
        timer_.start(5000);
    }
    bool fired = false;

private:
    QTimer timer_;
};

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void messageTextIsPlain_data();
    void messageTextIsPlain();
    void toolTipShowsTheTextAsWritten_data();
    void toolTipShowsTheTextAsWritten();
    void shutDownDismissesTheOpenDialog_data();
    void shutDownDismissesTheOpenDialog();
    void shutDownGoesInnermostFirst();
    void everyModalWindowCloses_data();
    void everyModalWindowCloses();
};

void TestDialogs::toolTipShowsTheTextAsWritten_data()
{
    QTest::addColumn<QString>("text");
    // A row's tooltip shows the item's name from the map file; Qt shows what looks like markup
    // as rich text.
    QTest::newRow("name with tags") << QStringLiteral("<b>Quad</b>");
    QTest::newRow("name with an entity") << QStringLiteral("&lt;RA&gt;");
    QTest::newRow("tags over two lines") << QStringLiteral("<i>Mega</i>\n  35  s");
    QTest::newRow("plain name") << QStringLiteral("Rocket & Rail < 5");
}

void TestDialogs::toolTipShowsTheTextAsWritten()
{
    QFETCH(QString, text);
    const QString tip = platform::plainToolTip(text);
    // What QToolTip shows: rich text when the tip looks like it, the text itself otherwise.
    if (!Qt::mightBeRichText(tip)) {
        QCOMPARE(tip, text);
        return;
    }
    QTextDocument shown;
    shown.setHtml(tip);
    QCOMPARE(shown.toPlainText(), text);
}

void TestDialogs::messageTextIsPlain_data()
{
    QTest::addColumn<QString>("text");
    // The delete question names the set as its file is named; Qt took the tags for rich text
    // and showed the name in bold.
    QTest::newRow("set name with tags")
        << QStringLiteral("Do you really want to delete this set : <b>x</b>");
    // The load message shows a line of the map file as it was written.
    QTest::newRow("map line with a tag")
        << QStringLiteral("An error occured when reading file (wrong file format ?)\r\n"
                          "Failed while reading line  3 :\r\n<i>Quad</i> : ten");
    QTest::newRow("entity") << QStringLiteral("&lt;b&gt; : 5");
}

void TestDialogs::messageTextIsPlain()
{
    QFETCH(QString, text);
    platform::QtDialogs dialogs;
    bool seen = false;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = shownMessageBox();
        if (!box)
            return;
        seen = true;
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    const platform::MsgAnswer answer =
        dialogs.messageBox(nullptr, QStringLiteral("Tavik"), text, platform::MsgButtons::YesNo,
                           platform::MsgIcon::Exclamation);
    QVERIFY(seen);
    QCOMPARE(answer, platform::MsgAnswer::No);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
}

void TestDialogs::shutDownDismissesTheOpenDialog_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<platform::MsgButtons>("buttons");
    QTest::addColumn<QString>("dismissed");
    // A box closed because the program ends is never taken as a choice: no overwrite, no
    // delete, no file loaded, no name or colour taken.
    QTest::newRow("message box with OK") << Kind::Message << platform::MsgButtons::OK << "OK";
    QTest::newRow("question with OK and Cancel")
        << Kind::Message << platform::MsgButtons::OKCancel << "Cancel";
    QTest::newRow("question with Yes and No")
        << Kind::Message << platform::MsgButtons::YesNo << "No";
    QTest::newRow("file dialog") << Kind::File << platform::MsgButtons::OK << "nothing";
    QTest::newRow("input box with a name offered")
        << Kind::Input << platform::MsgButtons::OK << "nothing";
    QTest::newRow("colour dialog") << Kind::Color << platform::MsgButtons::OK << "nothing";
    QTest::newRow("modal window") << Kind::Modal << platform::MsgButtons::OK << "rejected";
}

void TestDialogs::shutDownDismissesTheOpenDialog()
{
    QFETCH(Kind, kind);
    QFETCH(platform::MsgButtons, buttons);
    QFETCH(QString, dismissed);
    platform::QtDialogs dialogs;
    QWidget* openAtShutDown = nullptr;
    // Runs in the dialog's own event loop, as a signal's handler does.
    QTimer::singleShot(0, [&] {
        openAtShutDown = QApplication::activeModalWidget();
        dialogs.shutDown();
    });
    const Watchdog watchdog;
    QCOMPARE(openAndAnswer(dialogs, kind, buttons), dismissed);
    QVERIFY(openAtShutDown);
    QVERIFY(!watchdog.fired);
    QVERIFY(dialogs.isShutDown());

    // From now on none shows: the same dialog returns the same answer without running an event
    // loop, so a timer due at once has not fired.
    QTimer probe;
    probe.setSingleShot(true);
    probe.start(0);
    QCOMPARE(openAndAnswer(dialogs, kind, buttons), dismissed);
    QVERIFY(probe.isActive());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestDialogs::shutDownGoesInnermostFirst()
{
    // A question over a modal window, as the delete question over the options dialog: the
    // question goes first, then the window backs out through its own Esc, once.
    platform::QtDialogs dialogs;
    StubbornDialog window;
    std::optional<platform::MsgAnswer> inner;
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, [&] { dialogs.shutDown(); });
        inner = dialogs.messageBox(&window, QStringLiteral("seta cg_deleteFile 1 ?"),
                                   QStringLiteral("Do you really want to delete this set : x"),
                                   platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation);
    });
    const Watchdog watchdog;
    dialogs.runModal(window);
    QVERIFY(!watchdog.fired);
    QCOMPARE(inner, std::optional(platform::MsgAnswer::No));
    QCOMPARE(window.escapes, 1);
    QVERIFY(!window.boxOverItAtEscape);
    QVERIFY(!window.isVisible());
}

void TestDialogs::everyModalWindowCloses_data()
{
    QTest::addColumn<bool>("takesEscape");
    QTest::addColumn<bool>("refusesReject");
    QTest::newRow("backs out on Esc") << false << false;
    QTest::newRow("takes Esc for something else") << true << false;
    QTest::newRow("takes Esc and refuses to be rejected") << true << true;
}

void TestDialogs::everyModalWindowCloses()
{
    QFETCH(bool, takesEscape);
    QFETCH(bool, refusesReject);
    platform::QtDialogs dialogs;
    StubbornDialog window;
    window.takesEscape = takesEscape;
    window.refusesReject = refusesReject;
    QTimer::singleShot(0, [&] { dialogs.shutDown(); });
    const Watchdog watchdog;
    dialogs.runModal(window);
    QVERIFY(!watchdog.fired);
    QCOMPARE(window.escapes, 1);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
