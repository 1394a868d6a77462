#pragma once

#include <vector>

// What the timing code tells about a match as it happens, for the sound cues and the match
// log. Each call comes right after the labels show the change it names; an observer only
// watches and never changes the timing. Rows are numbered from 1, as on the board.
class TimingObserver
{
public:
    virtual ~TimingObserver() = default;

    // The coach's actions on a row: a new countdown, a hold, the resume of a held countdown,
    // a reset with the right button.
    virtual void rowStarted(int /*item*/) {}
    virtual void rowHeld(int /*item*/) {}
    virtual void rowResumed(int /*item*/) {}
    virtual void rowReset(int /*item*/) {}
    // The countdown takes its last-seconds look (told once per countdown, never together
    // with the next one), then reaches zero: the item is back.
    virtual void rowLastSeconds(int /*item*/) {}
    virtual void rowBack(int /*item*/) {}

    virtual void matchStarted() {}
    virtual void matchPaused() {}
    virtual void matchResumed() {}
    // The first tick in the last-minute colour (once per match, again only after the clock
    // was tuned back out of its last minute), never on the tick that ends the match.
    virtual void matchLastMinute() {}
    virtual void matchEnded() {}

    // A map load has begun (the same map again included): the board that follows, and its
    // rows' events, are no part of the match before it.
    virtual void mapLoaded() {}
};

// Passes every call on to each observer, in the order they were added.
class TimingObservers : public TimingObserver
{
public:
    void add(TimingObserver& observer) { observers_.push_back(&observer); }

    void rowStarted(int item) override { each(&TimingObserver::rowStarted, item); }
    void rowHeld(int item) override { each(&TimingObserver::rowHeld, item); }
    void rowResumed(int item) override { each(&TimingObserver::rowResumed, item); }
    void rowReset(int item) override { each(&TimingObserver::rowReset, item); }
    void rowLastSeconds(int item) override { each(&TimingObserver::rowLastSeconds, item); }
    void rowBack(int item) override { each(&TimingObserver::rowBack, item); }
    void matchStarted() override { each(&TimingObserver::matchStarted); }
    void matchPaused() override { each(&TimingObserver::matchPaused); }
    void matchResumed() override { each(&TimingObserver::matchResumed); }
    void matchLastMinute() override { each(&TimingObserver::matchLastMinute); }
    void matchEnded() override { each(&TimingObserver::matchEnded); }
    void mapLoaded() override { each(&TimingObserver::mapLoaded); }

private:
    template <class... Args> void each(void (TimingObserver::*call)(Args...), Args... args)
    {
        for (TimingObserver* observer : observers_)
            (observer->*call)(args...);
    }

    std::vector<TimingObserver*> observers_;
};
