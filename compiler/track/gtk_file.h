#pragma once
// Loading a track description file (.GTK) into a TrackDescription and writing one out as .GK2.
// The record layout is in gtk_records.h.

#include <cstdint>
#include <span>
#include <string>

#include "record_cipher.h"
#include "track/gtk_layout.h"
#include "track/gtk_records.h"
#include "track/track_description.h"

namespace kurvex {

enum class LoadResult { kLoaded, kCannotOpen, kMalformed };

// Fills an empty description from the file and derives its geometry. Prints to stdout
// "Cannot open GTK: '%s'\n" when the file cannot be read, or "Bad GTK: '<file>': <problem>\n"
// when its counts or wall indices do not fit the file; in both cases *td stays empty.
LoadResult LoadGtk(const std::string& path, const cipher::Key& key, TrackDescription* td);
// The same for the bytes of a file; name is used in the messages.
LoadResult LoadGtkBytes(std::span<const std::uint8_t> bytes, const std::string& name, const cipher::Key& key,
                        TrackDescription* td);

// The description of records already decoded (see DecodeGtk), with its geometry derived.
TrackDescription DescriptionOfRecords(const GtkRecords& records);

// The words the writer stores for the description: lengths, positions and angles converted
// from their floating values, integer values as they are.
TrackLayout LayoutOfDescription(const TrackDescription& td);

// Writes the description in the same layout, through a temporary file renamed into place.
// Lengths, positions and angles are converted from their floating values, integer values are
// written as they are, and every filler word takes two draws of PseudoRandom(). Prints nothing;
// on failure returns false with *err naming the file and the cause.
bool WriteGk2(const TrackDescription& td, const std::string& path, const cipher::Key& key, std::string* err);

}  // namespace kurvex
