/*
 * Checks how nodes of an object tree are read from bytes, named, packed, printed and written back.
 * Records are put together by hand with a byte writer and parsed by ReadChild through an
 * ObjectSource, whose tree range is set first; the nodes are then written out and compared with
 * the expected words. Names and pool references turn into numbers late: Restring gives out name
 * offsets, and Write resolves vertices, planes and pieces against the pools passed to it. Written
 * children precede their parent. The last test uses up texture name numbers for the whole run, so
 * it has to stay last.
 */
#include "object/node3d.h"

#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/byte_io.h"
#include "mesh/plane_list.h"
#include "mesh/vertex_list.h"
#include "object/object_source.h"
#include "track/gstring_list.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

// Marks the word that holds the offset of child k in a record of the table below.
constexpr std::int32_t kChild0 = -1000;
// Child(2) is -1002, which LayOut turns into 24, the offset of the third 12-byte child record.
std::int32_t Child(int k) { return kChild0 - k; }
// Keeps the float's exact bit pattern, so float fields can share a word list with integers and be
// compared byte for byte.
std::int32_t F(float v) { return std::bit_cast<std::int32_t>(v); }

// The words follow the type in order, so a record takes 4 + 4 * words.size() bytes. A count among
// the words has to agree with the entries after it.
struct RecordCase {
  std::int32_t type;
  std::vector<std::int32_t> words;  // after the type word
};

// One record per layout of the catalogue, with distinct values in every field.
const RecordCase kRecords[] = {
    {0x3, {1, 2, 0, F(1.5f), 3}},
    {0xA03, {-4, 5, 5, F(-2.25f), 6}},
    {0x4, {2, Child(0), Child(1)}},
    {0x4, {0}},
    {0x4, {3, Child(0), -1, Child(1)}},
    {0x5, {Child(0), 1, 5}},
    {0x5, {Child(0), 4, 77}},
    {0x5, {Child(0), 5, 0, 20}},
    {0x6, {12, Child(0)}},
    {0x7, {3, Child(0), -1}},
    {0x8, {4, Child(0), Child(1), Child(2), Child(3)}},
    {0x9, {5, Child(0), -1, Child(1)}},
    {0xA, {6, Child(0), Child(1), Child(2)}},
    {0xB, {7, -1, Child(0)}},
    {0xD, {F(1), F(2), F(3), F(0.5f), F(0), F(-0.25f), F(2), Child(0)}},
    {0x13, {F(-1), F(2), F(3), F(0.5f), F(0), F(0.125f), F(1), Child(0)}},
    {0x16, {F(9), F(8), F(7), F(6), F(5), F(4), F(3), -1}},
    {0xE, {5, 42}},
    {0x10, {3, 10, -20, 30}},
    {0x10, {0}},
    {0x17, {2, 5, 6}},
    {0x11, {1, 2, 3, 2, F(0.5f), Child(0), F(0), -1}},
    {0x14, {-7, 8}},
    {0x19, {1, 2, 3, 4, 5, 6, 7, 8, Child(0)}},
    {0x1F, {11, 12, 2, F(0.25f), F(0.5f), F(1), F(0), 3, 4}},
    {0x20, {11, 12, 13, 1, F(0.25f), F(0.5f), 9, 99}},
    {0x21, {11, 12, 1, F(0.25f), F(0.5f), 9, 99}},
    {0x815, {1, 2, 3}},
    {0x81B, {1, 2, 7, 8}},
    {0x81C, {1, 1, 7, 70}},
    {0x81D, {1, 1, 7, 71}},
    {0x81E, {1, 2, 7, 8, 70, 80, 71, 81}},
    {0x81F, {0, 0x123456, 2, F(0), F(0), F(1), F(1), 3, 4}},
    {0x820, {0, 0x654321, 1, F(0.5f), F(0.5f), 3, 0x0A0B0C0D}},
    {0x821, {9, 12, 1, F(0.5f), F(0.5f), 3, 33}},
};

// Tree bytes laid out as the writer lays them out: the children (4 pair records) first, then
// the record, whose offset is returned.
std::int32_t LayOut(const RecordCase& c, common::ByteWriter& out) {
  // All four children are written even if the record refers to fewer, which puts the first record
  // of a writer at 48. Their words differ, so a link to the wrong child can be told apart.
  for (int k = 0; k < 4; ++k) {
    out.PutI32(0x14);
    out.PutI32(100 + k);
    out.PutI32(200 + k);
  }
  // Taken from the writer's size, so a second call on the same writer returns where its own record
  // starts. Child offsets do not shift along: they still point at the first call's children.
  const auto at = static_cast<std::int32_t>(out.size());
  out.PutI32(c.type);
  // Words from -1003 to -1000 are child marks and become 36, 24, 12 or 0. The rest pass unchanged,
  // including -1 for an absent child and the bits of negative floats, which lie far below that
  // range. A plain value inside the range would be taken for a mark.
  for (std::int32_t w : c.words) out.PutI32(w <= kChild0 && w > kChild0 - 4 ? 12 * (kChild0 - w) : w);
  return at;
}

// Google Test builds a new fixture for each test, so pools, strings and pieces start empty again.
// The numbering of texture names used by packed polygons is not part of it and lasts for the run.
class NodeTest : public ::testing::Test {
 protected:
  NodeTest() : vertices(4), planes(4) {
    strings.AddString("grass");  // offset 0
    strings.AddString("tree");   // offset 6
  }
  GStringList strings;
  VertexList vertices;
  PlaneList planes;
  Trackside trackside;
};

TEST_F(NodeTest, EveryRecordLayoutReadsAndWritesBackTheSameBytes) {
  for (const RecordCase& c : kRecords) {
    SCOPED_TRACE(::testing::Message() << "type 0x" << std::hex << c.type);
    common::ByteWriter in;
    const std::int32_t at = LayOut(c, in);
    ObjectSource file(in.bytes(), "t.3DO");
    // The range starts at 0 and covers the whole buffer, so the offsets in the records are plain
    // positions in it.
    file.SetTree(0, std::int64_t(in.size()));

    NodePtr node = ReadChild(file, at, trackside, strings);
    ASSERT_TRUE(file.ok()) << file.problem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type(), c.type);
    EXPECT_EQ(node->Size(), int(4 + 4 * c.words.size()));

    // The present children are written first, in slot order, as the table lays them out.
    int present = 0;
    for (const NodeLink& l : node->links()) present += l.child != nullptr;
    common::ByteWriter out;
    const int written_at = node->Write(out, 0, trackside, vertices, planes);
    // Absent children write no bytes. For {3, Child(0), -1, Child(1)} two are present, so the
    // group lands at 24 and its links come out as 0, -1 and 12, the words LayOut stored for it at
    // 48.
    EXPECT_EQ(written_at, 12 * present);
    // The input holds four children and the output only the present ones, so the comparison starts
    // at each record's own offset. Child offsets still match because the table numbers the
    // children in slot order from 0.
    const std::vector<std::uint8_t> record(in.bytes().begin() + at, in.bytes().end());
    const std::vector<std::uint8_t> rewritten(out.bytes().begin() + written_at, out.bytes().end());
    EXPECT_EQ(rewritten, record);
  }
}

TEST_F(NodeTest, NamesComeFromTheStringListAndUnknownOffsetsReadAsPlaceholder) {
  common::ByteWriter in;
  const std::int32_t known = LayOut({0xE, {6, 1}}, in);
  // "tree" spans 6 to 10 with its terminator. Offset 7 falls inside it, starts no string, and so
  // reads as the placeholder.
  const std::int32_t inside = LayOut({0xE, {7, 1}}, in);
  ObjectSource file(in.bytes(), "t.3DO");
  file.SetTree(0, std::int64_t(in.size()));
  auto a = DynamicNodeCast<NameNode>(ReadChild(file, known, trackside, strings));
  auto b = DynamicNodeCast<NameNode>(ReadChild(file, inside, trackside, strings));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name, "tree");
  EXPECT_EQ(b->name, "!Underbukser!\n");
}

TEST_F(NodeTest, RestringGivesEqualNamesOneOffsetInFirstUseOrder) {
  GStringList list;
  auto group = MakeNode<GroupNode>();
  auto first = MakeNode<NameNode>();
  first->name = "stand";
  auto texture = MakeNode<TextureNode>(5, "asphalt", 1, nullptr);
  auto second = MakeNode<NameNode>();
  second->name = "stand";
  auto param = MakeNode<ParamNode>(0x3);
  param->name = "asphalt";
  group->AddChild(first);
  group->AddChild(texture);
  group->AddChild(second);
  group->AddChild(param);
  // "stand" takes 6 bytes with its terminator, which puts "asphalt" at 6. The later nodes with
  // equal names get 0 and 6 again, whatever their class, and the list ends with two strings.
  group->Restring(list);
  EXPECT_EQ(first->name_offset, 0);
  EXPECT_EQ(texture->name_offset, 6);
  EXPECT_EQ(second->name_offset, 0);
  EXPECT_EQ(param->name_offset, 6);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(NodeTest, PieceReferencesPointAtThePieceAndNeverMoveTheRunningOffset) {
  const PoolRef p{planes.InternPlane(Plane{1, 0, 0, -1}), Pool::Octant(1, 0, 0)};
  // One plane reference fills all four slot and kind pairs. The test needs a piece that can be
  // saved and found, not a real shape.
  const int cid = trackside.AddPiece(p.slot, p.kind, p.slot, p.kind, p.slot, p.kind, p.slot,
                                     p.kind, 0, 0);
  common::ByteWriter out;
  out.PutI32(0);  // the root pointer of a tree whose base is 0
  // The piece is saved ahead of the group because the reference nodes' links have to carry its
  // offset, which is 4, just behind the root pointer.
  ASSERT_EQ(trackside.Save(out, 0, 4, planes), 64);
  ASSERT_EQ(trackside.PieceOffset(cid), 4);

  auto pair = [] { return MakeNode<IntPairNode>(); };
  auto group = MakeNode<GroupNode>();
  group->AddChild(pair());
  group->AddChild(MakeNode<T15RefNode>(cid));
  group->AddChild(pair());
  group->AddChild(MakeNode<T15RefNode>(cid));
  const int next = int(out.size());
  const int at = group->Write(out, next, trackside, vertices, planes);
  // Only the two pairs take room, 12 bytes each, so the group starts at next + 24. If a reference
  // advanced the running offset, the second pair's link would no longer be next + 12.
  EXPECT_EQ(at, next + 24);
  EXPECT_EQ(int(out.size()), at + group->Size());
  ASSERT_EQ(group->links().size(), 4u);
  EXPECT_EQ(group->links()[0].offset, next);
  EXPECT_EQ(group->links()[1].offset, 4);
  EXPECT_EQ(group->links()[2].offset, next + 12);
  EXPECT_EQ(group->links()[3].offset, 4);
}

TEST_F(NodeTest, PoolReferencesAreWrittenAsFinalIndicesAndBuiltPolygonsCarryZero) {
  // Ids follow first addition; slots count within each octant's bucket.
  const PoolRef a{vertices.InternVertex(-1, -1, -1), Pool::Octant(-1, -1, -1)};
  const PoolRef b{vertices.InternVertex(1, 1, 1), Pool::Octant(1, 1, 1)};
  // This vertex falls into the same bucket as a, while b has another, so a slot means nothing
  // without its kind. The ids are 0, 1 and 2 for a, b and c.
  const PoolRef c{vertices.InternVertex(-2, -2, -2), Pool::Octant(-2, -2, -2)};
  auto polygon = MakeNode<ShadedPolygonNode>(0x820);
  polygon->header = {7, 0xABCDEF, 0};
  EXPECT_EQ(polygon->AddVertex(c.slot, c.kind, 0x11, -1, 0.5, 1), 1);
  EXPECT_EQ(polygon->AddVertex(b.slot, b.kind, 0x22, -1, 0, 0), 2);
  EXPECT_EQ(polygon->AddVertex(a.slot, a.kind, 0x33, -1, 1, 0), 3);
  // A line node takes no vertex this way and answers 0, where a polygon answers its new vertex
  // count.
  EXPECT_EQ(MakeNode<LineNode>()->AddVertex(0, 0, 0, -1, 0, 0), 0);

  common::ByteWriter out;
  polygon->Write(out, 0, trackside, vertices, planes);
  ASSERT_EQ(int(out.size()), polygon->Size());
  // Reads word i of the record: the type at 0, three header words, three pairs of texture values
  // at 4 to 9, three vertex indices at 10 to 12, then the colours from 13.
  auto word = [&](int i) { return std::int32_t(common::LoadU32(out.bytes().data() + 4 * i)); };
  EXPECT_EQ(word(0), 0x820);
  // The first header word was set to 7 but comes out as 0 for a polygon built from pool
  // references. The third was set to 0 and comes out as the vertex count.
  EXPECT_EQ(word(1), 0);
  EXPECT_EQ(word(2), 0xABCDEF);
  EXPECT_EQ(word(3), 3);
  EXPECT_EQ(word(10), 2);  // c has id 2
  EXPECT_EQ(word(11), 1);
  EXPECT_EQ(word(12), 0);
  EXPECT_EQ(word(13), 0x11);
}

// A packed polygon writes, byte for byte, what the chain of nodes it stands for writes, under a
// parent and after other records, with its name from the same restringing.
TEST_F(NodeTest, PackedPolygonsWriteTheBytesOfTheirChains) {
  const PoolRef a{vertices.InternVertex(-1, -1, -1), Pool::Octant(-1, -1, -1)};
  const PoolRef b{vertices.InternVertex(1, 1, 1), Pool::Octant(1, 1, 1)};
  const PoolRef c{vertices.InternVertex(-2, 3, -2), Pool::Octant(-2, 3, -2)};
  const PoolRef d{vertices.InternVertex(4, 4, 4), Pool::Octant(4, 4, 4)};
  const PoolRef plane{planes.InternPlane(Plane{0, 0, 1, -2}), Pool::Octant(0, 0, 1)};
  // Texture values that single precision does not hold exactly, and one beyond its range.
  const std::vector<PolygonVertex> quad = {
      {c, 0.1, 1.0 / 3, {0x11, 0}},
      {b, 2.5, -7.7, {0x22, 0}},
      {a, 1e-9, 1e39, {0x33, 0}},
      {d, 0, 0.3, {0x44, 0}}};
  struct Case {
    int type;
    std::size_t count;
    std::optional<PoolRef> plane;
  };
  for (const Case& k : {Case{0x81F, 4, plane}, Case{0x820, 3, plane}, Case{0x81F, 4, std::nullopt},
                        Case{0x820, 4, std::nullopt}}) {
    // Folds the case into one number for failure messages: a 0x81F quad with a plane gives
    // 0x14081F, which is printed in decimal.
    SCOPED_TRACE(k.type + int(k.count) * 0x10000 + (k.plane ? 0x100000 : 0));
    const std::span<const PolygonVertex> vs(quad.data(), k.count);
    auto packed = PackedPolygonNode::Make(k.type, 0x7F00FF00, vs, "kerb", 10, k.plane);
    // The expanded nodes are the yardstick for the checks below.
    const NodePtr chain = packed->Expand();
    EXPECT_EQ(packed->type(), chain->type());
    // Puts the node behind another name and another record, so that neither its name offset nor
    // its position is 0, and into two slots, so that sharing is covered. The group's offset is
    // appended to be compared along with the bytes.
    const auto written = [&](const NodePtr& node) {
      GStringList names;
      names.AddString("first");
      auto group = MakeNode<GroupNode>();
      group->AddChild(MakeNode<IntPairNode>());
      group->AddChild(node);
      group->AddChild(node);
      group->Restring(names);
      common::ByteWriter out;
      out.PutI32(0);
      const int at = group->Write(out, 4, trackside, vertices, planes);
      out.PutI32(at);
      return out.bytes();
    };
    EXPECT_EQ(written(packed), written(chain));
    // "first" takes 6 bytes with its terminator, hence 6. The offset comes from the Restring call
    // inside written(packed), so this check has to follow it.
    EXPECT_EQ(packed->name_offset(), 6);
    EXPECT_EQ(packed->texture_name(), "kerb");
    // The lambda calls itself, which is why it is a std::function. The packed node's OwnBytes has
    // to equal this sum over the whole chain, while its Size matches that of the chain's top node
    // alone.
    const std::function<int(const Node3D&)> bytes = [&](const Node3D& n) {
      int sum = n.OwnBytes();
      for (const NodeLink& link : n.links()) sum += link.child ? bytes(*link.child) : 0;
      return sum;
    };
    EXPECT_EQ(packed->OwnBytes(), bytes(*chain));
    EXPECT_EQ(packed->Size(), chain->Size());
  }
  // What packing is for: a quad in 80 bytes, where the chain took some 400.
  EXPECT_EQ(sizeof(PackedPolygonNode), 80u);
  // Make throws for arguments it cannot hold: here type 0x81E, then five vertices, texture class
  // 300, and a vertex reference of kind -1. Running out of name numbers is different: Make then
  // returns null, as the last test relies on.
  EXPECT_THROW(PackedPolygonNode::Make(0x81E, 0, quad, "kerb", 10, plane), std::invalid_argument);
  const std::vector<PolygonVertex> five(5, quad[0]);
  EXPECT_THROW(PackedPolygonNode::Make(0x81F, 0, five, "kerb", 10, plane), std::invalid_argument);
  EXPECT_THROW(PackedPolygonNode::Make(0x81F, 0, quad, "kerb", 300, plane), std::invalid_argument);
  const std::vector<PolygonVertex> read_from_a_file = {{PoolRef{3, -1}, 0, 0, {}}};
  EXPECT_THROW(PackedPolygonNode::Make(0x81F, 0, read_from_a_file, "kerb", 10, plane), std::invalid_argument);
}

TEST_F(NodeTest, UnknownChildTypesAreReportedAndKeptAsEmptyLinks) {
  common::ByteWriter in;
  // An 8-byte record of type 0x12 lies at 0, and behind it, at 8, a group whose single child
  // offset is 0.
  in.PutI32(0x12);
  in.PutI32(0);
  in.PutI32(0x4);
  in.PutI32(1);
  in.PutI32(0);
  ObjectSource file(in.bytes(), "t.3DO");
  file.SetTree(0, std::int64_t(in.size()));
  ::testing::internal::CaptureStdout();
  NodePtr group = ReadChild(file, 8, trackside, strings);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unknown type:  12\n");
  ASSERT_TRUE(group && file.ok());
  ASSERT_EQ(group->links().size(), 1u);
  EXPECT_EQ(group->links()[0].child, nullptr);
  common::ByteWriter out;
  group->Write(out, 0, trackside, vertices, planes);
  // Byte 8 of the output is the group's only link. The slot survives reading without a child and
  // is written as -1.
  EXPECT_EQ(std::int32_t(common::LoadU32(out.bytes().data() + 8)), -1);
  EXPECT_EQ(CreateNode(0), nullptr);
}

TEST_F(NodeTest, SharedAndDeepTreesAreRefusedBeforeTheyRunAway) {
  // Group i (16 bytes at 16 i) has two children, both group i + 1: read naively, 2^40 records.
  // Group j (12 bytes at 12 j) has one child, group j + 1: 2000 levels deep.
  const struct {
    int levels;
    int children;
    const char* problem;
  } cases[] = {{40, 2, "reads its shared records too many times"},
               {2000, 1, "deeper than 1000 levels"}};
  for (const auto& c : cases) {
    common::ByteWriter in;
    // Parents come first here, unlike in written trees: group i lies at record * i and links
    // forward to record * (i + 1). The last group reaches the closing pair record, at 16 * 40 =
    // 640 in the first case and 12 * 2000 = 24000 in the second.
    const int record = 8 + 4 * c.children;
    for (int i = 0; i < c.levels; ++i) {
      in.PutI32(0x4);
      in.PutI32(c.children);
      for (int k = 0; k < c.children; ++k) in.PutI32(record * (i + 1));
    }
    in.PutI32(0x14);
    in.PutI32(0);
    in.PutI32(0);
    ObjectSource file(in.bytes(), "t.3DO");
    file.SetTree(0, std::int64_t(in.size()));
    // A refusal shows in two places: ReadChild returns null for the whole tree, and the source
    // keeps the reason in problem().
    EXPECT_EQ(ReadChild(file, 0, trackside, strings), nullptr);
    EXPECT_NE(file.problem().find(c.problem), std::string::npos) << file.problem();
  }
}

TEST_F(NodeTest, PrintDumpsTheClassesThatPrint) {
  auto group = MakeNode<GroupNode>();
  auto plane = MakeNode<PlaneNode>(0x9);
  // A reference of kind -1 prints its slot, 3, as it stands; Print is given no pools to resolve it
  // with.
  plane->plane = PoolRef{3, -1};
  auto polygon = MakeNode<TexturedPolygonNode>(0x81F);
  polygon->set_colour(0xFF);
  polygon->AddVertex(4, -1, 0, -1, 0.5, 0.25);
  // Filling only slot 1 leaves the slots on both sides empty, which print as the NULL lines a and
  // c around the polygon.
  plane->SetChild(1, polygon);
  group->AddChild(plane);
  group->AddChild(nullptr);
  group->AddChild(MakeNode<T15RefNode>(2));
  ::testing::internal::CaptureStdout();
  group->Print();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Type   4 node,     3 children\n"
            "  [FFFFFFFF]: Type   9, plane:      3\n"
            "a: NULL\n"
            "[0x81F]: col 0x000000FF,   1 vertices\n"
            "[   0]: vtx:      4, tx,ty: (0.50, 0.25)\n"
            "\n"
            "c: NULL\n"
            "  [FFFFFFFF]: Null child\n"
            "  [FFFFFFFF]: Node   F, cid:     2\n");
}

// A run that numbers more texture names than a packed polygon can hold still gets its polygons,
// as the chains of nodes they stand for; names numbered before stay packed. (Numbers are taken
// for the run, so this comes last.)
TEST_F(NodeTest, BuiltPolygonsWithTooManyTextureNamesAreChains) {
  const PoolRef a{vertices.InternVertex(0, 0, 0), Pool::Octant(0, 0, 0)};
  const PoolRef b{vertices.InternVertex(1, 0, 0), Pool::Octant(1, 0, 0)};
  const PoolRef c{vertices.InternVertex(0, 1, 0), Pool::Octant(0, 1, 0)};
  const PoolRef plane{planes.InternPlane(Plane{0, 0, 1, 0}), Pool::Octant(0, 0, 1)};
  const std::vector<PolygonVertex> triangle = {{a, 0, 0, {}}, {b, 1, 0, {}}, {c, 0, 1, {}}};
  const auto packed = [](const NodePtr& node) {
    return dynamic_cast<const PackedPolygonNode*>(node.get()) != nullptr;
  };
  // "early" gets its number while there is room, which is why it can still be packed at the end of
  // the test.
  EXPECT_TRUE(packed(MakeBuiltPolygon(0x81F, 0, triangle, "early", 1, plane)));
  // Make returns null once a new name finds no number left. Names from other tests in the same run
  // count too, so the loop runs until the first null and expects no fixed total.
  for (int i = 0; PackedPolygonNode::Make(0x81F, 0, triangle, "name " + std::to_string(i), 1, plane); ++i) {
    // Ends the test with a failure if Make never returns null.
    ASSERT_LE(i, 1 << 16);
  }
  const NodePtr late = MakeBuiltPolygon(0x81F, 0, triangle, "late", 1, plane);
  ASSERT_FALSE(packed(late));
  // The fallback has a plane node on top, the texture node as its child 0, and below that the
  // polygon with its vertices.
  ASSERT_EQ(late->type(), 0x6);
  const auto* texture = dynamic_cast<const TextureNode*>(late->links().at(0).child.get());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "late");
  const auto* polygon = dynamic_cast<const PolygonNode*>(texture->child().get());
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->vertices.size(), 3u);
  EXPECT_TRUE(packed(MakeBuiltPolygon(0x81F, 0, triangle, "early", 1, plane)));
}

}  // namespace
}  // namespace kurvex
