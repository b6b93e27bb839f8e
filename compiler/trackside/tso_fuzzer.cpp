// Fuzz target of the trackside list loader: any text must be placed or refused at its fault,
// without a crash, a hang or a huge allocation.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "frontend/configuration.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"
#include "track/gtk_file.h"
#include "track/track_fixture.h"
#include "trackside/trackside_fixture.h"
#include "trackside/trackside_list.h"

namespace {

kurvex::TrackDescription* course = nullptr;
kurvex::DatArchive* archive = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  kurvex::TrackFixture f({-5, 0, 5});
  f.AddStraight(100);
  f.AddCorner(50, 90);
  f.AddStraight(40);
  course = new kurvex::TrackDescription;
  kurvex::LoadGtkBytes(f.Bytes(), "fuzz.GTK", cipher::kDefaultKey, course);
  archive = new kurvex::DatArchive;
  archive->Take(kurvex::DatArchiveBytes({{"TREE", kurvex::ObjectFileBytes(std::vector<kurvex::Point3>{{-1, -1, 0}, {1, 1, 4}})},
                                         {"empty", kurvex::ObjectFileBytes(std::vector<kurvex::Point3>{})}}),
                "fuzz.DAT");
  // Every message of the loader is formatted, though nobody reads it.
  kurvex::Configuration c;
  c.switches[static_cast<int>(kurvex::LogSwitch::tso)] = 1;
  c.switches[static_cast<int>(kurvex::LogSwitch::t15)] = 1;
  static kurvex::ScopedConfiguration on(c);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kurvex::Track3DO track;
  kurvex::BuildSampleTrack(track, 3, 0);
  kurvex::PlaceTracksideObjects(track, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.TSO",
                                *archive, *course, "fuzz-objects-nowhere/");
  return 0;
}
