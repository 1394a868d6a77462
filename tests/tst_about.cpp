#include "clock/Scheduler.h"
#include "controls/ControlSurface.h"
#include "controls/Controls.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "core/modVars.h"
#include "dialogs/AboutAddresses.h"
#include "dialogs/frmAbout.h"
#include "platform/OpenWeb.h"
#include "platform/ProgramInfo.h"
#include "support/DarkDesktop.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace
{

// Where a test points the mouse, in twips of the box.
enum class Spot { Link, Icon, Description, Bare, PanelEdge };

QPoint spotTwips(Spot spot)
{
    switch (spot) {
    case Spot::Link:
        return {1800 + 2055 / 2, 3480 + 255 / 2};
    case Spot::Icon:
        return {240 + 540 / 2, 240 + 540 / 2};
    case Spot::Description:
        return {975 + 4365 / 2, 600 + 2205 / 2};
    case Spot::Bare:
        // Left of the usage text, below OK, above the address: no control there.
        return {120, 3300};
    case Spot::PanelEdge:
        // Inside the narrow box, where the thanks lie once the panel opens.
        return {5580, 2500};
    }
    return {};
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& twips,
               Qt::MouseButton button = Qt::NoButton)
{
    const QPointF local(twips.x() / 15.0, twips.y() / 15.0);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void clickAt(QWidget* widget, const QPoint& twips, Qt::MouseButton button)
{
    sendMouse(widget, QEvent::MouseMove, twips);
    sendMouse(widget, QEvent::MouseButtonPress, twips, button);
    sendMouse(widget, QEvent::MouseButtonRelease, twips, button);
}

// A key goes where the keyboard focus is, as it does when the user types.
void pressKey(frmAbout& box, Qt::Key key)
{
    QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
    QTest::keyClick(target, key);
}

// Rows of pixels in an area that hold any ink, as runs of blank rows between them.
QList<int> blankGaps(const QImage& image, const QRect& area, QRgb background)
{
    QList<int> gaps;
    int blankRun = -1; // no ink seen yet
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        if (ink) {
            if (blankRun > 0)
                gaps.append(blankRun);
            blankRun = 0;
        } else if (blankRun >= 0) {
            ++blankRun;
        }
    }
    return gaps;
}

} // namespace

Q_DECLARE_METATYPE(Spot)

class tst_about : public QObject
{
    Q_OBJECT

private:
    Vars vars;
    platform::Scheduler scheduler;
    QStringList opened;

    // The box's web addresses are recorded, so that no browser starts.
    std::unique_ptr<frmAbout> makeBox()
    {
        return std::make_unique<frmAbout>(
            vars, scheduler, [this](const QString& address) { opened.append(address); });
    }

    void advanceSteps(int steps) { scheduler.advanceBy(std::int64_t(steps) * 200); }

private slots:
    void init()
    {
        vars = Vars{};
        opened.clear();
    }

    void usageText_data()
    {
        QTest::addColumn<int>("launches");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first start, nothing timed yet")
            << 1 << 0 << "You have used Tavik 1 times, and looked after 0 items !";
        QTest::newRow("a season of use")
            << 41 << 7 << "You have used Tavik 41 times, and looked after 7 items !";
        // The counters stop at the 16-bit ceiling; the text must show it without grouping.
        QTest::newRow("both counters at their ceiling")
            << 32767 << 32767 << "You have used Tavik 32767 times, and looked after 32767 items !";
    }
    void usageText()
    {
        QFETCH(int, launches);
        QFETCH(int, items);
        QFETCH(QString, expected);
        vars.LaunchCount = std::int16_t(launches);
        vars.TimedItemCount = std::int16_t(items);
        auto box = makeBox();
        QCOMPARE(box->lblStats().text(), expected);
    }

    void versionText()
    {
        // The version the project is built as, which the build hands to this test as the
        // text it declares: no blanks, no leading zeros.
        auto box = makeBox();
        QCOMPARE(box->lblVersion().text(), QStringLiteral("Version " TAVIK_PROJECT_VERSION));
    }

    void descriptionText()
    {
        auto box = makeBox();
        QCOMPARE(box->lblDescription().text(),
                 QStringLiteral(
                     "Tavik is a small utility to help Quake Teams Coachs with items timing. It "
                     "is a manual help, not a replacement, and contains no action triggered by "
                     "Quake itself.\r\rTo use it, load a map file, and simply click on an item to "
                     "make its respawn countdown begin.\rMap files are very simple text files "
                     "that you can edit and customize or create.\r\rYou should ask your league "
                     "admin first, before intending to use this tool for official matches."));
    }

    void descriptionBreaksLinesAtCarriageReturns()
    {
        // Qt draws a lone carriage return as a blank; the two empty lines of the text would
        // vanish and the paragraphs run together.
        auto box = makeBox();
        const QImage image = box->surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = platform::twipsToPixelRect(box->lblDescription().geometry()).toRect();
        const QRgb background = image.pixel(area.topLeft());
        const QList<int> gaps = blankGaps(image, area, background);
        // Between wrapped lines the gap is a few pixels; an empty line leaves a whole line
        // height. The text has two empty lines.
        const int lineHeight =
            QFontMetrics(QFont(platform::availableFontFamily("MS Sans Serif"), 8)).height();
        int emptyLines = 0;
        for (int gap : gaps)
            emptyLines += gap >= lineHeight * 2 / 3;
        QCOMPARE(emptyLines, 2);
    }

    void darkDesktopKeepsTheDesignedColours_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("description") << "lblDescription";
        QTest::newRow("version, dark red") << "lblVersion";
        QTest::newRow("usage text, grey") << "lblStats";
        QTest::newRow("web address, blue") << "Label2";
        QTest::newRow("thanks heading, on its opaque band") << "Label3";
    }
    // A dark desktop palette repainted the box's grey in dark grey, and its black text could no
    // longer be read. The box keeps its light grey, and each text its colour on it.
    void darkDesktopKeepsTheDesignedColours()
    {
        QFETCH(QString, part);
        const DarkDesktopPalette desktop;
        auto box = makeBox();
        box->StartScroll();
        const QColor face(240, 240, 240);
        QCOMPARE(box->palette().color(QPalette::Active, QPalette::Window), face);
        QCOMPARE(box->surface()->backColor(), platform::fromQColor(face));
        for (const QPushButton* button : {box->cmdOK(), box->cmdThx()}) {
            QCOMPARE(button->palette().color(QPalette::Active, QPalette::Button), face);
            QCOMPARE(button->palette().color(QPalette::Active, QPalette::ButtonText),
                     QColor(Qt::black));
        }

        const std::map<QString, const platform::Label*> parts = {
            {"lblDescription", &box->lblDescription()},
            {"lblVersion", &box->lblVersion()},
            {"lblStats", &box->lblStats()},
            {"Label2", &box->Label2()},
            {"Label3", &box->Label3()}};
        const platform::Label& label = *parts.at(part);
        const QImage image = box->surface()->grab().toImage();
        const QRect area = platform::twipsToPixelRect(label.geometry()).toAlignedRect() &
                           QRect(QPoint(0, 0), image.size() / image.devicePixelRatio());
        const AreaColours seen = areaColours(image, area);
        QCOMPARE(seen.background, face);
        // The text's darkest pixels are its own colour, at full strength in the stems.
        const QColor ink = platform::toQColor(label.foreColor());
        const auto near = [](int a, int b) { return std::abs(a - b) <= 48; };
        QVERIFY2(near(seen.darkest.red(), ink.red()) && near(seen.darkest.green(), ink.green()) &&
                     near(seen.darkest.blue(), ink.blue()),
                 qPrintable(seen.darkest.name() + QStringLiteral(" for ") + ink.name()));
    }

    void thanksText()
    {
        auto box = makeBox();
        const QStringList entries = box->lblThx().text().split(QStringLiteral("\r\r"));
        QCOMPARE(entries.size(), 9);
        QCOMPARE(entries.first(), QStringLiteral("Thanks to the following :"));
        QCOMPARE(entries.at(6), QStringLiteral("My mom, because we should always thank our mom"));
        QCOMPARE(entries.at(7),
                 QStringLiteral("And a few other folks for making Quake series and cool mods "
                                "in it ..."));
        QCOMPARE(entries.at(8), QStringLiteral("HF GL THX :)"));
        // The five lines of our own thanks sit between, one blank line apart.
        for (int i = 1; i <= 5; ++i) {
            QVERIFY2(!entries.at(i).trimmed().isEmpty(), qPrintable(QString::number(i)));
            QVERIFY(!entries.at(i).contains(QLatin1Char('\r')));
        }
    }

    void opensNarrowWithPanelClosed()
    {
        {
            // A box left wide must not make the next one wide.
            auto previous = makeBox();
            previous->StartScroll();
            advanceSteps(10);
        }
        auto box = makeBox();
        QCOMPARE(box->windowTitle(), QStringLiteral("About Tavik"));
        QCOMPARE(box->formWidth(), 5610);
        QCOMPARE(box->formHeight(), 3765);
        QCOMPARE(box->cmdThx()->text(), QStringLiteral(">>"));
        QVERIFY(!box->timerThx().isRunning());
        QCOMPARE(box->lblThx().top(), 2300);
        // Fixed size: the user cannot drag it open.
        QCOMPARE(box->minimumSize(), box->maximumSize());
        QCOMPARE(box->size(), QSize(platform::twipsToPixels(5610), platform::twipsToPixels(3765)));
    }

    void openButtonWidensAndScrollsFromTheStart()
    {
        auto box = makeBox();
        QTest::mouseClick(box->cmdThx(), Qt::LeftButton);
        QCOMPARE(box->cmdThx()->text(), QStringLiteral("<<"));
        QCOMPARE(box->formWidth(), 7725);
        QCOMPARE(box->size().width(), platform::twipsToPixels(7725));
        QCOMPARE(box->surface()->width(), platform::twipsToPixels(7725));
        QCOMPARE(box->lblThx().top(), 2300);
        QVERIFY(box->timerThx().isRunning());
    }

    void panelOnlyInViewWhileOpen_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("closed") << false;
        QTest::newRow("open") << true;
    }
    void panelOnlyInViewWhileOpen()
    {
        // The narrow box still spans the first 210 twips of the panel; nothing of the heading
        // or the thanks may peek out there while the panel is closed.
        QFETCH(bool, open);
        auto box = makeBox();
        if (open)
            box->StartScroll();
        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // From just right of ">>" to the right edge of the narrow box.
        const QRect strip(QPoint(platform::twipsToPixels(5040 + 375) + 1, 0),
                          QPoint(platform::twipsToPixels(5610) - 1, image.height() - 1));
        const QRgb background = image.pixel(0, image.height() - 1);
        bool ink = false;
        for (int y = strip.top(); y <= strip.bottom() && !ink; ++y)
            for (int x = strip.left(); x <= strip.right() && !ink; ++x)
                ink = image.pixel(x, y) != background;
        QCOMPARE(ink, open);
    }

    void scrolling_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("open");
        // A started timer waits one full interval before its first step.
        QTest::newRow("just before the first step") << 199 << 2300 << true;
        QTest::newRow("first step") << 200 << 2275 << true;
        QTest::newRow("last step before the end") << 251 * 200 << -3975 << true;
        // Reaching -4000 ends the pass: the panel closes and the text is back at its start.
        QTest::newRow("pass ends after 252 steps") << 252 * 200 << 2300 << false;
        QTest::newRow("a closed panel stays closed") << 400 * 200 << 2300 << false;
    }
    void scrolling()
    {
        QFETCH(int, elapsedMs);
        QFETCH(int, top);
        QFETCH(bool, open);
        auto box = makeBox();
        box->cmdThx_Click();
        scheduler.advanceBy(elapsedMs);
        QCOMPARE(box->lblThx().top(), top);
        QCOMPARE(box->timerThx().isRunning(), open);
        QCOMPARE(box->cmdThx()->text(), open ? QStringLiteral("<<") : QStringLiteral(">>"));
        QCOMPARE(box->formWidth(), open ? 7725 : 5610);
    }

    void closeButtonStopsAtOnceAndReopenStartsOver()
    {
        auto box = makeBox();
        QTest::mouseClick(box->cmdThx(), Qt::LeftButton);
        advanceSteps(100);
        QCOMPARE(box->lblThx().top(), 2300 - 100 * 25);

        QTest::mouseClick(box->cmdThx(), Qt::LeftButton);
        QCOMPARE(box->cmdThx()->text(), QStringLiteral(">>"));
        QCOMPARE(box->formWidth(), 5610);
        QCOMPARE(box->lblThx().top(), 2300);
        advanceSteps(5);
        QCOMPARE(box->lblThx().top(), 2300);

        QTest::mouseClick(box->cmdThx(), Qt::LeftButton);
        QCOMPARE(box->lblThx().top(), 2300);
        advanceSteps(1);
        QCOMPARE(box->lblThx().top(), 2275);
    }

    void underline_data()
    {
        QTest::addColumn<QList<Spot>>("moves");
        QTest::addColumn<bool>("underlined");
        QTest::addColumn<bool>("hand");
        QTest::newRow("nothing touched yet") << QList<Spot>{} << false << false;
        QTest::newRow("over the address") << QList<Spot>{Spot::Link} << true << true;
        // The icon is a link as well; passing from one to the other keeps the underline.
        QTest::newRow("address, then icon") << QList<Spot>{Spot::Link, Spot::Icon} << true << true;
        QTest::newRow("icon alone does not underline") << QList<Spot>{Spot::Icon} << false << true;
        // Only the bare box clears it; a label on the way does not.
        QTest::newRow("address, then description")
            << QList<Spot>{Spot::Link, Spot::Description} << true << false;
        QTest::newRow("address, then bare box")
            << QList<Spot>{Spot::Link, Spot::Bare} << false << false;
        // The closed panel is out of sight; its place counts as bare box.
        QTest::newRow("address, then the edge of the closed panel")
            << QList<Spot>{Spot::Link, Spot::PanelEdge} << false << false;
        QTest::newRow("address, icon, bare box")
            << QList<Spot>{Spot::Link, Spot::Icon, Spot::Bare} << false << false;
        QTest::newRow("bare box, then back on the address")
            << QList<Spot>{Spot::Link, Spot::Bare, Spot::Link} << true << true;
    }
    void underline()
    {
        QFETCH(QList<Spot>, moves);
        QFETCH(bool, underlined);
        QFETCH(bool, hand);
        auto box = makeBox();
        for (Spot spot : moves)
            sendMouse(box->surface(), QEvent::MouseMove, spotTwips(spot));
        QCOMPARE(box->Label2().underline(), underlined);
        QCOMPARE(box->surface()->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void links_data()
    {
        QTest::addColumn<Spot>("spot");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("address caption") << Spot::Link << Qt::LeftButton << true;
        QTest::newRow("icon") << Spot::Icon << Qt::LeftButton << true;
        QTest::newRow("right button on the address") << Spot::Link << Qt::RightButton << false;
        QTest::newRow("description is no link") << Spot::Description << Qt::LeftButton << false;
        QTest::newRow("bare box is no link") << Spot::Bare << Qt::LeftButton << false;
    }
    void links()
    {
        QFETCH(Spot, spot);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, opens);
        auto box = makeBox();
        clickAt(box->surface(), spotTwips(spot), button);
        QCOMPARE(opened, opens ? QStringList{ProductPageAddress} : QStringList{});
    }

    void linkCaptionAndTips()
    {
        auto box = makeBox();
        QCOMPARE(box->Label2().text(), SiteAddressCaption);
        QCOMPARE(box->Label2().toolTip(), QStringLiteral("Go to Tavik internet page"));
        QCOMPARE(box->picIcon().toolTip(), QStringLiteral("Go to Tavik internet page"));
    }

    void keysClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("scrolling");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter while the thanks scroll") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc while the thanks scroll") << int(Qt::Key_Escape) << true;
    }
    void keysClose()
    {
        QFETCH(int, key);
        QFETCH(bool, scrolling);
        auto box = makeBox();
        box->show();
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        if (scrolling) {
            // Clicking ">>" must hand the focus back to OK, or Enter would work the panel.
            box->cmdThx()->setFocus();
            QTest::mouseClick(box->cmdThx(), Qt::LeftButton);
            QVERIFY(box->timerThx().isRunning());
            QCOMPARE(box->focusWidget(), box->cmdOK());
        }
        pressKey(*box, Qt::Key(key));
        QVERIFY(!box->isVisible());
        QCOMPARE(box->result(), int(QDialog::Accepted));
        // A closed box waits only to be destroyed; it must not go on ticking.
        QVERIFY(!box->timerThx().isRunning());
    }

    void okButtonCloses()
    {
        auto box = makeBox();
        box->show();
        QTest::mouseClick(box->cmdOK(), Qt::LeftButton);
        QVERIFY(!box->isVisible());
        QVERIFY(box->cmdOK()->isDefault());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("place");
        QTest::newRow("picIcon") << "picIcon" << QRect(240, 240, 540, 540);
        QTest::newRow("lblMapName(1)") << "lblMapName(1)" << QRect(960, 240, 1815, 255);
        QTest::newRow("lblMapName(0)") << "lblMapName(0)" << QRect(969, 232, 1815, 255);
        QTest::newRow("lblVersion") << "lblVersion" << QRect(2040, 304, 1485, 225);
        QTest::newRow("lblDescription") << "lblDescription" << QRect(975, 600, 4365, 2205);
        QTest::newRow("cmdOK") << "cmdOK" << QRect(240, 2709, 540, 345);
        QTest::newRow("lblStats") << "lblStats" << QRect(960, 2895, 4455, 240);
        QTest::newRow("Label2") << "Label2" << QRect(1800, 3480, 2055, 255);
        QTest::newRow("cmdThx") << "cmdThx" << QRect(5040, 240, 375, 255);
        QTest::newRow("Label3") << "Label3" << QRect(5400, 240, 2175, 495);
        QTest::newRow("lblThx") << "lblThx" << QRect(5520, 2300, 1935, 6255);
        QTest::newRow("Label5") << "Label5" << QRect(5400, 0, 2295, 255);
        QTest::newRow("Label4") << "Label4" << QRect(5400, 3240, 2295, 1335);
    }
    void layout()
    {
        QFETCH(QString, control);
        QFETCH(QRect, place);
        auto box = makeBox();
        QRect actual;
        if (control == "picIcon")
            actual = box->picIcon().geometry();
        else if (control == "lblMapName(1)")
            actual = box->lblMapName(1).geometry();
        else if (control == "lblMapName(0)")
            actual = box->lblMapName(0).geometry();
        else if (control == "lblVersion")
            actual = box->lblVersion().geometry();
        else if (control == "lblDescription")
            actual = box->lblDescription().geometry();
        else if (control == "cmdOK")
            actual = platform::twipsGeometry(box->cmdOK());
        else if (control == "lblStats")
            actual = box->lblStats().geometry();
        else if (control == "Label2")
            actual = box->Label2().geometry();
        else if (control == "cmdThx")
            actual = platform::twipsGeometry(box->cmdThx());
        else if (control == "Label3")
            actual = box->Label3().geometry();
        else if (control == "lblThx")
            actual = box->lblThx().geometry();
        else if (control == "Label5")
            actual = box->Label5().geometry();
        else if (control == "Label4")
            actual = box->Label4().geometry();
        QCOMPARE(actual, place);
    }

    void separatorLine()
    {
        auto box = makeBox();
        const platform::Line& line = box->Line1();
        QCOMPARE(QRect(QPoint(line.x1(), line.y1()), QPoint(line.x2(), line.y2())),
                 QRect(QPoint(240, 3187), QPoint(5400, 3187)));
        QCOMPARE(line.color(), 14737632.0);
    }

    void appearance_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("foreColor");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("name, red") << "lblMapName(1)" << 192.0 << 12.0 << true;
        QTest::newRow("name shadow, dark red") << "lblMapName(0)" << 64.0 << 12.0 << true;
        QTest::newRow("version, dark red") << "lblVersion" << 128.0 << 8.25 << false;
        QTest::newRow("usage, small grey") << "lblStats" << 8421504.0 << 6.75 << false;
        QTest::newRow("address, blue") << "Label2" << 16711680.0 << 8.25 << false;
        QTest::newRow("thanks heading, bold") << "Label3" << 0.0 << 8.25 << true;
        QTest::newRow("thanks, small") << "lblThx" << 0.0 << 6.75 << false;
    }
    void appearance()
    {
        QFETCH(QString, control);
        QFETCH(double, foreColor);
        QFETCH(double, fontSize);
        QFETCH(bool, bold);
        auto box = makeBox();
        const platform::Label* label = nullptr;
        if (control == "lblMapName(1)")
            label = &box->lblMapName(1);
        else if (control == "lblMapName(0)")
            label = &box->lblMapName(0);
        else if (control == "lblVersion")
            label = &box->lblVersion();
        else if (control == "lblStats")
            label = &box->lblStats();
        else if (control == "Label2")
            label = &box->Label2();
        else if (control == "Label3")
            label = &box->Label3();
        else if (control == "lblThx")
            label = &box->lblThx();
        QVERIFY(label);
        QCOMPARE(label->foreColor(), foreColor);
        QCOMPARE(label->fontSize(), fontSize);
        QCOMPARE(label->bold(), bold);
    }

    void textsThatWrap()
    {
        auto box = makeBox();
        QVERIFY(box->lblDescription().wordWrap());
        QVERIFY(box->lblThx().wordWrap());
        QCOMPARE(box->lblThx().fontName(), QStringLiteral("Arial"));
        QCOMPARE(box->Label2().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    void stacking()
    {
        auto box = makeBox();
        // The dark copy of the name is the one in front; the red one peeks out below it.
        QVERIFY(box->lblMapName(0).zIndex() > box->lblMapName(1).zIndex());
        // The thanks are seen only through the gap between the heading and the foot band.
        for (const platform::Label* band : {&box->Label3(), &box->Label4(), &box->Label5()}) {
            QVERIFY(band->zIndex() > box->lblThx().zIndex());
            QVERIFY(band->opaque());
            QCOMPARE(band->backColor(), box->surface()->backColor());
        }
    }

    void icon()
    {
        auto box = makeBox();
        // The artwork comes from the resources; a build without it shows an empty icon.
        QCOMPARE(box->picIcon().picture().isNull(), !QFile::exists(":/icons/quad.svg"));
    }
};

QTEST_MAIN(tst_about)
#include "tst_about.moc"
