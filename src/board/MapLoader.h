#pragma once

#include <QByteArrayView>
#include <QString>

struct MainParts;
class BoardLayout;
class Appearance;

// Loads a map file chosen by the coach into the board, and clears the board.
class MapLoader
{
public:
    // The largest map file read. The largest board holds 32767 rows (and the loader counts
    // no more lines than that); at 128 bytes a line, four times what a long item line with
    // its icon token takes, they fill 4 MiB. Anything larger is not a map.
    static constexpr qint64 MaxMapFileBytes = qint64(4) * 1024 * 1024;

    MapLoader(MainParts& parts, BoardLayout& layout, Appearance& appearance)
        : p_(parts), layout_(layout), appearance_(appearance)
    {
    }

    // Asks for a map file in the maps folder (the program's own, or the user's) and loads it; a
    // cancel changes nothing.
    void mnuLoad_Click();
    // Loads the file at a path; its title (the name without the folder) names the map.
    void loadMapFile(const QString& path, const QString& title);
    // Loads map lines already read into memory, after the board has been cleared.
    void loadLines(QByteArrayView data);
    // Clears the board and resets the match clock.
    void FormInit();

private:
    void showLoadError(int lineNumber, const QString& lineText);
    void showRefusal(const QString& text);

    MainParts& p_;
    BoardLayout& layout_;
    Appearance& appearance_;
};
