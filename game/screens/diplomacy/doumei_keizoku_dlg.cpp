// The alliance continuation dialog.
#include "game/screens/diplomacy/doumei_keizoku_dlg.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/core/param_table.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/diplomacy/koushou_widgets.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/clans/seiryoku.h"

namespace dk = doumei_keizoku;

namespace {

using K = dialog_part_kind;

constexpr std::int32_t kKeizokuFrame = 30168;
constexpr std::int32_t kKeizokuInnerFrame = 31368;
constexpr layout_rect kKeizokuInner = {338, 14, 124, 28};
struct KeizokuLabel {
  layout_rect rect;
  label_record look;
};
// The last three labels start empty; RefreshTexts fills them in.
constexpr KeizokuLabel kKeizokuLabels[CDoumeiKeizokuDlg::kLabelCount] = {
    {{18, 16, 96, 24}, {"Extended Term", 33, 20}},
    {{18, 157, 440, 20}, {"", 12, 0}},
    {{370, 18, 30, 20}, {"", 2, 0}},
    {{428, 18, 30, 20}, {"", 2, 0}},
};
constexpr layout_rect kKeizokuMarker = {404, 18, 20, 20};
constexpr std::int32_t kKeizokuMarkerImage = 30924;
constexpr CPoint kKeizokuHint{342, 18};
constexpr button_record kKeizokuButtons[CDoumeiKeizokuDlg::kButtonCount] = {
    {31035, 31036, 31037, 31038, 31038, ""}, {31027, 31028, 31029, 31030, 31030, ""}};
// Offsets from the left edge of a centred 788-pixel strip, not from the dialog's frame. On a
// 1024-pixel screen the strip starts at 118, so the buttons stand at 404 and 512.
constexpr std::int32_t kKeizokuButtonX[CDoumeiKeizokuDlg::kButtonCount] = {286, 394};
constexpr std::int32_t kKeizokuButtonSounds[CDoumeiKeizokuDlg::kButtonCount] = {35, 37};
constexpr std::int32_t kKeizokuPanelWidth = 788;
constexpr layout_rect kKeizokuGroup = {78, 78, 318, 50};
// Children of the main frame, like the group, so these share its coordinates; the first one starts
// at the group's left edge.
constexpr std::int32_t kKeizokuTermX[CDoumeiKeizokuDlg::kTermCount] = {78, 184, 290};
constexpr std::int32_t kKeizokuTermStyles[CDoumeiKeizokuDlg::kTermCount] = {1, 0, 2};
constexpr state_image_ids kKeizokuTermImages = {29454, 29456, 29458, 29460, 29462, 29464};
// Friendship thresholds by term index, read from the parameter table whenever the choices are
// refreshed.
constexpr ParamId kKeizokuTermFloors[CDoumeiKeizokuDlg::kTermCount] = {
    ParamId::GAIKOU_H07_COMMAND_DOUMEI0, ParamId::GAIKOU_H07_COMMAND_DOUMEI1,
    ParamId::GAIKOU_H07_COMMAND_DOUMEI2};

}  // namespace

// Both clans are kept as plain pointers and used at each refresh, so they have to outlive the
// dialog.
CDoumeiKeizokuDlg::CDoumeiKeizokuDlg(const CSeiryoku* computer, const CSeiryoku* player)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      computer_(computer),
      player_(player) {
  // Ending without a confirm counts as a refusal.
  result = 0;
}

void CDoumeiKeizokuDlg::Initialize() {
  // The controls are built once; a later Initialize only repeats the base step and the refresh.
  if (main_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    main_ =
        new frame_widget(this, kKeizokuFrame, screen.cx / 2 - dk::kFrameWidth / 2,
                         screen.cy / 2 - dk::kFrameHeight / 2, dk::kFrameWidth, dk::kFrameHeight);
    main_->SetPassEventsToParent(true);
    // Adds the bit with |= so that the frame's other hit options stay set.
    main_->hit_options |= widget_hit::kViaChildren;
    auto* inner = new frame_widget(main_, kKeizokuInnerFrame, kKeizokuInner.x, kKeizokuInner.y,
                                   kKeizokuInner.width, kKeizokuInner.height);
    inner->SetPassEventsToParent(true);
    for (std::size_t i = 0; i < kLabelCount; ++i)
      labels_[i] = CreateTextLabel(main_, kKeizokuLabels[i].look, kKeizokuLabels[i].rect);
    CreatePictureWidgetInRect(main_, kKeizokuMarker, 0, true, kKeizokuMarkerImage);
    hint_ = new CShinyouHintIcon(main_, kKeizokuHint);
    const std::int32_t left = (screen.cx - kKeizokuPanelWidth) / 2;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
      dialog_part part = {K::kButton, {left + kKeizokuButtonX[i], BottomBarTop(), 104, 48}};
      part.button = kKeizokuButtons[i];
      part.sound = kKeizokuButtonSounds[i];
      // The cast holds because the part's kind is kButton. These buttons are children of the
      // dialog, not of the frame, so HideAll has to hide them separately.
      auto* button = HitWholeButton(static_cast<image_button*>(MakeDialogPart(this, part)));
      button->user_value = static_cast<std::int32_t>(i);
      // The index is captured by value, since the loop variable is gone by the time of a click.
      button->sig_click.Connect([this, i](widget*) {
        if (i == kConfirm)
          Confirm();
        else
          Decline();
      });
      buttons_[i] = button;
    }
    group_ = new group_button(main_, kKeizokuGroup.x, kKeizokuGroup.y, kKeizokuGroup.width,
                              kKeizokuGroup.height, 0);
    for (std::int32_t i = 0; i < kTermCount; ++i) {
      // The caption gives the term's months and its cost. The same index i also picks the position
      // and style and is what the click handler reports, so the term arrays must keep one order.
      auto* term = new CKoushouChoiceButton(
          main_, MonthsText(GetAllianceTermMonths(i)), NumToText(GetAllianceCost(i)),
          kKeizokuTermX[i], kKeizokuGroup.y, kKeizokuTermStyles[i], kKeizokuTermImages, 0);
      term->SetIndex(i);
      term->sig_click.Connect([this, i](widget*) { OnChoicePressed(i); });
      term->sig_enter.Connect([this, i](widget*) { OnChoiceHover(i); });
      // Leaving a term brings the normal explanation back after OnChoiceHover may have replaced
      // it.
      term->sig_leave.Connect([this](widget*) { Refresh(); });
      group_->AddButton(term);
      terms_[std::size_t(i)] = term;
    }
    // The first term is the one that RefreshChoiceStates always enables, so the opening selection
    // is one the player can take.
    group_->Select(terms_[0], false);
  }
  fade_dialog_base::Initialize();
  Refresh();
}

int32_t CDoumeiKeizokuDlg::DoModal() {
  fade_dialog_base::DoModal();
  // Returns the value set by Confirm or Decline instead of the base's return value.
  return result;
}

void CDoumeiKeizokuDlg::OnChoicePressed(std::int32_t choice) {
  // An index outside the terms leaves the earlier choice in place; the refresh runs either way.
  if (choice >= 0 && choice < kTermCount) choice_ = choice;
  Refresh();
}

void CDoumeiKeizokuDlg::OnChoiceHover(std::int32_t choice) {
  // Refresh has to come first. It updates the enabled state tested next, and it writes the normal
  // explanation, which would otherwise overwrite the message for a term that is too dear.
  Refresh();
  if (choice >= 0 && choice < kTermCount && !terms_[std::size_t(choice)]->IsEnabled())
    labels_[kExplanation]->SetText(GetMsg(dk::kTooDearMsg));
}

void CDoumeiKeizokuDlg::Confirm() {
  // Presses during a fade are ignored, so the answer can't be given while the dialog is still
  // appearing or already on its way out.
  if (GetFadeState() != fade_state::kNone) return;
  result = 1;
  EndModal();
}

void CDoumeiKeizokuDlg::Decline() {
  if (GetFadeState() != fade_state::kNone) return;
  // The dialog is hidden only while the question is up and is shown again after either answer; a
  // no then returns with the choice unchanged.
  SetHidden(true);
  // With the option at 0 the || stops early, so no question is asked and the refusal goes through
  // at once.
  const bool yes = CSystemConfig::GetInstance().GetOptions().Get(dk::kDeclineOption) == 0 ||
                   AskYesNo(GetMsg(dk::kDeclineQuestion));
  SetHidden(false);
  if (!yes) return;
  // Hides the frame and the buttons but not the dialog itself, so its own fade can still run
  // without them.
  HideAll();
  result = 0;
  // Clears the choice so that GetChoice can't report a term after a refusal. RefreshTexts copes
  // with the -1.
  choice_ = -1;
  EndModal();
}

void CDoumeiKeizokuDlg::HideAll() {
  // Dereferences the controls without a test, so it may run only after Initialize.
  main_->SetHidden(true);
  for (image_button* button : buttons_) button->SetHidden(true);
}

void CDoumeiKeizokuDlg::Refresh() {
  // Before the controls exist there is nothing to write to.
  if (main_ == nullptr) return;
  RefreshTexts();
  RefreshChoiceStates();
}

void CDoumeiKeizokuDlg::RefreshTexts() {
  // After a refusal the choice is -1, which is no valid term index, so the texts fall back to the
  // first term.
  const std::int32_t shown = choice_ >= 0 ? choice_ : 0;
  labels_[kExplanation]->SetText(
      GetMsg(dk::kExplanationMsg, computer_, GetAllianceTermMonths(shown)));
  const std::int32_t f = GetFriendship(computer_, player_);
  labels_[kFriendship]->SetText(NumToText(f));
  // A preview only: with friendship 60 and a cost of 20 it shows 40, and nothing is deducted here.
  labels_[kFriendshipAfter]->SetText(NumToText(f - GetAllianceCost(shown)));
}

void CDoumeiKeizokuDlg::RefreshChoiceStates() {
  const std::int32_t f = GetFriendship(computer_, player_);
  // The caller opens the dialog only when the shortest term is paid for.
  terms_[0]->SetChoiceEnabled(true);
  // Starts at 1 because the first term was enabled above. The floor itself is enough: friendship
  // 50 opens a term whose floor is 50. The floors come from the parameters and the displayed costs
  // from GetAllianceCost, so check both when changing either.
  for (std::size_t i = 1; i < terms_.size(); ++i)
    terms_[i]->SetChoiceEnabled(f >= GetParam(kKeizokuTermFloors[i]));
}

void CDoumeiKeizokuDlg::OnRButtonUp(const input_event& event) {
  // When cancelling isn't allowed the click is dropped entirely, without sound or base handling.
  if (!IsDialogCancelAllowed()) return;
  // The right button takes the same path as the refusal button, including its fade test and
  // question.
  GetUiHost().PlaySe(dk::kCancelSound, 0, 0);
  Decline();
  fade_dialog_base::OnRButtonUp(event);
}

void CDoumeiKeizokuDlg::OnKeyUp(const input_event& event) {
  if (GetEventKeyCode(event) == dk::kHelpKey) {
    // The dialog is hidden while the modal help is open and comes back when it closes. The key
    // then still goes to the base handler, like any other.
    SetHidden(true);
    GetUiHost().PlaySe(dk::kHelpSound, 0, 0);
    CMainMenuHelpDlg help;
    RunModalDialog(help);
    SetHidden(false);
  }
  fade_dialog_base::OnKeyUp(event);
}

std::int32_t RunDoumeiKeizokuDlg(const CSeiryoku* computer, const CSeiryoku* player) {
  CDoumeiKeizokuDlg dialog(computer, player);
  const std::int32_t answer = RunModalDialog(dialog);
  // Read while the dialog object still exists; the modal run has ended, but the choice is a
  // member.
  const std::int32_t choice = dialog.GetChoice();
  // Both the answer and the index have to be valid. Confirming the second term gives 1, while a
  // refusal gives -1, so callers must not treat 0 as a no.
  return answer == 1 && choice >= 0 && choice < CDoumeiKeizokuDlg::kTermCount ? choice : -1;
}
