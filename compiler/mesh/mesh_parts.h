#pragma once
// Building the track's meshes in parts: the SLUs of a run of whole sections built into a
// compiled track object of their own (pools, T15 pieces, SLU entries, polygon counters), which
// is then merged into the whole in track order with every reference it holds renumbered.
//
// Merged in track order, the parts give the whole the pools, pieces and trees that building
// every SLU straight into it gives: a pool absorbs a part's entries in the order the part first
// met them (Pool::Absorb), pieces and entries are appended, so vertex, plane and piece numbers
// and the tree do not depend on where the track was cut. A part holds whole sections because a
// section's SLUs share its walls, on which a band's non-planar mark (Zero2 0x4) stays for the
// section's later SLUs; parts of different sections touch different walls.

#include <functional>
#include <memory>

#include "mesh/slu.h"
#include "object/track3do.h"

namespace kurvex {

// An empty part for `whole`: pools and store of its own, the whole's texture list and grid
// boxes, which the builders read.
std::unique_ptr<Track3DO> MakeMeshPart(const Track3DO& whole);

// Moves what was built in `part` into `whole`, renumbered. The part is spent: its pools are
// left as they were, for it to be dropped.
void MergeMeshPart(Track3DO& whole, Track3DO& part);

// Builds every SLU of `slus` in parts of `sections_per_part` whole sections (at least 1) on
// `jobs` threads, the calling thread among them (1 or less: the calling thread alone, a part
// built and merged at a time), each part's SLUs in order by build(part, slu), which prints
// through common/console_output.h. Merges the parts into `whole` in track
// order and prints each part's messages as it merges it, so that the whole and the log are
// those of building every SLU straight in. Stops after the SLU whose build returns false, as
// building straight in would, and returns false then. `whole` must not be touched by `build`.
bool BuildInParts(Track3DO& whole, const SluList& slus, int sections_per_part, int jobs,
                  const std::function<bool(Track3DO& part, const Slu& slu)>& build);

}  // namespace kurvex
