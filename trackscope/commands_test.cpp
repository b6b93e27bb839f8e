// End to end: the real program in a temporary folder.

#include "trackscope/commands.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/test_process.h"
#include "track/track_validation.h"
#include "track_text/text_test_util.h"
#include "track_text/track_text.h"
#include "common/byte_io.h"
#include "trackscope/gltf_export.h"
#include "trackscope/json.h"
#include "trackscope/object_file.h"
#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using test::Bytes;

using test::Absolute;

// Each test writes small input files into a temporary folder, runs the trackscope program there
// and checks its exit status, its output and the files it leaves. Run hands back standard output
// through its last argument and Stderr gives the messages of the latest run, so a message has to
// be read before the next command starts. Inputs are either sample tracks built in memory, some
// with a single word changed, or the example files from the source tree. The longer tests chain
// commands, feeding the output of one to the next and comparing the final bytes with the first.
// The glTF checks also parse the exported file themselves instead of relying on the exporter's own
// account.
class Trackscope : public test::Programs {};

TEST_F(Trackscope, CheckExitStatuses) {
  Write("clean.N3D", test::SampleTrackBytes(1, 0));
  Write("warned.N3D", test::SampleTrackBytes(3, 2));
  Bytes bad = test::SampleTrackBytes(3, 2);
  // Overwriting one word of the first piece leaves the file readable but breaks an invariant, so
  // check must answer 1. The file cut to 100 bytes below cannot be read at all and must answer 2.
  test::SetWord(bad, test::Locate(bad).first_piece + 8, 9999);
  Write("bad.N3D", bad);
  Bytes truncated = test::SampleTrackBytes(3, 2);
  truncated.resize(100);
  Write("short.N3D", truncated);
  std::string out;
  EXPECT_EQ(Run({"check", "clean.N3D", "--strict"}, &out), 0);
  EXPECT_EQ(out, "'clean.N3D': 0 errors, 0 warnings\n");
  EXPECT_EQ(Run({"check", "warned.N3D"}, &out), 0);
  // The same file gives 0 here and 1 with --strict: its three warnings count as failure only when
  // that option is given.
  EXPECT_NE(out.find("'warned.N3D': 0 errors, 3 warnings\n"), std::string::npos) << out;
  EXPECT_EQ(Run({"check", "warned.N3D", "--strict"}), 1);
  EXPECT_EQ(Run({"check", "bad.N3D", "--json"}, &out), 1);
  // rfind with position 0 tests for a prefix, so nothing may come before the JSON object.
  EXPECT_EQ(out.rfind("{\"file\":\"bad.N3D\",\"errors\":", 0), 0u) << out;
  EXPECT_EQ(Run({"check", "short.N3D"}), 2);
  EXPECT_NE(Stderr().find("'short.N3D'"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"check", "missing.N3D"}), 2);
  EXPECT_NE(Stderr().find("missing.N3D"), std::string::npos);
}

TEST_F(Trackscope, DatPackListExtractRoundTrip) {
  const Bytes tree = test::SampleTrackBytes(1, 0), stand = test::SampleTrackBytes(2, 0);
  Write("Tree.3do", tree);
  Write("stand.3DO", stand);
  Write("notes.txt", {'h', 'i'});
  ASSERT_EQ(Run({"dat", "pack", "t.DAT", "Tree.3do", "stand.3DO"}), 0) << Stderr();
  std::string out;
  ASSERT_EQ(Run({"dat", "list", "t.DAT"}, &out), 0);
  // The listing shows the member without its extension and in the case it was packed with:
  // Tree.3do becomes Tree.
  EXPECT_NE(out.find("'t.DAT': archive, 2 members\n  Tree "), std::string::npos) << out;
  // Asking for TREE must find the member Tree, so the lookup ignores case. The explicit output
  // name is used as given.
  ASSERT_EQ(Run({"dat", "extract", "t.DAT", "TREE", "copy.3do"}), 0) << Stderr();
  EXPECT_EQ(Read("copy.3do"), tree);
  // Without an output name the file is named after the member, here stand.3do.
  ASSERT_EQ(Run({"dat", "extract", "t.DAT", "stand"}), 0) << Stderr();
  EXPECT_EQ(Read("stand.3do"), stand);
  EXPECT_EQ(Run({"dat", "extract", "t.DAT", "bench"}), 2);
  Bytes sly = Read("t.DAT");
  // The first member's name starts at byte 2 + 10 = 12, so these two writes replace the T and r of
  // "Tree" and leave "ee".
  sly[2 + 10] = '.';  // the first member is now "./ee", which must not name the output
  sly[2 + 11] = '/';
  Write("sly.DAT", sly);
  EXPECT_EQ(Run({"dat", "extract", "sly.DAT", "./ee"}), 2);
  EXPECT_NE(Stderr().find("not a plain file name"), std::string::npos) << Stderr();
  // The same member can still be extracted when the command line names the output, because the
  // member's name then plays no part in the path.
  EXPECT_EQ(Run({"dat", "extract", "sly.DAT", "./ee", "safe.3do"}), 0);
  EXPECT_EQ(Run({"dat", "pack", "u.DAT", "notes.txt"}), 2);
  EXPECT_EQ(Run({"info", "t.DAT", "--json"}, &out), 0);
  EXPECT_NE(out.find("\"name\":\"stand\""), std::string::npos);
}

TEST_F(Trackscope, WritesPicturesAndModels) {
  Write("t.N3D", test::SampleTrackBytes(2, 1));
  EXPECT_EQ(Run({"gltf", "t.N3D", "t.glb", "--resolution", "high"}), 0) << Stderr();
  EXPECT_EQ(Read("t.glb").size() > 100, true);
  EXPECT_EQ(Run({"plan", "t.N3D", "t.png", "--size", "200", "--pieces"}), 0) << Stderr();
  const Bytes png = Read("t.png");
  // This has to be an ASSERT: the next line takes an iterator four bytes in, which a shorter file
  // would not have.
  ASSERT_GT(png.size(), 4u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));
  EXPECT_EQ(Run({"plan", Absolute(EXAMPLE_GTK), "gtk.png"}), 0) << Stderr();
  // The command does not create missing folders. It fails with status 2 and names the whole path
  // it could not write.
  EXPECT_EQ(Run({"plan", "t.N3D", "no/such/dir/t.png"}), 2);
  EXPECT_NE(Stderr().find("no/such/dir/t.png"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"plan", "t.N3D", "t.png", "--size", "5"}), 2);
  EXPECT_EQ(Run({"gltf", "t.N3D", "t.glb", "--resolution", "ultra"}), 2);
  // --lod 0 is another spelling of --resolution high, so its output must equal the t.glb written
  // at the start. That comparison also shows that the refused "ultra" run left t.glb alone.
  EXPECT_EQ(Run({"gltf", "t.N3D", "lod.glb", "--lod", "0"}), 0) << Stderr();
  EXPECT_EQ(Read("lod.glb"), Read("t.glb"));
  // One value past the last level, one below the first, and a level's name, which belongs to
  // --resolution and is not accepted here.
  for (const char* wrong : {"3", "-1", "high"}) {
    EXPECT_EQ(Run({"gltf", "t.N3D", "t.glb", "--lod", wrong}), 2) << wrong;
    EXPECT_NE(Stderr().find("--lod takes 0 (high), 1 (medium) or 2 (low)"), std::string::npos) << Stderr();
  }
}

TEST_F(Trackscope, InfoDiffHelpAndBadCommandLines) {
  Write("a.N3D", test::SampleTrackBytes());
  Bytes b = test::SampleTrackBytes();
  // Only one float of the first vertex differs, so diff has to return 1 and name vertex 0.
  test::SetFloat(b, test::Locate(b).vertices + 4, 1.0f);
  Write("b.N3D", b);
  Write("junk.N3D", {'4', 'O', 'D', '3', 1, 0, 0, 0, 99, 0, 0, 0});
  std::string out;
  EXPECT_EQ(Run({"info", "a.N3D"}, &out), 0);
  EXPECT_NE(out.find("SLUs: 3"), std::string::npos);
  EXPECT_EQ(Run({"info", Absolute(EXAMPLE_GTK), "--json"}, &out), 0);
  EXPECT_NE(out.find("\"sections\":"), std::string::npos);
  EXPECT_EQ(Run({"info", "junk.N3D"}), 2);
  EXPECT_NE(Stderr().find("'junk.N3D' is malformed"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"diff", "a.N3D", "a.N3D"}), 0);
  EXPECT_EQ(Run({"diff", "a.N3D", "b.N3D"}, &out), 1);
  EXPECT_NE(out.find("vertex 0:"), std::string::npos);
  EXPECT_EQ(Run({"--help"}, &out), 0);
  EXPECT_TRUE(out.ends_with("\nSee trackscope(1) for the commands in full.\n")) << out;
  EXPECT_EQ(Run({"help"}, &out), 0);
  // Each of these commands must appear in the general help and must accept --help without its
  // usual arguments.
  for (const char* command : {"info", "check", "gltf", "plan", "dat", "diff", "close"}) {
    EXPECT_NE(out.find(std::string("trackscope ") + command), std::string::npos) << command;
    EXPECT_EQ(Run({command, "--help"}), 0) << command;
  }
  // An unknown command, a missing file argument and an unknown option all count as a wrong command
  // line, hence 2 and not 1.
  EXPECT_EQ(Run({"frobnicate"}), 2);
  EXPECT_EQ(Run({"check"}), 2);
  EXPECT_EQ(Run({"check", "a.N3D", "--bogus"}), 2);
}

// The compiler's reader reports an unknown node type through the C library's standard output:
// the message must reach standard error and leave the results clean.
TEST_F(Trackscope, ReaderMessagesStayOutOfTheResults) {
  Bytes odd = test::SampleTrackBytes();
  const test::Layout layout = test::Locate(odd);
  // The word at byte 12 of SLU 1 is an offset counted from layout.base, not from the start of the
  // file. Adding the base gives the node it points to, whose first word is its type. The value
  // 0x777 is printed in hexadecimal without a prefix, which is why the message reads 777.
  test::SetWord(odd, layout.base + test::WordAt(odd, layout.Slu(odd, 1) + 12), 0x777);
  Write("odd.N3D", odd);
  std::string out;
  // An unknown node type is reported but does not stop the reading, so info still succeeds.
  ASSERT_EQ(Run({"info", "odd.N3D", "--json"}, &out), 0) << Stderr();
  EXPECT_EQ(out.rfind("{\"file\":\"odd.N3D\",", 0), 0u) << out;
  // The first line break must be the last character: the JSON is a single line, and a message
  // mixed into it would bring an earlier break.
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  EXPECT_NE(Stderr().find("Unknown type: 777\n"), std::string::npos) << Stderr();
}

}  // namespace
}  // namespace trackscope

namespace trackscope {
namespace {

// The JSON chunk of a glTF binary and the floats of its binary chunk.
struct Glb {
  Json json;
  Bytes bin;
  explicit Glb(const Bytes& file) {
    // A glTF binary starts with a 12-byte header, then the JSON chunk's length and type, so the
    // JSON itself begins at byte 20. The binary chunk follows with its own 8 bytes of length and
    // type. With a JSON chunk of 1000 bytes the text fills bytes 20 to 1019 and the binary data
    // starts at 1028.
    const std::size_t length = common::LoadU32(file.data() + 12);
    json = Json::parse(file.begin() + 20, file.begin() + 20 + std::ptrdiff_t(length));
    bin.assign(file.begin() + 20 + std::ptrdiff_t(length) + 8, file.end());
  }
  // The corners an accessor holds, as x, y, z.
  std::vector<std::array<float, 3>> Points(int accessor) const {
    const Json& view = json["bufferViews"][json["accessors"][std::size_t(accessor)]["bufferView"].get<std::size_t>()];
    // A corner is three 4-byte floats, so a view of 36 bytes gives 3 points. This relies on the
    // view holding the positions of this accessor alone, packed without gaps and starting at the
    // view's first byte.
    std::vector<std::array<float, 3>> points(view["byteLength"].get<std::size_t>() / 12);
    std::memcpy(points.data(), bin.data() + view["byteOffset"].get<std::size_t>(), 12 * points.size());
    return points;
  }
};

// The levels of detail as scenes, the finest the default; the polygons painted on the road
// lifted above it in the export alone.
void ExpectViewerReadyGltf(const ObjectFile& track, const Bytes& file) {
  const Glb glb(file);
  // The scenes are indexed right below, so a wrong count has to end the function here.
  ASSERT_EQ(glb.json["scenes"].size(), 3u);
  EXPECT_EQ(glb.json["scene"], 0);
  EXPECT_EQ(glb.json["scenes"][0]["name"], "LOD 0 (high)");
  EXPECT_EQ(glb.json["scenes"][1]["name"], "LOD 1 (medium)");
  EXPECT_EQ(glb.json["scenes"][2]["name"], "LOD 2 (low)");
  int slus = 0;
  for (const Json& node : glb.json["scenes"][0]["nodes"]) {
    const std::string name = glb.json["nodes"][std::size_t(node)]["name"];
    // The trackside objects have a node of their own in the scene, without a level in its name.
    // Every other node must be an SLU at the high level.
    if (name == "trackside sets") continue;
    EXPECT_TRUE(name.starts_with("SLU ") && name.ends_with(" high")) << name;
    ++slus;
  }
  // Guards against a scene without SLU nodes, for which the loop above would check nothing and
  // pass.
  EXPECT_GT(slus, 0);

  // A groove or start line polygon of a high SLU slice, and where the export put its corners.
  const kurvex::PolygonNode* painted = nullptr;
  std::string texture;
  // Takes the first polygon whose texture class is 10 or more and ignores the rest of the walk.
  // The texture name is kept too, because it links the polygon to its material in the export.
  VisitTree(track.track->slus.at(0).subtrees[0], -1, [&](const kurvex::Node3D& node, const NodeContext& c) {
    if (painted == nullptr && AsPolygon(node) && c.texture && c.texture->texture_class >= 10) {
      painted = AsPolygon(node);
      texture = c.texture->name;
    }
  });
  ASSERT_NE(painted, nullptr) << "no painted polygon in SLU 0's first slice";
  // Finds the material by the texture's name. If none matches, the index ends at the number of
  // materials, no primitive uses it, exported stays empty and the corner checks below fail.
  std::size_t material = 0;
  while (material < glb.json["materials"].size() && glb.json["materials"][material]["name"] != texture) ++material;
  std::vector<std::array<float, 3>> exported;
  const Json& slu0 = glb.json["nodes"][std::size_t(glb.json["scenes"][0]["nodes"][0])];
  // The painted polygon came from SLU 0, so its corners can only be looked for in the mesh of that
  // same SLU.
  ASSERT_EQ(slu0["name"], "SLU 0 high");
  for (const Json& primitive : glb.json["meshes"][std::size_t(slu0["mesh"])]["primitives"]) {
    if (primitive["material"] == material) exported = glb.Points(primitive["attributes"]["POSITION"]);
  }
  for (const kurvex::PolygonVertex& v : painted->vertices) {
    const kurvex::PoolEntry* e = EntryAt(*track.track->vertices, v.vertex.slot);
    ASSERT_NE(e, nullptr);
    // The track has z up and glTF has y up, so a corner (x, y, z) is exported as (x, z + lift,
    // -y): (1, 2, 3) becomes (1, 3 + lift, -2). The floats are compared exactly, so the sum must
    // be formed in float precision as it is here.
    const auto at = [&](float lift) {
      return std::count(exported.begin(), exported.end(), std::array{float(e->x), float(e->z) + lift, float(-e->y)});
    };
    EXPECT_GT(at(kPaintedLift), 0) << texture << " corner " << e->x << " " << e->y << " " << e->z;
    // No corner with this material may remain at road height, where it would lie in the same plane
    // as the surface beneath it.
    EXPECT_EQ(at(0.0f), 0) << texture;
  }
}

// The example track compiled by kurvex -t: check finds no error, the glTF export passes the
// validator and the plan is drawn.
TEST_F(Trackscope, CompiledExampleTrack) {
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLE_DIR)) {
    const std::string name = entry.path().filename().string();
    // Only the compiler's inputs are copied, and the compile then runs on the copies, so its
    // output lands in the temporary folder and not in the source tree.
    if (name.rfind("example.", 0) == 0 || name == "kurvex.cfg" || name.ends_with(".3do")) {
      std::filesystem::copy_file(entry.path(), dir_ / name);
    }
  }
  const int status = RunIn(dir_, KURVEX_BINARY, {"-t", "example"});
  // The skip needs both status 1 and no compiled track. Any other failure goes on to the assertion
  // below and fails the test.
  if (status == 1 && !std::filesystem::exists(dir_ / "example.N3D")) {
    GTEST_SKIP() << "kurvex -t does not compile tracks yet (status 1)";
  }
  ASSERT_EQ(status, 0);
  std::string out;
  EXPECT_EQ(Run({"check", "example.N3D"}, &out), 0) << out << Stderr();
  // The text stops after the comma because the compiled track may have warnings, but no errors.
  EXPECT_NE(out.find("'example.N3D': 0 errors, "), std::string::npos) << out;
  EXPECT_EQ(Run({"gltf", "example.N3D", "example.glb"}), 0) << Stderr();
  ObjectFile compiled;
  ASSERT_TRUE(ReadObjectFile(Path("example.N3D"), &compiled, &out)) << out;
  ExpectViewerReadyGltf(compiled, Read("example.glb"));
  // The drawn track is a few metres high; only the box nodes reach 1000 ft up.
  ASSERT_EQ(Run({"info", "example.N3D", "--json"}, &out), 0) << Stderr();
  const Json info = Json::parse(out);
  EXPECT_LT(info["bounding_box"]["max_z"].get<double>() - info["bounding_box"]["min_z"].get<double>(), 10) << out;
  // 1000 ft is 304.8 m, so the volume box must pass 300 while the drawn geometry stays within 10 m
  // from lowest to highest. Mixing up the two boxes would break one of these two checks.
  EXPECT_GT(info["volume_box"]["max_z"].get<double>(), 300) << out;
#ifndef _WIN32  // the validator runs under node, started from a shell
  // Without node on the path the validator step is left out and the rest of the test still runs.
  if (test::Run("command -v node >/dev/null 2>&1") == 0) {
    EXPECT_EQ(test::Run("node '" GLTF_VALIDATOR_SCRIPT "' '" GLTF_VALIDATOR_DIR "' '" + Path("example.glb") + "'", &out), 0)
        << out;
  }
#endif
  EXPECT_EQ(Run({"plan", "example.N3D", "example.png", "--pieces"}), 0) << Stderr();

  // The archive's objects extracted and packed again: the compile finds them in the new
  // archive and makes the same track.
  ASSERT_EQ(Run({"dat", "extract", "example.DAT", "stand"}), 0) << Stderr();
  // The objects are asked for in lower case and packed again below as STAND.3do and PINE.3do.
  ASSERT_EQ(Run({"dat", "extract", "example.DAT", "pine"}), 0) << Stderr();
  std::filesystem::create_directory(dir_ / "again");
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    // The archive and the compiled track are left behind, so the new folder can only get them from
    // the pack and the second compile. The folder "again" lies inside the one being listed, but it
    // is not a regular file and the listing does not descend into it.
    if (entry.is_regular_file() && name != "example.DAT" && name != "example.N3D") {
      std::filesystem::copy_file(entry.path(), dir_ / "again" / name);
    }
  }
  ASSERT_EQ(Run({"dat", "pack", "again/example.DAT", "STAND.3do", "PINE.3do"}), 0) << Stderr();
  EXPECT_EQ(Read("again/example.DAT"), Read("example.DAT"));
  // With the loose object files gone from the new folder, the compile has to take both objects
  // from the repacked archive.
  std::filesystem::remove(dir_ / "again" / "STAND.3do");
  std::filesystem::remove(dir_ / "again" / "PINE.3do");
  ASSERT_EQ(RunIn(dir_ / "again", KURVEX_BINARY, {"-t", "example"}), 0);
  EXPECT_EQ(Run({"diff", "example.N3D", "again/example.N3D"}, &out), 0) << out;
}

}  // namespace
}  // namespace trackscope

namespace trackscope {
namespace {

// The example's text source builds the committed .GTK byte for byte; the text of a .GTK builds
// it again, and the text of that is the same text.
TEST_F(Trackscope, TextAndGtkRoundTrips) {
  std::string out;
  ASSERT_EQ(Run({"gtk", Absolute(EXAMPLE_DIR "/example.toml"), "example.GTK"}, &out), 0) << Stderr();
  // The source text leaves out the heading of all nine sections, 0 to 8, and gtk reports that it
  // worked them out.
  EXPECT_NE(out.find("filled in heading: sections 0-8\n"), std::string::npos) << out;
  EXPECT_NE(out.find("closing gap: 0.0000 m and"), std::string::npos) << out;
  EXPECT_EQ(Read("example.GTK"), Read(Absolute(EXAMPLE_GTK)));

  ASSERT_EQ(Run({"text", "example.GTK", "full.toml", "--full"}), 0) << Stderr();
  ASSERT_EQ(Run({"gtk", "full.toml", "again.GTK"}, &out), 0) << Stderr();
  // The full text states every value, so this time there must be nothing to fill in.
  EXPECT_EQ(out.find("filled in"), std::string::npos) << out;
  EXPECT_EQ(Read("again.GTK"), Read(Absolute(EXAMPLE_GTK)));
  ASSERT_EQ(Run({"text", "again.GTK", "again.toml", "--full"}), 0) << Stderr();
  EXPECT_EQ(Read("again.toml"), Read("full.toml"));

  // The text form is a track description for the other commands too.
  EXPECT_EQ(Run({"plan", "full.toml", "plan.png"}), 0) << Stderr();
  EXPECT_EQ(Run({"info", "full.toml"}, &out), 0) << Stderr();
  EXPECT_NE(out.find("  sections: 9\n"), std::string::npos) << out;
}

// Wrong text, and a track with errors: the place in the message, status 2, and the old output
// kept; --force writes a track with errors all the same, and warnings never stop it.
TEST_F(Trackscope, GtkRefusesBadTextAndTracksWithErrors) {
  const std::string head = "[track]\ntraces = [-6, 6]\n[defaults]\nwalls = [{ at = -6, surface = 2048, height = 1 }, "
                           "{ at = 6, surface = 10 }]\n[[section]]\nkind = \"straight\"\n";
  const std::string bad = head + "length = 0\n";
  const std::string open = head + "length = 100\n";
  // Keeps the track and defaults but drops the unfinished straight. Two corners of 180 degrees
  // with the same radius make a full circle, so this loop closes.
  const std::string circle = head.substr(0, head.find("[[section]]")) +
                             "[[section]]\nkind = \"corner\"\nradius = 50\narc = 180\n"
                             "[[section]]\nkind = \"corner\"\nradius = 50\narc = 180\n";
  Write("bad.toml", Bytes(bad.begin(), bad.end()));
  Write("open.toml", Bytes(open.begin(), open.end()));
  Write("circle.toml", Bytes(circle.begin(), circle.end()));
  Write("old.GTK", {'o', 'l', 'd'});
  EXPECT_EQ(Run({"gtk", "bad.toml", "old.GTK"}), 2);
  EXPECT_EQ(Stderr(), "bad.toml:7:10: section 0 length must be more than 0\n");
  std::string out;
  EXPECT_EQ(Run({"gtk", "open.toml", "old.GTK"}, &out), 2);
  const std::string loop = "open.toml:5:1: error: section 0: the track does not close: the end of section 0 at (100.000, 0.000)";
  EXPECT_NE(Stderr().find(loop), std::string::npos) << Stderr();
  EXPECT_NE(Stderr().find("'open.toml': 1 error, 1 warning\ntrackscope: 'old.GTK' not written: the track has errors "
                          "(--force writes it all the same)\n"),
            std::string::npos)
      << Stderr();
  // The refusal must come before the output is opened for writing, or the old content would be
  // lost.
  EXPECT_EQ(Read("old.GTK"), Bytes({'o', 'l', 'd'}));
  EXPECT_EQ(Run({"gtk", "missing.toml", "new.GTK"}), 2);
  EXPECT_NE(Stderr().find("missing.toml"), std::string::npos) << Stderr();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.GTK"));

  ASSERT_EQ(Run({"gtk", "open.toml", "new.GTK", "--force"}, &out), 0) << Stderr();
  // With --force the same findings arrive on standard output with the results, whereas the refused
  // run put them on standard error.
  EXPECT_NE(out.find(loop), std::string::npos) << out;
  EXPECT_NE(out.find("wrote 'new.GTK': 1 sections\n"), std::string::npos) << out;
  // Forcing the write does not remove the error: check finds it again in the .GTK and returns 1.
  EXPECT_EQ(Run({"check", "new.GTK"}), 1);
  // Two warnings and no error, so the file is written without --force.
  ASSERT_EQ(Run({"gtk", "circle.toml", "circle.GTK"}, &out), 0) << Stderr();
  EXPECT_NE(out.find("'circle.toml': 0 errors, 2 warnings\nclosing gap: "), std::string::npos) << out;
}

// The example opened by 7.5 m and closed again with its last straight and corner: the text is
// written back with those two values changed, and the loop closes to the word.
TEST_F(Trackscope, CloseWritesTheClosingValuesIntoTheText) {
  const Bytes example = Read(Absolute(EXAMPLE_DIR "/example.toml"));
  std::string opened(example.begin(), example.end());
  // The 13 characters are exactly "length = 250" and its line break. Including the break keeps the
  // search from stopping at a longer number that begins with 250.
  opened.replace(opened.find("length = 250\n"), 13, "length = 257.5\n");
  Write("open.toml", Bytes(opened.begin(), opened.end()));
  Write("other.toml", Bytes(opened.begin(), opened.end()));
  std::string out;
  ASSERT_EQ(Run({"close", "open.toml", "7", "8"}, &out), 0) << Stderr();
  // The opened straight is taken up by a straight about 7.5 m longer and a corner radius 7.5 m
  // smaller: 80.0 becomes 72.5.
  EXPECT_EQ(out,
            "section 7 (straight): length 183.92303 -> 191.42304 m\n"
            "section 8 (corner): radius 80.0 -> 72.5 m\n"
            "closing gap: 0.000025 m and 0.0000000 degrees\n"
            "wrote 'open.toml'\n");
  const Bytes written = Read("open.toml");
  const std::string closed(written.begin(), written.end());
  // Exactly two lines may differ. Everything else in the text, its comments and layout included,
  // must come through unchanged.
  EXPECT_EQ(tracktext::testing::LineDiff(opened, closed),
            (std::vector<std::string>{"-length = 183.92304845413258", "+length = 191.42304", "-radius = 80", "+radius = 72.5"}));
  tracktext::TrackText text;
  std::string error;
  ASSERT_TRUE(tracktext::ReadTrackText(closed, "open.toml", &text, &error)) << error;
  // Measures the gap afresh from the text that was written, instead of trusting the printed
  // figure. The reported 0.000025 m lies under the limit of 0.0000508 m, and the angle must match
  // exactly.
  const kurvex::LoopGap gap = kurvex::ClosingGap(tracktext::DescriptionOf(text.layout));
  EXPECT_LE(gap.metres, 5.08e-5);
  EXPECT_EQ(gap.degrees, 0);

  // other.toml began with the same text as open.toml, so -o must give the same result in the new
  // file and leave its source as it was.
  ASSERT_EQ(Run({"close", "other.toml", "7", "8", "-o", "closed.toml"}), 0) << Stderr();
  EXPECT_EQ(Read("closed.toml"), written);
  EXPECT_EQ(Read("other.toml"), Bytes(opened.begin(), opened.end()));
  // Closing a closed loop must be harmless: status 0, a message, and not a byte changed.
  EXPECT_EQ(Run({"close", "closed.toml", "7", "8"}, &out), 0) << Stderr();
  EXPECT_NE(out.find("the loop is closed already: no section changed\n"), std::string::npos) << out;
  EXPECT_EQ(Read("closed.toml"), written);
}

// Nothing is written when the loop cannot be closed, or the command line is wrong.
TEST_F(Trackscope, CloseRefusesAndKeepsTheFile) {
  const Bytes example = Read(Absolute(EXAMPLE_DIR "/example.toml"));
  std::string opened(example.begin(), example.end());
  opened.replace(opened.find("length = 250\n"), 13, "length = 257.5\n");
  const Bytes bytes(opened.begin(), opened.end());
  Write("open.toml", bytes);
  // The .GTK file holds the very text that close accepts as .toml, so it is the name that gets it
  // refused.
  Write("open.GTK", bytes);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The example has sections 0 to 8, so 12 does not exist. Sections 0 and 5 do exist but shift the
  // end of the track along one line, which leaves a sideways gap out of their reach. The last case
  // lacks its second section and gets the bare usage line, without the program's name in front.
  const Case cases[] = {
      {{"close", "open.GTK", "7", "8"}, "trackscope: 'open.GTK' is not a track description's text (.toml)\n"},
      {{"close", "open.toml", "7", "12"}, "trackscope: cannot close the loop of 'open.toml': there is no section 12\n"},
      {{"close", "open.toml", "0", "5"},
       "trackscope: cannot close the loop of 'open.toml': section 0 and section 5 move the end of the track along the same "
       "line (for example two parallel straights), so together they cannot close a gap across it\n"},
      {{"close", "open.toml", "7", "x"}, "trackscope: close: 'x' is not a section number\n"},
      {{"close", "open.toml", "7"}, "usage: trackscope close FILE.toml A B [-o OUT]\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.error;
    EXPECT_EQ(Stderr(), c.error);
    // Checked after every case, so a failure shows which command line touched the file.
    EXPECT_EQ(Read("open.toml"), bytes);
  }
  EXPECT_EQ(Run({"close", "missing.toml", "7", "8"}), 2);
  EXPECT_NE(Stderr().find("missing.toml"), std::string::npos) << Stderr();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.toml"));
}

}  // namespace
}  // namespace trackscope

namespace trackscope {
namespace {

// The hand-written oval of docs/text-form.md with --starter compiles as it is, and its text is
// checked like its .GTK.
TEST_F(Trackscope, HandWrittenTrackWithStarterFilesCompiles) {
  const Bytes text = Read(Absolute(EXAMPLE_DIR "/oval.toml"));
  Write("oval.toml", text);
  // A file that already exists under the name of a starter file must survive --starter, which
  // reports it as kept.
  Write("oval.SHW", {'k', 'e', 'p', 't'});
  std::string out;
  ASSERT_EQ(Run({"gtk", "oval.toml", "oval.GTK", "--starter"}, &out), 0) << Stderr();
  EXPECT_NE(out.find("wrote 'oval.GTK': 4 sections\nwrote '"), std::string::npos) << out;
  EXPECT_NE(out.find("oval.SET'\n"), std::string::npos) << out;
  EXPECT_NE(out.find("kept '"), std::string::npos) << out;
  EXPECT_EQ(Read("oval.SHW"), Bytes({'k', 'e', 'p', 't'}));
  // With the file gone, a second run has to write a real oval.SHW, which the compile below can
  // then use.
  std::filesystem::remove(dir_ / "oval.SHW");
  ASSERT_EQ(Run({"gtk", "oval.toml", "oval.GTK", "--starter"}, &out), 0) << Stderr();
  EXPECT_NE(out.find("oval.SHW'\n"), std::string::npos) << out;

  EXPECT_EQ(Run({"check", "oval.toml", "--strict"}, &out), 0) << out;
  EXPECT_EQ(Run({"check", "oval.GTK", "--strict"}, &out), 0) << out;
  ASSERT_EQ(Kurvex({"-t", "oval"}, &out), 0) << out;
  // Run without --strict, unlike the two checks above, so the compiled track may have warnings.
  EXPECT_EQ(Run({"check", "oval.N3D"}, &out), 0) << out;
}

}  // namespace
}  // namespace trackscope

namespace trackscope {
namespace {

// By default the text is short and marked as converted, and builds the example byte for byte;
// --full writes every value, the text a layout editor saves plus the mark.
TEST_F(Trackscope, TextIsShortAndBuildsTheSameFile) {
  std::string out;
  ASSERT_EQ(Run({"text", Absolute(EXAMPLE_GTK), "short.toml"}, &out), 0) << Stderr();
  const Bytes text = Read("short.toml");
  const std::string written(text.begin(), text.end());
  EXPECT_NE(written.find("\nconverted = \""), std::string::npos);
  // Headings can be worked out from the other values, so the short text leaves them out. The byte
  // comparison below shows that nothing is lost by it.
  EXPECT_EQ(written.find("heading = "), std::string::npos);
  ASSERT_EQ(Run({"gtk", "short.toml", "short.GTK"}, &out), 0) << Stderr();
  EXPECT_EQ(Read("short.GTK"), Read(Absolute(EXAMPLE_GTK)));

  ASSERT_EQ(Run({"text", Absolute(EXAMPLE_GTK), "full.toml", "--full"}), 0) << Stderr();
  const Bytes full = Read("full.toml");
  tracktext::TrackText read;
  std::string err;
  ASSERT_TRUE(tracktext::ReadTrackText(std::string(full.begin(), full.end()), "full.toml", &read, &err)) << err;
  EXPECT_TRUE(read.converted);
  // Reads the program's full text back and writes it again with the library's own writer and the
  // same options. Equal strings mean that the command adds nothing of its own and that reading
  // loses no value.
  const std::string expected = tracktext::WriteTrackText(read.layout, {.full = true, .converted = true});
  EXPECT_EQ(std::string(full.begin(), full.end()), expected);
}

}  // namespace
}  // namespace trackscope
