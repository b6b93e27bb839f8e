#include "line_editor/model/lp_text.h"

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

class TextParser {
 public:
  TextParser(std::string_view text, const std::string& name) : items_(text), name_(name) {}

  bool Parse(RecordSet* set, std::string* err) {
    std::int32_t header1, header2, count;
    if (!Integer("Header1", -32768, 32767, &header1) || !Integer("Header2", -32768, 32767, &header2) ||
        !Integer("the record count", std::numeric_limits<std::int32_t>::min(),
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
    // Grown record by record, so a huge count in a short file allocates nothing in advance.
    std::vector<LpRecord> records;
    for (std::int32_t i = 1; i <= count; ++i) {
      const std::string record = "record " + std::to_string(i) + " of " + std::to_string(count);
      LpRecord r;
      if (!Single(record, "Speed", &r.Speed) || !Single(record, "Displacement", &r.Displacement) ||
          !Single(record, "CenterlineSpan", &r.CenterlineSpan) || !Single(record, "DriftAngle", &r.DriftAngle) ||
          !Integer(record + ", Flags", std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max(), &r.Flags)) {
        return Fail(err);
      }
      records.push_back(r);
    }
    LoadRecords(set, static_cast<std::int16_t>(header1), static_cast<std::int16_t>(header2), std::move(records));
    return true;
  }

 private:
  bool Take(const std::string& what, Item* item) {
    const std::optional<Item> next = items_.Next();
    if (!next) {
      error_ = "ends before " + what;
      return false;
    }
    *item = *next;
    return true;
  }

  bool Refuse(const std::string& what, const Item& item, const char* expected) {
    error_ = "line " + std::to_string(item.line) + ": " + what + " '" + std::string(item.text) + "' is not " + expected;
    return false;
  }

  bool Integer(const std::string& what, std::int32_t low, std::int32_t high, std::int32_t* out) {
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

  bool Single(const std::string& record, const char* field, float* out) {
    const std::string what = record + ", " + field;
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

bool ParseLpText(const std::string& text, const std::string& name, RecordSet* set, std::string* err) {
  std::string_view items = text;
  // Editors that save as UTF-8 may put a byte order mark first.
  if (items.starts_with("\xEF\xBB\xBF")) items.remove_prefix(3);
  return TextParser(items, name).Parse(set, err);
}

bool ReadLpText(const std::string& path, RecordSet* set, std::string* err) {
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, err, kMaxLpTextSize)) return false;
  return ParseLpText(std::string(bytes.begin(), bytes.end()), path, set, err);
}

bool WriteLpText(const std::string& path, const RecordSet& set, std::string* err) {
  const std::string text = FormatLpText(set);
  return WriteOutputFile(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), err);
}

}  // namespace sulcor
