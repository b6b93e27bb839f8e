#include "frontend/run_modes.h"

#include <cstdio>

#include "record_cipher.h"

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

int RunTrackMode(RunMode, const TrackFileNames&) {
  cipher::Key key;
  if (!ReadKey(&key)) return kStatusBadKey;
  std::printf("Reading track descriptions is not available yet.\n");
  return kStatusNotAvailable;
}

}  // namespace

RunMode SelectMode(std::string& option) {
  for (char& c : option) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  constexpr const char* kOptions[] = {"-l", "-t", "-r", "-f", "-z", "-s", "-x"};
  for (int i = 0; i < 7; ++i) {
    if (option == kOptions[i]) return static_cast<RunMode>(i + 1);
  }
  return RunMode::kNone;
}

TrackFileNames DeriveFileNames(const std::string& track) {
  return {track + ".GTK", track + ".GK2", track + ".SET", track + ".TEX",
          track + ".INI", track + ".GRV", track + ".FB",  track + ".SHW",
          track + ".TSO", track + ".DAT", track + ".3DO", track + ".N3D"};
}

int RunKurvex(int argc, const char* const* argv) {
  PrintBanner();
  std::string option = argc > 1 ? argv[1] : "";
  const std::string track = argc > 2 ? argv[2] : "";
  const RunMode mode = SelectMode(option);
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
