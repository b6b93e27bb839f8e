/*
 * Builds GLB files in memory from generated sample tracks and from two example objects, then
 * checks them in two ways. One test reads header fields and searches the JSON chunk as text; the
 * other writes the files to the fixture's directory and runs the Khronos validator on them under
 * node. The validator part is compiled out on Windows and skipped where node is missing.
 */
#include "trackscope/gltf_export.h"

#include <gtest/gtest.h>

#include "common/byte_io.h"
#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using test::Bytes;

class Gltf : public test::TempDir {
 protected:
#ifndef _WIN32
  // Runs the Khronos validator on the file; the result line and the errors in *report.
  int Validate(const std::string& name, std::string* report) {
    // Single quotes keep paths with spaces whole, and 2>&1 puts node's own error messages into the
    // report too.
    return test::Run("node '" + std::string(GLTF_VALIDATOR_SCRIPT) + "' '" + GLTF_VALIDATOR_DIR + "' '" +
                         Path(name) + "' 2>&1",
                     report);
  }
  static bool HaveNode() { return test::Run("command -v node >/dev/null 2>&1") == 0; }
#endif
};

// The GLB header takes 12 bytes; the first chunk's length follows at 12, its type at 16 and its
// text at 20.
std::string JsonChunk(const Bytes& glb) {
  const std::uint32_t length = common::LoadU32(glb.data() + 12);
  return std::string(glb.begin() + 20, glb.begin() + 20 + length);
}

TEST_F(Gltf, LayoutOfTheBinary) {
  ObjectFile file;
  std::string err;
  ASSERT_TRUE(ReadObjectBytes(test::SampleTrackBytes(2, 1), "t.N3D", &file, &err)) << err;
  const Bytes glb = BuildGlb(*file.track, std::nullopt);
  EXPECT_EQ(std::string(glb.begin(), glb.begin() + 4), "glTF");
  // The length field at byte 8 covers the whole file, header included.
  EXPECT_EQ(common::LoadU32(glb.data() + 8), glb.size());
  const std::string json = JsonChunk(glb);
  // GLB chunks end on 4-byte boundaries, so the JSON text must be padded to a multiple of four.
  EXPECT_EQ(json.size() % 4, 0u);
  EXPECT_NE(json.find("\"scenes\":[{\"name\":\"LOD 0 (high)\""), std::string::npos) << json;
  EXPECT_NE(json.find("{\"name\":\"SLU 1 high\",\"mesh\":"), std::string::npos);
  EXPECT_NE(json.find("{\"name\":\"road0\""), std::string::npos);  // a material per texture
  // The sample's height of 0.5 stands second because glTF has y up.
  EXPECT_NE(json.find("\"min\":[0.0,0.5,"), std::string::npos);
  EXPECT_EQ(BuildGlb(*file.track, Resolution::kMedium).size() < glb.size(), true);
}

TEST_F(Gltf, ValidatorFindsNoErrors) {
#ifdef _WIN32
  GTEST_SKIP() << "the glTF validator runs under node from a POSIX shell: on Linux only";
#else
  if (!HaveNode()) GTEST_SKIP() << "node is not installed: the glTF validator cannot run";
  // The first pair has no trackside sets, the second has three.
  for (const auto& [slus, sets] : {std::pair{1, 0}, std::pair{4, 3}}) {
    ObjectFile file;
    std::string err;
    ASSERT_TRUE(ReadObjectBytes(test::SampleTrackBytes(slus, sets), "t.N3D", &file, &err)) << err;
    Write("t.glb", BuildGlb(*file.track, std::nullopt));
    std::string report;
    EXPECT_EQ(Validate("t.glb", &report), 0) << report << "(scripts/setup.sh installs the validator)";
    EXPECT_NE(report.find("errors 0 "), std::string::npos) << report;
  }
  // The example's trackside objects, made by the project's object writer.
  for (const char* object : {"tree.3do", "board.3do"}) {
    ObjectFile file;
    std::string err;
    ASSERT_TRUE(ReadObjectFile(std::string(EXAMPLE_DIR) + "/" + object, &file, &err)) << err;
    const Bytes glb = BuildGlb(*file.track, std::nullopt);
    // Makes sure that the object gave geometry, which a report without errors would not show.
    EXPECT_NE(JsonChunk(glb).find("\"mesh\""), std::string::npos) << object;
    Write("o.glb", glb);
    std::string report;
    EXPECT_EQ(Validate("o.glb", &report), 0) << object << ": " << report;
  }
#endif
}

}  // namespace
}  // namespace trackscope
