#pragma once
// The example track's trackside objects: a tree and a marker board as loose object files, a
// stand and a pine in the archive example.DAT, and the trackside list example.TSO that places
// them in all three lists and all position modes.

#include <cstdint>
#include <string>
#include <vector>

namespace example {

struct ExampleFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// tree.3do, board.3do, example.DAT and example.TSO, as the example keeps them.
std::vector<ExampleFile> ExampleObjectFiles();

}  // namespace example
