// The live base rule services answer from the rules that own each question: the AI's sortie
// share, the unit limits, the expansion command's candidate tests, the construction and
// renovation orders, the upgrade list, the action log and the play records. A base of a
// computer clan can therefore send an army.
#include "game/world/live/live_kyoten_services.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/map/town_builder.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/army/unit_limits.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/military/war_council.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// One wired answer: the live class and the rule it stands for, and the value expected.
struct LiveKyotenRow {
  const char* what;
  // Both questions are stored as functions and run only when the rows are checked, so a row sees
  // the world as it is then. Answers that are true or false are turned into 1 and 0 to share one
  // table with counts and indexes.
  std::function<std::int32_t()> live;
  std::function<std::int32_t()> rule;
  std::int32_t expected;
};

// Each side is compared with the written value instead of with the other side, so a row also fails
// when the service and the rule agree on a wrong answer. The live function runs before the rule's,
// and a row may rely on that order to prepare what the rule reads.
void ExpectLiveKyotenRows(const std::vector<LiveKyotenRow>& rows) {
  for (const LiveKyotenRow& row : rows) {
    EXPECT_EQ(row.live(), row.expected) << row.what;
    EXPECT_EQ(row.rule(), row.expected) << row.what << " (the rule itself)";
  }
}

// The player's base 20 of the strategy-command world: districts 0..3 built (district 0
// holds the basic kind 9, which kind 10 upgrades), district 4 open next to district 0; the
// live services installed.
class LiveKyotenServicesTest : public strategy_command_harness::StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    previous_ = SetKyotenRuleServices(&services_);
    // Every delegation setting is cleared so that the base counts as not delegated, which the rows
    // on delegated bases depend on.
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    fixtures::LayOutTown(
        *base_,
        {{4, 0, 0, true}, {4, 1, 0, true}, {4, 2, 0, true}, {4, 0, 0, true}, {4, 1, 0, false}},
        {0, 0}, 8, 64);
    // The neighbours are a bit mask with one bit for each district. Bit 0 names district 0, which
    // is built, and that one neighbour is what opens district 4 to the expansion.
    base_->District(4).adjacentDistricts = 0b00001;
    for (std::int32_t id = 9; id <= 13; ++id) Kind(id, nullptr);
    // This has to follow the loop, which gives each kind from 9 to 13 a null parent and would wipe
    // the link. With kind 9 as its parent, kind 10 becomes the upgrade of 9, while 12 has none.
    Kind(10, Kind(9));
    SetDistrictFacility(base_, 0, 9, 2, 0);
  }
  void TearDown() override {
    // services_ is a member of this fixture, so the global pointer must stop referring to it
    // before the object goes.
    SetKyotenRuleServices(previous_);
    StrategyCommandTest::TearDown();
  }
  CShisetsu* Kind(std::int32_t id) { return world_.World().GetShisetsu(id); }
  CShisetsu* Kind(std::int32_t id, CShisetsu* parent) {
    CShisetsu* kind = Kind(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->Param8 = 100;
    kind->Param7 = -1;
    kind->BuildAmount = 100;
    kind->LinkedShisetsu = parent;
    return kind;
  }

  CLiveKyotenServices services_;
  IKyotenRuleServices* previous_ = nullptr;
};

TEST_F(LiveKyotenServicesTest, TheExpansionTestsAreTheExpansionCommandsCandidateTests) {
  CKukaku* open = &base_->District(4);
  CKukaku* built = &base_->District(1);
  // The two numbers given to IsBaseCommandTarget match the last two flags of CanKakuchouKyoten:
  // the first ignores delegation and the second accepts a base the player may pick. With both at 0
  // the undelegated base is refused; either one at 1 admits it.
  ExpectLiveKyotenRows({
      {"an open district next to a built one",
       [&] { return services_.IsDistrictCommandTarget(open) ? 1 : 0; },
       [&] { return CanKakuchouKukaku(open, nullptr) ? 1 : 0; }, 1},
      {"a built district", [&] { return services_.IsDistrictCommandTarget(built) ? 1 : 0; },
       [&] { return CanKakuchouKukaku(built, nullptr) ? 1 : 0; }, 0},
      {"a base the player may pick", [&] { return services_.IsBaseCommandTarget(base_, 0, 1); },
       [&] { return CanKakuchouKyoten(base_, 0, nullptr, false, true) ? 1 : 0; }, 1},
      {"only delegated bases, and this one is not",
       [&] { return services_.IsBaseCommandTarget(base_, 0, 0) ? 1 : 0; },
       [&] { return CanKakuchouKyoten(base_, 0, nullptr, false, false) ? 1 : 0; }, 0},
      {"whatever its delegation", [&] { return services_.IsBaseCommandTarget(base_, 1, 0); },
       [&] { return CanKakuchouKyoten(base_, 0, nullptr, true, false) ? 1 : 0; }, 1},
  });
  EXPECT_FALSE(services_.IsDistrictCommandTarget(nullptr));
  // HasDistrictCommandCandidate and IsBaseCommandCandidate get their answer through the installed
  // services, so these checks cover the path from the base rules to the live class and not just
  // the class itself.
  EXPECT_TRUE(HasDistrictCommandCandidate(base_)) << "the base rules now find district 4";
  EXPECT_TRUE(IsBaseCommandCandidate(base_, 0, 1));
  lordCorps_->SetGold(0);
  EXPECT_TRUE(IsBaseCommandCandidate(base_, 0, 1)) << "the base test counts no gold";
  // District 4 is still unbuilt, but an empty mask leaves it without a built neighbour. Even the
  // call that ignores delegation now fails, because no district is left to expand into.
  base_->District(4).adjacentDistricts = 0;
  EXPECT_FALSE(HasDistrictCommandCandidate(base_)) << "no built neighbour";
  EXPECT_FALSE(IsBaseCommandCandidate(base_, 1, 0));
}

TEST_F(LiveKyotenServicesTest, TheOrdersTellTheKindTheyBuildAndTheDesignTheyInstall) {
  auto* build = static_cast<CMeireiKenchiku*>(CreateAndRegisterMeirei(CMeireiKenchiku::kKind));
  ASSERT_NE(build, nullptr);
  KenchikuRequest request;
  request.Reset(base_);
  request.facility = Kind(12);
  request.officers.push_back(leader_);
  request.district = 3;
  ASSERT_TRUE(build->InitFromRequest(request));
  CKaishuuDesign* design = world_.World().GetKaishuuDesign(7);
  auto* renovation = static_cast<CMeireiKaishuu*>(CreateAndRegisterMeirei(CMeireiKaishuu::kKind));
  ASSERT_NE(renovation, nullptr);
  KaishuuArgs args;
  args.design = design;
  // The construction above already uses leader_, so the renovation is given an officer of its own.
  args.officers.push_back(Officer(11, base_, lordCorps_));
  args.part = 6;
  ASSERT_TRUE(renovation->Setup(args));

  ExpectLiveKyotenRows({
      {"a construction builds its kind",
       [&] { return services_.GetConstructionFacilityKind(build); },
       [&] { return build->GetShisetsu()->GetIndex(); }, 12},
      {"a renovation builds nothing",
       [&] { return services_.GetConstructionFacilityKind(renovation); }, [] { return -1; }, -1},
      {"no order builds nothing", [&] { return services_.GetConstructionFacilityKind(nullptr); },
       [] { return -1; }, -1},
  });
  // Part 6 was requested, so -1 shows whether the slot was written: it becomes 6 for the
  // renovation and stays -1 when the same question is put to the construction.
  std::int32_t slot = -1;
  EXPECT_EQ(services_.GetRenovationDesign(renovation, &slot), design);
  EXPECT_EQ(slot, renovation->GetPart());
  EXPECT_EQ(slot, 6);
  slot = -1;
  EXPECT_EQ(services_.GetRenovationDesign(build, &slot), nullptr);
  EXPECT_EQ(slot, -1) << "the slot is left alone for any other order";
  // The slot is optional; with null the design is still returned.
  EXPECT_EQ(services_.GetRenovationDesign(renovation, nullptr), design);
}

TEST_F(LiveKyotenServicesTest, AKindHasUpgradesWhenTheConstructionListUpgradesIt) {
  const CKukaku* district = &base_->District(0);
  // Passing null for the list asks only for the number of upgrades, and any number above zero
  // counts as yes.
  const auto upgrades = [&](std::int32_t kind) {
    return ListShisetsuUpgrades(Kind(kind), nullptr, base_, district) > 0 ? 1 : 0;
  };
  ExpectLiveKyotenRows({
      {"kind 9, which kind 10 upgrades",
       [&] { return services_.HasShisetsuUpgrades(9, base_, district) ? 1 : 0; },
       [&] { return upgrades(9); }, 1},
      {"kind 12, which nothing upgrades",
       [&] { return services_.HasShisetsuUpgrades(12, base_, district) ? 1 : 0; },
       [&] { return upgrades(12); }, 0},
  });
  // The marker for no kind is a legal argument and has no upgrades, so callers can pass an empty
  // district's kind without testing it first.
  EXPECT_FALSE(services_.HasShisetsuUpgrades(CKukakuShisetsu::kNoKind, base_, district));
  EXPECT_TRUE(services_.HasShisetsuUpgrades(9, nullptr, nullptr)) << "without base or district";
}

// A computer clan's corps with base 100 in province 0: 10,000 soldiers, a general, food for
// the march; the live services installed.
class LiveKyotenSortieTest : public ::testing::Test {
 protected:
  LiveKyotenSortieTest() : world_(2) {
    base_ = world_.PlaceIn(100, world_.Clan(1), 0);
    corps_ = base_->GetGundan();
    // These figures carry through the tests below: class 3 sends 75 per cent of 10,000, or 7,500,
    // and the 20,000 supplies cover that. Class 4 keeps back only the reserve of 100 and sends
    // 9,900.
    world_.SetSoldiers(base_, 10000);
    world_.AddGeneral(base_);
    corps_->SetSupplies(20000);
    world_.Params()
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_1, 25)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_2, 50)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_3, 75)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 100)
        .Set(ParamId::BUTAI_MAX_ALL, 100)
        .Set(ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL, 50)
        .Set(ParamId::BUTAI_MAX_USER_SEIRYOKU, 20)
        .Set(ParamId::BUTAI_MAX_GUNDAN, 4);
  }
  // In a test that never calls Install, previous_ is still null, so this leaves no services
  // installed.
  ~LiveKyotenSortieTest() override { SetKyotenRuleServices(previous_); }
  // Installation is a separate step so that a test can first see how the rules behave with no
  // services.
  void Install() { previous_ = SetKyotenRuleServices(&services_); }

  fixtures::AiProvinceWorld world_;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
  CLiveKyotenServices services_;
  IKyotenRuleServices* previous_ = nullptr;
};

TEST_F(LiveKyotenSortieTest, AComputerBaseCanSendAnArmy) {
  // The reason starts as Allowed, so the refusal checked below must have been written by the call.
  SortieReason reason = SortieReason::Allowed;
  // With no services the number of soldiers to send comes out too small, so the base is refused
  // for its soldiers although it holds 10,000.
  EXPECT_FALSE(CanSortie(base_, &reason, 3, -1)) << "without services no army leaves";
  EXPECT_EQ(reason, SortieReason::TooFewSoldiers);
  Install();
  EXPECT_TRUE(CanSortie(base_, &reason, 3, -1));
  EXPECT_EQ(reason, SortieReason::Allowed);
  GameList<CKyoten*> bases;
  EXPECT_EQ(ListSortieKyoten(corps_, &bases), 1) << "the corps instructions find the base";
  EXPECT_EQ(bases, GameList<CKyoten*>{base_});
  // Class 3 would send 7,500 soldiers, so 7,499 supplies are one short. The soldiers are
  // unchanged, which is why the reason moves to the supplies.
  corps_->SetSupplies(7499);
  EXPECT_FALSE(CanSortie(base_, &reason, 3, -1)) << "food for 7,500 soldiers";
  EXPECT_EQ(reason, SortieReason::NoSupplies);
}

TEST_F(LiveKyotenSortieTest, TheSortieShareIsTheAisShareOfTheBasesSoldiers) {
  Install();
  // The inner functions run after this helper has returned, so they copy its arguments; references
  // to them would be left dangling.
  const auto row = [&](const char* what, std::int32_t a, std::int32_t b, std::int32_t expected) {
    return LiveKyotenRow{what, [=, this] { return services_.EvaluateSortieSoldiers(base_, a, b); },
                         [=] { return CalcSortieTroops(10000, nullptr, a, b); }, expected};
  };
  // In the fourth row the class is -1 and the stock of 5,000 decides: the shares are 2,500, 5,000
  // and 7,500, and the largest that 5,000 covers is 5,000. With -1 for both there is nothing to
  // choose by, and the answer is 0.
  ExpectLiveKyotenRows({
      row("class 3: 75 per cent", 3, -1, 7500),
      row("class 4: all but the reserve", 4, -1, 9900),
      row("class 1: 25 per cent", 1, -1, 2500),
      row("the largest class that 5,000 covers", -1, 5000, 5000),
      row("neither class nor stock", -1, -1, 0),
  });
  EXPECT_EQ(services_.EvaluateSortieSoldiers(nullptr, 3, -1), 0);
  // After the reserve of 100 only 250 of the 350 soldiers remain, below the minimum of 300 for a
  // sortie.
  world_.SetSoldiers(base_, 350);
  SortieReason reason = SortieReason::Allowed;
  EXPECT_FALSE(CheckSortieBase(base_, &reason, 3, -1))
      << "350 soldiers leave too few above the reserve";
  EXPECT_EQ(reason, SortieReason::TooFewSoldiers);
}

TEST_F(LiveKyotenSortieTest, TheUnitLimitIsTheLimitStateOfTheCorps) {
  Install();
  const auto row = [&](const char* what, std::int32_t expected) {
    return LiveKyotenRow{what, [this] { return services_.CheckArmyUnitLimit(corps_); },
                         [this] { return GetButaiLimitState(corps_); }, expected};
  };
  ExpectLiveKyotenRows({row("room for more units", 0)});
  // A limit of 0 is reached with no unit in the field, so the state can be tested without placing
  // armies.
  world_.Params().Set(ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL, 0);
  ExpectLiveKyotenRows({row("the computer clans' limit", 4)});
  SortieReason reason = SortieReason::TooFewSoldiers;
  // State 4 is reported as a limit, yet the corps check lets it pass. Code that treated every
  // state other than 0 as a refusal would keep computer clans at home.
  EXPECT_TRUE(CheckSortieCorps(corps_, &reason)) << "that limit does not keep a base in";
  // The computer clans' limit goes back to 50 first, so state 5 comes from the overall limit
  // alone, and unlike state 4 it does stop the sortie.
  world_.Params().Set(ParamId::BUTAI_MAX_COM_SEIRYOKU_ALL, 50).Set(ParamId::BUTAI_MAX_ALL, 0);
  ExpectLiveKyotenRows({row("every unit's limit", 5)});
  EXPECT_FALSE(CanSortie(base_, &reason, 3, -1));
  EXPECT_EQ(reason, SortieReason::UnitLimit5);
}

// A unit's current order is the top entry of its action stack; the base rules ask for an
// attack (kind 4) on a base.
TEST_F(LiveKyotenSortieTest, AUnitsOrderIsOnABaseWhenItsTopActionAttacksOne) {
  CButai* unit = world_.AddUnit(base_, 500);
  CKyoten* enemy = world_.PlaceIn(101, world_.Clan(2), 1);
  CButai* enemyUnit = world_.AddUnit(enemy, 500);
  // The two references lead to a base and a unit of the same enemy, so the rows differ only in the
  // type of target.
  CEntityRef onBase;
  onBase.SetKyoten(enemy);
  CEntityRef onUnit;
  onUnit.SetButai(enemyUnit);
  constexpr std::uint8_t kAttack = 4;
  constexpr std::uint8_t kAssault = 6;
  const auto row = [&](const char* what, std::uint8_t kind, const CEntityRef* target,
                       std::int32_t expected) {
    return LiveKyotenRow{what,
                         [=, this] {
                           // All rows share one unit, so its stack is emptied before each case.
                           // The rule's function only reads the stack and relies on this one
                           // having run just before it. The idle row has no target, so nothing is
                           // pushed and its kind of 0 is never used.
                           unit->Actions().Clear();
                           if (target != nullptr) unit->Actions().Push(kind, *target, 0);
                           return services_.IsOrderOnKind4State3(unit) ? 1 : 0;
                         },
                         [=] { return unit->IsAttackingKyoten() ? 1 : 0; }, expected};
  };
  ExpectLiveKyotenRows({
      row("an attack on a base", kAttack, &onBase, 1),
      row("an attack on a unit", kAttack, &onUnit, 0),
      row("an assault on a base", kAssault, &onBase, 0),
      row("an idle unit", 0, nullptr, 0),
  });
  EXPECT_FALSE(services_.IsOrderOnKind4State3(nullptr));
}

}  // namespace
