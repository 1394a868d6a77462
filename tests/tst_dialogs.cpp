// The program's own standard dialogs (the ones the coach sees), driven while they are open.
#include "platform/Dialogs.h"
#include "platform/PlainToolTip.h"

#include <QApplication>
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

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void messageTextIsPlain_data();
    void messageTextIsPlain();
    void toolTipShowsTheTextAsWritten_data();
    void toolTipShowsTheTextAsWritten();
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

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
