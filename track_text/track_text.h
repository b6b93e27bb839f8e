#pragma once
// The text form of a track description: a TOML file that a person writes, reviews and diffs,
// read into the words of a .GTK (kurvex::TrackLayout) and written from them without loss.
//
//   [track]
//   traces = [-7.0, 0.0, 7.0]          # lateral positions in metres, rightmost first (1 to 16)
//   start = { x = 0.0, y = 0.0, heading = 0.0 }   # where the chain of sections begins
//
//   [walls]                             # named wall sets, for sections that share walls
//   pit = [{ at = -8.0, surface = "wall2050", height = 1.0 }, ...]
//
//   [defaults]                          # walls of every section that gives none:
//   walls = [{ at = -8.0, surface = "wall2048", height = 1.0 }, ...]   # a list, or a set: "pit"
//
//   [[section]]
//   kind = "straight"                   # "corner", or the number of another kind
//   length = 100.0                      # a corner may give its radius instead
//   heights = [0.0, 0.0, 3.0, -2.0]     # one list for every trace, one per trace, or "smooth"
//   walls = "pit"                       # a list, or the name of a set
//   ...
//
// Lengths and positions are metres, angles degrees; each value converts to its word as the
// file's writer converts it. A surface is a number or a name (surface_names.h: "road", "kerb",
// "grass", "wall2050", ...). A hand-written file may leave out what follows from the rest
// (headings, corner centres, trace points and radii chained from the start and the sections
// before; TraceIdx, WallIdx, WallCount; flat heights; walls from [defaults]) or names it (the
// walls of a set, the heights of every trace in one list, "smooth" heights): the reader fills
// those in and says what it filled. Names it does not know are refused with the known ones.
//
// Heights, per section: [height at the start, linear, quadratic, cubic] for every trace alike,
// or a list of such lists, one per trace; left out, the traces stay level where they ended in
// the last section before that is not smooth (0 without one); "smooth" joins the neighbours in
// height and in slope (metres per metre, whatever the sections' lengths) with the cubic filled
// in. Consecutive smooth sections share one cubic from the end of the section before them to
// the start of the section after them (smooth_heights.h); the loop wraps around, so a smooth
// first section joins the last one, and at least one section must not be smooth.
//
// The writer has two forms. The full form puts every value out. The short form, what
// `trackscope text` writes, leaves out whatever the reader fills back to the very same words
// (headings, centres, points, radii, indices, flat heights), gives a corner's radius where it
// gives the same length word, one height list where the traces agree, surface names, the most
// common walls as [defaults] and other walls that repeat as named sets; what the chain does not
// give (a loop that does not close, values another tool rounded its own way) is written out.
// Either form reads back to the same words.
//
// A conversion is told from a design by its mark: a text written from a .GTK may carry, in
// [track], `converted = "<16 hex digits>"`, the FNV-1a hash (64 bits) of its layout's words
// (ConvertedMark). The reader sets TrackText::converted when the mark is there and matches the
// words read, so a conversion builds its .GTK as it is, whatever a check would find; once a
// person changes a value the mark no longer matches and the text is a design again. While a
// mark matches, the reader also lets a length of 0 or less stand, as a .GTK may hold one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record_cipher.h"
#include "track/gtk_layout.h"
#include "track/track_description.h"
#include "track/track_validation.h"
#include "track_text/surface_names.h"

namespace tracktext {

// A place in the text, counted from 1.
struct TextPosition {
  int line = 0;
  int column = 0;
};

struct TrackText {
  kurvex::TrackLayout layout;
  std::vector<TextPosition> sections;  // where each [[section]] table begins
  // Where each section's walls were written, wall by wall: in the section, or in the list it took
  // them from ([defaults] or a set of [walls]).
  std::vector<std::vector<TextPosition>> walls;
  TextPosition traces;  // the [track] traces list
  std::vector<std::string> filled;     // what the reader filled in, one line per kind of value
  bool converted = false;              // the text holds the converted mark of its words
};

// Reads the text form. False, with *error "NAME:LINE:COLUMN: what is wrong", for a syntax
// error (a string, list or inline table never closed is named where it opened), an unknown key
// or name, a value of the wrong type or out of range, or counts that disagree.
bool ReadTrackText(std::string_view text, const std::string& name, TrackText* out, std::string* error);
// The same for a file; a file that cannot be read gets "NAME: why". `source`, when given, receives
// the file's text (for an editor that writes its edits back into it).
bool ReadTrackTextFile(const std::string& path, TrackText* out, std::string* error, std::string* source = nullptr);

// The text form of a layout with every value written out (the full form, unmarked).
std::string WriteTrackText(const kurvex::TrackLayout& layout);

struct WriteOptions {
  bool full = false;       // every value written out, as above; else the short form
  bool converted = false;  // with the converted mark in [track]
};
std::string WriteTrackText(const kurvex::TrackLayout& layout, const WriteOptions& options);

// The mark of a layout's words: 16 lower-case hexadecimal digits.
std::string ConvertedMark(const kurvex::TrackLayout& layout);
// Whether a text has the shape of a mark.
bool IsConvertedMark(std::string_view text);

// The records of a layout with the filler of a fresh generator, so the same text always gives
// the same file (that of a .GK2 the compiler writes).
kurvex::GtkRecords GtkRecordsOf(const kurvex::TrackLayout& layout);
// The .GTK of a layout: its records enciphered with key.
std::vector<std::uint8_t> GtkBytesOf(const kurvex::TrackLayout& layout, const cipher::Key& key);
// The layout as the compiler loads it, geometry derived.
kurvex::TrackDescription DescriptionOf(const kurvex::TrackLayout& layout);

// "closing gap: 0.0000 m and 0.0000 degrees" for a closed loop (td: the text's description); otherwise an error naming both
// ends, located at the last section: "NAME:LINE:COLUMN: the track does not close: ...".
struct ClosingReport {
  bool closed = true;
  std::string text;
};
ClosingReport CheckClosing(const TrackText& text, const kurvex::TrackDescription& td, const std::string& name);

// "section 3", "sections 0-2, 5": ascending section numbers as messages name them.
std::string SectionsText(const std::vector<int>& sections);

}  // namespace tracktext
