// Fuzz target of the object file reader: any bytes must be read or refused without a crash,
// a hang or a huge allocation; what is read must export.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "object/track3do.h"
#include "trackside/trackside_export.h"

// The reader reports unknown node types on standard output; the fuzzer would flood it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  kurvex::Track3DO track;
  std::string err;
  if (kurvex::LoadBytes(track, bytes, "fuzz.3DO", &err)) kurvex::TsoText(track);
  return 0;
}
