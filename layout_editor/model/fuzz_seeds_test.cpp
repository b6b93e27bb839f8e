// Seeds of the edits fuzz target: edit scripts on the example tracks' text. The target's input is
// 16 bytes of script (what, section, section, value for each of four edits) and then the text.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string ExampleText(const std::string& file) {
  std::ifstream in(std::string(EXAMPLE_DIR) + "/" + file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EditsFuzzSeeds, ScriptsOnTheExamples) {
  const char* root = std::getenv("FUZZ_SEED_DIR");
  if (root == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path dir = std::filesystem::path(root) / "trazo_edits_fuzzer";
  std::filesystem::create_directories(dir);
  // Lengthen a straight, split, insert a corner, close the loop; walls over a run and a copy;
  // delete, set a corner, move a wall, split at the middle.
  const std::string scripts[] = {
      std::string("\x04\x01\x00\x70\x03\x02\x00\x20\x01\x03\x00\x40\x0c\x08\x09\x00", 16),
      std::string("\x06\x02\x05\x10\x0b\x01\x04\x00\x08\x03\x03\x22\x09\x02\x06\x05", 16),
      std::string("\x02\x04\x00\x00\x05\x02\x00\x50\x0a\x01\x09\x35\x0d\x03\x00\x00", 16),
  };
  int n = 0;
  for (const char* file : {"example.toml", "oval.toml"}) {
    const std::string text = ExampleText(file);
    ASSERT_FALSE(text.empty()) << file;
    for (const std::string& script : scripts) {
      std::ofstream out(dir / ("seed" + std::to_string(n++)), std::ios::binary);
      out << script << text;
      EXPECT_TRUE(out.good());
    }
  }
}

}  // namespace
