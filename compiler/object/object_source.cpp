/*
 * Implements the bounds checks and walk limits that record readers go through. Tree reads turn a
 * relative offset into a file position, check it against the tree and pass it to ReadWordAt, which
 * checks it against the data again. A reader calls Fits before it takes a record's elements, and
 * brackets its descent into a node with Enter and Leave.
 */
#include "object/object_source.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "common/byte_io.h"

namespace kurvex {
namespace {

// A tree whose records are shared by several parents is read once per parent. Real files share
// little; this factor lets them through while a file built to multiply its records is refused.
constexpr std::int64_t kReadsPerWord = 8;

// Negative values stay decimal, so a bad offset of -8 reads as -8 and not as sixteen hex digits;
// 255 gives 0xFF.
std::string Hex(std::int64_t v) {
  char text[32];
  if (v < 0) return std::to_string(v);
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

// The data is viewed, not copied, so it must outlive this object. Until SetTree is called the
// whole file counts as the tree. A file of 4000 bytes gets a budget of 8 * 1000 + 4096 = 12096
// words.
ObjectSource::ObjectSource(std::span<const std::uint8_t> data, std::string file_name)
    : data_(data),
      file_name_(std::move(file_name)),
      tree_end_(std::int64_t(data.size())),
      budget_words_(kReadsPerWord * std::int64_t(data.size() / 4) + 4096) {}

bool ObjectSource::ReadWordAt(std::int64_t position, std::int32_t* v) {
  if (!ok()) return false;
  // The subtraction is signed, so a file shorter than four bytes gives a negative limit and
  // refuses every position.
  if (position < 0 || position > std::int64_t(data_.size()) - 4) {
    return Fail("file position " + std::to_string(position) + " lies outside the file");
  }
  *v = static_cast<std::int32_t>(common::LoadU32(data_.data() + position));
  return true;
}

bool ObjectSource::ReadFloatAt(std::int64_t position, double* v) {
  std::int32_t w;
  if (!ReadWordAt(position, &w)) return false;
  *v = std::bit_cast<float>(w);
  return true;
}

bool ObjectSource::ReadWord(std::int64_t offset, std::int64_t at, std::int32_t* v) {
  if (!ok()) return false;
  const std::int64_t position = base_ + offset + at;
  if (offset < 0 || at < 0 || position > tree_end_ - 4) {
    return Fail("tree offset " + Hex(offset) + " lies outside the tree");
  }
  return ReadWordAt(position, v);
}

bool ObjectSource::ReadFloat(std::int64_t offset, std::int64_t at, double* v) {
  std::int32_t w;
  if (!ReadWord(offset, at, &w)) return false;
  *v = std::bit_cast<float>(w);
  return true;
}

bool ObjectSource::Fits(std::int64_t offset, std::int64_t record_words, std::int64_t count,
                        std::int64_t element_words, const char* what) {
  if (!ok()) return false;
  const std::int64_t room = tree_end_ - (base_ + offset);
  if (offset < 0 || room < 4 * record_words) {
    return Fail(std::string(what) + " at tree offset " + Hex(offset) + " lies outside the tree");
  }
  // Dividing the room avoids a product that a huge count could overflow. With 40 bytes left, a
  // two-word record and one-word elements, at most 10 - 2 = 8 fit.
  if (count < 0 || (element_words > 0 && count > (room / 4 - record_words) / element_words)) {
    return Fail(std::string(what) + " at tree offset " + Hex(offset) + " claims " +
                std::to_string(count) + " elements, more than the tree holds");
  }
  // Cycle and depth checks miss sharing: 30 groups that each name the next one twice make about
  // 2^30 visits on a path only 30 deep.
  budget_words_ -= record_words + count * element_words;
  if (budget_words_ < 0) return Fail("the node tree reads its shared records too many times");
  return true;
}

bool ObjectSource::Enter(std::int32_t offset) {
  if (!ok()) return false;
  // Only ancestors are searched, so a node shared by two parents passes.
  if (std::find(path_.begin(), path_.end(), offset) != path_.end()) {
    return Fail("the node at tree offset " + Hex(offset) + " is its own ancestor (a cycle)");
  }
  if (path_.size() >= kMaxDepth) {
    return Fail("the node tree is deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  // A refused offset is not pushed, so Leave belongs only after an Enter that returned true.
  path_.push_back(offset);
  return true;
}

void ObjectSource::Leave() {
  if (!path_.empty()) path_.pop_back();
}

bool ObjectSource::Fail(const std::string& problem) {
  // The text must not be empty, since ok() takes an empty problem for success.
  if (problem_.empty()) problem_ = problem;
  return false;
}

}  // namespace kurvex
