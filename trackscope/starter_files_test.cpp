// The starter files of a new track: written beside its .GTK without replacing anything, and
// enough for the real compiler to build a track that trackscope check passes, with a texture
// of its own on every polygon and the markings drawn.

#include "trackscope/starter_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "frontend/configuration.h"
#include "mesh/tuning_check.h"
#include "object/track3do.h"
#include "track/gstring_list.h"
#include "track/texture_file.h"
#include "track/track_fixture.h"
#include "track/track_test_util.h"
#include "track_check/drawn_walls.h"
#include "track_check/track_file.h"
#include "trackscope/object_file.h"
#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using kurvex::TrackDescription;
using test::Bytes;
using kurvex::TrackFixture;

// A closed oval of two 100 m straights and two half circles of radius 30 m, its traces wide
// enough for the wall faces to stand on. Its second section
// adds to the smallest checked walls a raised kerb of subtype 1 with caps and an underside, in a
// section with ceilings.
TrackFixture Oval() {
  TrackFixture f({-9, -5, -1, 0, 3, 5, 9});
  f.AddStraight(100);
  f.AddCorner(30, 180);
  f.AddStraight(100);
  f.AddCorner(30, 180);
  for (int s = 0; s < f.SectionCount(); ++s) {
    if (s != 1) kurvex::testing::AddCheckedWalls(f, s);
  }
  f.AddWall(1, {-8, -8, 2048, 0, 1, 0, 0, 0x40000});
  f.AddWall(1, {-7, -7, 1, 0, 0, 0, 0, 0});
  f.AddWall(1, {-2, -2, 3, 0, 0.1, 0, 1, 0x20 | 0x40 | 0x80});
  f.AddWall(1, {-1, -1, 1, 0, 0, 0, 0, 0});
  f.AddWall(1, {7, 7, 2049, 0, 2, 0, 0, 0});
  f.AddWall(1, {8, 8, 10, 0, 0, 0, 0, 0});
  return f;
}

class StarterFilesTest : public test::Programs {
 protected:
  TrackDescription LoadedTrack(const std::string& gtk) {
    TrackDescription td;
    std::string err;
    EXPECT_TRUE(trackcheck::ReadTrackDescription(Path(gtk), &td, &err)) << err;
    return td;
  }

  // Writes the starter files of NAME.GTK (already in the folder), compiles it with kurvex -t
  // and checks the result. Returns the number of polygons by texture name.
  std::map<std::string, int> CompileWithStarterFiles(const std::string& name) {
    const TrackDescription td = LoadedTrack(name + ".GTK");
    StarterReport report;
    std::string err;
    EXPECT_TRUE(WriteStarterFiles(Path(name + ".GTK"), td, &report, &err)) << err;
    EXPECT_EQ(report.written.size(), 6u);
    EXPECT_TRUE(report.skipped.empty());
    std::string log;
    EXPECT_EQ(Kurvex({"-t", name}, &log), 0) << log;
    // Every side file found and read to its end.
    for (const char* problem : {"Stopped reading", "Error opening", "Could not load .ini"}) {
      EXPECT_EQ(log.find(problem), std::string::npos) << problem;
    }
    EXPECT_TRUE(std::filesystem::exists(dir_ / (name + ".N3D")));
    std::string out;
    EXPECT_EQ(Run({"check", name + ".N3D"}, &out), 0)
        << out;
    EXPECT_NE(out.find("'" + name + ".N3D': 0 errors, "), std::string::npos) << out;
    return PolygonsByTexture(name + ".N3D");
  }

  std::map<std::string, int> PolygonsByTexture(const std::string& n3d) {
    std::map<std::string, int> counts;
    ObjectFile file;
    std::string err;
    if (!ReadObjectFile(Path(n3d), &file, &err)) {
      ADD_FAILURE() << err;
      return counts;
    }
    for (const kurvex::SluEntry& slu : file.track->slus) {
      for (const kurvex::NodePtr& root : slu.subtrees) {
        VisitTree(root, -1, [&](const kurvex::Node3D& node, const NodeContext& context) {
          if (AsPolygon(node) != nullptr) ++counts[context.texture ? context.texture->name : std::string()];
        });
      }
    }
    return counts;
  }

  // The texture names of the .TEX the starter files hold for this track.
  std::set<std::string> TexNames(const std::string& name) {
    kurvex::TextureList list;
    kurvex::GStringList strings;
    const Bytes text = Read(name + ".TEX");
    kurvex::ReadTexturesText(list, text, name + ".TEX", strings);
    std::set<std::string> names{list.default_name};
    for (const kurvex::TextureEntry& e : list.entries) names.insert(e.mip_name);
    return names;
  }

  // Every polygon has a texture listed for its own surface, and the markings are drawn.
  void ExpectEverySurfaceTextured(const std::string& name, const std::map<std::string, int>& polygons) {
    const std::set<std::string> listed = TexNames(name);
    for (const auto& [texture, count] : polygons) {
      EXPECT_NE(texture, kDefaultTextureName) << count << " polygons fell back to the default";
      EXPECT_TRUE(listed.contains(texture)) << "'" << texture << "' is not in " << name << ".TEX";
    }
    // Grid boxes: at least one polygon for each of the 20 at every one of the three resolutions.
    EXPECT_GE(polygons.contains("gridbox.mip") ? polygons.at("gridbox.mip") : 0, 60);
    EXPECT_GT(polygons.contains("sfline.mip") ? polygons.at("sfline.mip") : 0, 0);
    EXPECT_GT(polygons.contains("groove.mip") ? polygons.at("groove.mip") : 0, 0);
  }
};

TEST_F(StarterFilesTest, SmallOvalCompilesWithATextureForEverySurface) {
  std::string err;
  ASSERT_TRUE(Oval().WriteTo(Path("oval.GTK"), &err)) << err;
  const std::map<std::string, int> polygons = CompileWithStarterFiles("oval");
  ExpectEverySurfaceTextured("oval", polygons);
  // The raised kerb's own looks: subtype 1, its underside, its caps, and the ceiling.
  for (const char* texture : {"kerb_1.mip", "kerb_1_under.mip", "kerb_1_cap.mip", "wall2048_ceiling.mip",
                              "wall2048_face.mip", "wall2049_face.mip", "road.mip"}) {
    EXPECT_TRUE(polygons.contains(texture)) << texture;
  }
}

TEST_F(StarterFilesTest, ExampleTrackCompilesWithATextureForEverySurface) {
  std::filesystem::copy_file(EXAMPLE_GTK, dir_ / "example.GTK");
  const std::map<std::string, int> polygons = CompileWithStarterFiles("example");
  ExpectEverySurfaceTextured("example", polygons);
}

TEST_F(StarterFilesTest, ExistingFilesAreKept) {
  std::string err;
  ASSERT_TRUE(Oval().WriteTo(Path("oval.GTK"), &err)) << err;
  const TrackDescription td = LoadedTrack("oval.GTK");
  Write("oval.TEX", {'m', 'i', 'n', 'e'});
  std::filesystem::create_directory(dir_ / "oval.SHW");
  // A dangling link where the platform has links (wine has none); a plain file otherwise.
  std::error_code no_links;
  std::filesystem::create_symlink(dir_ / "nowhere", dir_ / "oval.FB", no_links);
  if (no_links) Write("oval.FB", {'f', 'b'});
  StarterReport report;
  ASSERT_TRUE(WriteStarterFiles(Path("oval.GTK"), td, &report, &err)) << err;
  EXPECT_EQ(report.written, (std::vector<std::string>{Path("oval.SET"), Path("oval.INI"), Path("oval.GRV")}));
  EXPECT_EQ(report.skipped, (std::vector<std::string>{Path("oval.TEX"), Path("oval.FB"), Path("oval.SHW")}));
  EXPECT_EQ(Read("oval.TEX"), (Bytes{'m', 'i', 'n', 'e'}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere"));
  const Bytes set = Read("oval.SET");
  EXPECT_EQ(std::string(set.begin(), set.end()), StarterTuning(td));

  // A second run finds all six and writes nothing.
  const auto before = std::filesystem::last_write_time(dir_ / "oval.SET");
  StarterReport again;
  ASSERT_TRUE(WriteStarterFiles(Path("oval.GTK"), td, &again, &err)) << err;
  EXPECT_TRUE(again.written.empty());
  EXPECT_EQ(again.skipped.size(), 6u);
  EXPECT_EQ(std::filesystem::last_write_time(dir_ / "oval.SET"), before);
}

TEST_F(StarterFilesTest, UnwritableFolderIsReportedWithTheFile) {
  const TrackDescription td;
  StarterReport report;
  std::string err;
  EXPECT_FALSE(WriteStarterFiles(Path("no_such_folder/t.GTK"), td, &report, &err));
  EXPECT_NE(err.find((std::filesystem::path("no_such_folder") / "t.SET").string()), std::string::npos) << err;
  EXPECT_TRUE(report.written.empty());
}

// The tuning values the compiler accepts: MAX_ERROR within the tightest corner, piece lengths
// from the lap's length.
TEST_F(StarterFilesTest, TuningSuitsTheTrack) {
  struct Case {
    double radius;
    double straight;
    double max_error;
    double piece;
  };
  const Case cases[] = {
      {30, 100, 0.05, 5},      // a short lap: the shortest pieces
      {0.08, 100, 0.02, 5},    // a corner tighter than 0.1 m: a quarter of its radius
      {500, 1000, 0.05, 20},   // a long lap: the longest pieces
      {100, 300, 0.05, 8},     // 1228 m: 8 m pieces
  };
  for (const Case& c : cases) {
    TrackFixture f({-5, 0, 5});
    f.AddStraight(c.straight);
    f.AddCorner(c.radius, 180);
    f.AddStraight(c.straight);
    f.AddCorner(c.radius, 180);
    std::string err;
    ASSERT_TRUE(f.WriteTo(Path("t.GTK"), &err)) << err;
    const TrackDescription td = LoadedTrack("t.GTK");
    const std::string set = StarterTuning(td);
    Write("t.SET", Bytes(set.begin(), set.end()));
    kurvex::ScopedConfiguration restore{kurvex::Configuration{}};
    kurvex::testing::Printed([&] { kurvex::ReadConfiguration(Path("t.SET"), Path("none.cfg")); });
    const kurvex::Tuning& t = kurvex::Config().tuning;
    SCOPED_TRACE(set);
    EXPECT_NEAR(t.MAX_ERROR, c.max_error, 1e-4);
    EXPECT_EQ(t.nu_d_one, c.piece);
    EXPECT_EQ(t.nu_d_three, 4 * c.piece);
    EXPECT_EQ(t.nu_l_two, 20 * c.piece);
    EXPECT_EQ(t.vertex_bucket_capacity, 2000);
    EXPECT_TRUE(kurvex::CheckTuning(td, t, "t.SET"));
  }
}

// The stalls ("stall_N = x y") under each heading of a settings text.
std::map<std::string, std::vector<std::pair<double, double>>> StallsOf(const std::string& ini) {
  std::map<std::string, std::vector<std::pair<double, double>>> stalls;
  std::string heading;
  std::istringstream lines(ini);
  for (std::string line; std::getline(lines, line);) {
    int n = 0;
    double x = 0, y = 0;
    if (line.starts_with("[")) heading = line;
    if (std::sscanf(line.c_str(), "stall_%d = %lf %lf", &n, &x, &y) == 3) stalls[heading].emplace_back(x, y);
  }
  return stalls;
}

// Every pit stall, and every grid box over its width (1 m each side) and length (to 1.5 m ahead),
// stands between the outermost barriers of the sections it stands in and on none of them.
TEST_F(StarterFilesTest, StallsAndGridBoxesStandInsideTheWalls) {
  for (const char* toml : {"example.toml", "oval.toml"}) {
    TrackDescription td;
    std::string err;
    ASSERT_TRUE(trackcheck::ReadTrackDescription(EXAMPLE_DIR "/" + std::string(toml), &td, &err)) << err;
    const auto stalls = StallsOf(StarterSettings(td, "t"));
    ASSERT_EQ(stalls.size(), 2u) << toml;
    for (const auto& [heading, points] : stalls) {
      ASSERT_EQ(points.size(), 20u) << heading;
      const double half_width = heading == "[grid]" ? 1 : 0, reach = heading == "[grid]" ? 1.5 : 0;
      for (const auto& [x, y] : points) {
        for (const double lon : {x, x + reach}) {
          const kurvex::Section* s = td.SectionAtLon(lon);
          ASSERT_NE(s, nullptr) << lon;
          const double t = (lon - s->start) / s->length;
          bool barrier_right = false, barrier_left = false;
          trackcheck::ForEachDrawnPair(td, *s, [&](const kurvex::Wall&, const kurvex::Wall& f, const kurvex::Wall& g) {
            if (!trackcheck::HasWallSurface(f)) return;
            const double right = f.From + (f.To - f.From) * t, left = g.From + (g.To - g.From) * t;
            barrier_right = barrier_right || left < y - half_width;
            barrier_left = barrier_left || right > y + half_width;
            EXPECT_FALSE(left >= y - half_width && right <= y + half_width)
                << toml << " " << heading << " " << x << " " << y << " on the barrier " << right << " to " << left;
          });
          EXPECT_TRUE(barrier_right && barrier_left) << toml << " " << heading << " " << x << " " << y;
        }
      }
    }
  }
}

// The example's own tuning file has the values a lap of its length and corners gets.
TEST_F(StarterFilesTest, TuningOfTheExampleIsItsOwn) {
  TrackDescription td;
  std::string err;
  ASSERT_TRUE(trackcheck::ReadTrackDescription(EXAMPLE_GTK, &td, &err)) << err;
  Bytes own;
  ASSERT_TRUE(common::ReadWholeFile(EXAMPLE_DIR "/example.SET", &own, &err)) << err;
  EXPECT_EQ(StarterTuning(td), std::string(own.begin(), own.end()));
}

}  // namespace
}  // namespace trackscope
