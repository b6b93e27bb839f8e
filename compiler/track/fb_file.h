#pragma once
// The FB file (.FB): lines "%f %f %f %f" of the lengths F, B, BlF and FlB (metres). They are
// appended to the FB list of the compiled track object in the order F, BlF, B, FlB, which is
// the order the object file stores them in.

#include <cstdint>
#include <span>
#include <string>

namespace kurvex {

struct Track3DO;

// The number of FB entries a track of this length is expected to have: its length in feet
// divided by 128, truncated (0 for a length that is not a positive number).
int ExpectedFbCount(double track_length);

// Appends the file's entries to the track's FB list, logging under lists ("Adding %d FB's"
// with expected_count first), and ends with "FB file loaded." A file that cannot be read prints
// "Error opening FB file: '<name>'" and adds nothing; a line that does not match ends the
// reading with a message.
void ReadFb(Track3DO& track, const std::string& file_name, int expected_count);
void ReadFbText(Track3DO& track, std::span<const std::uint8_t> text, const std::string& file_name,
                int expected_count);

}  // namespace kurvex
