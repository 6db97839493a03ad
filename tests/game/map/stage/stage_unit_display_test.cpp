// The renderer's army-unit forwarder: its frame goes through the field-battle scene to the
// manager that owns the map (a recording display here), in the order the scene drives it:
// the update with the time since the last frame, then the render pass (the scene's frame
// services, the manager's render, its draw hook, the number popups drawn) and the popups
// advanced by the manager's last frame time. In a running battle the frame goes to the
// battle's unit manager; with no scene up nothing is forwarded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/camera.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/map/stage/renderer/stage_render_members.h"
#include "game/world/map_managers.h"
#include "platform/os/clock.h"

namespace {

// What reaches the map's managers, in order, in one log.
class ForwardedFrameLog {
 public:
  std::vector<std::string> events;
  void Note(const std::string& event) { events.push_back(event); }
};

class ForwarderTestDisplay final : public CMapManagerBase {
 public:
  explicit ForwarderTestDisplay(ForwardedFrameLog& log) : log_(log) {}
  std::uint32_t Update(std::uint32_t deltaMs, CStageRender*, std::int32_t) override {
    return Step(deltaMs);
  }
  std::uint32_t UpdateSeconds(float seconds, CStageRender* stage, std::int32_t mode) override {
    log_.Note("update " + std::to_string(static_cast<std::uint32_t>(seconds * 1000.0f)));
    return Update(static_cast<std::uint32_t>(seconds * 1000.0f), stage, mode);
  }
  void Render(const obgl::S_CAMERA& camera) override {
    log_.Note("render");
    CMapManagerBase::Render(camera);
  }
  void Tick() override {}
  void DrawHook() override { log_.Note("draw hook"); }
  void CollectBounds(std::vector<ManagerBoundsBox>&) override {}
  CMapObject* PickFocus() override { return nullptr; }

 private:
  ForwardedFrameLog& log_;
};

class ForwarderTestManagers final : public IMapSceneManagers {
 public:
  explicit ForwarderTestManagers(ForwardedFrameLog& log) : log_(log), display(log) {}
  bool InitStep(MapSceneStep, obgl::IMemoryAllocator*) override { return true; }
  void ReleaseStep(MapSceneStep) override {}
  void BeginFrame(std::uint32_t deltaMs) override {
    log_.Note("begin frame " + std::to_string(deltaMs));
  }
  void AdvancePopups(std::uint32_t deltaMs) override {
    log_.Note("advance popups " + std::to_string(deltaMs));
  }
  void DrawPopups() override { log_.Note("draw popups"); }
  CMapManagerBase* DisplayManager() override { return &display; }

 private:
  ForwardedFrameLog& log_;

 public:
  ForwarderTestDisplay display;
};

class StageUnitDisplayForwarder : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::os::EnableTestClock(plat::os::TestClockMode::Manual, 3'000'000'000ull);
    previous_ = SetMapSceneManagers(&managers_);
  }
  void TearDown() override {
    CKaisenScene& scene = CKaisenScene::Get();
    scene.SetState(0);
    scene.Shutdown();
    SetMapSceneManagers(previous_);
    plat::os::DisableTestClock();
  }
  // One frame as the renderer runs it: its update after ms milliseconds, then its render.
  void Frame(std::uint64_t ms) {
    plat::os::AdvanceTestClockMs(ms);
    forwarder_.Update();
    forwarder_.Render(camera_, nullptr);
  }

  ForwardedFrameLog log_;
  ForwarderTestManagers managers_{log_};
  IMapSceneManagers* previous_ = nullptr;
  CMapUnitDisplay forwarder_;
  obgl::S_CAMERA camera_{};
};

TEST_F(StageUnitDisplayForwarder, WithoutTheSceneNothingIsForwarded) {
  Frame(16);
  Frame(16);
  EXPECT_TRUE(log_.events.empty());
  EXPECT_EQ(forwarder_.CallCounts().update, 2);
  EXPECT_EQ(forwarder_.CallCounts().render, 2);
}

TEST_F(StageUnitDisplayForwarder, TheFrameReachesTheMapsDisplayThroughTheScene) {
  ASSERT_EQ(CKaisenScene::Get().Initialize(), 1);
  ASSERT_EQ(CKaisenScene::Get().ActiveManager(), &managers_.display);
  // The first update has no previous frame to measure from.
  Frame(5);
  Frame(40);
  const std::vector<std::string> frame = {
      "update 0",  "begin frame 0",  "render", "draw hook", "draw popups", "advance popups 0",
      "update 40", "begin frame 40", "render", "draw hook", "draw popups", "advance popups 40"};
  EXPECT_EQ(log_.events, frame);
  EXPECT_EQ(managers_.display.LastDelta(), 40u);
  EXPECT_EQ(managers_.display.Elapsed(), 40u);
}

TEST_F(StageUnitDisplayForwarder, InARunningBattleTheFrameGoesToTheBattlesUnits) {
  ASSERT_EQ(CKaisenScene::Get().Initialize(), 1);
  Frame(16);
  log_.events.clear();
  CKaisenScene::Get().SetState(4);
  plat::os::AdvanceTestClockMs(25);
  forwarder_.Update();
  EXPECT_EQ(GetUnitManager().LastDelta(), 25u);
  EXPECT_TRUE(log_.events.empty());
  // The aftermath's frame is the display's again, without the popups.
  CKaisenScene::Get().SetState(9);
  Frame(30);
  const std::vector<std::string> aftermath = {"update 30", "begin frame 30", "render", "draw hook"};
  EXPECT_EQ(log_.events, aftermath);
}

}  // namespace
