// The collusion command (availability, targets, the player's and the computer's
// executions), the advisor's collusion condition and the computer clans' secret talks.
#include "game/command/diplomacy/naitsuu_command.h"
#include "game/command/diplomacy/mitsudan_services.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/command/advice/advice_conditions.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/expense_ledger.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the collusion command through a small world built anew for each test: the player's clan
// 1, a hostile clan 2 ten site units away and a clan 3 out of range. The tests bend one condition
// at a time and compare refusal codes, message ids, targets and their order. The executing tests
// then follow one collusion through all it touches: the officer's pact slot, his discontent,
// running talks orders, the corps' gold, the expense ledger and the log. The player's entries take
// slots below 100 and the computer's slots from 100 up, so filling one range blocks one side only.
// Message texts come back as "msg " and the id, which lets the tests compare ids instead of
// wording.
constexpr std::int32_t kFusenCost = 1000;
constexpr std::int32_t kNegaeriCost = 1500;
constexpr std::int32_t kHikinukiCost = 2000;
// Differs from the player's 1000 for the same kind, so a computer corps charged at the player's
// price would end at 9000 gold instead of 9600 and fail its test.
constexpr std::int32_t kAiFusenCost = 400;
constexpr std::int32_t kMitsudanAiCost = 300;
constexpr std::int32_t kFusenHanshin = 20;

class NaitsuuCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    // The ledger is reached through a global accessor and is no member of the fixture, so totals
    // would carry over between tests. It is cleared here and again in TearDown.
    GetKinLedger().Clear();
    world_.SetSeiryokuInPlay({&P(), &E(), &Far()});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    // The range of 1000 takes in the enemy base, 10 units from the player's, and leaves out the
    // third clan's base 4900 units away. The discontent prices 20, 30 and 40 also act as the least
    // discontent each kind asks for, which the refusal and advice tests probe one point below.
    params_.Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 10)
        .Set(ParamId::CHUUSEI_H07ZV_RED_BORDER, 10)
        .Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 1000)
        .Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 16)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_COMMAND_COST, kFusenCost)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_COMMAND_COST, kNegaeriCost)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_COMMAND_COST, kHikinukiCost)
        .Set(ParamId::KEIRYAKU_H07ZV_ALGOFUSEN_COMMAND_COST, kAiFusenCost)
        .Set(ParamId::KEIRYAKU_H07ZV_ALGOMITSUDAN_COMMAND_COST, kMitsudanAiCost)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, kFusenHanshin)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST, 30)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST, 40);
    ownBase_ = AddBase(40, P(), {100, 100});
    enemyBase_ = AddBase(41, E(), {110, 100});
    AddBase(42, Far(), {5000, 100});
    corps_ = ownBase_->GetGundan();
    corps_->SetHeadquarters(ownBase_);
    corps_->SetGold(10000);
    enemyCorps_ = enemyBase_->GetGundan();
    enemyCorps_->SetGold(10000);
    // Discontent 40 exactly meets the dearest kind, so all three kinds are open on this officer
    // and the third one takes him to exactly 0.
    target_ = Officer(100, enemyBase_, 40);
    // The map double holds a point of its own for a base, so the position has to be copied in
    // before distances are asked for. The arrival test does the same for the bases it adds.
    map_.Of(ownBase_).point = ownBase_->GetPosition();
    map_.Of(enemyBase_).point = enemyBase_->GetPosition();
  }
  void TearDown() override { GetKinLedger().Clear(); }
  // Back to the state after SetUp for the next case of a table.
  void ResetCase() {
    // Restores what the table cases alter, not the whole world. Log entries and the orders made by
    // Talks stay, so a table test may look at the newest log entry but must not count entries.
    params_.Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 1000);
    // Slot and officer point at each other: the slot names its target and the officer keeps the
    // slot's index. Both sides are reset, or the next case would start with a half-linked pact.
    for (std::int32_t i = 0; i < keiryaku::kSlotCount; ++i)
      *world_.GameState().GetPactSlot(i) = CKeiryakuSlot{};
    target_->SetPactIndex(keiryaku::kNoSlot);
    target_->SetChuuseiFactor(0, -10);
    target_->SetHanshin(40);
    corps_->SetGold(10000);
    GetKinLedger().Clear();
    // The tests compare these recordings as whole vectors, so a sound left from the previous case
    // would make the next comparison fail.
    ui_.sounds.clear();
    ui_.messageLists.clear();
  }

  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& E() { return world_.Seiryoku(2); }
  CSeiryoku& Far() { return world_.Seiryoku(3); }
  CKyoten* AddBase(std::int32_t id, CSeiryoku& clan, MapPoint site) {
    return world_.PlaceKyotenAt(id, clan, site);
  }
  // A serving officer of the base's corps standing there, loyalty 0 unless told.
  CBushou* Officer(std::int32_t id, CKyoten* base, std::int32_t hanshin, std::int32_t loyalty = 0) {
    return world_.PlaceStratagemOfficer(id, base, hanshin, loyalty);
  }
  // Occupies the half-open range first to end - 1. A slot counts as taken once it has a target; a
  // freed one holds -1. The made-up ids from 2000 up match none of the officers placed here, and
  // the highest used, 2249, fits the 16-bit field. The tests pass 0 to 100 for the player's range
  // and 100 to 250 for the computer's.
  void FillSlots(std::int32_t first, std::int32_t end) {
    for (std::int32_t i = first; i < end; ++i)
      world_.GameState().GetPactSlot(i)->target = static_cast<std::int16_t>(2000 + i);
  }
  // A registered secret-talk order on the officer, kept at the base.
  CMeirei* Talks(CBushou* target, CKyoten* base) {
    CMeirei* order = CreateAndRegisterMeirei(kKeiryakuOrderKind);
    CEntityRef ref;
    ref.SetBushou(target);
    order->AddTarget(ref);
    base->StayingOrders().push_back(order);
    return order;
  }
  // Returns copies of the texts, oldest entry first as the log holds them. A missing log gives the
  // same empty list as a log without entries.
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr)
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
    return texts;
  }

  // Has to stay ahead of map_, which is built from it: members are constructed in declaration
  // order and destroyed in reverse, so the world outlives the doubles declared below it.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GameRulesDouble rules_;
  fixtures::MessageIdPresentation ui_;
  fixtures::MapDouble map_{world_};
  // Borrowed pointers into the world's records, set in SetUp. The fixture never deletes them.
  CKyoten* ownBase_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
  CGundan* corps_ = nullptr;
  CGundan* enemyCorps_ = nullptr;
  CBushou* target_ = nullptr;
};

TEST_F(NaitsuuCommandTest, DiscontentedOfficersOfHostileClansInRangeAreCandidates) {
  CBushou* second = Officer(101, enemyBase_, 25);
  Officer(102, world_.Record<CKyoten>(42), 90);  // a clan out of range
  // At 90 the lord would head the list if he were not left out, just as officer 102 would if the
  // range were ignored.
  E().GetDaimyou()->SetHanshin(90);              // lords never
  GameList<CBushou*> candidates;
  EXPECT_EQ(ComputeNaitsuuAvailability(corps_, &candidates), naitsuu::kAvailable);
  // The order matters too: discontent 40 comes before 25.
  EXPECT_EQ(candidates, (GameList<CBushou*>{target_, second}));
  EXPECT_FALSE(CheckNaitsuuAvailable(corps_, nullptr).IsRefused());
  // An ally is no enemy.
  P().SetDoumeiMonths(&E(), 12);
  // The alliance is kept per direction, so both clans are told of it.
  E().SetDoumeiMonths(&P(), 12);
  // The list still holds the two officers of the first call, so finding it empty afterwards shows
  // that the method clears its output even when it reports no candidate.
  EXPECT_EQ(ComputeNaitsuuAvailability(corps_, &candidates), 0);
  EXPECT_TRUE(candidates.empty());
}

// Advice condition 10: an officer who can be extracted anywhere in reach; else, in a province of
// the lord corps' bases, one who can be turned, else any candidate there.
TEST_F(NaitsuuCommandTest, TheAdvisorRecommendsExtractionThenBetrayalThenCollusionAtHome) {
  CKuni* home = world_.World().GetKuni(0);
  world_.MakeKuniValid(home);
  // The own base is what makes this a home province. The enemy base joins it only further down,
  // through its map node, so the first extraction advice is given for an officer outside it.
  home->AddBase(ownBase_);
  world_.SetSeiryokuInPlay({&P(), &E(), &Far()});  // the live lists take the province in
  world_.GameState().SetPlayerGundan(corps_);
  ASSERT_EQ(P().GetGundan(0), corps_);
  AdviceRound round;
  EXPECT_EQ(advice_condition::AdviseCollusion(round), 15942) << "discontent 40: extraction";
  target_->SetHanshin(35);  // below extraction's 40, enough to betray (30)
  EXPECT_EQ(advice_condition::AdviseCollusion(round), 0) << "his base lies in no home province";
  enemyBase_->SetNodeIndex(6);
  world_.World().GetMapNode(6)->SetKuni(home);
  EXPECT_EQ(advice_condition::AdviseCollusion(round), 15943);
  target_->SetHanshin(25);  // too little to betray, still a candidate
  EXPECT_EQ(advice_condition::AdviseCollusion(round), 15944);
  // 1499 gold is one short of betrayal at 1500 but still covers collusion at 1000, so the advice
  // drops by one step even though discontent 35 would be enough to turn him.
  corps_->SetGold(kNegaeriCost - 1);
  target_->SetHanshin(35);
  EXPECT_EQ(advice_condition::AdviseCollusion(round), 15944) << "no gold to turn him";
}

TEST_F(NaitsuuCommandTest, RefusalsGiveTheHighestReasonAndItsMessage) {
  // The codes grow with how far a clan or officer gets through the tests, and the highest one
  // reached is reported. Availability is -1, not 0, since 0 already means that no clan is in
  // range. A msgId of 0 stands for no refusal, and a number of -1 for a case whose message
  // arguments are not looked at. The edges are exact: discontent 19 fails against 20, and gold 999
  // fails where 1000 passes.
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::int32_t code, msgId, number;
  } cases[] = {
      {"no clan in range", [this] { params_.Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 0); }, 0,
       15685, -1},
      {"loyal", [this] { target_->SetChuuseiFactor(0, 5); }, 2, 15684, -1},
      {"content", [this] { target_->SetHanshin(kFusenHanshin - 1); }, 3, 15683, kFusenHanshin},
      {"already ours", [this] { SetKeiryakuNegaeri(target_, corps_, 5, false); }, 4, 15682, -1},
      {"poor", [this] { corps_->SetGold(kFusenCost - 1); }, 5, 15681, kFusenCost},
      {"table full", [this] { FillSlots(0, 100); }, 6, 15739, -1},
      {"gold equal to the cost", [this] { corps_->SetGold(kFusenCost); }, -1, 0, -1},
  };
  for (const auto& c : cases) {
    // Must come before arrange, because the cases are not undone afterwards: the pact of "already
    // ours" or the 999 gold of "poor" would otherwise decide the cases that follow.
    ResetCase();
    c.arrange();
    EXPECT_EQ(ComputeNaitsuuAvailability(corps_, nullptr), c.code) << c.what;
    const CommandRefusal refusal = CheckNaitsuuAvailable(corps_, nullptr);
    EXPECT_EQ(refusal.msgId, c.msgId) << c.what;
    if (c.number >= 0) {
      // The third argument carries the threshold that was missed, such as 20 for discontent or
      // 1000 for gold. The assert on the size guards the indexing below.
      ASSERT_EQ(refusal.args.size(), 3u) << c.what;
      EXPECT_EQ(refusal.args[2].number, c.number) << c.what;
    }
    if (c.msgId > 0) {
      EXPECT_EQ(refusal.Text(), "msg " + std::to_string(c.msgId)) << c.what;
    }
  }
  const CommandRefusal none = CheckNaitsuuAvailable(nullptr, nullptr);
  EXPECT_EQ(none.msgId, CommandRefusal::kWithoutText);
  EXPECT_EQ(none.Text(), "");
}

TEST_F(NaitsuuCommandTest, APlaceGivesItsHighestReasonOrItsTargets) {
  // Both officers here are refused, one with 2 for loyalty 15 and one with 3 for discontent 5. The
  // place answers with the higher code, 3, and adds nobody to the list.
  CKyoten* base = world_.PlaceKyoten(43, &E());
  Officer(103, base, 50, 15);  // loyal: 2
  Officer(104, base, 5);       // content: 3
  GameList<CBushou*> found;
  EXPECT_EQ(CollectNaitsuuTargetsAtBase(corps_, base, found), 3);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(CollectNaitsuuTargetsAtBase(corps_, enemyBase_, found), naitsuu::kAvailable);
  EXPECT_EQ(found, GameList<CBushou*>{target_});
  CButai* unit = world_.PlaceButai(5, &E());
  unit->Officers().push_back(target_);
  // Without this the officer found at the base would still be in the list, and the check on the
  // unit could not tell its own result from the old one.
  found.clear();
  EXPECT_EQ(CollectNaitsuuTargetsInUnit(corps_, unit, found), naitsuu::kAvailable);
  EXPECT_EQ(found, GameList<CBushou*>{target_});
  EXPECT_EQ(CollectNaitsuuTargetsInUnit(corps_, nullptr, found), 0);
}

TEST_F(NaitsuuCommandTest, TheMapPickAcceptsHighlightedOrTargetedPlacesAndExplainsTheRest) {
  CKyoten* loyal = world_.PlaceKyoten(43, &E());
  Officer(103, loyal, 50, 15);
  CKyoten* content = world_.PlaceKyoten(44, &E());
  Officer(104, content, 5);
  CKyoten* allied = world_.PlaceKyoten(45, &Far());
  // Discontent 90 would make him a target, so it is the alliance alone that refuses this base.
  Officer(105, allied, 90);
  P().SetDoumeiMonths(&Far(), 12);
  Far().SetDoumeiMonths(&P(), 12);
  CButai* unit = world_.PlaceButai(5, &E());
  CKyoten* loyalOnly = world_.PlaceKyoten(47, &E());
  Officer(107, loyalOnly, 50, 15);
  // The highlighted base holds only a loyal officer and the unit has no officers at all, yet both
  // are accepted: being highlighted is enough. The base loyalOnly has the same kind of officer
  // without the highlight and is refused with 17137.
  const GameList<CMapObject*> highlights = {loyal, unit};
  const struct {
    const char* what;
    const CMapObject* object;
    bool accepted;
    std::int32_t guide;
  } cases[] = {
      {"a highlighted base", loyal, true, 17206},
      {"a highlighted unit", unit, true, 17207},
      {"an enemy base with a target", enemyBase_, true, 0},
      {"an enemy base without officers", world_.PlaceKyoten(46, &E()), false, 17138},
      {"loyal officers", loyalOnly, false, 17137},
      {"a content officer", content, false, 17136},
      {"an ally", allied, false, 17139},
      {"nothing", nullptr, false, 17134},
  };
  for (const auto& c : cases) {
    // Preset to a value no case expects, so a call that leaves the guide unwritten fails. The
    // accepted enemy base therefore shows that 0 is really written.
    std::int32_t guide = -1;
    EXPECT_EQ(CheckNaitsuuMapTarget(corps_, c.object, highlights, &guide), c.accepted) << c.what;
    EXPECT_EQ(guide, c.guide) << c.what;
  }
  // Two officers at one place, refused for loyalty and for discontent: the higher code.
  Officer(106, content, 50, 15);
  std::int32_t guide = -1;
  EXPECT_FALSE(CheckNaitsuuMapTarget(corps_, content, {}, &guide));
  EXPECT_EQ(guide, 17136);
}

TEST_F(NaitsuuCommandTest, ChoosingAnOfficerUnderOwnTalksAsksFirst) {
  // Replaces the presentation for the whole process while the scripted answers are needed, and
  // keeps the earlier one to put back at the end.
  ISimPresentation* previous = SetSimPresentation(&GetHeadlessPresentation());
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.Clear();
  EXPECT_TRUE(ConfirmNaitsuuTarget(corps_, target_));  // no talks: nothing asked
  EXPECT_TRUE(recorder.questions.empty());
  Talks(target_, ownBase_);
  // The answers are used up in order: the first question gets 0 and refuses the officer, the
  // second gets 1 and lets him through.
  recorder.ScriptAnswer(17247, 0);
  recorder.ScriptAnswer(17247, 1);
  EXPECT_FALSE(ConfirmNaitsuuTarget(corps_, target_));
  EXPECT_TRUE(ConfirmNaitsuuTarget(corps_, target_));
  EXPECT_EQ(recorder.questions.size(), 2u);
  EXPECT_TRUE(recorder.questionFailures.empty());
  recorder.Clear();
  // The checks since the swap are all EXPECT, which do not leave the test on failure, so this
  // restore is reached even then.
  SetSimPresentation(previous);
}

TEST_F(NaitsuuCommandTest, TheListPutsDiscontentFirstThenLowLoyaltyThenLowIds) {
  CBushou* a = Officer(110, enemyBase_, 50, 2);
  CBushou* b = Officer(111, enemyBase_, 70, 5);
  CBushou* c = Officer(112, enemyBase_, 50, 1);
  CBushou* d = Officer(109, enemyBase_, 50, 2);
  GameList<CBushou*> list = {a, b, c, d};
  SortNaitsuuTargets(list);
  // b leads with discontent 70. The others tie at 50, so c goes next with loyalty 1, and d comes
  // before a because 109 is lower than 110 at equal loyalty 2.
  EXPECT_EQ(list, (GameList<CBushou*>{b, c, d, a}));
}

TEST_F(NaitsuuCommandTest, ArrivalDaysRunFromTheHeadquartersInMapCellsADay) {
  // The target's base stands within a cell of the headquarters: no day, at least 5.
  EXPECT_EQ(GetNaitsuuArrivalDays(corps_, target_), 5);
  // Days are cells divided by speed, held between 5 and 25: 36 cells at speed 3 take 12 days,
  // while 160 cells at speed 1 are cut to 25. A speed of 0 gives the upper limit instead of a
  // division by zero.
  const struct {
    std::int32_t cells, speed, days;
  } cases[] = {{12, 1, 12}, {36, 3, 12}, {160, 16, 10}, {160, 1, 25}, {12, 0, 25}};
  std::int32_t id = 0;
  for (const auto& c : cases) {
    CKyoten* base = AddBase(50 + id, E(), {100 + c.cells * CShisetsuObj::kSiteUnitsPerCell, 100});
    map_.Of(base).point = base->GetPosition();
    CBushou* officer = Officer(130 + id, base, 40);
    ++id;
    params_.Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, c.speed);
    EXPECT_EQ(GetNaitsuuArrivalDays(corps_, officer), c.days) << c.cells << " cells at " << c.speed;
  }
  // A missing corps or officer gives 0, which no real journey can return because of the minimum of
  // 5.
  EXPECT_EQ(GetNaitsuuArrivalDays(corps_, nullptr), 0);
  EXPECT_EQ(GetNaitsuuArrivalDays(nullptr, target_), 0);
}

TEST_F(NaitsuuCommandTest, ThePlayersCollusionRecordsChargesAndReports) {
  const struct {
    std::int32_t kind, cost, hanshinCost, boxMsg, logMsg;
  } cases[] = {{1, kFusenCost, kFusenHanshin, 17154, 17151},
               {2, kNegaeriCost, 30, 17155, 17152},
               {3, kHikinukiCost, 40, 17156, 17153}};
  for (const auto& c : cases) {
    ResetCase();
    CMeirei* ownTalks = Talks(target_, ownBase_);
    CMeirei* otherTalks = Talks(target_, world_.Record<CKyoten>(42));
    SetKeiryakuMitsudan(target_, enemyCorps_);  // an older entry of another clan
    // Remembered now because the collusion gives the officer a new index. The old entry belongs to
    // a computer clan and lies at 100 or above, the new one below 100, so they cannot be the same
    // slot.
    const std::int32_t old = target_->pactIndex;
    EXPECT_FALSE(ExecuteCollusion(corps_, target_, c.kind).IsRefused()) << c.kind;
    const CKeiryakuSlot* slot = GetKeiryakuSlot(target_);
    ASSERT_NE(slot, nullptr);
    EXPECT_LT(target_->pactIndex, 100) << c.kind;
    EXPECT_EQ(slot->kind, c.kind);
    EXPECT_EQ(slot->plottingClan, P().GetIndex());
    EXPECT_EQ(slot->delay, 5) << "the target stands within a cell of the headquarters";
    EXPECT_EQ(world_.GameState().GetPactSlot(old)->target, -1) << "the old entry is freed";
    EXPECT_EQ(target_->hanshin, 40 - c.hanshinCost);
    EXPECT_TRUE(ownTalks->IsFinished());
    EXPECT_TRUE(otherTalks->IsFinished());
    EXPECT_EQ(corps_->GetGold(), 10000 - c.cost);
    EXPECT_EQ(GetKinLedger().GetCategory(5, false), c.cost);
    EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
    EXPECT_EQ(ui_.messageLists, std::vector<std::string>{"msg " + std::to_string(c.boxMsg)});
    EXPECT_EQ(LogTexts().back(), "msg " + std::to_string(c.logMsg));
  }
}

TEST_F(NaitsuuCommandTest, DiscontentNeverFallsBelowZero) {
  // Extraction takes 40 from 10 and stops at 0 instead of -30. The execution itself does not ask
  // whether the officer is discontented enough; that belongs to the availability check.
  target_->SetHanshin(10);
  ExecuteCollusion(corps_, target_, 3);
  EXPECT_EQ(target_->hanshin, 0);
}

TEST_F(NaitsuuCommandTest, AFullPlayerRangeChargesAndLogsNothing) {
  // The slots from 100 up stay free, so the refusal also shows that the player never spills over
  // into the computer's range.
  FillSlots(0, 100);
  const CommandRefusal refusal = ExecuteCollusion(corps_, target_, 1);
  EXPECT_EQ(refusal.msgId, naitsuu::kMsgTableFull);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
  EXPECT_EQ(target_->hanshin, 40);
  EXPECT_EQ(corps_->GetGold(), 10000);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), 0);
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_TRUE(ui_.sounds.empty());
}

TEST_F(NaitsuuCommandTest, BadInputIsRefusedWithoutChange) {
  // The values just outside the valid kinds 1 to 3.
  for (const std::int32_t kind : {0, 4}) {
    EXPECT_EQ(ExecuteCollusion(corps_, target_, kind).msgId, CommandRefusal::kWithoutText);
    EXPECT_FALSE(AiExecuteCollusion(enemyCorps_, target_, kind));
  }
  EXPECT_EQ(ExecuteCollusion(nullptr, target_, 1).msgId, CommandRefusal::kWithoutText);
  EXPECT_EQ(ExecuteCollusion(corps_, nullptr, 1).msgId, CommandRefusal::kWithoutText);
  EXPECT_EQ(corps_->GetGold(), 10000);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
}

TEST_F(NaitsuuCommandTest, TheComputersCollusionUsesItsRangeAndCost) {
  CBushou* ours = Officer(120, ownBase_, 30);
  ASSERT_TRUE(AiExecuteCollusion(enemyCorps_, ours, 1));
  EXPECT_GE(ours->pactIndex, 100);
  EXPECT_EQ(GetKeiryakuSlot(ours)->kind, 1);
  EXPECT_EQ(GetKeiryakuSlot(ours)->plottingClan, E().GetIndex());
  // Unlike the player's collusion, the computer's leaves the officer's discontent as it was. It
  // also stays out of the ledger and the log.
  EXPECT_EQ(ours->hanshin, 30);
  EXPECT_EQ(enemyCorps_->GetGold(), 10000 - kAiFusenCost);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), 0);
  EXPECT_TRUE(LogTexts().empty());
  // A corps of the player's clan, and a full computer range, do nothing.
  EXPECT_FALSE(AiExecuteCollusion(corps_, target_, 1));
  FillSlots(100, 250);
  EXPECT_FALSE(AiExecuteCollusion(enemyCorps_, ours, 2));
  EXPECT_EQ(enemyCorps_->GetGold(), 10000 - kAiFusenCost);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
}

TEST_F(NaitsuuCommandTest, AComputerCorpsStartsAndEndsSecretTalks) {
  CBushou* emissary = Officer(130, enemyBase_, 0);
  CBushou* ours = Officer(131, ownBase_, 0);
  SetAiMitsudan(enemyCorps_, ours, emissary, true);
  CMeirei* talks = FindKeiryakuOrderOnTarget(enemyCorps_, ours);
  ASSERT_NE(talks, nullptr);
  EXPECT_EQ(talks->GetLeader(), emissary);
  EXPECT_GE(ours->pactIndex, 100);
  EXPECT_EQ(GetKeiryakuSlot(ours)->kind, keiryaku::kKindMitsudan);
  EXPECT_EQ(enemyCorps_->GetGold(), 10000 - kMitsudanAiCost);

  // Ending needs no emissary. The 300 paid at the start come back, so the gold returns to 10000.
  SetAiMitsudan(enemyCorps_, ours, nullptr, false);
  EXPECT_TRUE(talks->IsFinished());
  EXPECT_EQ(ours->pactIndex, keiryaku::kNoSlot);
  EXPECT_EQ(enemyCorps_->GetGold(), 10000);
  // Ending talks without an order still clears and refunds.
  SetKeiryakuMitsudan(ours, enemyCorps_);
  SetAiMitsudan(enemyCorps_, ours, nullptr, false);
  EXPECT_EQ(ours->pactIndex, keiryaku::kNoSlot);
  // The entry was made directly and cost nothing, so the refund takes the corps above its starting
  // gold, to 10300.
  EXPECT_EQ(enemyCorps_->GetGold(), 10000 + kMitsudanAiCost);
}

// The clan keeps one talks entry whichever corps started them: another corps that gives them up
// ends the order too, which would otherwise go on without an entry of its own (and feed the
// next entry made on the officer).
TEST_F(NaitsuuCommandTest, AnotherCorpsOfTheClanGivingUpTheTalksEndsTheirOrder) {
  CKyoten* second = AddBase(43, E(), {120, 100});
  // A second corps of the clan holds the second base.
  CGundan* sibling = GetWorld()->GetGundan(77);
  ASSERT_FALSE(sibling->IsValid());
  sibling->SetSeiryoku(&E());
  // Moving a base between corps means keeping three links in step by hand: the base's corps, the
  // member lists of the old and new corps, and the clan's list of corps.
  enemyCorps_->RemoveMemberBase(second);
  second->SetGundan(sibling);
  sibling->AddMemberBase(second);
  E().AddGundan(sibling, false);
  ASSERT_NE(sibling, enemyCorps_);
  ASSERT_EQ(sibling->GetSeiryoku(), enemyCorps_->GetSeiryoku());
  sibling->SetGold(10000);
  CBushou* emissary = Officer(130, enemyBase_, 0);
  CBushou* ours = Officer(131, ownBase_, 0);
  SetAiMitsudan(enemyCorps_, ours, emissary, true);
  CMeirei* talks = FindKeiryakuOrderOnTarget(enemyCorps_, ours);
  ASSERT_NE(talks, nullptr);
  // The lookup goes by corps, so the sibling does not see this order as its own. Ending the talks
  // has to search the rest of the clan to find it.
  ASSERT_EQ(FindKeiryakuOrderOnTarget(sibling, ours), nullptr);
  SetAiMitsudan(sibling, ours, nullptr, false);
  EXPECT_TRUE(talks->IsFinished());
  EXPECT_EQ(ours->pactIndex, keiryaku::kNoSlot);
  // The refund goes to the corps that gives the talks up, although the other one paid for them.
  EXPECT_EQ(sibling->GetGold(), 10000 + kMitsudanAiCost);
}

TEST_F(NaitsuuCommandTest, SecretTalksOfThePlayerOrWithoutAnEntryChangeNothing) {
  CBushou* emissary = Officer(130, ownBase_, 0);
  SetAiMitsudan(corps_, target_, emissary, true);
  SetAiMitsudan(corps_, target_, emissary, false);
  EXPECT_EQ(FindKeiryakuOrderOnTarget(corps_, target_), nullptr);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
  EXPECT_EQ(corps_->GetGold(), 10000);
  // A computer corps whose range is full.
  FillSlots(100, 250);
  CBushou* ours = Officer(131, ownBase_, 0);
  // With no slot to be had, neither the order nor the charge may happen. An order without its
  // entry would be left running on its own.
  SetAiMitsudan(enemyCorps_, ours, Officer(132, enemyBase_, 0), true);
  EXPECT_EQ(FindKeiryakuOrderOnTarget(enemyCorps_, ours), nullptr);
  EXPECT_EQ(enemyCorps_->GetGold(), 10000);
}

}  // namespace
