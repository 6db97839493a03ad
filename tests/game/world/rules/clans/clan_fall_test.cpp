// A clan's fall: captured at its last base, it leaves every list and tie of the world, its
// officers go free and its maidens and stratagem records go, and the end-of-game check runs
// once even when its remaining map objects change hands on the way; the player's last clan
// ends the game; what a fallen clan's officers and treasures keep.
#include "game/world/rules/clans/clan_fall.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/clans/rengou.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/order_rules_forwarder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

class ClanFallTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  ClanFallTest() : BushouRulesWorld(true), previous_(SetDeathRules(&rules_)) {
    clanC = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clanC, &world_.Bushou(93));
    world_.SetSeiryokuInPlay({clanA, clanB, clanC});
    for (CSeiryoku* clan : {clanA, clanB, clanC})
      world_.GameState().SeiryokuRefList.push_back(clan);
    // The corps the world fixture keeps for clan B's placed bases is one of its corps.
    clanB->AddGundan(world_.CorpsOf(clanB), false);
    GetHeadlessPresentation().Clear();
    GetHeadlessSceneRequests().requests.clear();
  }
  ~ClanFallTest() override {
    SetDeathRules(previous_);
    for (CSeiryoku* clan : {clanA, clanB, clanC}) clan->SetPlayer(false);
  }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  void Capture(CKyoten* base, CGundan* corps) {
    TransferKyoten(base, corps, nullptr, false, false, false, false);
  }
  static bool Lists(const GameList<CSeiryoku*>& list, const CSeiryoku* clan) {
    return std::find(list.begin(), list.end(), clan) != list.end();
  }

  rules_test::OrderRulesForwarder orders_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::MapDouble map_{world_};
  CDeathRules rules_;
  IDeathRules* previous_;
  CSeiryoku* clanC = nullptr;
};

TEST_F(ClanFallTest, ACapturedLastBaseRemovesTheClanFromEveryTieAndListOnce) {
  CBushou* retainer = Serve(92, baseB);
  CBushou* maiden = &world_.Bushou(96);
  maiden->SetFamilyName("Hime");
  maiden->SetFemale(1);
  maiden->SetStatus(BushouStatus::Hime);
  SetBushouGundan(maiden, corpsB);
  clanB->AddHime(maiden);
  // An inactive base the clan still owns changes hands during the fall and re-enters the
  // capture rule.
  CKyoten* ruin = world_.PlaceKyoten(201, clanB);
  ruin->SetGundan(corpsB);
  world_.World().AddKyoten(ruin);
  world_.SetInactive(ruin);
  // Ties with clan C of every kind.
  SetAllianceBoth(clanB, clanC, 12);
  SetAgreementBBoth(clanB, clanC, 6);
  clanC->SetEngunMonths(clanB, 4);
  clanB->SetEngunMonths(clanC, 4);
  clanB->GetRelation(clanC->GetIndex())->engumiBushou = &world_.Bushou(93);
  clanC->GetRelation(clanB->GetIndex())->engumiBushou = retainer;
  clanC->SetSuzerain(clanB);
  clanC->SetKousenMonths(clanB, 18);
  clanC->SetShiseiIkouMonths(clanB, 21);
  clanC->SetEngunCounter(clanB, 2);
  CRengou* rengou = world_.World().GetRengou(0);
  world_.MakeRengouValid(rengou, clanC);
  AddRengouMember(*rengou, clanC, true);
  AddRengouMember(*rengou, clanB, true);
  // A stratagem record on the retainer.
  CKeiryakuSlot* slot = world_.GameState().GetPactSlot(3);
  slot->target = 92;
  slot->targetClan = static_cast<std::uint8_t>(clanB->GetIndex());
  retainer->SetPactIndex(3);
  // A tribe that leaned wholly on the clan, and a remark of its corps on the board.
  CKokujin* tribe = world_.PlaceKokujin(7, nullptr);
  tribe->SetRate(clanB, 100);
  world_.World().GetRemarkBoard()->AddRemark(corpsB, "holding", 1, 0);
  ASSERT_EQ(world_.World().GetRemarkBoard()->GetUsedCount(), 1);

  Capture(baseB, corpsA);

  EXPECT_FALSE(Lists(world_.World().GetSeiryokuList(), clanB));
  EXPECT_FALSE(Lists(world_.GameState().SeiryokuRefList, clanB));
  EXPECT_FALSE(clanB->IsValid());
  for (CSeiryoku* clan : {clanA, clanC}) {
    EXPECT_EQ(clan->GetDoumeiMonths(clanB), 0);
    EXPECT_EQ(clan->GetTeisenMonths(clanB), 0);
    EXPECT_EQ(clan->GetEngunMonths(clanB), 0);
    EXPECT_FALSE(clan->HasMarriageTieWith(clanB));
    EXPECT_NE(clan->GetSuzerain(), clanB);
    EXPECT_EQ(clan->GetKousenMonths(clanB), 0);
    EXPECT_EQ(clan->GetShiseiIkouMonths(clanB), 0);
    EXPECT_EQ(clan->GetEngunCounter(clanB), 0);
  }
  EXPECT_FALSE(rengou->HasMember(clanB));
  EXPECT_EQ(world_.GameState().GetCoalitionRecord(0).markers[clanB->GetIndex()], 120);
  EXPECT_EQ(tribe->GetRate(clanB), 0);
  EXPECT_EQ(world_.World().GetRemarkBoard()->GetUsedCount(), 0);
  EXPECT_EQ(*slot, CKeiryakuSlot{});
  EXPECT_EQ(retainer->pactIndex, 255);
  EXPECT_TRUE(maiden->IsGone());
  EXPECT_EQ(retainer->GetGundan(), nullptr);
  EXPECT_EQ(world_.Bushou(91).GetGundan(), nullptr);
  EXPECT_EQ(ruin->GetGundan(), corpsA);
  EXPECT_EQ(corpsB->GetSeiryoku(), nullptr);
  // Clan A now holds every base: the end-of-game check ran once and started the ending.
  EXPECT_EQ(map_.endings.size(), 1u);
  rengou->Reset();
  clanC->SetRengou(nullptr);
}

// Clan B leads the coalition on its side against the coalition C leads against it: the fall
// of B ends the coalition war, and neither coalition is left naming the fallen clan.
TEST_F(ClanFallTest, TheFallOfACoalitionsLeaderEndsBothCoalitions) {
  CRengou* against = world_.World().GetRengou(0);
  world_.MakeRengouValid(against, clanC);
  AddRengouMember(*against, clanC, true);
  AddRengouMember(*against, clanA, true);
  against->SetTarget(clanB);
  CRengou* beside = world_.World().GetRengou(1);
  world_.MakeRengouValid(beside, clanB);
  AddRengouMember(*beside, clanB, true);
  beside->SetTarget(clanC);
  ASSERT_TRUE(BothRengouValid());

  Capture(baseB, corpsA);

  EXPECT_FALSE(clanB->IsValid());
  EXPECT_EQ(GetRengou(0), nullptr);
  EXPECT_EQ(GetRengou(1), nullptr);
  EXPECT_EQ(clanA->GetRengou(), nullptr);
  EXPECT_EQ(clanC->GetRengou(), nullptr);
  EXPECT_EQ(world_.GameState().CoalitionRecruitCounter, -1);
}

TEST_F(ClanFallTest, ThePlayersLastClanFallingEndsTheGame) {
  clanB->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsB);
  Capture(baseB, corpsA);
  EXPECT_EQ(world_.GameState().GetPlayerGundan(), nullptr);
  const auto& requests = GetHeadlessSceneRequests().requests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type, 16);
  EXPECT_TRUE(map_.endings.empty());
}

TEST_F(ClanFallTest, WhileAnotherPlayerClanRemainsPlayGoesOn) {
  clanA->SetPlayer(true);
  clanB->SetPlayer(true);
  world_.GameState().SetPlayerGundan(corpsA);
  Capture(baseB, corpsA);
  EXPECT_TRUE(GetHeadlessSceneRequests().requests.empty());
  EXPECT_EQ(world_.GameState().GetPlayerGundan(), corpsA);
  EXPECT_FALSE(clanB->IsValid());
}

TEST_F(ClanFallTest, AHistoricalClanKeepsItsCrestAndNameAFoundedOneLosesThem) {
  for (const std::int32_t history : {1, 0}) {
    SCOPED_TRACE(history);
    CSeiryoku* clan = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(clan, &world_.Bushou(97));
    clan->SetSignedValue(history);
    clan->SetKamon(42);
    clan->SetName("Oda");
    rules_.DestroySeiryoku(clan, corpsA, nullptr, &world_.Bushou(97), false);
    EXPECT_FALSE(clan->IsValid());
    EXPECT_EQ(clan->GetKamon(), history == 1 ? 42 : -1);
    EXPECT_STREQ(clan->GetRawName(), history == 1 ? "Oda" : "");
    world_.SetValid(RecordTable::Seiryoku, 6, false);
  }
}

TEST_F(ClanFallTest, ReleaseLeavesGoneOfficersAndOtherClansAlone) {
  CBushou* gone = Serve(92, baseB);
  gone->SetStatus(BushouStatus::Gone);
  gone->SetChuuseiFactor(4, 7);
  CBushou* stranger = Serve(60, baseA);
  stranger->SetChuuseiFactor(4, 7);
  CBushou* freed = Serve(61, baseB);
  freed->SetChuuseiFactor(4, 7);
  for (CBushou* officer : {gone, stranger, freed}) ReleaseSeiryokuBushou(clanB, officer);
  EXPECT_EQ(gone->chuuseiFactors[4], 7);
  EXPECT_EQ(stranger->chuuseiFactors[4], 7);
  EXPECT_EQ(freed->chuuseiFactors[4], 0);
  EXPECT_EQ(freed->GetFlag22(), 1);
  EXPECT_EQ(freed->GetGundan(), nullptr);
  gone->SetStatus(BushouStatus::General);
  ReleaseSeiryokuBushou(clanB, gone);
  SettleFallenCaptive(clanB, stranger);
  EXPECT_TRUE(stranger->IsGeneral());
}

// An officer won over by the clan brought his treasure: it names the clan without being in its
// stock, and forgets the clan at the fall as the stock's treasures do.
TEST_F(ClanFallTest, ATreasureNamingTheClanOutsideItsStockForgetsIt) {
  CKahou* brought = world_.World().GetKahou(3);
  brought->SetOwnerClan(clanB);
  brought->SetState(CKahou::kStateOwned);
  brought->SetHolder(Serve(92, baseB));
  ASSERT_TRUE(clanB->GetKahouList().empty());

  Capture(baseB, corpsA);

  EXPECT_FALSE(clanB->IsValid());
  EXPECT_EQ(brought->GetOwnerClan(), nullptr);
  EXPECT_EQ(brought->GetState(), CKahou::kStateOwned);
  brought->SetHolder(nullptr);
}

TEST_F(ClanFallTest, AFallenTreasureHeldByAnOfficerKeepsItsState) {
  CKahou* held = world_.World().GetKahou(1);
  CKahou* stored = world_.World().GetKahou(2);
  for (CKahou* treasure : {held, stored}) {
    treasure->SetOwnerClan(clanB);
    treasure->SetState(CKahou::kStateOwned);
  }
  held->SetHolder(&world_.Bushou(91));
  ClearFallenKahou(clanB, held);
  ClearFallenKahou(clanB, stored);
  EXPECT_EQ(held->GetOwnerClan(), nullptr);
  EXPECT_EQ(held->GetState(), CKahou::kStateOwned);
  EXPECT_EQ(stored->GetOwnerClan(), nullptr);
  EXPECT_EQ(stored->GetState(), CKahou::kStateUnowned);
  held->SetHolder(nullptr);
}

}  // namespace
