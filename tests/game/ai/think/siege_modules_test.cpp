// The siege think modules on the small two-clan road: clan 1's units besiege clan 2's base
// E at v3. Burning attacks start short of provisions and stop once the poorest besieger has
// enough (modules 10 and 11); the siege mode encircles or storms (module 12).
#include "game/ai/think/siege_think.h"
#include "game/ai/think/think_modules.h"

#include "fixtures/world/ai/think_world.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::ThinkWorld;

// The action kind of a unit that assaults a base.
constexpr std::uint8_t kSiegeTestAssault = 6;

class SiegeModulesTest : public ::testing::Test {
 protected:
  SiegeModulesTest() {
    CBushou* commander = w_.General(1, w_.baseA);
    w_.Corps(1)->SetCommander(commander);
    w_.baseE->SetSoldiers(5000);
  }
  ~SiegeModulesTest() override {
    for (CKaisen* kaisen : kaisen_) GetKaisenManager().ReleaseKaisen(kaisen);
  }

  CEntityRef RefOf(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }
  // A unit of clan 1 (or of another corps) at E's vertex that assaults E, a capture unit of
  // the corps with the given supply days; the first one leads the stack.
  CButai* Besieger(std::int32_t id, std::int32_t soldiers, std::int32_t days, bool leads) {
    CButai* unit = w_.Unit(id, 1, w_.v[3], soldiers, kOpCapture, w_.baseA);
    unit->SetGoal(RefOf(w_.baseE));
    unit->SetProvisions(static_cast<std::uint8_t>(days));
    unit->Actions().Push(kSiegeTestAssault, RefOf(w_.baseE), 0);
    if (leads) unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    return unit;
  }
  // The siege of E by the units.
  CKaisen* Siege(const std::vector<CButai*>& units) {
    CKaisen* kaisen = GetKaisenManager().CreateKaisen();
    kaisen->SetKyoten(w_.baseE);
    kaisen->AddParticipant(w_.baseE);
    for (CButai* unit : units) kaisen->AddParticipant(unit);
    kaisen_.push_back(kaisen);
    return kaisen;
  }
  // A second corps of clan 1.
  CGundan* OtherCorps() {
    CGundan* corps = w_.world.World().GetGundan(40);
    corps->SetSeiryoku(w_.Clan(1));
    return corps;
  }

  ThinkWorld w_;
  std::vector<CKaisen*> kaisen_;
};

TEST_F(SiegeModulesTest, BurningStartsBelowSixtyDaysOrSeventyWithAHostileAtTheNextNode) {
  // Where clan 2's unit stands: nowhere, on the first link out of E (not counted), or at
  // the next node v2 (counted: ten more days needed).
  enum class Hostile { None, OnFirstLink, AtNextNode };
  struct Case {
    std::int32_t days;
    Hostile hostile;
    bool starts;
  };
  const Case cases[] = {{59, Hostile::None, true},         {60, Hostile::None, false},
                        {69, Hostile::AtNextNode, true},   {70, Hostile::AtNextNode, false},
                        {69, Hostile::OnFirstLink, false}, {59, Hostile::OnFirstLink, true}};
  std::int32_t enemyId = 30;  // a fresh unit each case: a reset unit stays registered
  for (const Case& c : cases) {
    CButai* leader = Besieger(20, 3000, 100, true);
    CButai* poor = Besieger(21, 1000, c.days, false);
    Siege({leader, poor});
    CButai* enemy = nullptr;
    if (c.hostile == Hostile::OnFirstLink)
      enemy = w_.Unit(enemyId++, 2, w_.roads[2].back(), 800, kOpCapture, nullptr);
    if (c.hostile == Hostile::AtNextNode)
      enemy = w_.Unit(enemyId++, 2, w_.v[2], 800, kOpCapture, nullptr);
    AiThinkYakiuchi(w_.Corps(1));
    EXPECT_EQ(leader->IsOrderBOn(), c.starts)
        << c.days << " days, case " << static_cast<int>(c.hostile);
    GetKaisenManager().ReleaseKaisen(kaisen_.back());
    kaisen_.pop_back();
    for (CButai* unit : {leader, poor, enemy}) {
      if (unit != nullptr) unit->Reset();
    }
    w_.baseA->Units().clear();
  }
}

TEST_F(SiegeModulesTest, BurningStopsOnlyWhenThePoorestBesiegerOfAnyCorpsHasSixtyDays) {
  struct Case {
    std::int32_t otherDays;
    bool stops;
  };
  for (const Case c : {Case{10, false}, Case{59, false}, Case{60, true}}) {
    CButai* leader = Besieger(20, 3000, 90, true);
    CButai* other = Besieger(21, 1000, c.otherDays, false);
    other->SetGundan(OtherCorps());
    Siege({leader, other});
    leader->ToggleOrderB();
    ASSERT_TRUE(leader->IsOrderBOn());
    AiThinkYakiuchi2(w_.Corps(1));
    EXPECT_EQ(leader->IsOrderBOn(), !c.stops) << c.otherDays;
    AiThinkYakiuchi(w_.Corps(1));
    EXPECT_EQ(leader->IsOrderBOn(), !c.stops) << "own units are provisioned: no restart";
    GetKaisenManager().ReleaseKaisen(kaisen_.back());
    kaisen_.pop_back();
    leader->Reset();
    other->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(SiegeModulesTest, LeadersOnAnotherTaskOrWithoutTheirStackAreLeftAlone) {
  struct Case {
    const char* what;
    std::uint8_t op;
    std::uint16_t aiState;
    bool fixed;
  };
  const Case cases[] = {{"a raid", kOpRaid, 0, false},
                        {"a return for provisions", kOpSupply, 0, false},
                        {"AI state bit 1", kOpCapture, kAiState1, false},
                        {"a fixed leader", kOpCapture, 0, true}};
  for (const Case& c : cases) {
    CButai* leader = Besieger(20, 3000, 10, true);
    SetOperation(leader, c.op);
    ChangeAiState(leader, c.aiState, 0);
    if (c.fixed) leader->SetFlags(leader->GetFlags() | CButai::kFlagFixed);
    Siege({leader});
    AiThinkYakiuchi(w_.Corps(1));
    EXPECT_FALSE(leader->IsOrderBOn()) << c.what;
    AiThinkHoui(w_.Corps(1));
    EXPECT_FALSE(leader->IsOrderAOn()) << c.what;
    GetKaisenManager().ReleaseKaisen(kaisen_.back());
    kaisen_.pop_back();
    leader->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(SiegeModulesTest, ASiegeWithAUnitOfThePlayersLordCorpsIsLeftAlone) {
  // Clan 1 is the player's: corps 1 is the lord corps, and a second corps is run by the AI.
  w_.Clan(1)->SetPlayer(true);
  CGundan* own = OtherCorps();
  own->SetCommander(w_.General(2, w_.baseA));
  w_.baseE->GetMainBuilding()->SetTaikyuu(2000);
  CButai* leader = Besieger(20, 1500, 10, true);
  leader->SetGundan(own);
  CButai* lordUnit = Besieger(21, 300, 100, false);
  CKaisen* kaisen = Siege({leader, lordUnit});
  AiThinkYakiuchi(own);
  AiThinkHoui(own);
  EXPECT_FALSE(leader->IsOrderBOn());
  EXPECT_FALSE(leader->IsOrderAOn());
  // Without the lord corps' unit (gone home) both modules act.
  kaisen->RemoveParticipant(lordUnit);
  SetOperation(lordUnit, kOpRetreat);
  AiThinkHoui(own);
  EXPECT_TRUE(leader->IsOrderAOn());
  AiThinkYakiuchi(own);
  EXPECT_TRUE(leader->IsOrderBOn()) << "the burning attack takes the place of the encircling";
}

TEST_F(SiegeModulesTest, AFieldEngagementIsNeverBurnt) {
  CButai* leader = Besieger(20, 3000, 10, true);
  CButai* enemy = w_.Unit(30, 2, w_.v[3], 800, kOpCapture, nullptr);
  CKaisen* field = GetKaisenManager().CreateKaisen();
  field->AddParticipant(leader);
  field->AddParticipant(enemy);
  kaisen_.push_back(field);
  AiThinkYakiuchi(w_.Corps(1));
  EXPECT_FALSE(leader->IsOrderBOn());
}

TEST_F(SiegeModulesTest, HostileSoldiersNearABaseCountTheVertexAndTheRoadBeyondItsFirstLink) {
  CButai* own = Besieger(20, 3000, 10, true);
  w_.Unit(30, 2, w_.v[3], 700, kOpCapture, nullptr);
  w_.Unit(31, 2, w_.roads[2].back(), 500, kOpCapture, nullptr);
  w_.Unit(32, 2, w_.v[2], 300, kOpCapture, nullptr);
  w_.Unit(33, 2, w_.v[1], 100, kOpCapture, nullptr);
  w_.Unit(34, 1, w_.v[2], 900, kOpCapture, nullptr);
  EXPECT_EQ(SumHostileSoldiersNearKyoten(w_.baseE, own), 700 + 300)
      << "the first link (500), the node beyond the next (100) and friends are not counted";
  EXPECT_EQ(SumHostileSoldiersAt(w_.Element(w_.v[2]), own), 300);
}

TEST_F(SiegeModulesTest, EncircleDecisions) {
  struct Case {
    const char* what;
    std::int32_t castle;  // main building durability
    std::int32_t attackers;
    std::int32_t soldiers;  // each
    bool helpComing;
    bool encircle;
  };
  // Against a garrison of 5,000.
  const Case cases[] = {
      {"a castle at least as strong as the attackers", 2000, 2, 1000, false, true},
      {"the same while a free unit marches on the base", 2000, 2, 1000, true, false},
      {"help on its way does not count against three attackers", 1800, 3, 600, true, true},
  };
  for (const Case& c : cases) {
    w_.baseE->GetMainBuilding()->SetTaikyuu(c.castle);
    ASSERT_EQ(w_.baseE->GetMainBuilding()->GetTaikyuu(), c.castle);
    std::vector<CButai*> units;
    for (std::int32_t i = 0; i < c.attackers; ++i)
      units.push_back(Besieger(20 + i, c.soldiers, 100, i == 0));
    CButai* helper = nullptr;
    if (c.helpComing) {
      helper = w_.Unit(29, 1, w_.v[1], 1000, kOpCapture, w_.baseA);
      helper->SetGoal(RefOf(w_.baseE));
    }
    CKaisen* kaisen = Siege(units);
    EXPECT_EQ(DecideHoui(w_.Corps(1), kaisen), c.encircle) << c.what;
    AiThinkHoui(w_.Corps(1));
    EXPECT_EQ(units.front()->IsOrderAOn(), c.encircle) << c.what;
    AiThinkHoui(w_.Corps(1));
    EXPECT_EQ(units.front()->IsOrderAOn(), c.encircle) << "a leader in the decided state stays";
    GetKaisenManager().ReleaseKaisen(kaisen_.back());
    kaisen_.pop_back();
    for (CButai* unit : units) unit->Reset();
    if (helper != nullptr) helper->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(SiegeModulesTest, ASiegeTheBaseOutlastsIsStormed) {
  // The castle is weaker than the attackers, and the garrison of 60,000 beats them: the
  // estimate finds no end of the siege, so the stack does not encircle.
  w_.baseE->GetMainBuilding()->SetTaikyuu(100);
  w_.baseE->SetSoldiers(60000);
  std::vector<CButai*> units = {Besieger(20, 1000, 100, true), Besieger(21, 1000, 100, false),
                                Besieger(22, 1000, 100, false)};
  CKaisen* kaisen = Siege(units);
  ASSERT_LT(ForecastKaisenDays(kaisen), 0);
  units.front()->ToggleOrderA();
  ASSERT_TRUE(units.front()->IsOrderAOn());
  AiThinkHoui(w_.Corps(1));
  EXPECT_FALSE(units.front()->IsOrderAOn()) << "an encircling leader is switched once";
}

TEST_F(SiegeModulesTest, GeneralRetreatLiftsASiegeTooWeakToWearTheCastleDown) {
  // Fewer besiegers than the castle's durability, whose castle hurts them at least as much
  // as they hurt it, take nothing by encircling: the siege is called off even though they
  // stand at the base themselves. A besieger as strong as the castle, or one at a base that
  // is not besieged, stays.
  struct Case {
    std::int32_t durability;
    bool besieged;
    bool recalled;
  };
  const Case cases[] = {{2000, true, true}, {2000, false, false}, {1800, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.durability << (c.besieged ? " besieged" : " free"));
    w_.baseE->GetMainBuilding()->SetTaikyuu(c.durability);
    ASSERT_EQ(w_.baseE->GetMainBuilding()->GetTaikyuu(), c.durability);
    w_.baseE->SetFlag(kBaseBitBesieged, c.besieged ? 1 : 0);
    CButai* unit = Besieger(20, 1800, 100, true);
    CKaisen* kaisen = Siege({unit});
    GameList<CMapObject*> defenders;
    GameList<CMapObject*> attackers;
    kaisen->SplitSides(defenders, attackers, w_.baseE->GetSeiryoku());
    ASSERT_GE(CalcCastleToUnitDamage(attackers, w_.baseE, -1, -1),
              CalcCastleDurabilityDamage(attackers, w_.baseE));
    AiThinkSoutaikyaku(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit) == kOpRetreat, c.recalled);
    if (c.recalled) EXPECT_EQ(GoalKyoten(unit), w_.baseA);
    GetKaisenManager().ReleaseKaisen(kaisen_.back());
    kaisen_.pop_back();
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(SiegeModulesTest, TheSiegeDamageIsNoneWhileTheBesiegersAreFewerThanTheCastle) {
  std::vector<CButai*> units = {Besieger(20, 900, 100, true), Besieger(21, 900, 100, false)};
  CKaisen* kaisen = Siege(units);
  w_.baseE->GetMainBuilding()->SetTaikyuu(1801);
  ASSERT_EQ(w_.baseE->GetMainBuilding()->GetTaikyuu(), 1801);
  EXPECT_EQ(EstimateSiegeDamage(w_.baseE, kaisen), 0);
  w_.baseE->GetMainBuilding()->SetTaikyuu(1800);
  EXPECT_GT(EstimateSiegeDamage(w_.baseE, kaisen), 0);
}

TEST_F(SiegeModulesTest, ADailyDamageOfZeroOrOneLeavesTheWholeDurabilityToBreak) {
  // The main building is far weaker than the attackers and the garrison a handful, so that
  // the siege soon ends; the walls take only the base amount per round, and a day holds 12
  // engagement steps of a longer cycle.
  w_.baseE->GetMainBuilding()->SetTaikyuu(2);
  w_.baseE->SetSoldiers(1);
  std::vector<CButai*> units = {Besieger(20, 3000, 100, true), Besieger(21, 3000, 100, false),
                                Besieger(22, 3000, 100, false)};
  CKaisen* kaisen = Siege(units);
  const auto cycle = static_cast<std::int32_t>(GetKaisenManager().GetCycleLength());
  ASSERT_GT(cycle, 12);
  w_.params.Set(ParamId::DAMAGE_UNIT_TO_CASTLE_TAIKYU_PARAM, 0);
  struct Case {
    std::int32_t perRound;
    std::int32_t daily;
  };
  for (const Case c : {Case{1, 0}, Case{(cycle + 11) / 12, 1}}) {
    SCOPED_TRACE(c.daily);
    w_.params.Set(ParamId::DAMEGE_BASE_PARAM, c.perRound);
    ASSERT_EQ(EstimateSiegeDamage(w_.baseE, kaisen), c.daily);
    w_.baseE->GetMainBuilding()->SetTaikyuuQuiet(400);
    const std::int32_t wall = w_.baseE->GetMainBuilding()->GetTaikyuu();
    ASSERT_GT(wall, 1);
    const std::int32_t days = ForecastKaisenDays(kaisen);
    ASSERT_GE(days, 0);
    // Encircling pays while the siege ends before the whole durability (less the buffer)
    // would be worn down one point a day.
    w_.params.Set(ParamId::ALGO_H07_HOUI_PRIORITY_BUFFER, wall - days);
    EXPECT_FALSE(DecideHoui(w_.Corps(1), kaisen));
    w_.params.Set(ParamId::ALGO_H07_HOUI_PRIORITY_BUFFER, wall - days - 1);
    EXPECT_TRUE(DecideHoui(w_.Corps(1), kaisen));
  }
}

}  // namespace
