#pragma once
// What a person types into trazo's fields, read as the text form reads the same digits, so that
// a typed value turns into the word the file's reader would give it and the file's writer gives
// back the digits typed.

#include <cstdint>
#include <string>
#include <string_view>

#include "layout_editor/model/layout_edits.h"

namespace trazo {

// A decimal number ("-13", "0.3", "+2.5", "1e3"; spaces around it allowed). False for anything
// else, also for a number too large to be finite.
bool ParseTyped(std::string_view text, double* value);

// A wall field as the panel shows it: metres as the text form writes them ("-13.0", "0.3"),
// whole numbers in decimal.
std::string WallFieldText(const LayoutWall& wall, WallField field);
// The word a typed wall field stands for: metres converted as the text form's reader converts
// them, whole numbers in decimal or 0x hexadecimal. False, with *error naming the field and the
// text, when it is no such number or lies out of range.
bool WallFieldWord(WallField field, std::string_view text, std::int32_t* word, std::string* error);

}  // namespace trazo
