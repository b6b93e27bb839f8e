/*
 * Builds small tracks as TOML text and runs the checks on them from files in a temporary folder.
 * Head must come first and the sections follow in driving order; a file is written before Checked
 * or Report reads it.
 */
#include "track_check/check_test_util.h"

#include <fstream>

#include "track_check/track_check.h"

namespace trackcheck::testing {

std::string Head(const std::string& traces) {
  return "[track]\ntraces = " + traces +
         "\n[defaults]\n"
         "walls = [{ at = -8, surface = 2048, height = 1 }, { at = -7, surface = 1 }, "
         "{ at = 7, surface = 2049, height = 1 }, { at = 8, surface = \"closing\" }]\n";
}

std::string Straight(double length, const std::string& more) {
  return "[[section]]\nkind = \"straight\"\nlength = " + std::to_string(length) + "\n" + more;
}

std::string Corner(double radius, double arc, const std::string& more) {
  return "[[section]]\nkind = \"corner\"\nradius = " + std::to_string(radius) + "\narc = " + std::to_string(arc) + "\n" +
         more;
}

std::string Oval(const std::map<int, std::string>& more, const std::string& traces) {
  const auto extra = [&](int s) {
    const auto it = more.find(s);
    return it == more.end() ? std::string() : it->second;
  };
  return Head(traces) + Straight(100, extra(0)) + Corner(30, 180, extra(1)) + Straight(100, extra(2)) + Corner(30, 180, extra(3));
}

void CheckedFiles::Write(const std::string& name, const std::string& text) const {
  std::ofstream out(dir_.File(name), std::ios::binary);
  out << text;
}

CheckReport CheckedFiles::Checked(const std::string& name) const {
  CheckReport report;
  std::string err;
  // A failed read becomes an error finding, so tests see it in the report.
  if (!CheckTrackFile(dir_.File(name), &report, &err)) report.Add({true, "unreadable", err});
  return report;
}

std::string CheckedFiles::Report(const std::string& name) const {
  std::string text = CheckReportText(Checked(name), dir_.File(name));
  const std::string folder = dir_.File("");
  // Erasing pulls the following text back to this position, so the search resumes there.
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) text.erase(at, folder.size());
  return text;
}

}  // namespace trackcheck::testing
