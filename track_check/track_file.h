#pragma once
// A track description read from either of its forms: the enciphered .GTK (or .GK2), with the key
// of TRACK_CIPHER_KEY, or its text (.toml, see track_text/track_text.h). Every program that opens
// a track description reads it here.

#include <string>

#include "track/gtk_records.h"
#include "track/track_description.h"
#include "track_text/track_text.h"

namespace trackcheck {

// The extension of a file name in upper case, dot included (".GTK" for "silver.gtk"); empty
// without one.
std::string UpperExtension(const std::string& path);
// Whether a file name is that of the text form (.toml, any case).
bool IsTrackText(const std::string& path);

// The deciphered records of a .GTK. False, with *err naming the file and the problem, when it
// cannot be read or is malformed; counts that make no sense once deciphered also ask whether
// TRACK_CIPHER_KEY holds the track's key.
bool ReadGtkRecords(const std::string& path, kurvex::GtkRecords* records, std::string* err);

// Reads either form. For a .GTK only out->layout is filled; for the text form also where each
// part was written and what the reader filled in. False, with *err naming the file and the
// problem (for text, its line and column).
bool ReadTrackFile(const std::string& path, tracktext::TrackText* out, std::string* err);

// Reads and loads either form: the description as the compiler loads it, geometry derived.
bool ReadTrackDescription(const std::string& path, kurvex::TrackDescription* td, std::string* err);

}  // namespace trackcheck
