#include "track/side_file.h"

#include <cstdio>
#include <filesystem>

#include "common/file_io.h"

namespace kurvex {

bool LoadSideFile(const std::string& name, const std::string& cannot_open_message,
                  std::vector<std::uint8_t>* bytes) {
  std::string err;
  if (common::ReadWholeFile(name, bytes, &err, kMaxSideFileSize)) return true;
  std::fputs(cannot_open_message.c_str(), stdout);
  // The message says enough for a missing file; for one that is there but unreadable (a
  // folder, too large) the reason follows it.
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) std::printf("  (%s)\n", err.c_str());
  return false;
}

void ReportStop(const std::string& name, const TextScanner& scanner) {
  std::printf("Stopped reading '%s' at line %d: %s.\n", name.c_str(), scanner.ProblemLine(),
              scanner.Problem().c_str());
}

}  // namespace kurvex
