#include "common/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace common {
namespace {

struct ItemState {
  bool made = false;
  bool go_on = true;
  std::exception_ptr failure;
};

// What the threads share, under `mutex`.
class Schedule {
 public:
  Schedule(const OrderedWork& work, const std::function<bool(std::size_t)>& make)
      : work_(work), make_(make), items_(work.items), end_(work.items) {}

  // Makes items until there are none left to make (or Stop): a helper thread's life.
  void Help() {
    for (;;) {
      std::size_t k = kNone;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return (k = Take()) != kNone || next_ >= end_; });
      }
      if (k == kNone) return;
      Make(k);
    }
  }

  // Waits until item k is made, making others meanwhile; its state then.
  const ItemState& AwaitMade(std::size_t k) {
    for (;;) {
      std::size_t own = kNone;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return items_[k].made || (own = Take()) != kNone; });
      }
      if (own == kNone) return items_[k];
      Make(own);
    }
  }

  void Taken(std::size_t k) {
    {
      const std::lock_guard lock(mutex_);
      taken_ = k + 1;
    }
    changed_.notify_all();
  }

  // No item is started from now on.
  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      end_ = 0;
    }
    changed_.notify_all();
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Under the lock: the next item to make, or kNone when none may be started now.
  std::size_t Take() {
    if (next_ >= end_ || next_ >= taken_ + std::max<std::size_t>(work_.window, 1)) return kNone;
    return next_++;
  }

  void Make(std::size_t k) {
    bool go_on = false;
    std::exception_ptr failure;
    try {
      go_on = make_(k);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      items_[k] = {true, go_on && !failure, failure};
      if (!items_[k].go_on) end_ = std::min(end_, k + 1);
    }
    changed_.notify_all();
  }

  const OrderedWork& work_;
  const std::function<bool(std::size_t)>& make_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ItemState> items_;
  std::size_t next_ = 0;   // the first item not started
  std::size_t taken_ = 0;  // items taken so far
  std::size_t end_;        // no item from here on is started
};

bool RunOneByOne(std::size_t items, const std::function<bool(std::size_t)>& make,
                 const std::function<bool(std::size_t)>& take) {
  for (std::size_t k = 0; k < items; ++k) {
    const bool go_on = make(k);
    if (!take(k) || !go_on) return false;
  }
  return true;
}

}  // namespace

bool RunInOrder(const OrderedWork& work, const std::function<bool(std::size_t)>& make,
                const std::function<bool(std::size_t)>& take) {
  if (work.jobs <= 1 || work.items <= 1) return RunOneByOne(work.items, make, take);

  Schedule schedule(work, make);
  std::vector<std::thread> helpers;
  // Whatever ends the run, the helpers stop and are joined before the schedule goes.
  struct Joiner {
    Schedule& schedule;
    std::vector<std::thread>& helpers;
    ~Joiner() {
      schedule.Stop();
      for (std::thread& t : helpers) t.join();
    }
  } joiner{schedule, helpers};
  const auto helper_count = static_cast<std::size_t>(work.jobs - 1);
  for (std::size_t j = 0; j < std::min(helper_count, work.items - 1); ++j) {
    helpers.emplace_back([&schedule] { schedule.Help(); });
  }

  for (std::size_t k = 0; k < work.items; ++k) {
    // Item k is made: only an item before it that said no more can end the starting first.
    const ItemState state = schedule.AwaitMade(k);
    if (state.failure) std::rethrow_exception(state.failure);
    if (!take(k) || !state.go_on) return false;
    schedule.Taken(k);
  }
  return true;
}

}  // namespace common
