#pragma once
// Saving an edited layout into the text a person wrote. The text keeps everything the edit did not
// change, byte for byte: comments, blank lines, the order of the keys, [defaults], a corner given
// by its radius, surface names, hexadecimal flags and the spelling of every unchanged number.
//
// A changed value keeps its key and its place (a corner written with `radius` gets the radius with
// the fewest decimals that gives its new length; a wall written with `at` keeps it while it runs
// straight). A value the text left to the reader (a heading, a centre, trace points, flat heights,
// walls from [defaults], indices) stays left out as long as the reader derives the edited words
// from the rest; where it would not, the value is written into its section, in the style of the
// list it was taken from or of the neighbouring sections. A new section gives the keys its
// neighbour of the same kind gives; a deleted one takes its lines with it, and the comment block
// directly above its [[section]] line.

#include <string>
#include <string_view>

#include "track/gtk_layout.h"

namespace tracktext {

// Writes `edited` into `original` (a text form that reads; `name` for messages) and answers in
// *out a text that reads back to exactly `edited`: `original` itself when nothing changed. False,
// with *error "NAME: ...", when the original does not read or no such text could be written; the
// result is read back before it is answered, so it never reads to other words.
bool EditTrackText(std::string_view original, const std::string& name, const kurvex::TrackLayout& edited, std::string* out,
                   std::string* error);

}  // namespace tracktext
