#pragma once
// The track settings file (.INI): of its lines only the pit stalls matter here. A stall line is
// "stall_<n> <word> <x> <y>" with n from 0 to 19; the file holds two blocks of them, and the
// stalls of the block after the first "stall_19" line become starting grid boxes at lon x + 1.5,
// lat y. The grid box list lives on the compiled track object.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kurvex {

struct Track3DO;

// Whether a word names a stall line: "stall_0" to "stall_19".
bool IsStallWord(std::string_view word);

// Appends a grid box (id = the number of boxes before it) at (lon, lat).
void AddGridBox(Track3DO& track, double lon, double lat);
// Under trackgrid: "%d Gridboxes: " and one line per box.
void PrintGridBoxes(const Track3DO& track);

// Adds the grid boxes of the file's second stall block, then prints the list and
// "Ini file loaded". A file that cannot be read is reported and adds nothing; a stall line
// without its two numbers ends the reading with a message.
void ReadStalls(Track3DO& track, const std::string& file_name);
void ReadStallsText(Track3DO& track, std::span<const std::uint8_t> text, const std::string& file_name);

}  // namespace kurvex
