#pragma once
// The text form of a track description: a TOML file that a person writes, reviews and diffs,
// read into the words of a .GTK (kurvex::TrackLayout) and written from them without loss.
//
//   [track]
//   traces = [-7.0, 0.0, 7.0]          # lateral positions in metres, rightmost first (1 to 16)
//   start = { x = 0.0, y = 0.0, heading = 0.0 }   # where the chain of sections begins
//
//   [defaults]                          # walls of every section that gives none
//   walls = [{ at = -8.0, surface = 2048, height = 1.0 }, ...]
//
//   [[section]]
//   kind = "straight"                   # "corner", or the number of another kind
//   length = 100.0
//   ...
//
// Lengths and positions are metres, angles degrees; each value converts to its word as the
// file's writer converts it. A hand-written file may leave out what follows from the rest
// (headings, corner centres, trace points and radii chained from the start and the sections
// before; TraceIdx, WallIdx, WallCount; flat heights; walls from [defaults]): the reader fills
// those in and says what it filled. Writing puts every value out, so a written text reads back
// to the same words and writes again to the same text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record_cipher.h"
#include "track/gtk_layout.h"
#include "track/track_description.h"
#include "track/track_validation.h"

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
  // them from ([defaults]).
  std::vector<std::vector<TextPosition>> walls;
  TextPosition traces;  // the [track] traces list
  std::vector<std::string> filled;     // what the reader filled in, one line per kind of value
};

// Reads the text form. False, with *error "NAME:LINE:COLUMN: what is wrong", for a syntax
// error, an unknown key, a value of the wrong type or out of range, or counts that disagree.
bool ReadTrackText(std::string_view text, const std::string& name, TrackText* out, std::string* error);
// The same for a file; a file that cannot be read gets "NAME: why".
bool ReadTrackTextFile(const std::string& path, TrackText* out, std::string* error);

// The text form of a layout with every value written out.
std::string WriteTrackText(const kurvex::TrackLayout& layout);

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

// Names of the surface types a person knows ("kerb", "closing", "groove"); nullptr for others.
const char* SurfaceName(std::int32_t surface);

}  // namespace tracktext
