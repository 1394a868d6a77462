#pragma once

#include "platform/Controls.h"
#include "platform/Scheduler.h"

#include <cstdint>
#include <memory>
#include <vector>

// One timed item on the board. Its state lives in its own members: the label texts and
// looks, and whether each of its three timers runs.
struct ItemRow {
    std::unique_ptr<platform::Image> ico;
    std::unique_ptr<platform::Label> lblTimer;
    std::unique_ptr<platform::Label> lblFond;
    std::unique_ptr<platform::Label> lblItem;
    std::unique_ptr<platform::PeriodicTimer> timerItem;
    std::unique_ptr<platform::PeriodicTimer> timerFlash;
    std::unique_ptr<platform::PeriodicTimer> timerClick;
    std::unique_ptr<platform::Label> lblTimerGlobal;
    QString RespawnSeconds;
    std::int16_t ClickCount = 0;
    std::int16_t FlashCount = 0;
};

struct CategoryHeader {
    std::unique_ptr<platform::Label> lblCat;
    std::unique_ptr<platform::Line> lineCat;
};

// The rows and headers of the loaded map, numbered from 1; element 0 of each is the
// template that new elements copy their fixed properties from. It is never shown or timed.
struct Board {
    std::vector<std::unique_ptr<ItemRow>> rows;
    std::vector<std::unique_ptr<CategoryHeader>> headers;

    ItemRow& row(int i) { return *rows[std::size_t(i)]; }
    CategoryHeader& header(int k) { return *headers[std::size_t(k)]; }
};
