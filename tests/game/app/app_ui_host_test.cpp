/*
 * Checks the application's UI host against a real scene manager: when a scene change asked for
 * inside a modal box takes effect, when the program counts as closing, and when fades are skipped.
 * The first test installs its hosts globally and drives a nested loop from inside a scene's
 * update, with a shared log recording the order of events. The other two only change the state the
 * host reads and ask it again.
 */
#include "game/app/app_ui_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/app_fades.h"
#include "game/app/hazu07app.h"
#include "game/app/nested_frames.h"
#include "game/app/toolkit_scene_hook.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"

namespace {

std::vector<std::string>& HostLog() {
  static std::vector<std::string> log;
  return log;
}

// A scene that runs the test's function in its update and logs its entry.
class ScriptedScene : public CGameScene {
 public:
  explicit ScriptedScene(int32_t type) : CGameScene(type) {}
  void OnEnter() override {
    CGameScene::OnEnter();
    HostLog().push_back(std::to_string(GetType()) + ":enter");
  }
  void Update() override {
    if (script) script();
  }
  // Static because the scene manager builds the scenes through a plain factory function, so the
  // test never holds one. Every scene runs the same script, including the one changed to later.
  static inline std::function<void()> script;
};

std::unique_ptr<CGameScene> MakeScriptedScene(int32_t type) {
  return std::make_unique<ScriptedScene>(type);
}

// Nested frames over the test's scene manager; each runs the test's step first.
class ScriptedFrameHost final : public INestedFrameHost {
 public:
  explicit ScriptedFrameHost(CSceneManager& scenes) : scenes_(scenes) {}
  CSceneManager& Scenes() override { return scenes_; }
  void PumpInput() override {
    // Counted before the step runs, so the first pumped frame is number 1.
    ++frames;
    if (step) step(frames);
  }
  void DrawFrame() override { UpdateWidgets(0); }
  std::function<void(int32_t)> step;
  int32_t frames = 0;

 private:
  CSceneManager& scenes_;
};

TEST(AppUiHost, ASceneRequestQueuedInAModalLoopOpenedFromASceneUpdateRunsAfterThatUpdate) {
  HostLog().clear();
  hazu07app app;
  CSceneManager scenes(&MakeScriptedScene);
  scenes.ResetInputState();
  CAppUiHost host(app, scenes);
  CToolkitSceneHook toolkit;
  scenes.AddHook(&toolkit);
  ScriptedFrameHost frames(scenes);
  INestedFrameHost* previousFrames = SetNestedFrameHost(&frames);
  IUiHost* previousHost = SetUiHost(&host);

  modal_window box(0, 0, 100, 100, false);
  frames.step = [&](int32_t frame) {
    EXPECT_TRUE(scenes.IsInSceneUpdate());
    // Queued two frames before the box closes, so a change carried out at once would log "6:enter"
    // ahead of "modal:5".
    if (frame == 2) scenes.ChangeScene(6);
    if (frame == 4) box.EndModal(5);
  };
  bool opened = false;
  ScriptedScene::script = [&] {
    // Scene 6 shares this script, so without the guard its own update could open the box again.
    if (opened) return;
    opened = true;
    HostLog().push_back("update:begin");
    HostLog().push_back("modal:" + std::to_string(box.DoModal()));
    HostLog().push_back("update:end");
  };
  scenes.ChangeScene(5);
  scenes.Update();  // enters scene 5
  scenes.Update();  // its update opens the box; the change waits for the update's end
  EXPECT_EQ(HostLog(), (std::vector<std::string>{"5:enter", "update:begin", "modal:5", "update:end",
                                                 "6:enter"}));
  EXPECT_EQ(frames.frames, 4);
  EXPECT_EQ(host.GetModalDepth(), 0);

  // The script captures this test's locals by reference and, being static, would outlive them.
  ScriptedScene::script = nullptr;
  SetUiHost(previousHost);
  SetNestedFrameHost(previousFrames);
  scenes.Shutdown();
}

TEST(AppUiHost, TheProgramIsClosingOnceTheLoopTookTheQuitMessage) {
  hazu07app app;
  CSceneManager scenes(&MakeScriptedScene);
  CAppUiHost host(app, scenes);
  EXPECT_FALSE(host.IsClosing());
  app.GetMessageRecord()->message = plat::win::WM_QUIT;
  EXPECT_TRUE(host.IsClosing());
  app.GetMessageRecord()->message = 0;
}

TEST(AppUiHost, TheFadesAreLeftOutWhileTheApplicationsFadeSwitchIsOn) {
  hazu07app app;
  CSceneManager scenes(&MakeScriptedScene);
  CAppUiHost host(app, scenes);
  EXPECT_FALSE(host.IsFadeSkipped());
  SetFadeSwitch(true);
  EXPECT_TRUE(host.IsFadeSkipped());
  // The switch is set through a free function, not through the app or host, so turning it off also
  // keeps it from leaking into later tests.
  SetFadeSwitch(false);
  EXPECT_FALSE(host.IsFadeSkipped());
}

}  // namespace
