#pragma once
// Whole-file input and crash-safe output.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_io.h"

namespace common {

// Reads a whole file. Fails with a message naming the file when it cannot be opened or read,
// or when it is larger than max_size bytes.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out, std::string* err,
                   std::size_t max_size = std::size_t(1) << 30);

// Writes bytes to a temporary file beside path and renames it over path, so that a failure
// never leaves half a file or destroys the old one. On failure *err names the file and the cause.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* err);
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* err);

// The same for a file made piece by piece: `produce` hands the file's bytes to the sink it is
// given, so they need never be in memory all at once. The file replaces path only when produce
// returns true and every byte was written. Produce returns false to give up, setting the cause
// in its string; a failed write is reported in its place. *err names the file either way.
using FileProducer = std::function<bool(const ByteSink& sink, std::string* cause)>;
bool WriteFileStreaming(const std::string& path, const FileProducer& produce, std::string* err);

}  // namespace common
