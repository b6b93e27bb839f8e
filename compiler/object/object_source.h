#pragma once
// The bytes of an object file being read, and the checks every record reader applies to them.
//
// Offsets inside a tree are relative to the tree base. Every read is checked against the data;
// the first failure is kept as the problem and every later read fails too, so that a reader can
// simply stop and the caller reports one message that names the file and the problem. The
// walk of a node tree is bounded three ways: an offset already on the path from the root is a
// cycle, the path may not be deeper than kMaxDepth, and the words read in all (shared records
// count once per parent) may not exceed a fixed multiple of the file's size.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kurvex {

class ObjectSource {
 public:
  static constexpr int kMaxDepth = 1000;

  ObjectSource(std::span<const std::uint8_t> data, std::string file_name);

  const std::string& file_name() const { return file_name_; }
  std::size_t size() const { return data_.size(); }
  std::int64_t base() const { return base_; }

  // Marks [base, end) as the tree: relative offsets must stay inside it.
  void SetTree(std::int64_t base, std::int64_t end) { base_ = base; tree_end_ = end; }

  // The word or float at base + offset + at. False (and the problem recorded) when it is not
  // wholly inside the tree.
  bool ReadWord(std::int64_t offset, std::int64_t at, std::int32_t* v);
  bool ReadFloat(std::int64_t offset, std::int64_t at, double* v);
  // The same at an absolute file position.
  bool ReadWordAt(std::int64_t position, std::int32_t* v);
  bool ReadFloatAt(std::int64_t position, double* v);
  std::uint8_t ByteAt(std::size_t position) const { return data_[position]; }

  // True when a record of record_words words plus count elements of element_words words each
  // fits between base + offset and the end of the tree; records the problem otherwise. Call it
  // before reserving room for count elements. What it allows is charged to the read budget.
  bool Fits(std::int64_t offset, std::int64_t record_words, std::int64_t count,
            std::int64_t element_words, const char* what);

  // Guards the walk of a tree: Enter fails on a cycle or on too deep a path; Leave pops it.
  bool Enter(std::int32_t offset);
  void Leave();

  // Records the first problem and returns false.
  bool Fail(const std::string& problem);
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

 private:
  std::span<const std::uint8_t> data_;
  std::string file_name_;
  std::int64_t base_ = 0;
  std::int64_t tree_end_ = 0;
  std::vector<std::int32_t> path_;
  std::int64_t budget_words_;
  std::string problem_;
};

}  // namespace kurvex
