/*
 * Checks how an item line such as "ICO_QUAD Quad : 120" is split into icon, caption, tip name and
 * respawn text, and how a row's tip is put together from those parts. Qt Test runs parse() and
 * rowTip() once for each row of the table built by the function of the same name ending in _data.
 * The icon numbers expected by parse() are positions in the code list of catalogueOrder(), so a
 * change of that order has to be made in both places.
 */
#include "core/ItemCatalogue.h"
#include "core/ItemLine.h"

#include <QTest>

class TestItemLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void rowTip_data();
    void rowTip();
    void catalogueOrder();
};

void TestItemLine::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("icon"); // -1: none
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tipName");
    QTest::addColumn<QString>("respawn");

    // The token becomes four blanks in the caption, and the blank that followed it stays, which
    // makes five before QUAD. The tip name loses only "ICO_", so the code itself remains. The
    // respawn text keeps its leading blank.
    QTest::newRow("token first") << "ICO_QUAD Quad : 120" << true << 0 << "     QUAD "
                                 << "QUAD QUAD "
                                 << " 120";
    QTest::newRow("token last, no blank")
        << "Red armour ICO_RA:25" << true << 16 << "RED ARMOUR     "
        << "RED ARMOUR RA"
        << "25";
    QTest::newRow("small letters found") << "ico_mh:35" << true << 13 << "    "
                                         << "MH"
                                         << "35";
    // Without a known code nothing is replaced: the line is still valid, and both texts keep the
    // token, in capitals.
    QTest::newRow("unknown code kept") << "ICO_XYZ Thing : 30" << true << -1 << "ICO_XYZ THING "
                                       << "ICO_XYZ THING "
                                       << " 30";
    QTest::newRow("no token") << "Rail : 10" << true << -1 << "RAIL "
                              << "RAIL "
                              << " 10";
    QTest::newRow("empty code not found") << "ICO_:5" << true << -1 << "ICO_"
                                          << "ICO_"
                                          << "5";
    QTest::newRow("code that only begins with a known one")
        << "ICO_QUADX Quad : 120" << true << -1 << "ICO_QUADX QUAD "
        << "ICO_QUADX QUAD "
        << " 120";
    QTest::newRow("every token of the found code replaced")
        << "ICO_RA A ICO_RA:25" << true << 16 << "     A     "
        << "RA A RA"
        << "25";
    // Only tokens of the found code, RA, turn into blanks in the caption, while the tip name loses
    // every "ICO_" once a code was found.
    QTest::newRow("token of another code stays, its ICO_ leaves the tip")
        << "ICO_RA ICO_YA x:25" << true << 16 << "     ICO_YA X"
        << "RA YA X"
        << "25";
    QTest::newRow("no colon") << "Rail 10" << false << -1 << ""
                              << ""
                              << "";
    QTest::newRow("token after the last colon") << "Rail : 10 ICO_RA" << false << -1 << ""
                                                << ""
                                                << "";
    // The name ends at the first colon. Splitting does not ask for a number; " 10 : 5" is turned
    // down later, by RowTip.
    QTest::newRow("second colon goes to the respawn part")
        << "Rail : 10 : 5" << true << -1 << "RAIL "
        << "RAIL "
        << " 10 : 5";
}

void TestItemLine::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(int, icon);
    QFETCH(QString, caption);
    QFETCH(QString, tipName);
    QFETCH(QString, respawn);
    const auto item = parseItemLine(line);
    QCOMPARE(item.has_value(), valid);
    // An invalid line gives an empty optional, which must not be dereferenced below.
    if (!valid)
        return;
    QCOMPARE(item->icon.value_or(-1), icon);
    QCOMPARE(item->caption, caption);
    QCOMPARE(item->tipName, tipName);
    QCOMPARE(item->respawnSeconds, respawn);
}

void TestItemLine::rowTip_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("tip"); // empty: the line is invalid
    // "QUAD QUAD " + " : " + " 120" gives two blanks on each side: one from the name, one from the
    // sign place of a positive number.
    QTest::newRow("two blanks each side of the colon") << "ICO_QUAD Quad : 120"
                                                       << "QUAD QUAD  :  120 seconds respawn";
    QTest::newRow("fraction") << "Rail:2.5"
                              << "RAIL :  2.5 seconds respawn";
    QTest::newRow("negative has no sign place") << "Odd:-5"
                                                << "ODD : -5 seconds respawn";
    QTest::newRow("word is not a number") << "Rail : ten"
                                          << "";
    QTest::newRow("second colon is not a number") << "Rail : 10 : 5"
                                                  << "";
    QTest::newRow("empty respawn part") << "Rail :"
                                        << "";
}

void TestItemLine::rowTip()
{
    QFETCH(QString, line);
    QFETCH(QString, tip);
    const auto item = parseItemLine(line);
    // Even the rows with an empty tip must parse; there it is RowTip that returns no value.
    QVERIFY(item);
    QCOMPARE(RowTip(*item).value_or(QString()), tip);
}

void TestItemLine::catalogueOrder()
{
    // Map files written for the program name these codes; their order is the icons' order.
    const QStringList codes{"QUAD", "25H",   "REGEN", "50H", "BFG", "BS",    "FLIGHT",
                            "GL",   "HASTE", "INVIS", "LG",  "MG",  "RL",    "MH",
                            "PG",   "SG",    "RA",    "RG",  "YA",  "MEDKIT"};
    for (int k = 0; k < codes.size(); ++k)
        QCOMPARE(findIconCode(codes[k]).value_or(-1), k);
    QVERIFY(!findIconCode(QStringLiteral(" QUAD")));
    // The lookup is exact, so the capitals needed to find "ico_mh" must be made before it.
    QVERIFY(!findIconCode(QStringLiteral("quad")));
    QVERIFY(!findIconCode(QString()));
}

QTEST_APPLESS_MAIN(TestItemLine)
#include "tst_itemline.moc"
