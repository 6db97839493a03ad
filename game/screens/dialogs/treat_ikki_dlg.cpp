// The uprising treatment dialog.
#include "game/screens/dialogs/treat_ikki_dlg.h"

#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/wrap_text.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/officers/bushou.h"

namespace {

using K = dialog_part_kind;

// Parts of the box in its own coordinates; the first frame is the size of the whole box. The
// repression panel and its line repeat the persuasion ones 140 pixels lower (174 to 314, 204 to
// 344), so this table and kIkkiRepressShift have to change together.
constexpr dialog_part kIkkiParts[] = {
    {K::kFrame, {0, 0, 804, 480}, 30168},    {K::kPicture, {14, 10, 196, 32}, 29496},
    {K::kLine, {14, 41, 776, 2}, 30127},     {K::kFrame, {14, 55, 776, 410}, 31368},
    {K::kFrame, {252, 174, 412, 93}, 31368}, {K::kFrame, {252, 314, 412, 93}, 31368},
    {K::kLine, {256, 204, 404, 2}, 30127},   {K::kLine, {256, 344, 404, 2}, 30127},
};

// The label is null here and is set on a copy for each button.
constexpr button_record kIkkiButtonImages = {31052, 31064, 31076, 31088, 31088, nullptr};
// The order is that of kPersuade and kRepress, since the index becomes the button's answer. The
// labels below follow the same order.
constexpr layout_rect kIkkiButtonRects[2] = {{98, 206, 144, 28}, {98, 346, 144, 28}};
constexpr const char* kIkkiButtonLabels[2] = {"Persuade", "Repress"};
constexpr int32_t kIkkiButtonSound = 35;

// The labels: the persuasion rows, and the repression rows 140 pixels lower.
constexpr int32_t kIkkiRepressShift = 140;
struct ikki_label {
  layout_rect rect;
  label_record look;
};
// One row's eight labels. Their positions in this array are the indices in ikki_value, so
// inserting or reordering an entry means renumbering that enum.
constexpr ikki_label kIkkiPersuadeLabels[8] = {
    {{256, 180, 80, 20}, {"Term", 1, 19}},
    {{346, 180, 70, 20}, {"", 2, 0}},
    {{256, 212, 40, 20}, {"Popularity", 1, 19}},
    {{336, 212, 80, 20}, {"", 2, 0}},
    {{502, 212, 80, 20}, {"", 1, 0}},
    {{256, 242, 40, 20}, {"Soldiers", 1, 19}},
    {{336, 242, 80, 20}, {"", 2, 0}},
    {{502, 242, 80, 20}, {"", 1, 0}},
};
// Repression has no term.
constexpr const char* kIkkiNoTerm = "OFF";
// Indices into labels_, computed as row * 8 + position. Support is position 3, giving 3 for
// persuasion and 8 + 3 = 11 for repression; the last label is 8 + 7 = 15. Positions missing here
// hold fixed captions.
enum ikki_value : int32_t {
  kTerm = 1,
  kSupport = 3,
  kSupportAfterPersuasion = 4,
  kSoldiers = 6,
  kSoldiersAfterPersuasion = 7,
  kRepressTerm = 9,
  kSupportBeforeRepression = 11,
  kSupportAfterRepression = 12,
  kSoldiersBeforeRepression = 14,
  kSoldiersAfterRepression = 15,
};
// Two arrows for each choice, between the values before and after; the second pair is again 140
// pixels lower.
constexpr int32_t kIkkiArrowY[4] = {213, 243, 353, 383};
constexpr int32_t kIkkiArrowX = 437;
constexpr CSize kIkkiArrowSize{42, 20};
constexpr int32_t kIkkiArrowFirst = 29053;
constexpr int32_t kIkkiArrowLast = 29055;

// The message: a frame, the officer's face and the text.
constexpr int32_t kIkkiMessageFrameImage = 31368;
constexpr CPoint kIkkiMessageFrameAt{22, 70};
constexpr CSize kIkkiMessageFrameSize{608, 56};
constexpr CPoint kIkkiFaceAt{34, 74};
constexpr int32_t kIkkiFaceStyle = 5;
constexpr int32_t kIkkiFaceSize = 0;
constexpr CPoint kIkkiTextAt{98, 76};
constexpr CPoint kIkkiTextBox{440, 40};
constexpr uint32_t kIkkiTextFlags = 1;
constexpr int32_t kIkkiTextColour = 35;
constexpr int32_t kIkkiWrapWidth = 520;
constexpr int32_t kIkkiWrapSize = 18;
constexpr int32_t kIkkiDaysPerMonth = 30;

}  // namespace

// Base and officer are kept as plain pointers and read again at each Refresh, so they have to
// outlive the dialog.
CTreatIkkiDlg::CTreatIkkiDlg(const CKyoten* base, const CBushou* officer,
                             int32_t soldiersAfterRepression)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      base_(base),
      officer_(officer),
      soldiers_after_(soldiersAfterRepression) {
  use_transitions = true;
  // Persuasion is the answer if the dialog ends without either button having set one.
  result = kPersuade;
}

// Centres the box: a 1024 x 768 screen gives (110, 144).
CPoint CTreatIkkiDlg::GetBoxOrigin() const {
  const CSize screen = GetUiHost().GetScreenSize();
  return CPoint((screen.cx - kBoxSize.cx) / 2, (screen.cy - kBoxSize.cy) / 2);
}

void CTreatIkkiDlg::Initialize() {
  // The widgets are made once; a repeated Initialize only runs the base step and refreshes the
  // values.
  if (box_ == nullptr) {
    const CPoint origin = GetBoxOrigin();
    box_ = new widget(this, origin.x, origin.y, kBoxSize.cx, kBoxSize.cy, 1);
    for (const dialog_part& part : kIkkiParts) MakeDialogPart(box_, part);
    // The panel is as large as the box, so its parts use box coordinates. It also lies over the
    // buttons' area, which is why it passes events on to its parent.
    message_panel_ = new part_widget(box_, 0, 0, kBoxSize.cx, kBoxSize.cy);
    message_panel_->SetPassEventsToParent(true);
    message_panel_->AddPart(new frame_element(kIkkiMessageFrameImage, kIkkiMessageFrameSize.cx,
                                              kIkkiMessageFrameSize.cy, false),
                            &kIkkiMessageFrameAt, true, true);
    // The face starts without a picture (-1) and the message empty. Both pointers are kept because
    // Refresh fills them in.
    face_ = new styled_image_element(-1, kIkkiFaceStyle);
    message_panel_->AddPart(face_, &kIkkiFaceAt, true, true);
    message_ = new text_element("", kIkkiTextAt, kIkkiTextBox, kIkkiTextFlags, kIkkiTextColour);
    message_panel_->AddPart(message_, &kIkkiTextAt, true, true);
    for (int32_t i = 0; i < 2; ++i) {
      button_record images = kIkkiButtonImages;
      images.label = kIkkiButtonLabels[i];
      image_button* button = HitWholeButton(CreateImageButton(box_, images, kIkkiButtonRects[i]));
      // OnButton takes this value as the answer, so it has to stay equal to kPersuade (0) or
      // kRepress (1).
      button->user_value = i;
      button->click_sound = kIkkiButtonSound;
      button->sig_click.Connect([this](widget* w) { OnButton(w); });
      buttons_[std::size_t(i)] = button;
    }
    for (int32_t row = 0; row < 2; ++row) {
      for (int32_t i = 0; i < 8; ++i) {
        ikki_label label = kIkkiPersuadeLabels[i];
        // Row 0 keeps its place and row 1 moves down, so a label at y 212 appears again at 352.
        label.rect.y += row * kIkkiRepressShift;
        // kTerm is a position within a row here, so row 1 puts the fixed text at index 9. Refresh
        // never writes kRepressTerm, and the text stays.
        if (row == 1 && i == kTerm) label.look.text = kIkkiNoTerm;
        labels_[std::size_t(row * 8 + i)] = CreateTextLabel(box_, label.look, label.rect);
      }
    }
    for (const int32_t y : kIkkiArrowY) {
      auto* arrow = new CAnimatedPictureWidget(
          box_,
          {kIkkiArrowX, y, kIkkiArrowSize.cx, kIkkiArrowSize.cy, kIkkiArrowFirst, kIkkiArrowLast});
      arrow->SetPassEventsToParent(true);
    }
  }
  dialog_base::Initialize();
  // Comes last because it writes to the labels, face and message made above.
  CTreatIkkiDlg::Refresh();
}

void CTreatIkkiDlg::Refresh() {
  // Without the box the label pointers are still null, so only the base part may run.
  if (box_ == nullptr) {
    dialog_base::Refresh();
    return;
  }
  // The leading :: is needed: inside the class the plain name finds the member getter, which takes
  // no argument. A missing officer counts as politics 0.
  months_ =
      officer_ != nullptr ? ::GetPersuasionMonths(officer_->GetSeiji()) : ::GetPersuasionMonths(0);
  // The term is shown in days of 30-day months, so 3 months appear as 90 days.
  labels_[kTerm]->SetText(DaysNumText(months_ * kIkkiDaysPerMonth));
  const UprisingPreview preview = PreviewUprisingChoice(base_);
  const int32_t support = base_ != nullptr ? base_->GetTamichuu() : 0;
  const int32_t soldiers = base_ != nullptr ? base_->GetSoldiers() : 0;
  // Pairs each label with its number. The current support and soldiers go into both rows as the
  // starting values. Persuasion shows the same soldiers before and after; only the repression row
  // uses the count handed to the constructor.
  const struct {
    int32_t label;
    int32_t value;
  } values[] = {
      {kSupport, support},
      {kSupportBeforeRepression, support},
      {kSupportAfterPersuasion, preview.afterPersuasion},
      {kSupportAfterRepression, preview.afterRepression},
      {kSoldiers, soldiers},
      {kSoldiersAfterPersuasion, soldiers},
      {kSoldiersBeforeRepression, soldiers},
      {kSoldiersAfterRepression, soldiers_after_},
  };
  for (const auto& v : values) labels_[std::size_t(v.label)]->SetText(NumToText(v.value));
  // The lord is looked up through the base's clan, and a missing base or clan leaves him null
  // instead of being dereferenced.
  const CSeiryoku* clan = base_ != nullptr ? base_->GetSeiryoku() : nullptr;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  std::string wrapped;
  WrapText(GetMsg(kUprisingQuestionMsg, officer_, lord), wrapped, kIkkiWrapWidth, nullptr, true,
           kIkkiWrapSize);
  message_->SetText(wrapped.c_str());
  face_->SetImage(officer_ != nullptr ? officer_->GetKaoPictureId(kIkkiFaceSize) : -1);
  dialog_base::Refresh();
}

void CTreatIkkiDlg::OnButton(widget* button) {
  // Once the dialog is closing, further clicks are ignored, so the first answer stands.
  if (button == nullptr || IsClosing()) return;
  const int32_t index = static_cast<image_button*>(button)->user_value;
  if (index != kPersuade && index != kRepress) return;
  // The answer is set before Close because DoModal reads it after the modal loop has ended.
  result = index;
  Close();
}

int32_t CTreatIkkiDlg::DoModal() {
  dialog_base::DoModal();
  // Returns the stored answer, not the value that the base's DoModal gives back.
  return result;
}

int32_t RunTreatIkkiDlg(const CKyoten* base, const CBushou* officer,
                        int32_t soldiersAfterRepression) {
  CTreatIkkiDlg dialog(base, officer, soldiersAfterRepression);
  return RunModalDialog(dialog);
}
