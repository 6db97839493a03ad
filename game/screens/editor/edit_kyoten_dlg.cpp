// The in-game base edit.
#include "game/screens/editor/edit_kyoten_dlg.h"

#include <algorithm>
#include <string>

#include "game/core/param_table.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_tables.h"
#include "game/save/edit_bushou_checks.h"
#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/editor/bushou_edit_pages.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/screens/editor/edit_kyoten_kaishuu_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"

namespace eky = edit_kyoten;
using KV = KyotenEditValues;

namespace {

constexpr CSize kKyotenFrameSize{1004, 515};
constexpr std::int32_t kKyotenFrameImage = 30168;
constexpr dialog_part kKyotenParts[] = {
    {dialog_part_kind::kPicture, {18, 10, 130, 32}, 29141},
    {dialog_part_kind::kLine, {18, 41, 972, 2}},
    {dialog_part_kind::kLine, {18, 287, 972, 2}},
    {dialog_part_kind::kFrame, {578, 299, 412, 44}, 31368},
};
// The eight values: caption row, box (with its text inset), digits, calculator place and
// maximum label.
struct KyotenValueRow {
  const char* caption;
  CPoint at;
  CPoint inset;
  std::int32_t digits;
  CPoint calculatorAt;
  std::int32_t maximumWidth;
};
// The row number serves as value index, button id and offset from KV::kFirstValue, so the order
// must match KyotenEditValues. The first three rows also carry a gauge.
constexpr KyotenValueRow kKyotenValues[KV::kValueCount] = {
    {"Crops", {18, 93}, {23, 2}, 4, {275, 121}, 50},
    {"Crafts", {333, 93}, {23, 2}, 4, {590, 121}, 50},
    {"Conscripts", {648, 93}, {23, 2}, 4, {735, 121}, 50},
    {"Population", {18, 168}, {18, 2}, 5, {275, 196}, 70},
    {"Popularity", {333, 168}, {28, 2}, 3, {590, 196}, 40},
    {"Soldiers", {648, 168}, {13, 2}, 5, {735, 196}, 70},
    {"HP", {18, 243}, {18, 2}, 5, {275, 271}, 50},
    {"Morale", {333, 243}, {18, 2}, 5, {590, 271}, 60},
};
// From a row's caption: the box, the edit button and the maximum label.
constexpr std::int32_t kKyotenBoxDx = 99;
// Example for Crops at (18, 93): the box starts at x 18 + 99 = 117, the edit button at 18 + 257 =
// 275 and the maximum label at (204, 95). The calculator's (275, 121) is right under that button,
// since 93 + 28 = 121. In the third column it lies further left, at 735 instead of 905.
constexpr CSize kKyotenBoxSize{86, 28};
constexpr std::int32_t kKyotenEditDx = 257;
constexpr CSize kKyotenEditSize{32, 28};
constexpr CPoint kKyotenMaximumD{186, 2};
constexpr std::int32_t kKyotenCaptionWidth = 88;
constexpr std::int32_t kKyotenGaugeDy = 29;
constexpr CSize kKyotenGaugeSize{254, 12};
// One place per design category, in category order: four in the upper row at steps of 223, three
// in the lower.
constexpr CPoint kKyotenSlotPlaces[KV::kCategories] = {
    {110, 353}, {333, 353}, {556, 353}, {779, 353}, {110, 437}, {333, 437}, {556, 437}};
constexpr button_record kKyotenEditLook = {31698, 31699, 31700, 31701, 31701, ""};
constexpr button_record kKyotenOkLook = {31035, 31036, 31037, 31038, 31038, ""};
constexpr button_record kKyotenCancelLook = {31027, 31028, 31029, 31030, 31030, ""};
constexpr button_record kKyotenReleaseLook = {29530, 29531, 29532, 29533, 29533, ""};
constexpr layout_rect kKyotenReleaseRect{874, 307, 104, 32};
constexpr CSize kKyotenDecisionSize{104, 48};
constexpr layout_rect kKyotenCrestRect{22, 51, 20, 20};
constexpr layout_rect kKyotenNameRect{42, 51, 100, 20};
constexpr layout_rect kKyotenGuideRect{150, 20, 800, 20};
constexpr layout_rect kKyotenRatingCaptions[2] = {{127, 303, 60, 20}, {127, 323, 60, 20}};
constexpr const char* kKyotenRatingNames[2] = {"Vs. Blockade", "Vs. Storm"};
constexpr layout_rect kKyotenRatings[2] = {{283, 303, 20, 20}, {283, 323, 20, 20}};
constexpr layout_rect kKyotenCostCaptionRect{587, 311, 60, 20};
constexpr CPoint kKyotenCostAt{641, 311};
constexpr CSize kKyotenCostCell{8, 20};
constexpr std::int32_t kKyotenHoverSound = 57;
constexpr std::int32_t kKyotenCancelSound = 37;

// The design slot.
constexpr CSize kSlotSize{200, 100};
constexpr layout_rect kSlotFrame{0, 0, 212, 64};
constexpr layout_rect kSlotButton{8, 5, 146, 26};
constexpr layout_rect kSlotLine{8, 35, 196, 2};
constexpr layout_rect kSlotName{8, 40, 80, 20};
constexpr CPoint kSlotGaugeAt{164, 8};
constexpr button_record kSlotLook = {29530, 29531, 29532, 29533, 29533, ""};

std::int32_t KyotenButtonId(const widget* button) {
  // Unchecked cast: only image buttons may reach the handlers that use it. Null gives -1, which
  // matches no value, slot or decision button.
  return button != nullptr ? static_cast<const image_button*>(button)->user_value : -1;
}

bool IsFixedDesign(const CKaishuuDesign* design) {
  // A null design is not fixed, so an empty slot can still be clicked to choose one.
  return design != nullptr && std::find(eky::kFixedDesigns.begin(), eky::kFixedDesigns.end(),
                                        design->GetIndex()) != eky::kFixedDesigns.end();
}

}  // namespace

// ---- CKyotenDesignSlotWidget ----------------------------------------------------------------

CKyotenDesignSlotWidget::CKyotenDesignSlotWidget(widget* parent, std::int32_t x, std::int32_t y,
                                                 const KyotenEditValues& values,
                                                 std::int32_t category)
    : widget(parent, x, y, kSlotSize.cx, kSlotSize.cy, 1), values_(values), category_(category) {
  SetPassEventsToParent(true);
  MakeDialogPart(this, {dialog_part_kind::kFrame, kSlotFrame, 30168});
  // The shared look is constant, so each slot takes a copy to put its category's name on.
  button_record look = kSlotLook;
  look.label = GetDesignCategoryName(category_);
  button_ = CreateImageButton3(this, look, kSlotButton);
  MakeDialogPart(this, {dialog_part_kind::kLine, kSlotLine});
  name_ = CreateTextLabel(this, {"", 12, 0}, kSlotName);
  gauge_ = new CKaishuuCostGauge(this, kSlotGaugeAt.x, kSlotGaugeAt.y, kKyotenCostCell.cx,
                                 kKyotenCostCell.cy);
}

void CKyotenDesignSlotWidget::Initialize() {
  widget::Initialize();
  // The constructor leaves the name empty and the gauge unset; this is their first filling.
  RefreshDisplay();
}

void CKyotenDesignSlotWidget::RefreshDisplay() {
  const CKaishuuDesign* design = values_.GetDesign(category_);
  name_->SetText(design != nullptr ? design->GetName() : "");
  // An empty slot shows no name and a cost of 0.
  const std::int32_t cost = design != nullptr ? design->GetCost() : 0;
  // All four thresholds are equal because a slot shows one design's cost only; planned cost and
  // capacity belong to the dialog's own gauge.
  gauge_->SetThresholds({cost, cost, cost, cost});
  // A fixed design cannot be exchanged, so its button is greyed. OnButtonEnter explains this in
  // the guide line.
  button_->SetEnabled(!IsFixedDesign(design));
}

// ---- CEditKyotenDlg -------------------------------------------------------------------------

CEditKyotenDlg::CEditKyotenDlg(CKyoten* base)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      base_(base) {}

void CEditKyotenDlg::Initialize() {
  result = 0;
  // The working copy is filled before Build and RefreshDisplay, as both rely on it: the slots are
  // made with it and the display reads its numbers.
  values_.InitFromKyoten(base_);
  // The controls are made once and kept for a later Initialize. The crest and the name are set
  // only in Build.
  if (frame_ == nullptr) Build();
  SetGuide(eky::kGuideMsg);
  // Nothing to release where the base's own capacity is the released one.
  release_->SetEnabled(CKyoten::GetMaxCost(base_, true) !=
                       GetParam(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3));
  // Needs the boxes, gauges and slots to exist, so it has to follow Build.
  RefreshDisplay();
  fade_dialog_base::Initialize();
}

void CEditKyotenDlg::Build() {
  const CSize screen = GetUiHost().GetScreenSize();
  frame_ = MakeDataEditFrame(this, kKyotenFrameImage,
                             {screen.cx / 2 - kKyotenFrameSize.cx / 2, screen.cy / 2 - 302,
                              kKyotenFrameSize.cx, kKyotenFrameSize.cy});
  for (const dialog_part& part : kKyotenParts) MakeDialogPart(frame_, part);
  // A base without an owner gets picture id -1, and a null base an empty name.
  const CSeiryoku* owner = base_ != nullptr ? base_->GetSeiryoku() : nullptr;
  CreatePictureWidgetById(frame_, owner != nullptr ? owner->GetKamonPictureId(0) : -1,
                          kKyotenCrestRect);
  CreateTextLabel(frame_, {base_ != nullptr ? base_->GetName() : "", 12, 0}, kKyotenNameRect);
  guide_ = CreateTextLabel(frame_, {"", 12, 0}, kKyotenGuideRect);
  // Gives a button its id and the shared handlers. The handlers know the button only by this id,
  // so each bound button needs its own.
  const auto bind = [this](image_button* button, std::int32_t id) {
    HitWholeButton(button)->user_value = id;
    button->sig_click.Connect([this](widget* w) { OnButtonClick(w); });
    button->sig_enter.Connect([this](widget* w) { OnButtonEnter(w); });
    button->sig_leave.Connect([this](widget* w) { OnButtonLeave(w); });
  };
  for (std::int32_t i = 0; i < KV::kValueCount; ++i) {
    const KyotenValueRow& row = kKyotenValues[std::size_t(i)];
    info_row_layout caption;
    caption.x = row.at.x;
    caption.y = row.at.y;
    caption.captionWidth = kKyotenCaptionWidth;
    caption.captionText = row.caption;
    new CInfoRowWidget(frame_, caption);
    // The final range and text come from RefreshDisplay, which knows the maxima.
    boxes_[std::size_t(i)] = new CBushouEditInputCtrl(
        frame_, row.at.x + kKyotenBoxDx, row.at.y, kKyotenBoxSize.cx, kKyotenBoxSize.cy,
        row.inset.x, row.inset.y, row.digits, 1, "", edit_value::kRange, 0, 12, true);
    image_button* edit = CreateImageButton3(
        frame_, kKyotenEditLook,
        {row.at.x + kKyotenEditDx, row.at.y, kKyotenEditSize.cx, kKyotenEditSize.cy});
    edit->enter_sound = kKyotenHoverSound;
    // The row index is the id, so OnButtonClick can use it directly as the value's index.
    bind(edit, i);
    buttons_[std::size_t(i)] = edit;
    maxima_[std::size_t(i)] = CreateTextLabel(
        frame_, {"", 12, 0},
        {row.at.x + kKyotenMaximumD.x, row.at.y + kKyotenMaximumD.y, row.maximumWidth, 20});
    // Only Crops, Crafts and Conscripts have a gauge; RefreshDisplay loops over the same three.
    if (i < 3)
      gauges_[std::size_t(i)] = new gauge_widget(
          frame_, {row.at.x, row.at.y + kKyotenGaugeDy, kKyotenGaugeSize.cx, kKyotenGaugeSize.cy},
          0, 100, 0);
  }
  info_row_layout upgrade;
  upgrade.x = 18;
  upgrade.y = 309;
  upgrade.captionWidth = kKyotenCaptionWidth;
  upgrade.captionText = "Upgrade";
  new CInfoRowWidget(frame_, upgrade);
  for (std::size_t r = 0; r < 2; ++r) {
    CreateTextLabel(frame_, {kKyotenRatingNames[r], 12, 19}, kKyotenRatingCaptions[r]);
    ratings_[r] = CreateTextLabel(frame_, {"", 12, 0}, kKyotenRatings[r]);
  }
  CreateTextLabel(frame_, {"Space", 12, 19}, kKyotenCostCaptionRect);
  cost_ = new CKaishuuCostGauge(frame_, kKyotenCostAt.x, kKyotenCostAt.y, kKyotenCostCell.cx,
                                kKyotenCostCell.cy);
  release_ = CreateImageButton3(frame_, kKyotenReleaseLook, kKyotenReleaseRect);
  HitWholeButton(release_);
  release_->enter_sound = kKyotenHoverSound;
  // Not bound through the helper: this button has no id and its own three handlers, because its
  // guide text depends on the release state.
  release_->sig_click.Connect([this](widget*) { OnReleaseClick(); });
  release_->sig_enter.Connect([this](widget*) { OnReleaseEnter(); });
  release_->sig_leave.Connect([this](widget*) { OnReleaseLeave(); });
  for (std::int32_t c = 0; c < KV::kCategories; ++c) {
    const CPoint at = kKyotenSlotPlaces[std::size_t(c)];
    CKyotenDesignSlotWidget* slot = new CKyotenDesignSlotWidget(frame_, at.x, at.y, values_, c);
    // Slot ids must stay clear of the value ids and of OK and Cancel, since OnButtonClick tests
    // those first.
    bind(slot->GetButton(), eky::kFirstSlot + c);
    slots_[std::size_t(c)] = slot;
  }
  // OK and Cancel are children of the dialog, not of the frame, so they are placed from the
  // screen's centre. At 1920 by 1080 the frame spans y 238 to 753 and the two buttons start at 540
  // + 225 = 765.
  image_button* ok = CreateImageButton3(
      this, kKyotenOkLook,
      {screen.cx / 2 - 109, screen.cy / 2 + 225, kKyotenDecisionSize.cx, kKyotenDecisionSize.cy});
  bind(ok, eky::kOk);
  buttons_[eky::kOk] = ok;
  image_button* cancel = CreateImageButton3(
      this, kKyotenCancelLook,
      {screen.cx / 2 + 5, screen.cy / 2 + 225, kKyotenDecisionSize.cx, kKyotenDecisionSize.cy});
  cancel->click_sound = kKyotenCancelSound;
  bind(cancel, eky::kCancel);
  buttons_[eky::kCancel] = cancel;
}

void CEditKyotenDlg::Update() {
  for (std::int32_t i = 0; i < KV::kValueCount; ++i) {
    CBushouEditInputCtrl* box = boxes_[std::size_t(i)];
    // Typed input is polled here once per update; boxes without a change are skipped.
    if (box == nullptr || !box->IsChanged()) continue;
    // Saturated first: a long run of digits must not wrap before the clamp.
    SetValue(i, ParseEditNumber(box->GetText()));
    // Cleared after SetValue, which rewrites the box's text through RefreshDisplay. Clearing last
    // means that rewrite cannot be taken for new typing in this box.
    box->ClearChanged();
  }
  fade_dialog_base::Update();
}

void CEditKyotenDlg::SetValue(std::int32_t i, std::int32_t value) {
  // The index runs from 0 to KV::kValueCount - 1 and is moved to the current values' part of the
  // working copy. The calculator and the boxes both come through here.
  values_.SetValue(KV::kFirstValue + i, value);
  // A full refresh, because the box must show the value as it was stored, not as it was typed, and
  // OK may have to change state.
  RefreshDisplay();
}

void CEditKyotenDlg::RefreshDisplay() {
  for (std::int32_t i = 0; i < KV::kValueCount; ++i) {
    // The maxima sit at the value's own index and the current values from KV::kFirstValue on.
    // Conscripts (index 2) are bounded by their effective maximum instead of the plain one.
    const std::int32_t maximum = values_.Get(i == 2 ? KV::kEffectiveMax2 : i);
    // The range is set before the text, so the new number meets the new limits and not those of
    // the last refresh.
    boxes_[std::size_t(i)]->SetRange(0, maximum);
    boxes_[std::size_t(i)]->SetText(std::to_string(values_.Get(KV::kFirstValue + i)).c_str());
    maxima_[std::size_t(i)]->SetText("/" + std::to_string(maximum));
  }
  const std::int32_t total = values_.GetTotalCost();
  // Used cost, then used plus planned cost, then capacity. With a total of 10, a planned extra of
  // 3 and a capacity of 20 this gives 10, 10, 13, 20.
  cost_->SetThresholds(
      {total, total, total + values_.GetPlannedExtraCost(), values_.GetCapacity()});
  // The slots have no change notice of their own and are redrawn from the working copy here.
  for (CKyotenDesignSlotWidget* slot : slots_) slot->RefreshDisplay();
  // Design stat 0 feeds the "Vs. Blockade" rank and stat 1 "Vs. Storm", in the order of
  // kKyotenRatingNames.
  ratings_[0]->SetText(GetRatingRankText(TaihouiRankOf(values_.SumDesignStat(0))));
  ratings_[1]->SetText(GetRatingRankText(TaikyoukouRankOf(values_.SumDesignStat(1))));
  for (std::int32_t k = 0; k < 3; ++k) {
    gauge_widget* gauge = gauges_[std::size_t(k)];
    // The gauge is scaled to the plain maximum, also for Conscripts, so that their lower limit can
    // show as a mark on it.
    const std::int32_t maximum = values_.Get(k);
    gauge->range = 100;
    // Whole percent, rounded down: 450 of 800 gives 56. The test keeps a maximum of 0 from
    // dividing by zero.
    gauge->value0 = maximum > 0 ? values_.Get(KV::kFirstValue + k) * 100 / maximum : 0;
    gauge->value3 = 0;
    gauge->value4 = 100;
    // The conscripts' limit mark, while it lies below their maximum.
    gauge->value5 = k == 2 && values_.Get(KV::kEffectiveMax2) != maximum && maximum > 0
                        ? values_.Get(KV::kEffectiveMax2) * 100 / maximum
                        : 0;
    // The fields above are assigned directly, so the gauge has to be laid out again by hand.
    gauge->Layout();
  }
  // The label names what the next click will do, not the present state.
  release_->SetText(values_.IsReleased() ? "Reset" : "Release All");
  buttons_[eky::kOk]->SetEnabled(values_.IsChanged());
}

void CEditKyotenDlg::SetGuide(std::int32_t msg) {
  // The id is stored even when the label has not been built yet.
  guideMsg_ = msg;
  if (guide_ != nullptr) guide_->SetText(GetMsg(msg));
}

void CEditKyotenDlg::ChooseDesign(std::int32_t category) {
  // The dialog is disabled while the nested modal choice runs and enabled again as the last step,
  // after the display is up to date.
  SetDisabled(true);
  values_.Set(KV::kChoosing, category);
  const CKaishuuDesign* saved = values_.GetDesign(category);
  // The slot's present design is kept so that a cancelled choice can be undone; -1 stands for an
  // empty slot.
  values_.Set(KV::kSavedDesign, saved != nullptr ? saved->GetIndex() : -1);
  // The choice works on this dialog's own working copy, so what it sets there is in place before
  // it is accepted.
  CEditKyotenKaishuuDlg choice(values_, base_, category);
  if (RunModalDialog(choice) == 1) {
    // An accepted design can change the maxima, so the current values are brought back within them
    // before they are shown.
    values_.ClampToMaxima();
  } else {
    // Puts back the design index saved above, -1 included, whatever was tried in the meantime.
    values_.Set(KV::kFirstDesign + category, values_.Get(KV::kSavedDesign));
  }
  // Ends the choosing state on both paths. The saved design may be reset only now, after the
  // restore has read it.
  values_.Set(KV::kChoosing, -1);
  values_.Set(KV::kSavedDesign, 0);
  RefreshDisplay();
  SetDisabled(false);
}

void CEditKyotenDlg::OnButtonClick(widget* button) {
  const std::int32_t id = KyotenButtonId(button);
  if (id >= 0 && id < KV::kValueCount) {
    // The calculator opens at screen coordinates while the table's places are relative to the
    // frame, so the frame's absolute position is added.
    const CPoint at = frame_->GetAbsolutePosition();
    const CPoint pad = kKyotenValues[std::size_t(id)].calculatorAt;
    // The same limit that RefreshDisplay gives the box, so typing and calculator accept the same
    // range.
    const std::int32_t maximum = values_.Get(id == 2 ? KV::kEffectiveMax2 : id);
    std::int32_t entered = 0;
    // The entered number counts only when the calculator reports success; otherwise the value
    // stays as it was.
    if (RunEditCalculator(at.x + pad.x, at.y + pad.y, values_.Get(KV::kFirstValue + id), 0, maximum,
                          entered))
      SetValue(id, entered);
  } else if (id == eky::kOk) {
    // The edits live in the working copy until here, so leaving by Cancel needs nothing undone on
    // the base.
    CommitKyotenEditValues(values_);
    result = 1;
    Close();
  } else if (id == eky::kCancel) {
    CancelWithConfirm();
  } else if (id >= eky::kFirstSlot && id < eky::kFirstSlot + KV::kCategories) {
    // Turns the button id back into the category that Build added to kFirstSlot.
    ChooseDesign(id - eky::kFirstSlot);
  }
}

void CEditKyotenDlg::OnButtonEnter(widget* button) {
  const std::int32_t id = KyotenButtonId(button);
  if (button == nullptr) return;
  // A greyed slot explains why it cannot be changed. A greyed button with an id below kFirstSlot
  // leaves the guide text as it is.
  if (static_cast<const image_button*>(button)->IsEnabled())
    SetGuide(eky::kGuideMsg);
  else if (id >= eky::kFirstSlot)
    SetGuide(eky::kFixedDesignMsg);
}

void CEditKyotenDlg::OnButtonLeave(widget*) { SetGuide(eky::kGuideMsg); }

void CEditKyotenDlg::OnReleaseClick() {
  values_.ToggleRelease();
  RefreshDisplay();
  // Read after the toggle, so the text fits the state just reached: kReleaseMsg while not
  // released, the message after it once released. OnReleaseEnter picks by the same rule.
  SetGuide(eky::kReleaseMsg + (values_.IsReleased() ? 1 : 0));
}

void CEditKyotenDlg::OnReleaseEnter() {
  SetGuide(eky::kReleaseMsg + (values_.IsReleased() ? 1 : 0));
}

void CEditKyotenDlg::OnReleaseLeave() { SetGuide(eky::kGuideMsg); }

void CEditKyotenDlg::CancelWithConfirm() {
  // Unchanged values close at once. A refused question keeps the dialog and its edits.
  if (values_.IsChanged() && !AskYesNo(GetMsg(eky::kCancelQuestionMsg))) return;
  result = 0;
  Close();
}

void CEditKyotenDlg::OnRButtonUp(const input_event& event) {
  // Acts like the Cancel button, but the sound is played by hand because no button was clicked.
  // When cancelling is not allowed the base class handles the release.
  if (IsDialogCancelAllowed()) {
    GetUiHost().PlaySe(kKyotenCancelSound, 0, 3);
    CancelWithConfirm();
    return;
  }
  fade_dialog_base::OnRButtonUp(event);
}

std::int32_t RunEditKyoten(CKyoten& base) {
  // Taking a reference means the dialog gets a real base here, although Build also copes with
  // null.
  CEditKyotenDlg dlg(&base);
  // 1 is returned only after OK has committed; every other way out gives 0.
  return RunModalDialog(dlg) == 1 ? 1 : 0;
}
