#pragma once
// What the readers of the track's text side files (.GRV, .SHW, .INI, .TEX, .FB) share: each
// file is read whole into memory and scanned from there, and a line that does not match the
// file's format ends the reading of that file with a message, keeping what was read before it.

#include <cstdint>
#include <string>
#include <vector>

#include "track/text_scanner.h"

namespace kurvex {

// Side files larger than this are not read.
inline constexpr std::size_t kMaxSideFileSize = std::size_t(1) << 28;

// Reads the whole file. When it cannot be opened or read, or is too large, prints
// `cannot_open_message` (and, for a file that is there but unreadable, the reason) and returns
// false.
bool LoadSideFile(const std::string& name, const std::string& cannot_open_message,
                  std::vector<std::uint8_t>* bytes);

// Prints "Stopped reading '<name>' at line <n>: <problem>.\n" for a scan that stopped short.
void ReportStop(const std::string& name, const TextScanner& scanner);

}  // namespace kurvex
