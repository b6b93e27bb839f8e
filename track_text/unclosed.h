#pragma once
// Where a TOML text leaves a string, a list or an inline table open. The parser stops where it
// can no longer make sense of the text, often lines later ("could not determine value type");
// the place where the open construct began is what a person needs to see.

#include <optional>
#include <string_view>

namespace tracktext {

struct Unclosed {
  int line = 0;    // from 1
  int column = 0;  // from 1, in characters
  const char* what = "";  // "string", "list" or "inline table"
};

// The first construct, in the order they open, that the text never closes: a string at the end
// of its line (or a multi-line string at the end of the text), a list or inline table at the end
// of the text or closed by the other kind of bracket. Table headers are left to the parser.
std::optional<Unclosed> FirstUnclosed(std::string_view text);

}  // namespace tracktext
