#pragma once
// The kurvex command line: `kurvex option trackname`. One run performs one mode and returns
// its exit status; every message goes to standard output.

#include <string>

namespace kurvex {

// Run modes, numbered as printed in "Function=%d".
enum class RunMode {
  kNone = 0,       // no option or an unknown one: usage text
  kWriteTso = 1,   // -l: trackname.3DO -> trackname.TSO
  kCompile = 2,    // -t: trackname.GTK and side files -> trackname.N3D
  kReverse = 3,    // -r
  kFixAngles = 4,  // -f
  kClearWalls = 5, // -z
  kSmooth = 6,     // -s
  kFlatten = 7,    // -x
};

// Exit statuses. Modes 3-7 end with their own non-zero status on success (a system that keeps
// the low 8 bits shows 220, 202, 146, 104 and 57); the failure statuses are chosen so that their
// low 8 bits differ from every success status.
inline constexpr int kStatusOk = 0;            // usage text, modes 1 and 2 finished
inline constexpr int kStatusCannotOpenGtk = 2; // the .GTK cannot be opened
inline constexpr int kStatusBadGtk = 3;        // the .GTK is malformed
inline constexpr int kStatusGtkErrors = 4;     // -t: the wall check found errors
inline constexpr int kStatusCannotWrite = 5;   // an output file cannot be written
inline constexpr int kStatusBadKey = 6;        // the cipher key setting is malformed
inline constexpr int kStatusBad3do = 7;        // -l: the .3DO is missing or malformed
inline constexpr int kStatusBadTuning = 8;     // -t: tuning values the mesh cannot be built with
inline constexpr int kStatusReversed = 12764;
inline constexpr int kStatusAnglesFixed = 714;
inline constexpr int kStatusWallsCleared = 658;
inline constexpr int kStatusSmoothed = 1128;
inline constexpr int kStatusFlattened = 1849;

// Lower-cases the option (ASCII letters only) in place and returns the mode of the first of
// "-l", "-t", "-r", "-f", "-z", "-s", "-x" it equals exactly, or kNone.
RunMode SelectMode(std::string& option);

// Every file name of a run: the track name exactly as typed plus an upper-case extension.
struct TrackFileNames {
  std::string gtk, gk2, set, tex, ini, grv, fb, shw, tso, dat, three_do, n3d;
};
TrackFileNames DeriveFileNames(const std::string& track);

// The configuration file's fixed name, relative to the working directory.
inline constexpr const char* kConfigFileName = "kurvex.cfg";

// The threads a compile builds its meshes and writes its trees on, the compiling thread among
// them, from the environment variable KURVEX_JOBS (the command line and its usage text stay as
// they are): a whole number from 1 to kMaxJobs; anything else, or no value, gives the number of
// cores. 1 works on the compiling thread alone. Every count gives the same file and log.
inline constexpr const char* kJobsVariable = "KURVEX_JOBS";
inline constexpr int kMaxJobs = 256;
int CompileJobs(const char* value);

// Runs kurvex on its command line (argv[0] is the program) and returns the exit status.
// Only the first two arguments are looked at.
int RunKurvex(int argc, const char* const* argv);

// Mode 1: reads the .3DO and writes its trackside object list as .TSO. Returns the exit status.
int RunWriteTso(const TrackFileNames& names);

}  // namespace kurvex
