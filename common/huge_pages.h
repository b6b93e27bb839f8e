#pragma once
// Large memory that is about to be filled asks for huge pages: filling tens of megabytes page by
// page costs more in page faults than the filling itself. Only a hint; other systems skip it.

#include <cstddef>

namespace common {

inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Advises the whole huge pages inside [data, data + size).
void AdviseHugePages(void* data, std::size_t size);

}  // namespace common
