#pragma once
// Ascending whole numbers as a person reads them in a message: "0-3, 7, 9-10".

#include <string>
#include <vector>

namespace common {

// Runs of consecutive numbers as "first-last", the rest alone, joined by ", ".
std::string NumberRanges(const std::vector<int>& ascending);

}  // namespace common
