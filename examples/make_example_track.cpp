// Writes the example track description: make_example_track OUTPUT.GTK
// The records are enciphered with the key of the TRACK_CIPHER_KEY setting (default when unset).
#include <cstdio>
#include <string>

#include "example_track.h"
#include "record_cipher.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: make_example_track OUTPUT.GTK\n");
    return 2;
  }
  cipher::Key key;
  std::string err;
  if (!cipher::KeyFromEnvironment(&key, &err) || !example::ExampleTrack().WriteTo(argv[1], &err, key)) {
    std::printf("%s\n", err.c_str());
    return 1;
  }
  std::printf("Wrote %s\n", argv[1]);
  return 0;
}
