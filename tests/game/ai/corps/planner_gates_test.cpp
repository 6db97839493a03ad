// Planner gates: the game's running time by setting, the monthly rotations, the scripted
// plans of three clans, blocking orders and valuable officers.
#include "game/ai/corps/planner_gates.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/military/chousa_orders.h"
#include "game/save/system_config.h"
#include "game/world/orders/kinds/officer_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Scripted plans are over from this year on, the year itself included. The fixture starts in 1560,
// so they are open by default.
constexpr std::int32_t kGateUnlockYear = 1570;

// Provides six clans in play, fixed parameters and a few builders for bases and houses. The gates
// read three kinds of state that tests change directly: the elapsed days and random key of the
// game state, the system options, and the clans themselves. The system options are shared by the
// whole process, so they are copied on construction and put back on destruction.
class PlannerGatesTest : public ::testing::Test {
 protected:
  // The copy is made in the initializer list, before the body changes the event switch; taken
  // later, it would carry the test's value over into other tests.
  PlannerGatesTest() : savedOptions_(CSystemConfig::GetInstance().GetOptions()) {
    for (std::int32_t id = 0; id < 6; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    params_.Set(ParamId::ALGO_H07_IF_UNLOCK_DATE, kGateUnlockYear)
        .Set(ParamId::ALGO_H07_TENKABITO_HONJOU, 50)
        .Set(ParamId::ALGO_H07_YUUSHUU_TOUSOTSU, 80)
        .Set(ParamId::ALGO_H07_YUUSHUU_BUYUU, 80)
        .Set(ParamId::ALGO_H07_YUUSHUU_CHIRYAKU, 80)
        .Set(ParamId::ALGO_H07_YUUSHUU_SEIJI, 80);
    // With the key at 0, a clan's place in a rotation depends on its index and the month alone,
    // until a test sets another key.
    State().SetGameRandomKey(0);
    Options().Set(kEventSwitchOption, 1);
  }
  ~PlannerGatesTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  static constexpr std::int32_t kEventSwitchOption = 9;
  static constexpr std::int32_t kOption4Setting = 14;
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  CGameState& State() { return world_.GameState(); }
  CGundan* CorpsOf(std::int32_t clan) { return world_.CorpsOf(clans_[clan]); }
  // A main castle of the clan's corps, counted among the clan's bases.
  CKyoten* Base(std::int32_t id, std::int32_t clan) {
    CKyoten* base = world_.PlaceKyoten(id, clans_[clan]);
    CGundan* corps = base->GetGundan();
    // Both entries are needed: the corps must list the base, and the clan must list the corps, for
    // the castle to be counted for the clan.
    corps->AddMemberBase(base);
    clans_[clan]->AddGundan(corps, false);
    return base;
  }
  // A clan of the house led by the officer of that id.
  CSeiryoku* House(std::int32_t clan, std::int32_t house, std::int32_t lordId) {
    CSeiryoku* c = clans_[clan];
    c->SetHouseCode(house);
    c->SetDaimyou(&world_.Bushou(lordId));
    return c;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
  CSystemOptions savedOptions_;
};

TEST_F(PlannerGatesTest, TheGameMustHaveRunLongerAtLowSettings) {
  // At setting 0 the 10 days asked for become 30, at setting 1 they become 20, and at 2 and 3 they
  // stay 10.
  const struct {
    std::int32_t setting, elapsed;
    bool expected;
  } cases[] = {{0, 29, false}, {0, 30, true}, {1, 19, false}, {1, 20, true},
               {2, 9, false},  {2, 10, true}, {3, 9, false},  {3, 10, true}};
  for (const auto& c : cases) {
    State().ElapsedDays = c.elapsed;
    Options().SetSetting2(13, c.setting);
    // The other option gets the mirrored setting, so reading the wrong one gives a wrong answer in
    // at least one row of each setting: at 0 with 29 days it would hold 3 and pass.
    Options().SetSetting2(kOption4Setting, 3 - c.setting);
    EXPECT_EQ(HasGameRunDays(10, true), c.expected) << c.setting << " " << c.elapsed;
    Options().SetSetting2(13, 3 - c.setting);
    Options().SetSetting2(kOption4Setting, c.setting);
    EXPECT_EQ(HasGameRunDays(10, false), c.expected) << c.setting << " " << c.elapsed;
  }
  // This has to come last, as the world is gone afterwards. Even 0 days are then refused.
  world_.DestroyWorldNow();
  EXPECT_FALSE(HasGameRunDays(0, true));
}

TEST_F(PlannerGatesTest, OnTheFirstDayEveryClanHasItsTurn) {
  Options().SetSetting2(kOption4Setting, 0);
  // Setting 0 staggers the clans on later days, so here it is day 0 that lets them all act.
  State().ElapsedDays = 0;
  for (std::size_t i = 0; i < clans_.size(); ++i) {
    EXPECT_TRUE(IsClanTurnByOption(CorpsOf(static_cast<std::int32_t>(i)))) << i;
    EXPECT_TRUE(IsClanTurnByGrade(CorpsOf(static_cast<std::int32_t>(i)))) << i;
  }
  EXPECT_FALSE(IsClanTurnByOption(nullptr));
  EXPECT_FALSE(IsClanTurnByGrade(nullptr));
}

TEST_F(PlannerGatesTest, TheGradeRotationLetsHigherGradesActMoreOften) {
  State().SetGameRandomKey(2);
  State().ElapsedDays = 65;  // month 2 of the rotation
  // Place (index + 2 + 2) % 4: clans 0 and 4 at 0, 1 and 5 at 1, 2 at 2, 3 at 3.
  const std::int32_t places[] = {0, 1, 2, 3, 0, 1};
  // A clan acts when its grade is at least its place. Grade 0 acts only at place 0, which is clans
  // 0 and 4; grade 1 adds clans 1 and 5; grade 3 covers every place.
  for (std::int32_t grade = 0; grade <= 3; ++grade) {
    for (std::int32_t i = 0; i < 6; ++i) clans_[i]->GetDaimyou()->SetTier(grade);
    for (std::int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(IsClanTurnByGrade(CorpsOf(i)), grade >= places[i]) << grade << " " << i;
  }
}

TEST_F(PlannerGatesTest, TheOptionRotationStaggersTheClansByIndex) {
  Options().SetSetting2(kOption4Setting, 0);
  State().SetGameRandomKey(1);
  State().ElapsedDays = 31;  // month 1 of the rotation
  // Place (index + 1 + 1) % 3 must be 0: only clans 1 and 4.
  for (std::int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(IsClanTurnByOption(CorpsOf(i)), i == 1 || i == 4) << i;
  // At setting 2 the places no longer matter and every clan has its turn.
  Options().SetSetting2(kOption4Setting, 2);
  for (std::int32_t i = 0; i < 6; ++i) EXPECT_TRUE(IsClanTurnByOption(CorpsOf(i))) << i;

  // The player's clan always has its turn.
  Options().SetSetting2(kOption4Setting, 0);
  // Clans 2 and 3 get one main castle each, so the player starts with none of two.
  for (std::int32_t id = 1; id <= 2; ++id) Base(id, id + 1);
  clans_[0]->SetPlayer(true);
  // Clan 0 is at place (0 + 1 + 1) % 3 = 2, so only being the player gives it the turn.
  EXPECT_TRUE(IsClanTurnByOption(CorpsOf(0)));
  // Clan 2 is at place (2 + 1 + 1) % 3 = 1 and has to wait while the player holds no castle.
  EXPECT_FALSE(IsClanTurnByOption(CorpsOf(2)));
  // Once the player holds half of the main castles (1 of 3, rounded down) every clan acts.
  Base(4, 0);
  EXPECT_TRUE(IsClanTurnByOption(CorpsOf(2)));
}

TEST_F(PlannerGatesTest, ScriptedPlansEndWithTheEventPeriod) {
  EXPECT_FALSE(AreScriptedPlansOver());
  State().CurrentDate.year = kGateUnlockYear;
  EXPECT_TRUE(AreScriptedPlansOver());
  // The year goes back to the last one of the period, so the event switch alone has to end the
  // plans.
  State().CurrentDate.year = kGateUnlockYear - 1;
  Options().Set(kEventSwitchOption, 0);
  EXPECT_TRUE(AreScriptedPlansOver());
}

TEST_F(PlannerGatesTest, PlanAAimsAtTheFriendOfAnAlly) {
  CSeiryoku* a = House(0, 69, 200);
  CSeiryoku* x = House(1, 67, 201);
  CSeiryoku* y = House(2, 44, 202);
  const CSeiryoku* target = nullptr;
  EXPECT_FALSE(CheckScriptedPlanA(a, &target));
  // The alliance is entered on both sides, as each clan keeps its own count of months.
  a->SetDoumeiMonths(x, 12);
  x->SetDoumeiMonths(a, 12);
  EXPECT_TRUE(CheckScriptedPlanA(a, &target));
  // The target is the house 44 clan, with which the planning clan has no alliance of its own, and
  // not the ally.
  EXPECT_EQ(target, y);
  // The target output is optional: null still gets the plain yes or no.
  EXPECT_TRUE(CheckScriptedPlanA(a, nullptr));
  y->SetPlayer(true);
  EXPECT_FALSE(CheckScriptedPlanA(a, &target));
  // The player flag is taken back so that the year alone explains the refusal that follows.
  y->SetPlayer(false);
  State().CurrentDate.year = kGateUnlockYear;
  EXPECT_FALSE(CheckScriptedPlanA(a, &target));
}

TEST_F(PlannerGatesTest, PlanBNeedsBothLordsAndTheTies) {
  CSeiryoku* a = House(0, 40, 252);
  CSeiryoku* r = House(1, 53, 453);
  CSeiryoku* s = House(2, 41, 203);
  // The plan rests on the alliance between the planning clan and the house 41 clan, while the
  // target is the house 53 clan.
  a->SetDoumeiMonths(s, 12);
  s->SetDoumeiMonths(a, 12);
  const CSeiryoku* target = nullptr;
  EXPECT_TRUE(CheckScriptedPlanB(a, &target));
  EXPECT_EQ(target, r);
  // Once the ally is also allied with the target, the plan is dropped, although the first alliance
  // still stands.
  s->SetDoumeiMonths(r, 12);
  r->SetDoumeiMonths(s, 12);
  EXPECT_FALSE(CheckScriptedPlanB(a, &target));
}

TEST_F(PlannerGatesTest, PlanCFailsAsSoonAsAHouse41ClanExists) {
  CSeiryoku* a = House(0, 40, 253);
  CSeiryoku* t = House(1, 60, 204);
  House(2, 53, 205);
  const CSeiryoku* target = nullptr;
  EXPECT_TRUE(CheckScriptedPlanC(a, &target));
  EXPECT_EQ(target, t);
  House(3, 41, 206);
  // The successful call left a clan in the output. Clearing it shows that a refused plan does not
  // name a target.
  target = nullptr;
  EXPECT_FALSE(CheckScriptedPlanC(a, &target));
  EXPECT_EQ(target, nullptr);
  EXPECT_FALSE(CheckScriptedPlanC(nullptr, &target));
}

TEST_F(PlannerGatesTest, OnlySomeOrderKindsBlockAnOfficer) {
  CBushou& officer = world_.Bushou(300);
  EXPECT_FALSE(HasBlockingOrder(&officer));
  EXPECT_FALSE(HasBlockingOrder(nullptr));
  // The unique pointers own the orders and the officer only refers to them, so all four must
  // outlive the loop, and the reference is cleared at the end before they are destroyed.
  auto scouting = std::make_unique<CMeireiTeisatsu>();
  auto staying = std::make_unique<CMeireiTaiki>();
  auto moving = std::make_unique<CMeireiIdou>();
  auto court = std::make_unique<CMeireiChoutei>();
  const struct {
    CMeirei* order;
    bool blocks;
  } cases[] = {
      {scouting.get(), true}, {staying.get(), false}, {moving.get(), false}, {court.get(), true}};
  for (const auto& c : cases) {
    officer.SetMeirei(c.order);
    EXPECT_EQ(HasBlockingOrder(&officer), c.blocks) << c.order->GetKind();
  }
  officer.ClearMeirei();
}

TEST_F(PlannerGatesTest, ValuableOfficersByAbilityPlaceFavourAndKin) {
  CSeiryoku* clan = clans_[0];
  CGundan* corps = CorpsOf(0);
  CBushou* lord = clan->GetDaimyou();
  CBushou& officer = world_.Bushou(310);
  officer.SetGundan(corps);
  // All four abilities are set to 79, one short of the thresholds of 80, so none of them can make
  // the officer valuable.
  for (auto set :
       {&CBushou::SetTousotsu, &CBushou::SetBuyuu, &CBushou::SetChiryaku, &CBushou::SetSeiji})
    (officer.*set)(79);
  // A corps without member bases is not short of officers.
  EXPECT_FALSE(IsValuableOfficer(corps, &officer));
  // A single ability at its threshold is enough; the other three stay at 79.
  officer.SetSeiji(80);
  EXPECT_TRUE(IsValuableOfficer(corps, &officer));
  officer.SetSeiji(79);
  Base(5, 0);
  EXPECT_TRUE(IsValuableOfficer(corps, &officer));  // one base, no resident officer
  // Without member bases the corps is no longer short of officers, so the lord's favour has to
  // decide the next check alone.
  corps->MemberBases().clear();
  lord->likedBushou.push_back(&officer);
  EXPECT_TRUE(IsValuableOfficer(corps, &officer));
  lord->likedBushou.clear();
  EXPECT_FALSE(IsValuableOfficer(nullptr, &officer));
  EXPECT_FALSE(IsValuableOfficer(corps, nullptr));
}

}  // namespace
