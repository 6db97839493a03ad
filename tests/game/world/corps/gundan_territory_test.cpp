// Corps territory: the bases within range of a centre, and a player clan's bases divided
// among the lord's corps, the corps that keep their ground and a corps for the leftovers.
#include "fixtures/world/corps/territory_row.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Bases 100 (A, the lord's), 101 (B), 102 (C), 103 (D) on map nodes 210..213 in a row at
// site columns 0, 10, 20, 30; the route search reaches all four. Clan 4 is the player's
// and holds A, B and C in its lord's corps; D belongs to clan 5.
class GundanTerritoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetHeadlessPresentation().Clear();
    row_.emplace(world_, 4, 3);
    ASSERT_TRUE(row_->built);
    clan_ = row_->clan;
    other_ = row_->other;
    lordCorps_ = row_->lordCorps;
    bases_ = row_->bases;
    // B lies within the radius, C exactly on it.
    const MapPoint a = bases_[0]->GetPosition();
    const MapPoint c = bases_[2]->GetPosition();
    ASSERT_LT(a.x, c.x);
    params_.Set(ParamId::H07_GUNDAN_RADIUS, c.x - a.x).Set(ParamId::H07_GUNDAN_RADIUS_2, 5);
  }
  std::vector<CKyoten*> InRange(const CSeiryoku* clan, const std::vector<CKyoten*>* exclusion,
                                std::int32_t bonus = 0) {
    std::vector<CKyoten*> out;
    CollectBasesInRange(bases_[0], bonus, clan, exclusion, out);
    return out;
  }
  CBushou* ResideAt(std::int32_t id, CKyoten* base) { return row_->ResideAt(id, base); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::GameRulesDouble rules_;
  std::optional<fixtures::TerritoryRow> row_;
  CSeiryoku* clan_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  std::vector<CKyoten*> bases_;
};

TEST_F(GundanTerritoryTest, BasesStrictlyWithinTheRadiusAndReachedByRoadAreInRange) {
  EXPECT_EQ(InRange(clan_, nullptr), (std::vector<CKyoten*>{bases_[0], bases_[1]}));
  EXPECT_EQ(row_->search.setupFlags, 0x4802);
  EXPECT_EQ(row_->search.setupOrigin, bases_[0]);
  EXPECT_EQ(row_->search.from, CMapGraph::GetInstance().GetElementById(0));
  EXPECT_EQ(row_->search.lastLimit, 5 * GetDailyMarchLength());
  // Without a clan every reached base counts; the exclusion list is left out.
  const std::vector<CKyoten*> exclusion = {bases_[1]};
  EXPECT_EQ(InRange(nullptr, &exclusion), (std::vector<CKyoten*>{bases_[0]}));
  // A bonus of 100 % doubles both reaches: C and D come within the radius.
  EXPECT_EQ(InRange(nullptr, nullptr, 100), bases_);
  EXPECT_EQ(row_->search.lastLimit, 10 * GetDailyMarchLength());
  // Bases the route search does not reach are out of range, however near.
  row_->search.reached.resize(1);
  EXPECT_EQ(InRange(clan_, nullptr), (std::vector<CKyoten*>{bases_[0]}));
  // A centre off the map has no range.
  world_.SetInactive(bases_[0]);
  EXPECT_TRUE(InRange(nullptr, nullptr, 100).empty());
}

TEST_F(GundanTerritoryTest, TerritoryModesWidenOrDropTheRadius) {
  params_.Set(ParamId::GUNDAN_H07ZV_RADIUS_EDIT, 50).Set(ParamId::GUNDAN_H07ZV_RADIUS_EDIT_2, 100);
  CSystemConfig::GetInstance().GetOptions().SetSetting2(15, 1);
  EXPECT_EQ(InRange(clan_, nullptr), (std::vector<CKyoten*>{bases_[0], bases_[1], bases_[2]}));
  EXPECT_EQ(row_->search.lastLimit, 10 * GetDailyMarchLength());
  // Mode 2: every base of the clan that lies in a province, without a route search.
  CSystemConfig::GetInstance().GetOptions().SetSetting2(15, 2);
  row_->search.reached.clear();
  for (std::int32_t node = 210; node <= 212; ++node)
    world_.Record<CMapNode>(node)->SetKuni(world_.World().GetKuni(3));
  world_.Record<CMapNode>(211)->SetKuni(nullptr);
  EXPECT_EQ(InRange(clan_, nullptr), (std::vector<CKyoten*>{bases_[0], bases_[2]}));
  EXPECT_TRUE(InRange(nullptr, nullptr).empty());
}

TEST_F(GundanTerritoryTest, AClanWhoseBasesAllLieAroundItsLordKeepsOneCorps) {
  params_.Set(ParamId::H07_GUNDAN_RADIUS, 100000);
  AssignKyotenToGundan(clan_, bases_[0], true);
  EXPECT_EQ(clan_->GetGundanCount(), 1);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(bases_[i]->GetGundan(), lordCorps_) << i;
  EXPECT_EQ(std::count(rules_.calls.begin(), rules_.calls.end(), "RefreshWorld"), 1);
  EXPECT_TRUE(GetHeadlessPresentation().messageBoxes.empty());
}

TEST_F(GundanTerritoryTest, LeftoversWithAnOfficerFormANewCorpsWithOneGoldAndTenSupplies) {
  lordCorps_->SetGold(5000);
  CBushou* leader = ResideAt(40, bases_[2]);
  AssignKyotenToGundan(clan_, bases_[0], true);
  ASSERT_EQ(clan_->GetGundanCount(), 2);
  CGundan* opened = clan_->GetGundanList().back();
  EXPECT_NE(opened, lordCorps_);
  EXPECT_EQ(opened->GetCommander(), leader);
  EXPECT_EQ(bases_[2]->GetGundan(), opened);
  EXPECT_EQ(bases_[1]->GetGundan(), lordCorps_);
  // No base has soldier capacity: the opened corps starts at the least amounts.
  EXPECT_EQ(opened->GetGold(), 1);
  EXPECT_EQ(opened->GetSupplies(), 10);
  EXPECT_EQ(opened->GetMuskets(), 0);
  EXPECT_EQ(opened->GetHorses(), 0);
  EXPECT_EQ(lordCorps_->GetGold(), 5000);
  // The player hears of the new corps.
  const auto& messages = GetHeadlessPresentation().messages;
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const auto& m) { return m.msgId == 15880; }));
  const auto& sounds = GetHeadlessPresentation().sounds;
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().id, 12);
}

TEST_F(GundanTerritoryTest, LeftoversWithoutOfficersFallToTheLordsCorps) {
  // C is held by a second active corps whose headquarters lies elsewhere.
  CGundan* second = AllocClanGundan(clan_, false);
  ASSERT_NE(second, nullptr);
  second->SetActive(true);
  lordCorps_->RemoveMemberBase(bases_[2]);
  bases_[2]->SetGundan(second);
  second->AddMemberBase(bases_[2]);
  AssignKyotenToGundan(clan_, bases_[0], false);
  EXPECT_EQ(bases_[2]->GetGundan(), lordCorps_);
  EXPECT_EQ(clan_->GetGundanCount(), 2);  // no corps was opened
  EXPECT_TRUE(GetHeadlessPresentation().messageBoxes.empty());
}

TEST_F(GundanTerritoryTest, AComputerClanIsNotReorganized) {
  ResideAt(40, bases_[2]);
  clan_->SetPlayer(false);
  AssignKyotenToGundan(clan_, bases_[0], true);
  EXPECT_EQ(clan_->GetGundanCount(), 1);
  EXPECT_EQ(bases_[2]->GetGundan(), lordCorps_);
  EXPECT_TRUE(rules_.calls.empty());
}

TEST_F(GundanTerritoryTest, ACorpsFromTheLordCorpsTakesItsBasesAndAShareOfTheStock) {
  CBushou* leader = ResideAt(40, bases_[2]);
  lordCorps_->SetGold(3001);
  lordCorps_->SetSupplies(100);
  lordCorps_->SetMuskets(7);
  lordCorps_->SetHorses(0);
  const std::int32_t booked = GetKinLedger().GetCategory(7, false);
  CGundan* corps = CreateGundanFromLordCorps(clan_, bases_[2], leader, {bases_[1], bases_[2]});
  ASSERT_NE(corps, nullptr);
  EXPECT_TRUE(corps->IsActive());
  EXPECT_EQ(corps->GetCommander(), leader);
  EXPECT_EQ(corps->GetHeadquarters(), bases_[2]);
  EXPECT_EQ(corps->GetSlotIndex(), 2);
  EXPECT_EQ(bases_[1]->GetGundan(), corps);
  EXPECT_EQ(bases_[2]->GetGundan(), corps);
  EXPECT_EQ(bases_[0]->GetGundan(), lordCorps_);
  // Neither corps has soldier capacity: each counts as 1, so the lord keeps half, rounded
  // down, and the new corps gets the rest; its gold is booked as category 7.
  EXPECT_EQ(lordCorps_->GetGold(), 1500);
  EXPECT_EQ(corps->GetGold(), 1501);
  EXPECT_EQ(corps->GetSupplies(), 50);
  EXPECT_EQ(lordCorps_->GetMuskets(), 3);
  EXPECT_EQ(corps->GetMuskets(), 4);
  EXPECT_EQ(GetKinLedger().GetCategory(7, false) - booked, 1501);
  // The commander stood at a listed base: he is only attached there; the listed bases
  // move before his own.
  const std::vector<std::string> expected = {
      "AttachBushouToKyoten 102 40",
      "UpdateBushouStanding 40 4 0",
      "MoveKyotenToGundan 101 " + std::to_string(RecordIdOf(corps)),
      "MoveKyotenToGundan 102 " + std::to_string(RecordIdOf(corps)),
      "UpdateBushouStanding 40 4 0",
      "RefreshGundanLinks " + std::to_string(RecordIdOf(corps))};
  std::vector<std::string> calls;
  for (const std::string& call : rules_.calls) {
    if (call.rfind("RefreshKyotenPosts", 0) != 0) calls.push_back(call);
  }
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(CreateGundanFromLordCorps(clan_, bases_[2], nullptr, {bases_[2]}), nullptr);
  EXPECT_EQ(CreateGundanFromLordCorps(nullptr, bases_[2], leader, {bases_[2]}), nullptr);
}

TEST_F(GundanTerritoryTest, ACommanderFromElsewhereIsBroughtToTheHeadquarters) {
  CBushou& leader = world_.Bushou(41);  // stands nowhere the corps holds
  CGundan* corps = CreateGundanFromLordCorps(clan_, bases_[1], &leader, {bases_[1]});
  ASSERT_NE(corps, nullptr);
  const std::vector<std::string> head(rules_.calls.begin(), rules_.calls.begin() + 7);
  EXPECT_EQ(head,
            (std::vector<std::string>{
                "CreateStayOrder 41 - 101", "LeaveCurrentOrder 41", "ReleaseDevelopmentPost 41",
                "MoveBushou 41 " + std::to_string(RecordIdOf(lordCorps_)),
                "AttachBushouToKyoten 101 41", "RefreshCastleLord -", "RefreshWorld"}));
  EXPECT_EQ(leader.GetLocationKyoten(), bases_[1]);
}

TEST_F(GundanTerritoryTest, AReorganizedCorpsHoldsExactlyTheListedBases) {
  CGundan* corps = CreateGundan(clan_, bases_[1], nullptr, true);
  ASSERT_NE(corps, nullptr);
  lordCorps_->RemoveMemberBase(bases_[1]);
  bases_[1]->SetGundan(corps);
  corps->AddMemberBase(bases_[1]);
  CBushou* leader = ResideAt(42, bases_[2]);
  rules_.calls.clear();
  ReorganizeGundan(clan_, corps, bases_[2], leader, {bases_[2], bases_[3]});
  EXPECT_EQ(corps->GetHeadquarters(), bases_[2]);
  EXPECT_EQ(bases_[2]->GetGundan(), corps);
  EXPECT_EQ(bases_[1]->GetGundan(), lordCorps_);  // not listed: back to the lord
  EXPECT_NE(bases_[3]->GetGundan(), corps);       // listed but another clan's
  EXPECT_EQ(corps->GetCommander(), leader);
  ReorganizeGundan(clan_, nullptr, bases_[2], leader, {});
  ReorganizeGundan(nullptr, corps, bases_[2], leader, {});
  EXPECT_EQ(bases_[2]->GetGundan(), corps);
}

TEST_F(GundanTerritoryTest, ReselectingPutsTheFirstOfTheResidentsInCommand) {
  CGundan* corps = CreateGundan(clan_, bases_[2], nullptr, true);
  lordCorps_->RemoveMemberBase(bases_[2]);
  bases_[2]->SetGundan(corps);
  corps->AddMemberBase(bases_[2]);
  CBushou* only = ResideAt(43, bases_[2]);
  ReselectCommander(corps, nullptr);
  EXPECT_EQ(corps->GetCommander(), only);
  rules_.calls.clear();
  ReselectCommander(corps, nullptr);  // already in command: nothing happens
  EXPECT_TRUE(rules_.calls.empty());
  const std::vector<const CBushou*> exclusion = {only};
  ReselectCommander(corps, &exclusion);  // nobody else: the commander stays
  EXPECT_EQ(corps->GetCommander(), only);
}

TEST_F(GundanTerritoryTest, DissolvingIntoTheLordCorpsMergesThenRedistributes) {
  CGundan* corps = CreateGundan(clan_, bases_[2], nullptr, true);
  rules_.calls.clear();
  DissolveIntoLordCorps(corps);
  ASSERT_FALSE(rules_.calls.empty());
  EXPECT_EQ(rules_.calls.front(), "MergeGundanInto " + std::to_string(RecordIdOf(corps)) + " " +
                                      std::to_string(RecordIdOf(lordCorps_)));
  EXPECT_EQ(rules_.calls.back(), "RefreshWorld");
  DissolveIntoLordCorps(nullptr);
}

TEST_F(GundanTerritoryTest, SpokesmenAreTheDevelopmentOfficerUnlessHeIsTheLord) {
  CBushou* fallback = world_.World().GetBushou(kFallbackBushouId);
  EXPECT_EQ(GetBaseSpokesman(nullptr), fallback);
  EXPECT_EQ(GetBaseSpokesman(bases_[1]), fallback);  // no development officer
  CBushou* steward = ResideAt(44, bases_[1]);
  bases_[1]->SetKaihatsuBushou(steward);
  EXPECT_EQ(GetBaseSpokesman(bases_[1]), steward);
  // The lord develops A himself: the corps' best officer speaks instead.
  bases_[0]->SetKaihatsuBushou(clan_->GetDaimyou());
  steward->SetSeiji(90);
  EXPECT_EQ(GetBaseSpokesman(bases_[0]), steward);
  EXPECT_EQ(GetLordBaseSpokesman(lordCorps_), steward);
  EXPECT_EQ(GetLordBaseSpokesman(nullptr), fallback);
}

TEST_F(GundanTerritoryTest, ActiveCorpsFrontLineAndCorpsRange) {
  EXPECT_EQ(CountActiveCorps(clan_), 1);
  CGundan* idle = AllocClanGundan(clan_, false);
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(CountActiveCorps(clan_), 1);
  idle->SetActive(true);
  EXPECT_EQ(CountActiveCorps(clan_), 2);
  EXPECT_EQ(CountActiveCorps(nullptr), 0);

  EXPECT_FALSE(HasFrontLineBase(lordCorps_));
  world_.Contract().SetFrontLine(bases_[2]);
  EXPECT_TRUE(HasFrontLineBase(lordCorps_));
  EXPECT_FALSE(HasFrontLineBase(nullptr));

  // The lord corps' headquarters is A: B lies within its territory, C on its edge, D is
  // another clan's.
  EXPECT_TRUE(IsWithinCorpsRange(lordCorps_, bases_[1], clan_));
  EXPECT_FALSE(IsWithinCorpsRange(lordCorps_, bases_[2], clan_));
  EXPECT_FALSE(IsWithinCorpsRange(lordCorps_, bases_[3], nullptr));
  sources_.SetClanEffect(clan_, 59, 100);  // the clan's bonus doubles the reach
  EXPECT_TRUE(IsWithinCorpsRange(lordCorps_, bases_[3], nullptr));
  EXPECT_FALSE(IsWithinCorpsRange(lordCorps_, bases_[3], clan_));
  // Territory mode 2 without a clan: anything in a province.
  CSystemConfig::GetInstance().GetOptions().SetSetting2(15, 2);
  world_.Record<CMapNode>(213)->SetKuni(world_.World().GetKuni(3));
  EXPECT_TRUE(IsWithinCorpsRange(nullptr, bases_[3], nullptr));
  EXPECT_FALSE(IsWithinCorpsRange(nullptr, bases_[2], nullptr));
}

TEST_F(GundanTerritoryTest, ReassignableBasesLeaveOutTheLordsPlaceAndHeadquarters) {
  // The lord, a named (valid) officer, commands his corps; A is its headquarters and his
  // place.
  clan_->GetDaimyou()->familyName[0] = 'L';
  lordCorps_->SetCommander(clan_->GetDaimyou());
  const std::vector<const CKyoten*> exclusion = {bases_[2]};
  std::vector<CKyoten*> out;
  EXPECT_EQ(CollectReassignableBases(clan_, &exclusion, &out), 2);
  EXPECT_EQ(out, (std::vector<CKyoten*>{bases_[1]}));
  EXPECT_EQ(CollectReassignableBases(clan_, nullptr, nullptr), 2);
  // Without a commander the corps' bases do not count; nor do a computer clan's.
  lordCorps_->SetCommander(nullptr);
  EXPECT_EQ(CollectReassignableBases(clan_, nullptr, nullptr), 0);
  lordCorps_->SetCommander(clan_->GetDaimyou());
  clan_->SetPlayer(false);
  EXPECT_EQ(CollectReassignableBases(clan_, nullptr, nullptr), 0);
}

}  // namespace
