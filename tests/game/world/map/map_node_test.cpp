// Map nodes: validity, works level, saved parts and what stands on the node of a graph
// element; and roads.
#include "game/world/map/map_node.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/record_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixtures::TestWorld;

// The record's saved part (or fixed part) written to memory.
template <class Record>
std::vector<std::uint8_t> SaveMapRecordBytes(Record& record, bool fixedPart = false) {
  // The archive writes straight into this fixed buffer, so a record's part has to fit in 256 bytes
  // and the vector must keep its size until saving is done.
  std::vector<std::uint8_t> bytes(256);
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeSave, false);
  const bool ok = fixedPart ? record.SerializeFixed(archive) : record.Serialize(archive);
  EXPECT_TRUE(ok);
  // Cutting the buffer to the archive position drops the unused tail, so callers can compare size
  // and content exactly.
  bytes.resize(static_cast<std::size_t>(archive.GetPosition()));
  return bytes;
}

// Loads the bytes into the record; true when it succeeded and read every byte.
template <class Record>
bool LoadMapRecordBytes(Record& record, std::vector<std::uint8_t> bytes, bool fixedPart = false) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  const bool ok = fixedPart ? record.SerializeFixed(archive) : record.Serialize(archive);
  // Leftover bytes count as failure too, so a load that reads fewer fields than the save wrote
  // does not pass.
  return ok && archive.GetRemaining() == 0;
}

// Googletest builds a new fixture for each test, so records changed in one test do not carry over
// to the next. Within a test the same id yields the same record, which is why pointers can be
// compared and Node(12) can be called repeatedly.
class MapNodeTest : public ::testing::Test {
 protected:
  CMapNode* Node(std::int32_t id) { return world_.Record<CMapNode>(id); }
  CKuni* Kuni(std::int32_t id) { return world_.Record<CKuni>(id); }

  TestWorld world_;
};

TEST_F(MapNodeTest, ANodeWithoutANameIsFreeWhateverItHolds) {
  CMapNode* node = Node(4);
  node->SetKuni(Kuni(2));
  node->SetPoint({5, 6});
  // Province, point and occupant are all set before the first check, so the name alone decides
  // whether the node is valid.
  node->SetOccupantKyoten(world_.Record<CKyoten>(100));
  EXPECT_FALSE(node->IsValid());
  node->SetName("Okazaki");
  EXPECT_TRUE(node->IsValid());
  EXPECT_STREQ(node->GetName(), "Okazaki");
  EXPECT_EQ(node->GetIndex(), 4);
  // Longer names are cut to 20 characters, which with the terminator fill the 21 name bytes of the
  // fixed part.
  node->SetName("A name longer than twenty characters");
  EXPECT_EQ(std::string(node->GetName()).size(), 20u);
  node->Reset();
  EXPECT_FALSE(node->IsValid());
  EXPECT_EQ(node->GetKuni(), nullptr);
  EXPECT_TRUE(node->GetOccupant().IsEmpty());
}

TEST_F(MapNodeTest, FortLevelIsClampedToTwo) {
  // Each pair is the level passed in and the level read back: -1 is raised to 0, 7 is lowered to
  // 2, and values from 0 to 2 stay as they are.
  const std::pair<std::int32_t, std::uint8_t> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
  for (const auto& [level, stored] : cases) {
    Node(1)->SetFortLevel(level);
    EXPECT_EQ(Node(1)->GetFortLevel(), stored) << level;
  }
}

TEST_F(MapNodeTest, SavedPartRoundTripsAndEmptyReferencesAreFFFF) {
  CMapNode* node = Node(3);
  node->SetKuni(Kuni(7));
  node->SetPoint({-100000, 250000});
  CKyoten* base = world_.Record<CKyoten>(120);
  node->SetOccupantKyoten(base);
  node->SetFortClan(&world_.Seiryoku(9));
  node->SetFortLevel(2);
  node->SetSpareByte(0xAB);
  node->SetTerrainFlags(CMapNode::kTribeSiteFlag | CMapNode::kKeepKind8Flag);
  const std::vector<std::uint8_t> bytes = SaveMapRecordBytes(*node);
  // Loading into another record shows that references are saved in a form that resolves back to
  // the same table entries, as the pointer comparisons below require.
  CMapNode* copy = Node(4);
  ASSERT_TRUE(LoadMapRecordBytes(*copy, bytes));
  EXPECT_EQ(copy->GetKuni(), Kuni(7));
  EXPECT_EQ(copy->GetPoint(), (MapPoint{-100000, 250000}));
  EXPECT_EQ(copy->GetOccupant().GetKyotenRaw(), base);
  EXPECT_EQ(copy->GetFortClan(), &world_.Seiryoku(9));
  EXPECT_EQ(copy->GetFortLevel(), 2);
  EXPECT_EQ(copy->GetSpareByte(), 0xAB);
  EXPECT_TRUE(copy->IsTribeSite());
  // Saving the copy again and comparing bytes also covers what has no check of its own here, such
  // as the second terrain flag.
  EXPECT_EQ(SaveMapRecordBytes(*copy), bytes);

  // Without province, occupant and clan: 0xFFFF ids that read back as none.
  CMapNode* bare = Node(5);
  bare->SetPoint({1, 2});
  const std::vector<std::uint8_t> empty = SaveMapRecordBytes(*bare);
  // The saved part is 21 bytes: 2 for the province, 8 for the point, 6 for the occupant, 2 for the
  // clan and 3 single bytes. Numbers are stored low byte first, so x = 1 becomes 1, 0, 0, 0. Only
  // province and clan use 0xFFFF for none; an empty occupant is all zeros.
  EXPECT_EQ(empty,
            (std::vector<std::uint8_t>{0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0,  // province, point
                                       0,    0,    0, 0, 0, 0,              // no occupant
                                       0xFF, 0xFF, 0, 0, 0}));              // clan, bytes
  // The copy still holds province 7, clan 9 and a base from the first load, so this also proves
  // that loading empty references clears old ones.
  ASSERT_TRUE(LoadMapRecordBytes(*copy, empty));
  EXPECT_EQ(copy->GetKuni(), nullptr);
  EXPECT_EQ(copy->GetFortClan(), nullptr);
  EXPECT_TRUE(copy->GetOccupant().IsEmpty());

  // The fixed part is the 21 name bytes.
  node->SetName("Kiyosu");
  const std::vector<std::uint8_t> fixed = SaveMapRecordBytes(*node, true);
  ASSERT_EQ(fixed.size(), 21u);
  ASSERT_TRUE(LoadMapRecordBytes(*bare, fixed, true));
  EXPECT_STREQ(bare->GetName(), "Kiyosu");
  // A truncated save is refused.
  EXPECT_FALSE(
      LoadMapRecordBytes(*copy, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)));
}

TEST_F(MapNodeTest, ProvinceOpenness) {
  CMapNode* node = Node(2);
  // A node counts as open only with a province whose closed byte is 0; without a province it is
  // not open.
  EXPECT_FALSE(node->IsKuniOpen());
  node->SetKuni(Kuni(1));
  EXPECT_TRUE(node->IsKuniOpen());
  Kuni(1)->SetClosedByte(1);
  EXPECT_FALSE(node->IsKuniOpen());
}

// Adds a map with two named vertices to the world: node 12 lies in province 0 and node 13 in none.
// The node id passed to AddVertex is what ties a vertex to its record.
class MapNodeElementTest : public MapNodeTest {
 protected:
  void SetUp() override {
    vertex_ = map_.AddVertex(12, {0, 0}, "Sunpu");
    Node(12)->SetKuni(Kuni(0));
    offNode_ = map_.AddVertex(13, {10, 0}, "Kakegawa");
    Node(13)->SetKuni(nullptr);
  }

  // Built on the inherited world, which is constructed before this member and destroyed after it.
  fixtures::MapDouble map_{world_};
  CMapGraphVertex* vertex_ = nullptr;
  CMapGraphVertex* offNode_ = nullptr;
  CMapGraphLink link_;
};

TEST_F(MapNodeElementTest, ALinkOrNoElementHasNoNode) {
  // The casts give both entries one pointer type, so a link and a null pointer run through the
  // same checks. Text lookups answer with an empty string, not null.
  for (const CMapGraphElement* e : {static_cast<const CMapGraphElement*>(&link_),
                                    static_cast<const CMapGraphElement*>(nullptr)}) {
    EXPECT_EQ(GetObjectNode(e), nullptr);
    EXPECT_FALSE(HasBaseOccupant(e));
    EXPECT_FALSE(HasKokujinOccupant(e));
    EXPECT_EQ(GetObjectNodeBase(e), nullptr);
    EXPECT_EQ(GetObjectNodeKuni(e), nullptr);
    EXPECT_EQ(GetActiveShisetsuObj(e), nullptr);
    EXPECT_FALSE(HasForeignShisetsuObj(e, nullptr));
    EXPECT_FALSE(IsElementTribeSite(e));
    EXPECT_STREQ(GetElementNodeName(e), "");
    EXPECT_STREQ(GetElementBaseTitle(e), "");
  }
  EXPECT_FALSE(IsElementKind3or4(nullptr));
}

TEST_F(MapNodeElementTest, OccupantsNamesAndTitlesOfAVertexsNode) {
  EXPECT_EQ(GetObjectNode(vertex_), Node(12));
  EXPECT_STREQ(GetElementNodeName(vertex_), "Sunpu");
  EXPECT_STREQ(GetElementBaseTitle(vertex_), "Palace");   // province 0
  EXPECT_STREQ(GetElementBaseTitle(offNode_), "Castle");  // no province
  // Province 0 alone changes the title here: moving the node to province 5 gives the same title as
  // having no province.
  Node(12)->SetKuni(Kuni(5));
  EXPECT_STREQ(GetElementBaseTitle(vertex_), "Castle");
  EXPECT_EQ(GetObjectNodeKuni(vertex_), Kuni(5));

  CKyoten* base = world_.Record<CKyoten>(150);
  Node(12)->SetOccupantKyoten(base);
  EXPECT_TRUE(HasBaseOccupant(vertex_));
  EXPECT_FALSE(HasKokujinOccupant(vertex_));
  EXPECT_EQ(GetObjectNodeBase(vertex_), base);
  // A node has one occupant at a time, so setting this one replaces the base without a call to
  // ClearOccupant.
  Node(12)->SetOccupantKokujin(world_.Record<CKokujin>(3));
  EXPECT_FALSE(HasBaseOccupant(vertex_));
  EXPECT_TRUE(HasKokujinOccupant(vertex_));
  Node(12)->ClearOccupant();
  EXPECT_FALSE(HasKokujinOccupant(vertex_));

  Node(12)->SetTerrainFlags(CMapNode::kTribeSiteFlag);
  EXPECT_TRUE(IsElementTribeSite(vertex_));
  for (std::uint8_t kind = 0; kind < 6; ++kind) {
    vertex_->kind = kind;
    EXPECT_EQ(IsElementKind3or4(vertex_), kind == 3 || kind == 4) << int(kind);
  }
}

TEST_F(MapNodeElementTest, BasesFindTheirNodeAndVertex) {
  CKyoten* base = world_.Record<CKyoten>(150);
  // The node index kept in the base and the occupant kept in the node are separate links. The
  // vertex lookup follows the index, while FindNodeOfKyoten searches the occupants and so still
  // finds nothing below.
  base->SetNodeIndex(12);
  EXPECT_EQ(GetKyotenNetworkVertex(base), vertex_);
  EXPECT_EQ(GetKyotenNetworkVertexById(150), vertex_);
  EXPECT_EQ(GetKyotenNetworkVertexById(601), nullptr);
  EXPECT_EQ(GetKyotenNetworkVertex(nullptr), nullptr);
  EXPECT_EQ(GetNodeNetworkVertex(Node(13)), offNode_);
  EXPECT_EQ(GetNodeNetworkVertex(nullptr), nullptr);

  EXPECT_EQ(FindNodeOfKyoten(base), nullptr);
  // Node 40 is filled before node 12, so the result below cannot come from the order of
  // assignment.
  Node(40)->SetOccupantKyoten(base);
  Node(12)->SetOccupantKyoten(base);
  EXPECT_EQ(FindNodeOfKyoten(base), Node(12));  // first in id order
  // Detaching empties node 12 and returns its vertex, but leaves the base on node 40, which the
  // next search then finds.
  EXPECT_EQ(DetachKyotenFromNode(base), vertex_);
  EXPECT_TRUE(Node(12)->GetOccupant().IsEmpty());
  EXPECT_EQ(FindNodeOfKyoten(base), Node(40));
  base->SetNodeIndex(-1);
  EXPECT_EQ(DetachKyotenFromNode(base), nullptr);
  EXPECT_EQ(GetKyotenNetworkVertex(base), nullptr);
  // The record count is the first index past the table, so this checks the upper bound exactly.
  base->SetNodeIndex(RecordCountOf<CMapNode>());
  EXPECT_EQ(GetKyotenNetworkVertex(base), nullptr) << "an index beyond the node table";
}

// ---- roads

TEST_F(MapNodeElementTest, RoadGradeFlagsAndVertexKinds) {
  CKaidou* road = world_.Record<CKaidou>(30);
  EXPECT_STREQ(road->GetName(), "Road");
  // Grades 0 to 4 are kept, and values outside that range become 3 instead of the nearest limit:
  // both 5 and -1 are stored as 3.
  const std::pair<std::int32_t, std::int32_t> grades[] = {{3, 3}, {5, 3}, {-1, 3}, {0, 0}, {4, 4}};
  for (const auto& [set, stored] : grades) {
    road->SetGrade(set);
    EXPECT_EQ(road->GetGrade(), stored) << set;
  }
  road->SetClosed();
  road->SetFlag3(true);
  road->SetClosedForGood(true);
  // 0x1A is 0x10 + 0x08 + 0x02, one bit for each of the three setters. Clearing the first two
  // leaves 0x10, so ClearClosed does not lift the permanent closure.
  EXPECT_EQ(road->GetFlags(), 0x1A);
  road->ClearClosed();
  road->SetFlag3(false);
  EXPECT_EQ(road->GetFlags(), 0x10);
  EXPECT_TRUE(road->IsClosedForGood());

  // One end only: not valid, and no kind test.
  road->ends[0] = Node(12);
  EXPECT_FALSE(road->IsValid());
  vertex_->kind = 3;
  EXPECT_FALSE(road->TouchesKind3or4Vertex());
  road->ends[1] = Node(13);
  EXPECT_TRUE(road->IsValid());
  EXPECT_TRUE(road->TouchesKind3or4Vertex());
  // Either end is enough: the first vertex now has kind 2, and kind 4 at the other end still gives
  // true.
  vertex_->kind = 2;
  offNode_->kind = 4;
  EXPECT_TRUE(road->TouchesKind3or4Vertex());
  offNode_->kind = 1;
  EXPECT_FALSE(road->TouchesKind3or4Vertex());
  // An end whose node has no vertex.
  road->ends[1] = Node(14);
  // Kind 3 at the first end does not count while the other end has no vertex, since both vertices
  // must exist before kinds are compared.
  vertex_->kind = 3;
  EXPECT_FALSE(road->TouchesKind3or4Vertex());
}

TEST_F(MapNodeTest, RoadSavedPartRoundTrips) {
  CKaidou* road = world_.Record<CKaidou>(2249);
  road->SetPoint({123, -456});
  road->ends[0] = Node(7);
  // Ids above 255 for the road and this end show that references are not cut to one byte.
  road->ends[1] = Node(1499);
  road->SetSavedValue(-77);
  road->SetGrade(2);
  road->SetClosed();
  road->SetRoadKind(5);
  const std::vector<std::uint8_t> bytes = SaveMapRecordBytes(*road);
  // The total is 22 bytes, so adding or widening a saved field breaks this check as well as the
  // layout of existing saves.
  EXPECT_EQ(bytes.size(), 8u + 2u + 2u + 4u + 4u + 1u + 1u);
  CKaidou* copy = world_.Record<CKaidou>(0);
  ASSERT_TRUE(LoadMapRecordBytes(*copy, bytes));
  EXPECT_EQ(copy->GetPoint(), (MapPoint{123, -456}));
  EXPECT_EQ(copy->ends[0], Node(7));
  EXPECT_EQ(copy->ends[1], Node(1499));
  EXPECT_EQ(copy->GetSavedValue(), -77);
  EXPECT_EQ(copy->GetGrade(), 2);
  EXPECT_TRUE(copy->IsClosed());
  EXPECT_EQ(copy->GetRoadKind(), 5);
  // A road without ends reads back with both null.
  CKaidou* bare = world_.Record<CKaidou>(1);
  // The copy still has nodes 7 and 1499 as ends, so the nulls below come from the load and not
  // from a fresh record.
  ASSERT_TRUE(LoadMapRecordBytes(*copy, SaveMapRecordBytes(*bare)));
  EXPECT_EQ(copy->ends[0], nullptr);
  EXPECT_EQ(copy->ends[1], nullptr);
  EXPECT_FALSE(copy->IsValid());
}

}  // namespace
