/*
 * Running timers sit in a map ordered by due time and then by a rising order number, so the first
 * entry is the next to fire. Starting a timer inserts an entry and stopping erases it through the
 * iterator the timer keeps. Firing moves the entry one interval on and then runs the handler. In
 * real time, one single-shot QTimer waits for the first entry, and its timeout fires what is due
 * and sets it again.
 */
#include "clock/Scheduler.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

namespace platform
{

Scheduler::~Scheduler()
{
    // Timers that outlive the scheduler must not touch it any more.
    for (auto& [key, timer] : queue_)
        timer->running_ = false;
}

void Scheduler::insert(PeriodicTimer& timer, std::int64_t due)
{
    timer.slot_ = queue_.emplace(Key{due, nextOrder_++}, &timer).first;
    timer.running_ = true;
    if (timer.slot_ == queue_.begin())
        scheduleChanged();
}

void Scheduler::remove(PeriodicTimer& timer)
{
    // Compared before the erase, which makes the timer's iterator invalid.
    const bool wasFirst = timer.slot_ == queue_.begin();
    queue_.erase(timer.slot_);
    timer.running_ = false;
    if (wasFirst)
        scheduleChanged();
}

std::int64_t Scheduler::nextDue() const
{
    return queue_.empty() ? -1 : queue_.begin()->first.due;
}

bool Scheduler::fireNextDue(std::int64_t time)
{
    if (queue_.empty() || queue_.begin()->first.due > time)
        return false;
    auto first = queue_.begin();
    const std::int64_t due = first->first.due;
    PeriodicTimer* timer = first->second;
    if (due > now_)
        now_ = due;
    // Reschedule before the tick runs, so the handler may stop or restart its own timer.
    queue_.erase(first);
    // Counted from the old due time: at interval 100, a tick due at 200 but fired at 230 is next
    // due at 300. The new order number puts it behind timers already waiting for that time.
    timer->slot_ = queue_.emplace(Key{due + timer->interval_, nextOrder_++}, timer).first;
    timer->tick();
    return true;
}

int Scheduler::fireDueOncePerTimer(std::int64_t time)
{
    std::vector<const PeriodicTimer*> fired;
    // With time 35, a timer of interval 10 due at 10 fires once and moves to 20. Meeting it again
    // at the front ends the loop, so a timer due at 25 waits too and due order holds.
    while (!queue_.empty() && queue_.begin()->first.due <= time) {
        const PeriodicTimer* next = queue_.begin()->second;
        // A timer destroyed by a tick may leave its address to a new one, which then waits
        // for the next turn: never a tick too many.
        if (std::find(fired.begin(), fired.end(), next) != fired.end())
            break;
        fired.push_back(next);
        fireNextDue(time);
    }
    return int(fired.size());
}

void Scheduler::advanceTo(std::int64_t time)
{
    while (fireNextDue(time)) {
    }
    if (time > now_)
        now_ = time;
    // fireNextDue() changes the first entry without reporting it, so it is reported here once.
    scheduleChanged();
}

PeriodicTimer::PeriodicTimer(Scheduler& scheduler, int intervalMs, std::function<void()> onTick)
    : scheduler_(scheduler), interval_(intervalMs > 0 ? intervalMs : 1)
{
    if (onTick)
        setOnTick(std::move(onTick));
}

void PeriodicTimer::setOnTick(std::function<void()> onTick)
{
    sharedTick_ = nullptr;
    ownTick_ = std::make_shared<const std::function<void()>>(std::move(onTick));
}

void PeriodicTimer::setOnTick(const IndexedTick* tick, int index)
{
    ownTick_.reset();
    sharedTick_ = tick;
    index_ = index;
}

void PeriodicTimer::tick() const
{
    if (sharedTick_) {
        // Copied first: the handler may destroy this timer.
        const IndexedTick& handler = *sharedTick_;
        const int index = index_;
        if (handler)
            handler(index);
    } else if (ownTick_) {
        const auto handler = ownTick_;
        if (*handler)
            (*handler)();
    }
}

PeriodicTimer::~PeriodicTimer()
{
    // The queue holds a bare pointer to this timer, so its entry must go first.
    stop();
}

void PeriodicTimer::start()
{
    if (running_)
        return;
    scheduler_.insert(*this, scheduler_.now() + interval_);
}

void PeriodicTimer::stop()
{
    if (!running_)
        return;
    scheduler_.remove(*this);
}

RealTimeScheduler::RealTimeScheduler() : timer_(std::make_unique<QTimer>())
{
    origin_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, this, [this] { wake(); });
}

RealTimeScheduler::~RealTimeScheduler() = default;

std::int64_t RealTimeScheduler::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() -
           origin_;
}

void RealTimeScheduler::wake()
{
    // Timers started or stopped by handlers leave the QTimer alone until the last tick is done.
    firing_ = true;
    fireDueOncePerTimer(now());
    firing_ = false;
    scheduleChanged();
}

void RealTimeScheduler::scheduleChanged()
{
    if (firing_)
        return;
    const std::int64_t due = nextDue();
    if (due < 0) {
        timer_->stop();
        return;
    }
    // Overdue ticks wait 0 ms: due at 120 and now 150 wakes on the next event loop turn.
    const std::int64_t wait = due - now();
    timer_->start(static_cast<int>(wait > 0 ? wait : 0));
}

} // namespace platform
