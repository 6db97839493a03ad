// Corps instructions, proposals, trait teaching, innovation and the scheduling of the
// periodic corps passes.
#include "game/world/corps/gundan_passes.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/gundan_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/siege_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Policy ids of the fixture and the behaviours they have.
constexpr std::int32_t kPlainPolicy = 0;
// The constructor gives each of these three policies a single behaviour bit, so a test can switch
// one behaviour on or off by changing the policy of the corps.
constexpr std::int32_t kTransportPolicy = 1;   // behaviour 2
constexpr std::int32_t kInnovationPolicy = 2;  // behaviour 5
constexpr std::int32_t kDefensivePolicy = 3;   // behaviour 6

// The scene is a player's clan with two corps: the lord's corps with base 100, and corps_ with
// base 101 and officer 30 as its commander. Most passes are run on corps_, with the lord's corps
// as its partner.
class GundanPassesTest : public ::testing::Test {
 protected:
  GundanPassesTest() {
    world_.StartGame(CGameDate().Set(1561, 5, 10, 8));
    world_.World().GetGundanHoushin(kTransportPolicy)->behaviourBits = 1u << 2;
    world_.World().GetGundanHoushin(kInnovationPolicy)->behaviourBits = 1u << 5;
    world_.World().GetGundanHoushin(kDefensivePolicy)->behaviourBits = 1u << 6;
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    clan_->SetPlayer(true);
    lordCorps_ = world_.CorpsOf(clan_);
    // The lord's corps joins the clan before the second corps is opened, so it takes slot 0 and
    // corps_ gets a later one. The test of the shown corps relies on this order.
    clan_->AddGundan(lordCorps_, false);
    world_.GameState().SetPlayerGundan(lordCorps_);
    lordBase_ = world_.PlaceKyoten(100, clan_);
    lordCorps_->AddMemberBase(lordBase_);
    corps_ = AllocClanGundan(clan_, true);
    corps_->SetActive(true);
    base_ = world_.World().GetKyoten(101);
    // PlaceKyoten is given a clan and not a corps, so base 101 is tied to corps_ by hand in both
    // directions: here from the base to the corps, and below through the member list of the corps.
    base_->SetGundan(corps_);
    world_.SetActive(base_);
    corps_->AddMemberBase(base_);
    commander_ = &world_.Bushou(30);
    commander_->SetGundan(corps_);
    corps_->SetCommander(commander_);
    // The recorder is reached through a global accessor, so it is emptied before and after each
    // test. Otherwise a message from the setup or from another test could satisfy MessageShown.
    GetHeadlessPresentation().Clear();
  }
  ~GundanPassesTest() override { GetHeadlessPresentation().Clear(); }

  // This looks at everything recorded since the last Clear and does not count. A test that expects
  // a message to be absent after an earlier one has to clear the recorder in between.
  bool MessageShown(std::int32_t msgId) const {
    const auto& messages = GetHeadlessPresentation().messages;
    return std::any_of(
        messages.begin(), messages.end(),
        [msgId](const CRecordingPresentation::Message& m) { return m.msgId == msgId; });
  }

  // Members are built in this order and destroyed in reverse, so the world exists before the
  // overrides and the service double and outlives them.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GundanServicesDouble services_;
  CSeiryoku* clan_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* lordBase_ = nullptr;
  CKyoten* base_ = nullptr;
  CBushou* commander_ = nullptr;
};

TEST_F(GundanPassesTest, TheCorpsInstructionIsStoredForAValidCorpsOnly) {
  SetCorpsInstruction(corps_, lordCorps_, lordCorps_, 1, 3, true, false, 2);
  EXPECT_EQ(corps_->GetRivalCorps(), lordCorps_);
  EXPECT_EQ(corps_->GetCooperatingCorps(), lordCorps_);
  EXPECT_EQ(corps_->GetSettingA(), 1);
  EXPECT_EQ(corps_->GetSettingB(), 3);
  // The mask 0x6 covers the two boolean arguments. The first sets bit 1 and the second bit 2, so
  // true and false give 0x2.
  EXPECT_EQ(corps_->GetFlags() & 0x6, 0x2);
  EXPECT_EQ(corps_->GetInstructionParameter(), 2);
  // The arguments are a real rival and nonzero numbers, so any write to the invalid corps would
  // show in the two checks below.
  CGundan* invalid = world_.World().GetGundan(250);
  SetCorpsInstruction(invalid, lordCorps_, nullptr, 1, 1, true, true, 1);
  EXPECT_EQ(invalid->GetRivalCorps(), nullptr);
  EXPECT_EQ(invalid->GetInstructionParameter(), 0);
}

TEST_F(GundanPassesTest, LinksThatAreNoLongerCandidatesAreCleared) {
  CGundan* other = AllocClanGundan(clan_, true);
  corps_->SetRivalCorps(other);
  corps_->SetCooperatingCorps(lordCorps_);
  corps_->SetTransportPartner(other);  // inactive and not led by the lord
  corps_->SetTransportLevel(TransportGood::Gold, 2);
  CButai* unit = world_.PlaceButai(5, clan_);
  base_->AddButai(unit);
  unit->SetFlags(kButaiFlagCooperation);
  SetCorpsTargetMark(unit, true);
  // The double lists the lord's corps as the one possible cooperation partner of corps_. No rival
  // or transport partner is offered, so those links count as outdated.
  services_.cooperation[corps_] = {lordCorps_};

  // Only links to the lord's corps are examined: the rival and the partner stay.
  ValidateCorpsLinks(clan_, lordCorps_);
  EXPECT_EQ(corps_->GetRivalCorps(), other);
  EXPECT_EQ(corps_->GetTransportPartner(), other);
  EXPECT_EQ(corps_->GetCooperatingCorps(), lordCorps_);

  // A null second argument examines the links whatever corps they point to. The cooperation
  // survives because the double still lists it.
  ValidateCorpsLinks(clan_, nullptr);
  EXPECT_EQ(corps_->GetRivalCorps(), nullptr);
  EXPECT_EQ(corps_->GetCooperatingCorps(), lordCorps_);
  EXPECT_EQ(corps_->GetTransportPartner(), nullptr);
  // Dropping the partner also resets the levels of the goods, here from 2 to 0, so no level is
  // left without a receiver.
  EXPECT_EQ(corps_->GetTransportLevel(TransportGood::Gold), 0);

  services_.cooperation.clear();
  // A null clan does not mean that there is nothing to do: the check still reaches corps_ and
  // drops the cooperation.
  ValidateCorpsLinks(nullptr, nullptr);
  EXPECT_EQ(corps_->GetCooperatingCorps(), nullptr);
  EXPECT_EQ(unit->GetFlags(), 0U);  // the cooperation mark is gone
  // The target mark is not among the bits that GetFlags returns, so the flags can be 0 while the
  // mark stays. Ending a cooperation must not take a unit off its target.
  EXPECT_TRUE(HasCorpsTargetMark(unit));
}

TEST_F(GundanPassesTest, BasesAreCountedByThreat) {
  CKyoten* second = world_.World().GetKyoten(102);
  corps_->AddMemberBase(second);
  // This flag is what puts base_ into the front count.
  base_->SetFlag(23, 1);
  // front starts at 1 to show that the function adds to its arguments: 1 + 1 = 2. A caller that
  // wants plain counts has to pass zeros.
  std::int32_t front = 1, near = 0, rest = 0;
  CountBasesByThreat(corps_, front, near, rest);
  EXPECT_EQ(front, 2);  // the counters are added to
  // The second base may fall into either group, so the sum is checked and the test does not depend
  // on where that base lies.
  EXPECT_EQ(near + rest, 1);
}

class GundanTransportProposalTest : public GundanPassesTest {
 protected:
  GundanTransportProposalTest() {
    corps_->SetPolicyById(kTransportPolicy);
    // The four resource rates are percentages for the transport levels 0 to 3. At level 3 a stock
    // of 1300 gold gives 1300 * 50 / 100 = 650.
    params_.Set(ParamId::ALGO_H07_GUNBI_KOUNYUU_KIN, 100)
        .Set(ParamId::ALGO_H07_BAIKYAKU_JOUBI_HYOUROU_RATE, 100)
        .Set(ParamId::BUTAI_CARRY_GUNBA_PARAM, 50)
        .Set(ParamId::BUTAI_CARRY_TEPPOU_PARAM, 50)
        .Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE0, 0)
        .Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE1, 10)
        .Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE2, 30)
        .Set(ParamId::GUNDAN_YUSOU_RESOURCE_RATE3, 50)
        .Set(ParamId::GUNDAN_TEIAN_YUSOU_BASE, 10)
        .Set(ParamId::GUNDAN_TEIAN_YUSOU_INTERVAL, 4);
    services_.soldierNeed[{corps_, 1}] = 100;
    services_.soldierNeed[{lordCorps_, 1}] = 1000;
    world_.Contract().SetFrontLine(lordBase_);
    // The lord's corps lacks gold and supplies.
    Stocks(lordCorps_, 0, 500, 1000, 1000);
  }
  // The order is gold, supplies, horses, muskets. Setting all four at once leaves nothing over
  // from an earlier call.
  static void Stocks(CGundan* corps, std::int32_t gold, std::int32_t supplies, std::int32_t horses,
                     std::int32_t muskets) {
    corps->SetGold(gold);
    corps->SetSupplies(supplies);
    corps->SetHorses(horses);
    corps->SetMuskets(muskets);
  }
};

// A good wins the choice only if its amount is strictly larger than the others. With 550 against
// 550 neither gold nor supplies wins.
TEST_F(GundanTransportProposalTest, ATieForTheLargestAmountFallsToMuskets) {
  Stocks(corps_, 1100, 1100, 2000, 2000);  // gold and supplies both 550 at level 3
  ProposeTransport(corps_);
  EXPECT_FALSE(MessageShown(16566));  // muskets at level 0: nothing to send
  EXPECT_TRUE(services_.shown.empty());
  EXPECT_EQ(corps_->GetTransportPartner(), nullptr);
}

TEST_F(GundanTransportProposalTest, TheLargestGoodIsProposedAndTheAnswerKept) {
  Stocks(corps_, 1300, 1100, 2000, 2000);  // gold 650 beats supplies 550
  // This is the scripted reply to the question the pass puts to the player. Acceptance stores the
  // partner and the level of the chosen good alone, so supplies stay at 0.
  services_.answer = true;
  ProposeTransport(corps_);
  EXPECT_TRUE(MessageShown(16566));
  ASSERT_EQ(services_.shown.size(), 1u);
  EXPECT_EQ(corps_->GetTransportPartner(), lordCorps_);
  EXPECT_EQ(corps_->GetTransportLevel(TransportGood::Gold), 3);
  EXPECT_EQ(corps_->GetTransportLevel(TransportGood::Supplies), 0);

  // The accepted transport has to be cleared first, or the partner it left would hide what the
  // refusal does.
  corps_->ClearTransport();
  services_.answer = false;
  ProposeTransport(corps_);
  EXPECT_EQ(corps_->GetTransportPartner(), nullptr);
  // Countdown 3 belongs to the transport proposal, and a refusal loads it with the interval
  // parameter, 4 here.
  EXPECT_EQ(corps_->GetCountdown(3), 4);
  // A countdown of 1 holds the next proposal back.
  corps_->SetCountdown(3, 1);
  services_.shown.clear();
  ProposeTransport(corps_);
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(GundanTransportProposalTest, OnlyATransportingPolicyOfThePlayerProposes) {
  // These are the stocks that lead to a proposal in the test above, so the policy and then the
  // player flag are the only things that can stop it.
  Stocks(corps_, 1300, 1100, 2000, 2000);
  corps_->SetPolicyById(kPlainPolicy);
  ProposeTransport(corps_);
  EXPECT_TRUE(services_.shown.empty());
  corps_->SetPolicyById(kTransportPolicy);
  clan_->SetPlayer(false);
  ProposeTransport(corps_);
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(GundanPassesTest, AnExperiencedCommanderTeachesAHeldTraitToAResident) {
  fixtures::GameRulesDouble rules;
  // The threshold is inclusive or just above 4999: at 4999 nothing is taught, and the later call
  // uses 20000 to be well past it.
  params_.Set(ParamId::GUNDANCHOUTOKUGI_EXP, 5000);
  CTokusei* trait = world_.World().GetTokusei(12);
  world_.MakeTokuseiValid(trait);
  trait->tier = 1;
  trait->category = 0;
  CTokusei* untaught = world_.World().GetTokusei(13);
  world_.MakeTokuseiValid(untaught);
  untaught->tier = 1;
  untaught->category = 6;  // category 6 is never taught
  commander_->SetTokusei(12, 1);
  commander_->SetTokusei(13, 1);
  CBushou* student = &world_.Bushou(31);
  student->SetGundan(corps_);
  base_->Residents(0)->push_back(student);
  // The commander stands in the same list as the student, so the pass has to choose between them.
  // The expected call names officer 31.
  base_->Residents(0)->push_back(commander_);
  world_.Contract().listRules.canLearnTokusei = [](const CBushou*, std::int32_t id, std::int32_t) {
    return id == 12;
  };

  commander_->kouseki = 4999;
  TeachCommanderTrait(corps_);
  EXPECT_TRUE(rules.calls.empty());
  commander_->kouseki = 20000;  // a draw of 0: always the first trait
  TeachCommanderTrait(corps_);
  ASSERT_EQ(rules.calls, (std::vector<std::string>{"LearnTokusei 31 12"}));
  EXPECT_TRUE(MessageShown(16577));
  EXPECT_TRUE(MessageShown(18666));

  rules.calls.clear();
  // The commander still has 20000 experience and a trait to teach, so this rule alone makes the
  // call do nothing.
  rules.canBeTaught = false;
  TeachCommanderTrait(corps_);
  EXPECT_TRUE(rules.calls.empty());
}

class GundanInnovationTest : public GundanPassesTest {
 protected:
  GundanInnovationTest() {
    // Progressive from 800, neutral 400..600, conservative up to 200: midpoints 900, 500,
    // 100.
    services_.innovationBounds = {{21, {800, 1000}}, {32, {400, 600}}, {44, {0, 200}}};
    corps_->SetPolicyById(kInnovationPolicy);
    // Twelve elapsed months is the first value past the first year, when the stop proposal is held
    // back. The last test of this fixture steps back to 11.
    world_.GameState().ElapsedMonths = 12;
    params_.Set(ParamId::GUNDAN_TEIAN_KENSETSUKAISHI_INTERVAL, 6)
        .Set(ParamId::GUNDAN_TEIAN_KENSETSUCHUUSHI_INTERVAL, 7);
  }
};

TEST_F(GundanInnovationTest, TheNearestStanceMidpointClassifiesAValue) {
  struct StanceCase {
    std::int32_t value;
    std::int32_t stance;
    bool above;
  };
  // 700 lies 200 from both 900 and 500, and 300 lies 200 from both 500 and 100. Both ties go to
  // the higher stance, while 699 and 299 fall to the lower one. The flag tells that the midpoint
  // lies above the value: true for 700 against 900, false for 950.
  for (const StanceCase& c : {StanceCase{700, 0, true},
                              {950, 0, false},
                              {699, 1, false},
                              {300, 1, true},
                              {299, 2, false},
                              {50, 2, true}}) {
    // The flag starts as the opposite of the expected result, so a call that fails to write it
    // cannot pass.
    bool above = !c.above;
    EXPECT_EQ(ClassifyInnovation(c.value, &above), c.stance) << c.value;
    EXPECT_EQ(above, c.above) << c.value;
  }
  services_.innovationBounds.erase(32);
  // If the bounds of one stance are missing, no class is given at all and the result is -1, even
  // for a value another stance might fit. The output pointer may be null.
  EXPECT_EQ(ClassifyInnovation(500, nullptr), -1);
}

TEST_F(GundanInnovationTest, AnUnsettledInnovationIsProposedToMoveTowardTheNearestStance) {
  // 700 lies between the neutral band, which ends at 600, and the progressive one, which starts at
  // 800. The nearest midpoint is 900, so the proposal is to raise.
  clan_->SetInnovation(700);
  commander_->SetGiri(80);  // a progressive commander
  services_.answer = true;
  ProposeInnovationChange(clan_);
  EXPECT_TRUE(MessageShown(16567));
  EXPECT_EQ(corps_->GetInstructionParameter(), 1);  // raise

  // With an instruction running nothing more is proposed; a settled value proposes none.
  services_.shown.clear();
  ProposeInnovationChange(clan_);
  EXPECT_TRUE(services_.shown.empty());
  corps_->SetInstructionParameter(0);
  // The instruction was reset just before, so what stops the proposal now is the value: 500 lies
  // inside 400..600.
  clan_->SetInnovation(500);
  ProposeInnovationChange(clan_);
  EXPECT_TRUE(services_.shown.empty());

  // A refusal starts the countdown.
  clan_->SetInnovation(700);
  services_.answer = false;
  ProposeInnovationChange(clan_);
  EXPECT_EQ(corps_->GetInstructionParameter(), 0);
  EXPECT_EQ(corps_->GetCountdown(4), 6);
}

TEST_F(GundanInnovationTest, ASettledInnovationIsProposedToStop) {
  clan_->SetInnovation(500);
  // An instruction is running although 500 already lies in the neutral band, which is the
  // condition for proposing a stop.
  corps_->SetInstructionParameter(2);
  services_.answer = true;
  ProposeInnovationStop(clan_);
  EXPECT_TRUE(MessageShown(16568));
  EXPECT_EQ(corps_->GetInstructionParameter(), 0);

  corps_->SetInstructionParameter(2);
  services_.answer = false;
  ProposeInnovationStop(clan_);
  // A refusal leaves the running instruction as it is and loads countdown 5, so the question is
  // not repeated at once.
  EXPECT_EQ(corps_->GetInstructionParameter(), 2);
  EXPECT_EQ(corps_->GetCountdown(5), 7);
  // Not in the first year.
  corps_->SetCountdown(5, 0);
  // The countdown was set back to 0 just above, so the missing month is the only thing that can
  // hold the proposal back.
  world_.GameState().ElapsedMonths = 11;
  services_.shown.clear();
  ProposeInnovationStop(clan_);
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(GundanPassesTest, TheNoticeOfADefensiveCorpsWithoutFrontRivalsIsNotAsked) {
  // List 4: no defensive policy, both settings 0 and no enemy near the front.
  params_.Set(ParamId::GUNDAN_TEIAN_HANYOU_INTERVAL, 9);
  corps_->SetPolicyById(kPlainPolicy);
  ProposeGeneralNotice(clan_);
  EXPECT_TRUE(MessageShown(16582));
  // The countdown starts as soon as the notice is shown, since there is no answer to wait for.
  EXPECT_EQ(corps_->GetCountdown(6), 9);
  GetHeadlessPresentation().Clear();
  ProposeGeneralNotice(clan_);  // the countdown holds it back
  EXPECT_FALSE(MessageShown(16582));
  corps_->SetCountdown(6, 0);
  // The countdown is at 0 again, so the silence that follows comes from the defensive policy.
  corps_->SetPolicyById(kDefensivePolicy);
  ProposeGeneralNotice(clan_);
  EXPECT_FALSE(MessageShown(16582));
}

TEST_F(GundanPassesTest, ThePassesRunAtTheirHours) {
  CGundanRemarkBoard* board = GetGundanRemarkBoard();
  board->ClearRemarks();
  board->AddRemark(corps_, "holding", 4, 1);
  CKyoten* enemy = world_.World().GetKyoten(200);
  // The last argument is the day the target was set, and the deadline falls 360 days later.
  // Setting it 360 days back makes the deadline the 10th.
  SetCorpsTarget(corps_, enemy, {}, CGameDate().Set(1561, 5, 10, 0).ToDays() - 360);

  RunGundanPasses(CGameDate().Set(1561, 5, 10, 14));  // nothing at 14:00
  EXPECT_EQ(corps_->GetTarget(), enemy);
  EXPECT_EQ(board->GetSlot(board->UsedSlots()[0]).life, 30);
  // The target check belongs to 16:00. The remark keeps its life of 30 until the 22:00 pass takes
  // one off.
  RunGundanPasses(CGameDate().Set(1561, 5, 10, 16));  // the deadline is today
  EXPECT_EQ(corps_->GetTarget(), nullptr);
  RunGundanPasses(CGameDate().Set(1561, 5, 10, 22));
  EXPECT_EQ(board->GetSlot(board->UsedSlots()[0]).life, 29);

  // Day 30 at 0:00 steps the countdowns of the player's active corps.
  corps_->SetCountdown(6, 2);
  RunGundanPasses(CGameDate().Set(1561, 5, 30, 0));
  EXPECT_EQ(corps_->GetCountdown(6), 1);
  board->ClearRemarks();
}

TEST_F(GundanPassesTest, TheShownCorpsGainsExperienceAndGivesARemark) {
  EXPECT_EQ(GetShownGundanSlot(3), 3);
  EXPECT_EQ(GetShownGundanSlot(29), -1);
  // The position starts over at 30 with slot 0. A position without a slot behind it, such as 29,
  // gives -1.
  EXPECT_EQ(GetShownGundanSlot(30), 0);
  params_.Set(ParamId::SEICHOU_GUNDANEXP_GUNDANCHOU, 25);
  GetGundanRemarkBoard()->ClearRemarks();
  GetGundanRemarkBoard()->AddRemark(corps_, "all quiet", 6, 0);
  char text[CGundanRemarkBoard::kTextSize] = {};
  // The caller's buffer is returned when a remark was written into it, and null when there was
  // none. The second call gets null because the single remark has been given.
  EXPECT_EQ(RunShownGundanPass(corps_, text), text);
  EXPECT_STREQ(text, "all quiet");
  EXPECT_EQ(commander_->kouseki, 25);
  EXPECT_EQ(RunShownGundanPass(corps_, text), nullptr);
}

// The strategy screen shows the player's corps by their clan slots; a watched game shows none.
TEST_F(GundanPassesTest, TheShownCorpsAreThePlayersCorpsBySlot) {
  // The slot is searched for and not assumed, because AllocClanGundan chose it. The assertion
  // stops the test if the search fails or if corps_ has taken the lord's place at 0.
  std::int32_t slot = -1;
  for (std::int32_t s = 0; s < clan_->GetGundanSlotCount(); ++s)
    if (clan_->GetGundan(s) == corps_) slot = s;
  ASSERT_GE(slot, 1);
  EXPECT_EQ(GetShownGundan(0), lordCorps_);
  EXPECT_EQ(GetShownGundan(slot), corps_);
  EXPECT_EQ(GetShownGundan(slot + 1), nullptr);
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(GetShownGundan(0), nullptr);
}

TEST_F(GundanPassesTest, AStrikeIsPredictedWhenNearBasesOutweighTheCandidates) {
  // Siege services that answer only base strengths (0 unless given) and the strength of
  // the armies aiming at a base.
  fixtures::SiegeServicesDouble siege;
  siege.hasKaisen = false;
  siege.baseStrength = 0;
  params_.Set(ParamId::ALGO_H07ZV_KEIRYAKU_YOSOKU_PARAM, 150)
      .Set(ParamId::ALGO_H07ZV_KEIRYAKU_YOSOKU_DAY, 10);
  CSeiryoku* enemyClan = &world_.Seiryoku(5);
  world_.MakeSeiryokuValid(enemyClan);
  CKyoten* target = world_.PlaceKyoten(150, enemyClan);
  CGundan* enemy = target->GetGundan();
  enemy->AddMemberBase(target);
  // Its strength of 500 would tip the result if distance were ignored. The farApart pair below is
  // what keeps it out of the sum.
  CKyoten* farBase = world_.World().GetKyoten(103);
  farBase->SetGundan(corps_);
  corps_->AddMemberBase(farBase);
  siege.strengthOf = {{target, 100}, {base_, 100}, {farBase, 500}};
  services_.farApart.insert({farBase, target});

  EXPECT_FALSE(PredictCorpsStrike(corps_, enemy));  // no base of the enemy is a candidate
  services_.attackCandidates.insert({corps_, target});
  // The need is the larger of the strength (100) and the main building's durability;
  // 150 % of it must stand near. Only base_ is near enough; farBase's 500 do not count.
  const CShisetsuObj* building = target->GetMainBuilding();
  const std::int32_t need = std::max(100, building != nullptr ? building->GetTaikyuu() : 0);
  // One below the limit must fail and the limit itself must pass. With a need of 100 these are 149
  // and 150.
  siege.strengthOf[base_] = need * 150 / 100 - 1;
  EXPECT_FALSE(PredictCorpsStrike(corps_, enemy));
  siege.strengthOf[base_] = need * 150 / 100;
  EXPECT_TRUE(PredictCorpsStrike(corps_, enemy));
  // Now both bases of corps_ are far from the target, so no strength is left near it although
  // base_ still has enough.
  services_.farApart.insert({base_, target});
  EXPECT_FALSE(PredictCorpsStrike(corps_, enemy));
  EXPECT_FALSE(PredictCorpsStrike(nullptr, enemy));
}

TEST_F(GundanPassesTest, ATargetTakenMeanwhileIsReportedAndCleared) {
  // Siege services that answer only base strengths (0 unless given) and the strength of
  // the armies aiming at a base.
  fixtures::SiegeServicesDouble siege;
  siege.hasKaisen = false;
  siege.baseStrength = 0;
  // The target is the clan's own base now, and the corps' unit still heads for it.
  CKyoten* taken = world_.PlaceKyoten(160, clan_);
  CButai* unit = world_.PlaceButai(6, clan_);
  base_->AddButai(unit);
  unit->UnitGoal().SetKyoten(taken);
  const std::int32_t today = CGameDate().Set(1561, 5, 10, 0).ToDays();
  SetCorpsTarget(corps_, taken, {unit}, today - 100);  // 260 days to go

  // At 260 days left the date alone would allow the report, so the other army is what keeps the
  // target.
  siege.aimingStrength = 40;  // another army still aims at it
  CheckTargetProgress(corps_);
  EXPECT_EQ(corps_->GetTarget(), taken);
  siege.aimingStrength = 0;
  SetCorpsTarget(corps_, taken, {unit}, today - 80);  // 280 days to go: too early
  CheckTargetProgress(corps_);
  EXPECT_EQ(corps_->GetTarget(), taken);
  // Now 360 - 90 = 270 days are left, which is late enough, while 280 was not. The start day is
  // moved back in place of advancing the clock.
  SetCorpsTarget(corps_, taken, {unit}, today - 90);
  CheckTargetProgress(corps_);
  EXPECT_EQ(corps_->GetTarget(), nullptr);
  EXPECT_TRUE(MessageShown(19047));
  EXPECT_TRUE(MessageShown(19048));
}

}  // namespace
