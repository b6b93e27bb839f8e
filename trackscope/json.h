#pragma once
// trackscope's JSON output, built with nlohmann-json and written by one function, so that every
// file and report spells its text the same way.

#include <string>

#include <nlohmann/json.hpp>

namespace trackscope {

// A JSON value whose objects keep their keys in the order they were added: the reports read
// top down (file, kind, counts, details) and tests compare their text.
using Json = nlohmann::ordered_json;

// The value as compact JSON text in ASCII (other characters as \u escapes). Strings and keys
// that are not valid UTF-8 are read as Latin-1, as the names in old object files are; numbers
// that are not finite are written as null, so no NaN ever reaches a file or a tool.
std::string JsonText(const Json& value);

}  // namespace trackscope
