#pragma once
// Whole-file input and crash-safe output.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace common {

// Reads a whole file. Fails with a message naming the file when it cannot be opened or read,
// or when it is larger than max_size bytes.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out, std::string* err,
                   std::size_t max_size = std::size_t(1) << 30);

// Writes bytes to a temporary file beside path and renames it over path, so that a failure
// never leaves half a file or destroys the old one. On failure *err names the file and the cause.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* err);
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* err);

}  // namespace common
