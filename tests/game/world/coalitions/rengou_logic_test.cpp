// Coalition logic: the coalition period, the formation against the dominant clan (target,
// candidates, leader, members, both slots) and the joiners' share.
#include "game/world/coalitions/rengou_logic.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/rengou.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Every clan is related to every other unless listed as unrelated; invitations are logged.
class RecordingFormationRules final : public IRengouFormationRules {
 public:
  // Looks only at the first clan, so a clan listed as unrelated is refused whatever it is paired
  // with.
  bool IsRengouEligible(const CSeiryoku* clan, const CSeiryoku*) override {
    return std::find(unrelated.begin(), unrelated.end(), clan) == unrelated.end();
  }
  bool IsDiplomacyLocked(const CSeiryoku*) override { return false; }
  // Only logs the slot and the clan. An invited clan does not become a member, so membership
  // changes solely through direct calls and what the coalition code does itself.
  void InviteIntoRengou(std::int32_t slot, CSeiryoku* clan) override {
    invited.push_back({slot, clan->GetIndex()});
  }
  void AskPlayerToJoin(std::int32_t, CSeiryoku*) override {}
  // Keeps the flags it was given, so a test can check what the caller passed on, and answers with
  // whatever reasons the test has set.
  std::vector<RengouProposalReason> GetProposalReasons(const CSeiryoku*, const CSeiryoku*,
                                                       std::uint32_t shownFlags) override {
    lastShownFlags = shownFlags;
    return reasons;
  }

  std::vector<const CSeiryoku*> unrelated;
  std::vector<std::pair<std::int32_t, std::int32_t>> invited;
  std::vector<RengouProposalReason> reasons;
  std::uint32_t lastShownFlags = 0;
};

class RengouLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parameter table, option 13 and the rules in use are global. All three are kept here and
    // put back in TearDown, because nearly every test changes them.
    saved_ = GetParamTable();
    savedSetting_ = Options().Get(13);
    previous_ = SetRengouFormationRules(&rules_);
    std::vector<CSeiryoku*> clans;
    for (std::int32_t id = 1; id <= 5; ++id) clans.push_back(&C(id));
    world_.SetSeiryokuInPlay(clans);
    CGameDate today;
    today.Set(1560, 6, 26, 20);
    world_.StartGame(today);
    for (std::int32_t id = 1; id <= 5; ++id) C(id).AddGundan(world_.CorpsOf(&C(id)), false);
    // The lookup happens at call time, so a test can change a clan's power halfway through. A clan
    // without an entry has power 0, and the check keeps the map from gaining one.
    world_.Contract().listRules.kokuryoku = [this](const CSeiryoku* clan) {
      return power_.count(clan->GetIndex()) != 0 ? power_[clan->GetIndex()] : 0;
    };
    CKyoten* base = world_.PlaceKyoten(300, &C(1));
    base->CMapObject::SetSoldiers(5000);  // no soldier cap in the way
    GameList<CKyoten*>& members = world_.CorpsOf(&C(1))->MemberBases();
    // Adds the base only when it is not listed yet, so its 5000 soldiers cannot be counted twice.
    if (std::find(members.begin(), members.end(), base) == members.end()) members.push_back(base);
    SetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU, 200);
    SetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_COMKESSEI_HEISUU, 1000);
    SetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU, 50);
    SetParam(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_IKAI, 99);
    SetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0);
    SetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 0);
    SetParam(ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD, 10);
    // Under setting 1 the coalition period starts after twice the 10 days set above. The 100
    // elapsed days below are well past 20.
    Options().Set(13, 1);
    CGameState& state = world_.GameState();
    state.ElapsedDays = 100;
    // Formation needs this flag set and the formation counter at 0; either one alone can stop it.
    state.SetHelpFlag(10, true);
    state.CoalitionFormationCounter = 0;
    state.QuestScriptValue = 0;
    // Clan 2 is the player's, a candidate against clan 1.
    state.SetPlayerGundan(world_.CorpsOf(&C(2)));
  }
  // The coalitions are dissolved while the test's rules are still in use. The rules object dies
  // with the fixture, so the earlier one must be back in place before that.
  void TearDown() override {
    DissolveRengou(0);
    DissolveRengou(1);
    SetRengouFormationRules(previous_);
    Options().Set(13, savedSetting_);
    GetParamTable() = saved_;
  }

  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }

  fixtures::TestWorld world_;
  CParamTable saved_;
  std::int32_t savedSetting_ = 0;
  RecordingFormationRules rules_;
  IRengouFormationRules* previous_ = nullptr;
  // Clan 1 is the only clan above the target threshold of 200. Among the others clan 3 is the
  // strongest, with the player's clan 2 next.
  std::map<std::int32_t, std::int32_t> power_ = {{1, 300}, {2, 60}, {3, 70}, {4, 40}, {5, 30}};
};

TEST_F(RengouLogicTest, TheCoalitionPeriodByTheSetting) {
  struct Case {
    std::int32_t setting;
    std::int32_t elapsed;
    bool holds;
  };
  // Setting 1: twice the period (10); setting 2: once the hard period (4).
  SetParam(ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD_HARD, 4);
  // Each pair straddles the first day that counts: 19 and 20 under setting 1, 3 and 4 under
  // setting 2. Setting 3 gives the same answer as 2 on day 4.
  for (const Case c : {Case{1, 19, false}, Case{1, 20, true}, Case{2, 3, false}, Case{2, 4, true},
                       Case{3, 4, true}}) {
    Options().Set(13, c.setting);
    world_.GameState().ElapsedDays = c.elapsed;
    EXPECT_EQ(IsCoalitionPeriod(), c.holds) << c.setting << " " << c.elapsed;
  }
}

TEST_F(RengouLogicTest, TheDominantClanFacesACoalitionLedByTheStrongestCandidate) {
  EXPECT_EQ(FindRengouTarget(), &C(1));
  ASSERT_TRUE(FormRengou());

  const CRengou* anti = GetRengou(0);
  const CRengou* pro = GetRengou(1);
  ASSERT_NE(anti, nullptr);
  ASSERT_NE(pro, nullptr);
  EXPECT_EQ(anti->GetLeader(), &C(3));
  EXPECT_EQ(anti->GetTarget(), &C(1));
  // The second coalition is the mirror of the first: its leader is the clan the first one is aimed
  // at.
  EXPECT_EQ(pro->GetLeader(), &C(1));
  // The invitations go out for slot 0 by falling power, 60, 40 and 30. Clan 3 already leads and
  // gets none.
  const std::vector<std::pair<std::int32_t, std::int32_t>> invited = {{0, 2}, {0, 4}, {0, 5}};
  EXPECT_EQ(rules_.invited, invited);
  // The leader's corps campaign against the target, their current jobs put last.
  EXPECT_EQ(world_.CorpsOf(&C(3))->GetOperationMode(), 4);
  EXPECT_EQ(world_.CorpsOf(&C(3))->GetHarvestScore(), -10000);
  // Clan 2 has only been invited, so its corps keep their jobs.
  EXPECT_EQ(world_.CorpsOf(&C(2))->GetHarvestScore(), 0);
  EXPECT_FALSE(FormRengou());  // both slots are taken
}

TEST_F(RengouLogicTest, APlayerLeaderAsksTheStrongestClanAtEaseFirst) {
  // 80 puts clan 2 above clan 3's 70. Power is read at call time, so the change takes effect at
  // once.
  power_[2] = 80;  // the player's clan leads
  // An attitude of 6 puts clan 5 at ease with the player. That leaves clans 2, 3 and 4 as
  // candidates, exactly the three that formation needs.
  world_.Contract().listRules.attitudeToPlayer = [this](const CSeiryoku* clan, const CSeiryoku*) {
    return clan == &C(5) ? 6 : 0;
  };
  // A clan at ease is no candidate; an ally of the leader joins all the same.
  C(5).SetDoumeiMonths(&C(2), 12);
  C(2).SetDoumeiMonths(&C(5), 12);
  // The presentation is shared, so messages from earlier work have to go before any are counted.
  GetHeadlessPresentation().Clear();
  ASSERT_TRUE(FormRengou());
  EXPECT_EQ(GetRengou(0)->GetLeader(), &C(2));
  // Clan 5 comes first although it is the weakest at 30. After it the order is by power again,
  // clan 3 with 70 before clan 4 with 40.
  const std::vector<std::pair<std::int32_t, std::int32_t>> invited = {{0, 5}, {0, 3}, {0, 4}};
  EXPECT_EQ(rules_.invited, invited);
  const auto& messages = GetHeadlessPresentation().messages;
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const auto& m) { return m.msgId == 16362; }),
            1);
}

TEST_F(RengouLogicTest, ATruceWithTheTargetEndsWhenThePlayerLeadsNothing) {
  // Each clan keeps its own count of truce months, so the truce is set on both sides and must end
  // on both.
  C(2).SetTeisenMonths(&C(1), 5);
  C(1).SetTeisenMonths(&C(2), 5);
  GetHeadlessPresentation().Clear();
  ASSERT_TRUE(FormRengou());
  EXPECT_EQ(C(2).GetTeisenMonths(&C(1)), 0);
  EXPECT_EQ(C(1).GetTeisenMonths(&C(2)), 0);
  std::vector<std::int32_t> told;
  for (const auto& m : GetHeadlessPresentation().messages) {
    // Other messages may be logged as well. The filter keeps the order, so 16393 must come before
    // 16394.
    if (m.msgId == 16393 || m.msgId == 16394) told.push_back(m.msgId);
  }
  EXPECT_EQ(told, (std::vector<std::int32_t>{16393, 16394}));
  EXPECT_EQ(GetHeadlessPresentation().messageBoxes.size(), 2U);
}

TEST_F(RengouLogicTest, FormationStopsWithFewerThanThreeCandidates) {
  // Only clans 2 and 3 are left as candidates, one short of three. The attempt then stops before
  // any coalition or invitation is made.
  rules_.unrelated = {&C(4), &C(5)};
  EXPECT_EQ(CollectRengouCandidates(&C(1)).size(), 2U);
  EXPECT_FALSE(FormRengou());
  EXPECT_EQ(GetRengou(0), nullptr);
  EXPECT_TRUE(rules_.invited.empty());
}

TEST_F(RengouLogicTest, FormationWaitsForItsGates) {
  CGameState& state = world_.GameState();
  // One gate is closed at a time and opened again before the next, so each refusal has a single
  // cause.
  state.CoalitionFormationCounter = 2;
  EXPECT_FALSE(FormRengou());
  state.CoalitionFormationCounter = 0;
  state.SetHelpFlag(10, false);
  EXPECT_FALSE(FormRengou());
  state.SetHelpFlag(10, true);
  // Clan 1's 100 is under the threshold of 200, and no other clan reaches it either.
  power_[1] = 100;  // below the target threshold
  EXPECT_FALSE(FormRengou());
  EXPECT_EQ(GetRengou(0), nullptr);
}

TEST_F(RengouLogicTest, JoinersAreAddedTheWeakestFirstUntilTheShareIsPassed) {
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_KIHON, 30);
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_SHOKYUU, 0);
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_CHUUKYUU, 0);
  // The target side is worth 300: the members must pass 90.
  std::vector<CSeiryoku*> members;
  // Clan 3 is among the candidates but leads the coalition, so it is passed over and its 70 does
  // not count towards the 90.
  SelectRengouJoiners(&C(3), &C(1), {&C(2), &C(3), &C(4), &C(5)}, members, 0);
  // 30 (clan 5), 70 with clan 4, 130 with clan 2: passed.
  const std::vector<CSeiryoku*> expected = {&C(5), &C(4), &C(2)};
  EXPECT_EQ(members, expected);

  // Emptied so that the size below comes from the second call alone. The last argument caps the
  // number of joiners: 1 stops after the first, while 0 above set no cap.
  members.clear();
  SelectRengouJoiners(&C(3), &C(1), {&C(2), &C(3), &C(4), &C(5)}, members, 1);
  EXPECT_EQ(members.size(), 1U);
}

TEST_F(RengouLogicTest, TheRivalOfAStrongPlayerCoalitionGetsAnUntiedClan) {
  // The share is a percentage of the other side: clans 3 and 2 are worth 70 + 60 = 130, and 300 %
  // of that is 390, more than clan 1's 300.
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_KIHON, 300);
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_SHOKYUU, 0);
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_CHUUKYUU, 0);
  CreateAntiRengou(&C(3), &C(1), false);
  CreateProRengou(-1);
  JoinRengou(0, &C(2), false);
  // Creating the first coalition starts this counter at 36, and recruiting waits while it runs.
  // Without the reset nobody would be asked.
  world_.GameState().CoalitionRecruitCounter = 0;
  C(4).SetDoumeiMonths(&C(3), 6);  // tied to the player's side: never asked
  EXPECT_EQ(RecruitIntoRengou(), &C(5));
  // Clans 1, 2 and 3 are already in a coalition and clan 4 is tied, which leaves clan 5, asked for
  // slot 1.
  const std::vector<std::pair<std::int32_t, std::int32_t>> invited = {{1, 5}};
  EXPECT_EQ(rules_.invited, invited);

  // Clan 5 was only invited and is still free, so the counter alone explains why nobody is found
  // now.
  world_.GameState().CoalitionRecruitCounter = 31;
  EXPECT_EQ(RecruitIntoRengou(), nullptr);
}

// The first game random state from 1 whose first two draws of 0..99 pass the test.
template <class Test>
std::uint32_t RengouStateWithDraws(Test test) {
  // The search has no upper limit, so the condition must be one that two draws can meet. The draws
  // advance the random state, so the caller has to set the returned state again before using it.
  for (std::uint32_t state = 1;; ++state) {
    SetRandomState(state);
    const std::int32_t first = RandomInt(100);
    const std::int32_t second = RandomInt(100);
    if (test(first, second)) return state;
  }
}

TEST_F(RengouLogicTest, AWeakPlayerLeaderMayLoseAMemberWithALargeMeritShare) {
  // The player's coalition (clans 2, 3, 4, power 170) faces the target's (300); with a
  // share of 0 the rival recruits nobody, so the only draws are the members' chances.
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_KIHON, 0);
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_SHOKYUU, 0);
  SetParam(ParamId::GAIKOU_H07ZV_RENGOU_COMKESSEIKIBO_CHUUKYUU, 0);
  CreateAntiRengou(&C(2), &C(1), false);
  CreateProRengou(-1);
  JoinRengou(0, &C(3), false);
  JoinRengou(0, &C(4), false);
  // Creating the coalition left the counter running, which would stop the recruiting step before
  // any draw.
  world_.GameState().CoalitionRecruitCounter = 0;
  C(2).SetRengouValue(10);
  C(3).SetRengouValue(50);  // above the player's merit, not related to the rival: 55 %
  C(4).SetRengouValue(40);  // above the player's merit, related to the rival: 80 %
  rules_.unrelated = {&C(3)};

  struct Case {
    const char* what;
    bool (*draws)(std::int32_t, std::int32_t);
    std::vector<std::pair<std::int32_t, std::int32_t>> invited;
  };
  // A chance of 55 % succeeds for draws 0 to 54, and one of 80 % for 0 to 79. Each case sits right
  // at a limit: 54 wins clan 3, 55 misses it, 79 wins clan 4 and 80 misses that too. Once clan 3
  // is won, clan 4 is not tried, whatever the second draw.
  const Case cases[] = {
      {"clan 3 at its last chance", [](int a, int) { return a == 54; }, {{1, 3}}},
      {"clan 3 misses, clan 4 at its last chance",
       [](int a, int b) { return a == 55 && b == 79; },
       {{1, 4}}},
      {"both miss", [](int a, int b) { return a == 55 && b == 80; }, {}},
  };
  for (const Case& c : cases) {
    // The invitation is only logged, so clan 3 is still a member in the next case. The log has to
    // be cleared for each case to be judged alone.
    rules_.invited.clear();
    GetHeadlessPresentation().Clear();
    SetRandomState(RengouStateWithDraws(c.draws));
    // The return value stands for a clan newly recruited by the rival, so it stays null even when
    // a member is lured away. The log and message 15799 show that instead.
    EXPECT_EQ(RecruitIntoRengou(), nullptr) << c.what;
    EXPECT_EQ(rules_.invited, c.invited) << c.what;
    const auto& messages = GetHeadlessPresentation().messages;
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const auto& m) { return m.msgId == 15799; }),
              c.invited.empty() ? 0 : 1)
        << c.what;
  }
}

TEST_F(RengouLogicTest, AProposalToAPlayerLeaderBringsOneOfTheRivalsReasons) {
  CreateAntiRengou(&C(2), &C(1), false);
  CreateProRengou(-1);
  C(1).SetDaimyou(&world_.Bushou(10));
  C(2).SetDaimyou(&world_.Bushou(20));
  // Two reasons with different speakers. Which one is picked is not fixed here, so the check on
  // the box below accepts either lord.
  rules_.reasons = {{3, &world_.Bushou(11)}, {5, &world_.Bushou(12)}};
  GetHeadlessPresentation().Clear();
  // The flags go in and come out through the same variable. The log warning counts as shown
  // already, so the call may only add the map warning.
  std::uint32_t shown = kRengouLogWarningShown;
  ProposeToPlayer(&C(1), &C(2), shown);
  EXPECT_EQ(rules_.lastShownFlags, std::uint32_t{kRengouLogWarningShown});
  EXPECT_EQ(shown, std::uint32_t{kRengouMapWarningShown | kRengouLogWarningShown});
  // Both this and the message list are references into the presentation. They follow the Clear and
  // the second proposal below without being fetched again.
  const auto& boxes = GetHeadlessPresentation().messageBoxes;
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_TRUE(boxes[0].bushou == &world_.Bushou(11) || boxes[0].bushou == &world_.Bushou(12));
  const auto& messages = GetHeadlessPresentation().messages;
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].msgId, 16360);

  // Without a reason the rival's lord speaks, and the log tells of coalition 0.
  rules_.reasons.clear();
  GetHeadlessPresentation().Clear();
  shown = 0;
  ProposeToPlayer(&C(1), &C(2), shown);
  // A proposal without a reason uses the log kind of warning, so only that flag is set.
  EXPECT_EQ(shown, std::uint32_t{kRengouLogWarningShown});
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].bushou, &world_.Bushou(10));
  std::vector<std::int32_t> ids;
  for (const auto& m : messages) ids.push_back(m.msgId);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{16361, 18563}));
}

TEST_F(RengouLogicTest, EachKindOfWarningIsShownOnceATurn) {
  CreateAntiRengou(&C(2), &C(1), false);
  CreateProRengou(-1);
  C(1).SetDaimyou(&world_.Bushou(10));
  C(2).SetDaimyou(&world_.Bushou(20));
  struct Case {
    std::uint32_t shownBefore;
    bool withReason;
    std::vector<std::int32_t> messages;
    std::uint32_t shownAfter;
  };
  // A proposal with a reason tries the map warning first and falls back to the log when the map
  // one is used up. With both used nothing is said. Without a reason only the log kind is open, so
  // the third case is silent although the map warning is still unused.
  const Case cases[] = {
      {kRengouMapWarningShown,
       true,
       {16361, 18563},
       kRengouMapWarningShown | kRengouLogWarningShown},
      {kRengouMapWarningShown | kRengouLogWarningShown,
       true,
       {},
       kRengouMapWarningShown | kRengouLogWarningShown},
      {kRengouLogWarningShown, false, {}, kRengouLogWarningShown},
  };
  for (const Case& c : cases) {
    // Doubling the flags leaves the lowest bit free for the reason, so each case gets its own
    // number in a failure report.
    SCOPED_TRACE(c.shownBefore * 2 + (c.withReason ? 1 : 0));
    rules_.reasons.clear();
    if (c.withReason) rules_.reasons = {{3, &world_.Bushou(11)}};
    GetHeadlessPresentation().Clear();
    std::uint32_t shown = c.shownBefore;
    ProposeToPlayer(&C(1), &C(2), shown);
    std::vector<std::int32_t> ids;
    for (const auto& m : GetHeadlessPresentation().messages) ids.push_back(m.msgId);
    EXPECT_EQ(ids, c.messages);
    EXPECT_EQ(shown, c.shownAfter);
  }
}

}  // namespace
