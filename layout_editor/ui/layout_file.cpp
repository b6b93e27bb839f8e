#include "layout_editor/ui/layout_file.h"

#include "common/file_io.h"
#include "record_cipher.h"
#include "track/gtk_records.h"
#include "track_check/track_file.h"
#include "track_text/track_text.h"

namespace trazo {

namespace {

bool Read(const std::string& path, kurvex::TrackLayout* layout, std::vector<std::string>* filled, std::string* err) {
  if (IsTextFile(path)) {
    tracktext::TrackText text;
    if (!tracktext::ReadTrackTextFile(path, &text, err)) return false;
    *layout = std::move(text.layout);
    *filled = std::move(text.filled);
    return true;
  }
  kurvex::GtkRecords records;
  if (!trackcheck::ReadGtkRecords(path, &records, err)) return false;
  *layout = kurvex::LayoutOfRecords(records);
  return true;
}

// The bytes of a layout in the form `path` asks for, checked by reading them back as an open
// would; false, with *problem saying why, when they would not read back to the same words.
bool Bytes(const std::string& path, const kurvex::TrackLayout& layout, std::vector<std::uint8_t>* bytes,
           std::string* problem) {
  kurvex::TrackLayout back;
  if (IsTextFile(path)) {
    const std::string text = tracktext::WriteTrackText(layout);
    bytes->assign(text.begin(), text.end());
    tracktext::TrackText read;
    if (!tracktext::ReadTrackText(text, path, &read, problem)) return false;
    back = std::move(read.layout);
  } else {
    cipher::Key key;
    if (!cipher::KeyFromEnvironment(&key, problem)) return false;
    *bytes = tracktext::GtkBytesOf(layout, key);
    kurvex::GtkRecords records;
    if (!kurvex::DecodeGtk(*bytes, key, &records, problem)) return false;
    back = kurvex::LayoutOfRecords(records);
  }
  if (back == layout) return true;
  *problem = "what would be written reads back to other values";
  return false;
}

}  // namespace

bool IsTextFile(const std::string& path) { return trackcheck::IsTrackText(path); }

bool ReadLayoutFile(const std::string& path, kurvex::TrackLayout* layout, std::vector<std::string>* filled,
                    std::string* err) {
  filled->clear();
  if (!Read(path, layout, filled, err)) return false;
  if (layout->sections.empty() || layout->trace_count < 1) {
    *err = "'" + path + "' holds no track to edit: it has " + std::to_string(layout->sections.size()) + " sections and " +
           std::to_string(layout->trace_count) + " traces";
    return false;
  }
  return true;
}

bool WriteLayoutFile(const std::string& path, const kurvex::TrackLayout& layout, std::string* err) {
  std::vector<std::uint8_t> bytes;
  std::string problem;
  if (!Bytes(path, layout, &bytes, &problem)) {
    *err = "'" + path + "' was not written: " + problem;
    return false;
  }
  return common::WriteFileAtomically(path, bytes, err);
}

}  // namespace trazo
