// The program's diplomacy tie rules on the diplomacy tests' world (the player's clan 0 and
// computer clans 1..4, each with one base): installed with the live contracts, the accepted
// proposals and immediate outcomes change the relations they stand for, the refusal's block
// date is the one the proposal gates read, and contact is the province test.
#include "game/world/live/live_gaikou_rules.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/battle/field_battle.h"
#include "game/core/param_table.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/live/live_contracts.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "tests/game/ai/diplomacy/diplomacy_clans.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LiveGaikouRulesTest : public ::testing::Test {
 protected:
  LiveGaikouRulesTest() {
    clans_ = diplomacy_test::PlaceDiplomacyClans(world_, CGameDate().Set(1560, 4, 10, 8));
    // The clan records carry the player's flag as in play (the tie rules read it).
    Clan(0).SetPlayer(true);
    proposal_.Clear();
    Headless().Clear();
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
    SetGaikouRules(&GetLiveGaikouRules());
  }
  ~LiveGaikouRulesTest() override {
    SetGaikouRules(nullptr);
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }
  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  void Resolve(CSeiryoku& r, CSeiryoku& p, std::int32_t kind) {
    SetNegotiationKind(&r, &p, kind);
    SetNegotiationDays(&r, &p, 0);
    ResolveGaikouProposal(&r, &p, kind, &proposal_, false, false);
  }
  // A maiden of the clan, on its maiden list and with its lord's corps.
  CBushou* Maiden(std::int32_t id, CSeiryoku& clan) {
    CBushou* maiden = &world_.Bushou(id);
    maiden->SetFemale(1);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->SetGundan(clan.GetGundan(0));
    clan.AddHime(maiden);
    return maiden;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
  CGaikouProposal proposal_;
};

TEST_F(LiveGaikouRulesTest, AnAcceptedAllianceAlliesBothClansForTheTerm) {
  const struct {
    std::int32_t termClass, value, months;
  } cases[] = {{0, 0, 6}, {1, 0, 12}, {2, 0, 24}, {3, 30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.termClass);
    SetAllianceBoth(&Clan(1), &Clan(2), 0);
    proposal_.amount = c.termClass;
    proposal_.value = c.value;
    Resolve(Clan(1), Clan(2), 0);
    EXPECT_EQ(Clan(1).GetDoumeiMonths(&Clan(2)), c.months);
    EXPECT_EQ(Clan(2).GetDoumeiMonths(&Clan(1)), c.months);
  }
}

TEST_F(LiveGaikouRulesTest, AMarriageTiesBothClansAndReplacesTheAlliance) {
  SetAllianceBoth(&Clan(1), &Clan(2), 12);
  CBushou* bride = Maiden(80, Clan(2));
  CBushou* groom = Clan(1).GetDaimyou();
  proposal_.bride = bride;
  proposal_.groom = groom;
  Resolve(Clan(1), Clan(2), 1);
  EXPECT_TRUE(IsEngumi(&Clan(1), &Clan(2)));
  EXPECT_EQ(bride->spouse, groom);
  EXPECT_EQ(groom->spouse, bride);
  EXPECT_EQ(Clan(1).GetDoumeiMonths(&Clan(2)), 0);
}

TEST_F(LiveGaikouRulesTest, DemandAndOfferMakeTheVassalOfTheRightSide) {
  Resolve(Clan(1), Clan(2), 2);  // subordination demand: the receiver serves
  EXPECT_EQ(Clan(1).GetSuzerain(), &Clan(2));
  Resolve(Clan(4), Clan(3), 4);  // submission offer: the proposer serves
  EXPECT_EQ(Clan(3).GetSuzerain(), &Clan(4));
}

TEST_F(LiveGaikouRulesTest, ABreakOffEndsTheFirstTieAndRecordsIt) {
  SetAllianceBoth(&Clan(1), &Clan(2), 12);
  Clan(2).SetSuzerain(&Clan(1));
  Resolve(Clan(1), Clan(2), 3);
  EXPECT_EQ(Clan(1).GetDoumeiMonths(&Clan(2)), 0);
  EXPECT_EQ(Clan(2).GetDoumeiMonths(&Clan(1)), 0);
  EXPECT_TRUE(HasClanPairSlot(&Clan(2), &Clan(1), kClanPairAllianceBroken));
  EXPECT_EQ(Clan(2).GetSuzerain(), &Clan(1)) << "only the first tie breaks";
  Resolve(Clan(1), Clan(2), 3);
  EXPECT_EQ(Clan(2).GetSuzerain(), nullptr);
}

TEST_F(LiveGaikouRulesTest, CeasefiresByTheBrokerAndByTheMediatingPlayer) {
  params_.Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, 30);
  // A ceasefire brokered by a computer clan; a player broker gives none.
  proposal_.mediator = &Clan(3);
  ApplyGaikouOutcome(&Clan(1), &Clan(2), 3, &proposal_);
  EXPECT_EQ(Clan(1).GetTeisenMonths(&Clan(2)), 6);
  EXPECT_EQ(Clan(2).GetTeisenMonths(&Clan(1)), 6);
  proposal_.mediator = &Clan(0);
  ApplyGaikouOutcome(&Clan(3), &Clan(4), 3, &proposal_);
  EXPECT_EQ(Clan(3).GetTeisenMonths(&Clan(4)), 0);

  // The player mediates between clans 3 and 4: six months, both pay in friendship; an
  // existing longer ceasefire is kept.
  SetFriendship(&Clan(3), &Clan(0), 80);
  SetFriendship(&Clan(4), &Clan(0), 50);
  proposal_.Clear();
  proposal_.mediatedClan = &Clan(4);
  ApplyGaikouOutcome(&Clan(0), &Clan(3), 5, &proposal_);
  EXPECT_EQ(Clan(3).GetTeisenMonths(&Clan(4)), 6);
  EXPECT_EQ(Clan(4).GetTeisenMonths(&Clan(3)), 6);
  EXPECT_EQ(GetFriendship(&Clan(3), &Clan(0)), 50);
  EXPECT_EQ(GetFriendship(&Clan(4), &Clan(0)), 20);
  SetAgreementBBoth(&Clan(3), &Clan(4), 12);
  ApplyGaikouOutcome(&Clan(0), &Clan(3), 5, &proposal_);
  EXPECT_EQ(Clan(3).GetTeisenMonths(&Clan(4)), 12);
}

TEST_F(LiveGaikouRulesTest, PeaceGivesAtLeastSixMonthsOfCeasefire) {
  ApplyGaikouOutcome(&Clan(1), &Clan(2), 4, &proposal_);
  EXPECT_EQ(Clan(1).GetTeisenMonths(&Clan(2)), 6);
  EXPECT_EQ(Clan(2).GetTeisenMonths(&Clan(1)), 6);
}

TEST_F(LiveGaikouRulesTest, AReinforcementNamesAWardOrATargetBase) {
  params_.Set(ParamId::GAIKOU_H07_ENGUN_ENGUNKIKAN, 6);
  params_.Set(ParamId::GAIKOU_H07_ENGUN_TEISENKIKAN, 9);
  // Clan 1 asks clan 2 to defend clan 2's own base, then clan 3 to take clan 4's.
  proposal_.object = Clan(2).GetDaimyou()->GetLocationKyoten();
  ApplyGaikouOutcome(&Clan(1), &Clan(2), 0, &proposal_);
  EXPECT_EQ(Clan(2).GetEngunMonths(&Clan(1)), 6);
  EXPECT_EQ(Clan(1).GetTeisenMonths(&Clan(2)), 9);
  EXPECT_EQ(Clan(2).GetEngunDefence(1), proposal_.object);
  EXPECT_EQ(Clan(2).GetEngunTarget(1), nullptr);
  proposal_.object = Clan(4).GetDaimyou()->GetLocationKyoten();
  ApplyGaikouOutcome(&Clan(1), &Clan(3), 0, &proposal_);
  EXPECT_EQ(Clan(3).GetEngunTarget(1), proposal_.object);
  EXPECT_EQ(Clan(3).GetEngunDefence(1), nullptr);
}

TEST_F(LiveGaikouRulesTest, AProposalThePlayerRefusesBlocksTheProposerOnTheGatesDate) {
  params_.Set(ParamId::GAIKOU_H07_USER_KAIKIN, 90);
  SetAllianceBoth(&Clan(0), &Clan(1), 12);
  Headless().ScriptAnswer(16042, 1);
  Headless().ScriptAnswer(kGaikouReplyQuestionBase - GetGaikouReplyDialogKind(3), 0);
  Resolve(Clan(0), Clan(1), 3);
  EXPECT_TRUE(Headless().questionFailures.empty());
  CGameDate until;
  world_.GameState().GetCurrentDate().AddHoursTo(until, 90 * 24);
  EXPECT_EQ(Clan(1).GetDate(1).ToHours(), until.ToHours());
  EXPECT_EQ(Clan(0).GetDoumeiMonths(&Clan(1)), 12) << "refused: nothing applied";
}

// A field battle that runs while told so and counts the times it was closed.
class ClosableBattle final : public IFieldBattle {
 public:
  ClosableBattle() : previous_(SetFieldBattle(this)) {}
  ~ClosableBattle() { SetFieldBattle(previous_); }
  ClosableBattle(const ClosableBattle&) = delete;
  ClosableBattle& operator=(const ClosableBattle&) = delete;
  bool IsFieldBattleRunning() override { return running; }
  void CloseBattle() override { ++closed; }

  bool running = false;
  std::int32_t closed = 0;

 private:
  IFieldBattle* previous_;
};

TEST(LiveGaikouInterruptTest, AnEnvoyEndsOnlyARunningFieldBattle) {
  ClosableBattle battle;
  CLiveGaikouRules rules;
  rules.InterruptKaisen(4);
  EXPECT_EQ(battle.closed, 0);
  battle.running = true;
  rules.InterruptKaisen(4);
  EXPECT_EQ(battle.closed, 1);
}

// Provinces 10 and 11 are neighbours; clan 1's main castle stands in 10.
TEST(LiveGaikouContactTest, ContactIsTheProvinceTest) {
  fixtures::TestWorld world;
  fixtures::RoadMap map(world);
  CSeiryoku* a = &world.Seiryoku(1);
  CSeiryoku* b = &world.Seiryoku(2);
  CSeiryoku* c = &world.Seiryoku(3);
  world.SetSeiryokuInPlay({a, b, c});
  CKuni* p10 = map.Province(10);
  CKuni* p11 = map.Province(11);
  CKuni* p12 = map.Province(12);
  map.Neighbours(p10, p11);
  map.Neighbours(p11, p12);
  const auto v10 = map.Place(p10, {0, 0});
  const auto v11 = map.Place(p11, {1000, 0});
  const auto v12 = map.Place(p12, {2000, 0});
  map.Road(v10, v11);
  map.Road(v11, v12);
  map.Build(100, 1000);
  map.PlaceBase(100, a, v10, true);
  map.PlaceBase(101, b, v11, false);
  map.PlaceBase(102, c, v12, false);
  CLiveGaikouRules rules;
  const struct {
    CSeiryoku* x;
    CSeiryoku* y;
    bool contact;
  } cases[] = {{a, b, true}, {a, c, false}, {b, c, false}, {a, nullptr, false}};
  for (const auto& k : cases) {
    EXPECT_EQ(rules.AreClansInContact(k.x, k.y), k.contact)
        << k.x->GetIndex() << " " << (k.y != nullptr ? k.y->GetIndex() : -1);
  }
}

}  // namespace
