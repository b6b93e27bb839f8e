// Reads any bytes as the text form of a track description, and as a .GTK with its records in
// plain. Whatever reads must write back, in the full form and in the short form, to a text that
// reads to the same words; marked as converted, each reads as a conversion. The records give the
// short form words that no text would hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "track/gtk_layout.h"
#include "track/gtk_records.h"
#include "track_text/track_text.h"

namespace {

void ReadsBack(const kurvex::TrackLayout& layout, const tracktext::WriteOptions& options) {
  tracktext::TrackText again;
  std::string error;
  if (!tracktext::ReadTrackText(tracktext::WriteTrackText(layout, options), "again.toml", &again, &error) ||
      !(again.layout == layout) || again.converted != options.converted) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kurvex::GtkRecords records;
  std::string error;
  if (kurvex::DecodePlainGtk({data, size}, &records, &error)) {
    const kurvex::TrackLayout layout = kurvex::LayoutOfRecords(records);
    for (const bool full : {true, false}) ReadsBack(layout, {.full = full, .converted = true});
    return 0;
  }
  tracktext::TrackText text;
  if (!tracktext::ReadTrackText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.toml", &text, &error)) {
    return 0;
  }
  for (const bool full : {true, false}) {
    ReadsBack(text.layout, {.full = full, .converted = true});
    // Without the mark only a design reads: a conversion may hold words a design may not.
    if (!text.converted) ReadsBack(text.layout, {.full = full, .converted = false});
  }
  return 0;
}
