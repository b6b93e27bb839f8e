/*
 * Carries one run from banner to exit status. RunKurvex picks the mode, derives the file names
 * from the track name and dispatches: mode 1 goes to RunWriteTso, the others first read the cipher
 * key. A compile loads the track, checks it, builds the object and saves it as .N3D; a rewrite
 * loads the track, edits it in memory and saves it under the .GK2 name. One TrackDescription
 * passes through all steps of a run, and a step that reports a failure ends the run with its
 * status.
 */
#include "frontend/run_modes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

#include "frontend/clock.h"
#include "frontend/configuration.h"
#include "mesh/compile_pipeline.h"
#include "mesh/tuning_check.h"
#include "object/track3do.h"
#include "record_cipher.h"
#include "track/gtk_file.h"
#include "track/track_editing.h"
#include "track/track_validation.h"
#include "trackside/trackside_list.h"

namespace kurvex {
namespace {

void PrintBanner() {
  std::printf(">> ALWAYS PIPE OUTPUT! (kurvex .... > output.txt)\n");
  std::printf("KURVEX           v13-Jan-2001\n");
  std::printf("---------------------------------\n");
}

// The usage text after its first line, which names the option that was not understood.
void PrintSyntax() {
  std::printf("\nSyntax:  kurvex option trackname\n");
  std::printf("  where trackname = e.g. silver & option: -t\n");
  std::printf("-t: > loads trackname.GTK and trackname.TSO ( & many other files)\n");
  std::printf("    < outputs the new trackname.N3D\n");
  std::printf("-r: > loads trackname.GTK\n");
  std::printf("    < outputs trackname.GK2, where all Walls and Altitudes are reversed.\n");
  std::printf("-f: > loads trackname.GTK\n");
  std::printf("    < outputs a list of angle discontinuities and fixes them all.\n");
  std::printf("-z: > loads trackname.GTK\n");
  std::printf("    < outputs trackname.GK2, where all Zero1 and Zero2 values are zeroed.\n");
  std::printf("-s: > loads trackname.GTK\n");
  std::printf("    < outputs trackname.GK2, with all angles recalculated (smoooooooothy).\n");
  std::printf("-x: > loads trackname.GTK\n");
  std::printf("    < outputs trackname.GK2, with all altitudes flattened.\n");
  std::printf("\n\n");
}

// Every mode that reads a .GTK needs the record cipher key; a malformed setting stops the run
// before any file is read.
bool ReadKey(cipher::Key* key) {
  std::string err;
  if (cipher::KeyFromEnvironment(key, &err)) return true;
  std::printf("%s\n", err.c_str());
  return false;
}

// Loads the track; a track that cannot be read stops the run with nothing written (the loader
// has printed why).
int Load(const TrackFileNames& names, const cipher::Key& key, TrackDescription* td) {
  switch (LoadGtk(names.gtk, key, td)) {
    case LoadResult::kLoaded: return kStatusOk;
    case LoadResult::kCannotOpen: return kStatusCannotOpenGtk;
    case LoadResult::kMalformed: return kStatusBadGtk;
  }
  // Reached only when LoadGtk returns a value outside the three cases, which then counts as a
  // malformed file.
  return kStatusBadGtk;
}

// Polygon counts per section and per SLU, and the times of the compile (writing the .N3D is
// not timed).
void PrintStatistics(const Track3DO& object, const TrackDescription& td, std::int64_t t0,
                     std::int64_t t1, std::int64_t t2) {
  // Both counts are doubles so that the averages keep their fraction: 1500 polygons over 400
  // sections print as 3.75, where integer division would give 3.
  const double sections = td.SectionCount();
  const double slus = static_cast<double>(object.slus.size());
  const int p = object.polygon_count, g = object.groove_polygon_count;
  std::printf("%d polygons,     %9.2fper section, %9.2fper split section\n", p, p / sections, p / slus);
  std::printf("%d groove polys, %9.2fper section, %9.2fper split section\n", g, g / sections, g / slus);
  const auto seconds = [](std::int64_t ms) { return static_cast<double>(ms) * 0.001; };
  std::printf("Total time compiling: %12.4fs\n", seconds(t2 - t0));
  std::printf("             of which %12.4fs spent creating nodes\n", seconds(t1 - t0));
  std::printf("                  and %12.4fs spent adding trackside objects\n", seconds(t2 - t1));
  std::printf("Track saved.\n");
}

// The configuration is read first because the tuning check and the mesh stages take their values
// from Config(). The wall and tuning checks come before Compile, which expects a validated track.
// The .N3D name is first used by Save, so a run that stops earlier leaves an existing .N3D as it
// was.
int RunCompile(const TrackFileNames& names, const cipher::Key& key) {
  ReadConfiguration(names.set, kConfigFileName);
  TrackDescription td;
  if (const int status = Load(names, key, &td); status != kStatusOk) return status;
  // Gives back nothing that is tested here, so unlike the wall check it cannot stop the compile.
  CheckAltitudes(td);
  if (!CheckWalls(td)) {
    std::printf("Errors in GTK.  Aborting.\n");
    return kStatusGtkErrors;
  }
  if (!CheckTuning(td, Config().tuning, names.set)) {
    std::printf("Errors in tuning values.  Aborting.\n");
    return kStatusBadTuning;
  }
  Track3DO object;
  const std::int64_t t0 = ClockMilliseconds();
  // With sections_per_part at 0, one job builds straight into the object and more jobs build parts
  // of kSectionsPerPart sections. Save is given the same job count.
  const MeshBuilding building{.sections_per_part = 0, .jobs = CompileJobs(std::getenv(kJobsVariable))};
  if (Compile(object, &td, names.tex, names.ini, names.grv, names.fb, names.shw, building) != 0) {
    // A section the mesh builder cannot close has been named; nothing is written.
    std::printf("Errors in GTK.  Aborting.\n");
    return kStatusGtkErrors;
  }
  const std::int64_t t1 = ClockMilliseconds();
  std::printf("About to load .TSO file...\n");
  LoadTso(object, names.tso, names.dat, td);
  const std::int64_t t2 = ClockMilliseconds();
  std::printf("TSO file loaded & finished.\n");
  // A failed write returns before the statistics, whose last line reports the track as saved.
  if (!Save(object, names.n3d, building.jobs)) return kStatusCannotWrite;
  PrintStatistics(object, td, t0, t1, t2);
  return kStatusOk;
}

// The passes run in sequence on one description. The first returns a new track that replaces td,
// so the later four work on the reversed track and must stay behind it.
void Reverse(TrackDescription& td) {
  std::printf("Reversing track...\n");
  td = ReverseTrack(td);
  std::printf("Reversing traces...\n");
  ReverseTraces(td);
  std::printf("Reversing elevations...\n");
  ReverseElevations(td);
  std::printf("Reversing elevations order...\n");
  ReverseElevationOrder(td);
  std::printf("Reversing walls order...\n");
  ReverseWallOrder(td);
}

void FixAngles(TrackDescription& td) {
  std::printf("Finding angle discontinuities...\n");
  // Runs before the loop changes any angle, so it sees the angles as they were loaded.
  FindAngleDiscontinuities(td);
  std::printf("Fixing angle discontinuities...\n");
  for (int s = 0; s < td.SectionCount(); ++s) {
    for (int t = 0; t < td.TraceCount(); ++t) FixAngleDiscontinuity(td, s, t);
  }
}

void ClearWalls(TrackDescription& td) {
  std::printf("Clearing Unknown1, Unknown2, Zero1 and Zero2 values...\n");
  ClearWallValues(td);
  std::printf("Recalculating Delta4 and Delta5's.\n");
  // Must follow the clearing, so that the deltas are worked out on the cleared walls.
  RecalculateDeltas(td);
}

void Smooth(TrackDescription& td) {
  std::printf("Smoothie test calculations...\n");
  Smoothie(td);
}

void Flatten(TrackDescription& td) {
  std::printf("Flattening all altitudes...\n");
  FlattenAltitudes(td);
}

// Pairs a track edit with the exit status that reports its success, which lets RunRewrite treat
// modes 3 to 7 alike.
struct Rewrite {
  void (*run)(TrackDescription&);
  int status;  // on success
};

// The default stands for kFlatten: kNone, kWriteTso and kCompile are dispatched elsewhere and do
// not get here. A new rewriting mode needs its own case, or it would flatten the track.
Rewrite RewriteOf(RunMode mode) {
  switch (mode) {
    case RunMode::kReverse: return {Reverse, kStatusReversed};
    case RunMode::kFixAngles: return {FixAngles, kStatusAnglesFixed};
    case RunMode::kClearWalls: return {ClearWalls, kStatusWallsCleared};
    case RunMode::kSmooth: return {Smooth, kStatusSmoothed};
    default: return {Flatten, kStatusFlattened};
  }
}

// Modes 3-7: load, rewrite, save as .GK2. They read no configuration.
int RunRewrite(RunMode mode, const TrackFileNames& names, const cipher::Key& key) {
  std::printf("Loading GTK: '%s'\n", names.gtk.c_str());
  TrackDescription td;
  if (const int status = Load(names, key, &td); status != kStatusOk) return status;
  const Rewrite rewrite = RewriteOf(mode);
  rewrite.run(td);
  std::printf("Saving to GK2: '%s'\n", names.gk2.c_str());
  std::string err;
  // The edit's own status is returned only once the file is written. As that status is non-zero, a
  // caller cannot take zero as the sign of success for these modes.
  if (!WriteGk2(td, names.gk2, key, &err)) {
    std::printf("Cannot save GK2: %s\n", err.c_str());
    return kStatusCannotWrite;
  }
  return rewrite.status;
}

// Serves modes 2 to 7. Mode 1 is dispatched before this point, so a malformed key setting does not
// stop it.
int RunTrackMode(RunMode mode, const TrackFileNames& names) {
  cipher::Key key;
  if (!ReadKey(&key)) return kStatusBadKey;
  return mode == RunMode::kCompile ? RunCompile(names, key) : RunRewrite(mode, names, key);
}

}  // namespace

int CompileJobs(const char* value) {
  if (value != nullptr) {
    const std::string_view text(value);
    int jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // The parse must use up the whole text: "2x" yields 2 but stops at the x and is refused. A
    // number too large for int sets the error, and a leading space or plus sign is not accepted.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && jobs >= 1 &&
        jobs <= kMaxJobs) {
      return jobs;
    }
  }
  // hardware_concurrency may return 0 when the core count is unknown; the clamp turns that into 1
  // and caps large machines at kMaxJobs.
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxJobs);
}

RunMode SelectMode(std::string& option) {
  for (char& c : option) {
    // Plain range arithmetic keeps the result independent of the locale and leaves every other
    // byte alone.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // The order mirrors RunMode from 1 upwards, so position plus one is the mode: "-F" is lowered to
  // "-f", found at index 3 and cast to 4, kFixAngles. A new option must sit at its mode's place,
  // and the loop bound must grow with the list.
  constexpr const char* kOptions[] = {"-l", "-t", "-r", "-f", "-z", "-s", "-x"};
  for (int i = 0; i < 7; ++i) {
    if (option == kOptions[i]) return static_cast<RunMode>(i + 1);
  }
  return RunMode::kNone;
}

TrackFileNames DeriveFileNames(const std::string& track) {
  // Filled by position, so the order must match the fields of TrackFileNames. All are strings, and
  // a swapped pair would still compile.
  return {track + ".GTK", track + ".GK2", track + ".SET", track + ".TEX",
          track + ".INI", track + ".GRV", track + ".FB",  track + ".SHW",
          track + ".TSO", track + ".DAT", track + ".3DO", track + ".N3D"};
}

int RunKurvex(int argc, const char* const* argv) {
  PrintBanner();
  // A copy, because SelectMode lower-cases it in place; the messages below therefore show "-q" for
  // a typed "-Q". A missing argument becomes an empty string.
  std::string option = argc > 1 ? argv[1] : "";
  const std::string track = argc > 2 ? argv[2] : "";
  const RunMode mode = SelectMode(option);
  // An unknown option is reported ahead of a missing track name, so a run without arguments gets
  // the first message. Either way the usage text ends the run with status 0.
  if (mode == RunMode::kNone || track.empty()) {
    if (mode == RunMode::kNone) std::printf("Unknown option: '%s'\n", option.c_str());
    else std::printf("Missing trackname after option: '%s'\n", option.c_str());
    PrintSyntax();
    std::fflush(stdout);
    return kStatusOk;
  }
  std::printf("Function=%d\n", static_cast<int>(mode));
  const TrackFileNames names = DeriveFileNames(track);
  const int status = mode == RunMode::kWriteTso ? RunWriteTso(names) : RunTrackMode(mode, names);
  std::fflush(stdout);
  return status;
}

}  // namespace kurvex
