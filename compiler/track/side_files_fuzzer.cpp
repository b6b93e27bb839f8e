// Fuzz target of the side file readers: any bytes read as a groove, shadowing, settings,
// texture or FB file must be read or refused line by line without a crash, a hang or a large
// allocation, and the groove lookups must answer anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "object/track3do.h"
#include "track/fb_file.h"
#include "track/groove.h"
#include "track/gstring_list.h"
#include "track/shadow_list.h"
#include "track/texture_file.h"
#include "track/track_settings.h"

// The readers print every entry; keep the fuzzer's output readable.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  kurvex::GrooveIndex groove(1000);
  kurvex::ReadGrooveText(groove, text, "fuzz.GRV");
  for (double lon = -5; lon < 1030; lon += 2.5) {
    groove.GrooveLateralAndOpacity(lon);
    groove.GrooveWidth(lon);
  }
  kurvex::ShadowList shadows;
  kurvex::ReadShadowsText(shadows, text, "fuzz.SHW");
  kurvex::Track3DO track;
  kurvex::ReadStallsText(track, text, "fuzz.INI");
  kurvex::ReadTexturesText(track.textures, text, "fuzz.TEX", track.strings);
  kurvex::ReadFbText(track, text, "fuzz.FB", 10);
  return 0;
}
