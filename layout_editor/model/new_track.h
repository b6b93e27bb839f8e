#pragma once
// The track File > New starts from: a small closed oval with traces and walls that compiles as
// it is, for a person to reshape.

#include "layout_editor/model/layout_edits.h"

namespace trazo {

TrackLayout NewTrack();

}  // namespace trazo
