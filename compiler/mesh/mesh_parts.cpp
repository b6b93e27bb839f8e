#include "mesh/mesh_parts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/console_output.h"
#include "common/ordered_work.h"
#include "trackside/trackside.h"

namespace kurvex {

std::unique_ptr<Track3DO> MakeMeshPart(const Track3DO& whole) {
  auto part = std::make_unique<Track3DO>();
  part->textures = whole.textures;
  part->grid_boxes = whole.grid_boxes;
  return part;
}

void MergeMeshPart(Track3DO& whole, Track3DO& part) {
  const PoolRemap vertices = whole.vertices->Absorb(*part.vertices);
  const PoolRemap planes = whole.planes->Absorb(*part.planes);
  const NodeRenumbering renumbering{vertices, planes, whole.trackside->AbsorbPieces(*part.trackside, planes)};
  for (SluEntry& entry : part.slus) {
    RenumberTrees(entry.subtrees, renumbering);
    entry.cid = renumbering.Cid(entry.cid);
    whole.slus.push_back(std::move(entry));
  }
  whole.polygon_count += part.polygon_count;
  whole.groove_polygon_count += part.groove_polygon_count;
}

namespace {

// The SLUs [begin, end) of one part, and what building them gave.
struct Unit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::unique_ptr<Track3DO> part;
  std::string log;
  bool ok = true;
};

// The SLU list cut into runs of n whole sections.
std::vector<Unit> UnitsOf(const SluList& slus, int n) {
  std::vector<Unit> units;
  int sections = 0;
  for (std::size_t i = 0; i < slus.slus.size(); ++i) {
    const bool new_section = i == 0 || slus.slus[i].sid != slus.slus[i - 1].sid;
    if (units.empty() || (new_section && sections == n)) {
      units.push_back({});
      units.back().begin = i;
      sections = 0;
    }
    if (new_section) ++sections;
    units.back().end = i + 1;
  }
  return units;
}

// False when the build stopped in the unit.
bool BuildUnit(Unit& u, const Track3DO& whole, const SluList& slus,
               const std::function<bool(Track3DO&, const Slu&)>& build) {
  u.part = MakeMeshPart(whole);
  common::ConsoleCapture capture;
  for (std::size_t i = u.begin; i < u.end && u.ok; ++i) u.ok = build(*u.part, slus.slus[i]);
  u.log = std::move(capture.text());
  return u.ok;
}

// Prints the unit's messages and merges its part; false when the build stopped in it.
bool MergeUnit(Unit& u, Track3DO& whole) {
  common::ConsoleWrite(u.log);
  if (!u.ok) return false;
  MergeMeshPart(whole, *u.part);
  u.part.reset();
  std::string().swap(u.log);  // assigning an empty string would keep the buffer till the end
  return true;
}

}  // namespace

bool BuildInParts(Track3DO& whole, const SluList& slus, int sections_per_part, int jobs,
                  const std::function<bool(Track3DO& part, const Slu& slu)>& build) {
  std::vector<Unit> units = UnitsOf(slus, std::max(sections_per_part, 1));
  // A few units per thread in flight keep every core busy through uneven units; waiting parts
  // are small, as the units are.
  const common::OrderedWork work{.items = units.size(), .jobs = jobs, .window = 2 * static_cast<std::size_t>(jobs)};
  return common::RunInOrder(
      work, [&](std::size_t k) { return BuildUnit(units[k], whole, slus, build); },
      [&](std::size_t k) { return MergeUnit(units[k], whole); });
}

}  // namespace kurvex
