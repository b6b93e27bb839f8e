#pragma once
// The batch tools of the Coefficients menu. Each works on the sections From..To of the target
// traces and changes Alt, delta3, delta2 and delta1 in memory only.
//
// Range rules, shared by all four: To >= NS is taken as NS - 1; a range with From < 0 or
// From > To changes nothing. A step that would divide by zero or give a value that does not fit
// a word (a zero trace length, a zero-length chord between base points) is skipped and the
// tool goes on.

#include <array>
#include <string_view>

#include "model/points.h"
#include "model/track_model.h"

namespace elevo {

// Trace t takes part when targets[t - 1] is set.
using TraceSet = std::array<bool, kMaxTraces>;

// The task codes of the tools (the runner's timer interval).
enum class Task { Merge = 1, CopyToOtherTraces = 2, FixMismatches = 3, GenerateFromPoints = 4 };

// The value of a range field: its leading number (0 when it holds none) rounded to an integer;
// a number beyond the range of an int is held at its nearest end.
int RangeField(std::string_view text);

// Recomputes delta2 and delta1 of cell (s, t) to meet cell (s + 1, t), truncating where
// JoinToNext rounds.
void JoinWithTruncation(Track& track, int t, int s);

// One smooth curve over sections From..To of each target trace, starting like section From and
// meeting section To + 1.
void Merge(Track& track, int from, int to, const TraceSet& targets);

// Copies the coefficients of sections From..To of the source trace (1..NT) to each target trace
// and rejoins the sections before and after the range.
void CopyToOtherTraces(Track& track, int from, int to, int source, const TraceSet& targets);

// JoinToNext over the range for each target trace.
void FixMismatches(Track& track, int from, int to, const TraceSet& targets);

// Fits a smooth curve through the base points of each pair used by a target trace and samples
// it at every section start of the range. Pairs with fewer than four points are left alone.
void GenerateFromPoints(Track& track, const Points& points, int from, int to,
                        const TraceSet& targets);

// Runs the tool of a task code.
void RunTask(Task task, Track& track, const Points& points, int from, int to, int source,
             const TraceSet& targets);

}  // namespace elevo
