/*
 * Exercises the working copy of road levels behind the road edit dialog. CollectRoads takes in the
 * editable roads with their present levels, the setters change the copy alone, and Commit compares
 * copy and roads, ends the orders on changed roads, writes the grades, tells the stage and has the
 * bases tested again for the front line. Collecting has to come first, since a road that isn't
 * held takes no level. Issue puts real road orders in place so that the tests can see which ones a
 * commit ends.
 */
#include "game/command/edit/kaidou_edit_values.h"

#include "fixtures/world/doubles/map_double.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "tests/game/command/domestic/domestic_order_harness.h"
#include "tests/game/command/edit/data_edit_test_support.h"

#include <algorithm>
#include <vector>

namespace {

// Roads 5..11 between vertices on map nodes 40..47: road 5 and 6 plain, 7 of kind 1, 8 of
// kind 3, 9 of kind 4, 10 closed (flag 0x02), 11 closed for good (0x10), 12 ending at a sea
// vertex (kind 4) and 13 at a vertex of kind 3.
class KaidouEditValuesTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU, 1)
        .Set(ParamId::KAIDOU_COST, 10)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_ROAD0, 900);
    // The vertex index is the node number minus 40, so vertices_[6] is node 46, the end of road
    // 12, and vertices_[7] is node 47, the end of road 13.
    for (std::int32_t node = 40; node <= 47; ++node) {
      vertices_.push_back(map_.AddVertex(node, {100 * node, 0}));
    }
    vertices_[6]->kind = 4;
    vertices_[7]->kind = 3;
    struct Row {
      std::int32_t id, to, kind, level;
      std::uint8_t flags;
    };
    const Row rows[] = {{5, 41, 0, 1, 0},     {6, 42, 0, 2, 0},  {7, 43, 1, 0, 0},
                        {8, 44, 3, 1, 0},     {9, 45, 4, 1, 0},  {10, 44, 0, 1, 0x02},
                        {11, 45, 0, 1, 0x10}, {12, 46, 0, 1, 0}, {13, 47, 0, 1, 0}};
    // All roads start at node 40 and differ in their far end, kind, level and closure. Roads 10
    // and 11 have kind 0 and end at ordinary vertices, so closure is the one reason left for
    // leaving them out.
    for (const Row& r : rows) {
      CKaidou* road = world_.World().GetKaidou(r.id);
      road->ends[0] = world_.World().GetMapNode(40);
      road->ends[1] = world_.World().GetMapNode(r.to);
      road->SetRoadKind(static_cast<std::uint8_t>(r.kind));
      road->SetGrade(r.level);
      if ((r.flags & 0x02) != 0) road->SetClosed();
      if ((r.flags & 0x10) != 0) road->SetClosedForGood(true);
    }
    second_ = &world_.Bushou(11);
    second_->SetLocationKyoten(base_);
    second_->SetStatus(BushouStatus::General);
    second_->SetGundan(lordCorps_);
    third_ = &world_.Bushou(12);
    third_->SetLocationKyoten(base_);
    third_->SetStatus(BushouStatus::General);
    third_->SetGundan(lordCorps_);
  }
  CKaidou* Road(std::int32_t id) { return world_.World().GetKaidou(id); }
  // The first officer leads the order through Setup, so the vector must not be empty. The check is
  // an EXPECT because a fatal ASSERT can't be used in a function that returns a value.
  CMeireiKaidou* Issue(CKaidou* road, std::vector<CBushou*> officers) {
    auto* order = static_cast<CMeireiKaidou*>(CreateAndRegisterMeirei(CMeireiKaidou::kKind));
    MeireiRequest args;
    args.officers.push_back(officers.front());
    args.roads.push_back(road);
    EXPECT_TRUE(order->Setup(args));
    // The road panel's helpers join the order after its leader.
    for (std::size_t i = 1; i < officers.size(); ++i) {
      // A helper needs both calls: one enters him in the order's list, the other gives him the
      // order as his own. The commit test checks both sides.
      order->AddOfficer(officers[i]);
      SetBushouMeirei(officers[i], order);
    }
    return order;
  }
  std::vector<std::int32_t> CollectedIds() const {
    std::vector<std::int32_t> ids;
    for (const CKaidou* road : values_.Roads()) ids.push_back(road->GetIndex());
    return ids;
  }

  fixtures::MapDouble map_{world_};
  std::vector<CMapGraphVertex*> vertices_;
  // Installs itself as the edit stage when constructed and puts the previous one back when
  // destroyed, so the recording lasts for one test.
  data_edit_test::RecordingDataEditStage stage_;
  KaidouEditValues values_;
  CBushou* second_ = nullptr;
  CBushou* third_ = nullptr;
};

TEST_F(KaidouEditValuesTest, CollectLeavesOutSeaEndsOddKindsAndClosedRoads) {
  values_.CollectRoads(world_.World());
  EXPECT_EQ(CollectedIds(), (std::vector<std::int32_t>{5, 6, 7}));
  EXPECT_EQ(values_.GetLevel(Road(6)), 2);
  // Roads left out keep no working level and take none.
  values_.SetLevel(Road(8), 4);
  // Road 8 has grade 1, yet the copy answers 0: that is the reply for a road it doesn't hold, not
  // the road's level.
  EXPECT_EQ(values_.GetLevel(Road(8)), 0);
  EXPECT_FALSE(values_.IsChanged());
}

TEST_F(KaidouEditValuesTest, LevelsCycleWithinEachRoadsMaximum) {
  values_.CollectRoads(world_.World());
  std::vector<std::int32_t> shortRoad;
  std::vector<std::int32_t> plainRoad;
  // Road 7 counts from 0 with a maximum of 2, road 5 from 1 with a maximum of 4. Five clicks are a
  // full round of the levels 0 to 4, which brings road 5 back to 1.
  for (int click = 0; click < 5; ++click) {
    values_.CycleLevel(Road(7));
    values_.CycleLevel(Road(5));
    shortRoad.push_back(values_.GetLevel(Road(7)));
    plainRoad.push_back(values_.GetLevel(Road(5)));
  }
  EXPECT_EQ(shortRoad, (std::vector<std::int32_t>{1, 2, 0, 1, 2}));
  EXPECT_EQ(plainRoad, (std::vector<std::int32_t>{2, 3, 4, 0, 1}));
  // Back at its level the road no longer counts as changed.
  values_.SetLevel(Road(7), 0);
  EXPECT_FALSE(values_.IsChanged());
  // RaiseAll stops at the maximum where CycleLevel wraps. Road 6 shows it: from 2 it goes 3, 4 and
  // stays at 4, while wrapping would end at 2.
  for (int i = 0; i < 5; ++i) values_.RaiseAll();
  EXPECT_EQ(values_.GetLevel(Road(7)), 2);
  EXPECT_EQ(values_.GetLevel(Road(6)), 4);
  // LowerAll stops at 0 in the same way: road 5 falls from 4 to 0 in four steps and the fifth
  // leaves it there.
  for (int i = 0; i < 5; ++i) values_.LowerAll();
  EXPECT_EQ(values_.GetLevel(Road(5)), 0);
}

TEST_F(KaidouEditValuesTest, CommitEndsEveryOrderOnAChangedRoadAndKeepsTheOthers) {
  CMeireiKaidou* onChanged = Issue(Road(5), {leader_, second_});
  CMeireiKaidou* onKept = Issue(Road(6), {third_});
  ASSERT_EQ(onChanged->GetOfficerCount(), 2);
  ASSERT_EQ(second_->GetMeirei(), onChanged);
  // A base besides the harness's: every base of the world's list is looked at again.
  CKyoten* other = world_.PlaceKyoten(21, player_);
  // Has to exist before the commit, because it notes the bases tested while it is installed. Its
  // destructor restores the previous test.
  data_edit_test::RecordingFrontLineTest frontLine;

  values_.CollectRoads(world_.World());
  values_.SetLevel(Road(5), 3);
  ASSERT_TRUE(values_.IsChanged());
  values_.Commit(world_.World());

  EXPECT_TRUE(onChanged->IsFinished());
  EXPECT_EQ(onChanged->GetOfficerCount(), 0);
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_EQ(second_->GetMeirei(), nullptr);
  EXPECT_FALSE(onKept->IsFinished());
  EXPECT_EQ(third_->GetMeirei(), onKept);
  EXPECT_EQ(Road(5)->GetGrade(), 3);
  EXPECT_EQ(Road(6)->GetGrade(), 2);
  // Looks for the pair instead of comparing the whole list, so the stage may be told about other
  // roads as well.
  EXPECT_NE(std::find(stage_.roadLevels.begin(), stage_.roadLevels.end(), std::make_pair(5, 3)),
            stage_.roadLevels.end());
  EXPECT_EQ(frontLine.checked.count(base_->GetIndex()), 1u);
  EXPECT_EQ(frontLine.checked.count(other->GetIndex()), 1u);
}

TEST_F(KaidouEditValuesTest, AnUnchangedCopyCommitsNothing) {
  CMeireiKaidou* order = Issue(Road(5), {leader_});
  values_.CollectRoads(world_.World());
  // The level goes from 1 to 2 and back to 1. Commit judges by the difference in level, not by
  // whether the road was touched, so the order lives on and the stage hears nothing.
  values_.CycleLevel(Road(5));
  values_.SetLevel(Road(5), 1);
  values_.Commit(world_.World());
  EXPECT_FALSE(order->IsFinished());
  EXPECT_EQ(leader_->GetMeirei(), order);
  EXPECT_TRUE(stage_.roadLevels.empty());
}

TEST_F(KaidouEditValuesTest, AnOrderOnARoadTheDialogCannotEditSurvives) {
  // Road 8 (kind 3) is not edited; its level is no working level to compare with.
  CMeireiKaidou* order = Issue(Road(8), {leader_});
  values_.CollectRoads(world_.World());
  // A real change on another road makes the commit do its work. Road 8 would read as 0 in the copy
  // against grade 1, so comparing it like the held roads would wrongly end its order.
  values_.SetLevel(Road(5), 4);
  values_.Commit(world_.World());
  EXPECT_FALSE(order->IsFinished());
  EXPECT_EQ(Road(8)->GetGrade(), 1);
}

}  // namespace
