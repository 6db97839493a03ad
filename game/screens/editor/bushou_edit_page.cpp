// The officer editor's page base.
#include "game/screens/editor/bushou_edit_page.h"

#include "game/resource/wrap_text.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"

#include <algorithm>

namespace {

namespace be = bushou_edit;
namespace bep = bushou_edit_page;

// The inset bounds both rules on the left and right, and also serves as the guide line's smallest
// left margin and its right margin.
constexpr int32_t kPageRuleInset = 14;
constexpr int32_t kPageRuleY = 41;

}  // namespace

// The page itself covers the whole screen, and layout_ only sizes and fills the visible frame
// within it. The result starts at 0, the value of a Cancel.
CBushouEditHensyuuBaseDlg::CBushouEditHensyuuBaseDlg(const EditPageLayout& layout)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      layout_(layout) {
  result = 0;
  cancelable = true;
}

// Works from the current layout_.size, so a page that calls SetFrameSize must do so first. On a
// 1280 x 720 screen a 580 x 370 frame starts at (640 - 290, 360 - 185) = (350, 175).
CPoint CBushouEditHensyuuBaseDlg::GetFrameOrigin() const {
  const CSize screen = GetUiHost().GetScreenSize();
  return {screen.cx / 2 - layout_.size.cx / 2, screen.cy / 2 - layout_.size.cy / 2};
}

void CBushouEditHensyuuBaseDlg::BuildPageFrame() {
  const CPoint at = GetFrameOrigin();
  const int32_t w = layout_.size.cx;
  const int32_t h = layout_.size.cy;
  frame_ = MakeFramedPanel(this, be::kFrameImage, {at.x, at.y, w, h});
  CreatePictureWidgetInRect(frame_, {kPageRuleInset, kPageRuleY, w - 2 * kPageRuleInset, 2}, 1,
                            true, be::kRuleImage);
  if (!layout_.ownButtons) {
    CreatePictureWidgetInRect(
        frame_, {kPageRuleInset, h - layout_.lowerRuleFromBottom, w - 2 * kPageRuleInset, 2}, 1,
        true, be::kRuleImage);
  }
  // The guide line is centred over the frame (W / 2 - 300, 50) unless the page places it; on
  // a frame narrower than the line it starts at the rules' inset, so that its text stays on
  // the frame. Built in the page at the frame's place on the screen: a line left of the
  // frame's origin is no place from the frame's right edge.
  const int32_t guideX = layout_.guide.x >= 0
                             ? layout_.guide.x
                             : std::max(w / 2 - layout_.guide.width / 2, kPageRuleInset);
  // For a 580 wide frame, 290 - 300 gives -10, so the line starts at 14 and is cut to 580 - 14 -
  // 14 = 552. For a 960 wide frame it starts at 180 and keeps its full 600.
  guide_.Build(this,
               {at.x + guideX, at.y + layout_.guide.y,
                std::min(layout_.guide.width, w - guideX - kPageRuleInset), layout_.guide.height});
  const int32_t titleX = layout_.titleX >= 0 ? layout_.titleX : w / 2 - layout_.titleSize.cx / 2;
  CreatePictureWidgetById(frame_, layout_.titleImage,
                          {titleX, layout_.titleY, layout_.titleSize.cx, layout_.titleSize.cy});
  // With ownButtons set, ok_ and cancel_ stay null, so callers of GetOkButton and GetCancelButton
  // must expect that.
  if (layout_.ownButtons) return;
  const int32_t y = h - layout_.buttonsFromBottom;
  if (layout_.hasOk) {
    ok_ = MakeEditButton(frame_, be::kOkImages, "",
                         {w / 2 - be::kButtonWidth, y, be::kButtonWidth, be::kButtonHeight},
                         bep::kOkIndex);
  }
  // Beside an OK that ends at the frame's middle, Cancel starts 4 pixels to the right of it;
  // alone, it is centred.
  const int32_t cancelX = layout_.hasOk ? w / 2 + 4 : w / 2 - be::kButtonWidth / 2;
  cancel_ =
      MakeEditButton(frame_, be::kBackImages, "", {cancelX, y, be::kButtonWidth, be::kButtonHeight},
                     bep::kCancelIndex, be::kBackSound);
  for (image_button* button : {ok_, cancel_}) {
    if (button == nullptr) continue;
    // The button is captured by value, so each handler passes on its own button. The handlers call
    // virtual methods, which lets a page react to hovering without connecting again.
    button->sig_click.Connect([this, button](widget*) { OnButtonClick(button); });
    button->sig_enter.Connect([this, button](widget*) { OnButtonEnter(button); });
    button->sig_leave.Connect([this, button](widget*) { OnButtonLeave(button); });
  }
}

void CBushouEditHensyuuBaseDlg::OnButtonClick(image_button* button) {
  // Once the page is closing, a further click must not change the result already given.
  if (button == nullptr || IsClosing()) return;
  if (button->user_value == bep::kOkIndex) EndModal(1);
  if (button->user_value == bep::kCancelIndex) EndModal(0);
}

void CBushouEditHensyuuBaseDlg::ShowDefaultGuide() { guide_.Show(DefaultGuide()); }

void CBushouEditHensyuuBaseDlg::CancelByOption() {
  if (IsClosing() || !IsEditCancelOptionOn()) return;
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  EndModal(0);
}

void CBushouEditHensyuuBaseDlg::Update() {
  // guide_set_ makes this happen once; otherwise each update would replace a message that hovering
  // had put on the guide line.
  if (!guide_set_ && GetFadeState() == fade_state::kNone) {
    ShowDefaultGuide();
    guide_set_ = true;
  }
  fade_dialog_base::Update();
}

void CBushouEditHensyuuBaseDlg::Finalize() {
  guide_.Clear();
  fade_dialog_base::Finalize();
}

// The record and the mode are set before DoModal because pages fill their widgets from them. Edits
// stay in the page's copy, so a result other than 1 leaves the caller's record as it was.
int32_t RunEditPage(CBushouEditHensyuuBaseDlg& page, CEditBushouData& record, bool inGame) {
  page.SetRecord(record);
  page.SetInGameMode(inGame);
  const int32_t ok = page.DoModal();
  if (ok == 1) page.Commit(record);
  return ok;
}
