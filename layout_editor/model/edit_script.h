#pragma once
// Scripts of edits, for the fuzz target and a test of long random scripts: a few bytes pick an
// edit of trazo's model, its sections and a value, from the ordinary to the absurd so that
// refusals are reached too; and the check of what every edit must leave behind.

#include <cstddef>
#include <cstdint>
#include <string>

#include "layout_editor/model/layout_edits.h"

namespace trazo {

// Bytes per edit: what, two sections, a value.
inline constexpr std::size_t kScriptStepBytes = 4;

// The edit one step of a script makes to `layout` (kScriptStepBytes bytes at `step`).
EditResult ScriptedEdit(const TrackLayout& layout, const std::uint8_t* step);

// Applies an edit's change to *layout, if it has one, and says what is wrong, or nothing: a
// refusal without a reason; indices not numbered as a file needs them; a closing gap that is no
// number; a revert that does not give back the words from before; a text form that its own
// reader refuses or reads back to other words.
std::string ApplyChecked(TrackLayout* layout, const EditResult& result);

}  // namespace trazo
