#pragma once

#include <QString>
#include <functional>

struct MainParts;
class ItemCountdown;
class Appearance;

// Creates and places the headers and rows of the board and fits the window's width.
class BoardLayout
{
public:
    // Called for every new row once its members exist, to connect its mouse and timers.
    using RowWiring = std::function<void(int index)>;

    BoardLayout(MainParts& parts, ItemCountdown& countdown, Appearance& appearance,
                RowWiring wireRow);

    // The templates (element 0) that new rows and headers copy their fixed properties from.
    void createTemplates();

    // False when no further header can be created.
    bool AddCategory(const QString& CatName);
    // False when the line is not a valid item line or no further row can be created; a
    // row whose respawn time is not a number is removed again, so it can never be started.
    bool AddItem(const QString& line);
    void ItemBackground(bool test);
    void AjusteLargeur();

    // Destroys every row and header, leaving the templates.
    void clearBoard();

private:
    MainParts& p_;
    ItemCountdown& countdown_;
    Appearance& appearance_;
    RowWiring wireRow_;
};
