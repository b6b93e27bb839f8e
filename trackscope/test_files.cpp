/*
 * Gives tests sample track bytes, ways to find and patch words in them, a scratch folder and a way
 * to run programs and capture their output. Offsets from Locate are absolute, so they can go
 * straight to WordAt, SetWord and SetFloat.
 */
#include "trackscope/test_files.h"

#include "common/test_process.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "common/byte_io.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"

namespace trackscope::test {

Bytes SampleTrackBytes(int slus, int sets, int polygons) {
  kurvex::Track3DO track;
  kurvex::BuildSampleTrack(track, slus, sets, polygons);
  common::ByteWriter out;
  kurvex::WriteTrack3DO(track, out);
  return out.bytes();
}

std::int32_t WordAt(const Bytes& b, std::int64_t at) {
  return static_cast<std::int32_t>(common::LoadU32(b.data() + at));
}
void SetWord(Bytes& b, std::int64_t at, std::int32_t v) {
  common::StoreU32(b.data() + at, static_cast<std::uint32_t>(v));
}
void SetFloat(Bytes& b, std::int64_t at, float v) {
  common::StoreU32(b.data() + at, std::bit_cast<std::uint32_t>(v));
}

// Walks the sections from byte 12 until the MIRP tag, which must be present, then follows offsets
// that count from the start of its payload.
Layout Locate(const Bytes& b) {
  Layout l;
  std::int64_t section = 12;
  while (std::string(b.begin() + section, b.begin() + section + 4) != "MIRP") {
    if (std::string(b.begin() + section, b.begin() + section + 4) == "SZYX") l.vertices = section + 12;
    // The payload length is rounded up to a multiple of 4: a length of 5 takes 8 bytes, so the
    // next section starts 20 bytes on, header included.
    section += 12 + (WordAt(b, section + 8) + 3) / 4 * 4;
  }
  l.base = section + 12;
  l.root = l.base + WordAt(b, l.base);
  l.big = l.base + WordAt(b, l.root + 8);
  const std::int32_t n = WordAt(b, l.big + 4);
  // Picks the last of the n words after the count: with n = 3 it reads big + 16.
  l.tfo = l.base + WordAt(b, l.big + 4 + 4 * n);
  l.first_piece = l.base + WordAt(b, l.tfo + 8);
  return l;
}

void TempDir::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = std::filesystem::temp_directory_path() /
         ("trackscope_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
          std::to_string(common::testing::CurrentProcessId()));
  // The process id keeps concurrent runs apart; a folder left by an earlier process with the same
  // id is cleared here.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void TempDir::TearDown() { std::filesystem::remove_all(dir_); }

void TempDir::Write(const std::string& name, const Bytes& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes TempDir::Read(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#ifndef _WIN32
// Captures standard output only, reading to its end before pclose collects the status. Returns -1
// when the pipe cannot be opened or the command does not exit normally.
int Run(const std::string& command, std::string* output) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

int Programs::RunIn(const std::filesystem::path& dir, const char* program, const std::vector<std::string>& args,
                    std::string* out) {
  const common::testing::ChildResult r = common::testing::RunChild({program, args, dir.string(), {}});
  if (out != nullptr) *out = common::testing::WithLfLineEnds(r.out);
  // Kept in the fixture even when the caller passes no out, and replaced by the next run.
  stderr_ = common::testing::WithLfLineEnds(r.err);
  return static_cast<int>(r.status);
}

}  // namespace trackscope::test
