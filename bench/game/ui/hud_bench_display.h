// What the HUD screen benchmarks stand on: a 1280 x 720 display (the configured size put back
// afterwards), the map picks answered by the pick stage host, a toolkit clock that moves only
// where a benchmark moves it, and the toolkit stage. Close() takes the HUD and the widgets down
// while the benchmark's world still lives; the owner calls it first in its destructor.
#pragma once

#include "bench/game/ui/ui_bench_stage.h"
#include "game/map/view/screen_base.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/core/widget_frame.h"
#include "lib/owinsys/app/config.h"
#include "platform/os/clock.h"
#include "tests/game/screens/view/pick_stage_host.h"

class HudBenchDisplay {
 public:
  explicit HudBenchDisplay(const char* name)
      : stage_(name),
        previous_(SetScreenStageHost(&stageHost_)),
        screenWidth_(od3d_config::Instance().width),
        screenHeight_(od3d_config::Instance().height) {
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
  }
  ~HudBenchDisplay() {
    Close();
    SetScreenStageHost(previous_);
    od3d_config::Instance().width = screenWidth_;
    od3d_config::Instance().height = screenHeight_;
  }
  HudBenchDisplay(const HudBenchDisplay&) = delete;
  HudBenchDisplay& operator=(const HudBenchDisplay&) = delete;

  bool IsReady() const { return stage_.IsReady(); }
  obgl::CDX9GraphicsDevice* Device() { return stage_.Device(); }
  void Close() {
    if (closed_) return;
    closed_ = true;
    GetMainHud().Teardown();
    ShutdownWidgets();
  }

 private:
  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 1'000'000'000};
  UiBenchStage stage_;
  game_view_test::PickStageHost stageHost_;
  CScreenStageHost* previous_;
  decltype(od3d_config::Instance().width) screenWidth_;
  decltype(od3d_config::Instance().height) screenHeight_;
  bool closed_ = false;
};
