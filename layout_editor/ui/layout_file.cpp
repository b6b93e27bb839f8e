#include "layout_editor/ui/layout_file.h"

#include "common/file_io.h"
#include "record_cipher.h"
#include "track_check/track_file.h"
#include "track_text/track_text.h"

namespace trazo {

bool IsTextFile(const std::string& path) { return trackcheck::IsTrackText(path); }

bool ReadLayoutFile(const std::string& path, kurvex::TrackLayout* layout, std::vector<std::string>* filled,
                    std::string* err) {
  filled->clear();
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

bool WriteLayoutFile(const std::string& path, const kurvex::TrackLayout& layout, std::string* err) {
  if (IsTextFile(path)) return common::WriteFileAtomically(path, tracktext::WriteTrackText(layout), err);
  cipher::Key key;
  if (!cipher::KeyFromEnvironment(&key, err)) return false;
  return common::WriteFileAtomically(path, tracktext::GtkBytesOf(layout, key), err);
}

}  // namespace trazo
