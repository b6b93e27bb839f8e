#pragma once
// trackscope info: what a track's files hold, as text or JSON.

#include <string>
#include <vector>

#include "trackscope/dat_archive.h"
#include "trackscope/object_file.h"

namespace kurvex {
struct TrackDescription;
}

namespace trackscope {

// An object file: counts of vertices, planes, strings, nodes by type, polygons by colour and
// by texture, SLUs, pieces and trackside sets; the bounding box of the drawn polygons and,
// apart, that of the box nodes (volumes reaching 1000 ft up); the length of the loop through the
// centres of the TFOList's pieces, and how it is measured.
std::string ObjectInfo(const ObjectFile& file, bool json);
// A track description: sections, traces, walls, length (and how it is measured) and the range
// of heights.
std::string TrackDescriptionInfo(const kurvex::TrackDescription& td, const std::string& name, bool json);
// An archive: its members.
std::string ArchiveInfo(const std::vector<DatMember>& members, const std::string& name, bool json);

}  // namespace trackscope
