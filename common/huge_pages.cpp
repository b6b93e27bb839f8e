/*
 * Passes Linux a huge-page hint for the whole pages within a block.
 */
#include "common/huge_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace common {

void AdviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  // Rounds the start up and the end down: 4 MiB starting at 3 MiB gives 4 to 6 MiB, one page.
  const std::uintptr_t begin = (at + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const std::uintptr_t end = (at + size) & ~(kHugePageBytes - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace common
