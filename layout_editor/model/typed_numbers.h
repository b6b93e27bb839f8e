#pragma once
// What a person types into trazo's fields, read as the text form reads the same digits, so that
// a typed value turns into the word the file's reader would give it (tracktext::WordOf) and the
// file's writer gives back the digits typed.

#include <string_view>

namespace trazo {

// A decimal number ("-13", "0.3", "+2.5", "1e3"; spaces around it allowed). False for anything
// else, also for a number too large to be finite.
bool ParseTyped(std::string_view text, double* value);

}  // namespace trazo
