#include "mesh/grid_groove.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/console_output.h"
#include "frontend/configuration.h"
#include "mesh/slu.h"
#include "object/track3do.h"
#include "track/groove.h"

namespace kurvex {

namespace {

constexpr double kGridBoxHalfWidth = 1;
constexpr double kGridBoxLength = 0.5;
// The groove band whose trace crossings cut the mesh: a fixed width about the groove centre,
// whatever width the file gives; looked at every quarter metre.
constexpr double kNominalGrooveRight = -1.75;
constexpr double kNominalGrooveWidth = 3.5;
constexpr double kCrossingStepsPerMetre = 4;
constexpr double kExtraCutSpacing = 2;  // metres, with Zero2 0x2000
constexpr double kGroovePruneSpan = 0.2;

constexpr std::int32_t kZero2FewerGrooveCuts = 0x4000;
constexpr std::int32_t kZero2MoreGrooveCuts = 0x2000;

double LineAt(const Wall& wall, double t) { return wall.From + (wall.To - wall.From) * t; }

double LonAt(const Section& section, double t) { return section.start + t * section.length; }

// The track's traces in ascending order, to tell at once whether an edge crosses any: over a
// quarter-metre step the groove's edge moves a little and all but always stays between the same
// two traces as over the step before.
class TraceGaps {
 public:
  explicit TraceGaps(const TrackDescription& track) {
    for (int i = 0; i < track.TraceCount(); ++i) {
      const double p = track.Traces[static_cast<std::size_t>(i)];
      if (p == p) sorted_.push_back(p);  // a NaN lies within no edge
    }
    std::sort(sorted_.begin(), sorted_.end());
  }

  // False only when no trace p has lo <= p <= hi.
  bool MayLieWithin(double lo, double hi) {
    if (!(lo <= hi)) return lo != lo || hi != hi;  // an edge of a NaN is left to the full test
    if (!InGap(lo, hi)) {
      gap_ = static_cast<std::size_t>(std::lower_bound(sorted_.begin(), sorted_.end(), lo) - sorted_.begin());
    }
    return !InGap(lo, hi);
  }

 private:
  // Whether [lo, hi] lies strictly between the traces below and at gap_.
  bool InGap(double lo, double hi) const {
    return (gap_ == 0 || sorted_[gap_ - 1] < lo) && (gap_ == sorted_.size() || hi < sorted_[gap_]);
  }

  std::vector<double> sorted_;
  std::size_t gap_ = 0;
};

// Cuts where an edge running from e0 to e1 over [tA, tB] crosses a trace, in the order of the
// traces.
void AddTraceCrossings(const TrackDescription& track, TraceGaps& gaps, double e0, double e1, double tA,
                       double tB, CutList& cuts) {
  if (e0 == e1 || !gaps.MayLieWithin(std::min(e0, e1), std::max(e0, e1))) return;
  for (int i = 0; i < track.TraceCount(); ++i) {
    const double p = track.Traces[static_cast<std::size_t>(i)];
    if (p >= std::min(e0, e1) && p <= std::max(e0, e1)) cuts.Add(tA + (tB - tA) * (p - e0) / (e1 - e0));
  }
}

void AddGrooveCrossings(const PolygonContext& ctx, const Section& section, double t0, double t1, CutList& cuts) {
  const double lon0 = LonAt(section, t0);
  const double D = LonAt(section, t1) - lon0;
  const int m = static_cast<int>(std::trunc(kCrossingStepsPerMetre * D)) + 1;
  const auto right_edge = [&](double lon) { return ctx.groove.GrooveLateral(lon) + kNominalGrooveRight; };
  // The groove's two edges, each with the gap between traces it was last found in.
  TraceGaps right_gaps(ctx.track);
  TraceGaps left_gaps = right_gaps;
  // A step's end is the next step's start (the same expression), so each edge is looked up once.
  double rA = right_edge(lon0 + 0 * D / m);
  for (int i = 0; i < m; ++i) {
    const double lonB = lon0 + (i + 1) * D / m;
    const double tA = t0 + i * (t1 - t0) / m, tB = t0 + (i + 1) * (t1 - t0) / m;
    const double rB = right_edge(lonB);
    AddTraceCrossings(ctx.track, right_gaps, rA, rB, tA, tB, cuts);
    AddTraceCrossings(ctx.track, left_gaps, rA + kNominalGrooveWidth, rB + kNominalGrooveWidth, tA, tB, cuts);
    rA = rB;
  }
  cuts.Sort();
}

std::int32_t FirstWallZero2(const PolygonContext& ctx, const Section& section) {
  const Wall* first = ctx.track.WallByIndex(section.WallIdx);
  return first != nullptr ? first->Zero2 : 0;
}

void AddEvenGrooveCuts(const Section& section, double t0, double t1, CutList& cuts) {
  common::ConsolePrint("Increasing number of groove polygons for this section by 1 every 2 metres.\n");
  const int k = static_cast<int>(std::trunc((t1 - t0) * section.length / kExtraCutSpacing)) + 1;
  common::ConsolePrint("Adding %d pieces.\n", k);
  for (int i = 0; i < k; ++i) {
    const double t = t0 + i * (t1 - t0) / k;
    common::ConsolePrint("Adding t=%10.5f\n", t);
    cuts.Add(t);
  }
}

}  // namespace

void AddGridBoxPolygons(PolygonContext& ctx, T4GroupList& list, const Slu& slu, const Section& section,
                        const Wall& F, const Wall& G) {
  const bool log = LogOn(LogSwitch::trackgrid);
  // One pair of walls for the call; only From and To change from box to box.
  Wall right, left;
  right.Surface = kSurfaceGridBox;
  for (const GridBox& box : ctx.object.grid_boxes) {
    if (log) common::ConsolePrint("MAAB\372lon x lat [%11.4fx%11.4f]\n", box.lon, box.lat);
    // A section of no length holds no box: its fractions would divide by 0.
    if (section.length <= 0 || box.lon < section.start || box.lon > section.start + section.length) continue;
    if (log) common::ConsolePrint("GB in tksec\n");
    if (!(F.From < box.lat && box.lat < G.From)) continue;
    if (log) common::ConsolePrint("Adding Grid Box (%10.3f, %10.3f)\n", box.lon, box.lat);
    const double r = box.lat - kGridBoxHalfWidth, l = box.lat + kGridBoxHalfWidth;
    right.From = right.To = r;
    left.From = left.To = l;
    const double tFrom = (box.lon - kGridBoxLength - section.start) / section.length;
    const double tTo = (box.lon - section.start) / section.length;
    list.AppendAll(MakeBandPolygons(ctx, slu, section, right, left, r, r, l, l, tFrom, tTo, 1));
  }
}

double GrooveEdge(const GrooveIndex& groove, double lon, int side) {
  const double half = groove.GrooveWidth(lon) / 2;
  return side == 0 ? groove.GrooveLateral(lon) - half : groove.GrooveLateral(lon) + half;
}

CutList GrooveCrossingCuts(const PolygonContext& ctx, const Section& section, const CutList& slice_cuts) {
  CutList cuts = CutList::Copy(slice_cuts);
  if (cuts.Count() == 0 || (FirstWallZero2(ctx, section) & kZero2FewerGrooveCuts)) return cuts;
  AddGrooveCrossings(ctx, section, cuts[0], cuts[cuts.Count() - 1], cuts);
  return cuts;
}

CutList GrooveCuts(const PolygonContext& ctx, const Section& section, const CutList& slice_cuts,
                   const CutList& crossing_cuts) {
  // A copy of a sorted list holds the same values in the same order.
  CutList cuts = CutList::Copy(crossing_cuts);
  if (slice_cuts.Count() == 0) return cuts;
  // The ends of the slice's cuts in ascending order (they hold no equal values and no NaN).
  const auto [first, last] = std::minmax_element(slice_cuts.values().begin(), slice_cuts.values().end());
  const double t0 = *first, t1 = *last;
  const std::int32_t zero2 = FirstWallZero2(ctx, section);
  if (zero2 & kZero2FewerGrooveCuts) {
    common::ConsolePrint("Not increasing number of groove polygons for this section.\n");
  } else if (zero2 & kZero2MoreGrooveCuts) {
    AddEvenGrooveCuts(section, t0, t1, cuts);
  }
  cuts.Sort();
  cuts.Prune(kGroovePruneSpan);
  return cuts;
}

CutList GrooveCuts(const PolygonContext& ctx, const Section& section, const CutList& slice_cuts) {
  return GrooveCuts(ctx, section, slice_cuts, GrooveCrossingCuts(ctx, section, slice_cuts));
}

T4GroupList MakeGroovePolygons(PolygonContext& ctx, const Slu& slu, const Section& section, const Wall& F,
                               const Wall& G, int res, const CutList& cuts) {
  return MakeGroovePolygons(ctx, slu, section, F, G, res, cuts, GrooveCrossingCuts(ctx, section, cuts));
}

T4GroupList MakeGroovePolygons(PolygonContext& ctx, const Slu& slu, const Section& section, const Wall& F,
                               const Wall& G, int res, const CutList& cuts, const CutList& crossing_cuts) {
  T4GroupList list;
  const CutList groove_cuts = GrooveCuts(ctx, section, cuts, crossing_cuts);
  // One pair of walls for the call; each interval sets their lines.
  Wall right, left;
  right.Surface = kSurfaceGroove;
  right.Zero2 = kZero2KerbAcross;
  left.Surface = 1;
  left.Zero2 = kZero2KerbAcross;
  for (int i = 0; i + 1 < groove_cuts.Count(); ++i) {
    const double tA = groove_cuts[i], tB = groove_cuts[i + 1];
    const double fA = LineAt(F, tA), fB = LineAt(F, tB), gA = LineAt(G, tA), gB = LineAt(G, tB);
    const double lonA = LonAt(section, tA), lonB = LonAt(section, tB);
    const double rA = GrooveEdge(ctx.groove, lonA, 0), rB = GrooveEdge(ctx.groove, lonB, 0);
    const double lA = GrooveEdge(ctx.groove, lonA, 1), lB = GrooveEdge(ctx.groove, lonB, 1);
    const bool right_of_band = rA <= fA && rB <= fB && lA <= fA && lB <= fB;
    const bool left_of_band = rA >= gA && rB >= gB && lA >= gA && lB >= gB;
    if (right_of_band || left_of_band) continue;
    right.From = std::max(rA, fA);
    right.To = std::max(rB, fB);
    left.From = std::min(lA, gA);
    left.To = std::min(lB, gB);
    if (right.From == left.From && right.To == left.To) continue;
    list.AppendAll(MakeBandPolygons(ctx, slu, section, right, left, right.From, right.To, left.From, left.To,
                                    tA, tB, res));
  }
  return list;
}

}  // namespace kurvex
