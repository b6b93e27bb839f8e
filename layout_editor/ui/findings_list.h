#pragma once
// The Findings panel's lines: the check's findings of the track, one line each, except at a
// section boundary, where the height steps of all traces make one line naming the traces and
// the slope jumps another. Each line knows the section it is about and where on it to look.

#include <QString>
#include <vector>

#include "trackscope/check.h"

class QListWidget;

namespace trazo {

struct FindingLine {
  QString text;     // "warning: sections 3 and 4, traces 0-8: height steps by 0.0100 m"
  QString details;  // the findings the line stands for, one a line
  bool error = false;
  int section = -1;     // none: -1
  bool at_end = false;  // the place is the section's end (a boundary, the loop's gap), else its middle
};

// The lines of a report, in the order of its findings (a merged line where its first finding was).
std::vector<FindingLine> FindingLines(const trackscope::CheckReport& report);

// The list items carry the line's section and place in these roles.
inline constexpr int kSectionRole = Qt::UserRole;
inline constexpr int kAtEndRole = Qt::UserRole + 1;

// Fills `list` with the lines ("No findings" when there are none), details as tool tips.
void ShowFindings(QListWidget* list, const std::vector<FindingLine>& lines);

}  // namespace trazo
