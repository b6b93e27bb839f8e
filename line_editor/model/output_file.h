#pragma once
// Output of the editor's files: every save goes through a temporary file and a rename, and a file
// the user marked read-only is refused rather than replaced (a rename would ignore the mark).

#include <cstdint>
#include <span>
#include <string>

namespace sulcor {

bool WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* err);

}  // namespace sulcor
