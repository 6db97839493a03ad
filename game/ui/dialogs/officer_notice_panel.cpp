// officer_notice_panel.
#include "game/ui/dialogs/officer_notice_panel.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/resources/texture_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

namespace {

constexpr int32_t kNoticeFrameImage = 30168;
constexpr int32_t kNoticePortraitImage = 21271;
constexpr CPoint kNoticePortraitAt{10, 4};
constexpr int32_t kNoticePortraitStyle = 5;
// Right edge 473 and bottom edge 50, which lie inside the default 486 x 56 panel.
constexpr CRect kNoticeLabel{73, 6, 73 + 400, 6 + 44};
constexpr uint32_t kNoticeTextFlags = 1;
constexpr int32_t kNoticeTextStyle = 88;
// The last line count that fits the low panel: 2 lines keep 56 px, 3 lines give 76.
constexpr int32_t kNoticeShortLines = 2;
constexpr int32_t kNoticeFadeInMs = 200;
constexpr int32_t kNoticeFadeOutMs = 75;

}  // namespace

// The base is built at the default position with the final width, and MoveTo then sets the real
// place. The default position needs both coordinates to be -1; (-1, 50) is taken as a real point.
officer_notice_panel::officer_notice_panel(widget* parentWidget, int32_t px, int32_t py, int32_t w)
    : transition_widget(parentWidget, kDefaultPosition.x, kDefaultPosition.y,
                        w > 0 ? w : kDefaultWidth, kHeight, 0) {
  home_width = width;
  home_height = height;
  // During construction this virtual call runs this class's MoveTo, even if a derived class
  // overrides it.
  MoveTo(px == -1 && py == -1 ? kDefaultPosition : CPoint(px, py));
}

// The frame pointer tells whether the parts exist. The setters call this too, so text or an
// officer can be given before Initialize, and the parts are still made once.
void officer_notice_panel::MakeParts() {
  if (frame_ != nullptr) return;
  frame_ = new frame_widget(this, kNoticeFrameImage, 0, 0, width, kHeight);
  portrait_ = new styled_picture_widget(this, kNoticePortraitImage, kNoticePortraitAt.x,
                                        kNoticePortraitAt.y, kNoticePortraitStyle);
  label_ = new framed_text_widget(this, "", kNoticeLabel.left, kNoticeLabel.top,
                                  kNoticeLabel.Width(), kNoticeLabel.Height(), kNoticeTextFlags,
                                  kNoticeTextStyle, kNoLabelIcon);
}

void officer_notice_panel::Initialize() {
  if ((state & widget_state::kInitialized) != 0) return;
  MakeParts();
  transition_widget::Initialize();
}

// The flag is cleared first, so an invalid record leaves the panel without an officer and
// ShowIfIdle then does nothing. The portrait's picture is not touched in that case.
void officer_notice_panel::SetOfficer(const CBushou* officer) {
  has_officer_ = 0;
  if (!IsValidRecord(officer)) return;
  MakeParts();
  const int32_t face = officer->GetKaoPictureId(0);
  portrait_->SetImage(face);
  // The result is dropped; the call matters for its effect on the texture cache.
  GetCachedTexture(face);
  has_officer_ = 1;
}

// The height follows the caller's lineCount; the text itself is not counted. The frame has to be
// resized along with the panel, because MakeParts gave it the low height.
void officer_notice_panel::SetMessage(const CBushou* officer, const char* text, int32_t lineCount) {
  MakeParts();
  const CSize size(width, lineCount > kNoticeShortLines ? kTallHeight : kHeight);
  SetSizeAndHome(size);
  frame_->SetSize(CPoint(size.cx, size.cy));
  state |= widget_state::kLayoutPending;
  SetOfficer(officer);
  SetText(text);
}

void officer_notice_panel::SetText(const char* text) {
  MakeParts();
  label_->SetText(text != nullptr ? text : "");
}

void officer_notice_panel::Show() {
  // A running transition of another kind is completed first, so that the IsActive test sees the
  // state it leaves behind.
  if (IsRunning() && kind != transition_kind::kFadeIn) CompleteTransition();
  if (IsActive()) return;
  SetHidden(false);
  // Alpha goes to 0 before the fade starts, so the unhidden panel does not show at its old
  // opacity.
  SetAlpha(0);
  StartTransition(transition_kind::kFadeIn, kNoticeFadeInMs, -1);
}

void officer_notice_panel::ShowIfIdle() {
  if (!GetDialogSeams().IsTutorialRunning() && has_officer_ != 0) Show();
}

void officer_notice_panel::Hide() {
  if (IsRunning() && kind != transition_kind::kFadeOut) CompleteTransition();
  if (!IsActive()) return;
  // Other kinds were completed above, so what still runs here is a fade-out: a second Hide cuts it
  // short and hides the panel at once.
  if (IsRunning()) {
    FinishTransition();
    SetHidden(true);
  } else {
    StartTransition(transition_kind::kFadeOut, kNoticeFadeOutMs, -1);
  }
}

// Positions are stored relative to the parent. With a parent at (100, 50), the screen point (154,
// 451) becomes (54, 401), and the home moves with it.
void officer_notice_panel::MoveTo(CPoint point) {
  const CPoint origin = parent != nullptr ? parent->GetAbsolutePosition() : CPoint(0, 0);
  SetPositionAndHome(CPoint(point.x - origin.x, point.y - origin.y));
  state |= widget_state::kLayoutPending;
}
