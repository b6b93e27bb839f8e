#pragma once
// The texture file (.TEX): lines "%d %d %d %f %f %s" of surface type, subtype, side, repeat
// lengths near-far and left-right (metres) and mip name, each followed by an optional comment.
// A line of surface 0 names the default texture (a later one replaces it); every other line
// becomes an entry of the texture list with the next id from 1. Every mip name read is also
// added to the string list.

#include <cstdint>
#include <span>
#include <string>

#include "object/track3do.h"

namespace kurvex {

class GStringList;

// Reads the file into the list, logging each line under lists. A file that cannot be read
// prints "Error opening texture file: '<name>'" and adds nothing; a line that does not match
// ends the reading with a message.
void ReadTextures(TextureList& list, const std::string& file_name, GStringList& strings);
void ReadTexturesText(TextureList& list, std::span<const std::uint8_t> text, const std::string& file_name,
                      GStringList& strings);

}  // namespace kurvex
