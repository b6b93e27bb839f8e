#pragma once
// Work done in items on several threads and taken up in order: make(k) may run on any of the
// threads for any item, take(k) runs on the calling thread for item 0, 1, 2, ... each after its
// make. Whatever take does (printing, appending to one output) then happens as a single thread
// doing make and take by turns would do it.

#include <cstddef>
#include <functional>

namespace common {

struct OrderedWork {
  std::size_t items = 0;
  // Threads that make items, the calling thread among them; 1 or less: make and take by turns.
  int jobs = 1;
  // Items made ahead of the last one taken, at most (at least 1): bounds what waits in memory.
  std::size_t window = 1;
};

// Runs make and take over work.items. make returns false when no later item is to be made;
// take returns false to stop. True when every item was made and taken and each returned true.
// An exception from make is thrown from here when its item's turn to be taken comes; one from
// take at once. Either way, every thread is joined before this returns.
bool RunInOrder(const OrderedWork& work, const std::function<bool(std::size_t)>& make,
                const std::function<bool(std::size_t)>& take);

}  // namespace common
