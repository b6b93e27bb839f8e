#pragma once
// What a check finds, and where: the report that trackscope prints and trazo lists.

#include <string>
#include <vector>

namespace trackcheck {

struct Finding {
  bool error = true;  // else a warning
  std::string where;  // "section 5, wall 3 of 8", "SLU 12, slot 5, piece 417", a side file
  std::string what;   // "link 1 points to 9999, not a piece"
  int section = -1;   // the track description's section it is about, -1 for none
  // The place in the track's text form it was found at; no file for a .GTK.
  std::string file = {};
  int line = 0;
  int column = 0;
};

struct CheckReport {
  std::vector<Finding> findings;
  int errors = 0;
  int warnings = 0;

  void Add(Finding finding) {
    ++(finding.error ? errors : warnings);
    findings.push_back(std::move(finding));
  }
};

// The report as text: a line per finding ("FILE:LINE:COLUMN: " first when it has a place in a text
// file, then "error: " or "warning: ", where and what), and a summary line naming `name`.
std::string CheckReportText(const CheckReport& report, const std::string& name);

}  // namespace trackcheck
