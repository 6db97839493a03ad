// The map's ambient and building effects on the manual clock: the season's and the zoom's
// ambient effect at the anchor, the battle's scaled one, Stop and Start; the castles' part-9
// effects by level, run once in 61 calls or at once when forced; the facilities' effects by
// kind and visibility; and the map reset that drops every registration.
#include "game/map/view/map_ambient_effects.h"

#include <gtest/gtest.h>

#include <array>

#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/render_options.h"
#include "tests/game/map/view/map_effects_test_support.h"

namespace {

// The ambient effects alone: the map-object player is their one owner in the program, and
// it runs them the same way.
class AmbientEffectsTest : public MapObjectEffectsTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it is checked here
  // before player_ is used.
  void SetUp() override {
    MapObjectEffectsTest::SetUp();
    if (HasFatalFailure()) return;
    player_->Activate();
  }
  CMapEffect* Ambient(std::int32_t kind) const { return player_->AmbientInstance(kind); }
};

TEST_F(AmbientEffectsTest, SpringToAutumnStopsFiftyOneAndStartsFiftyThreeAtTheAnchor) {
  // Season 0 selects kind 0, which plays effect 51; season 2 below selects kind 1, which plays 53.
  // A kind's slot is null while its effect is not the current one.
  view_.season = 0;
  Frame();
  ASSERT_NE(Ambient(0), nullptr);
  EXPECT_EQ(Ambient(0)->GetId(), 51);
  EXPECT_EQ(Playing(51), 1);
  // Eye (0, 60, 20), target (0, 0, 100): distance 100, the anchor a tenth of it nearer in z,
  // at height 0 on the map.
  const Vector4 anchor = Ambient(0)->GetPosition();
  EXPECT_FLOAT_EQ(anchor.x, 0.0f);
  EXPECT_FLOAT_EQ(anchor.y, 0.0f);
  EXPECT_FLOAT_EQ(anchor.z, 90.0f);
  view_.season = 2;
  Frame();
  EXPECT_EQ(Ambient(0), nullptr);
  ASSERT_NE(Ambient(1), nullptr);
  EXPECT_EQ(Ambient(1)->GetId(), 53);
  EXPECT_FLOAT_EQ(Ambient(1)->GetPosition().z, 90.0f);
  EXPECT_EQ(Playing(53), 1);
  // 51 was told to stop emitting: unstarted, it is gone; started, it ends by itself.
  for (std::int32_t i = 0; i < kTransientMapEffects; ++i) {
    const CMapEffect* e = effects_.TransientInstance(i);
    // Effect() is null for an instance that holds no started effect, so it is tested before
    // IsStopping is asked.
    if (e->GetId() == 51 && e->Effect() != nullptr) {
      EXPECT_TRUE(e->Effect()->IsStopping());
    }
  }
}

TEST_F(AmbientEffectsTest, TheKindFollowsTheSeasonTheFarZoomAndTheBattleCamera) {
  struct Case {
    const char* what;
    bool gameView;
    std::int32_t zoom;
    bool battle;
    std::int32_t battleZoom;
    // Empty stands for a missing environment key, which gives the same kind as spring and summer.
    std::optional<std::int32_t> season;
    std::int32_t kind;
  };
  // Autumn alone would give kind 1, so the zoom level 4 row shows the zoom overriding the season,
  // and level 5 shows the season deciding again. In a battle the season has no say: battle zoom 3
  // gives kind 2 and battle zoom 2 gives none.
  const std::array<Case, 9> cases = {{
      {"spring", true, 1, false, 0, 0, 0},
      {"summer", true, 1, false, 0, 1, 0},
      {"autumn", true, 1, false, 0, 2, 1},
      {"winter", true, 1, false, 0, 3, 1},
      {"no environment key", true, 1, false, 0, std::nullopt, 0},
      {"zoom level 4", true, 4, false, 0, 2, 2},
      {"zoom level 5", true, 5, false, 0, 2, 1},
      {"battle at zoom 3", true, 1, true, 3, 0, 2},
      {"battle at zoom 2", true, 1, true, 2, 0, kNoAmbientKind},
  }};
  for (const Case& c : cases) {
    view_.gameView = c.gameView;
    view_.zoom = c.zoom;
    view_.battle = c.battle;
    view_.battleZoom = c.battleZoom;
    view_.season = c.season;
    // Asked directly without running a frame, so no effect is started and the rows do not
    // influence each other.
    EXPECT_EQ(player_->AmbientKind(), c.kind) << c.what;
  }
  // The battle zoom is still 2 from the last row, which gave no kind at all. Getting winter's kind
  // 1 here shows that the battle is ignored when there is no game view.
  view_.gameView = false;
  view_.battle = true;
  view_.season = 3;
  EXPECT_EQ(player_->AmbientKind(), 1) << "without a game view the season decides";
}

TEST_F(AmbientEffectsTest, ABattleAtZoomThreeShowsSixtyFiveFiftyAboveTheGroundAndNoneAtOtherZooms) {
  view_.battle = true;
  view_.battleZoom = 3;
  view_.ground = 7.0f;
  view_.random = 0.9f;
  Frame();
  ASSERT_NE(Ambient(2), nullptr);
  EXPECT_EQ(Ambient(2)->GetId(), 65);
  const Matrix44& m = Ambient(2)->Transform();
  EXPECT_NEAR(m.m[0][0], kAmbientBattleScale, 1e-6f);
  // Ground 7, plus 50, plus 0.4 * 5 from the random value 0.9 (0.4 being 0.9 less 0.5), makes 59.
  EXPECT_NEAR(Ambient(2)->GetPosition().y, 7.0f + 50.0f + 0.4f * 5.0f, 1e-4f);
  view_.battleZoom = 1;
  Frame();
  // All three kinds are checked, because leaving battle zoom 3 must not bring a season's effect
  // back while the battle goes on.
  for (std::int32_t kind = 0; kind < 3; ++kind) EXPECT_EQ(Ambient(kind), nullptr) << kind;
  // With the ambient switch off the follow step still stops 51 and 53 in the battle.
  view_.battle = false;
  Frame();
  ASSERT_NE(Ambient(0), nullptr);
  player_->SetAmbientOn(false);
  view_.battle = true;
  Frame();
  EXPECT_EQ(Ambient(0), nullptr);
  // Told to stop, it plays out what it emitted and then goes.
  for (int frame = 0; frame < 2000 && Playing(51) != 0; ++frame) Frame();
  // The loop gives up after 2000 frames, so an effect that never ends fails here instead of
  // hanging the test.
  EXPECT_EQ(Playing(51), 0);
}

TEST_F(AmbientEffectsTest, TheAmbientEffectFollowsTheAnchorAndStopStartPlaysAnew) {
  Frame();
  CMapEffect* first = Ambient(0);
  ASSERT_NE(first, nullptr);
  view_.target = {40.0f, 0.0f, 100.0f, 1.0f};
  Frame();
  // The same pointer means the running instance was moved to the new anchor, not stopped and
  // started again.
  EXPECT_EQ(Ambient(0), first);
  EXPECT_FLOAT_EQ(first->GetPosition().x, 40.0f);
  player_->Stop();
  EXPECT_EQ(Ambient(0), nullptr);
  EXPECT_FALSE(player_->IsActive());
  Frame();
  EXPECT_EQ(Ambient(0), nullptr) << "stopped, nothing runs";
  player_->Start();
  Frame();
  ASSERT_NE(Ambient(0), nullptr);
  EXPECT_NE(Ambient(0), first) << "a new instance; the old one ends by itself";
  EXPECT_GT(player_->Time(), 0.0f);
}

// The building registries through the player, as the renderer and the display binding fill
// them.
class BuildingEffectsTest : public AmbientEffectsTest {
 protected:
  // The number of unforced frames from one castle run to the next, counting the frame that runs.
  static constexpr std::int32_t kRunInterval = kCastleEffectInterval;
  CMapEffect* CastleEffect() const { return player_->CastleEffects().EffectOf(castle_); }
  CMapEffect* FacilityEffect() const { return player_->FacilityEffects().EffectOf(facility_); }

  CStageCastleModel castle_;
  CStageFacilityModel facility_;
};

TEST_F(BuildingEffectsTest,
       ACastleGoingFromLevelFourToFiveLosesElevenThenGetsThreeOneRunInSixtyOne) {
  castle_.SetPart9Level(4);
  // Rows 0 to 2 are the part's axes and row 3 its position. The local x axis points along -z and
  // the local z axis along +x, so an offset that was added without being turned would land in the
  // wrong place.
  Matrix44 part{};
  part.m[0][2] = -1.0f;
  part.m[1][1] = 1.0f;
  part.m[2][0] = 1.0f;
  part.m[3][0] = 100.0f;
  part.m[3][1] = 2.0f;
  part.m[3][2] = 50.0f;
  part.m[3][3] = 1.0f;
  castle_.SetPartMatrix(part, kCastleEffectPart);
  player_->RegisterBaseModel(castle_);
  // Registering the same castle again must not add a second entry.
  player_->RegisterBaseModel(castle_);
  EXPECT_EQ(player_->CastleEffects().Count(), 1u);
  // Sixty calls wait, the sixty-first runs.
  for (std::int32_t call = 0; call < kRunInterval - 1; ++call) Frame();
  EXPECT_EQ(CastleEffect(), nullptr);
  Frame();
  ASSERT_NE(CastleEffect(), nullptr);
  EXPECT_EQ(CastleEffect()->GetId(), 11);
  // Part 9's offset (0.35, 0, -0.2) in the part's own frame, here turned a quarter about y.
  const Vector4 at = CastleEffect()->GetPosition();
  // The offset's z of -0.2 runs along row 2, which is +x, giving 99.8. Its x of 0.35 runs along
  // row 0, which is -z, giving 49.65.
  EXPECT_FLOAT_EQ(at.x, 100.0f - 0.2f);
  EXPECT_FLOAT_EQ(at.y, 2.0f);
  EXPECT_FLOAT_EQ(at.z, 50.0f - 0.35f);
  castle_.SetPart9Level(5);
  // One run either stops the old effect or starts the new one, never both here. The change of
  // level therefore takes two runs, 122 frames, with no effect shown in between.
  for (std::int32_t call = 0; call < kRunInterval; ++call) Frame();
  EXPECT_EQ(CastleEffect(), nullptr) << "the first run stops 11";
  for (std::int32_t call = 0; call < kRunInterval - 1; ++call) Frame();
  EXPECT_EQ(CastleEffect(), nullptr);
  Frame();
  ASSERT_NE(CastleEffect(), nullptr);
  EXPECT_EQ(CastleEffect()->GetId(), 3) << "the run after starts 3";
}

TEST_F(BuildingEffectsTest, AForcedUpdateRunsAtOnceAndFeatureBitSixStopsTheEffect) {
  castle_.SetPart9Level(9);
  player_->RegisterModel(castle_);
  // An ordinary frame so soon after registering falls inside the interval, so the castle has no
  // effect yet.
  Frame();
  EXPECT_EQ(CastleEffect(), nullptr);
  player_->MarkModelsForRefresh();
  Frame();
  ASSERT_NE(CastleEffect(), nullptr);
  EXPECT_EQ(CastleEffect()->GetId(), 29);
  // The interval's count stands at 0 after a forced run.
  EXPECT_EQ(player_->CastleEffects().Counter(), 0);
  // The level stays 9, so the flag alone takes the effect away.
  castle_.SetFeatureFlag(CastleFeature::kPart9Alternate, true);
  player_->MarkModelsForRefresh();
  Frame();
  EXPECT_EQ(CastleEffect(), nullptr);
  // Starts at a value other than kFreeMapEffect to show that the id is written even when the
  // function returns false.
  std::int32_t id = 0;
  Vector4 offset{};
  EXPECT_FALSE(GetCastlePartEffect(castle_, kCastleEffectPart, &id, &offset));
  EXPECT_EQ(id, kFreeMapEffect);
}

TEST_F(BuildingEffectsTest, ThePlayerTakesTheShaderPathOfThePublishedRenderOptions) {
  EXPECT_TRUE(player_->BuildingEffectsOn()) << "no options published: on";
  for (const bool shaders : {true, false}) {
    // The options are set before the new player is made, so each pass checks what a player picks
    // up from them at its creation. Assigning player_ keeps the fixture pointing at the live
    // player.
    DestroyMapObjectEffects();
    CreateRenderOptions()->useShaders = shaders ? 1 : 0;
    player_ = CreateMapObjectEffects(&view_, &effects_, &slots_);
    EXPECT_EQ(player_->BuildingEffectsOn(), shaders);
  }
}

TEST(CastlePartEffect, OnlyPartNineAtLevelsFourFiveAndNineCarriesAnEffect) {
  struct Case {
    std::uint8_t level;
    std::int32_t part;
    std::int32_t id;
    Vector4 offset;
  };
  // Levels 3 and 10 lie just outside the levels that carry an effect, and the last row has a valid
  // level on the wrong part. The offset is compared only where an effect exists.
  const std::array<Case, 6> cases = {{{4, 9, 11, {0.35f, 0.0f, -0.2f, 0.0f}},
                                      {5, 9, 3, {0.0f, 0.0f, -0.5f, 0.0f}},
                                      {9, 9, 29, {-0.2f, 0.0f, -0.5f, 0.0f}},
                                      {3, 9, kFreeMapEffect, {}},
                                      {10, 9, kFreeMapEffect, {}},
                                      {4, 8, kFreeMapEffect, {}}}};
  for (const Case& c : cases) {
    CStageCastleModel castle;
    castle.SetPart9Level(c.level);
    std::int32_t id = 0;
    Vector4 offset{};
    EXPECT_EQ(GetCastlePartEffect(castle, c.part, &id, &offset), c.id != kFreeMapEffect)
        << int(c.level) << " " << c.part;
    EXPECT_EQ(id, c.id);
    if (c.id != kFreeMapEffect) {
      EXPECT_FLOAT_EQ(offset.x, c.offset.x);
      EXPECT_FLOAT_EQ(offset.z, c.offset.z);
    }
  }
}

TEST_F(BuildingEffectsTest, AKindFiveFacilityLosesItsEffectWhenHiddenAndGetsItBackWhenShown) {
  // The kind is set before registering because it decides whether the facility is taken at all;
  // kind 2, for example, is refused.
  facility_.SetKind(5);
  facility_.SetVisible(true);
  player_->RegisterModel(facility_);
  // Facilities need no forced refresh and no interval: a single frame is enough to start or stop
  // their effect.
  Frame();
  ASSERT_NE(FacilityEffect(), nullptr);
  EXPECT_EQ(FacilityEffect()->GetId(), 9);
  facility_.SetVisible(false);
  Frame();
  EXPECT_EQ(FacilityEffect(), nullptr);
  facility_.SetVisible(true);
  Frame();
  ASSERT_NE(FacilityEffect(), nullptr);
  // A category other than 0 shows none either.
  facility_.SetCategory(2);
  Frame();
  EXPECT_EQ(FacilityEffect(), nullptr);
}

TEST_F(BuildingEffectsTest, FacilitiesOfKindsZeroOneFiveAndSixAreRegisteredAndOnlyFiveAndSixPlay) {
  struct Case {
    std::int32_t kind;
    bool registered;
    std::int32_t id;
  };
  const std::array<Case, 5> cases = {{{0, true, kFreeMapEffect},
                                      {1, true, kFreeMapEffect},
                                      {5, true, 9},
                                      {6, true, 10},
                                      {2, false, kFreeMapEffect}}};
  for (const Case& c : cases) {
    CStageFacilityModel facility;
    facility.SetKind(c.kind);
    facility.SetVisible(true);
    player_->RegisterModel(facility);
    // Being registered and playing are separate: kinds 0 and 1 enter the registry yet get no
    // effect, while kind 2 does not enter it.
    EXPECT_EQ(player_->FacilityEffects().Contains(facility), c.registered) << c.kind;
    Frame();
    CMapEffect* effect = player_->FacilityEffects().EffectOf(facility);
    EXPECT_EQ(effect != nullptr ? effect->GetId() : kFreeMapEffect, c.id) << c.kind;
    // The facility lives for one pass only, so it is taken out of the registry before it is
    // destroyed.
    player_->UnregisterModel(facility);
    EXPECT_FALSE(player_->FacilityEffects().Contains(facility));
  }
}

TEST_F(BuildingEffectsTest, SwitchingBuildingEffectsOffOrResettingTheMapStopsThem) {
  castle_.SetPart9Level(5);
  facility_.SetKind(6);
  facility_.SetVisible(true);
  player_->RegisterModel(castle_);
  player_->RegisterModel(facility_);
  // Without the refresh the castle would still be waiting for its interval after one frame, and
  // the first assertion would fail.
  player_->MarkModelsForRefresh();
  Frame();
  ASSERT_NE(CastleEffect(), nullptr);
  ASSERT_NE(FacilityEffect(), nullptr);
  player_->SetBuildingEffects(false);
  // No frame runs between the switch and these checks, so the effects are stopped within the call
  // itself.
  EXPECT_EQ(CastleEffect(), nullptr);
  EXPECT_EQ(FacilityEffect(), nullptr);
  player_->MarkModelsForRefresh();
  Frame();
  EXPECT_EQ(FacilityEffect(), nullptr) << "off, nothing starts";
  player_->SetBuildingEffects(true);
  player_->MarkModelsForRefresh();
  Frame();
  // Nothing was registered again, so switching off stopped the effect but kept the facility's
  // entry.
  EXPECT_NE(FacilityEffect(), nullptr);
  int tag = 0;
  player_->TrackFacility(*reinterpret_cast<CShisetsuObj*>(&tag));
  player_->ResetRegistrations();
  EXPECT_EQ(player_->CastleEffects().Count(), 0u);
  EXPECT_EQ(player_->FacilityEffects().Count(), 0u);
  EXPECT_EQ(player_->TrackedCount(), 0u);
  // Stop keeps the entries; ClearModelMap drops the facilities.
  player_->RegisterModel(castle_);
  player_->RegisterModel(facility_);
  player_->Stop();
  EXPECT_EQ(player_->CastleEffects().Count(), 1u);
  player_->ClearModelMap();
  EXPECT_EQ(player_->FacilityEffects().Count(), 0u);
  // ClearModelMap leaves the castle's entry in place, unlike ResetRegistrations above, which
  // empties both registries.
  EXPECT_EQ(player_->CastleEffects().Count(), 1u);
}

}  // namespace
