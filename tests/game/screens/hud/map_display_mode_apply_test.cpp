// The map display mode applied to a game view on the toolkit frame: the host's selectors,
// mode-driven flag and the overlay style by mode, zoom and overlay switch; the marker layer's
// switches and system option 62; the base markers by relation and soldiers; the lines of a
// selected lord's clan and of a selected corps as arrows; and the game view's frame taking
// its overlay state from the record.
#include "game/screens/hud/map_display_mode_apply.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "fixtures/world/map/march_trails.h"
#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/map/overlay/base_icon_batch.h"
#include "game/map/overlay/march_trail_layer.h"
#include "game/map/overlay/route_arrow_batch.h"
#include "game/save/system_config.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/elements/draw_element.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/map_display_mode.h"
#include "tests/game/map/overlay/trail_layer_fixture.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

using Selectors = std::array<std::int32_t, info_host::kModeCount>;

constexpr std::int32_t kShowBorders = map_display::kShowBordersOption;

class MapDisplayApplyTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = scene_type::kMainGame;
    created_ = CreateMapDisplayMode();
    display_ = GetMapDisplayMode();
    view_ = MakeScreen<CGameViewScreen>();
    icons_ = std::make_unique<CBaseIconBatch>(GetUiDevice());
    arrows_ = std::make_unique<CRouteArrowBatch>(GetUiDevice());
    ASSERT_EQ(icons_->CreateDeviceObjects(), 0);
    ASSERT_EQ(icons_->RestoreDeviceObjects(), 0);
    ASSERT_EQ(arrows_->CreateDeviceObjects(), 0);
    ASSERT_EQ(arrows_->RestoreDeviceObjects(), 0);
    options_ = CSystemConfig::GetInstance().GetOptions().Get(kShowBorders);
    SetShowBorders(true);
    RelationCache::GetInstance().MarkPairsStale();
  }
  void TearDown() override {
    SetShowBorders(options_ != 0);
    if (icons_ != nullptr) {
      icons_->InvalidateDeviceObjects();
      icons_->DeleteDeviceObjects();
    }
    if (arrows_ != nullptr) {
      arrows_->InvalidateDeviceObjects();
      arrows_->DeleteDeviceObjects();
    }
    if (display_ != nullptr) {
      display_->SetMode(0);
      display_->Reset();
    }
    if (created_) DeleteMapDisplayMode();
    GameViewTest::TearDown();
  }
  // The clan is the player's (its corps the player corps), or no clan is.
  static void MakePlayer(fixtures::TestWorld& world, CSeiryoku& clan, CGundan* corps, bool on) {
    clan.SetPlayer(on);
    world.GameState().SetPlayerGundan(on ? corps : nullptr);
  }
  static void SetShowBorders(bool on) {
    CSystemConfig::GetInstance().GetOptions().Set(kShowBorders, on ? 1 : 0);
  }
  MapDisplayFrame Frame(std::int32_t zoom, bool withView = true) {
    MapDisplayFrame frame;
    frame.zoom = zoom;
    frame.view = withView ? view_ : nullptr;
    frame.overlay = &overlay_;
    frame.icons = icons_.get();
    frame.arrows = arrows_.get();
    frame.world = GetWorld();
    return frame;
  }
  void Apply(std::int32_t mode, std::int32_t zoom, bool overlay) {
    display_->SetMode(mode);
    display_->SetOverlayOn(overlay);
    display_->Apply(Frame(zoom));
  }
  Selectors Read() const {
    Selectors s{};
    for (std::int32_t i = 0; i < info_host::kModeCount; ++i)
      s[std::size_t(i)] = view_->Host().Mode(i);
    return s;
  }

  bool created_ = false;
  CMapDisplayMode* display_ = nullptr;
  CGameViewScreen* view_ = nullptr;
  GameViewOverlayState overlay_;
  std::unique_ptr<CBaseIconBatch> icons_;
  std::unique_ptr<CRouteArrowBatch> arrows_;
  std::int32_t options_ = 0;
};

TEST_F(MapDisplayApplyTest, TheModesSetTheSelectorsFlagAndStyleByZoomAndOverlay) {
  fixtures::TestWorld world;
  CSeiryoku& player = world.Seiryoku(1);
  world.SetSeiryokuInPlay({&player});
  CGundan* corps = world.CorpsOf(&player);
  struct Case {
    std::int32_t mode, zoom;
    bool overlay, playerClan;
    Selectors selectors;
    bool modeDriven;
    std::int32_t style;
  };
  const Case kCases[] = {
      // The farthest zoom gives the preset of every banded mode and still writes the style.
      {0, 5, false, true, {7, 0, 0, 0, 0, 0, 0, 0}, true, 5},
      {19, 5, true, true, {7, 0, 0, 0, 0, 0, 0, 0}, true, 95},
      // PF: selectors 4 and 5 are 2 near with the overlay off, 1 with it on.
      {16, 0, false, true, {10, 0, 1, 2, 2, 1, 1, 1}, true, 72},
      {16, 0, true, true, {10, 0, 1, 1, 1, 1, 1, 1}, true, 72},
      {16, 2, true, true, {10, 0, 1, 1, 1, 0, 1, 1}, true, 74},
      {16, 3, false, true, {10, 0, 1, 0, 0, 0, 1, 1}, true, 75},
      // Modes 0 and 1 drive the panels only while the overlay is off.
      {0, 1, false, true, {0, 0, 1, 2, 2, 1, 1, 1}, true, 1},
      {1, 1, true, true, {0, 0, 1, 1, 1, 1, 1, 1}, false, 25},
      // Mode 2: layout 4 at zoom 4; its style without a player clan.
      {2, 4, false, true, {4, 0, 0, 0, 0, 0, 0, 0}, true, 16},
      {2, 3, false, false, {3, 0, 1, 0, 0, 0, 1, 1}, true, 21},
      {18, 2, false, false, {11, 0, 1, 0, 0, 0, 1, 1}, true, 26},
      // The construction bands: P7 keeps the near row up to zoom 2, P8 up to 3.
      {7, 2, false, true, {5, 2, 1, 2, 2, 1, 1, 1}, false, 50},
      {7, 3, false, true, {5, 2, 1, 0, 0, 0, 1, 1}, false, 51},
      {7, 4, false, true, {5, 2, 0, 0, 0, 0, 1, 0}, false, 52},
      {8, 3, false, true, {5, 2, 1, 0, 0, 0, 1, 1}, false, 51},
      {5, 1, false, true, {5, 0, 1, 1, 2, 1, 1, 1}, true, 61},
      {6, 2, false, true, {5, 0, 1, 0, 1, 0, 1, 1}, false, 56},
      // Modes 11..15 do not follow the zoom.
      {11, 5, false, true, {0, 0, 0, 0, 0, 0, 0, 0}, false, 71},
      {13, 5, false, true, {8, 0, 0, 0, 0, 0, 0, 0}, true, 5},
      {14, 0, false, true, {0, 0, 0, 0, 0, 0, 0, 0}, false, 71},
      {23, 0, false, true, {15, 0, 1, 2, 2, 1, 1, 1}, true, 96},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " zoom " << c.zoom << " overlay "
                                    << c.overlay << " clan " << c.playerClan);
    MakePlayer(world, player, corps, c.playerClan);
    Apply(c.mode, c.zoom, c.overlay);
    EXPECT_EQ(Read(), c.selectors);
    EXPECT_EQ(view_->Host().IsModeDriven(), c.modeDriven);
    EXPECT_EQ(overlay_.overlayStyle, c.style);
  }
}

TEST_F(MapDisplayApplyTest, OnlyAChangedSelectorAsksThePanelsAgainAndNoViewKeepsThemAsTheyAre) {
  Apply(16, 0, false);
  view_->Host().Update(view_->GetActiveCamera(), CPoint(0, 0));
  ASSERT_FALSE(view_->Host().IsDirty());
  Apply(16, 1, false);
  EXPECT_FALSE(view_->Host().IsDirty()) << "zoom 1 has zoom 0's row";
  Apply(16, 2, false);
  EXPECT_TRUE(view_->Host().IsDirty());

  // Without a game view the style is written, the selectors are not.
  const Selectors before = Read();
  display_->SetMode(4);
  display_->Apply(Frame(5, false));
  EXPECT_EQ(Read(), before);
  EXPECT_EQ(overlay_.overlayStyle, 11);
}

TEST_F(MapDisplayApplyTest, AModeOutsideTheTableAppliesNothingAndTheShowSwitchFollowsOption62) {
  Apply(0, 2, false);
  const Selectors before = Read();
  overlay_.overlayStyle = -7;
  for (const std::int32_t mode : {25, -1}) {
    for (const bool option : {true, false}) {
      SCOPED_TRACE(testing::Message() << mode << " " << option);
      SetShowBorders(option);
      Apply(mode, 1, true);
      EXPECT_EQ(Read(), before);
      EXPECT_EQ(overlay_.overlayStyle, -7);
      EXPECT_EQ(overlay_.nodeMarkersShown, option);
    }
  }
  // The construction modes hide it whatever the option says.
  SetShowBorders(true);
  Apply(7, 1, true);
  EXPECT_FALSE(overlay_.nodeMarkersShown);
}

TEST_F(MapDisplayApplyTest, TheOverlaySwitchPutsTheMarkerLayerOnAndOff) {
  Apply(0, 2, true);
  EXPECT_TRUE(overlay_.nodeMarkersOn);
  EXPECT_TRUE(overlay_.nodeMarkersShown);
  EXPECT_TRUE(display_->AreMarkersBuilt());
  Apply(0, 2, false);
  EXPECT_FALSE(overlay_.nodeMarkersOn);
  EXPECT_TRUE(overlay_.nodeMarkersShown) << "after every handler it follows option 62";
  EXPECT_FALSE(display_->AreMarkersBuilt());
  // Mode 5 switches the layer off but counts its markers as built; mode 13 leaves them.
  Apply(0, 2, true);
  Apply(5, 2, true);
  EXPECT_FALSE(overlay_.nodeMarkersOn);
  EXPECT_TRUE(display_->AreMarkersBuilt());
  overlay_.nodeMarkersOn = true;
  Apply(13, 2, false);
  EXPECT_TRUE(overlay_.nodeMarkersOn);
}

TEST(BaseMarkerScaleTest, SoldiersScaleTheMarkerBetweenItsBounds) {
  struct Case {
    std::int32_t soldiers;
    float scale;
  };
  constexpr Case kCases[] = {{0, 0.55f},    {1500, 0.55f}, {5750, 0.775f},
                             {10000, 1.0f}, {99999, 1.0f}, {-40, 0.55f}};
  for (const Case& c : kCases) EXPECT_FLOAT_EQ(BaseMarkerScale(c.soldiers), c.scale) << c.soldiers;
}

// The player's clan 1, a hostile clan 2 and an allied clan 3, with two, three and one bases.
class MapDisplayWorldTest : public MapDisplayApplyTest {
 protected:
  void SetUp() override {
    MapDisplayApplyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    world_ = std::make_unique<fixtures::TestWorld>();
    player_ = &world_->Seiryoku(1);
    hostile_ = &world_->Seiryoku(2);
    allied_ = &world_->Seiryoku(3);
    world_->SetSeiryokuInPlay({player_, hostile_, allied_});
    MakePlayer(*world_, *player_, world_->CorpsOf(player_), true);
    player_->SetDoumeiMonths(allied_, 24);
    allied_->SetDoumeiMonths(player_, 24);
    std::int32_t id = 10;
    for (auto [clan, count] : {std::pair{player_, 2}, {hostile_, 3}, {allied_, 1}})
      for (std::int32_t i = 0; i < count; ++i) bases_.push_back(world_->PlaceKyoten(id++, clan));
    RelationCache::GetInstance().MarkPairsStale();
  }
  void TearDown() override {
    world_.reset();
    MapDisplayApplyTest::TearDown();
  }
  // The lord of the clan at the base, the base the view's current selection.
  void SeatLord(CSeiryoku& clan, CKyoten* base) { clan.GetDaimyou()->SetLocationKyoten(base); }
  void Select(CMapObject* object) {
    CEntityRef ref;
    if (object != nullptr) ref.SetKyoten(static_cast<CKyoten*>(object));
    view_->Tracker().SetHovered(ref);
  }
  std::uint32_t ArrowCount() const { return arrows_->QuadCount() / kRouteArrowQuadsPerArrow; }

  std::unique_ptr<fixtures::TestWorld> world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* hostile_ = nullptr;
  CSeiryoku* allied_ = nullptr;
  std::vector<CKyoten*> bases_;
};

TEST_F(MapDisplayWorldTest, TheBaseMarkersStandAtZoom4InTheirRelationsGroups) {
  Apply(0, 4, true);
  // Enemy bases first, then the others, then the player's own.
  EXPECT_EQ(icons_->QuadCount(), 6u);
  EXPECT_EQ(icons_->GroupStart(0), 0u);
  EXPECT_EQ(icons_->GroupStart(1), 3u);
  EXPECT_EQ(icons_->GroupStart(2), 4u);

  struct Case {
    std::int32_t mode, zoom;
    bool overlay;
    std::uint32_t markers;
  };
  constexpr Case kCases[] = {
      {0, 3, true, 0},    // only at zoom 4
      {0, 4, false, 0},   // the overlay off takes them away
      {2, 4, true, 0},    // mode 2 builds none
      {11, 4, false, 6},  // mode 11 builds them whatever the overlay
      {17, 4, true, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.zoom << " " << c.overlay);
    icons_->Clear();
    Apply(c.mode, c.zoom, c.overlay);
    EXPECT_EQ(icons_->QuadCount(), c.markers);
  }

  // Without a player clan every base is the other group's.
  MakePlayer(*world_, *player_, nullptr, false);
  Apply(0, 4, true);
  EXPECT_EQ(icons_->GroupStart(1), 0u);
  EXPECT_EQ(icons_->GroupStart(2), 6u);
}

TEST_F(MapDisplayWorldTest, TheRelationClassesGoByMarriageAgreementSuzerainAndSecondAgreement) {
  CSeiryoku& other = world_->Seiryoku(4);
  world_->SetSeiryokuInPlay({player_, hostile_, allied_, &other});
  EXPECT_EQ(RelationLineClass(*player_, *allied_), 0);
  EXPECT_EQ(RelationLineClass(*player_, *hostile_), -1);
  hostile_->SetSuzerain(player_);
  EXPECT_EQ(RelationLineClass(*player_, *hostile_), 2);
  EXPECT_EQ(RelationLineClass(*hostile_, *player_), 2);
  player_->SetTeisenMonths(&other, 3);
  EXPECT_EQ(RelationLineClass(*player_, other), 3);
  EXPECT_EQ(RelationLineClass(other, *player_), -1) << "the selected clan's agreements count";
}

TEST_F(MapDisplayWorldTest, RelationLinesStartOnlyAtALordsSeatAndNotAtTheNearestOrFarthestZoom) {
  SeatLord(*player_, bases_[0]);
  SeatLord(*allied_, bases_[5]);
  SeatLord(*hostile_, bases_[2]);
  hostile_->SetSuzerain(player_);
  Select(bases_[0]);
  struct Case {
    std::int32_t mode, zoom;
    std::uint32_t lines;
  };
  constexpr Case kCases[] = {{2, 2, 2}, {3, 1, 2}, {18, 4, 2}, {19, 3, 2},
                             {2, 0, 0}, {2, 5, 0}, {0, 2, 0},  {16, 2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.zoom);
    Apply(c.mode, c.zoom, false);
    EXPECT_EQ(ArrowCount(), c.lines);
    arrows_->Begin();  // the draw would empty the batch
    arrows_->End();
  }
  // A base that is no lord's seat starts none.
  Select(bases_[1]);
  Apply(3, 2, false);
  EXPECT_EQ(ArrowCount(), 0u);
}

TEST_F(MapDisplayWorldTest, CorpsLinesGoFromAHeadquartersToItsLinkedCorps) {
  CGundan* own = bases_[1]->GetGundan();
  ASSERT_NE(own, nullptr);
  player_->AddGundan(own, false);
  CGundan* second = world_->Record<CGundan>(40);
  world_->MakeGundanValid(second, player_);
  player_->AddGundan(second, true);
  for (CGundan* corps : {own, second}) corps->SetActive(true);
  own->SetHeadquarters(bases_[1]);
  CGundan* rival = bases_[2]->GetGundan();
  rival->SetCommander(&world_->Bushou(500));
  world_->Bushou(500).SetLocationKyoten(bases_[3]);
  own->SetRivalCorps(rival);
  CGundan* partner = bases_[5]->GetGundan();
  partner->SetCommander(allied_->GetDaimyou());
  SeatLord(*allied_, bases_[5]);
  own->SetCooperatingCorps(partner);
  Select(bases_[1]);

  Apply(16, 2, false);
  EXPECT_EQ(ArrowCount(), 2u);
  arrows_->Begin();
  arrows_->End();
  // One active corps of the player's is too few.
  second->SetActive(false);
  Apply(16, 2, false);
  EXPECT_EQ(ArrowCount(), 0u);
  second->SetActive(true);
  // A base that is not its corps' headquarters has none.
  Select(bases_[0]);
  Apply(20, 2, false);
  EXPECT_EQ(ArrowCount(), 0u);
}

// The game view's own frame: the record drives the view's overlay state.
TEST_F(MapDisplayApplyTest, TheGameViewsFrameTakesItsOverlayStateFromTheRecord) {
  const MapDisplayFrame frame = MakeMapDisplayFrame(*view_);
  EXPECT_EQ(frame.view, view_);
  EXPECT_EQ(frame.overlay, &view_->OverlayState());
  EXPECT_EQ(frame.zoom, view_->GetActiveCamera().GetZoomLevel());
  display_->SetMode(1);
  display_->SetOverlayOn(false);
  view_->RefreshMapDisplay();
  EXPECT_EQ(view_->OverlayState().overlayStyle, 24 + frame.zoom);
  EXPECT_FALSE(view_->OverlayState().nodeMarkersOn) << "the map info is off";
  display_->SetOverlayOn(true);
  view_->RefreshMapDisplay();
  EXPECT_TRUE(view_->OverlayState().nodeMarkersOn);
}

// The march routes on the trail layer of the recording device, over a stage whose cells are
// all visible: the world's running routes, each in both passes and in its relation's kind.
class MapDisplayRoutesTest : public trail_test::TrailLayerTest {
 protected:
  void SetUp() override {
    TrailLayerTest::SetUp();
    if (HasFatalFailure()) return;
    created_ = CreateMapDisplayMode();
  }
  void TearDown() override {
    if (created_) DeleteMapDisplayMode();
    TrailLayerTest::TearDown();
  }
  void Apply(std::int32_t mode, std::int32_t zoom, fixtures::TestWorld& world) {
    MapDisplayFrame frame;
    frame.zoom = zoom;
    frame.overlay = &overlay_;
    frame.trails = &Layer();
    frame.world = &world.World();
    GetMapDisplayMode()->SetMode(mode);
    GetMapDisplayMode()->Apply(frame);
  }
  std::uint32_t DiscColour(std::int32_t trail) {
    const std::int32_t disc = Layer().TrailFirst(trail, TrailLayer::kColour, TrailList::kDisc);
    return Vertex(TrailLayer::kColour, TrailList::kDisc, disc, 0).colour;
  }

  GameViewOverlayState overlay_;
  bool created_ = false;
};

TEST_F(MapDisplayRoutesTest, Mode11DrawsEachRunningRouteTwiceInItsRelationsStyle) {
  fixtures::TestWorld world;
  fixtures::WriteSampleMarchTrails(world.World(), &world.Bushou(0));
  world.World().GetMarchTrail(3)->SetState(2);  // a closed route is hidden
  Apply(11, 2, world);
  ASSERT_EQ(Layer().TrailCount(), 4);
  // Own 0, friendly 2, hostile 1, then the halting hostile march.
  constexpr std::int32_t kKinds[] = {0, 2, 1, 1};
  for (std::int32_t trail = 0; trail < 4; ++trail) {
    SCOPED_TRACE(trail);
    for (TrailLayer layer : {TrailLayer::kOutline, TrailLayer::kColour})
      EXPECT_EQ(Layer().TrailItems(trail, layer, TrailList::kDisc), 1);
    TrailStyle style;
    style.kind = kKinds[trail];
    EXPECT_EQ(DiscColour(trail), 0xFF000000u | TrailColour(style, false));
  }
  // Not at the farthest zoom, nor in the restricted view.
  Apply(11, 5, world);
  EXPECT_EQ(Layer().TrailCount(), 0);
  overlay_.restrictedView = true;
  Apply(11, 2, world);
  EXPECT_EQ(Layer().TrailCount(), 0);
  // The other modes show the marching armies' routes as well.
  overlay_.restrictedView = false;
  Apply(0, 3, world);
  EXPECT_EQ(Layer().TrailCount(), 4);
}

}  // namespace
