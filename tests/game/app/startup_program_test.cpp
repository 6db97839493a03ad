// The start-up flow in the running program (the in-process application on the null window
// driver): the title gives way to the development start menu, whose boxes are recorded, and a
// stop signal at the menu is taken as its Quit.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/gfx/cursor_file_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "game/app/hazu07app.h"
#include "game/app/nested_frames.h"
#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/scenes/data_load_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/menu_dialog.h"
#include "game/ui/elements/text_element.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/os/stop_signals.h"
#include "tests/game/app/game_start_fixture.h"

namespace {

namespace win = plat::win;
using app_test::GameStart;

// The application's nested frames with a recorder in front: the texts of each menu box that
// opens are recorded, and the box is cancelled after a few frames so that the flow goes on;
// every nested frame moves the manual clock a frame on.
class MenuRecordingHost final : public INestedFrameHost {
 public:
  explicit MenuRecordingHost(INestedFrameHost& inner) : inner_(inner) {}
  CSceneManager& Scenes() override { return inner_.Scenes(); }
  void PumpInput() override {
    if (auto* menu = dynamic_cast<menu_dialog*>(GetTopModalWindow())) {
      std::vector<std::string> texts;
      for (const image_button* button : menu->GetButtons())
        texts.emplace_back(button->GetTextElement() != nullptr ? button->GetTextElement()->GetText()
                                                               : "");
      if (boxes.empty() || texts != boxes.back() || age_ == 0) {
        boxes.push_back(texts);
        age_ = 1;
      }
      if (!script.empty() && age_ == kClickFrame) {
        ClickItem(*menu, texts);
      } else if (!script.empty() && age_ == kGiveUpFrames) {
        // A click that did not take: the program is closed so that the test ends.
        win::PostMessage(od3d_app::GetInstance()->GetWindow(), win::WM_CLOSE, 0, 0);
      } else if (script.empty() && ++age_ > kOpenFrames) {
        menu->modal_window::EndModal();
        age_ = 0;
      }
      if (!script.empty()) ++age_;
    }
    inner_.PumpInput();
  }
  void UpdateSound(double frameMs) override { inner_.UpdateSound(frameMs); }
  void DrawFrame() override {
    inner_.DrawFrame();
    plat::os::AdvanceTestClockMs(16);
  }
  std::uint64_t NowMs() override { return inner_.NowMs(); }

  static constexpr std::int32_t kOpenFrames = 20;
  // With a script the boxes are answered by clicks, not cancelled: each box in turn gets a
  // click on its first item whose text holds the script's next text, once its open fade is
  // over.
  static constexpr std::int32_t kClickFrame = 12;
  static constexpr std::int32_t kGiveUpFrames = 200;
  std::vector<std::string> script;
  // The texts of each box, in order.
  std::vector<std::vector<std::string>> boxes;
  // The clicked texts, in order.
  std::vector<std::string> clicked;

 private:
  void ClickItem(const menu_dialog& menu, const std::vector<std::string>& texts) {
    if (clicked.size() >= script.size()) return;
    const std::string& wanted = script[clicked.size()];
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].find(wanted) == std::string::npos) continue;
      const image_button* button = menu.GetButtons()[i];
      const CPoint at = button->GetAbsolutePosition();
      const win::LPARAM where = win::LPARAM((std::uint32_t(at.y + button->height / 2) << 16) |
                                            std::uint32_t(at.x + button->width / 2));
      void* window = od3d_app::GetInstance()->GetWindow();
      win::PostMessage(window, win::WM_MOUSEMOVE, 0, where);
      win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
      win::PostMessage(window, win::WM_LBUTTONUP, 0, where);
      clicked.push_back(texts[i]);
      return;
    }
  }
  INestedFrameHost& inner_;
  std::int32_t age_ = 0;
};

class StartupProgram : public GameStart {
 protected:
  void TearDown() override {
    if (app_) {
      SetNestedFrameHost(previousHost_);
      app_->Destroy();
      app_.reset();
    }
    clock_.reset();
    GameStart::TearDown();
  }
  // The application made, on the manual clock, with the click script in front of its frames.
  void Start() {
    app_ = std::make_unique<hazu07app>();
    app_->SetDataFolder(DataFolder());
    app_->SetIdleSleep(false);
    ASSERT_EQ(app_->Create(nullptr, 0), 0);
    // Not a first boot.
    CSystemConfig::GetInstance().GetOptions().Set(41, 1);
    clock_ = std::make_unique<plat::os::ScopedTestClock>(plat::os::TestClockMode::Manual,
                                                         1000 * 1'000'000ull);
    app_->m_last_render_ms = uint32_t(GetTimeMs());
    app_->Pacing().lastYieldMs = uint32_t(GetTimeMs());
    host_ = std::make_unique<MenuRecordingHost>(GetNestedFrameHost());
    previousHost_ = SetNestedFrameHost(host_.get());
  }
  // Main-loop frames until the current scene is of the type; a loader runs in real time.
  bool RunUntil(std::int32_t type, std::int32_t maxFrames = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (std::int32_t i = 0; i < maxFrames; ++i) {
      const CGameScene* current = CSceneManager::Instance().GetCurrentScene();
      const std::int32_t now = current != nullptr ? current->GetType() : -1;
      if (seen_.empty() || seen_.back() != now) seen_.push_back(now);
      if (now == type) return true;
      if (!win::IsWindow(app_->GetWindow())) return false;
      plat::os::AdvanceTestClockMs(16);
      app_->RunFrame(app_->GetMessageRecord());
      const CDataLoadScene* loading = GetDataLoadScene();
      if (loading != nullptr && loading->IsLoaderRunning() &&
          std::chrono::steady_clock::now() < deadline) {
        --i;
        std::this_thread::yield();
      }
    }
    return false;
  }
  // The boxes, the clicks and the scenes seen, for a failure's message.
  std::string Describe() const {
    std::string text = "boxes:";
    for (const auto& box : host_->boxes) text += " [" + (box.empty() ? "" : box.front()) + "...]";
    text += " clicked:";
    for (const std::string& item : host_->clicked) text += " [" + item + "]";
    text += " scenes:";
    for (const std::int32_t type : seen_) text += " " + std::to_string(type);
    return text;
  }
  bool Seen(std::int32_t type) const {
    return std::find(seen_.begin(), seen_.end(), type) != seen_.end();
  }

  std::unique_ptr<hazu07app> app_;
  std::unique_ptr<plat::os::ScopedTestClock> clock_;
  std::unique_ptr<MenuRecordingHost> host_;
  INestedFrameHost* previousHost_ = nullptr;
  std::vector<std::int32_t> seen_;
};

TEST_F(StartupProgram, AStopSignalAtTheMenuIsTakenAsItsQuitAndTheLoopEndsWithZero) {
  Start();
  ASSERT_TRUE(RunUntil(scene_type::kStartup));
  EXPECT_TRUE(Seen(scene_type::kBoot));
  // The menu opens and is cancelled: it opens again, until the stop signal.
  for (std::int32_t i = 0; i < 10 && host_->boxes.size() < 2; ++i) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  ASSERT_EQ(host_->boxes.size(), 2u);
  EXPECT_EQ(host_->boxes[0], host_->boxes[1]);
  EXPECT_EQ(host_->boxes[0].front(), "New game");
  EXPECT_EQ(host_->boxes[0].back(), "Quit");
  plat::os::InstallStopSignalHandlers();
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(app_->MainLoop(), 0);
  EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kClose);
}

TEST_F(StartupProgram, ClicksOnNewGameTheScenarioItsFirstClanAndStartReachTheLoadingScene) {
  ASSERT_TRUE(fixtures::WriteDemoScenarioFiles((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start();
  // Start-up is over: the wait cursor, under which the toolkit takes no press, is gone.
  EXPECT_EQ(app_->GetCursorId(), kNormalCursorKind);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kDataLoad)) << Describe();
  ASSERT_EQ(host_->clicked.size(), 4u) << Describe();
  EXPECT_EQ(host_->clicked[0], "New game");
  EXPECT_NE(host_->clicked[1].find("Demo Land"), std::string::npos);
  // The clan box showed the loaded scenario's clans.
  ASSERT_GE(host_->boxes.size(), 3u);
  EXPECT_EQ(host_->boxes[2].front(), host_->clicked[2]);
  EXPECT_EQ(host_->boxes[2].back(), "Return");
}

TEST_F(StartupProgram, TheCloseButtonAtTheMenuIsTakenAsItsQuitWhichAsksOnce) {
  Start();
  ASSERT_TRUE(RunUntil(scene_type::kStartup));
  for (std::int32_t i = 0; i < 10 && host_->boxes.empty(); ++i) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  ASSERT_EQ(host_->boxes.size(), 1u);
  // The framework refuses the close while the box runs; the box ends and the menu's Quit
  // closes the window, asking as the close button does.
  win::PostMessage(app_->GetWindow(), win::WM_CLOSE, 0, 0);
  EXPECT_EQ(app_->MainLoop(), 0);
  EXPECT_EQ(CSceneManager::Instance().GetCurrentScene()->GetType(), scene_type::kClose);
  EXPECT_EQ(host_->boxes.size(), 1u);
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(win::ShownMessageBoxes()[0].text.find("End the game?"), std::string::npos);
}

}  // namespace
