/*
 * Turns a check report into the lines of a list widget. FindingLines goes through the findings
 * once and gathers those that ReadTraceFinding can parse by boundary, cause and error flag; any
 * other finding gets a group of its own. Groups keep the order of their first finding, and one
 * that holds several traces has its text replaced by MergedText at the end. ShowFindings then
 * stores section and place in the items' data roles.
 */
#include "layout_editor/ui/findings_list.h"

#include <QListWidget>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <tuple>

namespace trazo {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString LineText(bool error, const QString& where, const QString& what) {
  return QString("%1: %2: %3").arg(error ? "error" : "warning", where, what);
}

// "0-3, 5, 7-8" from ascending numbers.
QString Ranges(const std::vector<int>& numbers) {
  QStringList parts;
  for (std::size_t i = 0; i < numbers.size();) {
    // i starts a run and j is its last member: 0, 1, 2, 3, 5 gives "0-3", then i moves to 4 and
    // gives "5".
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    parts << (j > i ? QString("%1-%2").arg(numbers[i]).arg(numbers[j]) : QString::number(numbers[i]));
    i = j + 1;
  }
  return parts.join(", ");
}

// A finding of one trace at a boundary: "sections 3 and 4, trace 2" and "height steps by
// 0.0100 m (197 length units): ...".
struct TraceFinding {
  QString boundary;  // "sections 3 and 4"
  int trace = 0;
  QString cause;     // "height steps"
  double amount = 0;
  QString amount_text;  // "0.0100 m"
};

bool ReadTraceFinding(const trackscope::Finding& f, TraceFinding* out) {
  static const QRegularExpression where(R"(^(sections \d+ and \d+), trace (\d+)$)");
  // There is no closing anchor, so words after the unit are not captured and a merged line leaves
  // them out; the details keep them.
  static const QRegularExpression what(R"(^(.+?) by (-?[0-9.]+) ([a-z]+))");
  const QRegularExpressionMatch w = where.match(Q(f.where));
  const QRegularExpressionMatch c = what.match(Q(f.what));
  // Any other wording is no failure: out stays untouched and the caller gives the finding its own
  // line.
  if (!w.hasMatch() || !c.hasMatch()) return false;
  *out = {w.captured(1), w.captured(2).toInt(), c.captured(1), c.captured(2).toDouble(),
          c.captured(2) + " " + c.captured(3)};
  return true;
}

// One line for the findings of one cause at one boundary.
struct Group {
  FindingLine line;
  std::vector<TraceFinding> traces;
};

QString MergedText(const Group& g) {
  std::vector<int> traces;
  for (const TraceFinding& t : g.traces) traces.push_back(t.trace);
  std::sort(traces.begin(), traces.end());
  const auto [least, most] = std::minmax_element(g.traces.begin(), g.traces.end(),
                                                 [](const TraceFinding& a, const TraceFinding& b) { return a.amount < b.amount; });
  const TraceFinding& first = g.traces.front();
  // Amounts compare with their sign, so -0.0142 comes before -0.0102. The first one drops its
  // unit: "0.0102 m" and "0.0142 m" give "0.0102 to 0.0142 m".
  const QString amount = least->amount == most->amount ? least->amount_text
                                                       : least->amount_text.section(' ', 0, 0) + " to " + most->amount_text;
  return LineText(g.line.error, first.boundary + ", traces " + Ranges(traces), first.cause + " by " + amount);
}

}  // namespace

std::vector<FindingLine> FindingLines(const trackscope::CheckReport& report) {
  std::vector<Group> groups;
  std::map<std::tuple<QString, QString, bool>, std::size_t> group_of;  // boundary, cause, error
  for (const trackscope::Finding& f : report.findings) {
    const QString text = LineText(f.error, Q(f.where), Q(f.what));
    TraceFinding t;
    const bool per_trace = ReadTraceFinding(f, &t);
    if (per_trace) {
      // groups.size() is the index the new group gets when it is pushed below, so nothing may be
      // pushed in between. An index stays good when the vector grows, where a pointer would not.
      const auto [at, added] = group_of.try_emplace({t.boundary, t.cause, f.error}, groups.size());
      if (!added) {
        Group& g = groups[at->second];
        g.traces.push_back(t);
        g.line.details += "\n" + text;
        continue;
      }
    }
    Group g;
    // The text stays as it is unless a second trace joins. A merged line keeps the section of its
    // first finding.
    g.line = {text, text, f.error, f.section, per_trace || f.where == "loop"};
    if (per_trace) g.traces.push_back(t);
    groups.push_back(std::move(g));
  }
  std::vector<FindingLine> lines;
  for (Group& g : groups) {
    if (g.traces.size() > 1) g.line.text = MergedText(g);
    lines.push_back(std::move(g.line));
  }
  return lines;
}

void ShowFindings(QListWidget* list, const std::vector<FindingLine>& lines) {
  list->clear();
  for (const FindingLine& line : lines) {
    auto* item = new QListWidgetItem(line.text, list);
    item->setToolTip(line.details);
    item->setData(kSectionRole, line.section);
    item->setData(kAtEndRole, line.at_end);
    item->setForeground(line.error ? Qt::darkRed : Qt::darkYellow);
  }
  if (lines.empty()) {
    auto* item = new QListWidgetItem("No findings", list);
    // The placeholder carries -1, the value for no section, because a missing role would read as
    // 0, a real section's index.
    item->setData(kSectionRole, -1);
  }
}

}  // namespace trazo
