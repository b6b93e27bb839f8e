// Fuzz target of the archive directory and the vertex block of object files: any bytes, as an
// archive or as an object file, must be read or refused without a read outside them, a hang or
// a huge allocation.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "trackside/object_lookup.h"
#include "trackside/trackside_list.h"

namespace {

void Measure(const kurvex::ObjectFile& file) {
  if (const std::optional<kurvex::VertexBlock> block = kurvex::OpenVertexBlock(file)) {
    kurvex::VertexList turned;
    kurvex::MeasureFootprint(*block, kurvex::Placement{1, 2, 3, 0.5, 0, 0, 1}, kurvex::ObjectList::kFirst, &turned);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  kurvex::ObjectFile loose;
  loose.bytes = bytes;
  Measure(loose);

  kurvex::DatArchive archive;
  archive.Take(bytes, "fuzz.DAT");
  // Each lookup walks the directory from its start; a few members are enough.
  const std::size_t members = std::min<std::size_t>(archive.Entries().size(), 8);
  for (std::size_t i = 0; i < members; ++i) {
    std::string name = archive.Entries()[i].name;
    if (!kurvex::IsPlainObjectName(name)) continue;
    if (const std::optional<kurvex::ObjectFile> member =
            kurvex::FindObject(name, archive, kurvex::ObjectList::kFirst, "fuzz-objects-nowhere/")) {
      Measure(*member);
    }
  }
  return 0;
}
