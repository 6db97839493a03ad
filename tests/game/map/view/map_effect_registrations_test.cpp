// The map reset's effect registrations on the synthetic map: the renderer's castles and the
// display binding's facility models reach the map-object effect player, a new game's map
// reset drops what the game before left, and the buildings shown again register afresh.
#include <gtest/gtest.h>

#include <cstdio>

#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/world/test_world.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/view/map_display_binding.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map_contract.h"
#include "tests/game/map/stage/synthetic_map_suite.h"
#include "tests/game/map/view/map_effects_test_support.h"
#include "tests/game/map/view/map_site_points.h"

namespace {

// A facility kind whose model (kind 6) carries effect 10.
constexpr std::int32_t kSmokingFacilityKind = 57;

// Joins the shared map stage with the effect player of MapObjectEffectsTest. Models reach that one
// player by two ways, castles from the stage and facility models from binding_, so both have to be
// connected.
class MapEffectRegistrationsTest : public SyntheticMapSuite<MapObjectEffectsTest> {
 protected:
  void SetUp() override {
    MapObjectEffectsTest::SetUp();
    // A failed assertion in the base class only leaves that function, and player_ may still be
    // null, so the setup stops here too.
    if (HasFatalFailure()) return;
    Stage().SetModelTable(&emptyTable_);
    ASSERT_TRUE(Stage().InitPlacement());
    Stage().SetBaseModelEffects(player_);
    binding_.SetEffectModels(player_);
    previousMap_ = SetMapContract(&GetLiveMapContract());
    previousSink_ = GetLiveMapContract().SetBuildingDisplaySink(&binding_);
    world_.StartGame({1560, 1, 1});
  }
  void TearDown() override {
    GetLiveMapContract().SetBuildingDisplaySink(previousSink_);
    SetMapContract(previousMap_);
    // Both pointers to the player are taken out before the base class destroys it. The stage's
    // goes before InitPlacement, so emptying the pools no longer reports to the player.
    binding_.SetEffectModels(nullptr);
    Stage().SetBaseModelEffects(nullptr);
    EXPECT_TRUE(Stage().InitPlacement());
    Stage().SetModelTable(nullptr);
    MapObjectEffectsTest::TearDown();
  }
  CShisetsuObj* Facility(std::int32_t kind, std::int32_t cellX, std::int32_t cellY) {
    CShisetsu* type = world_.World().GetShisetsu(kind);
    // The kind's record is filled in once and shared by later buildings of that kind.
    if (type->Name[0] == '\0') {
      std::snprintf(type->Name, sizeof type->Name, "Kind%d", kind);
      type->SubName[0] = ' ';
      type->Category = 3;
    }
    CShisetsuObj* building = world_.World().AllocShisetsuObj();
    building->Place(type, viewtest::SiteOfCell(cellX, cellY), 0, CShisetsuObj::kStateStanding,
                    false);
    return building;
  }

  CMapSceneryModelLibrary emptyTable_;
  fixtures::TestWorld world_;
  CMapDisplayBinding binding_{Stage()};
  IMapContract* previousMap_ = nullptr;
  IBuildingDisplaySink* previousSink_ = nullptr;
};

TEST_F(MapEffectRegistrationsTest,
       TheMapResetDropsTheOldRegistrationsAndTheShownBuildingsJoinAgain) {
  CSeiryoku& clan = world_.Seiryoku(1);
  if (!clan.IsValid()) world_.MakeSeiryokuValid(&clan);
  CKyoten* base = world_.PlaceKyotenAt(90, clan, viewtest::SiteOfCell(130, 130));
  CShisetsuObj* facility = Facility(kSmokingFacilityKind, 130, 150);
  ASSERT_NE(base, nullptr);
  // What the game before left: a castle, a facility model and a tracked facility.
  ASSERT_GE(Stage().PlaceBaseModel(3, 20000, 20000, 0, 0, 0, 240, 2), 0);
  // This model is not in the stage's pools; it is registered by hand. Emptying the pools alone
  // would not remove it, so only a cleared registry passes the checks after the reload.
  CStageFacilityModel stale;
  stale.SetKind(5);
  player_->RegisterModel(stale);
  player_->TrackFacility(*facility);
  // The castle placed above was never registered by the test: the stage did that itself when it
  // placed it.
  ASSERT_EQ(player_->CastleEffects().Count(), 1u);
  ASSERT_EQ(player_->FacilityEffects().Count(), 1u);

  // No program binding exists here, so the reload puts nothing back and the three zero counts show
  // the dropping by itself.
  ASSERT_EQ(Stage().ReloadMapObjects(), 1);
  EXPECT_EQ(player_->CastleEffects().Count(), 0u);
  EXPECT_EQ(player_->FacilityEffects().Count(), 0u);
  EXPECT_EQ(player_->TrackedCount(), 0u);

  ASSERT_GE(binding_.AddWorldDisplays(world_.World()), 2);
  const CStageCastleModel* castle = binding_.GetBaseDisplay(base);
  ASSERT_NE(castle, nullptr);
  // One and not two: the castle from before the reset has not come back.
  EXPECT_EQ(player_->CastleEffects().Count(), 1u) << "the base's castle";
  // A castle is registered even when it carries no effect, so Count is the number of models, not
  // of playing effects.
  EXPECT_EQ(player_->CastleEffects().EffectOf(*castle), nullptr);
  const CStageFacilityModel* model = binding_.GetFacilityDisplay(*facility);
  ASSERT_NE(model, nullptr);
  // Kind 57 gives marker 57 - 51 = 6.
  EXPECT_EQ(model->Kind(), 6);
  EXPECT_TRUE(player_->FacilityEffects().Contains(*model));
  // Removing the castle through the renderer leaves the registry.
  Stage().ClearBaseModels();
  // The stage reports the removal to the player, so no entry is left for a castle that is gone.
  EXPECT_EQ(player_->CastleEffects().Count(), 0u);
}

}  // namespace
