// The secret talks command (availability, the emissary choice and its confirmation, the
// advisor's condition) and the collusion command's confirmation step (the kinds a target
// allows and their guide lines).
#include "game/command/diplomacy/mitsudan_command.h"
#include "game/command/diplomacy/naitsuu_confirm.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/advice/advice_conditions.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/stratagems/keiryaku.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kTalkFee = 700;
constexpr std::int32_t kNeglectMonths = 3;

class StratagemChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    world_.SetSeiryokuInPlay({&P(), &E()});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    params_.Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 10)
        .Set(ParamId::CHUUSEI_H07ZV_RED_BORDER, 10)
        .Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 1000)
        .Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 16)
        .Set(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST, kTalkFee)
        .Set(ParamId::KEIRYAKU_H07ZV_HANSHIN_NEGLECT_MONTH, kNeglectMonths)
        .Set(ParamId::KEIRYAKU_H07ZV_HANSHIN_INCREASE_SLOW, 10)
        .Set(ParamId::KEIRYAKU_H07ZV_HANSHIN_INCREASE_FAST, 3)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, 20)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST, 30)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST, 40)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_COMMAND_COST, 1500)
        .Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_COMMAND_COST, 2000)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_ACTIVATE_LIMIT_DUE, 4)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_ACTIVATE_LIMIT_DUE, 6);
    ownBase_ = AddBase(40, P(), {100, 100});
    enemyBase_ = AddBase(41, E(), {110, 100});
    corps_ = ownBase_->GetGundan();
    corps_->SetHeadquarters(ownBase_);
    corps_->SetGold(10000);
    target_ = Officer(100, enemyBase_, 40);
    envoy_ = Officer(200, ownBase_, 0);
    second_ = Officer(201, ownBase_, 0);
    map_.Of(ownBase_).point = ownBase_->GetPosition();
    map_.Of(enemyBase_).point = enemyBase_->GetPosition();
  }
  // Back to the state after SetUp for the next case of a table.
  void ResetCase() {
    params_.Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 1000);
    target_->SetChuuseiFactor(0, -10);
    target_->SetHanshin(40);
    corps_->SetGold(10000);
    baseRules_.unavailable.clear();
  }

  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& E() { return world_.Seiryoku(2); }
  CKyoten* AddBase(std::int32_t id, CSeiryoku& clan, MapPoint site) {
    return world_.PlaceKyotenAt(id, clan, site);
  }
  // A serving officer of the base's corps standing there; loyalty 0 unless told.
  CBushou* Officer(std::int32_t id, CKyoten* base, std::int32_t hanshin, std::int32_t loyalty = 0) {
    return world_.PlaceStratagemOfficer(id, base, hanshin, loyalty);
  }
  CMeirei* TalksOnTarget() { return FindKeiryakuOrderOnTarget(corps_, target_); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GameRulesDouble rules_;
  fixtures::KyotenRuleServicesDouble baseRules_;
  fixtures::MessageIdPresentation ui_;
  fixtures::MapDouble map_{world_};
  CKyoten* ownBase_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
  CGundan* corps_ = nullptr;
  CBushou* target_ = nullptr;
  CBushou* envoy_ = nullptr;
  CBushou* second_ = nullptr;
};

TEST_F(StratagemChoicesTest, EachSecretTalkRefusalCodeHasItsMessage) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::int32_t code, msgId;
  } cases[] = {
      {"no clan in range", [this] { params_.Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 0); }, 0,
       15690},
      {"loyal", [this] { target_->SetChuuseiFactor(0, 5); }, 2, 15689},
      {"discontent already full", [this] { target_->SetHanshin(100); }, 3, 15688},
      {"nobody free to send",
       [this] {
         baseRules_.unavailable = {envoy_, second_};
       },
       5, 15687},
      {"poor", [this] { corps_->SetGold(kTalkFee - 1); }, 6, 15686},
      {"gold equal to the fee", [this] { corps_->SetGold(kTalkFee); }, mitsudan::kAvailable, 0},
  };
  for (const auto& c : cases) {
    ResetCase();
    c.arrange();
    EXPECT_EQ(CheckMitsudanCommand(corps_, nullptr), c.code) << c.what;
    const CommandRefusal refusal = CheckMitsudanAvailable(corps_);
    EXPECT_EQ(refusal.msgId, c.msgId) << c.what;
    EXPECT_EQ(GetMitsudanStatus(corps_),
              c.code < 0 ? mitsudan::kStatusUsable : mitsudan::kStatusRefusedBase + c.code)
        << c.what;
  }
  ResetCase();
  corps_->SetGold(0);
  const CommandRefusal poor = CheckMitsudanAvailable(corps_);
  ASSERT_EQ(poor.args.size(), 3u);
  EXPECT_EQ(poor.args[2].number, kTalkFee);
  EXPECT_EQ(CheckMitsudanAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
  EXPECT_EQ(GetMitsudanStatus(nullptr), mitsudan::kStatusNoCorps);
}

// Advice condition 13: an able disloyal target anywhere in reach; else, at a quiet place of a
// province of the lord corps' bases, a disloyal target, or in the early game a wavering one.
TEST_F(StratagemChoicesTest, TheAdvisorRecommendsTalksWithAbleThenNearbyDisloyalOfficers) {
  params_.Set(ParamId::KEIRYAKU_H07ZV_HIKINUKI_STATUS_BORDER, 80)
      .Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 30)
      .Set(ParamId::JYOGEN_H07_KEIKANENSUU_0, 5);
  CKuni* home = world_.World().GetKuni(0);
  world_.MakeKuniValid(home);
  home->AddBase(ownBase_);
  world_.SetSeiryokuInPlay({&P(), &E()});  // the live lists take the province in
  world_.GameState().SetPlayerGundan(corps_);
  ASSERT_EQ(P().GetGundan(0), corps_);
  for (CBushou* officer : {target_, E().GetDaimyou()})
    if (officer != nullptr) officer->SetTousotsu(50);
  AdviceRound round;
  EXPECT_EQ(advice_condition::AdviseSecretTalks(round), 0) << "nobody able, nobody at home";
  target_->SetChiryaku(80);
  EXPECT_EQ(advice_condition::AdviseSecretTalks(round), 15947);
  target_->SetChiryaku(50);
  enemyBase_->SetNodeIndex(6);
  world_.World().GetMapNode(6)->SetKuni(home);
  ASSERT_LE(enemyBase_->GetResidents().size(), 2u);
  EXPECT_EQ(advice_condition::AdviseSecretTalks(round), 15945) << "disloyal, at a home base";
  target_->SetChuuseiFactor(0, 20 - 10);  // loyalty 20: above red, below blue
  EXPECT_EQ(advice_condition::AdviseSecretTalks(round), 15946) << "wavering, in the early game";
  MitsudanChoice talks = BeginMitsudanChoice(corps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(talks, envoy_));
  ASSERT_EQ(IssueMitsudanOrder(talks), mitsudan::kStarted);
  EXPECT_EQ(advice_condition::AdviseSecretTalks(round), 0) << "talks already running";
}

TEST_F(StratagemChoicesTest, TheTargetScanStopsOnlyWhenNoLaterOfficerCanChangeTheAnswer) {
  // Officer 101 comes first and can fail only for the corps' lack; the target after him may
  // be eligible because talks on him already run (the last case starts them).
  CBushou* first = Officer(101, enemyBase_, 40);
  GameList<CSeiryoku*> clans;
  CollectClansInRange(clans, &P());
  const GameList<CBushou*> officers = {first, target_};
  const struct {
    const char* what;
    bool talksRun, emissaryFree;
    std::int32_t gold, code;
  } cases[] = {
      {"no talks, nobody free", false, false, 10000, 5},
      {"no talks, too poor", false, true, kTalkFee - 1, 6},
      {"no talks, free and rich", false, true, 10000, -1},
      {"talks run, nobody free: the target is still eligible", true, false, 10000, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.talksRun) {
      MitsudanChoice talks = BeginMitsudanChoice(corps_, target_);
      ASSERT_TRUE(PickMitsudanEmissary(talks, envoy_));
      ASSERT_EQ(IssueMitsudanOrder(talks), mitsudan::kStarted);
    }
    corps_->SetGold(c.gold);
    GameList<CBushou*> eligible;
    EXPECT_EQ(CheckMitsudanTargets(corps_, officers, nullptr, c.emissaryFree, false, &clans),
              c.code);
    EXPECT_EQ(CheckMitsudanTargets(corps_, officers, &eligible, c.emissaryFree, false, &clans),
              c.code);
    EXPECT_EQ(eligible.empty(), c.code != -1);
    if (!c.emissaryFree) baseRules_.unavailable = {envoy_, second_};
    EXPECT_EQ(CheckMitsudanCommand(corps_, nullptr), c.code);
    baseRules_.unavailable.clear();
  }
}

TEST_F(StratagemChoicesTest, TheMapPickExplainsEachPlace) {
  GameList<CBushou*> targets;
  ASSERT_EQ(CheckMitsudanCommand(corps_, &targets), mitsudan::kAvailable);
  const GameList<CMapObject*> places = CollectMitsudanCandidatePlaces(targets);
  EXPECT_EQ(places, GameList<CMapObject*>{enemyBase_});
  const MitsudanPickTest candidate = TestMitsudanPick(corps_, enemyBase_, places);
  EXPECT_TRUE(candidate.accepted);
  EXPECT_EQ(candidate.guideMsg, 17208);
  EXPECT_EQ(TestMitsudanPick(corps_, nullptr, places).guideMsg, 17158);
  EXPECT_EQ(TestMitsudanPick(corps_, ownBase_, places).guideMsg, 17228);
  // A place of an enemy whose officers are all too loyal.
  target_->SetChuuseiFactor(0, 5);
  const MitsudanPickTest loyal = TestMitsudanPick(corps_, enemyBase_, {});
  EXPECT_FALSE(loyal.accepted);
  EXPECT_EQ(loyal.guideMsg, 17162);
  // An ally is no enemy.
  P().SetDoumeiMonths(&E(), 12);
  E().SetDoumeiMonths(&P(), 12);
  EXPECT_EQ(TestMitsudanPick(corps_, enemyBase_, {}).guideMsg, 17248);
}

TEST_F(StratagemChoicesTest, TargetsAlreadyWorkedOnComeFirstThenTheMostDiscontented) {
  CBushou* keen = Officer(101, enemyBase_, 80);
  CBushou* twin = Officer(102, enemyBase_, 40);
  CBushou* wavering = Officer(103, enemyBase_, 40);
  target_->SetChuuseiFactor(0, -5);  // more loyal than the others
  MitsudanChoice choice = BeginMitsudanChoice(corps_, twin);
  ASSERT_TRUE(PickMitsudanEmissary(choice, envoy_));
  ASSERT_EQ(IssueMitsudanOrder(choice), mitsudan::kStarted);
  GameList<CBushou*> list = {target_, keen, twin, wavering};
  SortMitsudanTargets(corps_, list);
  EXPECT_EQ(list, (GameList<CBushou*>{twin, keen, wavering, target_}));
}

TEST_F(StratagemChoicesTest, EmissariesAreOrderedByGainThenWorthThenId) {
  const struct {
    const char* what;
    MitsudanEmissaryKey a, b;
    bool aFirst;
  } cases[] = {
      {"higher gain wins over worth", {6, 10, 9}, {5, 90, 1}, true},
      {"lower gain loses", {5, 90, 1}, {6, 10, 9}, false},
      {"equal gain: higher worth", {5, 70, 9}, {5, 60, 1}, true},
      {"equal gain and worth: lower id", {5, 60, 1}, {5, 60, 9}, true},
      {"equal gain and worth: higher id last", {5, 60, 9}, {5, 60, 1}, false},
      {"the same officer is not before himself", {5, 60, 1}, {5, 60, 1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareMitsudanEmissaries(c.a, c.b), c.aFirst) << c.what;
}

TEST_F(StratagemChoicesTest, TheEmissaryListHoldsTheRunningEmissaryAndTheFreeOfficers) {
  // Talks already run on the target, led by a weak emissary.
  CBushou* running = Officer(203, ownBase_, 0);
  running->SetChiryaku(30);
  MitsudanChoice started = BeginMitsudanChoice(corps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(started, running));
  ASSERT_EQ(IssueMitsudanOrder(started), mitsudan::kStarted);
  baseRules_.unavailable = {running};  // he leads an order: not free for a task

  // A second member base of the corps with its development officer, and a busy officer.
  CKyoten* farm = AddBase(42, P(), {120, 120});
  CBushou* steward = Officer(204, farm, 0);
  farm->SetKaihatsuBushou(steward);
  baseRules_.unavailable.insert(Officer(205, ownBase_, 0));
  CBushou* equal = Officer(202, ownBase_, 0);
  envoy_->SetChiryaku(50);
  second_->SetChiryaku(80);
  equal->SetChiryaku(80);
  steward->SetChiryaku(60);

  // At 99 every emissary's gain is capped at 1: worth and id decide.
  target_->SetHanshin(99);
  const MitsudanChoice choice = BeginMitsudanChoice(corps_, target_);
  EXPECT_EQ(CollectMitsudanEmissaries(choice),
            (GameList<CBushou*>{second_, equal, steward, envoy_, running}));
  // Nobody is listed without a corps or a target.
  EXPECT_TRUE(CollectMitsudanEmissaries({}).empty());
  EXPECT_TRUE(CollectMitsudanEmissaries({corps_, nullptr, nullptr, nullptr}).empty());
}

TEST_F(StratagemChoicesTest, ChoosingAnEmissaryMovesNoGoldUntilItIsConfirmed) {
  MitsudanChoice choice = BeginMitsudanChoice(corps_, target_);
  EXPECT_EQ(choice.former, nullptr);
  ASSERT_TRUE(PickMitsudanEmissary(choice, envoy_));
  EXPECT_TRUE(IsMitsudanChoiceChanged(choice));
  EXPECT_EQ(GetMitsudanMonthlyCost(choice), kTalkFee);
  // Relieving him again, or leaving the command here, changes nothing.
  ASSERT_TRUE(StopMitsudan(choice));
  EXPECT_FALSE(IsMitsudanChoiceChanged(choice));
  EXPECT_EQ(corps_->GetGold(), 10000);
  EXPECT_EQ(TalksOnTarget(), nullptr);
  EXPECT_EQ(IssueMitsudanOrder(choice), mitsudan::kNothing);
  EXPECT_EQ(corps_->GetGold(), 10000);
  EXPECT_TRUE(ui_.sounds.empty());
}

TEST_F(StratagemChoicesTest, ConfirmingStartsChangesAndStopsTheTalks) {
  // Started: the fee is paid and the emissary reports.
  MitsudanChoice choice = BeginMitsudanChoice(corps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(choice, envoy_));
  EXPECT_EQ(IssueMitsudanOrder(choice), mitsudan::kStarted);
  EXPECT_EQ(corps_->GetGold(), 10000 - kTalkFee);
  CMeirei* first = TalksOnTarget();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLeader(), envoy_);
  ASSERT_FALSE(ui_.boxes.empty());
  EXPECT_EQ(ui_.boxes.back(), std::make_pair(std::string("msg 15691"), (const CBushou*)envoy_));

  // Changed: the old order ends, the idle decay counter starts, no gold moves.
  SetNeglectCounter(target_, keiryaku::kNeglectIdle);
  choice = BeginMitsudanChoice(corps_, target_);
  EXPECT_EQ(choice.former, envoy_);
  ASSERT_TRUE(PickMitsudanEmissary(choice, second_));
  EXPECT_EQ(IssueMitsudanOrder(choice), mitsudan::kChanged);
  EXPECT_TRUE(first->IsFinished());
  EXPECT_EQ(GetNeglectCounter(target_), kNeglectMonths);
  EXPECT_EQ(corps_->GetGold(), 10000 - kTalkFee);
  ASSERT_NE(TalksOnTarget(), nullptr);
  EXPECT_EQ(TalksOnTarget()->GetLeader(), second_);
  EXPECT_EQ(ui_.boxes.back().first, "msg 15693");

  // Stopped: the player is asked first (No keeps the emissary), then the fee comes back.
  choice = BeginMitsudanChoice(corps_, target_);
  ui_.refused = {17249};
  EXPECT_FALSE(StopMitsudan(choice));
  EXPECT_EQ(choice.current, second_);
  ui_.refused.clear();
  ASSERT_TRUE(StopMitsudan(choice));
  EXPECT_EQ(IssueMitsudanOrder(choice), mitsudan::kStopped);
  EXPECT_EQ(TalksOnTarget(), nullptr);
  EXPECT_EQ(corps_->GetGold(), 10000);
  EXPECT_EQ(ui_.boxes.back(), std::make_pair(std::string("msg 15692"), (const CBushou*)second_));
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22, 22, 18}));
}

TEST_F(StratagemChoicesTest, StoppedTalksCountNoMoreBeforeTheRegistryDropsThem) {
  MitsudanChoice choice = BeginMitsudanChoice(corps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(choice, envoy_));
  ASSERT_EQ(IssueMitsudanOrder(choice), mitsudan::kStarted);
  CMeirei* talks = TalksOnTarget();
  ASSERT_NE(talks, nullptr);
  choice = BeginMitsudanChoice(corps_, target_);
  ASSERT_TRUE(StopMitsudan(choice));
  ASSERT_EQ(IssueMitsudanOrder(choice), mitsudan::kStopped);
  // The stopped order is finished but still registered during the command phase.
  ASSERT_TRUE(talks->IsFinished());
  EXPECT_EQ(CollectOrdersOfKind(corps_, nullptr, kKeiryakuOrderKind, nullptr), 0);
  EXPECT_EQ(GetMitsudanMonthlyCost(BeginMitsudanChoice(corps_, target_)), 0);
  // Nobody free to send: the former target is no longer one the corps works on.
  baseRules_.unavailable = {envoy_, second_};
  EXPECT_EQ(CheckMitsudanCommand(corps_, nullptr), 5);
}

TEST_F(StratagemChoicesTest, TalksThatCannotStartAreNotPaidFor) {
  envoy_->SetLocationKyoten(nullptr);
  MitsudanChoice choice = BeginMitsudanChoice(corps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(choice, envoy_));
  EXPECT_EQ(IssueMitsudanOrder(choice), mitsudan::kNothing);
  EXPECT_EQ(corps_->GetGold(), 10000);
  EXPECT_EQ(TalksOnTarget(), nullptr);
  EXPECT_TRUE(ui_.sounds.empty());
}

TEST_F(StratagemChoicesTest, ADevelopmentOfficerIsAskedAboutFirst) {
  ownBase_->SetKaihatsuBushou(envoy_);
  MitsudanChoice choice = BeginMitsudanChoice(corps_, target_);
  ui_.refused = {17605};
  EXPECT_FALSE(PickMitsudanEmissary(choice, envoy_));
  EXPECT_EQ(choice.current, nullptr);
  ui_.refused.clear();
  ASSERT_TRUE(PickMitsudanEmissary(choice, envoy_));
  EXPECT_EQ(IssueMitsudanOrder(choice), mitsudan::kStarted);
  EXPECT_EQ(ownBase_->GetKaihatsuBushou(), nullptr);
}

TEST_F(StratagemChoicesTest, MonthsToReadyAndTheProjectionStyle) {
  const struct {
    std::int32_t discontent, increase, months;
  } months[] = {{99, 5, 1}, {0, 30, 4}, {50, 0, 0}, {50, -3, 0}, {100, 10, 1}, {0, 1, 100}};
  for (const auto& c : months)
    EXPECT_EQ(MonthsToReady(c.discontent, c.increase), c.months)
        << c.discontent << " " << c.increase;
  const struct {
    std::int32_t increase, style;
  } styles[] = {{0, mitsudan::kStylePlain},
                {10, mitsudan::kStyleSlow},
                {11, mitsudan::kStylePlain},
                {33, mitsudan::kStyleFast},
                {100, mitsudan::kStyleFast}};
  for (const auto& c : styles)
    EXPECT_EQ(GetProjectedDiscontentStyle(c.increase), c.style) << c.increase;
}

TEST_F(StratagemChoicesTest, TheCollusionKindsFollowTheirChecks) {
  // Loyalty exactly at the red border blocks nothing; the discontent equals Extract's cost.
  target_->SetChuuseiFactor(0, 0);
  target_->SetHanshin(40);
  NaitsuuConfirm page = OpenNaitsuuConfirm(corps_, target_);
  for (const std::int32_t kind : {naitsuu::kPacify, naitsuu::kBetray, naitsuu::kExtract}) {
    EXPECT_TRUE(IsNaitsuuKindEnabled(page, kind)) << kind;
    EXPECT_EQ(GetNaitsuuKindGuide(page, kind), 17141) << kind;
  }
  EXPECT_FALSE(CanExecuteNaitsuuConfirm(page));
  ASSERT_TRUE(SelectNaitsuuKind(page, naitsuu::kExtract));
  EXPECT_TRUE(CanExecuteNaitsuuConfirm(page));
  EXPECT_EQ(GetNaitsuuDiscontentAfter(page), 0);
  EXPECT_EQ(GetNaitsuuScheduledEntryDays(page), 2 * CalcKoushouDays(target_, &P()));
  EXPECT_EQ(GetNaitsuuStratagemKind(naitsuu::kExtract), keiryaku::kKindHikinuki);
  EXPECT_EQ(GetNaitsuuDeadlineMonths(naitsuu::kPacify), 4);
  EXPECT_EQ(GetNaitsuuDeadlineMonths(naitsuu::kBetray), 6);
  EXPECT_EQ(GetNaitsuuDeadlineMonths(naitsuu::kExtract), 0);

  // In an army unit only Extract is refused.
  CButai* unit = world_.PlaceButai(5, &E());
  target_->SetLocationButai(unit);
  page = OpenNaitsuuConfirm(corps_, target_);
  EXPECT_TRUE(IsNaitsuuKindEnabled(page, naitsuu::kPacify));
  EXPECT_TRUE(IsNaitsuuKindEnabled(page, naitsuu::kBetray));
  EXPECT_FALSE(IsNaitsuuKindEnabled(page, naitsuu::kExtract));
  EXPECT_EQ(GetNaitsuuKindGuide(page, naitsuu::kExtract), 17147);
  EXPECT_FALSE(SelectNaitsuuKind(page, naitsuu::kExtract));
  EXPECT_EQ(page.kind, naitsuu::kNoKind);
}

TEST_F(StratagemChoicesTest, UnderTheTutorialAForbiddenKindExplainsTheTutorial) {
  world_.SetTutorialRunning(true);
  // Too little discontent for Betray, yet the tutorial's reason wins.
  target_->SetHanshin(25);
  const NaitsuuConfirm page = OpenNaitsuuConfirm(corps_, target_);
  for (const std::int32_t kind : {naitsuu::kPacify, naitsuu::kBetray}) {
    EXPECT_FALSE(IsNaitsuuKindEnabled(page, kind)) << kind;
    EXPECT_EQ(GetNaitsuuKindGuide(page, kind), 17562) << kind;
  }
  world_.SetTutorialRunning(false);
  EXPECT_TRUE(IsNaitsuuKindEnabled(page, naitsuu::kPacify));
  EXPECT_EQ(GetNaitsuuKindGuide(page, naitsuu::kBetray), 17143);
}

TEST_F(StratagemChoicesTest, EachRefusedCollusionKindExplainsItself) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::int32_t betray, extract;
  } cases[] = {
      {"too loyal", [this] { target_->SetChuuseiFactor(0, 1); }, 17144, 17149},
      {"too little discontent", [this] { target_->SetHanshin(29); }, 17143, 17148},
      {"too little gold", [this] { corps_->SetGold(1499); }, 17142, 17146},
  };
  for (const auto& c : cases) {
    ResetCase();
    c.arrange();
    const NaitsuuConfirm page = OpenNaitsuuConfirm(corps_, target_);
    EXPECT_EQ(GetNaitsuuKindGuide(page, naitsuu::kBetray), c.betray) << c.what;
    EXPECT_EQ(GetNaitsuuKindGuide(page, naitsuu::kExtract), c.extract) << c.what;
    EXPECT_TRUE(IsNaitsuuKindEnabled(page, naitsuu::kPacify)) << c.what;
  }
}

}  // namespace
