/*
 * Turns a CheckReport into text, one pass over the findings in the order they were added, then a
 * summary line.
 */
#include "track_check/finding.h"

namespace trackcheck {

std::string CheckReportText(const CheckReport& report, const std::string& name) {
  std::string text;
  for (const Finding& f : report.findings) {
    if (!f.file.empty()) {
      text += f.file;
      // Without a positive line the prefix is the file name alone.
      if (f.line > 0) {
        // Appended piece by piece: GCC 12 at -O2 warns wrongly (-Wrestrict) about ":" + std::string.
        text += ':';
        text += std::to_string(f.line);
        text += ':';
        text += std::to_string(f.column);
      }
      text += ": ";
    }
    text += f.error ? "error: " : "warning: ";
    if (!f.where.empty()) text += f.where + ": ";
    text += f.what + "\n";
  }
  // The totals are the counters kept by CheckReport::Add, so findings pushed past it would go
  // uncounted.
  text += "'" + name + "': " + std::to_string(report.errors) + (report.errors == 1 ? " error, " : " errors, ") +
          std::to_string(report.warnings) + (report.warnings == 1 ? " warning\n" : " warnings\n");
  return text;
}

}  // namespace trackcheck
