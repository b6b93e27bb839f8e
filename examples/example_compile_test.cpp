// Compiles the example track with its side files and reads the result back with the object
// file reader, checking what a simulator relies on when it loads the compiled track.

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/byte_io.h"
#include "common/file_io.h"
#include "example_side_files.h"
#include "example_track.h"
#include "frontend/configuration.h"
#include "mesh/compile_pipeline.h"
#include "object/track3do.h"
#include "track/gtk_file.h"
#include "track/track_test_util.h"
#include "track/track_validation.h"
#include "trackside/trackside.h"
#include "trackside/trackside_export.h"
#include "trackside/trackside_list.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::TempDir;

std::string ExampleFile(const std::string& extension) {
  return std::string(EXAMPLE_DIR) + "/example." + extension;
}

// One compile of the example, as kurvex -t runs it, kept in memory and as the file's bytes.
struct Compiled {
  TrackDescription td;
  std::unique_ptr<Track3DO> object;
  std::vector<std::uint8_t> bytes;
  std::string log;
};

// `switches_on` are turned on after the configuration file is read.
std::unique_ptr<Compiled> CompileExample(const MeshBuilding& building = {},
                                         const std::vector<LogSwitch>& switches_on = {}) {
  auto c = std::make_unique<Compiled>();
  c->log = Printed([&] {
    ReadConfiguration(ExampleFile("SET"), std::string(EXAMPLE_DIR) + "/kurvex.cfg");
    Configuration with = Config();
    for (LogSwitch s : switches_on) with.switches[static_cast<std::size_t>(s)] = 1;
    const ScopedConfiguration switched(with);
    ASSERT_EQ(LoadGtk(ExampleFile("GTK"), cipher::kDefaultKey, &c->td), LoadResult::kLoaded);
    CheckAltitudes(c->td);
    ASSERT_TRUE(CheckWalls(c->td));
    c->object = std::make_unique<Track3DO>();
    ASSERT_EQ(Compile(*c->object, &c->td, ExampleFile("TEX"), ExampleFile("INI"), ExampleFile("GRV"),
                      ExampleFile("FB"), ExampleFile("SHW"), building),
              0);
    LoadTso(*c->object, ExampleFile("TSO"), ExampleFile("DAT"), c->td);
    common::ByteWriter out;
    WriteTrack3DO(*c->object, out, building.jobs);
    c->bytes = out.bytes();
  });
  return c;
}

class ExampleCompileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ScopedConfiguration restore{Configuration{}};
    compiled_ = CompileExample().release();
  }
  static void TearDownTestSuite() {
    delete compiled_;
    compiled_ = nullptr;
  }
  static Compiled* compiled_;
};
Compiled* ExampleCompileTest::compiled_ = nullptr;

// Little-endian words of the file, bounds-checked.
struct Words {
  const std::vector<std::uint8_t>& bytes;
  std::int32_t At(std::int64_t offset) const {
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset + 4, static_cast<std::int64_t>(bytes.size()));
    if (offset < 0 || offset + 4 > static_cast<std::int64_t>(bytes.size())) return -999;
    const auto b = [&](int i) { return std::uint32_t(bytes[std::size_t(offset + i)]); };
    return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
  }
};

TEST_F(ExampleCompileTest, CompilesWithPolygonsInEverySlu) {
  ASSERT_TRUE(compiled_ && compiled_->object);
  const Track3DO& t = *compiled_->object;
  EXPECT_GT(t.polygon_count, 1000);
  EXPECT_GT(t.groove_polygon_count, 0);
  EXPECT_GT(t.slus.size(), std::size_t(compiled_->td.SectionCount()));
  EXPECT_EQ(compiled_->log.find("Errors"), std::string::npos);
  EXPECT_NE(compiled_->log.find("Track generated.\n"), std::string::npos);
}

TEST_F(ExampleCompileTest, TheSameInputGivesTheSameBytes) {
  ASSERT_TRUE(compiled_);
  ScopedConfiguration restore{Configuration{}};
  const std::unique_ptr<Compiled> again = CompileExample();
  EXPECT_EQ(again->bytes, compiled_->bytes);
}

// Built in parts of whole sections, on the compiling thread or on worker threads, and merged in
// track order, the track, its trackside objects and the log keep every byte, with the log
// switches off and on (those whose messages carry pool slots or piece numbers make the compile
// build without parts).
TEST_F(ExampleCompileTest, BuildingInPartsOnAnyNumberOfThreadsKeepsTheBytes) {
  std::vector<LogSwitch> every, without_numbers;
  for (int i = 0; i < kLogSwitchCount; ++i) every.push_back(static_cast<LogSwitch>(i));
  for (LogSwitch s : every) {
    if (s != LogSwitch::t15 && s != LogSwitch::trackpolys) without_numbers.push_back(s);
  }
  const struct {
    const char* name;
    std::vector<LogSwitch> on;
  } logs[] = {{"no switch", {}}, {"switches without numbers", without_numbers}, {"every switch", every}};
  const MeshBuilding buildings[] = {{.sections_per_part = 1, .jobs = 1}, {.sections_per_part = 5, .jobs = 1},
                                    {.sections_per_part = 0, .jobs = 2}, {.sections_per_part = 1, .jobs = 3},
                                    {.sections_per_part = 2, .jobs = 8}};
  for (const auto& log : logs) {
    ScopedConfiguration restore{Configuration{}};
    const std::unique_ptr<Compiled> whole = CompileExample({}, log.on);
    for (const MeshBuilding& b : buildings) {
      const std::unique_ptr<Compiled> in_parts = CompileExample(b, log.on);
      const std::string how = std::string(log.name) + ", " + std::to_string(b.sections_per_part) +
                              " sections per part, " + std::to_string(b.jobs) + " jobs";
      EXPECT_EQ(in_parts->bytes, whole->bytes) << how;
      EXPECT_EQ(in_parts->log, whole->log) << how;
    }
  }
}

// A longer track of the example's kind, with its side files, compiled with the meshes built
// on 1, 2, 3 and 8 worker threads: the same file and log each time.
TEST(SyntheticCompileTest, EveryJobCountGivesTheSameFileAndLog) {
  ScopedConfiguration restore{Configuration{}};
  TempDir dir;
  std::string err;
  const TrackDescription loaded = testing::Loaded(example::SyntheticTrack(120), dir);
  const struct {
    const char* extension;
    std::string text;
  } side_files[] = {{"GRV", example::ExampleGroove(loaded)}, {"SHW", example::ExampleShadows(loaded)},
                    {"INI", example::ExampleSettings()},     {"TEX", example::ExampleTextures()},
                    {"FB", example::ExampleFb(loaded)}};
  for (const auto& f : side_files) {
    ASSERT_TRUE(common::WriteFileAtomically(dir.File(std::string("s.") + f.extension), f.text, &err)) << err;
  }

  std::string first_log;
  std::vector<std::uint8_t> first_bytes;
  for (int jobs : {1, 2, 3, 8}) {
    TrackDescription td = loaded;
    Track3DO object;
    std::vector<std::uint8_t> bytes;
    const std::string log = Printed([&] {
      ReadConfiguration(ExampleFile("SET"), dir.File("kurvex.cfg"));
      ASSERT_EQ(Compile(object, &td, dir.File("s.TEX"), dir.File("s.INI"), dir.File("s.GRV"), dir.File("s.FB"),
                        dir.File("s.SHW"), {.sections_per_part = 0, .jobs = jobs}),
                0);
      common::ByteWriter out;
      WriteTrack3DO(object, out, jobs);
      bytes = out.bytes();
    });
    if (jobs == 1) {
      EXPECT_GT(object.slus.size(), 120u);
      first_log = log;
      first_bytes = std::move(bytes);
      continue;
    }
    EXPECT_EQ(log, first_log) << jobs << " jobs";
    EXPECT_EQ(bytes, first_bytes) << jobs << " jobs";
  }
}

// The tree's top levels as the file lays them out: root, big group, SLU groups, TFOList.
TEST_F(ExampleCompileTest, TreeTopLevelsAreShapedForTheSimulator) {
  ASSERT_TRUE(compiled_);
  const Track3DO& t = *compiled_->object;
  const Words w{compiled_->bytes};
  ASSERT_EQ(w.At(0), 0x33444F34);
  EXPECT_EQ(w.At(8), static_cast<std::int32_t>(compiled_->bytes.size()) - 12);
  // Find the tree section by walking the sections.
  std::int64_t p = 12, base = -1, length = 0;
  while (p + 12 <= static_cast<std::int64_t>(compiled_->bytes.size())) {
    const std::int32_t tag = w.At(p), l = w.At(p + 8);
    if (tag == 0x5052494D) {  // "MIRP"
      base = p + 12;
      length = l;
      break;
    }
    p += 12 + (tag == 0x5354524E ? (l + 3) / 4 * 4 : l);  // "NRTS" is padded
  }
  ASSERT_GE(base, 0);
  const auto inside = [&](std::int32_t offset) { return offset >= 0 && offset < length; };
  const std::int32_t r = w.At(base);
  ASSERT_TRUE(inside(r));
  EXPECT_EQ(length, r + 16);
  EXPECT_EQ(w.At(base + r), 4);
  EXPECT_EQ(w.At(base + r + 4), 2);
  const std::int32_t big = w.At(base + r + 8);
  ASSERT_TRUE(inside(big));
  const int slus = static_cast<int>(t.slus.size());
  EXPECT_EQ(w.At(base + big), 4);
  ASSERT_EQ(w.At(base + big + 4), slus + 2);
  for (int i = 0; i < slus; ++i) {
    const std::int32_t group = w.At(base + big + 12 + 4 * i);
    ASSERT_TRUE(inside(group)) << i;
    EXPECT_EQ(w.At(base + group), 4) << i;
    EXPECT_EQ(w.At(base + group + 4), 8) << i;
    for (int k = 0; k < 7; ++k) {
      const std::int32_t sub = w.At(base + group + 8 + 4 * k);
      EXPECT_TRUE(sub == -1 || inside(sub)) << i << " " << k;
      EXPECT_EQ(sub != -1, bool(t.slus[std::size_t(i)].subtrees[std::size_t(k)])) << i << " " << k;
    }
    const std::int32_t numbers = w.At(base + group + 36);
    ASSERT_TRUE(inside(numbers)) << i;
    EXPECT_EQ(w.At(base + numbers), 0x10);
    EXPECT_EQ(w.At(base + numbers + 4), 4);
  }
  const std::int32_t tfo = w.At(base + big + 8 + 4 * (slus + 1));
  ASSERT_TRUE(inside(tfo));
  EXPECT_EQ(w.At(base + tfo), 4);
  ASSERT_EQ(w.At(base + tfo + 4), slus + 1);
  for (int i = 0; i < slus; ++i) {
    EXPECT_EQ(w.At(base + tfo + 8 + 4 * i), t.trackside->PieceOffset(t.slus[std::size_t(i)].cid)) << i;
    EXPECT_EQ(t.TFOList[std::size_t(i)], t.slus[std::size_t(i)].cid);
  }
  EXPECT_EQ(w.At(base + tfo + 8 + 4 * slus), -1);
}

// Links go to pieces, and forward and backward along the main pieces the track is a loop.
TEST_F(ExampleCompileTest, PieceLinksCloseTheLoop) {
  ASSERT_TRUE(compiled_);
  const Track3DO& t = *compiled_->object;
  const auto& pieces = t.trackside->Pieces();
  for (const T15Piece& p : pieces) {
    for (int link : p.links) {
      EXPECT_TRUE(link == -1 || (link >= 0 && link < int(pieces.size()))) << p.cid;
    }
  }
  const std::size_t n = t.slus.size();
  for (std::size_t i = 0; i < n; ++i) {
    const T15Piece& main = pieces[std::size_t(t.slus[i].cid)];
    EXPECT_EQ(main.links[0], t.slus[(i + 1) % n].cid) << i;
    EXPECT_EQ(main.links[2], t.slus[(i + n - 1) % n].cid) << i;
  }
}

const PoolEntry& EntryOf(const Pool& pool, PoolRef ref) {
  return pool.Entries().at(std::size_t(ref.slot));  // as read: the index in the file's block
}

struct PolygonCheck {
  int checked = 0;
  int degenerate = 0;
};

// Every polygon under a plane node lies on that node's plane, unless its first three vertices
// give no plane (a cell that narrows to a point), which then carries the fallback plane.
void CheckPolygons(const Track3DO& file, const NodePtr& node, PolygonCheck* check) {
  if (!node) return;
  if (node->type() == 0x6) {
    const auto& plane_node = static_cast<const PlaneNode&>(*node);
    const PoolEntry& plane = EntryOf(*file.planes, plane_node.plane);
    const NodePtr texture = node->links().at(0).child;
    ASSERT_TRUE(texture && texture->type() == 0x5);
    const NodePtr polygon = texture->links().at(0).child;
    ASSERT_TRUE(polygon && (polygon->type() == 0x81F || polygon->type() == 0x820));
    const auto& vertices = static_cast<const PolygonNode&>(*polygon).vertices;
    ASSERT_GE(vertices.size(), 3u);
    std::vector<const PoolEntry*> v;
    for (const PolygonVertex& pv : vertices) v.push_back(&EntryOf(*file.vertices, pv.vertex));
    const double ax = v[1]->x - v[0]->x, ay = v[1]->y - v[0]->y, az = v[1]->z - v[0]->z;
    const double bx = v[2]->x - v[0]->x, by = v[2]->y - v[0]->y, bz = v[2]->z - v[0]->z;
    const double cross = std::hypot(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
    if (cross < 1e-9) {
      ++check->degenerate;
      return;
    }
    ++check->checked;
    for (const PoolEntry* e : v) {
      EXPECT_LE(std::fabs(plane.x * e->x + plane.y * e->y + plane.z * e->z + plane.w), 0.01);
    }
    return;
  }
  for (const NodeLink& link : node->links()) CheckPolygons(file, link.child, check);
}

TEST_F(ExampleCompileTest, ReadsBackWithEveryPolygonOnItsPlane) {
  ASSERT_TRUE(compiled_);
  ScopedConfiguration restore{Configuration{}};
  Track3DO file;
  std::string err;
  ASSERT_TRUE(LoadBytes(file, compiled_->bytes, "example.N3D", &err)) << err;
  const Track3DO& t = *compiled_->object;
  ASSERT_EQ(file.slus.size(), t.slus.size());
  ASSERT_EQ(file.TFOList.size(), t.TFOList.size());
  EXPECT_EQ(file.TFOList.back(), -1);
  for (const PoolEntry& e : file.vertices->Entries()) {
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
  }
  for (const PoolEntry& e : file.planes->Entries()) {
    EXPECT_TRUE(std::isfinite(e.w) && std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
  }
  for (const T15Piece& p : file.trackside->Pieces()) {
    for (int link : p.links) EXPECT_TRUE(link >= 0 || link == -3) << p.cid;  // -3: none in the file
  }
  PolygonCheck check;
  for (const SluEntry& e : file.slus) {
    EXPECT_EQ(e.numbers->numbers.size(), 4u);
    for (const NodePtr& sub : e.subtrees) CheckPolygons(file, sub, &check);
  }
  EXPECT_GT(check.checked, 1000);
  EXPECT_LT(check.degenerate, check.checked / 10);

  // -l on the compiled track: its trackside list.
  TempDir dir;
  EXPECT_TRUE(ExportTso(file, dir.File("example.TSO"), &err)) << err;
}

// FNV-1a, 64 bits.
std::uint64_t Digest(const std::string& bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ull;
  return h;
}

// The compiled file and the log, pinned by their digests as the compiler gave them before it was
// made faster (one buffer for the file, the groove's crossing cuts made once per slice): a
// shortcut that changes any byte of either shows here.
TEST_F(ExampleCompileTest, FileAndLogKeepTheirBytes) {
  const std::string file(compiled_->bytes.begin(), compiled_->bytes.end());
  EXPECT_EQ(file.size(), 760836u);
  EXPECT_EQ(Digest(file), 0xDF16D6E9668A1596ull);
  EXPECT_EQ(compiled_->log.size(), 109005u);
  EXPECT_EQ(Digest(compiled_->log), 0x375AB2302000252Full);
}

}  // namespace
}  // namespace kurvex
