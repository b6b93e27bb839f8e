#pragma once
// The operations behind the rewriting modes: reverse the driving direction (-r), find and fix
// jumps of the vertical slope angle between sections (-f), clear four wall values (-z), smooth
// (-s) and flatten (-x) the height profile. They change values, never counts; only ReverseTrack
// builds a new description. Each prints its own progress lines to stdout.

#include "track/track_description.h"

namespace kurvex {

// -r, in this order. ReverseTrack returns the track with its sections in reverse order, their
// geometry re-derived for the opposite direction, and each section's walls and elevation records
// copied along; the steps after it work on the new description.
TrackDescription ReverseTrack(const TrackDescription& td);
// Mirrors the trace positions: Traces[k] becomes -Traces[T-1-k].
void ReverseTraces(TrackDescription& td);
// Replaces each height cubic by its mirror along the section (start and end swapped, slopes negated).
void ReverseElevations(TrackDescription& td);
// Reverses the records of each section in trace order and recomputes their X/Y or radius.
void ReverseElevationOrder(TrackDescription& td);
// Reverses and mirrors the walls of each section; the closing wall stays last.
void ReverseWallOrder(TrackDescription& td);

// -f: prints the slope-angle jumps at every section boundary, then FixAngleDiscontinuity for every
// (section, trace) pair refits that cubic to end at the next section's start height and slope.
void FindAngleDiscontinuities(const TrackDescription& td);
// Does nothing for the last section (or a section or trace outside the track).
void FixAngleDiscontinuity(TrackDescription& td, int section, int trace);

// -z: sets Unknown1, Unknown2, Zero1 and Zero2 of every wall to 0, then recomputes delta4 and
// delta5 of every elevation record.
void ClearWallValues(TrackDescription& td);
void RecalculateDeltas(TrackDescription& td);

// -s: refits every height cubic to the mean gradients of its neighbours, which wrap around the
// track (a one-section track is its own neighbour), keeping the sections' start heights.
void Smoothie(TrackDescription& td);

// -x: sets every height coefficient to 0, keeping X/Y, radii and walls.
void FlattenAltitudes(TrackDescription& td);

}  // namespace kurvex
