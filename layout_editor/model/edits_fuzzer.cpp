// Any text form of a track, then a short script of edits on it. Every edit either refuses with a
// reason or gives a change after which the track is whole: numbered as a file needs it, a gap
// that is a number, a revert that gives back the words, and a text form that reads back to the
// same words (see ApplyChecked).
//
// Input: kScriptBytes bytes of script (kScriptStepBytes per edit), then the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "layout_editor/model/edit_script.h"
#include "track_text/track_text.h"

namespace {

constexpr std::size_t kEdits = 4;
constexpr std::size_t kScriptBytes = trazo::kScriptStepBytes * kEdits;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kScriptBytes) return 0;
  tracktext::TrackText text;
  std::string error;
  const std::string_view source(reinterpret_cast<const char*>(data + kScriptBytes), size - kScriptBytes);
  if (!tracktext::ReadTrackText(source, "fuzz.toml", &text, &error)) return 0;
  trazo::TrackLayout layout = std::move(text.layout);
  for (std::size_t i = 0; i < kEdits; ++i) {
    const std::uint8_t* step = data + trazo::kScriptStepBytes * i;
    if (!trazo::ApplyChecked(&layout, trazo::ScriptedEdit(layout, step)).empty()) std::abort();
  }
  return 0;
}
