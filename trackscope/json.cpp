#include "trackscope/json.h"

#include <cstdint>
#include <string_view>

namespace trackscope {
namespace {

// The length of the UTF-8 sequence that starts with this byte; 0 for a byte no sequence starts
// with (a continuation byte, an overlong two-byte lead, a lead beyond U+10FFFF).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether the bytes are well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || text.size() - i < length) return false;
    std::uint32_t code = lead & (0xFFu >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string AsUtf8(const std::string& text) {
  if (IsUtf8(text)) return text;
  std::string utf8;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      utf8 += ch;
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// The value with every string and key in UTF-8, which the serializer demands.
Json InUtf8(const Json& value) {
  if (value.is_string()) return AsUtf8(value.get_ref<const std::string&>());
  if (value.is_array()) {
    Json array = Json::array();
    for (const Json& element : value) array.push_back(InUtf8(element));
    return array;
  }
  if (value.is_object()) {
    Json object = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) object[AsUtf8(it.key())] = InUtf8(it.value());
    return object;
  }
  return value;
}

}  // namespace

std::string JsonText(const Json& value) {
  // The serializer itself writes null for NaN and the infinities.
  return InUtf8(value).dump(-1, ' ', true);
}

}  // namespace trackscope
