#include "mesh/mesh_parts.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/console_output.h"
#include "frontend/configuration.h"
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
    if (entry.cid >= 0) entry.cid += renumbering.cid_offset;
    whole.slus.push_back(std::move(entry));
  }
  whole.polygon_count += part.polygon_count;
  whole.groove_polygon_count += part.groove_polygon_count;

  const Tuning& tuning = Config().tuning;
  part.vertices = std::make_unique<VertexList>(tuning.vertex_bucket_capacity);
  part.planes = std::make_unique<PlaneList>(tuning.plane_bucket_capacity);
  part.slus.clear();
  part.polygon_count = 0;
  part.groove_polygon_count = 0;
}

namespace {

// The SLUs [begin, end) of one part, and what building them gave.
struct Unit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::unique_ptr<Track3DO> part;
  std::string log;
  bool ok = true;
  std::exception_ptr failure;
  bool done = false;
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

void BuildUnit(Unit& u, const Track3DO& whole, const SluList& slus,
               const std::function<bool(Track3DO&, const Slu&)>& build) {
  try {
    u.part = MakeMeshPart(whole);
    common::ConsoleCapture capture;
    for (std::size_t i = u.begin; i < u.end && u.ok; ++i) u.ok = build(*u.part, slus.slus[i]);
    u.log = std::move(capture.text());
  } catch (...) {
    u.failure = std::current_exception();
  }
}

// Prints the unit's messages and merges its part; false when the build stopped in it.
bool MergeUnit(Unit& u, Track3DO& whole) {
  if (u.failure) std::rethrow_exception(u.failure);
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
  if (jobs <= 1) {
    for (Unit& u : units) {
      BuildUnit(u, whole, slus, build);
      if (!MergeUnit(u, whole)) return false;
    }
    return true;
  }

  // Workers take the units in order, at most `window` ahead of the merge, so that the parts
  // waiting to be merged hold little memory; none starts past a unit whose build stopped.
  const std::size_t window = static_cast<std::size_t>(jobs) + 1;
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0, merged = 0, stop_after = units.size();
  const auto work = [&] {
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return next >= stop_after || next < merged + window; });
        if (next >= stop_after) return;
        k = next++;
      }
      BuildUnit(units[k], whole, slus, build);
      {
        const std::lock_guard lock(mutex);
        units[k].done = true;
        if (!units[k].ok || units[k].failure) stop_after = std::min(stop_after, k + 1);
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
  // Whatever ends the merge, the workers are stopped and joined before the units go.
  struct Joiner {
    std::vector<std::thread>& workers;
    std::mutex& mutex;
    std::condition_variable& changed;
    std::size_t& stop_after;
    ~Joiner() {
      {
        const std::lock_guard lock(mutex);
        stop_after = 0;
      }
      changed.notify_all();
      for (std::thread& t : workers) t.join();
    }
  } joiner{workers, mutex, changed, stop_after};

  for (std::size_t k = 0; k < units.size(); ++k) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return units[k].done; });
    }
    if (!MergeUnit(units[k], whole)) return false;
    {
      const std::lock_guard lock(mutex);
      merged = k + 1;
    }
    changed.notify_all();
  }
  return true;
}

}  // namespace kurvex
