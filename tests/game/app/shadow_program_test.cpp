// Shadows in the running program (OpenGL on EGL, the demo scenario, shadows on): every frame the
// strategy view steps posts one shadow job to the stage's worker, the frame waits for it and
// applies it before the shadow pass, a frame is read back and saved, and the stage's shutdown
// line counts the jobs posted and applied.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/shadow/shadow_map_channel.h"
#include "engine/shadow/shadow_map_result.h"
#include "fixtures/map/demo_stage_data.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/screen_base.h"
#include "game/map/view/small_map_screen.h"
#include "game/save/system_options.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class ShadowProgram : public StartupProgram {
 protected:
  void SetUp() override {
    StartupProgram::SetUp();
    shadowsBefore_ = CSystemConfig::GetInstance().GetOptions().GetFlag(option_flag::kShadows);
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kShadows, true);
  }
  void TearDown() override {
    StartupProgram::TearDown();
    CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kShadows, shadowsBefore_);
  }
  // The demo data with the whole map, as the program's demo carries it.
  const std::filesystem::path& DataTemplate() override {
    static const CCachedDataFolder folder("shadow_program_data", [](const std::string& at) {
      const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
      return fixtures::WriteUiResourceArchives(at, files) &&
             fixtures::WriteDemoMapData(at, files) && fixtures::WriteDemoMessageData(at);
    });
    return folder.Path();
  }

  bool shadowsBefore_ = false;
};

TEST_F(ShadowProgram, EveryStrategyViewFramePostsOneShadowJobThatItsDrawApplies) {
  ASSERT_TRUE(fixtures::WriteDemoScenarioFiles((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure()) << Log();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  RunRedrawnFrames(*app_, 1);
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr) << Describe();
  ASSERT_TRUE(view->IsKindOf(small_map_screen::kTypeId));

  CStageRoot* stage = GetStageRoot();
  ASSERT_NE(stage, nullptr);
  const CRenderOptions* options = GetRenderOptions();
  ASSERT_NE(options, nullptr);
  if (!drawn) return;
  // The software renderer's device takes the shader path with shadows.
  ASSERT_NE(options->shadow, 0) << "use shaders " << options->useShaders << ", limited device "
                                << int(options->limitedDevice);
  ASSERT_NE(stage->ShadowChannel(), nullptr);
  ASSERT_NE(stage->ShadowMapper(), nullptr);
  // Whatever the pacing drew, every frame's job is applied by the time its stage is drawn.
  const std::uint32_t posted = stage->ShadowJobsPosted();
  ASSERT_GT(posted, 0u) << "the view's update posts no shadow job";
  fixtures::FrameImage frame;
  constexpr std::uint32_t kFrames = 3;
  for (std::uint32_t i = 1; i <= kFrames; ++i) {
    SCOPED_TRACE(i);
    RunRedrawnFrames(*app_, 1);
    EXPECT_EQ(stage->ShadowJobsPosted(), posted + i);
    frame = ReadRootStageFrame();
    EXPECT_EQ(stage->ShadowJobsApplied(), stage->ShadowJobsPosted());
    EXPECT_FALSE(stage->ShadowWork()->IsPending());
  }
  ASSERT_FALSE(frame.rgba.empty());
  fixtures::WriteFramePng("shadow_program_frame", frame);
  const std::uint32_t total = stage->ShadowJobsPosted();

  Stop();
  const std::string log = Log();
  const std::string line = "stage shadow: ";
  const std::size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  unsigned logPosted = 0, logApplied = 0, withCasters = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + at + line.size(), "%u jobs posted, %u applied, %u with",
                        &logPosted, &logApplied, &withCasters),
            3)
      << log.substr(at, 100);
  EXPECT_EQ(logPosted, total);
  EXPECT_EQ(logApplied, total);
  RecordProperty("shadow_jobs_with_casters", int(withCasters));
}

}  // namespace
}  // namespace app_test
