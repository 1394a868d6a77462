#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace platform
{

class PeriodicTimer;

// Keeps every running periodic timer ordered by its due time and fires them in that order.
// Time is in milliseconds. The program drives it from one precise QTimer against the steady
// clock (RealTimeDriver); tests advance virtual time by hand. Both use this same code.
class Scheduler
{
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    virtual ~Scheduler();

    // The scheduler's time; a manual scheduler moves it only by advancing.
    virtual std::int64_t now() const { return now_; }

    // Fires every tick due at or before the given time, one by one, in due order (ties in
    // the order the timers were started). Each tick sees now() equal to its due time.
    void advanceTo(std::int64_t time);
    void advanceBy(std::int64_t ms) { advanceTo(now() + ms); }
    // Fires only the earliest tick, if it is due at or before the given time.
    bool fireNextDue(std::int64_t time);
    // Fires the ticks due at or before the given time in due order, one for each timer at the
    // most: the changes due together are made in one turn of the event loop and painted and
    // sent to the window system once, while a timer behind by several intervals still gets one
    // tick a turn. Returns the number fired.
    int fireDueOncePerTimer(std::int64_t time);

    // The due time of the earliest running timer, or -1 when none runs.
    std::int64_t nextDue() const;
    std::size_t runningCount() const { return queue_.size(); }

protected:
    // Called whenever the earliest due time may have changed.
    virtual void scheduleChanged() {}

private:
    friend class PeriodicTimer;
    struct Key {
        std::int64_t due;
        std::uint64_t order;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : order < o.order; }
    };
    using Queue = std::map<Key, PeriodicTimer*>;
    void insert(PeriodicTimer& timer, std::int64_t due);
    void remove(PeriodicTimer& timer);

    Queue queue_;
    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
};

// A periodic timer with the window's rules: starting a running timer changes nothing; a
// started timer ticks first one full interval later; the next due time is the last due time
// plus the interval, so ticks never drift; stopping discards the partial interval.
class PeriodicTimer
{
public:
    // One tick handler shared by many timers (those of every row), told the timer's index.
    using IndexedTick = std::function<void(int index)>;

    PeriodicTimer(Scheduler& scheduler, int intervalMs, std::function<void()> onTick = {});
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;
    ~PeriodicTimer();

    void setOnTick(std::function<void()> onTick);
    // The handler must outlive the timer.
    void setOnTick(const IndexedTick* tick, int index);
    int interval() const { return interval_; }
    void setInterval(int ms) { interval_ = ms > 0 ? ms : 1; }
    bool isRunning() const { return running_; }
    // The scheduler's time of the next tick; -1 while the timer does not run.
    std::int64_t dueTime() const { return running_ ? slot_->first.due : -1; }
    void start();
    void stop();

private:
    friend class Scheduler;
    void tick() const;

    Scheduler& scheduler_;
    Scheduler::Queue::iterator slot_{};
    const IndexedTick* sharedTick_ = nullptr;
    // Shared so that a tick can run to its end even if it destroys its own timer.
    std::shared_ptr<const std::function<void()>> ownTick_;
    int interval_;
    int index_ = 0;
    bool running_ = false;
};

// Drives a Scheduler in real time: one QTimer with Qt::PreciseTimer wakes at the next due
// time; the scheduler's clock is std::chrono::steady_clock. Each wake fires every tick due by
// then, one a timer (fireDueOncePerTimer): a timer's late ticks are delivered one per event,
// so other events are handled between them and the schedule is kept.
class RealTimeScheduler : public QObject, public Scheduler
{
    Q_OBJECT
public:
    RealTimeScheduler();
    ~RealTimeScheduler() override;

    std::int64_t now() const override;

protected:
    void scheduleChanged() override;

private:
    void wake();
    std::unique_ptr<QTimer> timer_;
    std::int64_t origin_;
    bool firing_ = false;
};

} // namespace platform
