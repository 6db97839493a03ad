// The program's answer to the base panel's quick command: the sortie's test at the troop
// share of option 36 (its reason when refused) and the sortie menu's item run with the
// panel's officers.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/army/butai.h"
#include "game/command/military/quick_sortie.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

namespace {

// Builds a two-clan world in which clan 1 is the player's and holds one base with 5000 soldiers,
// supplies and one officer, then asks the map UI seams about that base. The test half answers with
// a pass code or a sortie reason, and the run half must change the world itself. System options
// and the headless presentation are reached through global accessors, so the fixture saves or
// clears them before a test and again after it.
class QuickCommandSeamsTest : public ::testing::Test {
 protected:
  QuickCommandSeamsTest() : world_(2), seams_(GetMapUiSeamRecorder()) {
    world_.Params()
        .Set(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN, 0)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 300)
        .Set(ParamId::SHUTSUJIN_HEIRYOKU_RATE_1, 20)
        .Set(ParamId::BUTAI_CARRY_FOOD_PARAM, 500);
    CSeiryoku* own = world_.Clan(1);
    base_ = world_.PlaceIn(100, own, 0);
    CGundan* corps = base_->GetGundan();
    own->SetPlayer(true);
    world_.World().GameState().SetPlayerGundan(corps);
    world_.SetSoldiers(base_, 5000);
    corps->SetSupplies(100000);
    officer_ = world_.AddGeneral(base_);
    // The copy must be taken before the share option is overwritten, because the destructor writes
    // it back for later tests.
    saved_ = CSystemConfig::GetInstance().GetOptions();
    CSystemConfig::GetInstance().GetOptions().Set(kOptionSortieShare, 0);
    GetHeadlessPresentation().Clear();
  }
  ~QuickCommandSeamsTest() override {
    CSystemConfig::GetInstance().SetOptions(saved_);
    GetHeadlessPresentation().Clear();
  }

  fixtures::AiProvinceWorld world_;
  CGameViewMapUiSeams seams_;
  CSystemOptions saved_;
  CKyoten* base_ = nullptr;
  CBushou* officer_ = nullptr;
};

TEST_F(QuickCommandSeamsTest, TheTestIsTheSortiesAndTheRunSendsTheListedOfficersOut) {
  fixtures::KyotenRuleServicesDouble services;
  EXPECT_EQ(seams_.TestBaseQuickCommand(base_), kBaseQuickCommandPasses);
  // Below the smallest sortie: the reason the panel's hint names.
  const std::int32_t soldiers = services.sortieSoldiers;
  // One below the minimum of 300 set in the fixture, so the refusal sits right at the limit.
  services.sortieSoldiers = 299;
  EXPECT_EQ(seams_.TestBaseQuickCommand(base_), int32_t(SortieReason::TooFewSoldiers));
  // The count is still 299 here, so a null base is reported ahead of too few soldiers.
  EXPECT_EQ(seams_.TestBaseQuickCommand(nullptr), int32_t(SortieReason::NoBase));
  // Put back before the run, which needs a sortie that passes.
  services.sortieSoldiers = soldiers;

  std::vector<CBushou*> officers = {officer_};
  seams_.RunBaseQuickCommand(0, base_, officers);
  EXPECT_EQ(world_.World().World().GetButaiList().size(), 1u);
  EXPECT_LT(base_->GetSoldiers(), 5000);
}

}  // namespace
