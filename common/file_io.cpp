#include "common/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace common {
namespace {

std::string Reason() { return std::strerror(errno); }

std::string TemporaryNameBeside(const std::string& path) {
  static std::mt19937_64 gen{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(gen()));
  return path + suffix;
}

// Puts the finished temporary file in place of path, replacing an older file of that name in one
// step. The C library's rename does that on POSIX systems but refuses an existing target on
// Windows, where MoveFileEx is the call that replaces.
bool MoveIntoPlace(const std::string& tmp, const std::string& path, std::string* reason) {
#ifdef _WIN32
  if (MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD code = GetLastError();
  char text[512];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                           sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.')) --n;
  *reason = n > 0 ? std::string(text, n) : "error " + std::to_string(code);
  return false;
#else
  if (std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  *reason = Reason();
  return false;
#endif
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out, std::string* err,
                   std::size_t max_size) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *err = "cannot open '" + path + "': " + Reason();
    return false;
  }
  std::vector<std::uint8_t> data;
  // Room for the whole file at once when its size is known (it is only a hint: the reading below
  // still stops at max_size whatever the file turns out to hold).
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error) data.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, max_size)));
  std::uint8_t chunk[65536];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (data.size() + n > max_size) {
      *err = "'" + path + "' is larger than " + std::to_string(max_size) + " bytes";
      ok = false;
      break;
    }
    data.insert(data.end(), chunk, chunk + n);
  }
  if (ok && std::ferror(f)) {
    *err = "cannot read '" + path + "': " + Reason();
    ok = false;
  }
  std::fclose(f);
  if (ok) *out = std::move(data);
  return ok;
}

bool WriteFileStreaming(const std::string& path, const FileProducer& produce, std::string* err) {
  const std::string tmp = TemporaryNameBeside(path);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) {
    *err = "cannot write '" + path + "': " + Reason();
    return false;
  }
  // The cause of the first failed write; the sink refuses everything after it.
  bool written = true;
  std::string reason;
  const auto fail = [&] {
    if (written) reason = Reason();
    written = false;
  };
  const ByteSink sink = [&](std::span<const std::uint8_t> bytes) {
    // An empty span may have no data pointer, which fwrite must not be given.
    if (written && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) fail();
    return written;
  };
  std::string cause;
  const bool produced = produce(sink, &cause);
  if (std::fflush(f) != 0) fail();
  if (std::fclose(f) != 0) fail();
  bool ok = false;
  if (!written) {
    *err = "cannot write '" + path + "': " + reason;
  } else if (!produced) {
    *err = "cannot write '" + path + "': " + cause;
  } else if (std::string why; !MoveIntoPlace(tmp, path, &why)) {
    *err = "cannot replace '" + path + "': " + why;
  } else {
    ok = true;
  }
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* err) {
  return WriteFileStreaming(path, [bytes](const ByteSink& sink, std::string*) { return sink(bytes); }, err);
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* err) {
  return WriteFileAtomically(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), err);
}

}  // namespace common
