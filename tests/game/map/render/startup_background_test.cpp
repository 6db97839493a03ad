// The start-up screen's background on the recording device and the manual test clock: its
// start, the scene timeline with the switch at 16 s and the old scene idle at 21 s, the step
// limit, the layouts, the overlay fade, the channels' render targets and its stop, which
// gives every device resource back.
#include "game/map/render/startup_background.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "game/map/stage/stage_root.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/random.h"
#include "platform/gfx9/device.h"
#include "platform/os/clock.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/game/map/render/startup_background_doubles.h"

namespace {

class StartupBackgroundTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ResetDevice());
    savedWidth_ = od3d_config::Instance().width;
    savedHeight_ = od3d_config::Instance().height;
    SetScreen(1280, 720);
    // The texture cache over the interface's archives with the background's pictures.
    SetHostFolder(startuptest::PictureArchives().Path().string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
    live_ = device_->D3DDevice()->LiveDefaultPoolResources();
    // The stage root, whose random stream picks the pictures (nothing of it is started).
    SetUpStageRoot();
  }
  void TearDown() override {
    background_.Stop();
    DestroyStageRoot();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    od3d_config::Instance().width = savedWidth_;
    od3d_config::Instance().height = savedHeight_;
    DeviceTest::TearDown();
  }
  static void SetScreen(int32_t width, int32_t height) {
    od3d_config::Instance().width = width;
    od3d_config::Instance().height = height;
  }
  // One rendered frame after `ms` milliseconds.
  void Frame(uint64_t ms) {
    plat::os::AdvanceTestClockMs(ms);
    background_.UpdateScenes();
  }
  std::vector<std::string> CallsSince(size_t mark) const {
    const auto& calls = owner_.effects.calls;
    return {calls.begin() + std::ptrdiff_t(mark), calls.end()};
  }

  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 1'000'000'000};
  image_catalogue catalogue_;
  startuptest::TestOwner owner_;
  CStartupBackground background_;
  int32_t savedWidth_ = 0;
  int32_t savedHeight_ = 0;
  size_t live_ = 0;
};

TEST_F(StartupBackgroundTest, StartPreparesChannelZeroFiveSecondsIntoItsZoomAndStopGivesAllBack) {
  background_.Start(&owner_);
  EXPECT_FALSE(background_.IsActive());
  const CStartupBackground::Channel& zero = background_.ChannelAt(0);
  EXPECT_EQ(zero.kind, 0);
  EXPECT_EQ(zero.timer, 5000);
  EXPECT_EQ(zero.alpha, 255);
  EXPECT_EQ(background_.ChannelAt(1).kind, kStartupIdle);
  EXPECT_EQ(background_.ChannelAt(1).alpha, 0);
  EXPECT_EQ(owner_.effects.calls,
            (std::vector<std::string>{"StopAll", "Start:188:6", "Start:188:7"}));
  // Picture 0 on channel 0's first element, the other three hidden.
  ASSERT_NE(background_.Picture(0, 0), nullptr);
  EXPECT_FALSE(background_.Picture(0, 0)->IsHidden());
  EXPECT_EQ(background_.Picture(0, 0)->GetImageId(), 31551);
  for (auto [c, slot] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}})
    EXPECT_TRUE(background_.Picture(c, slot)->IsHidden()) << c << slot;
  // Two 1280 x 720 render textures; the overlay black and clear.
  for (int32_t c = 0; c < 2; ++c) {
    ASSERT_NE(background_.Texture(c), nullptr);
    EXPECT_EQ(background_.Texture(c)->Record().width, 1280);
    EXPECT_EQ(background_.Texture(c)->Record().height, 720);
  }
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), live_ + 2);
  ASSERT_NE(background_.Overlay(), nullptr);
  EXPECT_FLOAT_EQ(background_.OverlayLevel(), 0.0f);
  // The effect view: 5 degrees, 16:9, looking along +z.
  EXPECT_FLOAT_EQ(background_.EffectView().fovY, 0.08726647f);
  EXPECT_FLOAT_EQ(background_.EffectView().aspect, 16.0f / 9.0f);
  EXPECT_FLOAT_EQ(background_.EffectView().farZ, 10000.0f);

  const size_t mark = owner_.effects.calls.size();
  background_.Stop();
  // Both running ambient effects stopped, the three layers stepped once.
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"Stop:1", "Stop:2", "Advance:64",
                                                        "Advance:128", "Advance:32"}));
  EXPECT_FLOAT_EQ(owner_.effects.lastSeconds, 0.016f);
  EXPECT_EQ(background_.Texture(0), nullptr);
  EXPECT_EQ(background_.Texture(1), nullptr);
  EXPECT_EQ(background_.Picture(0, 0), nullptr);
  EXPECT_EQ(background_.Overlay(), nullptr);
  EXPECT_EQ(device_->D3DDevice()->LiveDefaultPoolResources(), live_);
}

TEST_F(StartupBackgroundTest, ScenesSwitchAtSixteenSecondsAndTheOldOneIdlesAtTwentyOne) {
  background_.Start(&owner_);
  background_.Enable();
  size_t mark = owner_.effects.calls.size();
  // The first update meets 5 s: the zoom's effect starts; the alpha drops on the next.
  Frame(100);
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"Start:189:6"}));
  EXPECT_EQ(background_.ChannelAt(0).alpha, 255);
  Frame(100);
  EXPECT_EQ(background_.ChannelAt(0).alpha, kStartupFullAlpha);

  // 16 s into the zoom: the sideways pan starts on channel 1.
  for (int i = 0; i < 107; ++i) Frame(100);
  EXPECT_EQ(background_.ChannelAt(0).timer, 15900);
  EXPECT_EQ(background_.CurrentChannel(), 0);
  Frame(100);
  EXPECT_EQ(background_.CurrentChannel(), 1);
  EXPECT_EQ(background_.ChannelAt(0).timer, 16000);
  EXPECT_EQ(background_.ChannelAt(1).kind, 1);
  EXPECT_EQ(background_.ChannelAt(1).timer, 0);
  // Its first update shows picture 1 and the random second picture; its ambient effect
  // still runs from the start.
  CRandomStream expected{GetStageRoot()->RandomStream().State()};
  const uint32_t gameState = GetRandomState();
  const int32_t pans[8] = {kStartupNoPicture, 2, 3, 4, 5, 6, 7, 8};
  const int32_t second = pans[expected.Int(8)];
  mark = owner_.effects.calls.size();
  Frame(100);
  EXPECT_EQ(background_.Picture(1, 0)->GetImageId(), 31552);
  EXPECT_FALSE(background_.Picture(1, 0)->IsHidden());
  if (second == kStartupNoPicture)
    EXPECT_TRUE(background_.Picture(1, 1)->IsHidden());
  else
    EXPECT_EQ(background_.Picture(1, 1)->GetImageId(), 31551 + second);
  // The stage's stream moved; the game's sequence did not.
  EXPECT_EQ(GetStageRoot()->RandomStream().State(), expected.State());
  EXPECT_EQ(GetRandomState(), gameState);
  EXPECT_TRUE(CallsSince(mark).empty());

  // The new scene fades in while the old one stays at full strength.
  for (int i = 0; i < 25; ++i) Frame(100);
  EXPECT_EQ(background_.ChannelAt(1).alpha, 2500 * 128 / 5000);
  EXPECT_EQ(background_.ChannelAt(0).alpha, kStartupFullAlpha);
  EXPECT_EQ(background_.ChannelAt(0).kind, 0);
  // 21 s into the zoom: it idles, its effect stops, the pan's alpha is full and its own
  // effect starts at its 5 s.
  for (int i = 0; i < 24; ++i) Frame(100);
  EXPECT_EQ(background_.ChannelAt(0).kind, 0);
  mark = owner_.effects.calls.size();
  Frame(100);
  EXPECT_EQ(background_.ChannelAt(0).kind, kStartupIdle);
  EXPECT_EQ(background_.ChannelAt(0).alpha, 0);
  EXPECT_EQ(background_.ChannelAt(1).alpha, kStartupFullAlpha);
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"Stop:3", "Start:190:7"}));
}

TEST_F(StartupBackgroundTest, AFrameOfThreeSecondsAdvancesTheSceneByOneSecond) {
  background_.Start(&owner_);
  Frame(100);
  Frame(100);
  const int32_t before = background_.ChannelAt(0).timer;
  Frame(3000);
  EXPECT_EQ(background_.ChannelAt(0).timer, before + 1000);
  // Below 5 s a step never passes the scene effect's start.
  background_.Stop();
  background_.Start(&owner_);
  Frame(16000);
  for (int i = 0; i < 10; ++i) Frame(1000);
  EXPECT_EQ(background_.CurrentChannel(), 1);
  EXPECT_EQ(background_.ChannelAt(1).timer, 0);
  for (int i = 0; i < 7; ++i) Frame(700);
  EXPECT_EQ(background_.ChannelAt(1).timer, 4900);
  Frame(700);
  EXPECT_EQ(background_.ChannelAt(1).timer, 5000);
  const size_t mark = owner_.effects.calls.size();
  Frame(100);
  EXPECT_EQ(CallsSince(mark).back(), "Start:190:7");
}

TEST_F(StartupBackgroundTest, TheLayoutCoversTheScreenAtSixteenToNine) {
  struct Case {
    int32_t w, h;
    std::array<int32_t, 2> cover;
    std::array<int32_t, 4> wide;
  };
  const Case cases[] = {
      {1280, 720, {1344, 756}, {-64, -36, 1344, 756}},
      {2560, 1080, {2688, 1512}, {-128, -252, 2688, 1332}},
      {1024, 768, {1433, 806}, {-238, -38, 1262, 806}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    SetScreen(c.w, c.h);
    background_.UpdateLayout();
    EXPECT_EQ(background_.CoverSize(), c.cover);
    EXPECT_EQ(background_.WideRect(), c.wide);
  }
}

TEST_F(StartupBackgroundTest, TheZoomGrowsFromTheCoverToTheWideRectangle) {
  background_.Start(&owner_);
  Frame(0);
  const auto& rect = background_.ChannelAt(0).rect;
  // At 5 s of 21: p = 5000 / 21000.
  const float p = 5000.0f / 21000.0f;
  const float width = 1344.0f + (1408.0f - 1344.0f) * p;
  EXPECT_FLOAT_EQ(rect[2] - rect[0], width);
  EXPECT_FLOAT_EQ(rect[0], (1280.0f - width) / 2);
}

TEST_F(StartupBackgroundTest, TheOverlayFadesByAFifteenthAFrameToItsClampedTarget) {
  background_.Start(&owner_);
  background_.FadeOverlayIn(1.5f);
  EXPECT_FLOAT_EQ(background_.OverlayTarget(), 1.0f);
  background_.StepOverlay();
  EXPECT_EQ(background_.Overlay()->GetColour(), uint32_t(int32_t(255.0f * 0.06666667f)) << 24);
  for (int i = 0; i < 20; ++i) background_.StepOverlay();
  EXPECT_FLOAT_EQ(background_.OverlayLevel(), 1.0f);
  EXPECT_EQ(background_.Overlay()->GetColour(), 0xFF000000u);
  background_.FadeOverlayIn(0.8f);
  for (int i = 0; i < 20; ++i) background_.StepOverlay();
  EXPECT_EQ(background_.Overlay()->GetColour() >> 24, uint32_t(int32_t(0.8f * 255.0f)));
  background_.FadeOverlayOut();
  background_.StepOverlay();
  EXPECT_NEAR(background_.OverlayLevel(), 1.0f - 0.06666667f, 1e-6f);
  for (int i = 0; i < 20; ++i) background_.StepOverlay();
  EXPECT_EQ(background_.Overlay()->GetColour() >> 24, 0u);
}

TEST_F(StartupBackgroundTest, ChannelsRenderIntoTheirTexturesOnlyWhileActive) {
  background_.Start(&owner_);
  size_t mark = owner_.effects.calls.size();
  background_.RenderChannels();
  EXPECT_TRUE(CallsSince(mark).empty());
  background_.Enable();
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  mark = owner_.effects.calls.size();
  background_.RenderChannels();
  device_->EndFrame();
  EXPECT_EQ(CallsSince(mark), (std::vector<std::string>{"Start:189:6", "Advance:64", "Draw:64",
                                                        "Advance:128", "Draw:128"}));
  EXPECT_EQ(device_->RenderTargetStackDepth(), 0);
  // The effects are seen through the effect view, from the origin along +z.
  EXPECT_FLOAT_EQ(owner_.effects.lastView.target.z, 100.0f);
  EXPECT_FLOAT_EQ(owner_.effects.lastView.fovY, 0.08726647f);
  EXPECT_TRUE(device_->GetAlphaBlendEnable(0));
  EXPECT_TRUE(device_->GetAlphaTestEnable());
}

}  // namespace
