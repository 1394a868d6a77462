#pragma once

#include "clock/Scheduler.h"
#include "controls/Controls.h"

#include <cstdint>
#include <memory>
#include <vector>

// A member control of a row or header, held in place inside it, so a board of thousands of
// rows makes one allocation per row, not one per control. It reads like a pointer.
template <class T> class Member
{
public:
    template <class... Args> explicit Member(Args&&... args) : value_(std::forward<Args>(args)...)
    {
    }
    T* get() { return &value_; }
    const T* get() const { return &value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }

private:
    T value_;
};

// One timed item on the board. Its state lives in its own members: the label texts and
// looks, and whether each of its three timers runs.
// Its members are created in this order, so each lies in front of the ones before it.
struct ItemRow {
    ItemRow(platform::ControlSurface& form, platform::Scheduler& scheduler)
        : ico(form), lblTimer(form), lblFond(form), lblItem(form), timerItem(scheduler, 1000),
          timerFlash(scheduler, 333), timerClick(scheduler, 10), lblTimerGlobal(form)
    {
    }

    Member<platform::Image> ico;
    Member<platform::Label> lblTimer;
    Member<platform::Label> lblFond;
    Member<platform::Label> lblItem;
    Member<platform::PeriodicTimer> timerItem;
    Member<platform::PeriodicTimer> timerFlash;
    Member<platform::PeriodicTimer> timerClick;
    Member<platform::Label> lblTimerGlobal;
    QString RespawnSeconds;
    // The catalogue index of the map line's icon code; -1 for a line without one.
    int IconIndex = -1;
    std::int16_t ClickCount = 0;
    std::int16_t FlashCount = 0;
};

struct CategoryHeader {
    explicit CategoryHeader(platform::ControlSurface& form) : lblCat(form), lineCat(form) {}

    Member<platform::Label> lblCat;
    Member<platform::Line> lineCat;
};

// The rows and headers of the loaded map, numbered from 1; element 0 of each is the
// template that new elements copy their fixed properties from. It is never shown or timed.
struct Board {
    std::vector<std::unique_ptr<ItemRow>> rows;
    std::vector<std::unique_ptr<CategoryHeader>> headers;

    ItemRow& row(int i) { return *rows[std::size_t(i)]; }
    CategoryHeader& header(int k) { return *headers[std::size_t(k)]; }
};
