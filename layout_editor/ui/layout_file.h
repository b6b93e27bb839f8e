#pragma once
// trazo's files: the text form of a track description (.toml) and the enciphered .GTK, told
// apart by the extension; the .GTK's key comes from TRACK_CIPHER_KEY as for the other tools.

#include <string>
#include <vector>

#include "track/gtk_layout.h"

namespace trazo {

// Whether a name is that of the text form (.toml, any case); any other name is a .GTK.
bool IsTextFile(const std::string& path);

// Reads a layout with at least one trace and one section. `filled` receives what the text reader
// filled in (nothing for a .GTK), `text` the text form as read (empty for a .GTK). False, with
// *err naming the file and the problem, when it cannot be read.
bool ReadLayoutFile(const std::string& path, kurvex::TrackLayout* layout, std::vector<std::string>* filled,
                    std::string* err, std::string* text = nullptr);

// Writes a layout in the form its name asks for, atomically, and only when what is written
// reads back to the very same words. The text form is written into `text` (the text as it was
// opened), keeping every byte the edit did not change; with no text, or an edit the text cannot
// take (*note then says why), the short form is written. False, with *err naming the file and
// the problem (the file is then left as it was).
bool WriteLayoutFile(const std::string& path, const kurvex::TrackLayout& layout, std::string* err,
                     const std::string& text = {}, std::string* note = nullptr);

}  // namespace trazo
