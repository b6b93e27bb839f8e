// Fuzz target of trackscope check: any bytes must be checked or refused without a crash, a
// hang or a huge allocation, and a report must come out as text and JSON.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "trackscope/check.h"

// The compiler's reader reports unknown node types on standard output; the fuzzer would flood it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  trackscope::CheckReport report;
  std::string err;
  if (trackscope::CheckObjectBytes(bytes, "fuzz.N3D", &report, &err)) {
    trackscope::CheckReportText(report, "fuzz.N3D");
    trackscope::CheckReportJson(report, "fuzz.N3D");
  }
  return 0;
}
