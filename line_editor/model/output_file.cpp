/*
 * Refuses an existing regular file that has no write bit set, and hands everything else to the
 * atomic writer.
 */
#include "line_editor/model/output_file.h"

#include <filesystem>
#include <system_error>

#include "common/file_io.h"

namespace sulcor {

bool WriteOutputFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* err) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  constexpr fs::perms kAnyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // A path that does not exist yet is no regular file, so it goes on to the write.
  if (!ec && fs::is_regular_file(status) && (status.permissions() & kAnyWrite) == fs::perms::none) {
    *err = "cannot write '" + path + "': the file is read-only";
    return false;
  }
  return common::WriteFileAtomically(path, bytes, err);
}

}  // namespace sulcor
