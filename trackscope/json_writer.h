#pragma once
// A small writer of JSON text: objects, arrays, strings and numbers, with the commas placed
// for the caller. Numbers that are not finite are written as null, so no NaN ever reaches a
// file or a tool.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trackscope {

class JsonWriter {
 public:
  // Containers; a Key must come before every value inside an object.
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view value);
  JsonWriter& Number(double value);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  const std::string& text() const { return text_; }

 private:
  void BeforeValue();
  std::string text_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool after_key_ = false;
};

// The text in double quotes with JSON escapes; bytes above 0x7F become \u00XX (Latin-1).
std::string JsonQuote(std::string_view text);
// Shortest text that reads back as the same double ("%.17g" trimmed), "null" when not finite.
std::string JsonNumber(double value);

}  // namespace trackscope
