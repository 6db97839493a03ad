// The design choice of the base edit.
#include "game/screens/editor/edit_kyoten_kaishuu_dlg.h"

#include <algorithm>

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/edit/kyoten_edit_values.h"
#include "game/core/node_pool.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"

namespace ekk = edit_kyoten_kaishuu;
using KV = KyotenEditValues;

namespace {

// The frame is placed from the screen's middle in Initialize; part, button and label positions
// below are relative to the frame's corner, not to the screen.
constexpr CSize kKaishuuFrameSize{788, 528};
constexpr std::int32_t kKaishuuFrameImage = 30168;
constexpr dialog_part kKaishuuParts[] = {
    {dialog_part_kind::kFrame, {34, 279, 720, 158}, 30168},
    {dialog_part_kind::kPicture, {18, 10, 130, 32}, 29140},
    {dialog_part_kind::kLine, {14, 41, 764, 2}},
    {dialog_part_kind::kLine, {14, 446, 764, 2}},
    {dialog_part_kind::kLine, {60, 325, 500, 2}},
};
constexpr button_record kKaishuuOkLook = {31035, 31036, 31037, 31038, 31038, ""};
constexpr button_record kKaishuuCancelLook = {31027, 31028, 31029, 31030, 31030, ""};
constexpr button_record kKaishuuEntryLook = {29534, 29535, 29536, 29537, 29536, ""};
constexpr layout_rect kKaishuuOkRect{285, 465, 104, 48};
constexpr layout_rect kKaishuuCancelRect{399, 465, 104, 48};
// The entries: a grid under the title, four to a row.
constexpr CPoint kKaishuuEntryAt{34, 90};
constexpr CSize kKaishuuEntrySize{138, 38};
// The pitch is the distance between the corners of neighbouring entries, so 138 by 38 buttons
// leave gaps of 42 across and 8 down.
constexpr CSize kKaishuuEntryPitch{180, 46};
constexpr std::int32_t kKaishuuEntriesPerRow = 4;
constexpr CPoint kKaishuuTotalAt{604, 53};
constexpr CPoint kKaishuuDesignAt{472, 297};
constexpr CSize kKaishuuCell{8, 20};
constexpr layout_rect kKaishuuGuideRect{14, 53, 360, 20};
constexpr layout_rect kKaishuuSpaceRect{542, 53, 60, 20};
constexpr layout_rect kKaishuuDesignSpaceRect{410, 297, 60, 20};
constexpr layout_rect kKaishuuNameRect{82, 297, 80, 20};
constexpr layout_rect kKaishuuDescriptionRect{60, 335, 500, 100};
constexpr std::int32_t kKaishuuWrapWidth = 500;
constexpr std::int32_t kKaishuuWrapSize = 18;
constexpr std::int32_t kKaishuuCancelSound = 37;
// The clan's feature flags A and B (flag-word bits 8 and 9) unlock designs with flag bits 0
// and 1.
constexpr std::int32_t kClanFeatureA = 8;
constexpr std::int32_t kClanFeatureB = 9;

// The base as the working copy has it, for the candidate rules.
class CWorkingCopyPlan final : public IKaishuuEditPlan {
 public:
  // Keeps a reference and copies nothing, so the plan answers with the current working values and
  // must not outlive them. RefreshList makes one on the stack for a single candidate build.
  explicit CWorkingCopyPlan(const KyotenEditValues& values) : values_(values) {}
  CKaishuuDesign* GetDesign(std::int32_t slot) const override { return values_.GetDesign(slot); }
  std::int32_t GetDevelopment(std::int32_t i) const override {
    // The index counts from the first development value, so i = 2 reads value kFirstValue + 2 of
    // the working copy.
    return values_.Get(KV::kFirstValue + i);
  }
  bool FitsCost(const CKaishuuDesign* design) const override {
    return values_.FitsCapacity(design);
  }

 private:
  const KyotenEditValues& values_;
};

// The cast is unchecked: only image buttons may reach it, which holds for the widgets wired up by
// bind in Initialize. A null widget gives -1, which matches neither OK nor Cancel and turns into
// entry -3, so the range checks of the callers reject it.
std::int32_t KaishuuButtonId(const widget* button) {
  return button != nullptr ? static_cast<const image_button*>(button)->user_value : -1;
}

}  // namespace

// The dialog spans the whole screen and keeps the caller's working copy by reference. Choices
// therefore reach the caller as soon as they are made, while the result only tells it whether they
// were confirmed.
CEditKyotenKaishuuDlg::CEditKyotenKaishuuDlg(KyotenEditValues& values, CKyoten* base,
                                             std::int32_t category)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      values_(values),
      base_(base),
      category_(category) {}

// OK and Cancel have their own pointers; other ids are shifted by kFirstEntry and looked up in the
// entry buttons. With five designs listed, id 6 is entry 4 and id 7 gives null.
image_button* CEditKyotenKaishuuDlg::GetButton(std::int32_t id) const {
  if (id == ekk::kOk) return ok_;
  if (id == ekk::kCancel) return cancel_;
  const std::int32_t entry = id - ekk::kFirstEntry;
  return entry >= 0 && entry < std::int32_t(entryButtons_.size())
             ? entryButtons_[std::size_t(entry)]
             : nullptr;
}

// Searches by pointer identity and returns the position shared by entries_ and entryButtons_, or
// -1 for a design that is not listed, null included.
std::int32_t CEditKyotenKaishuuDlg::EntryOf(const CKaishuuDesign* design) const {
  const auto it = std::find(entries_.begin(), entries_.end(), design);
  return it != entries_.end() ? std::int32_t(it - entries_.begin()) : -1;
}

// Turns the saved design id held in the working copy into the world's design object. This is the
// yardstick for a change: OK and the cancel question both compare against it, not against the
// design shown last.
CKaishuuDesign* CEditKyotenKaishuuDlg::SavedDesign() const {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetKaishuuDesign(values_.Get(KV::kSavedDesign)) : nullptr;
}

void CEditKyotenKaishuuDlg::Initialize() {
  // Starting at 0 makes a close without OK count as a cancel.
  result = 0;
  // The widgets and the entry list are built on the first call only. A repeated call would
  // otherwise add a second set of buttons and append the designs again; the lines after this block
  // refresh the state each time.
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    frame_ = MakeDataEditFrame(this, kKaishuuFrameImage,
                               {screen.cx / 2 - kKaishuuFrameSize.cx / 2, screen.cy / 2 - 258,
                                kKaishuuFrameSize.cx, kKaishuuFrameSize.cy});
    for (const dialog_part& part : kKaishuuParts) MakeDialogPart(frame_, part);
    // The id must be stored on the button because the three handlers are shared and recognise
    // their sender by user_value alone.
    const auto bind = [this](image_button* button, std::int32_t id) {
      HitWholeButton(button)->user_value = id;
      button->sig_click.Connect([this](widget* w) { OnClick(w); });
      button->sig_enter.Connect([this](widget* w) { OnEnter(w); });
      button->sig_leave.Connect([this](widget* w) { OnLeave(w); });
    };
    ok_ = CreateImageButton3(frame_, kKaishuuOkLook, kKaishuuOkRect);
    bind(ok_, ekk::kOk);
    cancel_ = CreateImageButton3(frame_, kKaishuuCancelLook, kKaishuuCancelRect);
    cancel_->click_sound = kKaishuuCancelSound;
    bind(cancel_, ekk::kCancel);
    guide_ = CreateTextLabel(frame_, {"", 12, 0}, kKaishuuGuideRect);
    CreateTextLabel(frame_, {"Space", 12, 19}, kKaishuuSpaceRect);
    CreateTextLabel(frame_, {"Space", 12, 19}, kKaishuuDesignSpaceRect);
    name_ = CreateTextLabel(frame_, {"", 12, 19}, kKaishuuNameRect);
    description_ = CreateTextLabel(frame_, {"", 12, 0}, kKaishuuDescriptionRect);
    total_ = new CKaishuuCostGauge(frame_, kKaishuuTotalAt.x, kKaishuuTotalAt.y, kKaishuuCell.cx,
                                   kKaishuuCell.cy);
    design_ = new CKaishuuCostGauge(frame_, kKaishuuDesignAt.x, kKaishuuDesignAt.y, kKaishuuCell.cx,
                                    kKaishuuCell.cy);
    if (const CWorld* world = GetWorld()) {
      for (std::int32_t id = 0; id < CKaishuuDesign::kCount; ++id) {
        CKaishuuDesign* design = world->GetKaishuuDesign(id);
        if (design == nullptr || !design->IsValid() || design->GetCategory() != category_) continue;
        // The test comes after the filter, so only valid designs of this category count towards
        // the limit, and further ones are left out of the list.
        if (std::int32_t(entries_.size()) == ekk::kMaxEntries) break;
        // The index is taken before the two push_back calls, which keeps entries_, entryButtons_
        // and the button ids in step. Entry 5 gets id 7 and sits in column 1, row 1, at x = 34 +
        // 180 = 214 and y = 90 + 46 = 136.
        const std::int32_t n = std::int32_t(entries_.size());
        button_record look = kKaishuuEntryLook;
        look.label = design->GetName();
        image_button* button = CreateImageButton3(
            frame_, look,
            {kKaishuuEntryAt.x + kKaishuuEntryPitch.cx * (n % kKaishuuEntriesPerRow),
             kKaishuuEntryAt.y + kKaishuuEntryPitch.cy * (n / kKaishuuEntriesPerRow),
             kKaishuuEntrySize.cx, kKaishuuEntrySize.cy});
        bind(button, ekk::kFirstEntry + n);
        entries_.push_back(design);
        entryButtons_.push_back(button);
      }
    }
  }
  // Nothing has been chosen in this run yet; SelectDesign decides about the button from then on.
  ok_->SetEnabled(false);
  RefreshList();
  ShowDesign(nullptr);
  fade_dialog_base::Initialize();
}

// Recomputes which entries can be clicked and the total cost gauge. It has to run after each
// change of the working copy, since both the candidates and the total depend on the designs it
// holds.
void CEditKyotenKaishuuDlg::RefreshList() {
  GameList<CKaishuuDesign*> candidates;
  const CWorkingCopyPlan plan(values_);
  // Passing the plan makes the candidate rules use the edited designs, development and capacity in
  // place of the base's own.
  BuildKaishuuCandidates(candidates, base_, category_, nullptr, &plan);
  const CKaishuuDesign* current = values_.GetDesign(category_);
  for (std::size_t n = 0; n < entries_.size(); ++n) {
    // The current design stays disabled even if the candidate list contains it, so a click on an
    // entry is always a real change.
    const bool offered = entries_[n] != current && std::find(candidates.begin(), candidates.end(),
                                                             entries_[n]) != candidates.end();
    entryButtons_[n]->SetEnabled(offered);
  }
  const std::int32_t total = values_.GetTotalCost();
  // The first three thresholds coincide at the total and the last is the capacity: a total of 12
  // with a capacity of 20 gives {12, 12, 12, 20}.
  total_->SetThresholds({total, total, total, values_.GetCapacity()});
}

void CEditKyotenKaishuuDlg::ShowDesign(const CKaishuuDesign* design) {
  // Null stands for the design now in the working copy, which is how the panel falls back after a
  // hover or a choice. If the slot is empty too, the texts and gauge keep what they showed before.
  if (design == nullptr) design = values_.GetDesign(category_);
  if (design == nullptr) return;
  name_->SetText(design->GetName());
  description_->SetText(
      WrapTextToScratch(design->GetDescription(0), kKaishuuWrapWidth, kKaishuuWrapSize));
  const std::int32_t cost = design->GetCost();
  design_->SetThresholds({cost, cost, cost, cost});
}

void CEditKyotenKaishuuDlg::SetGuide(std::int32_t msg) {
  guideMsg_ = msg;
  if (guide_ != nullptr) guide_->SetText(GetMsg(msg));
}

void CEditKyotenKaishuuDlg::Update() {
  // The idle guide waits until no fade is running and is then set once, not every frame. Clearing
  // guideShown_ is how OnEnter and OnLeave ask for it again.
  if (GetFadeState() == fade_state::kNone && !guideShown_) {
    guideShown_ = true;
    SetGuide(ekk::kIdleMsg);
  }
  fade_dialog_base::Update();
}

// The working copy must be written first, because the list, the gauges and the panel are all
// derived from it. Going back to the saved design disables OK again, as there is nothing left to
// confirm.
void CEditKyotenKaishuuDlg::SelectDesign(CKaishuuDesign* design) {
  values_.SetDesign(category_, design);
  ok_->SetEnabled(design != SavedDesign());
  RefreshList();
  ShowDesign(nullptr);
}

// The order of the tests decides which reason wins. An enabled entry and the current design are
// settled first, then a missing clan feature, and only then the cost. A design that needs feature
// A and also exceeds the capacity is thus explained by the feature.
std::int32_t CEditKyotenKaishuuDlg::DescribeDesign(const CKaishuuDesign* design) const {
  if (design == nullptr) return ekk::kOtherMsg;
  const std::int32_t entry = EntryOf(design);
  // Relies on the button state left by the last RefreshList, so the guide agrees with what can
  // actually be clicked.
  const bool enabled = entry >= 0 && entryButtons_[std::size_t(entry)]->IsEnabled();
  const bool free = design->GetCost() == 0;
  if (enabled) return free ? ekk::kEnabledFreeMsg : ekk::kEnabledMsg;
  const CKaishuuDesign* current = values_.GetDesign(category_);
  if (design == current) return free ? ekk::kCurrentFreeMsg : ekk::kCurrentMsg;
  const CSeiryoku* clan = base_ != nullptr ? base_->GetSeiryoku() : nullptr;
  // A base without a clan counts as lacking the feature.
  if (design->HasFlag(0) && (clan == nullptr || !clan->TestFlag(kClanFeatureA)))
    return ekk::kNeedsFlagAMsg;
  if (design->HasFlag(1) && (clan == nullptr || !clan->TestFlag(kClanFeatureB)))
    return ekk::kNeedsFlagBMsg;
  GameList<CKaishuuDesign*> successors;
  CollectKaishuuSuccessors(successors, current);
  const bool successor =
      std::find(successors.begin(), successors.end(), design) != successors.end();
  // Cost is given as the reason only for a direct successor of the current design; for the others
  // a lack of space is not what rules them out first, so they get the general message.
  if (successor && !values_.FitsCapacity(design)) return ekk::kDoesNotFitMsg;
  return ekk::kOtherMsg;
}

// OK only reports the result, since the choice is already in the working copy. An entry click
// applies the design and leaves the dialog open for another choice.
void CEditKyotenKaishuuDlg::OnClick(widget* button) {
  const std::int32_t id = KaishuuButtonId(button);
  if (id == ekk::kOk) {
    result = 1;
    Close();
    return;
  }
  if (id == ekk::kCancel) {
    CancelWithConfirm();
    return;
  }
  const std::int32_t entry = id - ekk::kFirstEntry;
  if (entry < 0 || entry >= std::int32_t(entries_.size())) return;
  if (!entryButtons_[std::size_t(entry)]->IsEnabled()) return;
  CKaishuuDesign* design = entries_[std::size_t(entry)];
  SelectDesign(design);
  // Asked after SelectDesign, so the clicked design is now the current one and the guide describes
  // it as such.
  SetGuide(DescribeDesign(design));
}

void CEditKyotenKaishuuDlg::OnEnter(widget* button) {
  const std::int32_t entry = KaishuuButtonId(button) - ekk::kFirstEntry;
  // OK and Cancel have no explanation of their own; hovering them brings the idle guide back on
  // the next Update.
  if (entry < 0 || entry >= std::int32_t(entries_.size())) {
    guideShown_ = false;
    return;
  }
  const CKaishuuDesign* design = entries_[std::size_t(entry)];
  SetGuide(DescribeDesign(design));
  ShowDesign(design);
}

void CEditKyotenKaishuuDlg::OnLeave(widget*) {
  guideShown_ = false;
  ShowDesign(nullptr);
}

void CEditKyotenKaishuuDlg::CancelWithConfirm() {
  // The question appears only if the working design differs from the saved one; answering no keeps
  // the dialog open. The working copy is not restored here, so the caller must do that when the
  // result is 0.
  if (values_.GetDesign(category_) != SavedDesign() && !AskYesNo(GetMsg(ekk::kCancelQuestionMsg)))
    return;
  result = 0;
  Close();
}

void CEditKyotenKaishuuDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    // A right click does not go through the Cancel button, so its sound is played here explicitly.
    GetUiHost().PlaySe(kKaishuuCancelSound, 0, 3);
    CancelWithConfirm();
    return;
  }
  fade_dialog_base::OnRButtonUp(event);
}
