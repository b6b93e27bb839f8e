/*
 * Turns a path into a track description, choosing the form by the extension alone: .toml in any
 * case goes to the text reader, and every other name is read as enciphered records. The records
 * need the key from the environment first, then the file's bytes within a size limit, then
 * decoding. The two readers of either form share this path and differ in what they hand back, a
 * layout or a loaded description.
 */
#include "track_check/track_file.h"

#include <cctype>

#include "common/file_io.h"
#include "record_cipher.h"
#include "track/gtk_file.h"
#include "track/gtk_layout.h"
#include "track/gtk_records.h"

namespace trackcheck {

namespace {

// Larger than any track description; a wrong name cannot make us read a huge file.
constexpr std::size_t kMaxGtkSize = std::size_t(64) << 20;

}  // namespace

std::string UpperExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "a.b/track" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  // toupper is undefined for negative values, which a plain char above 127 may be.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

bool IsTrackText(const std::string& path) { return UpperExtension(path) == ".TOML"; }

bool ReadGtkRecords(const std::string& path, kurvex::GtkRecords* records, std::string* err) {
  cipher::Key key;
  // Without a key this fails before the file is opened.
  if (!cipher::KeyFromEnvironment(&key, err)) return false;
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, err, kMaxGtkSize)) return false;
  std::string problem;
  if (!kurvex::DecodeGtk(bytes, key, records, &problem)) {
    *err = "'" + path + "' is not a readable track description: " + problem;
    // With the header there, the counts were deciphered: a key other than the track's turns
    // them into garbage.
    if (bytes.size() >= kurvex::gtk::kElevationOffset) {
      *err += std::string("; is ") + cipher::kKeyVariable + " set to this track's key?";
    }
    return false;
  }
  return true;
}

bool ReadTrackFile(const std::string& path, tracktext::TrackText* out, std::string* err) {
  if (IsTrackText(path)) return tracktext::ReadTrackTextFile(path, out, err);
  kurvex::GtkRecords records;
  if (!ReadGtkRecords(path, &records, err)) return false;
  *out = tracktext::TrackText();
  // The rest of *out stays freshly reset, so nothing from an earlier read remains.
  out->layout = kurvex::LayoutOfRecords(records);
  return true;
}

bool ReadTrackDescription(const std::string& path, kurvex::TrackDescription* td, std::string* err) {
  if (IsTrackText(path)) {
    tracktext::TrackText text;
    if (!tracktext::ReadTrackTextFile(path, &text, err)) return false;
    *td = tracktext::DescriptionOf(text.layout);
    return true;
  }
  kurvex::GtkRecords records;
  if (!ReadGtkRecords(path, &records, err)) return false;
  *td = kurvex::DescriptionOfRecords(records);
  return true;
}

}  // namespace trackcheck
