// The field battle's mini map on the toolkit frame at 1,280 x 720 with the UI's pictures
// catalogued (16 x 16 each) over the recording device: the battle's pings arrive through its
// view, grow, fade and free their slots on time, the 33rd is refused; the map objects, the
// units and their soldier groups are drawn in the colours their state gives; the blink
// channels advance by the frame's time, at most 32,767 ms, never backwards.
#include "game/screens/hud/map/battle_mini_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "fixtures/ui/ui_resource_archives.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/core/scene_types.h"
#include "game/map/view/minimap_projector.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/map/mini_map.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/device.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/element_recorder.h"

namespace {

namespace ml = mini_map_layout;
using game_view_test::TestSceneType;
using uitest::RecordedQuad;

// A drawn marker's side is its scale times this: at scale 0.45 the quad measures 7.2 pixels.
constexpr float kPicture = 16.0f;  // the fixture packs' picture size

// The scene a test sets.
class SceneSource final : public IBattleMiniMapSource {
 public:
  // The whole scene is copied at each call, so a test may change `scene` between frames. DrawAt
  // does not come through here: it hands the same scene straight to DrawBattleContent.
  void Gather(BattleMiniMapScene& out) override { out = scene; }
  BattleMiniMapScene scene;
};

// Builds the real HUD over temporary archives and gives the tests its battle mini map. A test
// fills source_.scene, draws it with DrawAt at a time of its choice and compares the recorded
// quads with the projector's pixels and the colours expected of each state.
class BattleMiniMapTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // The base's set-up can skip or fail; the rest is then left undone, while gtest still runs
    // TearDown.
    if (IsSkipped() || HasFatalFailure()) return;
    TestSceneType() = scene_type::kMainGame;
    // The process id and the test's name keep tests that run at the same time in separate folders,
    // as TearDown deletes the whole folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_bmm_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    // The order counts: the archives are on disk before the host folder points at them, the loader
    // starts on that folder, and the catalogue is built after both.
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string()));
    SetHostFolder(folder_.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
    // The projector comes before the HUD and goes after it in TearDown, since the HUD's two mini
    // maps take turns at owning it.
    ASSERT_TRUE(CreateMiniMapProjector());
    ASSERT_TRUE(GetMainHud().Build());
    MakeScreen<CMainHudScreen>();
    map_ = GetMainHud().BattleMiniMap();
    ASSERT_NE(map_, nullptr);
    map_->SetSource(&source_);
    GetMainHud().SetMiniMapBattle(true);
    device_ = obgl::CDX9GraphicsDevice::GetDevice();
    device_->D3DDevice()->Log().SetEnabled(true);
  }
  void TearDown() override {
    // map_ is still null if SetUp stopped early. Otherwise the source is detached while the HUD
    // and its widget still stand.
    if (map_ != nullptr) map_->SetSource(nullptr);
    GetMainHud().Teardown();
    DestroyMiniMapProjector();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    GameViewTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The quads of the battle content drawn at `now` (the view outline is lines).
  std::vector<RecordedQuad> DrawAt(std::uint32_t now) {
    device_->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device_->Begin2D();
    // Marked after Begin2D, so the quads returned are those DrawBattleContent recorded.
    const std::size_t mark = device_->D3DDevice()->Log().Mark();
    map_->DrawBattleContent(*device_, source_.scene, now);
    std::vector<RecordedQuad> quads = uitest::ReadQuadsSince(device_, mark);
    device_->End2D();
    device_->EndFrame();
    return quads;
  }
  // The mini map's pixel of a world point.
  static obgl::S_DX9_GD_POINT2 Pixel(const Vector4& world) {
    return GetMiniMapProjector()->WorldToMiniMap(world);
  }

  std::filesystem::path folder_;
  image_catalogue catalogue_;
  SceneSource source_;
  kaisen_mini_map_ctrl_widget* map_ = nullptr;
  obgl::CDX9GraphicsDevice* device_ = nullptr;
};

TEST_F(BattleMiniMapTest, ItStandsAtTheBottomRightAndStartsHidden) {
  // A square of 180 pixels that leaves 20 free on the right and below: 1080 + 180 = 1260 and 520 +
  // 180 = 700.
  EXPECT_EQ(map_->GetAbsolutePosition(), CPoint(1280 - 200, 720 - 200));
  EXPECT_EQ(map_->width, 180);
  EXPECT_EQ(map_->height, 180);
  EXPECT_TRUE(map_->HasState(widget_state::kHidden));
  EXPECT_TRUE(map_->IsKindOf(ml::kTypeId));
  EXPECT_FLOAT_EQ(GetMiniMapProjector()->WidgetOrigin().x, 1080.0f) << "the battle's word";
  // The value 0 ends the battle's mini map, and the projector goes back to the strategy map's
  // place and owner.
  SwitchHudFromBattle(ISimBattleView::HudSwitch::kMiniMapBattle, 0);
  EXPECT_FLOAT_EQ(GetMiniMapProjector()->WidgetOrigin().x, 1048.0f) << "back at the battle's end";
  EXPECT_EQ(GetMiniMapProjector()->Owner(), GetMainHud().MiniMap());
  // The battle's widgets take the projector with them and give it back.
  GetMainHud().CreateBattleWidgets();
  EXPECT_EQ(GetMiniMapProjector()->Owner(), map_);
  EXPECT_FLOAT_EQ(GetMiniMapProjector()->WidgetOrigin().y, 520.0f);
  GetMainHud().DestroyBattleWidgets();
  EXPECT_EQ(GetMiniMapProjector()->Owner(), GetMainHud().MiniMap());
  // The channels start apart, 75 for channel 1 and 225 for channel 3, so markers on these two
  // blink out of step.
  EXPECT_EQ(map_->Channel(1).phase, 75);
  EXPECT_EQ(map_->Channel(3).phase, 225);
}

TEST_F(BattleMiniMapTest, TheBattlesMarkerBecomesAPingWithItsMarker) {
  CRecordingBattleView headless;
  CKaisenProgramBattleView view(headless);
  // The test does not hand map_ to the view: the ping shows that the view finds the HUD's battle
  // mini map by itself.
  view.SetMiniMapMarker(WorldPoint{400.0f, 2.0f, 300.0f, 1.0f}, 7);
  ASSERT_EQ(map_->PingsInUse(), 1);
  EXPECT_EQ(map_->Ping(0).marker, 7);
  EXPECT_EQ(map_->Ping(0).position.x, 400.0f);
  EXPECT_EQ(map_->Ping(0).position.z, 300.0f);
  ASSERT_EQ(view.miniMapMarkers.size(), 1u) << "still recorded";
}

TEST_F(BattleMiniMapTest, APingGrowsFadesAndFreesItsSlotOnTime) {
  struct Case {
    std::uint32_t age;
    bool drawn;
    float size;
    std::uint32_t alpha;
  };
  // The scale grows evenly from 0.1 to 0.8 in the first 300 ms: at 150 ms it is 0.1 + 0.7 / 2 =
  // 0.45. The alpha then falls from 255 to 0 in the next 150 ms: at 375 ms it is 127.5, cut to
  // 127. At 450 ms the ping is still drawn, fully transparent; 1 ms later it is gone.
  const Case cases[] = {{0, true, 0.1f, 255},   {150, true, 0.45f, 255}, {300, true, 0.8f, 255},
                        {375, true, 0.8f, 127}, {450, true, 0.8f, 0},    {451, false, 0, 0}};
  const Vector4 at{1000.0f, 0.0f, 500.0f, 1.0f};
  for (const Case& c : cases) {
    ASSERT_TRUE(map_->AddPing(at, 6));
    // AddPing takes no time, so the start is read back from the slot and the ages are counted from
    // it.
    const std::uint32_t start = map_->Ping(0).startMs;
    const std::vector<RecordedQuad> quads = DrawAt(start + c.age);
    ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u) << c.age;
    EXPECT_EQ(map_->PingsInUse(), c.drawn ? 1 : 0) << c.age;
    // The draw that finds a ping expired also frees its slot, so nothing is left to measure or
    // clear.
    if (!c.drawn) continue;
    EXPECT_NEAR(quads[0].Width(), c.size * kPicture, 1e-3) << c.age;
    EXPECT_NEAR(quads[0].Height(), c.size * kPicture, 1e-3) << c.age;
    EXPECT_NEAR(quads[0].Left() + quads[0].Width() / 2, Pixel(at).x, 1e-3);
    // The alpha stands in the top byte over white: 127 gives 0x7FFFFFFF.
    EXPECT_EQ(quads[0].c[0].colour, c.alpha << 24 | 0xFFFFFFu) << c.age;
    DrawAt(start + ml::kPingLifeMs);  // the slot is free for the next case
  }
}

TEST_F(BattleMiniMapTest, The33rdPingWithoutADrawIsRefused) {
  // Expired pings leave their slots during a draw; as none runs here, the slots fill up however
  // long the loop takes.
  for (int i = 0; i < ml::kPingSlots; ++i)
    EXPECT_TRUE(map_->AddPing(Vector4{float(i), 0, 0, 1}, 8)) << i;
  EXPECT_FALSE(map_->AddPing(Vector4{99, 0, 0, 1}, 8));
  EXPECT_EQ(map_->PingsInUse(), 32);
  EXPECT_FALSE(map_->AddPing(Vector4{0, 0, 0, 1}, 9)) << "no such marker";
}

TEST_F(BattleMiniMapTest, ObjectsWithoutACountAreLeftOutAndInactiveOnesAreGrey) {
  // With the last draw set to the time of the next one, the step is 0 ms. The channels stand
  // still, so the levels read after the draw are those it used.
  map_->SetLastMarkerDrawMs(5000);
  source_.scene.objects = {
      {Vector4{900, 0, 900, 1}, 0, 0, 0, true},     // no count
      {Vector4{900, 0, 900, 1}, -3, 1, 0, true},    // none
      {Vector4{1000, 0, 900, 1}, 50, 2, 1, false},  // inactive
      {Vector4{1100, 0, 900, 1}, 50, 3, 2, true},   // blinks on channel 2
  };
  const std::vector<RecordedQuad> quads = DrawAt(5000);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].c[0].colour, 0x80808080u);
  EXPECT_NEAR(quads[0].Width(), kPicture, 1e-3);
  const BattleBlinkChannel& channel = map_->Channel(2);
  // The level runs from 0 to the half, so the grey runs from 64 to 192; a level midway gives 64 +
  // 64 = 128. The alpha stays at 0x80.
  const auto v = std::uint32_t(BlinkLevel(channel) * 128 / BlinkHalf(channel) + 64);
  EXPECT_EQ(quads[1].c[0].colour, 0x80000000u | v << 16 | v << 8 | v);
  EXPECT_NEAR(quads[1].Left() + quads[1].Width() / 2, Pixel(Vector4{1100, 0, 900, 1}).x, 1e-3);
}

TEST_F(BattleMiniMapTest, UnitsGroupsTakeTheColoursOfTheirStateAndHighlight) {
  map_->SetLastMarkerDrawMs(5000);
  BattleMiniMapScene& scene = source_.scene;
  // One flat list serves all units: each unit takes groupCount entries from firstGroup on. The
  // flag marks a group that blinks by its unit's channel.
  scene.groups = {{Vector4{900, 0, 900, 1}, false}, {Vector4{910, 0, 900, 1}, true},  // unit 0
                  {Vector4{920, 0, 900, 1}, false},                                   // unit 1
                  {Vector4{930, 0, 900, 1}, false}, {Vector4{940, 0, 900, 1}, true},  // unit 2
                  {Vector4{950, 0, 900, 1}, false},                                   // unit 3
                  {Vector4{960, 0, 900, 1}, false}};                                  // unit 4
  BattleMiniMapUnit plain;
  plain.firstGroup = 0;
  plain.groupCount = 2;
  BattleMiniMapUnit highlighted;
  highlighted.highlighted = true;
  highlighted.channel = 1;
  highlighted.firstGroup = 2;
  highlighted.groupCount = 1;
  BattleMiniMapUnit outOfPlay;
  outOfPlay.state = battle_mini_map::kOutOfPlay;
  // Set to show that the state outranks the highlight.
  outOfPlay.highlighted = true;
  outOfPlay.firstGroup = 3;
  outOfPlay.groupCount = 2;
  BattleMiniMapUnit concealed;
  concealed.state = battle_mini_map::kConcealed;
  // The block's point replaces the groups: group 5 is not drawn, and one marker of full size
  // stands at blockWorld.
  concealed.hasBlock = true;
  concealed.blockWorld = Vector4{1200, 0, 1000, 1};
  concealed.firstGroup = 5;
  concealed.groupCount = 1;
  // This unit and the absent one both point at group 6, and neither draws it. The six quads are 2
  // + 1 + 2 groups and the concealed unit's marker.
  BattleMiniMapUnit offField;
  offField.state = battle_mini_map::kOffField;
  offField.firstGroup = 6;
  offField.groupCount = 1;
  BattleMiniMapUnit absent;
  absent.present = false;
  absent.firstGroup = 6;
  absent.groupCount = 1;
  scene.units = {plain, highlighted, outOfPlay, concealed, offField, absent};

  const std::vector<RecordedQuad> quads = DrawAt(5000);
  ASSERT_EQ(quads.size(), 6u);
  const BattleBlinkChannel& channel = map_->Channel(0);
  // Marked groups swing wider than map objects, from 32 to 192: a level midway gives 80 + 32 =
  // 112. The plain unit left its channel at the default, read here as channel 0.
  const auto u = std::uint32_t(BlinkLevel(channel) * 160 / BlinkHalf(channel) + 32);
  EXPECT_EQ(quads[0].c[0].colour, 0x80808080u) << "a plain group";
  EXPECT_EQ(quads[1].c[0].colour, 0x80000000u | u << 16 | (u & 0xFF) << 8 | (u & 0xFF))
      << "a marked group blinks";
  EXPECT_EQ(quads[2].c[0].colour, 0x8080C0C0u) << "a highlighted unit's group";
  EXPECT_EQ(quads[3].c[0].colour, 0x80202020u) << "out of play: dark grey despite the highlight";
  EXPECT_EQ(quads[4].c[0].colour, 0x80202020u);
  EXPECT_EQ(quads[5].c[0].colour, 0x20808080u) << "a concealed unit: one faint marker";
  EXPECT_NEAR(quads[5].Width(), kPicture, 1e-3);
  EXPECT_NEAR(quads[5].Left() + quads[5].Width() / 2, Pixel(concealed.blockWorld).x, 1e-3);
  EXPECT_NEAR(quads[0].Width(), kPicture * ml::kGroupScale, 1e-3) << "groups at a fifth";
  EXPECT_NEAR(quads[1].Left() + quads[1].Width() / 2, Pixel(scene.groups[1].world).x, 1e-3);
}

TEST_F(BattleMiniMapTest, TheBlinkChannelsAdvanceByTheFrameCappedAndNeverBackwards) {
  // 40,000 ms have passed, but the step stops at the largest value a signed 16-bit phase can hold.
  EXPECT_EQ(BattleFrameStepMs(41000, 1000), 32767);
  EXPECT_EQ(BattleFrameStepMs(1016, 1000), 16);
  // An unsigned 500 - 1000 would wrap to a huge step and reach the cap; a clock that went back
  // must give 0 instead.
  EXPECT_EQ(BattleFrameStepMs(500, 1000), 0) << "a step back in time";

  map_->SetLastMarkerDrawMs(1000);
  DrawAt(1000);
  // A copy taken before the long frame and stepped by hand with the capped time gives the phase
  // and direction to expect.
  BattleBlinkChannel expected = map_->Channel(1);
  DrawAt(1000 + 40000);
  StepBlinkChannel(expected, 32767);
  EXPECT_EQ(map_->Channel(1).phase, expected.phase);
  EXPECT_EQ(map_->Channel(1).rising, expected.rising);
  const BattleBlinkChannel before = map_->Channel(1);
  // The channels hold, yet the earlier time is stored as the last draw, so the next step is
  // counted from 30,000 and not from 41,000.
  DrawAt(30000);
  EXPECT_EQ(map_->Channel(1).phase, before.phase) << "the clock went back: nothing advances";
  EXPECT_EQ(map_->LastMarkerDrawMs(), 30000u);
}

TEST(BattleBlinkChannel, RisesToThePeriodFallsBackAndTurnsAtBothEnds) {
  struct Case {
    std::int16_t phase;
    std::int32_t rising;
    std::int32_t dt;
    std::int16_t phaseAfter;
    std::int32_t risingAfter;
  };
  // The period is 300. From 250 a rise of 100 passes it by 50 and comes back to 300 - 50 = 250,
  // falling. At 300 even a step of 0 turns it. From 40 a fall of 50 reaches -10, which turns to
  // 10, rising. A step of 32,767 overshoots so far that the phase stops at 0, falling.
  const Case cases[] = {
      {0, 1, 100, 100, 1}, {250, 1, 100, 250, 0}, {300, 1, 0, 300, 0},
      {100, 0, 50, 50, 0}, {40, 0, 50, 10, 1},    {0, 1, 32767, 0, 0},
  };
  for (const Case& c : cases) {
    BattleBlinkChannel channel{c.phase, 300, c.rising};
    StepBlinkChannel(channel, c.dt);
    EXPECT_EQ(channel.phase, c.phaseAfter) << c.phase << " + " << c.dt;
    EXPECT_EQ(channel.rising, c.risingAfter) << c.phase << " + " << c.dt;
  }
  // The level depends on the direction as well as the phase: 150 is the brightest point while
  // rising and the darkest while falling.
  const BattleBlinkChannel top{150, 300, 1};
  EXPECT_EQ(BlinkLevel(top), BlinkHalf(top)) << "mid-rise is the brightest";
  const BattleBlinkChannel bottom{150, 300, 0};
  EXPECT_EQ(BlinkLevel(bottom), 0);
}

}  // namespace
