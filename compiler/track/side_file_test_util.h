#pragma once
// Helpers shared by the side file readers' tests: a file of given text in the test's folder and
// a configuration with one log switch on.

#include <fstream>
#include <string>

#include "frontend/configuration.h"
#include "track/track_test_util.h"

namespace kurvex::testing {

// Writes `text` as `name` in the folder and returns the file's path.
inline std::string WriteText(const TempDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Every switch off but `on`.
inline Configuration SwitchOn(LogSwitch on) {
  Configuration c;
  c.switches[static_cast<int>(on)] = 1;
  return c;
}

}  // namespace kurvex::testing
