// Thirty watched days of the month cycle on the two-clan border world while clan B marches
// 8,000 soldiers at A's border base: A meets the attack with a defence unit (an interception
// sortie, a relief or a front-line post), every operation code stays a known one, the world
// stays consistent, and two runs save the same bytes.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/watch/border_watch_world.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

namespace {

using fixtures::BorderWatchWorld;

class HeadlessDefenceTest : public HeadlessGameTest {
 protected:
  void SetUp() override {
    SetUpFolders();
    fixtures::ScenarioFileDesc desc;
    desc.title = "Border Watch";
    desc.startYear = BorderWatchWorld::kStartYear;
    desc.startMonth = BorderWatchWorld::kStartMonth;
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), desc));
    ClearHooks();
  }
  void TearDown() override { HeadlessGameTest::TearDown(); }

  struct Outcome {
    std::vector<std::string> badOps;
    std::vector<std::string> inconsistencies;
    // Operation codes of A's units seen on the map.
    std::set<std::int32_t> defenceOps;
    // Days until B's attack stood at A's border base (-1: never).
    std::int32_t arrivalDay = -1;
  };

  // B's border base sends 8,000 soldiers against A's border base; thirty days run, the
  // operation codes are read each day and the world is checked every five.
  void RunThirtyDays(std::int32_t slot, Outcome& out) {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    CWorld* world = GetWorld();
    CSeiryoku* a = world->GetSeiryoku(BorderWatchWorld::kClanA);
    CKyoten* border = world->GetKyoten(BorderWatchWorld::kBorderA);
    CKyoten* source = world->GetKyoten(BorderWatchWorld::kBorderB);
    ASSERT_EQ(border->GetSeiryoku(), a);
    ASSERT_EQ(source->GetSeiryoku(), world->GetSeiryoku(BorderWatchWorld::kClanB));
    // The attack leaves the border base's own garrison in place.
    source->SetSoldiers(source->GetSoldiers() + 8000);
    const GameList<CBushou*> generals = GeneralsAt(source);
    ASSERT_FALSE(generals.empty());
    CEntityRef target;
    target.SetKyoten(border);
    CButai* attack = RaiseThinkUnit(source->GetGundan(), source, {generals.front()}, 8000, target);
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->GetSoldiers(), 8000);
    SetOperation(attack, kOpCapture);
    attack->SetGoal(target);
    const CMapGraphElement* borderVertex =
        static_cast<const CMapGraphElement*>(GetKyotenNetworkVertex(border));

    const std::int64_t startDay = game.GetDate().ToDays();
    CGameDate end;
    game.GetDate().AddHoursTo(end, 30 * 24);
    std::int32_t day = -1;
    for (std::int64_t frame = 0; frame < 30 * 24 * 12 + 20000; ++frame) {
      if (game.GetDate().ToHours() >= end.ToHours()) break;
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      const CGameDate date = game.GetDate();
      if (date.day == day) continue;
      day = date.day;
      const std::string when = std::to_string(date.month) + "/" + std::to_string(date.day) + ": ";
      for (CButai* unit : world->GetButaiList()) {
        if (!unit->IsOnMap()) continue;
        const std::uint8_t op = GetOperation(unit);
        if (op > 7 && op != 9)
          out.badOps.push_back(when + "unit " + std::to_string(unit->GetIndex()) + " op " +
                               std::to_string(op));
        if (unit->GetSeiryoku() == a) out.defenceOps.insert(op);
      }
      if (out.arrivalDay < 0 && attack->IsOnMap() && attack->GetCurrentElement() == borderVertex)
        out.arrivalDay = static_cast<std::int32_t>(date.ToDays() - startDay);
      // The consistency walk every think cycle keeps the run short.
      if (date.day % 5 != 0) continue;
      const std::string report = fixtures::DescribeWorldInconsistencies();
      if (!report.empty()) out.inconsistencies.push_back(when + report);
    }
    ASSERT_GE(game.GetDate().ToHours(), end.ToHours());
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }

  BorderWatchWorld border_;
};

TEST_F(HeadlessDefenceTest, ThirtyDaysUnderAttackRaiseADefenceKeepKnownOrdersAndSaveTheSameTwice) {
  for (const std::int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    Outcome out;
    RunThirtyDays(slot, out);
    EXPECT_EQ(out.badOps, std::vector<std::string>{});
    EXPECT_EQ(out.inconsistencies, std::vector<std::string>{});
    EXPECT_GE(out.arrivalDay, 0) << "the attack reaches the border base inside the window";
    const bool defended = out.defenceOps.count(kOpIntercept) != 0 ||
                          out.defenceOps.count(kOpHold) != 0 ||
                          out.defenceOps.count(kOpFrontPost) != 0;
    EXPECT_TRUE(defended) << out.defenceOps.size() << " operation codes of A's units";
  }
  ExpectSlotsOneAndTwoAlike();
}

}  // namespace
