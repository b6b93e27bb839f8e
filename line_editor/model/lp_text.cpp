#include "line_editor/model/lp_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "line_editor/model/output_file.h"
#include "line_editor/model/value_text.h"

namespace sulcor {
namespace {

constexpr char kFileSeparator = '.';
constexpr std::size_t kMaxLpTextSize = std::size_t(256) << 20;

// One item of the text form with the line it stands on, for messages.
struct Item {
  std::string_view text;
  int line;
};

// Walks the items of a text form: separated by commas or line ends, blanks around them trimmed;
// empty lines are skipped, an empty item between commas is kept (and refused by its reader).
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : rest_(text) {}

  std::optional<Item> Next() {
    while (true) {
      if (in_line_) {
        const std::size_t comma = line_.find(',');
        const std::string_view item = line_.substr(0, comma);
        if (comma == std::string_view::npos) {
          in_line_ = false;
        } else {
          line_.remove_prefix(comma + 1);
        }
        return Item{Trim(item), line_number_};
      }
      if (rest_.empty()) return std::nullopt;
      const std::size_t end = rest_.find_first_of("\r\n");
      line_ = rest_.substr(0, end);
      rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
      if (rest_.starts_with("\r\n")) {
        rest_.remove_prefix(2);
      } else if (!rest_.empty()) {
        rest_.remove_prefix(1);
      }
      ++line_number_;
      in_line_ = !Trim(line_).empty();
    }
  }

 private:
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }

  std::string_view rest_;
  std::string_view line_;
  bool in_line_ = false;
  int line_number_ = 0;
};

// A single-precision item: numeric text with a period, or one of the texts that DecimalText gives
// for values that are not numbers, so that every file this program writes reads back.
std::optional<float> ParseSingleItem(std::string_view text) {
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (text == "Inf") return std::numeric_limits<float>::infinity();
  if (text == "-Inf") return -std::numeric_limits<float>::infinity();
  return ParseSingle(text, kFileSeparator);
}

// What an item is, for messages: a header item, or a field of record `record` of `count`. The
// text is only made when a message needs it.
struct ItemName {
  const char* field;
  std::int32_t record = 0;  // 0: a header item
  std::int32_t count = 0;

  std::string Text() const {
    if (record == 0) return field;
    return "record " + std::to_string(record) + " of " + std::to_string(count) + ", " + field;
  }
};

class TextParser {
 public:
  TextParser(std::string_view text, const std::string& name) : items_(text), size_(text.size()), name_(name) {}

  bool Parse(RecordSet* set, std::string* err) {
    std::int32_t header1, header2, count;
    if (!Integer({"Header1"}, -32768, 32767, &header1) || !Integer({"Header2"}, -32768, 32767, &header2) ||
        !Integer({"the record count"}, std::numeric_limits<std::int32_t>::min(),
                 std::numeric_limits<std::int32_t>::max(), &count)) {
      return Fail(err);
    }
    if (count < 0) {
      error_ = "has a negative record count (" + std::to_string(count) + ")";
      return Fail(err);
    }
    if (count == 0) {
      error_ = "holds no records (record count 0)";
      return Fail(err);
    }
    // A record takes at least ten characters ("0,0,0,0,0" and a line end), so the text bounds
    // what a count can make us allocate in advance.
    std::vector<LpRecord> records;
    records.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), size_ / 10));
    for (std::int32_t i = 1; i <= count; ++i) {
      LpRecord r;
      if (!Single({"Speed", i, count}, &r.Speed) || !Single({"Displacement", i, count}, &r.Displacement) ||
          !Single({"CenterlineSpan", i, count}, &r.CenterlineSpan) ||
          !Single({"DriftAngle", i, count}, &r.DriftAngle) ||
          !Integer({"Flags", i, count}, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max(), &r.Flags)) {
        return Fail(err);
      }
      records.push_back(r);
    }
    LoadRecords(set, static_cast<std::int16_t>(header1), static_cast<std::int16_t>(header2), std::move(records));
    return true;
  }

 private:
  bool Take(const ItemName& what, Item* item) {
    const std::optional<Item> next = items_.Next();
    if (!next) {
      error_ = "ends before " + what.Text();
      return false;
    }
    *item = *next;
    return true;
  }

  bool Refuse(const ItemName& what, const Item& item, const char* expected) {
    error_ = "line " + std::to_string(item.line) + ": " + what.Text() + " '" + std::string(item.text) + "' is not " + expected;
    return false;
  }

  bool Integer(const ItemName& what, std::int32_t low, std::int32_t high, std::int32_t* out) {
    Item item;
    if (!Take(what, &item)) return false;
    const std::optional<std::int32_t> v = ParseFlags(item.text, kFileSeparator);
    if (!v || *v < low || *v > high) {
      const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
      return Refuse(what, item, range.c_str());
    }
    *out = *v;
    return true;
  }

  bool Single(const ItemName& what, float* out) {
    Item item;
    if (!Take(what, &item)) return false;
    const std::optional<float> v = ParseSingleItem(item.text);
    if (!v) return Refuse(what, item, "a single-precision number");
    *out = *v;
    return true;
  }

  bool Fail(std::string* err) const {
    *err = "'" + name_ + "' " + error_;
    return false;
  }

  ItemReader items_;
  std::size_t size_;
  const std::string& name_;
  std::string error_;
};

}  // namespace

std::string FormatLpText(const RecordSet& set) {
  std::string text;
  text.reserve(32 + 48 * set.records.size());
  for (std::int32_t v : {std::int32_t{set.Header1}, std::int32_t{set.Header2}, static_cast<std::int32_t>(set.records.size())}) {
    text += std::to_string(v) + "\r\n";
  }
  for (const LpRecord& r : set.records) {
    for (float v : {r.Speed, r.Displacement, r.CenterlineSpan, r.DriftAngle}) {
      text += DecimalText(v, kFileSeparator);
      text += ',';
    }
    text += std::to_string(r.Flags) + "\r\n";
  }
  return text;
}

bool ParseLpText(std::string_view text, const std::string& name, RecordSet* set, std::string* err) {
  // Editors that save as UTF-8 may put a byte order mark first.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return TextParser(text, name).Parse(set, err);
}

bool ReadLpText(const std::string& path, RecordSet* set, std::string* err) {
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, err, kMaxLpTextSize)) return false;
  return ParseLpText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, set, err);
}

bool WriteLpText(const std::string& path, const RecordSet& set, std::string* err) {
  const std::string text = FormatLpText(set);
  return WriteOutputFile(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), err);
}

}  // namespace sulcor
