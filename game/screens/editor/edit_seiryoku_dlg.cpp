// The in-game clan edit.
#include "game/screens/editor/edit_seiryoku_dlg.h"

#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/save/edit_bushou_checks.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/editor/bushou_edit_pages.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"

namespace esy = edit_seiryoku;
using SV = SeiryokuEditValues;

namespace {

// Points at the values_ member of the open dialog, or is null when none is open. It owns nothing,
// so it must be cleared before that dialog goes away; Finalize and the destructor both do so.
const SeiryokuEditValues* g_openSeiryokuValues = nullptr;

constexpr CSize kSeiryokuFrameSize{1004, 515};
constexpr std::int32_t kSeiryokuFrameImage = 30168;
constexpr dialog_part kSeiryokuParts[] = {
    {dialog_part_kind::kFrame, {18, 72, 148, 122}, 30168},
    {dialog_part_kind::kFrame, {18, 202, 972, 300}, 30168},
    {dialog_part_kind::kFrame, {22, 233, 828, 266}, 29497},
    {dialog_part_kind::kPicture, {18, 10, 130, 32}, 29142},
    {dialog_part_kind::kLine, {18, 41, 972, 2}},
    {dialog_part_kind::kLine, {18, 197, 972, 2}},
};
// The six value boxes with their captions, digits and the calculator's place.
struct SeiryokuValueRow {
  // Box, caption and calculator positions are relative to the frame. Build also derives the edit
  // button from the box by placing it at the right edge: a box at x = 310 with width 76 puts the
  // button at 386.
  layout_rect box;
  const char* caption;
  CPoint captionAt;
  std::int32_t digits;
  // The top left corner of the calculator, to which OnClick adds the frame's absolute position. It
  // lies on the lower edge of the box; in the right column it is moved left of the box's right
  // edge.
  CPoint calculatorAt;
};
// Indexed by the value number k, like boxes_ and the edit button ids, so the order of the rows
// must follow the value order of SeiryokuEditValues.
constexpr SeiryokuValueRow kSeiryokuValues[SV::kEditedValues] = {
    {{310, 73, 76, 28}, "Innovation", {193, 73}, 4, {386, 101}},
    {{310, 120, 116, 28}, "Gold", {193, 120}, 8, {426, 148}},
    {{310, 167, 116, 28}, "Muskets", {193, 167}, 7, {426, 195}},
    {{751, 73, 66, 28}, "Trust", {633, 73}, 3, {647, 101}},
    {{750, 120, 116, 28}, "Supplies", {633, 120}, 8, {696, 148}},
    {{750, 167, 116, 28}, "Horses", {633, 167}, 7, {696, 195}},
};
constexpr std::int32_t kSeiryokuCaptionWidth = 110;
constexpr button_record kSeiryokuStepLook = {31052, 31064, 31076, 31088, 31088, ""};
constexpr button_record kSeiryokuEditLook = {31698, 31699, 31700, 31701, 31701, ""};
constexpr button_record kSeiryokuOkLook = {31035, 31036, 31037, 31038, 31038, ""};
constexpr button_record kSeiryokuCancelLook = {31027, 31028, 31029, 31030, 31030, ""};
constexpr layout_rect kSeiryokuResetRect{475, 71, 120, 26};
constexpr const char* kSeiryokuStepLabels[4] = {"99", "+", "-", "0"};
// Runs parallel to the labels above. The button labelled "0" is not an assignment but a step of
// -99, and "99" is a step of +99; both go through AdjustTraits like the single steps.
constexpr std::int32_t kSeiryokuStepDeltas[4] = {99, 1, -1, -99};
constexpr CPoint kSeiryokuStepAt{931, 273};
constexpr std::int32_t kSeiryokuStepPitch = 42;
constexpr CSize kSeiryokuStepSize{48, 32};
constexpr CSize kSeiryokuEditSize{32, 28};
constexpr CSize kSeiryokuDecisionSize{104, 48};
constexpr layout_rect kSeiryokuStanceRect{421, 71, 48, 26};
constexpr std::int32_t kSeiryokuStancePictures[3] = {30125, 30124, 30123};
constexpr layout_rect kSeiryokuCrestRect{22, 48, 20, 20};
constexpr layout_rect kSeiryokuFaceRect{32, 77, 120, 70};
constexpr layout_rect kSeiryokuTraitRect{24, 241, 846, 254};
constexpr std::int32_t kSeiryokuTraitTabs = 1;
constexpr std::int32_t kSeiryokuTraitListFlags = 0;
constexpr layout_rect kSeiryokuNameRect{42, 48, 260, 20};
constexpr layout_rect kSeiryokuLordRect{32, 148, 120, 20};
constexpr layout_rect kSeiryokuTraitsCaptionRect{26, 208, 80, 20};
constexpr layout_rect kSeiryokuGuideRect{150, 20, 800, 20};
constexpr std::int32_t kSeiryokuHoverSound = 57;
constexpr std::int32_t kSeiryokuCancelSound = 37;

// Valid only for image buttons, because the cast is not checked. Null gives -1, which OnClick has
// to let fall through to its final branch.
std::int32_t SeiryokuButtonId(const widget* button) {
  return button != nullptr ? static_cast<const image_button*>(button)->user_value : -1;
}

}  // namespace

// Only stores the clan. The values are read in Initialize, so edits made to the clan between
// construction and opening are still picked up.
CEditSeiryokuDlg::CEditSeiryokuDlg(CSeiryoku* clan)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      clan_(clan) {}

CEditSeiryokuDlg::~CEditSeiryokuDlg() {
  // The comparison keeps a dialog from clearing the pointer of another one that has registered
  // itself since. This also covers a dialog destroyed without Finalize having run.
  if (g_openSeiryokuValues == &values_) g_openSeiryokuValues = nullptr;
}

const SeiryokuEditValues* CEditSeiryokuDlg::GetOpenValues() { return g_openSeiryokuValues; }

// Loads the working copy, publishes it, builds the widgets once and then brings them in line with
// the values. The order matters: Build and the box refresh need the loaded values, and the locks
// come last because they blank boxes the loop has just filled.
void CEditSeiryokuDlg::Initialize() {
  result = 0;
  values_.InitFromSeiryoku(clan_);
  g_openSeiryokuValues = &values_;
  // Guarded so that a repeated call reuses the widgets and only reloads what they show.
  if (frame_ == nullptr) Build();
  for (std::int32_t k = 0; k < SV::kEditedValues; ++k) {
    // Each box gets the same 0 to maximum range that OnClick hands to the calculator, so both ways
    // of entering a number agree.
    boxes_[std::size_t(k)]->SetRange(0, SV::GetMaximum(k));
    RefreshBox(k);
  }
  SetGuide(esy::kGuideMsg);
  // A locked value shows an empty box and has neither typing nor a calculator. RefreshBox tests
  // the same lock, so later refreshes leave the box blank.
  if (values_.IsFriendshipLocked()) {
    boxes_[SV::kFriendship]->SetText("");
    boxes_[SV::kFriendship]->Disable();
    buttons_[esy::kFriendshipEdit]->SetEnabled(false);
  }
  // Without the clan's feature flag muskets cannot be edited; a missing clan is treated the same.
  // The disabled edit button then serves as the marker that RefreshBox and OnEnter look at, so it
  // must not be enabled for another reason.
  if (clan_ == nullptr || !clan_->TestFlag(esy::kFeatureFlagA)) {
    boxes_[SV::kMuskets]->SetText("");
    boxes_[SV::kMuskets]->Disable();
    buttons_[esy::kMusketEdit]->SetEnabled(false);
  }
  RefreshStatus();
  fade_dialog_base::Initialize();
}

// Withdraws the published values when the dialog closes, even if the dialog object itself lives
// on.
void CEditSeiryokuDlg::Finalize() {
  if (g_openSeiryokuValues == &values_) g_openSeiryokuValues = nullptr;
  fade_dialog_base::Finalize();
}

void CEditSeiryokuDlg::Build() {
  const CSize screen = GetUiHost().GetScreenSize();
  // The frame starts 302 above the middle and is 515 high, so it ends 213 below the middle. On a
  // 1080 high screen that is 238 to 753.
  frame_ = MakeDataEditFrame(this, kSeiryokuFrameImage,
                             {screen.cx / 2 - kSeiryokuFrameSize.cx / 2, screen.cy / 2 - 302,
                              kSeiryokuFrameSize.cx, kSeiryokuFrameSize.cy});
  for (const dialog_part& part : kSeiryokuParts) MakeDialogPart(frame_, part);
  // A missing clan or lord is tolerated throughout: pictures get id -1 and labels an empty text.
  const CBushou* lord = clan_ != nullptr ? clan_->GetDaimyou() : nullptr;
  CreatePictureWidgetById(frame_, clan_ != nullptr ? clan_->GetKamonPictureId(0) : -1,
                          kSeiryokuCrestRect);
  CreatePictureWidgetById(frame_, lord != nullptr ? lord->GetKaoPictureId(2) : -1,
                          kSeiryokuFaceRect);
  // The first picture is only a placeholder; RefreshStatus replaces it with the one for the
  // current innovation before the dialog opens.
  stance_ = CreatePictureWidgetById(frame_, kSeiryokuStancePictures[0], kSeiryokuStanceRect);
  CreateTextLabel(frame_, {clan_ != nullptr ? clan_->GetName() : "", 12, 0}, kSeiryokuNameRect);
  CreateTextLabel(frame_, {lord != nullptr ? lord->GetNameTwoLines() : "", 12, 0},
                  kSeiryokuLordRect);
  CreateTextLabel(frame_, {"Traits", 12, 19}, kSeiryokuTraitsCaptionRect);
  guide_ = CreateTextLabel(frame_, {"", 12, 0}, kSeiryokuGuideRect);

  // The id serves twice, as the button's identity in the shared handlers and as its index in
  // buttons_. Ids must therefore be unique and lie within that array.
  const auto bind = [this](image_button* button, std::int32_t id) {
    HitWholeButton(button)->user_value = id;
    button->sig_click.Connect([this](widget* w) { OnClick(w); });
    button->sig_enter.Connect([this](widget* w) { OnEnter(w); });
    button->sig_leave.Connect([this](widget* w) { OnLeave(w); });
    buttons_[std::size_t(id)] = button;
  };
  button_record reset = kSeiryokuStepLook;
  reset.label = "Undo Setting";
  image_button* resetButton = CreateImageButton3(frame_, reset, kSeiryokuResetRect);
  resetButton->enter_sound = kSeiryokuHoverSound;
  bind(resetButton, esy::kResetInnovation);
  // The button number is also the index into labels and deltas. The steps are stacked 42 apart, so
  // the fourth is at y = 273 + 3 * 42 = 399.
  for (std::int32_t i = 0; i < 4; ++i) {
    button_record step = kSeiryokuStepLook;
    step.label = kSeiryokuStepLabels[i];
    image_button* button =
        CreateImageButton3(frame_, step,
                           {kSeiryokuStepAt.x, kSeiryokuStepAt.y + kSeiryokuStepPitch * i,
                            kSeiryokuStepSize.cx, kSeiryokuStepSize.cy});
    button->enter_sound = kSeiryokuHoverSound;
    bind(button, esy::kFirstStep + i);
  }
  for (std::int32_t k = 0; k < SV::kEditedValues; ++k) {
    const SeiryokuValueRow& row = kSeiryokuValues[k];
    info_row_layout caption;
    caption.x = row.captionAt.x;
    caption.y = row.captionAt.y;
    caption.captionWidth = kSeiryokuCaptionWidth;
    caption.captionText = row.caption;
    new CInfoRowWidget(frame_, caption);
    // The box is created with a 0 to 0 range; Initialize sets the real maximum afterwards, before
    // the first value is shown.
    boxes_[std::size_t(k)] =
        new CBushouEditInputCtrl(frame_, row.box.x, row.box.y, row.box.width, row.box.height, 0, 0,
                                 row.digits, 1, "", edit_value::kRange, 0, 12, true);
    image_button* edit = CreateImageButton3(
        frame_, kSeiryokuEditLook,
        {row.box.x + row.box.width, row.box.y, kSeiryokuEditSize.cx, kSeiryokuEditSize.cy});
    edit->enter_sound = kSeiryokuHoverSound;
    bind(edit, esy::kFirstEdit + k);
  }
  // OK and Cancel belong to the dialog and not to the frame, because they sit below it. Their
  // positions are thus screen positions: 225 below the middle, 12 under the frame's edge, and from
  // -109 to -5 and 5 to 109 around the centre.
  image_button* ok = CreateImageButton3(this, kSeiryokuOkLook,
                                        {screen.cx / 2 - 109, screen.cy / 2 + 225,
                                         kSeiryokuDecisionSize.cx, kSeiryokuDecisionSize.cy});
  bind(ok, esy::kOk);
  image_button* cancel = CreateImageButton3(
      this, kSeiryokuCancelLook,
      {screen.cx / 2 + 5, screen.cy / 2 + 225, kSeiryokuDecisionSize.cx, kSeiryokuDecisionSize.cy});
  cancel->click_sound = kSeiryokuCancelSound;
  bind(cancel, esy::kCancel);

  std::vector<CTokusei*> traits;
  if (const CWorld* world = GetWorld()) {
    for (std::int32_t t = 0; t < SV::kTraitCount; ++t) {
      CTokusei* trait = world->GetTokusei(t);
      // Only traits with a category from 0 to the last ordinary one are listed; missing records
      // and special categories are skipped, so a row number is not a trait id.
      if (trait != nullptr && trait->GetCategory() >= 0 &&
          trait->GetCategory() <= CTokusei::kLastOrdinaryCategory)
        traits.push_back(trait);
    }
  }
  // Created after the filter since the constructor takes the number of rows.
  traits_ = new CListCtrl<CTokusei>(frame_, kSeiryokuTraitRect.x, kSeiryokuTraitRect.y,
                                    kSeiryokuTraitRect.width, kSeiryokuTraitRect.height,
                                    std::int32_t(traits.size()), kSeiryokuTraitListFlags, nullptr);
  traits_->SetupWithRecords(GetTokuseiListTabs(kSeiryokuTraitTabs), traits.begin(), traits.end(),
                            &GetTokuseiColumn, 0, false, false);
  traits_->SetPassEventsToParent(true);
}

// Collects typed entries by polling: each box with a change mark is read once and its number goes
// through SetValue. The mark is taken off first so that the same entry is not handled again on the
// next call.
void CEditSeiryokuDlg::Update() {
  for (std::int32_t k = 0; k < SV::kEditedValues; ++k) {
    CBushouEditInputCtrl* box = boxes_[std::size_t(k)];
    if (box == nullptr || !box->IsChanged()) continue;
    box->ClearChanged();
    // Saturated first: a long run of digits must not wrap before the clamp.
    SetValue(k, ParseEditNumber(box->GetText()));
  }
  fade_dialog_base::Update();
}

// The common path for typed numbers and calculator results. The box is rewritten from the stored
// value and not from the entry, so it shows what the working copy really holds.
void CEditSeiryokuDlg::SetValue(std::int32_t k, std::int32_t value) {
  values_.Set(k, value);
  RefreshBox(k);
  RefreshStatus();
}

void CEditSeiryokuDlg::RefreshBox(std::int32_t k) {
  // Both tests protect the blank boxes made in Initialize from being filled with a number again.
  if (k == SV::kFriendship && values_.IsFriendshipLocked()) return;
  if (k == SV::kMuskets && !buttons_[esy::kMusketEdit]->IsEnabled()) return;
  boxes_[std::size_t(k)]->SetText(std::to_string(values_.Get(k)).c_str());
}

// Derives the stance picture and the state of two buttons from the working copy. OK is available
// only while something differs, and the undo button only while innovation is fixed. GetStanceClass
// has to return 0 to 2, as its result indexes the pictures directly.
void CEditSeiryokuDlg::RefreshStatus() {
  stance_->SetImage(kSeiryokuStancePictures[GetStanceClass(values_.Get(SV::kInnovation))]);
  buttons_[esy::kOk]->SetEnabled(values_.IsChanged());
  buttons_[esy::kResetInnovation]->SetEnabled(values_.IsInnovationFixed());
}

void CEditSeiryokuDlg::SetGuide(std::int32_t msg) {
  guideMsg_ = msg;
  if (guide_ != nullptr) guide_->SetText(GetMsg(msg));
}

// Applies one relative step to all selected traits. The selection is translated from records to
// trait indices because the working copy is addressed by index; with no selection the id list is
// empty.
void CEditSeiryokuDlg::StepTraits(std::int32_t delta) {
  std::vector<CTokusei*> chosen;
  traits_->GetSelectedRecords(chosen);
  std::vector<std::int32_t> ids;
  for (const CTokusei* trait : chosen) ids.push_back(trait->GetIndex());
  values_.AdjustTraits(ids, delta);
}

void CEditSeiryokuDlg::OnClick(widget* button) {
  const std::int32_t id = SeiryokuButtonId(button);
  // The chain relies on the id layout: the steps lie directly before the edit buttons, and these
  // directly before OK. An id inserted between them would be taken for a step or value and index
  // past the tables.
  if (id == esy::kResetInnovation) {
    values_.ResetInnovation();
    // Needed here because the RefreshStatus at the end updates the picture and buttons but no
    // value box.
    RefreshBox(SV::kInnovation);
  } else if (id >= esy::kFirstStep && id < esy::kFirstEdit) {
    StepTraits(kSeiryokuStepDeltas[id - esy::kFirstStep]);
  } else if (id >= esy::kFirstEdit && id < esy::kOk) {
    const std::int32_t k = id - esy::kFirstEdit;
    const CPoint at = frame_->GetAbsolutePosition();
    std::int32_t entered = 0;
    // The value is stored only if the calculator reports a confirmed entry; otherwise entered is
    // ignored and the working copy stays as it was.
    if (RunEditCalculator(at.x + kSeiryokuValues[k].calculatorAt.x,
                          at.y + kSeiryokuValues[k].calculatorAt.y, values_.Get(k), 0,
                          SV::GetMaximum(k), entered))
      SetValue(k, entered);
  } else if (id == esy::kOk) {
    // The single place where the dialog writes to the clan. Until OK is clicked all changes, trait
    // steps included, live in values_ alone.
    ApplySeiryokuEditValues(clan_, values_);
    result = 1;
    Close();
    // OK and Cancel leave early, so the status is refreshed only for clicks that keep the dialog
    // in use.
    return;
  } else if (id == esy::kCancel) {
    CancelWithConfirm();
    return;
  } else {
    return;
  }
  RefreshStatus();
}

void CEditSeiryokuDlg::OnEnter(widget* button) {
  const std::int32_t id = SeiryokuButtonId(button);
  // Explains why the musket button cannot be used. Other buttons keep the general guide, which
  // OnLeave puts back.
  if (id == esy::kMusketEdit && !buttons_[esy::kMusketEdit]->IsEnabled())
    SetGuide(esy::kNoMusketsMsg);
}

void CEditSeiryokuDlg::OnLeave(widget*) { SetGuide(esy::kGuideMsg); }

void CEditSeiryokuDlg::CancelWithConfirm() {
  // An unchanged working copy closes without a question. Answering no returns to the dialog with
  // the edits intact; otherwise they are dropped along with values_, and there is nothing to undo
  // in the clan.
  if (values_.IsChanged() && !AskYesNo(GetMsg(esy::kCancelQuestionMsg))) return;
  result = 0;
  Close();
}

void CEditSeiryokuDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    // The sound is played by hand because this path bypasses the Cancel button, which has the same
    // sound as its click_sound.
    GetUiHost().PlaySe(kSeiryokuCancelSound, 0, 3);
    CancelWithConfirm();
    return;
  }
  fade_dialog_base::OnRButtonUp(event);
}

// The dialog lives on the stack for the length of the modal run, so its working copy is gone on
// return. Any result other than 1 is reported as 0, meaning that nothing was applied.
std::int32_t RunEditSeiryoku(CSeiryoku& clan) {
  CEditSeiryokuDlg dlg(&clan);
  return RunModalDialog(dlg) == 1 ? 1 : 0;
}
