#pragma once
// What the tests of the checks share: small hand-written tracks as text, and checking them as a
// person would, from files in a folder of the test's own.

#include <map>
#include <string>

#include "track/track_test_util.h"
#include "track_check/finding.h"

namespace trackcheck::testing {

// Line by line (the tests name lines): 1 "[track]", 2 the traces, 3 "[defaults]", 4 the walls
// of a 16 m road: barriers 1 m high at -8 (2048) and at 7 (2049), the road from -7, the closing
// wall at 8.
std::string Head(const std::string& traces = "[-8, 8]");
// A [[section]] of three lines (corner: four), then `more`.
std::string Straight(double length, const std::string& more = "");
std::string Corner(double radius, double arc, const std::string& more = "");
// Head() and an oval: straights of 100 m from (0, 0) east (section 0 at line 5, section 2 at
// line 12) and half circles of 30 m radius turning left (section 1 at line 8, 3 at line 15).
// `more` goes into section i's table.
std::string Oval(const std::map<int, std::string>& more = {}, const std::string& traces = "[-8, 8]");

// Writes files into a fresh folder and checks the track there.
class CheckedFiles {
 public:
  // Writes `name` (a track, or a side file beside it).
  void Write(const std::string& name, const std::string& text) const;
  // The report of `name` as text, the folder left out of the file names; "unreadable: why" when
  // it cannot be read.
  std::string Report(const std::string& name = "t.toml") const;
  CheckReport Checked(const std::string& name = "t.toml") const;
  std::string Path(const std::string& name) const { return dir_.File(name); }

 private:
  kurvex::testing::TempDir dir_;
};

}  // namespace trackcheck::testing
