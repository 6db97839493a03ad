// The image help dialog.
#include "game/screens/guide/image_help_dlg.h"

#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/guide/help_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"

namespace {

using P = help_part_kind;

// The parts of the content box, in the order of image_help_part.
constexpr std::array<help_part, std::size_t(image_help_part::kCount)> kImageHelpParts = {{
    {P::kFrame, {0, 0, 964, 520}, 30168},
    {P::kFrame, {351, 53, 594, 420}, 29065},
    {P::kFrame, {442, 483, 80, 22}, 29065},
    {P::kPlaceholder, {14, 41, 936, 2}, 30127},
    {P::kPicture, {19, 147, 320, 224}},
    {P::kPicture, {59, 53, 240, 168}},
    {P::kPicture, {59, 305, 240, 168}},
    {P::kAnimated, {167, 232, 28, 66}, 29049, 29051},
    {P::kLabel, {202, 8, 560, 32}, -1, -1, {}, 28, 20},
    {P::kLabel, {366, 57, 564, 20}, -1, -1, {}, 1},
    {P::kLabel, {366, 57, 564, 412}, -1, -1, {}, 1088},
    {P::kLabel, {467, 484, 10, 20}, -1, -1, {}, 1},
    {P::kLabel, {477, 484, 10, 20}, -1, -1, {}, 1},
    {P::kLabel, {487, 484, 10, 20}, -1, -1, {}, 1},
    {P::kButton, {367, 483, 70, 28}, -1, -1, {30001, 30002, 30003, 30004, 30004, 30002}},
    {P::kButton, {527, 483, 70, 28}, -1, -1, {30005, 30006, 30007, 30008, 30008, 30006}},
}};
// The close button stands on the dialog, centred under the box: its place is set at build.
constexpr help_part kImageHelpClose = {
    P::kButton, {0, 0, 104, 48}, -1, -1, {31031, 31032, 31033, 31034, 31034, 31032}};
// Counted from the top of the content box: 532 clears the 520-high background frame, and with the
// button's height of 48 it ends at 580, the box height.
constexpr std::int32_t kImageHelpCloseBelowTop = 532;
constexpr std::int32_t kImageHelpTextSize = 18;

// The values are also the positions in the button array of Initialize, which hands its loop index
// to OnButton; the two orders must change together.
enum : std::int32_t { kHelpPrevious = 0, kHelpNext = 1, kHelpClose = 2 };

CPoint ImageHelpBoxOrigin() {
  const CSize screen = GetUiHost().GetScreenSize();
  // Half the screen less half the box, in whole pixels: a 1920 x 1080 screen gives (960 - 482, 540
  // - 290) = (478, 250).
  return CPoint(screen.cx / 2 - CImageHelpDlg::kBoxSize.cx / 2,
                screen.cy / 2 - CImageHelpDlg::kBoxSize.cy / 2);
}

}  // namespace

// The dialog itself covers the whole screen and the visible box is a child built later. The step
// list is fetched once here, but no widget exists until Initialize runs, so the part getters
// return null before that.
CImageHelpDlg::CImageHelpDlg(std::int32_t page)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      page_(page),
      steps_(HelpPageSteps(page)) {
  cancelable = true;
}

void CImageHelpDlg::Initialize() {
  // box_ doubles as the "already built" flag: a second call skips the building and only runs the
  // base class.
  if (box_ == nullptr) {
    const CPoint origin = ImageHelpBoxOrigin();
    box_ = new widget(this, origin.x, origin.y, kBoxSize.cx, kBoxSize.cy, 1);
    // The loop index is both the table row and the image_help_part value, so the table must keep
    // the enum's order. A swapped row would make the typed getters cast to the wrong widget class.
    for (std::size_t i = 0; i < kImageHelpParts.size(); ++i)
      parts_[i] = MakeHelpPart(box_, kImageHelpParts[i]);
    // A copy, because the table record is constexpr and its position depends on the screen size.
    help_part close = kImageHelpClose;
    // The parent is the full-screen dialog at 0, 0 and not the box, so these are screen
    // coordinates. At 1920 x 1080: x = 960 - 52 = 908, y = 250 + 532 = 782.
    close.rect.x = GetUiHost().GetScreenSize().cx / 2 - close.rect.width / 2;
    close.rect.y = origin.y + kImageHelpCloseBelowTop;
    close_ = static_cast<image_button*>(MakeHelpPart(this, close));
    image_button* buttons[] = {GetPreviousButton(), GetNextButton(), close_};
    for (std::int32_t index = 0; index < 3; ++index) {
      buttons[index]->user_value = index;
      // index is captured by value, so each button keeps its own number after the loop has moved
      // on.
      buttons[index]->sig_click.Connect([this, index](widget*) { OnButton(index); });
    }
    // Steps count from 1; 0 means the page has none. ShowStep then hides the pictures and the
    // arrow, empties the texts, shows a counter of 0 / 0 and disables both step buttons.
    step_ = steps_.count > 0 ? 1 : 0;
    ShowStep();
  }
  dialog_base::Initialize();
}

void CImageHelpDlg::Finalize() { dialog_base::Finalize(); }

CRect CImageHelpDlg::GetBoxRect() const {
  // Before the box is built the same centring formula stands in for it, so the rectangle can be
  // asked for at any time.
  const CPoint at = box_ != nullptr ? box_->GetAbsolutePosition() : ImageHelpBoxOrigin();
  return CRect(at.x, at.y, at.x + kBoxSize.cx, at.y + kBoxSize.cy);
}

const HelpPageStep* CImageHelpDlg::GetShownStep() const {
  // Converts the 1-based step to a 0-based index: step 1 reads steps[0], while step 0 falls out of
  // the range and gives null.
  return step_ >= 1 && step_ <= steps_.count ? &steps_.steps[std::size_t(step_ - 1)] : nullptr;
}

image_button* CImageHelpDlg::GetPreviousButton() const {
  return static_cast<image_button*>(GetPart(image_help_part::kPrevious));
}

image_button* CImageHelpDlg::GetNextButton() const {
  return static_cast<image_button*>(GetPart(image_help_part::kNext));
}

picture_widget* CImageHelpDlg::GetPicture(image_help_part part) const {
  // The cast is unchecked: pass only parts whose table row is a picture, as ShowStep does. The
  // arrow is another widget class and is reached through GetPart.
  return static_cast<picture_widget*>(GetPart(part));
}

text_widget* CImageHelpDlg::GetLabel(image_help_part part) const {
  return static_cast<text_widget*>(GetPart(part));
}

void CImageHelpDlg::OnButton(std::int32_t index) {
  // Close has to be handled first, because below this point every index other than kHelpNext
  // counts as a step back.
  if (index == kHelpClose) {
    Close();
    return;
  }
  const std::int32_t next = step_ + (index == kHelpNext ? 1 : -1);
  // The steps do not wrap round: with 3 steps, next on step 3 gives 4 and previous on step 1 gives
  // 0, and both leave the page as it is.
  if (next < 1 || next > steps_.count) return;
  step_ = next;
  ShowStep();
}

void CImageHelpDlg::ShowStep() {
  const HelpPageStep* step = GetShownStep();
  // With no step both flags are false and all the pictures are hidden. Any layout other than
  // kTwoPictures counts as a single picture.
  const bool two = step != nullptr && step->layout == help_layout::kTwoPictures;
  const bool one = step != nullptr && !two;
  GetPicture(image_help_part::kSinglePicture)->SetHidden(!one);
  GetPicture(image_help_part::kUpperPicture)->SetHidden(!two);
  GetPicture(image_help_part::kLowerPicture)->SetHidden(!two);
  GetPart(image_help_part::kArrow)->SetHidden(!two);
  // Only the pictures on show get a new image; the hidden ones keep their old one until a step
  // uses them again.
  if (one) GetPicture(image_help_part::kSinglePicture)->SetImage(step->picture1);
  if (two) {
    GetPicture(image_help_part::kUpperPicture)->SetImage(step->picture1);
    GetPicture(image_help_part::kLowerPicture)->SetImage(step->picture2);
  }
  // The message lookups share one buffer: each text is copied before the next lookup.
  const std::string title = step != nullptr ? GetMsg(step->title) : "";
  const std::string text = step != nullptr ? GetMsg(step->text) : "";
  std::string wrapped;
  WrapText(text.c_str(), wrapped, kTextWrapWidth, nullptr, true, kImageHelpTextSize);
  GetLabel(image_help_part::kTitle)->SetText(title);
  GetLabel(image_help_part::kText)->SetText(wrapped);
  GetLabel(image_help_part::kStepNumber)->SetText(std::to_string(step_));
  GetLabel(image_help_part::kStepSlash)->SetText("/");
  GetLabel(image_help_part::kStepCount)->SetText(std::to_string(steps_.count));
  // Step 1 of 3 has only next enabled, step 3 of 3 only previous; a page of one step has neither.
  GetPreviousButton()->SetEnabled(step_ > 1);
  GetNextButton()->SetEnabled(step_ < steps_.count);
}

void ShowHelpPageModal(std::int32_t page) {
  CImageHelpDlg dialog(page);
  dialog.DoModal();
  // The modal run may already have finalized the dialog; the state check keeps Finalize from
  // running a second time.
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
}

void ShowHelpPageOver(std::int32_t page, widget* owner) {
  // Must be a named local: its scope spans the whole modal run, and the disabling ends when the
  // function returns. An unnamed temporary would end it before the page opened.
  const ScopedWidgetDisable disabled(owner);
  ShowHelpPageModal(page);
}

std::int32_t ShowHelpPage(std::int32_t page, widget* owner) {
  // Checked before the marking, so a page without steps is neither opened nor marked read.
  if (!HasHelpSteps(page)) return 0;
  // Read before it shows: nothing the page's frames run asks for it a second time.
  MarkHelpPageRead(page);
  ShowHelpPageOver(page, owner);
  return 1;
}
