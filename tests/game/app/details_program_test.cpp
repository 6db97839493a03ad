// The details panels in the running program (drawing with OpenGL on EGL, the demo data, a new
// game's time-running month): the common bar's "List" button opens the data list, a click
// on an officer row shows the officer panel beside the name column (its page frame drawn at its
// place), a click on the "Loyalty" tab shows that page, Back returns to the list, and a save
// after is the save taken as the list opened (panels never change the world).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/game/full_size_game.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/details/details_data_list_seams.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/sim_seams.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/resources/image_catalogue_rows.h"
#include "game/world/world.h"
#include "platform/store/store.h"
#include "platform/win/window.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

// The archive row of the page frames (31377..): the demo packs draw each row in its colour.
constexpr std::uint32_t kDetailsPageArchive = 638;
// The selected tab's middle picture (the standard tab look's lit state).
constexpr std::int32_t kSelectedTabPicture = 29315;
// A place of the Basic page (page-relative) where only the page frame draws.
constexpr CPoint kPageFrameProbe = {640, 330};
// Frames the script waits for a click's messages to go through and the screen to settle.
constexpr std::int32_t kSettleFrames = 3;
constexpr std::int32_t kScriptFrameLimit = 240;

std::vector<std::uint8_t> DetailsSaveBytes(std::int32_t slot) {
  const std::filesystem::path path = std::filesystem::path(plat::store::GetBaseFolder()) /
                                     ("savedaZVEN0" + std::to_string(slot) + ".h07");
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour the demo packs give a picture: its catalogue row's.
std::uint32_t DemoPictureColour(std::int32_t picture) {
  for (const image_pack_row& row : kImagePackRows)
    if (std::uint32_t(picture) >= row.first && std::uint32_t(picture) <= row.last)
      return fixtures::UiPackColour(row.archiveIndex);
  return 0;
}

bool NearColour(const fixtures::FrameImage& frame, CPoint at, std::uint32_t argb) {
  if (at.x < 0 || at.y < 0 || at.x >= std::int32_t(frame.width) ||
      at.y >= std::int32_t(frame.height))
    return false;
  const std::size_t i = (std::size_t(at.y) * frame.width + std::size_t(at.x)) * 4;
  const int want[3] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(frame.rgba[i + std::size_t(c)]) - want[c]) > 10) return false;
  return true;
}

// The modal loops' steps with the test's own steps around them, on the manual clock: each step
// moves it a frame on and asks for a redraw, so that the pacing draws it.
class ScriptedUiHost final : public ForwardingUiHost {
 public:
  using ForwardingUiHost::ForwardingUiHost;
  void RunMainLoopStep() override {
    if (beforeStep) beforeStep();
    CSceneManager::Instance().RequestRedraw();
    plat::os::AdvanceTestClockMs(16);
    Inner().RunMainLoopStep();
    if (afterStep) afterStep();
  }
  std::function<void()> beforeStep;
  std::function<void()> afterStep;
};

class DetailsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }

  bool SaveSlot(std::int32_t slot) {
    CWorld* world = GetWorld();
    CSaveManager* manager = world->SaveGame(slot, nullptr, "", nullptr);
    return manager != nullptr && world->FinishSave(manager) >= 0;
  }
  // A left click at the middle of the widget, posted for the next frames to take.
  static void ClickOn(const widget& target) { PostClickAtCentre(target); }
};

TEST_F(DetailsProgram, AnOfficerRowShowsHisPanelItsTabsSwitchPagesAndTheWorldStaysAsItWas) {
  // While the command phase or the month's start wait shows the map's hover panels, their
  // manager lies over the HUD and takes its clicks: the list is opened once time runs.
  bool drawn = false;
  ASSERT_NE(StartDemoLandUntilTimeRuns(&drawn), nullptr);
  const std::vector<std::string> unwired = FindUnwiredSimulationSeams();
  EXPECT_TRUE(unwired.empty()) << unwired.front();
  EXPECT_TRUE(DetailsDataListSeamsAnswer()) << "under the game view's layer";

  ScriptedUiHost ui(GetUiHost());
  IUiHost* previous = SetUiHost(&ui);
  // Only the frame read back does its pixel work.
  ScopedPixelWork pixels(false);
  // The data list runs its own frames: the steps below run in them, each once its condition
  // holds and the frames after the step before have passed.
  enum class step { kOpen, kOfficers, kRow, kPanel, kLoyalty, kBack, kDone };
  step at = step::kOpen;
  std::int32_t frames = 0;
  std::int32_t wait = 0;
  CDetailsInfoBushou* panel = nullptr;
  fixtures::FrameImage shown;
  CPoint probe;
  CPoint faceProbe;
  CPoint tabProbe;
  std::int32_t face = -1;
  bool listSeen = false;
  const auto next = [&](step s) {
    at = s;
    wait = kSettleFrames;
  };
  ui.beforeStep = [&] {
    CDataListDlg* dlg = CDataListDlg::GetCurrent();
    if (dlg == nullptr) return;
    if (++frames > kScriptFrameLimit) {
      ADD_FAILURE() << "the script stopped at step " << int(at);
      dlg->modal_window::EndModal();
      return;
    }
    if (wait > 0) {
      --wait;
      return;
    }
    switch (at) {
      case step::kOpen:
        // The world as the list opens: the month's frames stand still under it.
        EXPECT_TRUE(SaveSlot(1)) << GetWorld()->GetLastErrorText();
        ClickOn(*dlg->GetButton(4));
        next(step::kOfficers);
        break;
      case step::kOfficers: {
        if (dlg->GetState() != data_list_state::kList || dlg->GetList() == nullptr) return;
        column_list_widget* list = dlg->GetList()->GetCurrentList();
        if (list == nullptr) return;
        listSeen = true;
        const CPoint corner = list->GetAbsolutePosition();
        const win::LPARAM where =
            win::LPARAM((std::uint32_t(corner.y + list->GetHeaderHeight() + 14) << 16) |
                        std::uint32_t(corner.x + 20));
        void* window = app_->GetWindow();
        win::PostMessage(window, win::WM_MOUSEMOVE, 0, where);
        win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
        win::PostMessage(window, win::WM_LBUTTONUP, 0, where);
        next(step::kRow);
        break;
      }
      case step::kRow: {
        if (dlg->GetState() != data_list_state::kRecord) return;
        CDetailsInfoHost* host = GetDetailsDataListSeams().GetHost();
        panel = host != nullptr ? dynamic_cast<CDetailsInfoBushou*>(host->GetPanel()) : nullptr;
        if (panel == nullptr || !panel->HasState(widget_state::kInitialized)) return;
        const CPoint page = panel->GetPage(CDetailsInfoBushou::kBasic)->GetAbsolutePosition();
        probe = {page.x + kPageFrameProbe.x, page.y + kPageFrameProbe.y};
        const widget* faceWidget = panel->GetBasic().header.face;
        const CPoint faceAt = faceWidget->GetAbsolutePosition();
        faceProbe = {faceAt.x + faceWidget->width / 2, faceAt.y + faceWidget->height / 2};
        face = panel->GetOfficer()->GetKaoPictureId(3);
        const widget* tab = panel->GetTabs()->GetTabButton(CDetailsInfoBushou::kBasic);
        const CPoint tabAt = tab->GetAbsolutePosition();
        tabProbe = {tabAt.x + 4, tabAt.y + tab->height / 2};
        pixels.Set(true);
        next(step::kPanel);
        break;
      }
      case step::kPanel:
        // The next frame drawn shows the panel: read back after it.
        ClickOn(*panel->GetTabs()->GetTabButton(CDetailsInfoBushou::kLoyalty));
        next(step::kLoyalty);
        break;
      case step::kLoyalty:
        EXPECT_EQ(CDetailsInfoBushou::GetRememberedPage(), CDetailsInfoBushou::kLoyalty);
        EXPECT_FALSE(panel->GetPage(CDetailsInfoBushou::kLoyalty)->HasState(widget_state::kHidden));
        EXPECT_TRUE(panel->GetPage(CDetailsInfoBushou::kBasic)->HasState(widget_state::kHidden));
        ClickOn(*dlg->GetButton(data_list_button::kBack));
        next(step::kBack);
        break;
      case step::kBack:
        EXPECT_EQ(dlg->GetState(), data_list_state::kList);
        EXPECT_TRUE(SaveSlot(2)) << GetWorld()->GetLastErrorText();
        at = step::kDone;
        dlg->modal_window::EndModal();
        break;
      case step::kDone:
        break;
    }
  };
  ui.afterStep = [&] {
    if (at != step::kPanel || !shown.rgba.empty() || !drawn) return;
    shown = ReadPresentedFrame();
    pixels.Set(false);
  };
  ClickOn(*GetMainHud().CommonBar()->Button(common_bar::kListButton));
  RunRedrawnFrames(*app_, 2);
  SetUiHost(previous);
  EXPECT_TRUE(listSeen) << Describe();
  EXPECT_EQ(at, step::kDone) << Describe();
  EXPECT_EQ(CDataListDlg::GetCurrent(), nullptr);
  if (drawn) {
    ASSERT_FALSE(shown.rgba.empty());
    fixtures::WriteFramePng("details_program_officer_panel", shown);
    EXPECT_TRUE(NearColour(shown, probe, fixtures::UiPackColour(kDetailsPageArchive)))
        << "the officer panel's page frame at " << probe.x << ", " << probe.y;
    EXPECT_TRUE(NearColour(shown, faceProbe, DemoPictureColour(face)))
        << "the officer's face " << face << " at " << faceProbe.x << ", " << faceProbe.y;
    EXPECT_TRUE(NearColour(shown, tabProbe, DemoPictureColour(kSelectedTabPicture)))
        << "the selected tab at " << tabProbe.x << ", " << tabProbe.y;
  }

  const std::vector<std::uint8_t> before = DetailsSaveBytes(1);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(fixtures::SaveFileDifferences(before, DetailsSaveBytes(2)),
            std::vector<std::int64_t>{});
}

}  // namespace
}  // namespace app_test
