#pragma once

struct MainParts;

// Brings groups of the main window's controls into line with the colour and bold options.
// None of these starts or stops a timer, changes a text or a variable.
class Appearance
{
public:
    explicit Appearance(MainParts& parts) : p_(parts) {}

    void ChangeFormColor();
    void ChangeListColor();
    void ChangeMapNameColor();
    void ChangeCategoryColor();
    void ChangeTimerColor();
    void ChangeGlobalTimerColor();

private:
    MainParts& p_;
};
