// Reinforcement requests on a small world: the player's clan 0 and computer clans 1..4,
// each with one base (ids 0..4) in its main corps, and a target base 10 of clan 3 whose
// maximum soldiers are 1,000.
#include "game/ai/diplomacy/reinforcement.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/ai_evaluation_peers_double.h"
#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The game setting of reinforcements (option 4) is kept in 2-bit setting 14.
constexpr std::int32_t kReinforcementSetting = 14;

class ReinforcementTest : public ::testing::Test {
 public:  // the case tables' set-ups reach the helpers
  // The options are copied before the body changes setting 14. They belong to a singleton, so the
  // destructor has to put this copy back or later tests would run with the changed setting.
  ReinforcementTest() : savedOptions_(CSystemConfig::GetInstance().GetOptions()) {
    for (std::int32_t id = 0; id < 5; ++id) {
      clans_.push_back(&world_.Seiryoku(id));
      world_.Bushou(10 + id).SetStatus(BushouStatus::General);
      world_.MakeSeiryokuValid(clans_.back(), &world_.Bushou(10 + id));
    }
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 10, 16));
    // After this loop GetGundan(0) is each clan's main corps and holds its base. Base(), GiveBase
    // and the placing of the target below rely on that.
    for (std::int32_t id = 0; id < 5; ++id) {
      CKyoten* base = world_.PlaceKyoten(id, &Clan(id));
      base->GetGundan()->AddMemberBase(base);
      Clan(id).AddGundan(base->GetGundan(), false);
      Lord(id)->SetGundan(base->GetGundan());
    }
    world_.GameState().SetPlayerGundan(Clan(0).GetGundan(0));
    target_ = world_.PlaceKyoten(10, &Clan(3));
    // The target is added after base 3, so the front of clan 3's member list is still base 3.
    Clan(3).GetGundan(0)->AddMemberBase(target_);
    // Militia 10,000 / 10 x 100 / 100 = 1,000 and no kokudaka soldiers.
    params_.Set(ParamId::JINKOU_MINPEI_RATE, 1).Set(ParamId::JINKOU_MINPEI_RATE2, 10);
    target_->SetJinkou(10000);
    target_->SetTamichuu(100);
    target_->SetHeishitsu(0);
    // Defence aid of 500 or more counts as good and 100 or more as fair. The 7 and 9 are the
    // friendship gained or lost by the supporter, so a start of 50 ends at 57 or 41.
    params_.Set(ParamId::GAIKOU_H07_ENGUN_BOUEI_HYOUKA_0, 500)
        .Set(ParamId::GAIKOU_H07_ENGUN_BOUEI_HYOUKA_1, 100)
        .Set(ParamId::GAIKOU_H07_ENGUN_GOHOUBI_YUUKOUDO, 7)
        .Set(ParamId::GAIKOU_H07_ENGUN_PENALTY_YUUKOUDO, 9);
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kReinforcementSetting, 0);
    // The penalty for a failed reinforcement is kept as a clan pair slot, which the expiry test
    // looks up, so the slots start reset.
    for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i)
      world_.GameState().ResetClanPairSlot(i);
    Headless().Clear();
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }
  ~ReinforcementTest() override {
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    Headless().questionScript.clear();
    Headless().questionFailures.clear();
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  CBushou* Lord(std::int32_t id) { return Clan(id).GetDaimyou(); }
  // Takes the first member base, so it must not be called for a clan that has just lost its one
  // base. Keep the pointer in a local before giving the base away.
  CKyoten* Base(std::int32_t id) { return Clan(id).GetGundan(0)->MemberBases().front(); }
  CRecordingPresentation& Headless() { return GetHeadlessPresentation(); }
  bool Shown(std::int32_t msgId) {
    return std::any_of(Headless().messages.begin(), Headless().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  // A running request of R to H against a base (target) or for it (ward).
  void Request(CSeiryoku& h, CSeiryoku& r, CKyoten* target, CKyoten* ward, std::int32_t aid,
               std::int32_t months = 6) {
    // Target and ward are both written even when one is null, so a new request replaces an earlier
    // one between the same clans, and an attack request leaves no old ward behind.
    h.SetEngunMonths(&r, months);
    h.SetEngunTarget(r.GetIndex(), target);
    h.SetEngunDefence(r.GetIndex(), ward);
    h.SetEngunCounter(&r, aid);
  }
  // An alliance has a month count on each side, so both are set, and a test that undoes it has to
  // clear both.
  void Ally(CSeiryoku& a, CSeiryoku& b) {
    a.SetDoumeiMonths(&b, 24);
    b.SetDoumeiMonths(&a, 24);
  }
  // The base changes hands to the clan's main corps.
  void GiveBase(CKyoten* base, CSeiryoku& clan) {
    // The order matters. The base must leave the old corps while GetGundan still returns it; after
    // the change of owner the same call yields the corps it has to join.
    base->GetGundan()->RemoveMemberBase(base);
    world_.SetMapObjectSeiryoku(base, &clan);
    base->GetGundan()->AddMemberBase(base);
  }
  bool Running(CSeiryoku& h, CSeiryoku& r) {
    // Any one of the three leftovers counts as running, so EXPECT_FALSE(Running(...)) proves that
    // months, target and ward were all cleared.
    return h.GetEngunMonths(&r) > 0 || h.GetEngunTarget(r.GetIndex()) != nullptr ||
           h.GetEngunDefence(r.GetIndex()) != nullptr;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::AiEvaluationPeersDouble peers_;
  fixtures::GaikouRulesDouble rules_;
  CSystemOptions savedOptions_;
  std::vector<CSeiryoku*> clans_;
  CKyoten* target_ = nullptr;
};

// Attack work is measured against the target's maximum of 1,000 soldiers: 800 is 80 percent and
// good, 790 is still fair, 100 is 10 percent and fair, 99 is poor. Defence work is compared with
// the fixed values 500 and 100 instead. Missing clans are graded poor.
TEST_F(ReinforcementTest, TheWorkIsGradedByTheShareOfTheTargetsSoldiersOrTheDefenceAid) {
  // If the fixture's population numbers gave another maximum, the shares in the table would no
  // longer mean what they say.
  ASSERT_EQ(CKyoten::CalcMaxSoldiers(target_), 1000);
  const struct {
    bool attack;
    std::int32_t aid, grade;
  } cases[] = {{true, 790, kReinforcementFair},  {true, 800, kReinforcementGood},
               {true, 99, kReinforcementPoor},   {true, 100, kReinforcementFair},
               {false, 500, kReinforcementGood}, {false, 499, kReinforcementFair},
               {false, 99, kReinforcementPoor}};
  for (const auto& c : cases) {
    Request(Clan(1), Clan(2), c.attack ? target_ : nullptr, c.attack ? nullptr : Base(2), c.aid);
    EXPECT_EQ(EvaluateReinforcement(&Clan(1), &Clan(2)), c.grade) << c.attack << " " << c.aid;
  }
  EXPECT_EQ(EvaluateReinforcement(nullptr, nullptr), kReinforcementPoor);
}

// Clan 1 supports clan 2 and has itself taken the target from clan 3. Because the two are allied
// the base passes on to clan 2, and the good work (800 of 1,000) earns a favour of 2.
TEST_F(ReinforcementTest, ABaseRetakenByAnAlliedSupporterGoesToTheRequestersMainCorps) {
  Ally(Clan(1), Clan(2));
  Request(Clan(1), Clan(2), target_, nullptr, 800);
  GiveBase(target_, Clan(1));
  ConcludeReinforcement(&Clan(1), &Clan(2));
  EXPECT_EQ(target_->GetGundan(), Clan(2).GetGundan(0));
  EXPECT_FALSE(Running(Clan(1), Clan(2)));
  EXPECT_EQ(GetFavour(&Clan(1), &Clan(2)), 2);
}

// The same request without the alliance. The favour is again 2, so it follows from the work and
// not from handing over the base.
TEST_F(ReinforcementTest, WithoutATieTheRetakenBaseStaysWithTheSupporter) {
  Request(Clan(1), Clan(2), target_, nullptr, 800);
  GiveBase(target_, Clan(1));
  ConcludeReinforcement(&Clan(1), &Clan(2));
  EXPECT_EQ(target_->GetSeiryoku(), &Clan(1));
  EXPECT_FALSE(Running(Clan(1), Clan(2)));
  EXPECT_EQ(GetFavour(&Clan(1), &Clan(2)), 2);
}

// The tie is present in every case, so the option alone decides: 0 and 1 hand the base over, 2 and
// 3 leave it with the supporter. The report and the end of the request do not depend on it.
TEST_F(ReinforcementTest,
       TheReinforcementOptionDecidesWhetherAComputerSupporterHandsOverToThePlayer) {
  const struct {
    std::int32_t option;
    bool handedOver;
  } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kReinforcementSetting, c.option);
    Ally(Clan(1), Clan(0));
    // Concluding ends the request, so each case has to write a new one.
    Request(Clan(1), Clan(0), target_, nullptr, 800);
    // After a handover the base belongs to the player and has to go back to clan 1. After option 2
    // it is still there, and moving it again would be pointless.
    if (target_->GetSeiryoku() != &Clan(1)) GiveBase(target_, Clan(1));
    ASSERT_EQ(target_->GetSeiryoku(), &Clan(1));
    ConcludeReinforcement(&Clan(1), &Clan(0));
    EXPECT_EQ(target_->GetSeiryoku() == &Clan(0), c.handedOver);
    EXPECT_TRUE(Shown(15772));
    EXPECT_TRUE(Shown(18021));
    EXPECT_FALSE(Running(Clan(1), Clan(0)));
    EXPECT_GE(Clan(1).GetCountdown(), 6);  // the supporter's cooperation months
  }
}

// Besides the result 0, flag 27 must stay unset. It marks a base the advisor has already spoken
// about, so setting it here would silence a later suggestion.
TEST_F(ReinforcementTest, NoAdvisorSuggestionWithTheReinforcementOptionAt2Or3) {
  for (std::int32_t option : {2, 3}) {
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kReinforcementSetting, option);
    EXPECT_EQ(SuggestReinforcementToPlayer(Base(0)), 0);
  }
  EXPECT_FALSE(Shown(16229));
  EXPECT_FALSE(Base(0)->TestFlag(27));
}

// The player supports clan 2, whose ward falls to clan 3. Aid of 500, 200 and 50 leads to three
// different speeches. Poor work costs 9 friendship (50 to 41) with 3 months left on the request,
// but with 6 months left there is a speech of its own and no penalty.
TEST_F(ReinforcementTest, AWardBaseLostBeforeExpiryConcludesAtOnce) {
  const struct {
    std::int32_t aid, months, speech;
    bool penalty;
  } cases[] = {
      {500, 6, 15976, false}, {200, 6, 15977, false}, {50, 3, 15978, true}, {50, 6, 16232, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aid);
    Headless().Clear();
    // Held in a local because Base(2) cannot be asked again once clan 2 has lost this base.
    CKyoten* ward = Base(2);
    Request(Clan(0), Clan(2), nullptr, ward, c.aid, c.months);
    // Favour and friendship are changed by the conclusion, so every case starts them afresh.
    SetFavour(&Clan(0), &Clan(2), 0);
    SetFriendship(&Clan(2), &Clan(0), 50);
    CheckReinforcements(&Clan(0));
    EXPECT_TRUE(Running(Clan(0), Clan(2)));  // still held: nothing happens
    GiveBase(ward, Clan(3));
    CheckReinforcements(&Clan(0));
    EXPECT_FALSE(Running(Clan(0), Clan(2)));
    EXPECT_TRUE(Shown(15769));
    EXPECT_TRUE(Shown(c.speech));
    EXPECT_TRUE(Shown(17973));
    EXPECT_EQ(GetFriendship(&Clan(2), &Clan(0)), c.penalty ? 41 : 50);
    // Returns the ward so that the next case again begins with a base clan 2 holds.
    GiveBase(ward, Clan(2));
  }
}

// Clan 3 owns the target. Aid of 800 gives the supporter a favour of 2 and aid of 50 gives none
// when the supporter is the one tied to clan 3. When the requester is tied, even aid of 800 ends
// with a favour of -3 and friendship 50 - 9 = 41.
TEST_F(ReinforcementTest, ATargetOwnerThatASideMayNotFightEndsTheRequest) {
  // The supporter allied with the owner: favour for work that was not poor (case B); the
  // requester allied with it: the supporter is penalised (case C).
  const struct {
    bool supporterSide;
    std::int32_t aid, favour, friendship, messenger, log;
  } cases[] = {{true, 800, 2, 50, 15749 + 3, 17985},
               {true, 50, 0, 50, 15749 + 3, 17985},
               {false, 800, -3, 41, 15759 + 3, 18002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.supporterSide);
    Headless().Clear();
    CSeiryoku& side = c.supporterSide ? Clan(0) : Clan(2);
    Ally(side, Clan(3));
    Request(Clan(0), Clan(2), target_, nullptr, c.aid);
    SetFavour(&Clan(0), &Clan(2), 0);
    SetFriendship(&Clan(2), &Clan(0), 50);
    ConcludeReinforcement(&Clan(0), &Clan(2));
    EXPECT_FALSE(Running(Clan(0), Clan(2)));
    EXPECT_EQ(GetFavour(&Clan(0), &Clan(2)), c.favour);
    EXPECT_EQ(GetFriendship(&Clan(2), &Clan(0)), c.friendship);
    EXPECT_TRUE(Shown(c.messenger));  // by the alliance reason (3)
    EXPECT_TRUE(Shown(c.log));
    // Clears the alliance in both directions; otherwise the last case would have both sides tied
    // to clan 3 and no longer test the requester alone.
    side.SetDoumeiMonths(&Clan(3), 0);
    Clan(3).SetDoumeiMonths(&side, 0);
  }
}

// Ending a request removes its entry from the table that is being checked. Two requests that end
// in the same call show that the walk survives this and still reaches the second one.
TEST_F(ReinforcementTest, TheDailyCheckWalksACopyOfTheMonthsMap) {
  // Both requests end during the walk.
  Request(Clan(1), Clan(2), nullptr, Base(2), 600);
  Request(Clan(1), Clan(4), nullptr, Base(4), 600);
  GiveBase(Base(2), Clan(3));
  GiveBase(Base(4), Clan(3));
  CheckReinforcements(&Clan(1));
  EXPECT_TRUE(Clan(1).GetEngunTable().empty());
  // Aid of 600 is good work, but a ward lost early brings a favour of 1, not the 2 that a ward
  // held until expiry earns.
  EXPECT_EQ(GetFavour(&Clan(1), &Clan(2)), 1);
  EXPECT_EQ(GetFavour(&Clan(1), &Clan(4)), 1);
}

// Expiry judges what was achieved. The ward is still held, so the supporter gains favour 2 and 7
// friendship; the target is still clan 3's after aid of 50, so favour drops to -3, friendship
// falls by 9 and a penalty slot is kept for the pair.
TEST_F(ReinforcementTest, AtExpiryAHeldWardRewardsAndAnUntakenTargetPenalises) {
  Request(Clan(0), Clan(2), nullptr, Base(2), 600);
  SetFriendship(&Clan(2), &Clan(0), 50);
  ExpireReinforcement(&Clan(0), &Clan(2));
  EXPECT_FALSE(Running(Clan(0), Clan(2)));
  EXPECT_EQ(GetFavour(&Clan(0), &Clan(2)), 2);
  EXPECT_EQ(GetFriendship(&Clan(2), &Clan(0)), 57);
  EXPECT_TRUE(Shown(15979));
  EXPECT_TRUE(Shown(17979));

  Request(Clan(0), Clan(4), target_, nullptr, 50);
  SetFriendship(&Clan(4), &Clan(0), 50);
  ExpireReinforcement(&Clan(0), &Clan(4));
  EXPECT_FALSE(Running(Clan(0), Clan(4)));
  EXPECT_EQ(GetFavour(&Clan(0), &Clan(4)), -3);
  EXPECT_EQ(GetFriendship(&Clan(4), &Clan(0)), 41);
  EXPECT_TRUE(Shown(15988));
  EXPECT_TRUE(HasClanPairSlot(&Clan(0), &Clan(4), kClanPairReinforcementPenalty));
}

// Clan 1 is the requester throughout, first towards the player and then towards clan 2. Equal
// compatibility values rule out that reason at the start, so the first refusal can only come from
// the ban.
TEST_F(ReinforcementTest, ARequestBanOfTheRequesterHoldsUntilItsDate) {
  Lord(1)->SetAishou(10);
  Lord(0)->SetAishou(10);
  EXPECT_EQ(CanRequestReinforcementAi(&Clan(1), &Clan(0)), 1);
  CGameDate until;
  // AddHoursTo writes its result into until: five days after the current date, so the ban is still
  // in force when the request is checked.
  world_.GameState().GetCurrentDate().AddHoursTo(until, 5 * CGameDate::kHoursPerDay);
  Clan(1).SetDate(1, until);
  EXPECT_EQ(CanRequestReinforcementAi(&Clan(1), &Clan(0)), 0);
  // Only the player is protected by the ban.
  Lord(2)->SetAishou(10);
  EXPECT_EQ(CanRequestReinforcementAi(&Clan(1), &Clan(2)), 1);
  // Lords too far apart in compatibility, without a tie.
  params_.Set(ParamId::ALGO_H07_YOUSEI_AISHOUSA, 5);
  // The lords now differ by 40 - 10 = 30, above the limit of 5. The alliance that follows lifts
  // the refusal although the difference remains.
  Lord(2)->SetAishou(40);
  EXPECT_EQ(CanRequestReinforcementAi(&Clan(1), &Clan(2)), 0);
  Ally(Clan(1), Clan(2));
  EXPECT_EQ(CanRequestReinforcementAi(&Clan(1), &Clan(2)), 1);
}

// The codes are indexed by clan id. Distance and compatibility are set so that they exclude
// nobody, which leaves coalition, running support and attitude to produce the codes.
TEST_F(ReinforcementTest, SupporterCodesFollowTheirOrder) {
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000);
  for (std::int32_t id = 0; id < 5; ++id) Lord(id)->SetAishou(10);
  CRengou* west = world_.World().GetRengou(0);
  CRengou* east = world_.World().GetRengou(1);
  world_.MakeRengouValid(west, &Clan(1));
  world_.MakeRengouValid(east, &Clan(3));
  Clan(1).SetRengou(west);
  Clan(3).SetRengou(east);
  Clan(4).SetRengou(west);
  Clan(2).SetEngunMonths(&Clan(1), 4);  // clan 2 already supports clan 1
  std::vector<std::int32_t> codes;
  ListReinforcementSupporters(&Clan(1), codes);
  ASSERT_EQ(codes.size(), 5u);
  EXPECT_EQ(codes[1], 1);   // itself: not a diplomacy target
  EXPECT_EQ(codes[2], 4);   // already supporting the requester
  EXPECT_EQ(codes[3], 10);  // the other coalition
  EXPECT_EQ(codes[4], 0);   // the same coalition
  EXPECT_EQ(codes[0], 0);   // the player, with no aversion
  Clan(1).SetAttitude(static_cast<std::int32_t>(GaikouStance::Tekishi));
  // The same vector is passed again and index 0 is still read as clan 0, so the function has to
  // refill the list and not append to it.
  ListReinforcementSupporters(&Clan(1), codes);
  EXPECT_EQ(codes[0], 8);
}

TEST_F(ReinforcementTest, AComputerRequesterCannotAskAClanWhoseMainCorpsIsOnAnOperation) {
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000);
  for (std::int32_t id = 0; id < 5; ++id) Lord(id)->SetAishou(10);
  std::vector<std::int32_t> codes;
  // Mode 0 comes last to show that clan 4 can be asked again as soon as the operation is over; the
  // refusal leaves nothing behind.
  for (std::int32_t mode : {1, 2, 3, 4, 0}) {
    SCOPED_TRACE(mode);
    Clan(4).GetGundan(0)->SetOperationMode(mode);
    EXPECT_EQ(Clan(4).GetGundan(0)->IsBusy(), mode != 0);
    ListReinforcementSupporters(&Clan(1), codes);
    ASSERT_EQ(codes.size(), 5u);
    EXPECT_EQ(codes[4], mode != 0 ? 8 : 0);
    EXPECT_EQ(codes[2], 0) << "the other clans stay free";
  }
}

TEST_F(ReinforcementTest, AnArmyMarchingOnTheOtherClanEitherWayBarsTheRequest) {
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000);
  for (std::int32_t id = 0; id < 5; ++id) Lord(id)->SetAishou(10);
  std::vector<std::int32_t> codes;
  ListReinforcementSupporters(&Clan(1), codes);
  ASSERT_EQ(codes.size(), 5u);
  // Both clans can be asked before any army is placed, so the code 8 below must come from the
  // armies.
  ASSERT_EQ(codes[2], 0);
  ASSERT_EQ(codes[4], 0);
  // Places an army of the given clan with a base as its goal. Mission kind 0 matters: the last
  // step of the test shows that an army with kind 2 is ignored even though its goal is unchanged.
  const auto march = [this](std::int32_t id, CSeiryoku& from, CKyoten* on) {
    CButai* unit = world_.PlaceButai(id, &from);
    unit->SetMissionKind(0);  // the normal state
    CEntityRef goal;
    goal.SetKyoten(on);
    unit->SetGoal(goal);
    return unit;
  };
  CButai* outward = march(0, Clan(1), Base(2));
  march(1, Clan(4), Base(1));
  ListReinforcementSupporters(&Clan(1), codes);
  EXPECT_EQ(codes[2], 8) << "the requester marches on it";
  EXPECT_EQ(codes[4], 8) << "it marches on the requester";
  EXPECT_EQ(codes[3], 0) << "a clan no army marches on or from";
  // An army on another errand does not count.
  outward->SetMissionKind(2);
  // Only the code of clan 2 returns to 0. Clan 4's army keeps its normal state, so the two
  // directions are judged separately.
  ListReinforcementSupporters(&Clan(1), codes);
  EXPECT_EQ(codes[2], 0);
  EXPECT_EQ(codes[4], 8);
}

// Clan 2 asks clan 1 for help against clan 3's base, and each case adds one obstacle to the plain
// situation. The last two differ in who is already committed to clan 4 against that base: the
// supporter gives 10, the requester itself gives 13.
TEST_F(ReinforcementTest, TargetCodesForTiesAndRunningRequests) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; that is why they
    // receive the fixture as an argument.
    void (*setup)(ReinforcementTest& t);
    std::int32_t code;
  } cases[] = {
      {"plain", [](ReinforcementTest&) {}, 0},
      {"owned by the supporter", [](ReinforcementTest& t) { t.GiveBase(t.target_, t.Clan(1)); }, 4},
      {"owner is the supporter's vassal",
       [](ReinforcementTest& t) { t.Clan(3).SetSuzerain(&t.Clan(1)); }, 6},
      {"owner allied with the requester",
       [](ReinforcementTest& t) { t.Ally(t.Clan(2), t.Clan(3)); }, 8},
      {"ceasefire", [](ReinforcementTest& t) { t.Clan(1).SetTeisenMonths(&t.Clan(3), 3); }, 9},
      {"already the supporter's target",
       [](ReinforcementTest& t) { t.Request(t.Clan(1), t.Clan(4), t.target_, nullptr, 0); }, 10},
      {"already the requester's target",
       [](ReinforcementTest& t) { t.Request(t.Clan(2), t.Clan(4), t.target_, nullptr, 0); }, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(*this);
    EXPECT_EQ(CheckReinforcementTarget(&Clan(2), &Clan(1), target_), c.code);
    // Undo.
    if (target_->GetSeiryoku() != &Clan(3)) GiveBase(target_, Clan(3));
    Clan(3).SetSuzerain(nullptr);
    Clan(2).SetDoumeiMonths(&Clan(3), 0);
    Clan(3).SetDoumeiMonths(&Clan(2), 0);
    Clan(1).SetTeisenMonths(&Clan(3), 0);
    // Runs after every case, including those that never started a request, so ending one that does
    // not exist has to be harmless.
    EndReinforcement(&Clan(1), &Clan(4));
    EndReinforcement(&Clan(2), &Clan(4));
  }
}

TEST_F(ReinforcementTest, ProposingForABaseTheSupporterOwnsIsRefusedWithNoSoldiers) {
  // Starts at 77 so that the 0 after the refusal proves the output was written. The second refusal
  // has requester and supporter as the same clan.
  std::int32_t soldiers = 77;
  EXPECT_FALSE(CanProposeReinforcement(&Clan(2), &Clan(1), Base(1), &soldiers));
  EXPECT_EQ(soldiers, 0);
  EXPECT_FALSE(CanProposeReinforcement(&Clan(2), &Clan(2), target_, &soldiers));
}

// Clan 1 supports clan 2 with an attack and clan 4 with a defence, so each list must pick out just
// its own kind. The vector is reused, which also requires the second call to replace the first
// result.
TEST_F(ReinforcementTest, TheRequestListsAndTheHelperSearch) {
  Request(Clan(1), Clan(2), target_, nullptr, 0);
  Request(Clan(1), Clan(4), nullptr, Base(4), 0);
  std::vector<CKyoten*> bases;
  ListRequestTargetBases(&Clan(1), bases);
  EXPECT_EQ(bases, std::vector<CKyoten*>{target_});
  ListRequestWardBases(&Clan(1), bases);
  EXPECT_EQ(bases, std::vector<CKyoten*>{Base(4)});
  CKyoten* base = nullptr;
  CSeiryoku* helper = nullptr;
  // The search is by the enemy clan: the request against target_ counts because clan 3 owns that
  // base. Against clan 4 nobody helps clan 2, so the answer is 0.
  EXPECT_EQ(FindHelperAgainst(&Clan(2), &Clan(3), &base, &helper), 1);
  EXPECT_EQ(base, target_);
  EXPECT_EQ(helper, &Clan(1));
  EXPECT_EQ(FindHelperAgainst(&Clan(2), &Clan(4), &base, &helper), 0);
}

// The advisor's suggestion on a world with roads: the player's base K (province 1, 1,000
// soldiers) faces an enemy army of 8,000 heading for it; clan 1 (base in province 0, 5,000
// soldiers) and clan 2 (province 2, 3,000 soldiers) could both send help along a road.
class ReinforcementAdvisorTest : public ::testing::Test {
 public:  // the case tables' set-ups reach the members
  ReinforcementAdvisorTest() : world_(3) {
    // The very large distance and day limits and the zero minimum share and food buffer keep these
    // from excluding a helper, so the tests are decided by soldiers, ties and the setting.
    world_.Params()
        .Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 2)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_MIN_PER, 0)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER, 0)
        .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500)
        .Set(ParamId::ALGO_H07_KYUUEN_RANGE_DAY_0_3, 500)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY, 500)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 1000000)
        .Set(ParamId::GAIKOU_H07_ENGUN_KINRINKYORI, 1000000)
        .Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, 0)
        .Set(ParamId::GAIKOU_H07_ENGUN_JOGENHANTEIKEISUU, 100);
    player_ = world_.Clan(0);
    first_ = world_.Clan(1);
    second_ = world_.Clan(2);
    enemy_ = world_.Clan(3);
    // In order of clan index. The names reach the suggestion text, where the tests search for
    // "First" or "Second" to see which helper was chosen.
    const char* names[] = {"Player", "First", "Second", "Enemy"};
    for (CSeiryoku* clan : {player_, first_, second_, enemy_}) {
      clan->GetDaimyou()->SetFamilyName(names[clan->GetIndex()]);
      clan->SetNameFromDaimyou();
    }
    k_ = world_.PlaceIn(100, player_, 1);
    // The player is set through a corps, so K has to be placed before this line.
    world_.World().GameState().SetPlayerGundan(k_->GetGundan());
    world_.SetSoldiers(k_, 1000);
    world_.AddGeneral(k_);
    CKyoten* s1 = world_.PlaceIn(101, first_, 0);
    CKyoten* s2 = world_.PlaceIn(102, second_, 2);
    CKyoten* e = world_.PlaceIn(103, enemy_, 2);
    // A second base of the first clan, beyond its first on the road; it sends nobody
    // until a test gives it soldiers.
    s1b_ = world_.PlaceIn(104, first_, 0, false, s1->GetGundan());
    // The second list refers to positions in the first: 0 is K, 1 and 2 the helpers' bases, 3 the
    // enemy's and 4 the second base of clan 1. The pair {1, 4} is that base's only road, so its
    // way to K leads through position 1.
    world_.BuildRoads(
        {{k_, {0, 0}}, {s1, {20000, 0}}, {s2, {-20000, 0}}, {e, {0, 20000}}, {s1b_, {40000, 0}}},
        {{0, 1}, {0, 2}, {0, 3}, {1, 4}});
    SetMarchDistances(100000, 0);
    // Only these two bases receive soldiers, supplies for their corps and two generals, so at
    // first one base each of clans 1 and 2 can send help.
    for (const auto& [base, soldiers] : {std::pair{s1, 5000}, std::pair{s2, 3000}}) {
      world_.SetSoldiers(base, soldiers);
      base->GetGundan()->SetSupplies(1000000);
      world_.AddGeneral(base);
      world_.AddGeneral(base);
    }
    army_ = world_.AddUnit(e, 8000);
    army_->SetMissionKind(0);  // the normal state
    // The peers double supplies the list of armies heading for a base, so the threat to K has to
    // be entered here as well.
    world_.Peers().incomingObjects[k_] = {army_};
    GetHeadlessPresentation().Clear();
  }
  ~ReinforcementAdvisorTest() override { GetHeadlessPresentation().Clear(); }

  // The texts of the advisor's suggestions shown so far.
  std::vector<std::string> Suggestions() {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the text. The rest of the box, which
    // holds the helper's name, is left for the test to check.
    for (const auto& box : GetHeadlessPresentation().messageBoxes)
      if (box.text.rfind("msg 16229", 0) == 0) out.push_back(box.text);
    return out;
  }

  fixtures::AiProvinceWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* first_ = nullptr;
  CSeiryoku* second_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CKyoten* k_ = nullptr;
  CKyoten* s1b_ = nullptr;
  CButai* army_ = nullptr;
};

// A proposal that takes the helpers' soldiers weighs every base of the helper; one that only
// asks whether the helper can come stops at the first base that can.
TEST_F(ReinforcementAdvisorTest, AProposalWithoutTheSumStopsAtTheFirstBaseThatCanJoin) {
  // Gives the second base what it needs to send help, so that clan 1 has two bases to weigh.
  world_.SetSoldiers(s1b_, 2000);
  world_.AddGeneral(s1b_);
  world_.AddGeneral(s1b_);
  std::int32_t soldiers = 0;
  // The counter goes up once for each route examined here, so it is reset before both proposals.
  // With an output for the soldiers both bases are examined and give 5,000 + 2,000; with a null
  // output one route is enough for the answer.
  world_.Peers().blockerCalls = 0;
  ASSERT_TRUE(CanProposeReinforcement(player_, first_, k_, &soldiers));
  EXPECT_EQ(soldiers, 5000 + 2000);
  EXPECT_EQ(world_.Peers().blockerCalls, 2) << "both bases' routes";
  world_.Peers().blockerCalls = 0;
  EXPECT_TRUE(CanProposeReinforcement(player_, first_, k_, nullptr));
  EXPECT_EQ(world_.Peers().blockerCalls, 1) << "the first base's route only";
}

// Both clans could come, and clan 1 with 5,000 soldiers is preferred to clan 2 with 3,000. The
// suggestion sets flag 27 on K, and from then on a call for that base returns 0 and shows nothing.
TEST_F(ReinforcementAdvisorTest, TheAdvisorNamesTheStrongestHelperOnceForTheBase) {
  std::vector<std::int32_t> codes;
  ASSERT_EQ(ListReinforcementSupporters(player_, codes), 1);
  EXPECT_EQ(SuggestReinforcementToPlayer(k_), 1);
  ASSERT_EQ(Suggestions().size(), 1u);
  EXPECT_NE(Suggestions().front().find("First"), std::string::npos) << Suggestions().front();
  EXPECT_EQ(GetHeadlessPresentation().messageBoxes.back().bushou,
            PickBestOfficer(player_->GetGundan(0), nullptr))
      << "the best officer of the player's main corps advises";
  EXPECT_TRUE(k_->TestFlag(27));
  EXPECT_EQ(SuggestReinforcementToPlayer(k_), 0) << "never repeated for the base";
  EXPECT_EQ(Suggestions().size(), 1u);
}

TEST_F(ReinforcementAdvisorTest, AHelperThatMayNotFightTheAttackerIsPassedOver) {
  // A ceasefire with the attacker rules out the stronger helper. The search must go on to the next
  // clan and not give up, so clan 2 is named.
  first_->SetTeisenMonths(enemy_, 3);
  EXPECT_EQ(SuggestReinforcementToPlayer(k_), 1);
  ASSERT_EQ(Suggestions().size(), 1u);
  EXPECT_NE(Suggestions().front().find("Second"), std::string::npos) << Suggestions().front();
}

// Each set-up breaks one condition of the situation in which the advisor speaks. The helpers are
// barred in two ways, clan 1 by a ceasefire and clan 2 by an alliance, as either would leave the
// other clan free to be named.
TEST_F(ReinforcementAdvisorTest, NoSuggestionWhenTheBaseCanHoldOrNobodyCanHelp) {
  const struct {
    const char* name;
    void (*setup)(ReinforcementAdvisorTest& t);
  } cases[] = {
      {"the defence outweighs the attacker",
       [](ReinforcementAdvisorTest& t) { t.army_->SetSoldiers(1000); }},
      {"the attacker is not in its normal state",
       [](ReinforcementAdvisorTest& t) { t.army_->SetMissionKind(2); }},
      {"neither helper may fight the attacker",
       [](ReinforcementAdvisorTest& t) {
         t.first_->SetTeisenMonths(t.enemy_, 3);
         t.second_->SetDoumeiMonths(t.enemy_, 3);
       }},
      {"the reinforcement setting at 2",
       [](ReinforcementAdvisorTest& t) { t.world_.SetLevelSetting(2); }},
      {"the reinforcement setting at 3",
       [](ReinforcementAdvisorTest& t) { t.world_.SetLevelSetting(3); }},
      {"a clan already guards the base for the player",
       [](ReinforcementAdvisorTest& t) {
         t.first_->SetEngunMonths(t.player_, 4);
         t.first_->SetEngunDefence(t.player_->GetIndex(), t.k_);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(*this);
    EXPECT_EQ(SuggestReinforcementToPlayer(k_), 0);
    EXPECT_TRUE(Suggestions().empty());
    // This also protects the following cases: if the flag were set, they would return 0 because of
    // it and not because of their own set-up.
    EXPECT_FALSE(k_->TestFlag(27));
    // Everything a set-up may touch is restored regardless of which case ran. A new case that
    // changes something else needs its own reset here.
    army_->SetSoldiers(8000);
    army_->SetMissionKind(0);
    first_->SetTeisenMonths(enemy_, 0);
    second_->SetDoumeiMonths(enemy_, 0);
    first_->SetEngunMonths(player_, 0);
    first_->SetEngunDefence(player_->GetIndex(), nullptr);
    world_.SetLevelSetting(0);
  }
  // Has to stay at the end, since this successful suggestion marks the base and any later call
  // would return 0.
  EXPECT_EQ(SuggestReinforcementToPlayer(k_), 1) << "the set-ups were undone";
}

}  // namespace
