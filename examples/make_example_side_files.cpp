// Writes the example track's side files: make_example_side_files DIR
// (DIR/example.GRV, .SHW, .INI, .TEX and .FB).
#include <cstdio>
#include <string>

#include "example_side_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: make_example_side_files DIR\n");
    return 2;
  }
  std::string err;
  if (!example::WriteExampleSideFiles(argv[1], &err)) {
    std::printf("%s\n", err.c_str());
    return 1;
  }
  std::printf("Wrote the side files of the example track into %s\n", argv[1]);
  return 0;
}
