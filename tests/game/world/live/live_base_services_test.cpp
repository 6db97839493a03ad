// The live siege, base rule and corps services answer from the world: a base falls to its
// attacker, commands are issued where officers are free, and the program installs and
// removes the services with the other live contracts.
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/world/live/live_contracts.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/gundan_services_double.h"
#include "game/army/butai.h"
#include "game/command/trade/baibai_command.h"
#include "game/sim_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/live/live_gundan_services.h"
#include "game/world/live/live_kyoten_services.h"
#include "game/world/live/live_siege_services.h"
#include "game/world/live/live_trade_market.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Clan 1 holds bases 100 (lord 90) and 101 (empty); clan 2 holds base 200 (lord 91); the
// two clans are at war. Every live contract is installed.
class LiveBaseServicesTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  LiveBaseServicesTest() {
    world_.SetSeiryokuInPlay({clanA, clanB});
    EXPECT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    InstallSimulationSeams();
    GetHeadlessPresentation().Clear();
  }
  ~LiveBaseServicesTest() override {
    RemoveSimulationSeams();
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
    GetHeadlessPresentation().Clear();
  }

  // A unit of clan 2's lord corps with soldiers and a commander.
  CButai* Attacker(std::int32_t id, std::int32_t soldiers, CBushou* commander) {
    CButai* unit = world_.PlaceButai(id, clanB);
    unit->SetGundan(corpsB);
    unit->SetSoldiers(soldiers);
    commander->SetStatus(BushouStatus::General);
    SetBushouGundan(commander, corpsB);
    unit->Officers().push_back(commander);
    return unit;
  }
  // An engagement fought over the base with the given attacker.
  static CKaisen* Besiege(CKyoten* base, CButai* unit) {
    CKaisen* kaisen = GetKaisenManager().CreateKaisen();
    kaisen->SetKyoten(base);
    EXPECT_TRUE(kaisen->AddParticipant(base));
    EXPECT_TRUE(kaisen->AddParticipant(unit));
    return kaisen;
  }

  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(LiveBaseServicesTest, TheEngagementOverABaseIsFoundAndReadFromTheRegistry) {
  CButai* unit = Attacker(7, 500, &world_.Bushou(50));
  CKaisen* kaisen = Besiege(baseA2, unit);
  ISiegeServices& s = *GetSiegeServices();

  EXPECT_EQ(s.FindKaisenOf(baseA2), kaisen);
  EXPECT_EQ(s.FindKaisenOf(baseB), nullptr);
  EXPECT_TRUE(s.IsKaisenLive(kaisen));
  EXPECT_TRUE(s.IsKaisenSiege(kaisen));
  EXPECT_EQ(s.GetKaisenParticipants(kaisen).size(), 2u);
  EXPECT_TRUE(s.IsHostile(baseA2, unit));
  EXPECT_FALSE(s.IsHostile(baseA2, baseA));
  EXPECT_TRUE(s.AreFighting(baseA2, unit));
  const std::vector<CMapObject*> partners = s.CollectEngagementPartners(baseA2);
  ASSERT_EQ(partners.size(), 1u);
  EXPECT_EQ(partners.front(), unit);
}

TEST_F(LiveBaseServicesTest, AUnitAssaultingOrHoldingTheBaseBesiegesIt) {
  using namespace kyoten_siege;
  struct Case {
    std::uint8_t action;
    bool razing;
  };
  for (const Case& c : {Case{6, false}, Case{7, true}}) {
    CButai* unit = Attacker(7, 500, &world_.Bushou(50));
    unit->SetFlags(unit->GetFlags() & ~CButai::kFlagFixed);
    unit->Actions().Clear();
    ASSERT_TRUE(unit->Actions().Push(c.action, At(baseA2), 0));
    CKaisen* kaisen = Besiege(baseA2, unit);

    const SiegeState state = UpdateSiegeState(baseA2);

    EXPECT_EQ(state.kaisen, kaisen) << int{c.action};
    EXPECT_EQ(state.besieger, unit) << int{c.action};
    EXPECT_TRUE(baseA2->TestFlag(kBitBesieged)) << int{c.action};
    EXPECT_EQ(baseA2->TestFlag(kBitRazing), c.razing) << int{c.action};
    // The unit names the base it besieges through the map-object interface too.
    const CMapObject& asObject = *unit;
    EXPECT_EQ(asObject.GetSiegeTarget(), baseA2) << int{c.action};
    EXPECT_EQ(asObject.GetEngageTarget(), baseA2) << int{c.action};
    // A fixed unit lays no siege.
    unit->SetFlags(unit->GetFlags() | CButai::kFlagFixed);
    EXPECT_EQ(UpdateSiegeState(baseA2).besieger, nullptr) << int{c.action};
    EXPECT_FALSE(baseA2->TestFlag(kBitBesieged)) << int{c.action};
    GetKaisenManager().Reset();
    unit->Officers().clear();
  }
}

TEST_F(LiveBaseServicesTest, AFallenBaseGoesToTheAttackersLordCorpsAndItsEngagementCloses) {
  CBushou* commander = &world_.Bushou(50);
  CButai* unit = Attacker(7, 500, commander);
  Besiege(baseA2, unit);
  baseA2->SetFlag(kyoten_siege::kBitBesieged, 1);

  ASSERT_TRUE(FallKyoten(baseA2));

  EXPECT_EQ(baseA2->GetSeiryoku(), clanB);
  EXPECT_EQ(baseA2->GetGundan(), corpsB);
  EXPECT_TRUE(corpsB->HasMemberBase(baseA2));
  EXPECT_FALSE(corpsA2->HasMemberBase(baseA2));
  EXPECT_EQ(GetSiegeServices()->FindKaisenOf(baseA2), nullptr);
  EXPECT_FALSE(baseA2->TestFlag(kyoten_siege::kBitBesieged));
  // The captor entered the base: its commander now stands there and holds the castle.
  EXPECT_EQ(commander->GetLocationKyoten(), baseA2);
  EXPECT_EQ(baseA2->GetJoushu(), commander);
}

TEST_F(LiveBaseServicesTest, WithoutAnAttackerInTheEngagementTheBaseDoesNotFall) {
  EXPECT_FALSE(FallKyoten(baseA2));
  EXPECT_EQ(baseA2->GetSeiryoku(), clanA);
}

TEST_F(LiveBaseServicesTest, CommandsNeedAFreeOfficerAndNoEngagementAtTheBase) {
  using namespace kyoten_rules;
  CButai* unit = Attacker(7, 500, &world_.Bushou(50));
  struct Case {
    const char* name;
    CKyoten* base;
    bool engaged;
    bool allowed;
    const char* message;
  };
  const Case cases[] = {
      {"officer at the base", baseA, false, true, ""},
      {"no officer", baseA2, false, false, "msg 17316"},
      {"under siege", baseA, true, false, "msg 17313"},
  };
  for (const Case& c : cases) {
    if (c.engaged) Besiege(c.base, unit);
    std::string message;
    EXPECT_EQ(CanIssueCommandAtBase(c.base, kAnyCommand, -1, {}, &message), c.allowed) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST_F(LiveBaseServicesTest, OfficersCountAsAvailableWhileServingWithoutAnOrder) {
  CBushou* lord = &world_.Bushou(90);
  CBushou* developer = Serve(41, baseA);
  baseA->SetKaihatsuBushou(developer);
  Ronin(42, baseA);

  EXPECT_EQ(CountObjectsAt(baseA, 0), 2);
  // With the argument set the base's development officer does not count.
  EXPECT_EQ(CountObjectsAt(baseA, 1), 1);
  rules_test::RulesTestOrder order(true);
  lord->SetMeirei(&order);
  EXPECT_EQ(CountObjectsAt(baseA, 0), 1);
  lord->ClearMeirei();
}

TEST_F(LiveBaseServicesTest, CorpsNoticesAndHelpGoToThePresentation) {
  // The first-time help of a player's game, its page unread.
  const fixtures::UnreadHelpPages help;
  world_.GameState().SetPlayerGundan(corpsA);
  IGundanServices& s = *GetGundanServices();
  s.ShowFirstTimeHelp(53);
  // Once shown, the page is read.
  s.ShowFirstTimeHelp(53);
  s.ShowBushouNotice("notice", &world_.Bushou(90));

  EXPECT_EQ(GetHeadlessPresentation().helpPages, std::vector<std::int32_t>{53});
  ASSERT_EQ(GetHeadlessPresentation().messageBoxes.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().messageBoxes[0].text, "notice");
  EXPECT_EQ(GetHeadlessPresentation().messageBoxes[0].bushou, &world_.Bushou(90));
  // The corps the lord leads is the lord's province to a man of his clan.
  EXPECT_STREQ(GetGundanNameFor(&world_.Bushou(90), corpsA), "Daimy\xAA Province");
}

}  // namespace
