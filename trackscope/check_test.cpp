/*
 * Tests the check of compiled tracks on sample tracks built in memory. A sample is located once,
 * its bytes are overwritten at known offsets, and the report is searched for a finding of the
 * right severity, place and wording. Further tests cover input that has no readable tree, files
 * cut off at many lengths, and the exact text and JSON of a report. The last test checks nothing
 * about findings: on request it writes samples out as seeds for the fuzz target.
 */
#include "trackscope/check.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "common/file_io.h"
#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using test::Bytes;
using test::Layout;
using test::SetFloat;
using test::SetWord;
using test::WordAt;

// For bytes that must be readable: a refusal fails the test here with the reason, and the caller
// then gets whatever the report holds, so later expectations may fail as well.
CheckReport Check(const Bytes& bytes) {
  CheckReport report;
  std::string err;
  EXPECT_TRUE(CheckObjectBytes(bytes, "t.N3D", &report, &err)) << err;
  return report;
}

// Matches parts of the place and wording, so callers can leave out text that is not the point of
// the case. All three conditions must hold for the same finding.
bool Has(const CheckReport& r, bool error, const std::string& where, const std::string& what) {
  for (const Finding& f : r.findings) {
    if (f.error == error && f.where.find(where) != std::string::npos && f.what.find(what) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Returns the byte offset of the first vertex record with exactly these coordinates, or -1.
// Records are 16 bytes with x, y and z at +4, +8 and +12, and the word just before the block gives
// its length in bytes, which ends the search.
std::int64_t VertexAt(const Bytes& b, const Layout& l, float x, float y, float z) {
  for (std::int64_t at = l.vertices; at < l.vertices + WordAt(b, l.vertices - 4); at += 16) {
    if (std::bit_cast<float>(WordAt(b, at + 4)) == x && std::bit_cast<float>(WordAt(b, at + 8)) == y &&
        std::bit_cast<float>(WordAt(b, at + 12)) == z) {
      return at;
    }
  }
  return -1;
}

TEST(Check, SampleTrackHasNoErrors) {
  const CheckReport r = Check(test::SampleTrackBytes(3, 2));
  EXPECT_EQ(r.errors, 0) << CheckReportText(r, "t.N3D");
  // The sample's later polygons sit slightly off their planes, as a rounding compile can leave them.
  EXPECT_TRUE(Has(r, false, "SLU 2, slot 1", "from the polygon's plane"));
  EXPECT_EQ(Check(test::SampleTrackBytes(1, 0)).warnings, 0);
}

// One way to damage a good track, and the finding it must lead to. The where and what fields are
// parts of the finding's texts, as Has compares them.
struct Corruption {
  const char* name;
  std::function<void(Bytes&, const Layout&)> apply;
  bool error;
  const char* where;
  const char* what;
};

// SLU slots count from 1 and start 8 bytes into the group, 4 bytes each: slot 1 is at +8, slot 2
// at +12 and the number list, the eighth, at +36. Values stored in the tree are offsets from
// l.base, while the Layout members are positions in the file, hence the additions of l.base.
TEST(Check, CorruptedCopiesGiveLocatedFindings) {
  const Corruption cases[] = {
      {"link to a missing piece", [](Bytes& b, const Layout& l) { SetWord(b, l.first_piece + 8, 9999); }, true,
       "SLU 0, slot 7, piece 0", "link 1 points to 9999, not a piece"},
      {"backward link that does not close the loop",
       [](Bytes& b, const Layout& l) { SetWord(b, l.base + WordAt(b, l.tfo + 12) + 24, -1); }, true, "piece 1",
       "link 3 (backward) points to -1, not to the previous piece of the TFOList, piece 0"},
      {"NaN vertex",
       [](Bytes& b, const Layout& l) { SetFloat(b, l.vertices + 4, std::numeric_limits<float>::quiet_NaN()); },
       true, "vertex 0", "not a finite number"},
      {"infinite transform of a set",
       [](Bytes& b, const Layout& l) { SetFloat(b, l.base + 4 + 16, std::numeric_limits<float>::infinity()); },
       true, "piece 0", "a set transform value is not a finite number"},
      {"cycle",
       [](Bytes& b, const Layout& l) {
         // The first child of the node in slot 1 is made to point back at that node, the shortest
         // possible cycle.
         const std::int32_t group = WordAt(b, l.Slu(b, 0) + 8);
         SetWord(b, l.base + group + 8, group);
       },
       true, "SLU 0, slot 1", "(a cycle)"},
      {"vertex index outside the block",
       [](Bytes& b, const Layout& l) { SetWord(b, l.base + WordAt(b, l.Slu(b, 1) + 12) + 4, 99999); }, true,
       "SLU 1, slot 2", "vertex 99999 is outside the vertex block"},
      {"SLU group of seven", [](Bytes& b, const Layout& l) { SetWord(b, l.Slu(b, 0) + 4, 7); }, true,
       "SLU 0 group", "expected a group (type 0x4) of 8"},
      {"root not a group", [](Bytes& b, const Layout& l) { SetWord(b, l.root, 0x10); }, true, "the root",
       "expected a group (type 0x4) of 2"},
      {"big group outside the tree", [](Bytes& b, const Layout& l) { SetWord(b, l.root + 8, 0x7FFFFFF0); }, true,
       "the big group", "lies outside the tree"},
      {"TFOList entry not a piece", [](Bytes& b, const Layout& l) { SetWord(b, l.tfo + 8, 16); }, true,
       "the TFOList", "entry 0 points to 16, not a piece"},
      {"decreasing number list",
       [](Bytes& b, const Layout& l) { SetWord(b, l.base + WordAt(b, l.Slu(b, 2) + 36) + 8, 1); }, true,
       "SLU 2 number list", "number 0 is 1, less than the 2 before it"},
      {"polygon moved off its plane",
       [](Bytes& b, const Layout& l) { SetFloat(b, VertexAt(b, l, 4, 3, 0.5f) + 12, 0.6f); }, false,
       "SLU 0, slot 1", "a vertex lies 0.100 m from the polygon's plane"},
      {"repeated vertex",
       [](Bytes& b, const Layout& l) {
         // Moving the corner from (4, 3, 0.5) to (4, 0, 0.5) changes y alone, so z stays as it was
         // and the finding is about the outline rather than the plane.
         const std::int64_t at = VertexAt(b, l, 4, 3, 0.5f);
         SetFloat(b, at + 4, 4);
         SetFloat(b, at + 8, 0);
       },
       false, "SLU 0, slot 1", "repeated or collinear"},
      {"polygon not convex",
       [](Bytes& b, const Layout& l) {
         // Pulling the corner in to x = 1, y = 1 makes the outline turn inwards there.
         const std::int64_t at = VertexAt(b, l, 4, 3, 0.5f);
         SetFloat(b, at + 4, 1);
         SetFloat(b, at + 8, 1);
       },
       false, "SLU 0, slot 1", "not convex"},
  };
  const Bytes good = test::SampleTrackBytes(3, 2);
  // Located once on the undamaged track and used for each case, so a corruption has to overwrite
  // bytes in place; inserting or removing bytes would make these offsets wrong.
  const Layout layout = test::Locate(good);
  // The larger sample has warnings of its own, so a warning case must raise the count above this
  // number, not merely above zero.
  const int baseline_warnings = Check(good).warnings;
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    c.apply(bad, layout);
    const CheckReport r = Check(bad);
    EXPECT_TRUE(Has(r, c.error, c.where, c.what)) << CheckReportText(r, "t.N3D");
    if (c.error) {
      EXPECT_GT(r.errors, 0);
    } else {
      // Geometry cases must stay warnings: an error here would make a usable track fail.
      EXPECT_EQ(r.errors, 0) << CheckReportText(r, "t.N3D");
      EXPECT_GT(r.warnings, baseline_warnings);
    }
  }
}

TEST(Check, FilesWithoutATreeCannotBeChecked) {
  Bytes truncated = test::SampleTrackBytes();
  truncated.resize(truncated.size() / 2);
  const Bytes not_object = {'G', 'T', 'R', 'K', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Bytes& bytes : {truncated, not_object, Bytes{}}) {
    CheckReport report;
    std::string err;
    EXPECT_FALSE(CheckObjectBytes(bytes, "t.N3D", &report, &err));
    EXPECT_NE(err.find("'t.N3D'"), std::string::npos) << err;
  }
}

// Tries lengths 0, 3, 6 and so on, always short of the whole file. A cut file may still be
// readable, but then the missing part has to show up as an error; a refusal must come with a
// message.
TEST(Check, EveryPrefixOfATrackIsRefusedOrChecked) {
  const Bytes good = test::SampleTrackBytes(2, 1);
  for (std::size_t n = 0; n < good.size(); n += 3) {
    CheckReport report;
    std::string err;
    const Bytes prefix(good.begin(), good.begin() + std::ptrdiff_t(n));
    if (CheckObjectBytes(prefix, "t.N3D", &report, &err)) {
      EXPECT_GT(report.errors, 0) << n;
    } else {
      EXPECT_FALSE(err.empty());
    }
  }
}

TEST(Check, JsonListsTheFindings) {
  CheckReport r;
  r.findings.push_back(Finding{true, "piece 3", "link 1 points to 9, not a piece"});
  // The count is set by hand because the finding is pushed straight into the list.
  r.errors = 1;
  EXPECT_EQ(CheckReportJson(r, "a.N3D"),
            "{\"file\":\"a.N3D\",\"errors\":1,\"warnings\":0,\"findings\":[{\"severity\":\"error\","
            "\"where\":\"piece 3\",\"what\":\"link 1 points to 9, not a piece\"}]}\n");
  EXPECT_EQ(CheckReportText(r, "a.N3D"), "error: piece 3: link 1 points to 9, not a piece\n'a.N3D': 1 error, 0 warnings\n");
}

}  // namespace
}  // namespace trackscope

namespace trackscope {
namespace {

// Sample tracks, whole and corrupted, are the seeds of the check's fuzz target.
TEST(Check, WritesFuzzSeeds) {
  // Without the variable the test is skipped, so an ordinary run writes no files.
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path seeds = std::filesystem::path(dir) / "check_fuzzer";
  std::filesystem::create_directories(seeds);
  test::Bytes linked = test::SampleTrackBytes(2, 1);
  // The same damage as the missing piece case above: link 1 of the first piece points nowhere.
  SetWord(linked, test::Locate(linked).first_piece + 8, 9999);
  std::string err;
  for (const auto& [name, bytes] : {std::pair{"sample.N3D", test::SampleTrackBytes(3, 2)},
                                    std::pair{"bad_link.N3D", linked}}) {
    EXPECT_TRUE(common::WriteFileAtomically((seeds / name).string(), bytes, &err)) << err;
  }
}

}  // namespace
}  // namespace trackscope
