// The intrusive list the caches, mounts, texture lists and pooled containers share: order of
// insertion, unlinking at every position, splicing, and ends kept by the caller.
#include "engine/core/intrusive_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace obgl {
namespace {

struct ListTestNode {
  int value = 0;
  ListTestNode* prev = nullptr;
  ListTestNode* next = nullptr;
};

// A node that keeps its links under other names.
struct QueuedTestNode {
  int value = 0;
  QueuedTestNode* before = nullptr;
  QueuedTestNode* after = nullptr;
};
// The accessors return references to the link pointers, so the list can rewrite the links through
// them as well as read them.
struct QueuedTestLinks {
  static QueuedTestNode*& Prev(QueuedTestNode& n) { return n.before; }
  static QueuedTestNode*& Next(QueuedTestNode& n) { return n.after; }
};

// Starts from a bare head pointer rather than a list object, so it also serves the test where the
// caller keeps the ends itself.
template <class Node>
std::vector<int> ListValuesForward(Node* head) {
  std::vector<int> values;
  for (Node* n = head; n != nullptr; n = n->next) values.push_back(n->value);
  return values;
}

// Walks back from the tail, so a broken prev link shows.
std::vector<int> ListValuesBackward(const IntrusiveList<ListTestNode>& list) {
  std::vector<int> values;
  // Inserting at the front turns the backward walk into forward order, so both walks can be
  // compared with the same expected values.
  for (ListTestNode* n = list.Tail(); n != nullptr; n = n->prev)
    values.insert(values.begin(), n->value);
  return values;
}

class IntrusiveListTest : public ::testing::Test {
 protected:
  // Each value equals the node's index, so the expected vectors below can be read as node numbers.
  IntrusiveListTest() {
    for (int i = 0; i < 6; ++i) nodes_[i].value = i;
  }
  ListTestNode nodes_[6];
  IntrusiveList<ListTestNode> list_;
};

TEST_F(IntrusiveListTest, KeepsTheOrderOfPushesAndInsertions) {
  EXPECT_TRUE(list_.Empty());
  list_.PushBack(&nodes_[2]);
  list_.PushFront(&nodes_[0]);
  list_.PushBack(&nodes_[4]);
  list_.InsertBefore(&nodes_[2], &nodes_[1]);
  list_.InsertBefore(&nodes_[4], &nodes_[3]);
  // A null position means the end of the list, so node 5 becomes the new tail.
  list_.InsertBefore(nullptr, &nodes_[5]);
  EXPECT_EQ(ListValuesForward(list_.Head()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(ListValuesBackward(list_), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(list_.Head(), &nodes_[0]);
  EXPECT_EQ(list_.Tail(), &nodes_[5]);
}

TEST_F(IntrusiveListTest, UnlinksHeadMiddleAndTailAndClearsTheLinks) {
  for (ListTestNode& n : nodes_) list_.PushBack(&n);
  // Node 0 is the head, 3 lies in the middle and 5 is the tail, so the three calls cover each kind
  // of position and leave 1, 2, 4.
  list_.Unlink(&nodes_[0]);
  list_.Unlink(&nodes_[3]);
  list_.Unlink(&nodes_[5]);
  EXPECT_EQ(ListValuesForward(list_.Head()), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(ListValuesBackward(list_), (std::vector<int>{1, 2, 4}));
  for (int i : {0, 3, 5}) {
    EXPECT_EQ(nodes_[i].prev, nullptr);
    EXPECT_EQ(nodes_[i].next, nullptr);
  }
  EXPECT_EQ(list_.PopFront(), &nodes_[1]);
  EXPECT_EQ(list_.PopFront(), &nodes_[2]);
  EXPECT_EQ(list_.PopFront(), &nodes_[4]);
  EXPECT_EQ(list_.PopFront(), nullptr);
  EXPECT_TRUE(list_.Empty());
  EXPECT_EQ(list_.Tail(), nullptr);
}

TEST_F(IntrusiveListTest, UnlinkingANodeInNoListChangesNothing) {
  list_.PushBack(&nodes_[0]);
  list_.PushBack(&nodes_[1]);
  // Node 4 has null links and is not the head. Null links alone do not prove that a node is in no
  // list, since the only node of a one-entry list has them too.
  list_.Unlink(&nodes_[4]);
  EXPECT_EQ(ListValuesForward(list_.Head()), (std::vector<int>{0, 1}));
  EXPECT_EQ(ListValuesBackward(list_), (std::vector<int>{0, 1}));
}

TEST_F(IntrusiveListTest, SpliceMovesAWholeListToTheFrontInOrder) {
  IntrusiveList<ListTestNode> other;
  list_.SpliceFront(other);  // an empty list moves nothing
  EXPECT_TRUE(list_.Empty());
  other.PushBack(&nodes_[0]);
  other.PushBack(&nodes_[1]);
  list_.SpliceFront(other);  // into an empty list
  EXPECT_TRUE(other.Empty());
  EXPECT_EQ(ListValuesBackward(list_), (std::vector<int>{0, 1}));
  other.PushBack(&nodes_[2]);
  other.PushBack(&nodes_[3]);
  // Nodes 2 and 3 keep their own order and go ahead of 0 and 1. Filling the source again was
  // possible because the earlier splice had emptied it.
  list_.SpliceFront(other);
  EXPECT_EQ(ListValuesForward(list_.Head()), (std::vector<int>{2, 3, 0, 1}));
  EXPECT_EQ(ListValuesBackward(list_), (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(IntrusiveListTest, StaticFormsWorkOnEndsTheCallerKeeps) {
  using List = IntrusiveList<ListTestNode>;
  // Arrays of ends stand for a table of lists without list objects. Only entry 1 is used, and
  // entry 0 shows that its neighbour stays untouched.
  ListTestNode* heads[2] = {};
  ListTestNode* tails[2] = {};
  // With both ends null this starts the list at node 1. Node 0 then goes before the head, and node
  // 2, given a null position, goes to the end.
  List::InsertBefore(heads[1], tails[1], nullptr, &nodes_[1]);
  List::InsertBefore(heads[1], tails[1], heads[1], &nodes_[0]);
  List::InsertBefore(heads[1], tails[1], nullptr, &nodes_[2]);
  EXPECT_EQ(ListValuesForward(heads[1]), (std::vector<int>{0, 1, 2}));
  List::Unlink(heads[1], tails[1], &nodes_[2]);
  EXPECT_EQ(tails[1], &nodes_[1]);
  EXPECT_EQ(heads[0], nullptr);
  list_.PushBack(&nodes_[5]);
  // Moves nodes 0 and 1 ahead of node 5 and nulls the caller's two ends, so that the nodes are not
  // reachable from two lists at once.
  list_.SpliceFront(heads[1], tails[1]);
  EXPECT_EQ(heads[1], nullptr);
  EXPECT_EQ(tails[1], nullptr);
  EXPECT_EQ(ListValuesForward(list_.Head()), (std::vector<int>{0, 1, 5}));
  EXPECT_EQ(ListValuesBackward(list_), (std::vector<int>{0, 1, 5}));
}

TEST_F(IntrusiveListTest, ResetForgetsTheNodesAndZeroedNodesLinkAgain) {
  list_.PushBack(&nodes_[0]);
  list_.PushBack(&nodes_[1]);
  list_.Reset();
  EXPECT_TRUE(list_.Empty());
  // Zeroed memory has to count as an unlinked node. This wipes the values as well, so node 1 gets
  // its value back, while node 0 already has the right one.
  std::memset(static_cast<void*>(nodes_), 0, sizeof nodes_);
  nodes_[1].value = 1;
  list_.PushFront(&nodes_[1]);
  list_.PushFront(&nodes_[0]);
  EXPECT_EQ(ListValuesForward(list_.Head()), (std::vector<int>{0, 1}));
  EXPECT_EQ(ListValuesBackward(list_), (std::vector<int>{0, 1}));
}

TEST(IntrusiveListLinks, NodesMayNameTheirLinksThemselves) {
  QueuedTestNode nodes[3];
  for (int i = 0; i < 3; ++i) nodes[i].value = i;
  IntrusiveList<QueuedTestNode, QueuedTestLinks> queue;
  for (QueuedTestNode& n : nodes) queue.PushBack(&n);
  queue.Unlink(&nodes[1]);
  EXPECT_EQ(nodes[0].after, &nodes[2]);
  EXPECT_EQ(nodes[2].before, &nodes[0]);
  EXPECT_EQ(queue.PopFront(), &nodes[0]);
  EXPECT_EQ(queue.Head(), &nodes[2]);
  // The one node left is both head and tail, so popping the old head must leave the tail pointing
  // at it.
  EXPECT_EQ(queue.Tail(), &nodes[2]);
}

}  // namespace
}  // namespace obgl
