// The details panels in the running program (drawing with OpenGL on EGL, the demo data, a new
// game's time-running month): the common bar's "List" button opens the data list, a click
// on an officer row shows the officer panel beside the name column (its page frame drawn at its
// place), a click on the "Loyalty" tab shows that page, Back returns to the list, and a save
// after is the save taken as the list opened (panels never change the world). Then an officer
// selection over the world's generals: its list's details button opens the details dialog on
// the list's officers with the first one's panel (the dialog's frame drawn), the panel follows
// the row under the pointer, Backspace closes the dialog, and the world is the one saved as the
// selection opened.
#include <gtest/gtest.h>

#include <algorithm>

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
#include "fixtures/ui/wizard_ui_files.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/details/details_data_list_seams.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/dialogs/bushou_select_dlg.h"
#include "game/screens/dialogs/details_info_dlg.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/sim_seams.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/resources/image_catalogue_rows.h"
#include "game/world/officers/bushou.h"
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
// The details dialog's rows the pointer moves over (the demo's dozen officers fit in its list,
// so there is nothing for the wheel to scroll).
constexpr std::int32_t kFirstRow = 2;
constexpr std::int32_t kLaterRow = 6;

std::vector<std::uint8_t> DetailsSaveBytes(std::int32_t slot) {
  const std::filesystem::path path = std::filesystem::path(plat::store::GetBaseFolder()) /
                                     ("savedaZVEN0" + std::to_string(slot) + ".h07");
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour the demo packs give a picture's middle: a portrait's skin, else its catalogue
// row's.
std::uint32_t DemoPictureColour(std::int32_t picture) {
  for (const image_pack_row& row : kImagePackRows) {
    if (std::uint32_t(picture) < row.first || std::uint32_t(picture) > row.last) continue;
    const auto& portraits = fixtures::kPortraitArchives;
    if (std::find(portraits.begin(), portraits.end(), row.archiveIndex) != portraits.end())
      return fixtures::DemoPortraitSkin(std::uint32_t(picture) - row.first);
    return fixtures::UiPackColour(row.archiveIndex);
  }
  return 0;
}

bool NearColour(const fixtures::FrameImage& frame, CPoint at, std::uint32_t argb) {
  return IsNearFrameColour(frame, at, argb, 10);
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
  // The pointer moved over a row of the list, posted for the next frames to take.
  void MoveOverRow(const column_list_widget& list, std::int32_t row) {
    const CPoint corner = list.GetAbsolutePosition();
    const std::int32_t y =
        corner.y + list.GetHeaderHeight() + row * list.GetRowPitch() + list.GetRowHeight() / 2;
    win::PostMessage(
        app_->GetWindow(), win::WM_MOUSEMOVE, 0,
        win::LPARAM((std::uint32_t(y) << 16) | std::uint32_t(corner.x + list.width / 2)));
  }
  // The officer the details dialog's panel shows.
  static void* PanelOfficer(const CDetailsInfoDlg& dialog) {
    const auto* panel = dynamic_cast<CDetailsInfoBushou*>(dialog.GetHost()->GetPanel());
    return panel != nullptr ? panel->GetOfficer() : nullptr;
  }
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

  // The details dialog from an officer list's details button.
  CSystemConfig::GetInstance().GetOptions().Set(kDialogCancelOption, 1);
  std::vector<CBushou*> generals;
  for (CBushou* officer : GetWorld()->GetBushouList())
    if (officer != nullptr && officer->IsGeneral()) generals.push_back(officer);
  ASSERT_GT(generals.size(), std::size_t(kLaterRow)) << "too few generals to move over";
  enum class detail_step { kSelection, kDialog, kHover, kLaterRow, kClose, kClosed, kDone };
  detail_step stage = detail_step::kSelection;
  frames = 0;
  wait = 0;
  CDetailsInfoDlg* details = nullptr;
  CPoint frameProbe;
  fixtures::FrameImage dialogShown;
  void* hovered = nullptr;
  const auto advance = [&](detail_step s) {
    stage = s;
    wait = kSettleFrames;
  };
  ui.beforeStep = [&] {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr) return;
    if (++frames > kScriptFrameLimit) {
      ADD_FAILURE() << "the details script stopped at step " << int(stage);
      top->modal_window::EndModal();
      return;
    }
    if (wait > 0) {
      --wait;
      return;
    }
    auto* selection = dynamic_cast<CH07BushouSelectDlg*>(top);
    details = dynamic_cast<CDetailsInfoDlg*>(top);
    switch (stage) {
      case detail_step::kSelection: {
        // Clicks reach it once its opening fade is over.
        if (selection == nullptr || IsTransitionRunning()) return;
        auto* list = dynamic_cast<CInfoListCtrl<void>*>(selection->GetList());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(SaveSlot(3)) << GetWorld()->GetLastErrorText();
        ClickOn(*list->GetDetailsButton());
        advance(detail_step::kDialog);
        break;
      }
      case detail_step::kDialog: {
        // It takes input once its opening fade is over.
        if (details == nullptr || !details->HasState(widget_state::kInput)) return;
        EXPECT_EQ(details->GetKind(), details_kind::kOfficerFromList);
        ASSERT_NE(details->GetList(), nullptr);
        EXPECT_EQ(details->GetList()->GetRowCount(), std::int32_t(generals.size()));
        EXPECT_NE(PanelOfficer(*details), nullptr);
        EXPECT_EQ(PanelOfficer(*details), details->GetList()->GetRowData(0))
            << "the panel does not show the list's first officer";
        const CPoint at = details->GetFrame()->GetAbsolutePosition();
        frameProbe = {at.x + 6, at.y + details->GetFrame()->height / 2};
        pixels.Set(true);
        advance(detail_step::kHover);
        break;
      }
      case detail_step::kHover:
        if (details == nullptr) return;
        MoveOverRow(*details->GetList(), kFirstRow);
        advance(detail_step::kLaterRow);
        break;
      case detail_step::kLaterRow:
        if (details == nullptr) return;
        hovered = details->GetList()->GetCurrentData();
        EXPECT_EQ(hovered, static_cast<void*>(generals[kFirstRow]))
            << "the cursor is not on its row";
        EXPECT_EQ(PanelOfficer(*details), hovered) << "the panel does not follow the cursor";
        MoveOverRow(*details->GetList(), kLaterRow);
        advance(detail_step::kClose);
        break;
      case detail_step::kClose: {
        if (details == nullptr) return;
        void* now = details->GetList()->GetCurrentData();
        EXPECT_EQ(now, static_cast<void*>(generals[kLaterRow])) << "the cursor is not on its row";
        EXPECT_EQ(PanelOfficer(*details), now) << "the panel does not follow the cursor";
        win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(win::VK_BACK), 0);
        win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(win::VK_BACK), 0);
        advance(detail_step::kClosed);
        break;
      }
      case detail_step::kClosed:
        if (selection == nullptr) return;
        EXPECT_TRUE(SaveSlot(4)) << GetWorld()->GetLastErrorText();
        stage = detail_step::kDone;
        selection->modal_window::EndModal();
        break;
      case detail_step::kDone:
        break;
    }
  };
  ui.afterStep = [&] {
    if (stage != detail_step::kHover || !dialogShown.rgba.empty() || !drawn) return;
    dialogShown = ReadPresentedFrame();
    pixels.Set(false);
  };
  previous = SetUiHost(&ui);
  OfficerChoiceRequest request;
  request.selectLimit = 1;
  request.backAllowed = true;
  RunOfficerSelectDlg(request, generals, {});
  RunRedrawnFrames(*app_, 2);
  SetUiHost(previous);
  EXPECT_EQ(stage, detail_step::kDone);
  if (drawn) {
    ASSERT_FALSE(dialogShown.rgba.empty());
    fixtures::WriteFramePng("details_program_details_dialog", dialogShown);
    EXPECT_TRUE(NearColour(dialogShown, frameProbe, fixtures::kWizardBarFrameColour))
        << "the details dialog's frame at " << frameProbe.x << ", " << frameProbe.y;
  }
  const std::vector<std::uint8_t> selectionOpened = DetailsSaveBytes(3);
  ASSERT_FALSE(selectionOpened.empty());
  EXPECT_EQ(fixtures::SaveFileDifferences(selectionOpened, DetailsSaveBytes(4)),
            std::vector<std::int64_t>{});
}

}  // namespace
}  // namespace app_test
