/*
 * Reads the window's labels, timers and options into one JSON object, and works out what differs
 * between two such objects. boardState gathers an entry for each header and row, sorts them by
 * their height in the window and adds the map, clock and look; stateChange then compares two of
 * its results. Nothing is kept between calls, so the caller has to hold the earlier state.
 * Counting values go in as fixed moments, so that a tick alone gives stateChange nothing to
 * report.
 */
#include "teamview/BoardState.h"

#include "controls/ControlSurface.h"
#include "controls/WindowColor.h"
#include "core/ItemCatalogue.h"
#include "core/TimeText.h"
#include "window/MainParts.h"

#include <QJsonArray>
#include <algorithm>
#include <vector>

namespace
{
QString colorText(double windowColor)
{
    return platform::toQColor(windowColor).name(QColor::HexRgb);
}

// The sort keys stay out of the JSON: a board whose heights shift while its order holds gives the
// same lines.
struct Line {
    int top;
    int order; // headers before rows at the same height
    QJsonObject json;
};

// A stopped clock carries only its text, a running one only zeroAt or originAt, so the key that is
// present tells a reader which case it has.
QJsonObject clockState(const MainParts& p, std::int64_t wall)
{
    const Vars& v = p.vars;
    QJsonObject clock{
        {QStringLiteral("color"), colorText(p.lblMatchTimer.foreColor())},
        {QStringLiteral("bold"), p.lblMatchTimer.bold()},
        {QStringLiteral("status"), p.lblMatchStatus.text()},
        {QStringLiteral("statusColor"), colorText(p.lblMatchStatus.foreColor())},
        {QStringLiteral("running"), p.timerMatch.isRunning()},
        {QStringLiteral("reverse"), v.MatchTimerReverse},
        {QStringLiteral("duration"), Secondes(v.MatchDuration)},
        {QStringLiteral("lastMinuteColor"), colorText(v.LastMinuteMatchTimerColor)},
    };
    // The running clock's text changes every second; its zero or origin stays.
    if (!p.timerMatch.isRunning()) {
        clock[QStringLiteral("text")] = p.lblMatchTimer.text();
    } else {
        // The label still shows the value from before the due tick, so the sum starts from the
        // value that tick brings. Counting down at 90 with the tick due at 5000, zero falls at
        // 5000 + 89 * 1000 = 94000; one tick later, 89 due at 6000 gives 94000 again. Counting up
        // at 10 with the tick due at 20000, the origin is 20000 - 11 * 1000 = 9000.
        const double shown = Secondes(p.lblMatchTimer.text());
        const std::int64_t due = p.timerMatch.dueTime() + wall;
        if (v.MatchTimerReverse)
            clock[QStringLiteral("zeroAt")] = double(due + std::int64_t(shown - 1) * 1000);
        else
            clock[QStringLiteral("originAt")] = double(due - std::int64_t(shown + 1) * 1000);
    }
    return clock;
}

// The index i must lie within the board's rows, as boardState's loop ensures.
QJsonObject rowState(const MainParts& p, int i, std::int64_t wall)
{
    const ItemRow& row = *p.board.rows[std::size_t(i)];
    QString icon;
    // The range test must come before the catalogue is indexed; a row that fails it or has no
    // picture sends an empty icon name.
    if (row.IconIndex >= 0 && row.IconIndex < int(ItemCatalogue.size()) &&
        !row.ico->picture().isNull())
        icon = QString::fromLatin1(ItemCatalogue[std::size_t(row.IconIndex)].iconFile);
    QJsonObject json{
        {QStringLiteral("kind"), QStringLiteral("row")},
        {QStringLiteral("item"), i},
        {QStringLiteral("name"), row.lblItem->text()},
        {QStringLiteral("nameColor"), colorText(row.lblItem->foreColor())},
        {QStringLiteral("nameBold"), row.lblItem->bold()},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("timerColor"), colorText(row.lblTimer->foreColor())},
        {QStringLiteral("timerBold"), row.lblTimer->bold()},
        // Size 9 is the window's last-seconds look.
        {QStringLiteral("last"), row.lblTimer->fontSize() == 9},
        {QStringLiteral("counting"), row.timerItem->isRunning()},
        {QStringLiteral("when"), row.lblTimerGlobal->text()},
        {QStringLiteral("whenShown"), row.lblTimerGlobal->isVisible()},
        {QStringLiteral("whenColor"), colorText(row.lblTimerGlobal->foreColor())},
    };
    if (row.lblFond->opaque())
        json[QStringLiteral("fill")] = colorText(row.lblFond->backColor());
    // A counting row's text changes every second: its back time says it all, and stays.
    if (!row.timerItem->isRunning()) {
        json[QStringLiteral("timer")] = row.lblTimer->text();
    } else {
        const double shown = Secondes(row.lblTimer->text());
        json[QStringLiteral("backAt")] =
            double(row.timerItem->dueTime() + wall + std::int64_t(shown - 1) * 1000);
    }
    if (row.timerFlash->isRunning()) {
        // The countdown turns visible at the next step when it is hidden now, and did one step
        // ago when it shows: taken modulo the period, the same at every step.
        const std::int64_t due = row.timerFlash->dueTime() + wall;
        const std::int64_t shownFrom = row.lblTimer->isVisible() ? due - FlashStepMs : due;
        constexpr std::int64_t period = 2 * std::int64_t(FlashStepMs);
        // Visible with the step due at 2000, it counts as shown from 1667, and 1667 % 666 is 335;
        // hidden with the next step due at 2333, 2333 % 666 is 335 too. Adding the period before
        // the second modulo keeps a negative time's phase within 0 to 665.
        QJsonObject flash{
            {QStringLiteral("phase"), double(((shownFrom % period) + period) % period)}};
        // The due step is the first of FlashCount: a count of 4 due at 2000 ends at 2000 + 3 * 333
        // = 2999, and a count of 1 or less at the due step itself.
        if (p.vars.MatchState != matchstate::Paused)
            flash[QStringLiteral("endAt")] =
                double(due + std::int64_t(std::max<int>(row.FlashCount - 1, 0)) * FlashStepMs);
        json[QStringLiteral("flash")] = flash;
    }
    return json;
}
} // namespace

QJsonObject boardState(const MainParts& p, std::int64_t wall)
{
    const Vars& v = p.vars;
    std::vector<Line> lines;
    // Entry 0 of the headers, as of the rows below, is left out, and the list's size stops the
    // loop if the count is larger.
    for (int k = 1; k <= v.CategoryCount && k < int(p.board.headers.size()); ++k) {
        const CategoryHeader& h = *p.board.headers[std::size_t(k)];
        lines.push_back({h.lblCat->top(), 0,
                         QJsonObject{{QStringLiteral("kind"), QStringLiteral("header")},
                                     {QStringLiteral("text"), h.lblCat->text()},
                                     {QStringLiteral("color"), colorText(h.lblCat->foreColor())},
                                     {QStringLiteral("bold"), h.lblCat->bold()}}});
    }
    for (int i = 1; i <= v.ItemCount && i < int(p.board.rows.size()); ++i)
        lines.push_back({p.board.rows[std::size_t(i)]->lblFond->top(), 1, rowState(p, i, wall)});
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.top != b.top ? a.top < b.top : a.order < b.order;
    });
    QJsonArray board;
    for (const Line& line : lines)
        board.append(line.json);

    return QJsonObject{
        {QStringLiteral("map"),
         QJsonObject{{QStringLiteral("name"), p.lblMapName[1]->text()},
                     {QStringLiteral("color"), colorText(p.lblMapName[1]->foreColor())},
                     {QStringLiteral("shadow"), p.lblMapName[0]->isVisible()}}},
        {QStringLiteral("form"), colorText(p.form.backColor())},
        {QStringLiteral("clock"), clockState(p, wall)},
        {QStringLiteral("look"),
         QJsonObject{{QStringLiteral("lastSeconds"), v.LastSeconds},
                     {QStringLiteral("lastSecondsColor"), colorText(v.LastSecondsTimerColor)}}},
        {QStringLiteral("lines"), board},
    };
}

QJsonObject stateChange(const QJsonObject& before, const QJsonObject& after)
{
    QJsonObject change;
    // Only the keys of after are walked, which suffices because boardState gives the same
    // top-level keys each time.
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (it.key() == QStringLiteral("lines"))
            continue;
        if (before.value(it.key()) != it.value())
            change[it.key()] = it.value();
    }
    const QJsonArray was = before.value(QStringLiteral("lines")).toArray();
    const QJsonArray now = after.value(QStringLiteral("lines")).toArray();
    bool sameShape = was.size() == now.size();
    // Testing sameShape first keeps was[i] within bounds when the sizes differ.
    for (qsizetype i = 0; sameShape && i < now.size(); ++i) {
        const QJsonObject a = was[i].toObject();
        const QJsonObject b = now[i].toObject();
        // Headers and rows keep their places; a header's text that changed is a new board.
        sameShape = a.value(QStringLiteral("kind")) == b.value(QStringLiteral("kind")) &&
                    (b.value(QStringLiteral("kind")) == QStringLiteral("row") || a == b);
    }
    if (!sameShape) {
        change[QStringLiteral("lines")] = now;
        return change;
    }
    QJsonArray rows;
    for (qsizetype i = 0; i < now.size(); ++i)
        if (was[i] != now[i])
            rows.append(now[i]);
    // A row's index in this array is not its place on the board; its item number tells which row
    // it is.
    if (!rows.isEmpty())
        change[QStringLiteral("rows")] = rows;
    return change;
}
