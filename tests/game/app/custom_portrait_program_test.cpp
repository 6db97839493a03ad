// A custom portrait in the running program (OpenGL on EGL, the demo data, a temporary home):
// the portrait editor's own model puts a picture into each of face 10000's five sizes and
// saves the store; the start menu's officer editor, "Create/Change", the new-officer row, the
// sheet's "Face", the "Cap1" tab, the face's tile, the confirmation's decide button, the
// sheet's cancel (its question answered "Yes") and the two back buttons, all clicks posted to
// the program's window. The tile shows the medium picture in its 102 x 60 place, the
// confirmation the large one at 240 x 240, and the sheet the decided face at 214 x 214.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "apps/portrait_editor/model/editor_jobs.h"
#include "apps/portrait_editor/model/main_view_model.h"
#include "game/screens/editor/bushou_edit_create_dlg.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/bushou_edit_kao_dlgs.h"
#include "game/screens/editor/bushou_edit_menu_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace kf = kao_format;

constexpr std::int32_t kCustomFace = kf::kFirstFaceId;
constexpr std::int32_t kCapOneCategory = 8;
constexpr std::int32_t kStepGuard = 800;
// Each size's picture one colour (0xRRGGBB), so that a probe tells which size shows.
constexpr std::uint32_t kSizeColours[kf::kSizes] = {0x8040C0, 0xC04090, 0x20A060, 0xE0C020,
                                                    0x40C0E0};
constexpr std::uint32_t kMediumColour = kSizeColours[std::size_t(kf::Size::M)];
constexpr std::uint32_t kLargeColour = kSizeColours[std::size_t(kf::Size::L)];
constexpr int kColourTolerance = 12;

// What one probe read: the frame shown and the face picture's rectangle on it.
struct FaceProbe {
  fixtures::FrameImage frame;
  CRect face;
};

// The pixels of the rectangle within the tolerance of the colour.
std::int32_t CountNear(const fixtures::FrameImage& frame, const CRect& area, std::uint32_t rgb) {
  std::int32_t near = 0;
  for (std::int32_t y = area.top; y < area.bottom; ++y)
    for (std::int32_t x = area.left; x < area.right; ++x)
      near += IsNearFrameColour(frame, {x, y}, rgb, kColourTolerance) ? 1 : 0;
  return near;
}

class CustomPortraitProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }

  // Face 10000 as the editor makes it: a picture put into each size, then the save job.
  static void WriteEditorPortrait() {
    facetool::PortraitStore store;
    facetool::StartPortraitStore(store);
    facetool::FaceDocument document;
    facetool::MainViewModel view(document, store);
    view.ShowCurrentFace();
    for (std::int32_t size = 0; size < kf::kSizes; ++size) {
      const kf::Band& band = kf::kBands[std::size_t(size)];
      h07tool::CDIB picture;
      ASSERT_TRUE(picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown,
                                 nullptr, 32));
      // The picture's fill takes 0xAABBGGRR.
      const std::uint32_t rgb = kSizeColours[std::size_t(size)];
      picture.Fill(0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16);
      ASSERT_TRUE(view.PutPicture(size, picture)) << size;
    }
    facetool::EditorJobs jobs(document, store, {});
    ASSERT_TRUE(jobs.RunSave());
  }

  template <class Dialog>
  static Dialog* Ready() {
    auto* top = dynamic_cast<Dialog*>(GetTopModalWindow());
    return top != nullptr && top->GetFadeState() == fade_state::kNone ? top : nullptr;
  }
  // One step of the script, once the dialog it answers has been on top for a few steps.
  void Step() {
    if (modal_window* top = GetTopModalWindow(); top != last_top_) {
      last_top_ = top;
      top_steps_ = 0;
    }
    if (++top_steps_ < 3 || ++wait_ < 3 || !probing_.empty()) return;
    if (wait_ > kStepGuard) {
      if (wait_ == kStepGuard + 1) ADD_FAILURE() << "phase " << phase_ << " never came";
      if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
      return;
    }
    if (phase_ == 0) {
      if (auto* menu = Ready<CBushouEditMenuDlg>()) Act(*menu->GetCommand(0));
    } else if (phase_ == 1) {
      if (auto* create = Ready<CBushouEditCreateDlg>(); create && !create->ListedOfficers().empty())
        ClickFirstRow(*create->List()->GetCurrentList());
    } else if (phase_ == 2) {
      if (auto* sheet = Ready<CBushouEditDlg>()) Act(*sheet->GetButton(bushou_edit_dlg::kFace));
    } else if (phase_ == 3) {
      if (auto* page = Ready<CBushouEditKaoSelectDlg>()) {
        const std::vector<std::int32_t>& tabs = page->GetTabCategories();
        for (std::size_t t = 0; t < tabs.size(); ++t)
          if (tabs[t] == kCapOneCategory) {
            cap_tab_ = std::int32_t(t);
            Act(*page->GetTabs()->GetTabButton(cap_tab_));
          }
      }
    } else if (phase_ == 4) {
      if (auto* page = Ready<CBushouEditKaoSelectDlg>(); page != nullptr &&
                                                         page->GetCurrentTab() == cap_tab_ &&
                                                         page->GetButtonKao(0) == kCustomFace)
        ProbeThenAct("tile", page->GetFacePicture(0), *page->GetFaceButton(0));
    } else if (phase_ == 5) {
      if (auto* decide = Ready<CBushouEditKaoDecideDlg>())
        ProbeThenAct("confirmation", decide->GetFace(), *decide->GetDecideButton());
    } else if (phase_ == 6) {
      if (auto* sheet = Ready<CBushouEditDlg>())
        ProbeThenAct("sheet", sheet->GetFace(), *sheet->GetButton(bushou_edit_dlg::kCancel));
    } else if (phase_ == 7) {
      // The cancel's question is answered by the host's script ("Yes").
      if (auto* create = Ready<CBushouEditCreateDlg>()) Act(*create->GetBackButton());
    } else if (phase_ == 8) {
      if (auto* menu = Ready<CBushouEditMenuDlg>()) Act(*menu->GetBackButton());
    }
  }
  // The next frame is drawn and read back with the face's rectangle; the click follows it.
  void ProbeThenAct(const std::string& name, const widget* face, const widget& then) {
    if (face == nullptr) return;
    const CPoint at = face->GetAbsolutePosition();
    probes_[name].face = CRect(at.x, at.y, at.x + face->width, at.y + face->height);
    probing_ = name;
    then_ = &then;
    ProgramBackend()->SetPixelWorkSkipped(false);
    CSceneManager::Instance().RequestRedraw();
    od3d_app::GetInstance()->InvalidateFrame();
  }
  void AfterDrawn() {
    if (probing_.empty()) return;
    probes_[probing_].frame = ReadPresentedFrame();
    fixtures::WriteFramePng("custom_portrait_" + probing_, probes_[probing_].frame);
    ProgramBackend()->SetPixelWorkSkipped(true);
    probing_.clear();
    Act(*then_);
  }
  void ClickFirstRow(row_ctrl_widget& rows) {
    const CPoint line = rows.GetLineScreenPos(rows.RowToLine(0));
    ++phase_;
    wait_ = 0;
    const auto where = win::LPARAM(std::uint32_t(line.y + rows.GetRowPitch() / 2) << 16 |
                                   std::uint32_t(line.x + 20));
    void* window = od3d_app::GetInstance()->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, where);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, where);
  }
  void Act(const widget& target) {
    ++phase_;
    wait_ = 0;
    PostClickAtCentre(target);
  }

  std::int32_t phase_ = 0;
  std::int32_t wait_ = 0;
  const modal_window* last_top_ = nullptr;
  std::int32_t top_steps_ = 0;
  std::int32_t cap_tab_ = -1;
  std::string probing_;
  const widget* then_ = nullptr;
  std::map<std::string, FaceProbe> probes_;
};

TEST_F(CustomPortraitProgram, AnEditorPortraitShowsOnTheChooserTheConfirmationAndTheSheet) {
  WriteEditorPortrait();
  ASSERT_FALSE(HasFatalFailure());
  Start(plat::DriverKind::kReal);
  ASSERT_FALSE(HasFatalFailure());
  if (!ProgramBackend()->Rasterizes())
    return gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  host_->script = {"Officer editor", "Yes"};
  host_->onInput = [this] { Step(); };
  host_->onDrawn = [this] { AfterDrawn(); };
  const bool back = RunFramesUntil(*app_, 3000, [&] {
    const CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
    return phase_ == 9 && scene != nullptr && scene->GetType() == scene_type::kStartup;
  });
  host_->onInput = nullptr;
  host_->onDrawn = nullptr;
  ASSERT_TRUE(back) << "phase " << phase_ << ": " << Describe();
  EXPECT_EQ(host_->questions.size(), 1u) << "the sheet's cancel asked";

  // The tile: the medium picture fills its 102 x 60 place and stops there.
  const FaceProbe& tile = probes_["tile"];
  EXPECT_EQ(tile.face.Width(), 102);
  EXPECT_EQ(tile.face.Height(), 60);
  EXPECT_EQ(CountNear(tile.frame, tile.face, kMediumColour), 102 * 60);
  EXPECT_FALSE(IsNearFrameColour(tile.frame, {tile.face.right + 6, tile.face.top + 30},
                                 kMediumColour, kColourTolerance));
  // The confirmation and the sheet: the large picture at 240 x 240 and at 214 x 214.
  const FaceProbe& confirmation = probes_["confirmation"];
  EXPECT_EQ(confirmation.face.Width(), 240);
  EXPECT_EQ(CountNear(confirmation.frame, confirmation.face, kLargeColour), 240 * 240);
  const FaceProbe& sheet = probes_["sheet"];
  EXPECT_EQ(sheet.face.Width(), 214);
  EXPECT_EQ(sheet.face.Height(), 214);
  EXPECT_EQ(CountNear(sheet.frame, sheet.face, kLargeColour), 214 * 214);
}

}  // namespace
}  // namespace app_test
