#pragma once
// The names of surface types, one table for every tool that names them: the text form of a track
// description reads and writes them, and the starter texture file names its textures after them.
//
//   road 1, concrete 2, kerb 3, grass 4, gravel 5, sand 6, verge 7, closing 10 (closes a
//   section), sfline 4001 (start/finish line), gridbox 4002, groove 4003;
//   wallN for any other surface N with the wall bit 0x800 (wall2050), surfaceN for the rest.

#include <cstdint>
#include <string>
#include <string_view>

namespace tracktext {

// The table's name of a surface ("kerb"); nullptr for a surface the table does not name.
const char* SurfaceName(std::int32_t surface);
// The word of any surface: its name, "wall2050" or "surface12".
std::string SurfaceWord(std::int32_t surface);
// The surface a word names: exactly the words SurfaceWord gives. False for any other text.
bool SurfaceOfWord(std::string_view word, std::int32_t* surface);
// The known words for a message: "road, concrete, ..., groove; wallN or surfaceN".
std::string KnownSurfaceWords();

}  // namespace tracktext
