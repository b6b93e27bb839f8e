// What every reader of a traced line shares: the choice by extension, the CSV reader, and the
// checks of what was read.

#include "track_fit/traced_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "common/file_io.h"

namespace trackfit {

namespace {

// The cast to unsigned char matters because std::tolower is undefined for the negative values a
// plain char can hold in a non-ASCII path.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The size test comes first: without it, the subtraction would wrap round for a text shorter than
// the ending.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Stripping \r as well lets files with CRLF line ends read like those with LF. A text of blanks
// alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The numbers of one CSV line; false when a field is not a number.
bool Fields(std::string_view line, std::vector<double>* values) {
  // On false the vector may hold the fields before the bad one, so callers use it only after true.
  values->clear();
  while (true) {
    const std::size_t comma = line.find(',');
    std::string_view field = Trimmed(line.substr(0, comma));
    // std::from_chars takes a minus sign but no plus, so one leading plus is removed to let "+1.5"
    // read as 1.5.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Four ways to fail: an empty field (as after the trailing comma of "1,2,"), no number or one
    // out of double's range, characters left over ("12m" stops at the m), and "nan" or "inf",
    // which from_chars itself accepts.
    if (field.empty() || ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return false;
    values->push_back(value);
    if (comma == std::string_view::npos) return true;
    line.remove_prefix(comma + 1);
  }
}

// Three decimals for messages. A huge finite value such as 1e300 has more digits than the buffer
// holds; snprintf then cuts it at 31 characters.
std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

// Both GeoJSON endings are tested because ".geojson" does not end in ".json": its last five
// characters are "ojson".
LineFormat FormatOfPath(const std::string& path) {
  const std::string p = Lower(path);
  if (EndsWith(p, ".csv")) return LineFormat::kCsv;
  if (EndsWith(p, ".gpx")) return LineFormat::kGpx;
  if (EndsWith(p, ".kml")) return LineFormat::kKml;
  if (EndsWith(p, ".geojson") || EndsWith(p, ".json")) return LineFormat::kGeoJson;
  return LineFormat::kUnknown;
}

// The answer is fixed when the program is built. kUnknown gives false either way.
bool CanRead(LineFormat format) {
#ifdef TRACK_FIT_GEOGRAPHIC
  return format != LineFormat::kUnknown;
#else
  return format == LineFormat::kCsv;
#endif
}

// Walks the text line by line without copying it and gathers the points in a local line, which
// replaces *out only after FinishLine has accepted it. On failure *out keeps what it held.
bool ReadCsvLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error) {
  TracedLine line;
  line.name = name;
  line.format = "CSV";
  std::vector<double> values;
  // 0 until the first point is read; that point then fixes the count, 2 or 4, for all later lines.
  std::size_t columns = 0;
  // Counts blank and comment lines too, so that the number in a message is the line's number in
  // the file.
  int number = 0;
  while (!text.empty()) {
    ++number;
    // The last line may lack its newline: find then gives npos and the line runs to the end of the
    // text. The second min keeps remove_prefix within the view.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view raw = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (raw.empty() || raw.front() == '#') continue;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (!Fields(raw, &values)) {
      // A first line of column names is a header, not a point.
      if (line.size() == 0 && columns == 0 && number == 1) continue;
      *error = where + "expected numbers separated by commas (x,y or x,y,w_right,w_left in metres), found '" +
               std::string(raw.substr(0, 60)) + "'";
      return false;
    }
    if (values.size() != 2 && values.size() != 4) {
      *error = where + "expected 2 values (x,y) or 4 (x,y,w_right,w_left), found " + std::to_string(values.size());
      return false;
    }
    // Mixed counts would leave the widths shorter than x and y, while FinishLine indexes them all
    // alike.
    if (columns != 0 && values.size() != columns) {
      *error = where + "has " + std::to_string(values.size()) + " values, the lines before it " + std::to_string(columns);
      return false;
    }
    columns = values.size();
    // Tested before the push, so exactly kMaxLinePoints points are accepted. Repeated points count
    // here, as they are dropped only later.
    if (line.size() >= kMaxLinePoints) {
      *error = where + "more than " + std::to_string(kMaxLinePoints) + " points";
      return false;
    }
    line.x.push_back(values[0]);
    line.y.push_back(values[1]);
    if (columns == 4) {
      line.right.push_back(values[2]);
      line.left.push_back(values[3]);
    }
  }
  if (!FinishLine(&line, error)) return false;
  *out = std::move(line);
  return true;
}

#ifndef TRACK_FIT_GEOGRAPHIC
// This build has no geographic readers; ReadTracedLine says so before it would call them.
bool ReadGpxLine(std::string_view, const std::string& name, TracedLine*, std::string* error) {
  *error = name + ": this build reads no GPX files";
  return false;
}
bool ReadKmlLine(std::string_view, const std::string& name, TracedLine*, std::string* error) {
  *error = name + ": this build reads no KML files";
  return false;
}
bool ReadGeoJsonLine(std::string_view, const std::string& name, TracedLine*, std::string* error) {
  *error = name + ": this build reads no GeoJSON files";
  return false;
}
// The one reader left in this build gives lines in metres, which have no projection; *x and *y are
// left as they were.
bool ProjectToLine(const TracedLine&, double, double, double*, double*) { return false; }
#endif

// The checks go from cheap to costly: extension, what this build reads, file size, contents. The
// first two need no file at all, so a wrong extension is reported even for a path that does not
// exist.
bool ReadTracedLine(const std::string& path, TracedLine* out, std::string* error) {
  const LineFormat format = FormatOfPath(path);
  if (format == LineFormat::kUnknown) {
    *error = path + ": not a line this reads (.csv, .gpx, .kml, .geojson or .json)";
    return false;
  }
  if (!CanRead(format)) {
    *error = path + ": this build of trackscope reads no GPX, KML or GeoJSON files (it was built without pugixml and "
                    "GeographicLib); give the line as CSV in metres";
    return false;
  }
  // A file far too large for any circuit is refused before a byte of it is read.
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  // When the size cannot be had, as for a missing file, this check is passed over and
  // ReadWholeFile, given the same limit, reports the failure.
  if (!size_error && size > kMaxLineFileSize) {
    *error = path + ": " + std::to_string(size >> 20) + " MiB, more than the " + std::to_string(kMaxLineFileSize >> 20) +
             " MiB a traced line may have";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, error, kMaxLineFileSize)) return false;
  // Only a view into `bytes`, which therefore has to live until the reader returns.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  switch (format) {
    case LineFormat::kCsv: return ReadCsvLine(text, path, out, error);
    case LineFormat::kGpx: return ReadGpxLine(text, path, out, error);
    case LineFormat::kKml: return ReadKmlLine(text, path, out, error);
    case LineFormat::kGeoJson: return ReadGeoJsonLine(text, path, out, error);
    case LineFormat::kUnknown: break;
  }
  return false;
}

// Checks ranges first, then drops repeats in place, then counts what is left. The order shows in
// the messages: a lone point with a width of -1 is refused for its width, not for being too few.
// The optional vectors must be empty or as long as x.
bool FinishLine(TracedLine* line, std::string* error) {
  const std::string& name = line->name;
  const bool widths = !line->right.empty();
  const bool heights = !line->z.empty();
  for (std::size_t i = 0; i < line->size(); ++i) {
    // Point numbers in these messages count from 1 over the points as read, before repeats are
    // dropped.
    if (std::fabs(line->x[i]) > kMaxLineCoordinate || std::fabs(line->y[i]) > kMaxLineCoordinate) {
      *error = name + ": point " + std::to_string(i + 1) + " (" + Figure(line->x[i]) + ", " + Figure(line->y[i]) +
               ") lies more than " + Figure(kMaxLineCoordinate) + " m from the line's origin";
      return false;
    }
    if (widths && !(line->right[i] > 0 && line->right[i] <= kMaxRoadWidth && line->left[i] > 0 && line->left[i] <= kMaxRoadWidth)) {
      *error = name + ": point " + std::to_string(i + 1) + " has road widths " + Figure(line->right[i]) + " and " +
               Figure(line->left[i]) + " m (each must be more than 0 and at most " + Figure(kMaxRoadWidth) + ")";
      return false;
    }
    if (heights && std::fabs(line->z[i]) > 10000) {
      *error = name + ": point " + std::to_string(i + 1) + " has an elevation of " + Figure(line->z[i]) + " m";
      return false;
    }
  }
  // Repeated points say nothing about the line's direction; the last repeats the first in a
  // closed GeoJSON ring.
  std::size_t kept = 0;
  // Compacts in place: `kept` never exceeds i, so no point is overwritten before it has been read.
  for (std::size_t i = 0; i < line->size(); ++i) {
    const std::size_t before = kept == 0 ? i : kept - 1;
    // Compared with the last point kept, not the one just before. With points at 0, 0.6 and 1.2 mm
    // the second goes and the third stays, being 1.2 mm from the first.
    const bool repeat = kept > 0 && std::hypot(line->x[i] - line->x[before], line->y[i] - line->y[before]) < 1e-3;
    // Only the final point is tested against the first, so a line may pass through its first point
    // midway and keep that point.
    const bool closes = i + 1 == line->size() && kept > 1 && std::hypot(line->x[i] - line->x[0], line->y[i] - line->y[0]) < 1e-3;
    if (repeat || closes) continue;
    line->x[kept] = line->x[i];
    line->y[kept] = line->y[i];
    if (heights) line->z[kept] = line->z[i];
    if (widths) {
      line->right[kept] = line->right[i];
      line->left[kept] = line->left[i];
    }
    ++kept;
  }
  // Empty vectors stay empty, since emptiness is what says that the line has no heights or widths.
  for (std::vector<double>* v : {&line->x, &line->y, &line->z, &line->right, &line->left}) {
    if (!v->empty()) v->resize(kept);
  }
  if (kept < kMinLinePoints) {
    *error = name + (kept == 0 ? ": no line in it" : ": only " + std::to_string(kept) + " distinct points") +
             " (a circuit needs at least " + std::to_string(kMinLinePoints) + ")";
    return false;
  }
  return true;
}

// The former last point becomes the first, so the start moves too. Each width stays with its point
// and only changes sides: 5.5 right and 6.5 left become 6.5 right and 5.5 left.
void ReverseLine(TracedLine* line) {
  for (std::vector<double>* v : {&line->x, &line->y, &line->z, &line->right, &line->left}) std::reverse(v->begin(), v->end());
  std::swap(line->right, line->left);
}

}  // namespace trackfit
