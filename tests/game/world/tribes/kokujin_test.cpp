// The tribe record: reset values, its saved form, the bounded setters, the support table
// and the soldier bounds.
#include "game/world/tribes/kokujin.h"

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each test builds its own world. A record's saved form is checked by writing one tribe, loading
// the bytes into a different tribe and comparing the two, while the target test saves and loads
// the whole world body instead. The members are destroyed in reverse order, so sources_ and
// params_ go before the world they were set up beside.
class KokujinTest : public ::testing::Test {
 protected:
  CKokujin& Tribe(std::int32_t id) { return *world_.World().GetKokujin(id); }
  // An empty result means the two images agree, which is why the callers compare it with "".
  static std::string Differences(const fixtures::WorldBodyImage& a,
                                 const fixtures::WorldBodyImage& b) {
    return fixtures::SummarizeBodyDifferences(a, b);
  }

  fixtures::TestWorld world_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::ParamOverride params_;
};

TEST_F(KokujinTest, AFreshTribeIsInactiveWithItsUnsetMarks) {
  const CKokujin& tribe = Tribe(0);
  EXPECT_FALSE(tribe.IsOnMap());
  EXPECT_EQ(tribe.GetKind(), -1);
  EXPECT_EQ(tribe.GetLinkId(), -1);
  EXPECT_EQ(tribe.GetDisplayBox()[0], -1.0f);
  EXPECT_EQ(tribe.GetDisplayBox()[3], 1.0f);
}

TEST_F(KokujinTest, AnEmptyTribeWrites488BytesAndItsUnitTargetFollowsTheNode) {
  CKokujin& tribe = Tribe(5);
  const std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(tribe, false);
  // This has to stop the test on failure, because bytes 113 and 114 are indexed next and a shorter
  // vector would be read past its end.
  ASSERT_EQ(bytes.size(), 488u);
  // The map graph has no elements here: the node is written as none.
  EXPECT_EQ(bytes[113], 0xFF);
  EXPECT_EQ(bytes[114], 0xFF);
  CKokujin& copy = Tribe(6);
  // Starts at -1 so that a load that never writes the count cannot pass for one that used up all
  // 488 bytes.
  std::int32_t left = -1;
  ASSERT_TRUE(fixtures::LoadRecordPart(copy, bytes, false, &left));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(copy.GetUnitTarget(), copy.GetNode());
  EXPECT_EQ(fixtures::SaveRecordPart(copy, true), bytes);  // nothing is skipped when typed
}

TEST_F(KokujinTest, APopulatedTribeRoundTrips) {
  CSeiryoku& clan = world_.Seiryoku(4);
  CKokujin& tribe = *world_.PlaceKokujin(9, &clan);
  tribe.SetKind(7);
  tribe.AddUnit(world_.World().GetButai(12));
  tribe.SetBuilding(world_.World().GetShisetsuObj(40));
  tribe.SetRate(&clan, 100);
  tribe.SetPoints(&world_.Seiryoku(5), 300);
  tribe.SetHead(&world_.Bushou(10));
  tribe.SetHistoricalHead(&world_.Bushou(11));
  // The cap has to be set before the soldiers: SetSoldiers cuts its value to a maximum worked out
  // from the cap, so under a cap of less than 1500 the count set below would not be stored whole.
  tribe.SetSoldierCap(2000);
  // A negative value, so that a load that loses the sign is noticed.
  tribe.SetTopPoints(1, -4);
  tribe.SetTopClan(0, &clan);
  tribe.SetMode(2);
  // 1067, like mode 2 above and province 75 below, lies one under a value that the setters ignore
  // (1068, 3 and 76 in RangedSettersIgnoreValuesOutside).
  tribe.SetLinkId(1067);
  tribe.SetHomeProvince(75);
  tribe.SetStayCountdown(9);
  tribe.SetExtraWinOverPaid(true);
  tribe.SetSoldiers(1500);
  const std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(tribe, false);
  // Tribe 10 was neither placed nor set, so what the checks below read from it came out of the
  // bytes.
  CKokujin& copy = Tribe(10);
  ASSERT_TRUE(fixtures::LoadRecordPart(copy, bytes, false));
  // The byte comparison also covers fields without a check of their own below. It cannot notice a
  // field that both the save and the load leave out, which is what the getter checks are for.
  EXPECT_EQ(fixtures::SaveRecordPart(copy, false), bytes);
  EXPECT_STREQ(copy.name, tribe.name);
  EXPECT_EQ(copy.GetKind(), 7);
  EXPECT_EQ(copy.Units(), tribe.Units());
  EXPECT_EQ(copy.GetBuilding(), tribe.GetBuilding());
  EXPECT_EQ(copy.GetRate(&clan), 100);
  EXPECT_EQ(copy.GetPoints(&world_.Seiryoku(5)), 300);
  EXPECT_EQ(copy.GetOwner(), &clan);
  EXPECT_EQ(copy.GetHead(), tribe.GetHead());
  EXPECT_EQ(copy.GetHistoricalHead(), tribe.GetHistoricalHead());
  EXPECT_EQ(copy.GetSoldierCap(), 2000);
  EXPECT_EQ(copy.GetTopPoints(1), -4);
  EXPECT_EQ(copy.GetTopClan(0), &clan);
  EXPECT_EQ(copy.GetMode(), 2);
  EXPECT_EQ(copy.GetLinkId(), 1067);
  EXPECT_EQ(copy.GetHomeProvince(), 75);
  EXPECT_EQ(copy.GetStayCountdown(), 9);
  EXPECT_TRUE(copy.IsExtraWinOverPaid());
  EXPECT_EQ(copy.GetSoldiers(), 1500);
}

// An unset reinforcement target is the tribe's node wherever the node moves, in a game that was
// never saved and in one loaded from a save alike: a target saved as the node loads as unset.
// A target set elsewhere is kept. Saving changes nothing.
TEST_F(KokujinTest, AnUnsetTargetFollowsTheNodeInAGameLoadedFromASave) {
  fixtures::MapDouble map(world_);
  CMapGraphVertex* seat = map.AddVertex(30, {0, 0});
  CMapGraphVertex* road = map.AddVertex(31, {64, 0});
  CMapGraphVertex* camp = map.AddVertex(32, {0, 64});
  CKokujin& unset = *world_.PlaceKokujin(3, nullptr);
  unset.SetNode(seat);
  CKokujin& aimed = *world_.PlaceKokujin(4, nullptr);
  aimed.SetNode(seat);
  aimed.SetUnitTarget(road);
  // The action log already holds news, so the mark a save puts on it changes nothing.
  ASSERT_NE(GetKoudouLog(), nullptr);
  GetKoudouLog()->AddCurrent("news", {});
  // One load first gives every record its loaded form (the fixture's officers are not all
  // in it).
  ASSERT_TRUE(fixtures::LoadWorldBody(fixtures::CaptureWorldBody().bytes));
  // This alone does not tell an unset target from one fixed at the seat, since both tribes still
  // stand there. The move to the camp below separates the two.
  EXPECT_EQ(unset.GetUnitTarget(), seat);
  EXPECT_EQ(aimed.GetUnitTarget(), road);

  const fixtures::WorldBodyImage first = fixtures::CaptureWorldBody();
  ASSERT_FALSE(first.bytes.empty());
  EXPECT_EQ(Differences(first, fixtures::CaptureWorldBody()), "") << "two saves in a row";
  // Both tribes move on: the unset target goes with the node, the set one stays.
  unset.SetNode(camp);
  aimed.SetNode(camp);
  EXPECT_EQ(unset.GetUnitTarget(), camp);
  EXPECT_EQ(aimed.GetUnitTarget(), road);
  // Kept for the end of the test: after `first` is loaded, the same two moves have to produce this
  // image again.
  const fixtures::WorldBodyImage moved = fixtures::CaptureWorldBody();

  // Loading takes back both moves, so the tribes stand at the seat again. The records are filled
  // in place, and the references taken before the load go on being used.
  ASSERT_TRUE(fixtures::LoadWorldBody(first.bytes));
  EXPECT_EQ(Differences(first, fixtures::CaptureWorldBody()), "") << "save, load, save";
  unset.SetNode(camp);
  aimed.SetNode(camp);
  EXPECT_EQ(unset.GetUnitTarget(), camp) << "the loaded game's tribe follows its node too";
  EXPECT_EQ(Differences(moved, fixtures::CaptureWorldBody()), "") << "loaded, then moved";
}

TEST_F(KokujinTest, RangedSettersIgnoreValuesOutside) {
  CKokujin& tribe = Tribe(1);
  // An ignored value raises no error and is not cut to the nearest limit: the link id stays at its
  // reset value of -1 instead of becoming 1067.
  tribe.SetLinkId(1068);
  tribe.SetMode(3);
  tribe.SetHomeProvince(76);
  tribe.SetMode(-1);
  EXPECT_EQ(tribe.GetLinkId(), -1);
  EXPECT_EQ(tribe.GetMode(), 0);
  EXPECT_EQ(tribe.GetHomeProvince(), 0);
  // An index outside is treated differently from a value outside: the write is not dropped, and
  // index 5 ends up in slot 1.
  tribe.SetTopPoints(5, 3);
  EXPECT_EQ(tribe.GetTopPoints(1), 3);
  // No countdown was set on this tribe, and a tick must leave it at 0 instead of taking it to -1.
  tribe.TickStayCountdown();
  EXPECT_EQ(tribe.GetStayCountdown(), 0);
  // The setter returns whether the flag changed, so setting it a second time gives false.
  EXPECT_TRUE(tribe.SetUnitOutFlag(true));
  EXPECT_FALSE(tribe.SetUnitOutFlag(true));
}

TEST_F(KokujinTest, StatusTextIdsSwapKindsSevenAndEleven) {
  CKokujin& tribe = Tribe(1);
  struct Case {
    std::int32_t kind;
    std::int32_t large;
    std::int32_t id;
  };
  // The small ids are 29024 plus the kind, with 7 and 11 exchanged: kind 3 gives 29027, kind 7
  // gives 29024 + 11 = 29035 and kind 11 gives 29024 + 7 = 29031. The large ids are not exchanged:
  // 28773 + 7 = 28780 and 28773 + 11 = 28784.
  for (const Case& c : {Case{7, 0, 29035}, Case{11, 0, 29031}, Case{3, 0, 29027}, Case{7, 1, 28780},
                        Case{11, 1, 28784}}) {
    tribe.SetKind(c.kind);
    EXPECT_EQ(tribe.GetStatusTextId(c.large), c.id) << c.kind;
  }
}

TEST_F(KokujinTest, SupportEntriesAreCreatedOnceAndTheFullTableRefusesNewClans) {
  CKokujin& tribe = Tribe(2);
  // A free entry's old points are added to.
  tribe.SetSupport(0, {nullptr, 40, 0});
  // The clan has no entry yet, so it takes over free slot 0 and its 10 points go on top of the 40
  // left there. The second call finds the clan's own entry and replaces the 50 with 10.
  tribe.SetPoints(&world_.Seiryoku(1), 10);
  EXPECT_EQ(tribe.GetPoints(&world_.Seiryoku(1)), 50);
  tribe.SetPoints(&world_.Seiryoku(1), 10);
  EXPECT_EQ(tribe.GetPoints(&world_.Seiryoku(1)), 10);
  // Clan 1 already holds slot 0, so starting at 1 with a new clan each time fills exactly the
  // slots that remain.
  for (std::int32_t i = 1; i < CKokujin::kSupportSlots; ++i)
    tribe.SetRate(&world_.Seiryoku(10 + i), 5);
  tribe.SetRate(&world_.Seiryoku(100), 50);
  EXPECT_EQ(tribe.GetRate(&world_.Seiryoku(100)), 0);
  // Ownership does not depend on the support table: the clan becomes the owner although it has no
  // entry, and its rate goes on reading as 0.
  tribe.GiveToClan(&world_.Seiryoku(100));
  EXPECT_EQ(tribe.GetOwner(), &world_.Seiryoku(100));
  EXPECT_EQ(tribe.GetRate(&world_.Seiryoku(100)), 0);
}

TEST_F(KokujinTest, SoldiersStayWithinTheMaximumOnSixteenBits) {
  CSeiryoku& clan = world_.Seiryoku(4);
  world_.MakeSeiryokuValid(&clan);
  CKokujin& tribe = *world_.PlaceKokujin(9, &clan);
  tribe.SetSoldierCap(3000);
  EXPECT_EQ(CKokujin::CalcMaxSoldiers(&tribe, false, false), 3000);
  // The clan's effect of 20 works as a percentage on the cap: 3000 * 120 / 100 = 3600.
  sources_.SetClanEffect(&clan, 5, 20);
  EXPECT_EQ(CKokujin::CalcMaxSoldiers(&tribe, false, false), 3600);
  // The setters return the count actually stored: 5000 is cut to 3600, taking 4000 from that stops
  // at 0, and -3 becomes 0.
  EXPECT_EQ(tribe.SetSoldiers(5000), 3600);
  EXPECT_EQ(tribe.SubtractSoldiers(4000), 0);
  EXPECT_EQ(tribe.AddSoldiers(100), 100);
  EXPECT_EQ(tribe.SetSoldiers(-3), 0);
  // A cap of 0: the maximum is 0 and nothing is added.
  tribe.SetSoldierCap(0);
  EXPECT_EQ(tribe.AddSoldiers(100), 0);
}

TEST_F(KokujinTest, TheCapGrowsOnlyInEarlyJanuaryFromTheSecondYear) {
  // With a cap of 1000 the raise would give 1100, which the limit cuts to the 1050 expected below.
  params_.Set(ParamId::KOKUJIN_H07_HEISUU_JOUGEN_UP, 100)
      .Set(ParamId::KOKUJIN_H07_HEISUU_MAX, 1050);
  CKokujin& tribe = Tribe(3);
  tribe.SetSoldierCap(1000);
  world_.StartGame(CGameDate{}.Set(1560, 1, 5, 0));
  // The date is already 5 January, so the months played are all that holds the raise back: 11 are
  // too few and 12 are enough.
  world_.GameState().ElapsedMonths = 11;
  CKokujin::RaiseSoldierCap(&tribe);
  EXPECT_EQ(tribe.GetSoldierCap(), 1000);
  world_.GameState().ElapsedMonths = 12;
  // With the second argument true the maximum already includes the coming raise, so it can be read
  // without changing the cap.
  EXPECT_EQ(CKokujin::CalcMaxSoldiers(&tribe, true, false), 1050);
  world_.GameState().SetCurrentDate(CGameDate{}.Set(1561, 1, 11, 0));
  // From 500 a raise would reach 600, well under the limit of 1050, so an unchanged cap shows that
  // the date, 11 January, stopped it.
  tribe.SetSoldierCap(500);
  CKokujin::RaiseSoldierCap(&tribe);
  EXPECT_EQ(tribe.GetSoldierCap(), 500);
}

TEST_F(KokujinTest, TheWorthIsTheHeadsEffectiveIntelligence) {
  CKokujin& tribe = Tribe(3);
  const CMapObject& object = tribe;
  EXPECT_EQ(object.GetMaxResidentWorth(), 0);
  CBushou& head = world_.Bushou(50);
  head.SetFamilyName("Ii");
  head.SetChiryaku(64);
  tribe.SetHead(&head);
  // The comparison is with the getter and not with 64, as the officer's effective value may differ
  // from the one set. The check after it rules out that both are 0.
  EXPECT_EQ(object.GetMaxResidentWorth(), head.GetChiryaku());
  EXPECT_GT(object.GetMaxResidentWorth(), 0);
}

TEST_F(KokujinTest, TheSortNameWritesTheLongVowelsAsPlainVowels) {
  CKokujin& tribe = Tribe(3);
  tribe.SetName("Iga");
  EXPECT_STREQ(tribe.GetSortName(), "Iga");
  // The single byte 0xA5 is written as a capital O. The hex escape ends at the g only because g is
  // no hex digit; a letter from a to f there would be read as part of it.
  tribe.SetName("K\xA5ga");
  EXPECT_STREQ(tribe.GetSortName(), "KOga");
}

TEST_F(KokujinTest, TheProvinceIsTheOneOfTheTribesNetworkNode) {
  fixtures::MapDouble map(world_);
  CKokujin& tribe = Tribe(3);
  const CMapObject& object = tribe;
  EXPECT_EQ(object.GetKuni(), nullptr);  // no node
  CMapGraphVertex* vertex = map.AddVertex(30, {0, 0});
  tribe.SetNode(vertex);
  EXPECT_EQ(object.GetKuni(), nullptr);  // the node has no province
  CKuni* kuni = world_.World().GetKuni(8);
  // The province is looked up by way of the vertex's id: vertex 30 leads to map node 30, and that
  // node holds the province.
  world_.World().GetMapNode(30)->SetKuni(kuni);
  EXPECT_EQ(object.GetKuni(), kuni);
}

TEST_F(KokujinTest, TheModelBoxComesFromTheBuildingsModelAndIsRebuiltAfterALoad) {
  // The view is shared between tests, so it is emptied here as well as at the end, which a failed
  // ASSERT would not reach.
  CRecordingMapView& view = GetHeadlessMapView();
  view.Clear();
  CKokujin& tribe = *world_.PlaceKokujin(3, nullptr);
  // The nines show whether a refused call wrote to the caller's box.
  float box[4] = {9.0f, 9.0f, 9.0f, 9.0f};
  EXPECT_FALSE(tribe.GetModelBox(box));  // no building: untouched
  EXPECT_EQ(box[0], 9.0f);
  CShisetsuObj* site = world_.World().GetShisetsuObj(310);
  site->Place(site->GetShisetsu(), {128, 64}, 0, CShisetsuObj::kStateStanding, false);
  tribe.SetBuilding(site);
  EXPECT_FALSE(tribe.GetModelBox(box));  // no model yet
  BuildingModelInfo model;
  const float shown[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  std::copy(std::begin(shown), std::end(shown), model.box);
  view.buildingModels.push_back({site, model});
  ASSERT_TRUE(tribe.GetModelBox(box));
  EXPECT_EQ(box[2], 3.0f);

  // Neither the marker point nor the box is saved: the world places the tribe again.
  world_.World().ReattachMapObjects();
  // The tribe takes its point from the building and its box from the model the view lists for that
  // building, so both have to be there before the reattach.
  EXPECT_EQ(tribe.GetMapPoint(), site->GetMapPoint());
  EXPECT_TRUE(std::equal(shown, shown + 4, tribe.GetDisplayBox()));
  // The listed entry points to a building of this test's world, which is gone once the test ends.
  view.Clear();
}

}  // namespace
