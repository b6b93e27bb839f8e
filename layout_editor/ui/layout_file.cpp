#include "layout_editor/ui/layout_file.h"

#include "common/file_io.h"
#include "record_cipher.h"
#include "track/gtk_records.h"
#include "track_check/track_file.h"
#include "track_text/text_edit.h"
#include "track_text/track_text.h"

namespace trazo {

namespace {

bool Read(const std::string& path, kurvex::TrackLayout* layout, std::vector<std::string>* filled, std::string* text,
          std::string* err) {
  if (IsTextFile(path)) {
    tracktext::TrackText read;
    if (!tracktext::ReadTrackTextFile(path, &read, err, text)) return false;
    *layout = std::move(read.layout);
    *filled = std::move(read.filled);
    return true;
  }
  kurvex::GtkRecords records;
  if (!trackcheck::ReadGtkRecords(path, &records, err)) return false;
  *layout = kurvex::LayoutOfRecords(records);
  if (text != nullptr) text->clear();
  return true;
}

// The text form of a layout: the person's text with the edit written into it, or where there is
// none (or the edit cannot be kept in it, *note says why) the short form. Either is read back
// before it is written.
std::string TextOf(const std::string& path, const kurvex::TrackLayout& layout, const std::string& original,
                   std::string* note) {
  if (!original.empty()) {
    std::string edited, problem;
    if (tracktext::EditTrackText(original, path, layout, &edited, &problem)) return edited;
    *note = "the edit could not be kept in the text as it was written (" + problem + "), so it was written out anew";
  }
  return tracktext::WriteTrackText(layout, tracktext::WriteOptions{});
}

// The bytes of a layout in the form `path` asks for, checked by reading them back as an open
// would; false, with *problem saying why, when they would not read back to the same words.
bool Bytes(const std::string& path, const kurvex::TrackLayout& layout, const std::string& text,
           std::vector<std::uint8_t>* bytes, std::string* note, std::string* problem) {
  kurvex::TrackLayout back;
  if (IsTextFile(path)) {
    const std::string written = TextOf(path, layout, text, note);
    bytes->assign(written.begin(), written.end());
    tracktext::TrackText read;
    if (!tracktext::ReadTrackText(written, path, &read, problem)) return false;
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
                    std::string* err, std::string* text) {
  filled->clear();
  if (!Read(path, layout, filled, text, err)) return false;
  if (layout->sections.empty() || layout->trace_count < 1) {
    *err = "'" + path + "' holds no track to edit: it has " + std::to_string(layout->sections.size()) + " sections and " +
           std::to_string(layout->trace_count) + " traces";
    return false;
  }
  return true;
}

bool WriteLayoutFile(const std::string& path, const kurvex::TrackLayout& layout, std::string* err, const std::string& text,
                     std::string* note) {
  std::vector<std::uint8_t> bytes;
  std::string problem, own_note;
  if (!Bytes(path, layout, text, &bytes, note != nullptr ? note : &own_note, &problem)) {
    *err = "'" + path + "' was not written: " + problem;
    return false;
  }
  return common::WriteFileAtomically(path, bytes, err);
}

}  // namespace trazo
