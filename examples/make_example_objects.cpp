// Writes the example track's trackside objects into a folder: make_example_objects FOLDER
// (tree.3do, board.3do, example.DAT and example.TSO).
#include <cstdio>
#include <string>

#include "common/file_io.h"
#include "example_objects.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: make_example_objects FOLDER\n");
    return 2;
  }
  for (const example::ExampleFile& f : example::ExampleObjectFiles()) {
    const std::string path = std::string(argv[1]) + "/" + f.name;
    std::string err;
    if (!common::WriteFileAtomically(path, f.bytes, &err)) {
      std::printf("%s\n", err.c_str());
      return 1;
    }
    std::printf("Wrote %s\n", path.c_str());
  }
  return 0;
}
