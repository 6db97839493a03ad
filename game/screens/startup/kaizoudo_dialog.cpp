/*
 * Lets the player pick a screen resolution from a scrolling list and records the choice without
 * switching the display itself. The dialog fills one shared list of sizes, the list control lays a
 * fixed set of row widgets over it, and a click on a row copies its size into the shared pending
 * resolution. Decide leaves that value in place and sets the result to 1, while cancel and the
 * right button put the present screen size back. The shared list has to be filled before the list
 * control is initialised, because its scroll range and rows are worked out from it.
 */
#include "game/screens/startup/kaizoudo_dialog.h"

#include <string>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/scrollbar.h"
#include "lib/owinsys/app/d3d_system.h"

namespace {

namespace kz = kaizoudo;

// The first and third images are only starting values: SetItem() replaces those two states to mark
// the row that holds the pending size.
constexpr state_image_ids kKzRowButtonImages = {29261, 29270, 29261, 29267, 29267, 29267};
constexpr uint32_t kKzRowButtonOptions = 1;
constexpr int32_t kKzRowClickSound = 61;
constexpr int32_t kKzRowLabelStyle = 12;
constexpr layout_rect kKzWidthRect{13, 4, 40, 20};
constexpr layout_rect kKzSeparatorRect{53, 4, 20, 20};
constexpr layout_rect kKzHeightRect{73, 4, 40, 20};
// The font's multiplication sign.
constexpr char kKzSeparatorText[] = "\xC6";
constexpr layout_rect kKzRowButtonRect{2, 2, 176, 28};
constexpr layout_rect kKzRowBarRect{0, 0, 180, 32};
constexpr int32_t kKzBarImages[] = {29255, 29256, 29257};
constexpr int32_t kKzPendingBarImages[] = {29258, 29259, 29260};
constexpr int32_t kKzScrollBarWidth = 18;
// Twice the scroll bar's width. In the list 210 wide the rows are 174 wide and the bar starts at
// 192, which leaves a gap of 18 between them.
constexpr int32_t kKzRowWidthInset = 36;

constexpr int32_t kKzOuterFrameImage = 30168;
// The top lies 46 above the dialog's own. The list, the lines, the title and the buttons are
// children of this frame, so their rectangles count from its corner.
constexpr layout_rect kKzOuterFrameRect{0, -46, 388, 465};
constexpr int32_t kKzListFrameImage = 31368;
constexpr layout_rect kKzListFrameRect{86, 57, 192, 335};
constexpr layout_rect kKzListRect{92, 65, 210, 320};
constexpr int32_t kKzLineImage = 30127;
constexpr layout_rect kKzLineRects[] = {{14, 41, 360, 2}, {14, 398, 360, 2}};
constexpr int32_t kKzTitleImage = 31432;
constexpr layout_rect kKzTitleRect{113, 9, 162, 32};
struct KzDialogButton {
  button_record images;
  layout_rect rect;
  int32_t sound;
};
// The position is the index that OnButton() receives, so the order must agree with kDecideButton
// and kCancelButton.
constexpr KzDialogButton kKzDialogButtons[] = {
    {{31035, 31036, 31037, 31038, 31038, ""}, {91, 406, 104, 48}, kButtonClickSound},
    {{31027, 31028, 31029, 31030, 31030, ""}, {199, 406, 104, 48}, 37},
};

CSize KzScreenSize() { return GetUiHost().GetScreenSize(); }

// Makes the pending size equal to the present one, which stands for "no change". It is used when
// the dialog is built and on both ways of backing out.
void KzRestoreScreenSize() {
  const CSize size = KzScreenSize();
  GetPendingResolution() = {size.cx, size.cy};
}

// Without a Direct3D system the answer is windowed. It decides which kind of list
// BuildResolutionList() is asked for.
bool KzIsWindowed() {
  const CD3D9System* system = CD3D9System::GetInstance();
  return system == nullptr || system->IsWindowed();
}

}  // namespace

std::vector<ResolutionPair>& GetResolutionList() {
  static std::vector<ResolutionPair> list;
  return list;
}

// Outlives the dialog, unlike the contents of the list, so the chosen size can still be read after
// the dialog has been destroyed.
ResolutionPair& GetPendingResolution() {
  static ResolutionPair pending;
  return pending;
}

// ---- the row button ------------------------------------------------------------------------

CResolutionRowButton::CResolutionRowButton(widget* parent, int32_t x, int32_t y, int32_t w,
                                           int32_t h)
    : image_button(parent, "", x, y, w, h, kKzRowButtonImages, kKzRowButtonOptions, 0) {
  const auto label = [this](const layout_rect& rect) {
    framed_text_widget* made = CreateTextLabel(this, {"", 0, kKzRowLabelStyle}, rect);
    // The labels cover parts of the button, so they hand pointer events on to it.
    if (made != nullptr) made->SetPassEventsToParent(true);
    return made;
  };
  width_ = label(kKzWidthRect);
  separator_ = label(kKzSeparatorRect);
  height_ = label(kKzHeightRect);
  enter_sound = kz::kHoverSound;
}

// A negative number leaves its label as it is.
void CResolutionRowButton::SetResolution(int32_t w, int32_t h) {
  if (w >= 0 && width_ != nullptr) width_->SetText(std::to_string(w).c_str());
  if (separator_ != nullptr) separator_->SetText(kKzSeparatorText);
  if (h >= 0 && height_ != nullptr) height_->SetText(std::to_string(h).c_str());
}

// ---- a row ---------------------------------------------------------------------------------

CResolutionListRowWidget::CResolutionListRowWidget(CResolutionListCtrl* list, int32_t x, int32_t y,
                                                   int32_t w, int32_t h)
    : widget(list, x, y, w, h, 1), list_(list) {
  SetPassEventsToParent(true);
  SetClip(true);
}

void CResolutionListRowWidget::Initialize() {
  button_ = new CResolutionRowButton(this, kKzRowButtonRect.x, kKzRowButtonRect.y,
                                     kKzRowButtonRect.width, kKzRowButtonRect.height);
  // The list plays the hover sound itself when the hovered item changes, so the button's own
  // sound, set in its constructor, is switched off here.
  button_->enter_sound = -1;
  button_->click_sound = kKzRowClickSound;
  button_->SetPassEventsToParent(true);
  button_->sig_click.Connect([this](widget*) { OnClick(); });
  bar_ = CreateBarFrameWidget(this, kKzBarImages[0], kKzBarImages[1], kKzBarImages[2], true,
                              kKzRowBarRect);
  if (bar_ != nullptr) {
    bar_->SetHidden(true);
    bar_->SetPassEventsToParent(true);
  }
  widget::Initialize();
}

void CResolutionListRowWidget::Update() {
  widget::Update();
  // The highlight needs an enabled button as well as the pointer, so blank rows past the end of
  // the list never light up.
  if (bar_ != nullptr && button_ != nullptr)
    bar_->SetHidden(!((button_->state & widget_state::kHover) != 0 && button_->IsEnabled()));
}

// An index past the end is normal, since there can be more rows than sizes: the row is then
// blanked and disabled. The index is stored even so, which is why OnClick() checks the range
// again.
void CResolutionListRowWidget::SetItem(int32_t index, bool pending) {
  item_ = index;
  if (button_ == nullptr) return;
  const std::vector<ResolutionPair>& list = GetResolutionList();
  if (index >= 0 && index < int32_t(list.size())) {
    const int32_t image = pending ? kz::kPendingRowImage : kz::kRowImage;
    button_->SetStateImage(0, image);
    button_->SetStateImage(2, image);
    button_->SetResolution(list[std::size_t(index)].width, list[std::size_t(index)].height);
    button_->SetEnabled(true);
    if (bar_ != nullptr) {
      const int32_t* images = pending ? kKzPendingBarImages : kKzBarImages;
      bar_->SetBarImages(images[0], images[1], images[2]);
    }
  } else {
    if (button_->WidthLabel() != nullptr) button_->WidthLabel()->SetText("");
    if (button_->HeightLabel() != nullptr) button_->HeightLabel()->SetText("");
    button_->SetEnabled(false);
    button_->SetStateImage(0, kz::kRowImage);
    button_->SetStateImage(2, kz::kRowImage);
  }
  button_->PostUpdate();
}

void CResolutionListRowWidget::OnClick() {
  const std::vector<ResolutionPair>& list = GetResolutionList();
  if (item_ < 0 || item_ >= int32_t(list.size())) return;
  GetPendingResolution() = list[std::size_t(item_)];
  // Refreshes all the rows and not just this one, because the row marked before has to lose its
  // mark.
  list_->Refresh();
}

// ---- the list ------------------------------------------------------------------------------

CResolutionListCtrl::CResolutionListCtrl(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h)
    : widget(parent, x, y, w, h, 1) {}

int32_t CResolutionListCtrl::ItemCount() const { return int32_t(GetResolutionList().size()); }

void CResolutionListCtrl::Initialize() {
  const int32_t content = ItemCount() * kz::kRowHeight;
  scrollbar_ = new scrollbar(this, width - kKzScrollBarWidth, 2);
  scrollbar_->Create(height - 4, 0, 0, content);
  scrollbar_->line_step = kz::kRowHeight;
  scrollbar_->SetRange(0, content, height);
  scrollbar_->sig_changed.Connect([this](widget*) { OnScroll(); });
  // The extra rows cover the partly visible ones at the top and bottom while scrolling. With a row
  // height of 32, a list 320 high gets 318 / 32 + 2 = 11 rows, enough for ten whole rows or nine
  // and two parts.
  const int32_t count = (height - 2) / kz::kRowHeight + 2;
  for (int32_t i = 0; i < count; ++i)
    rows_.push_back(new CResolutionListRowWidget(this, 0, kz::kRowHeight * i,
                                                 width - kKzRowWidthInset, kz::kRowHeight));
  widget::Initialize();
  // Has to come last: SetItem() fills in nothing while a row has no button, and the buttons are
  // made in the rows' own Initialize().
  Refresh();
}

void CResolutionListCtrl::Finalize() {
  rows_.clear();
  widget::Finalize();
}

void CResolutionListCtrl::Update() {
  widget::Update();
  int32_t hovered = -1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const CResolutionRowButton* button = rows_[i]->Button();
    if (button != nullptr && (button->state & widget_state::kHover) != 0 && button->IsEnabled()) {
      // Counts in list items and not in row widgets, so scrolling under a resting pointer is
      // noticed as a new item.
      hovered = int32_t(i) + firstItem_;
      break;
    }
  }
  // Leaving the rows is silent but still stores -1 below, so coming back to the same item sounds
  // again.
  if (hovered != hoveredItem_ && hovered != -1) GetUiHost().PlaySe(kz::kHoverSound, 0, 3);
  hoveredItem_ = hovered;
}

void CResolutionListCtrl::OnMouseWheel(const input_event& event) {
  if (scrollbar_ != nullptr) scrollbar_->OnMouseWheel(event);
}

// Limits drawing to the list's own rectangle, which cuts off the rows that scrolling has pushed
// partly over its edges.
void CResolutionListCtrl::GetClipRect(CRect* out) const {
  if (out == nullptr) return;
  const CPoint at = GetAbsolutePosition();
  out->SetRect(at.x, at.y, at.x + width, at.y + height);
}

// Splits the pixel position into a first item and a remainder. With a row height of 32, position
// 70 gives first item 2, and Refresh() shifts every row up by 70 % 32 = 6.
void CResolutionListCtrl::OnScroll() {
  scrollOffset_ = scrollbar_->GetPosition();
  firstItem_ = scrollOffset_ / kz::kRowHeight;
  Refresh();
}

void CResolutionListCtrl::Refresh() {
  const std::vector<ResolutionPair>& list = GetResolutionList();
  const int32_t count = ItemCount();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    CResolutionListRowWidget* row = rows_[i];
    row->MoveTo(0, kz::kRowHeight * int32_t(i) - scrollOffset_ % kz::kRowHeight);
    const int32_t item = int32_t(i) + firstItem_;
    // The range test must stand first, as rows past the end would otherwise read outside the list.
    // If the pending size is not in the list, no row is marked.
    const bool pending = item < count && list[std::size_t(item)] == GetPendingResolution();
    row->SetItem(item, pending);
  }
  if (scrollbar_ != nullptr) scrollbar_->SetRange(0, count * kz::kRowHeight, height);
}

// ---- the dialog ----------------------------------------------------------------------------

CKaizoudoDialog::CKaizoudoDialog()
    : fade_dialog_base((KzScreenSize().cx - kz::kDialogSize.cx) / 2,
                       (KzScreenSize().cy - kz::kDialogSize.cy) / 2, kz::kDialogSize.cx,
                       kz::kDialogSize.cy, false) {
  cancelable = true;
  KzRestoreScreenSize();
}

CKaizoudoDialog::~CKaizoudoDialog() { GetResolutionList().clear(); }

void CKaizoudoDialog::Initialize() {
  auto* frame = new frame_widget(this, kKzOuterFrameImage, kKzOuterFrameRect.x, kKzOuterFrameRect.y,
                                 kKzOuterFrameRect.width, kKzOuterFrameRect.height);
  new frame_widget(frame, kKzListFrameImage, kKzListFrameRect.x, kKzListFrameRect.y,
                   kKzListFrameRect.width, kKzListFrameRect.height);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const KzDialogButton& record = kKzDialogButtons[i];
    image_button* button = CreateImageButton3(frame, record.images, record.rect);
    if (button == nullptr) continue;
    button->SetTextOffset(CPoint(0, -2));
    button->click_sound = record.sound;
    button->SetPassEventsToParent(true);
    button->sig_click.Connect([this, i](widget*) { OnButton(int32_t(i)); });
    buttons_[i] = button;
  }
  for (const layout_rect& line : kKzLineRects)
    CreatePictureWidgetInRect(frame, line, 1, true, kKzLineImage);
  // The list is shared and may still hold entries, so it is emptied before being filled for the
  // present window mode.
  GetResolutionList().clear();
  BuildResolutionList(GetResolutionList(), KzIsWindowed());
  list_ = new CResolutionListCtrl(frame, kKzListRect.x, kKzListRect.y, kKzListRect.width,
                                  kKzListRect.height);
  CreatePictureWidgetInRect(frame, kKzTitleRect, 1, true, kKzTitleImage);
  fade_dialog_base::Initialize();
}

void CKaizoudoDialog::OnRButtonUp(const input_event& event) {
  // Done before the base class handles the click, so a row picked earlier does not stay pending
  // when the dialog is left this way.
  KzRestoreScreenSize();
  fade_dialog_base::OnRButtonUp(event);
}

// Decide does not touch the pending size, as the row click has already written it; with no row
// clicked it is still the present screen size. An unknown index leaves the dialog open.
void CKaizoudoDialog::OnButton(int32_t index) {
  if (index == kz::kDecideButton) {
    result = 1;
    decided_ = true;
  } else if (index == kz::kCancelButton) {
    result = 0;
    KzRestoreScreenSize();
  } else {
    return;
  }
  Close();
}
