#pragma once
// The trackside object list (.TSO) and the placement of its objects on a compiled track.
//
// Text in three lists; every value is preceded by one label word (any word, skipped):
//
//   <word> <word> <word> <n>                  header; the next line is ignored
//   n object records                          first list: attached by their footprint
//   <count> <word>                            then that many infield records, each followed by
//                                             its section references
//   <count> <word>                            then that many outfield records, likewise
//
// Object record, read as "%*s%d%*s%d%*s%f%*s%f%*s%f", "%*s%f%*s%f%*s%f%*s%f%*s", "%s%[^\n]\n":
//   id, position mode, dx, dy, dz; rotations 1 (heading), 2, 3 in degrees, scale; the object's
//   name (its file is name.3do) and the rest of the line as a comment.
// Section references: "%d%*s\n" with their number k, then k lines "%*s%d%*s%d\n": id, section.
//
// Position modes: 2: dx, dy are lon and lat on the track and dz is added to the track's height
// there; 3: as 2, and the track's heading at lon is added to rotation 1; any other: absolute
// x, y, z. A count line at the end of the text counts as 0, so the list written by the export
// (which has no infield and outfield lists) loads as a first list.

#include <string>
#include <string_view>

#include "mesh/vertex_list.h"
#include "trackside/object_lookup.h"
#include "trackside/trackside.h"

namespace kurvex {

struct Track3DO;
struct TrackDescription;

inline constexpr double kTsoDegreesToRadians = 0.017453292520882225;

// Places the objects of the list at tso_path on the track's pieces, replacing every set of its
// trackside store. Objects are looked up as object_folder + name + ".3do", then in the archive
// at dat_path. Returns 1, or -1 (with a message, and nothing else done) when the list cannot be
// read. A malformed list is read up to the fault, which is reported with the file and line.
int LoadTso(Track3DO& track, const std::string& tso_path, const std::string& dat_path,
            const TrackDescription& td, const std::string& object_folder = "");

// LoadTso on a list and an archive already in memory; `list_name` is used in messages.
void PlaceTracksideObjects(Track3DO& track, std::string_view list_text, const std::string& list_name,
                           const DatArchive& archive, const TrackDescription& td,
                           const std::string& object_folder = "");

// The footprint of an object placed at (x, y) turned by rotation 1: its vertices turned and
// moved (z unchanged), collected without repeats in `turned`, their box, its centre and the
// greatest distance from the centre to a vertex. An object without vertices has the box
// (1e8, 1e8)-(-1e8, -1e8), centre (0, 0) and radius -1e8.
Footprint MeasureFootprint(VertexBlock block, const Placement& placement, ObjectList list,
                           VertexList* turned);

}  // namespace kurvex
