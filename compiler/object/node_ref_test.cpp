#include "object/node_ref.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "object/node3d.h"

namespace kurvex {
namespace {

// A node that records its own deletion, so a test sees exactly when the last reference went.
class WatchedNode : public IntPairNode {
 public:
  explicit WatchedNode(int* deleted) : deleted_(deleted) {}
  ~WatchedNode() override { ++*deleted_; }

 private:
  int* deleted_;
};

TEST(NodeRefTest, TheNodeGoesWithItsLastReference) {
  int deleted = 0;
  NodeRef<WatchedNode> first = MakeNode<WatchedNode>(&deleted);
  WatchedNode* node = first.get();
  {
    NodePtr copy = first;  // to the base class
    NodePtr assigned;
    assigned = copy;
    const NodePtr& itself = assigned;
    assigned = itself;
    NodeRef<IntPairNode> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(moved.get(), node);
    first = StaticNodeCast<WatchedNode>(copy);
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(first.get(), node);
  // A plain pointer to a held node joins its references rather than starting new ones.
  NodePtr again(static_cast<Node3D*>(node));
  first.reset();
  EXPECT_EQ(deleted, 0);
  again = nullptr;
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(again);
}

TEST(NodeRefTest, AssigningOverAReferenceReleasesTheNodeItHeld) {
  int deleted_a = 0, deleted_b = 0;
  NodePtr a = MakeNode<WatchedNode>(&deleted_a);
  NodePtr b = MakeNode<WatchedNode>(&deleted_b);
  a = b;
  EXPECT_EQ(deleted_a, 1);
  EXPECT_EQ(a, b);
  b = MakeNode<WatchedNode>(&deleted_a);  // a new node: the other one stays with a
  EXPECT_EQ(deleted_b, 0);
  EXPECT_NE(a, b);
  std::swap(a, b);  // a holds the new node, b the shared one
  a = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(deleted_a, 2);
  EXPECT_EQ(deleted_b, 0);
  a.reset();
  EXPECT_EQ(deleted_b, 1);
}

// A node under several parents lives until the last parent goes, however they go.
TEST(NodeRefTest, ASharedChildLivesAsLongAsAnyParent) {
  int deleted = 0;
  auto child = MakeNode<WatchedNode>(&deleted);
  std::vector<NodeRef<GroupNode>> parents(3);
  for (auto& parent : parents) {
    parent = MakeNode<GroupNode>();
    parent->AddChild(child);
    parent->AddChild(child);
  }
  child.reset();
  parents.erase(parents.begin());
  parents.pop_back();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(parents[0]->links()[1].child, parents[0]->links()[0].child);
  parents.clear();
  EXPECT_EQ(deleted, 1);
}

TEST(NodeRefTest, CastsAndComparisons) {
  const NodePtr group = MakeNode<GroupNode>();
  const NodePtr other = MakeNode<GroupNode>();
  EXPECT_EQ(DynamicNodeCast<GroupNode>(group).get(), group.get());
  EXPECT_FALSE(DynamicNodeCast<TextureNode>(group));
  EXPECT_FALSE(DynamicNodeCast<GroupNode>(NodePtr()));
  EXPECT_EQ(StaticNodeCast<GroupNode>(group)->type(), 0x4);

  const NodeRef<GroupNode> same = StaticNodeCast<GroupNode>(group);
  EXPECT_TRUE(same == group);
  EXPECT_TRUE(group == same);
  EXPECT_TRUE(group != other);
  EXPECT_EQ(group < other, group.get() < other.get());
  EXPECT_TRUE(NodePtr() == nullptr);
  EXPECT_TRUE(nullptr != group);
  EXPECT_EQ(&*group, group.get());
}

// The count sits in the padding after the type id: a node is its vtable pointer, the type and
// the count (and, with children, the link vector); a link is one reference and its offset.
TEST(NodeRefTest, ReferencesAddNoSpace) {
  EXPECT_EQ(sizeof(NodePtr), sizeof(void*));
  EXPECT_EQ(sizeof(Node3D), sizeof(void*) + 2 * sizeof(std::int32_t));
  EXPECT_EQ(sizeof(ParentNode), sizeof(Node3D) + sizeof(NodeLinks));
  EXPECT_EQ(sizeof(NodeLink), 2 * sizeof(void*));
}

}  // namespace
}  // namespace kurvex
