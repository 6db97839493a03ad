// The construction advice of the phase start on a town with one construction site: given
// once, from the fifth month, with the facility kinds of the full value; a district change
// at the site holds it back.
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/command/phase/phase_start_events.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The two message ids the tests look for among those messages_ has recorded.
constexpr std::int32_t kAdviceSite = 16864;
constexpr std::int32_t kAdviceKinds = 16865;

// The constructor builds a state in which the advice is due, and the refusal tests then take
// conditions away from it. A further condition of the advice has to be met here too, or those
// tests would pass for the wrong reason.
class ConstructionAdviceTest : public ::testing::Test {
 protected:
  ConstructionAdviceTest() {
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(100, clan_);
    base_->Residents(0)->push_back(&world_.Bushou(10));
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
    clan_->SetPlayer(true);
    clan_->AddGundan(corps_, false);
    world_.GameState().PlayerGundan = corps_;
    // The fixture sits right on the border: 5 elapsed months let the advice through, 4 do not.
    world_.GameState().ElapsedMonths = 5;
    corps_->SetGold(100000);
    corps_->SetFreeWorkers(100);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    // District 0 holds the basic kind 9, whose upgrade 10 can be built.
    fixtures::LayOutTown(*base_, {{4, 0, 0, true}, {4, 1, 0, true}}, {0, 0}, 8, 64);
    // This loop has to run before the next line. It also clears the parent of kind 10, which would
    // undo the link to kind 9 that makes 10 an upgrade.
    for (std::int32_t id = 9; id <= 50; ++id) Kind(id, 100, nullptr);
    Kind(10, 100, Kind(9));
    SetDistrictFacility(base_, 0, 9, 2, 0);
    base_->District(0).furtherByte = 100;
    // The crafts are full.
    base_->SetShougyou(base_->GetShougyouMax());
    // With 10 workers needed, the corps' 100 are plenty and the refusal test's 9 are one too few.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU, 10)
        .Set(ParamId::ALGO_H07_KENSETSU_KIN, 1000);
  }

  CShisetsu* Kind(std::int32_t id) { return world_.World().GetShisetsu(id); }
  CShisetsu* Kind(std::int32_t id, std::int32_t gold, CShisetsu* parent) {
    CShisetsu* kind = Kind(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->SubName[0] = ' ';
    // The field has 16 bits, so a gold value above 32,767 would not survive the cast.
    kind->Param8 = static_cast<std::int16_t>(gold);
    kind->Param7 = -1;
    kind->LinkedShisetsu = parent;
    return kind;
  }
  // Counts over the whole test, as nothing here clears the recorded messages between calls.
  std::int32_t Said(std::int32_t msgId) const {
    return static_cast<std::int32_t>(
        std::count(messages_.msgIds.begin(), messages_.msgIds.end(), msgId));
  }

  // Declared first, so the world is built before the doubles and the parameter overrides and
  // destroyed after them.
  fixtures::TestWorld world_;
  fixtures::KyotenRuleServicesDouble services_;
  fixtures::MessageIdPresentation messages_;
  fixtures::ParamOverride params_;
  fixtures::UnreadHelpPages help_;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(ConstructionAdviceTest, IsGivenOnceWithTheKindsOfTheFullValue) {
  // Confirms that the base is listed as a construction site, so that a failure further down points
  // to the advice and not to the set-up.
  ASSERT_EQ(ListKenchikuKyoten(corps_, true, nullptr, false, true), 1);
  AdviseConstruction(corps_);
  EXPECT_EQ(Said(kAdviceSite), 1);
  EXPECT_EQ(Said(kAdviceKinds), 1);
  EXPECT_EQ(messages_.helpPages, (std::vector<std::int32_t>{8}));
  EXPECT_TRUE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kConstruction));
  // The flag is set by now, so a second call must leave the count at 1.
  AdviseConstruction(corps_);
  EXPECT_EQ(Said(kAdviceSite), 1);
}

TEST_F(ConstructionAdviceTest, NothingBeforeTheFifthMonthOrWithoutTheGoldOrWorkersOrAFullValue) {
  struct Case {
    const char* name;
    std::int32_t months, gold, workers, crafts;
  };
  const std::int32_t full = base_->GetShougyouMax();
  // Each case spoils one condition and sets the other three to passing values, so nothing carries
  // over from the case before.
  for (const Case& c :
       {Case{"fourth month", 4, 100000, 100, full}, Case{"no gold", 5, 0, 100, full},
        Case{"workers short", 5, 100000, 9, full}, Case{"nothing full", 5, 100000, 100, 0}}) {
    SCOPED_TRACE(c.name);
    world_.GameState().ElapsedMonths = c.months;
    corps_->SetGold(c.gold);
    corps_->SetFreeWorkers(c.workers);
    base_->SetShougyou(c.crafts);
    AdviseConstruction(corps_);
    EXPECT_EQ(Said(kAdviceSite), 0);
    // A refusal must leave the flag clear. Were it set by one case, the later ones would stay
    // silent because of the flag and not because of their own condition.
    EXPECT_FALSE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kConstruction));
  }
}

TEST_F(ConstructionAdviceTest, ADistrictChangeAtTheSiteHoldsItBack) {
  // The base's list holds a plain pointer while this test keeps ownership, so the order must
  // outlive its place in the list.
  auto change = std::make_unique<CMeireiHenkou>();
  base_->AwayOrders().push_back(change.get());
  AdviseConstruction(corps_);
  // Emptied before the order is destroyed at the end of the test, so the base keeps no dangling
  // pointer.
  base_->AwayOrders().clear();
  EXPECT_EQ(Said(kAdviceSite), 0);
  EXPECT_FALSE(IsAdviceGiven(world_.GameState(), PhaseAdvice::kConstruction));
}

}  // namespace
