// The game settings panel and its in-game dialog.
#include "game/screens/system/game_setting_ctrl.h"

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/screens/system/segmented_rows.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"

namespace gs = game_setting;

namespace {

using K = dialog_part_kind;

constexpr CPoint kGsPanelAt{280, 57};
constexpr layout_rect kGsFrameRect = {0, 0, 702, 515};
constexpr dialog_part kGsParts[] = {
    {K::kPicture, {255, 9, 192, 32}, 31430},
    {K::kLine, {14, 41, 674, 2}},
};
constexpr std::int32_t kGsHelpBoxImage = 31368;
constexpr layout_rect kGsHelpBox = {82, 427, 540, 72};
// Inset from the help box by 10 pixels left and right and by 2 at top and bottom; its width is
// also the wrapping width of the text.
constexpr layout_rect kGsHelpText = {92, 429, 520, 68};
constexpr std::int32_t kGsHelpMsg = 19673;
constexpr std::int32_t kGsHelpWrapSize = 18;
constexpr CPoint kGsCaptionAt{11, 51};
constexpr std::int32_t kGsCaptionWidth = 680;
constexpr std::int32_t kGsNewGameCaption = 19507;
constexpr std::int32_t kGsViewCaption = 19666;
constexpr std::int32_t kGsLabelX = 103;
constexpr std::int32_t kGsLabelTop = 91;
constexpr std::int32_t kGsLabelWidth = 152;
constexpr std::int32_t kGsGroupX = 269;
constexpr std::int32_t kGsGroupTop = 90;
constexpr CSize kGsGroupSize{324, 26};
// Labels and choice groups share this pitch: row 3 has its label at y 91 + 108 = 199 and its group
// one pixel higher, at 198.
constexpr std::int32_t kGsRowPitch = 36;
constexpr std::uint32_t kGsLabelFlags = 12;
// Quests need a content bit beyond bit 0; events bit 0.
constexpr std::uint32_t kGsQuestContent = 0xFFFFFFFEu;
constexpr std::uint32_t kGsEventContent = 1u;
// These are positions in the shared table of game setting rows, so reordering that table means
// changing them. Load also relies on the quests being row 1.
constexpr std::int32_t kGsEventsRow = 2;
constexpr std::int32_t kGsCreatedRow = 0;

// Each row owns a run of consecutive choice ids: a row whose first choice is 4 and which has 3
// choices owns 4, 5 and 6. An id outside every run gives -1.
std::int32_t RowOfChoice(std::int32_t c) {
  for (std::int32_t row = 0; row < kGameSettingRows; ++row) {
    const std::int32_t first = GetGameSettingFirstChoice(row);
    if (c >= first && c < first + GetGameSettingChoiceCount(row)) return row;
  }
  return -1;
}

}  // namespace

CGameSettingCtrl::CGameSettingCtrl(widget* parent, bool newGame)
    : CSettingsPanelBase(parent, newGame) {}

void CGameSettingCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  MoveBackdropTo(kGsPanelAt);
  // rows_[0] tells whether the widgets exist. A later call skips the construction but still
  // reloads the selection and the availability below.
  if (rows_[0] == nullptr) {
    part_widget* frame = MakeFramedPanel(Backdrop(), startup_base::kFramePanelImage, kGsFrameRect);
    for (const dialog_part& part : kGsParts) MakeDialogPart(frame, part);
    auto* helpBox = new frame_widget(frame, kGsHelpBoxImage, kGsHelpBox.x, kGsHelpBox.y,
                                     kGsHelpBox.width, kGsHelpBox.height);
    helpBox->SetVisibleBit(false);
    framed_text_widget* help = CreateTextLabel(frame, {"", 0, 0}, kGsHelpText);
    help->SetText(WrapTextToScratch(GetMsg(kGsHelpMsg), kGsHelpText.width, kGsHelpWrapSize));
    help->SetVisibleBit(false);
    CreateGuideBar(kGsCaptionAt.x, kGsCaptionAt.y,
                   GetMsg(newGame_ ? kGsNewGameCaption : kGsViewCaption), frame);
    SetGuideBarWidth(kGsCaptionWidth);
    for (std::int32_t row = 0; row < kGameSettingRows; ++row) {
      const std::int32_t top = kGsRowPitch * row;
      AddLabel(
          frame, GetGameSettingRowLabel(row),
          CRect(kGsLabelX, kGsLabelTop + top, kGsLabelX + kGsLabelWidth, kGsLabelTop + top + 24),
          kGsLabelFlags);
      auto* group = new group_button(frame, kGsGroupX, kGsGroupTop + top, kGsGroupSize.cx,
                                     kGsGroupSize.cy, 0);
      group->state |= widget_state::kInput;
      group->SetPassEventsToParent(true);
      rows_[std::size_t(row)] = group;
      const std::int32_t first = GetGameSettingFirstChoice(row);
      const std::int32_t n = GetGameSettingChoiceCount(row);
      for (std::int32_t j = 0; j < n; ++j) {
        // The choice id, first + j, is both the slot in choices_ and the id given to the button.
        // OnChoiceClicked compares the button's user_value with these ids.
        const GameSettingChoice& choice = *GetGameSettingChoice(first + j);
        choices_[std::size_t(first + j)] = AddChoice(
            group,
            {choice.label, first + j, choice.helpMsg, choice.reasonMsg, SegmentPlaceOf(j, n)}, j, n,
            [this](image_button* b) { OnChoiceClicked(b); });
      }
    }
    frame->Initialize();
    ConnectButtons();
  }
  // The order matters: ApplyAvailability looks at what Load selected, to lock the other choices in
  // the read-only view or to move a selection off a choice that the setup rules out.
  Load();
  ApplyAvailability();
}

void CGameSettingCtrl::Open(bool animate) {
  CStartupBaseCtrl::Open(animate);
  // An earlier opening may have left quest or event choices disabled. They are enabled before Load
  // because ForceEventsOn does nothing while the events' On choice is disabled. The loop needs the
  // ids from kQuestsOn to kEventsOff to be consecutive.
  for (std::int32_t c = gs::kQuestsOn; c <= gs::kEventsOff; ++c) EnableSegment(Choice(c), true);
  // The read-only view changes no option, the stored ones neither.
  if (newGame_) RepairStoredQuestsImplyEvents(CSystemConfig::GetInstance());
  Load();
  ApplyAvailability();
}

// Reads the selection from the buttons themselves, as no separate copy is kept here. A row with
// nothing selected gives -1, which WriteChoices skips.
std::int32_t CGameSettingCtrl::SelectedChoice(std::int32_t row) const {
  const std::int32_t first = GetGameSettingFirstChoice(row);
  for (std::int32_t j = 0; j < GetGameSettingChoiceCount(row); ++j)
    if (IsSegmentSelected(Choice(first + j))) return first + j;
  return -1;
}

// Ids outside the rows and widgets not yet built are ignored, so callers need not check for them.
void CGameSettingCtrl::SelectChoice(std::int32_t c) {
  const std::int32_t row = RowOfChoice(c);
  if (row < 0 || Row(row) == nullptr || Choice(c) == nullptr) return;
  SelectSegment(Row(row), Choice(c));
}

// Quests need events: this selects events On and locks Off, with a hint that says why. It leaves
// the row untouched when On itself is unavailable, since nothing could then be selected in its
// place.
void CGameSettingCtrl::ForceEventsOn() {
  image_button* on = Choice(gs::kEventsOn);
  image_button* off = Choice(gs::kEventsOff);
  if (on == nullptr || off == nullptr || !on->IsEnabled()) return;
  SelectSegment(Row(kGsEventsRow), on);
  EnableSegment(off, false);
  EnableSegment(on, true);
  off->SetHint(GetMsg(gs::kEventsOffLockedHelp), GetMsg(gs::kEventsOffLockedReason));
}

// Undoes the lock of ForceEventsOn once quests are off. Off is enabled only while On is, so a row
// whose On choice the setup has ruled out does not become free again.
void CGameSettingCtrl::ReleaseEventsOff() {
  image_button* on = Choice(gs::kEventsOn);
  if (on != nullptr && on->IsEnabled()) EnableSegment(Choice(gs::kEventsOff), true);
}

void CGameSettingCtrl::Load() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  // A new game starts from the player's stored options, the read-only view from the options now in
  // force.
  const CSystemOptions& options = newGame_ ? config.GetStoredOptions() : config.GetOptions();
  const bool createdLord = limits != nullptr && limits->createdLordChosen;
  // A chosen created lord overrides the option: the row shows On even when the option says Off.
  SelectChoice(GetSelectedGameSetting(options, kGsCreatedRow) == gs::kCreatedOn || createdLord
                   ? gs::kCreatedOn
                   : gs::kCreatedOff);
  for (std::int32_t row = 1; row < kGameSettingRows; ++row) {
    const std::int32_t c = GetSelectedGameSetting(options, row);
    // An option that matches no choice gives a negative id, and the row is then shown with nothing
    // selected.
    if (c >= 0)
      SelectChoice(c);
    else
      SelectSegment(Row(row), nullptr);
  }
  // The link between the two rows is applied after the loop, because the events row is loaded
  // after the quests row and would otherwise overwrite the forced On.
  if (SelectedChoice(1) == gs::kQuestsOn)
    ForceEventsOn();
  else
    ReleaseEventsOff();
}

void CGameSettingCtrl::ApplyAvailability() {
  if (!newGame_) {
    for (std::int32_t c = 0; c < kGameSettingChoices; ++c) {
      image_button* button = Choice(c);
      // The selected choice stays enabled so that the view still shows the current setting
      // plainly; the others are locked with the read-only reason.
      if (button == nullptr || IsSegmentSelected(button)) continue;
      EnableSegment(button, false);
      button->SetHint(GetMsg(GetGameSettingChoice(c)->helpMsg), GetMsg(kReadOnlyChoiceMsg));
    }
    return;
  }
  // Without limits there is nothing to restrict a new game by, and the choices stay as Load left
  // them.
  if (limits == nullptr) return;
  image_button* createdOn = Choice(gs::kCreatedOn);
  image_button* createdOff = Choice(gs::kCreatedOff);
  EnableSegment(createdOn, true);
  EnableSegment(createdOff, true);
  // Three cases: a created lord forces On and locks Off; otherwise, with at least one created
  // officer both choices are free; with none, Off is selected and both are locked.
  if (limits->createdLordChosen) {
    createdOff->SetHint(GetMsg(GetGameSettingChoice(gs::kCreatedOff)->helpMsg),
                        GetMsg(gs::kCreatedLordReason));
    EnableSegment(createdOff, false);
    SelectChoice(gs::kCreatedOn);
  } else {
    createdOff->SetHint(GetMsg(GetGameSettingChoice(gs::kCreatedOff)->helpMsg), "");
    EnableSegment(createdOff, false);
    if (limits->createdOfficers > 0) {
      EnableSegment(createdOn, true);
      EnableSegment(createdOff, true);
    } else {
      // The selection moves to Off before On is disabled, so the row does not keep a locked choice
      // that cannot apply.
      if (IsSegmentSelected(createdOn)) SelectChoice(gs::kCreatedOff);
      EnableSegment(createdOn, false);
    }
  }
  if (limits->hasEntry) {
    // The two masks split the content bits: a contentMask of 1 offers events but no quests, and 3
    // offers both. A lord shuffle rules out both whatever the mask.
    if ((limits->contentMask & kGsQuestContent) != 0 && !limits->lordShuffle) {
      EnableSegment(Choice(gs::kQuestsOn), true);
    } else {
      if (IsSegmentSelected(Choice(gs::kQuestsOn))) {
        SelectChoice(gs::kQuestsOff);
        // This has to come before the events block below, which may disable events On; after that
        // ReleaseEventsOff would do nothing.
        ReleaseEventsOff();
      }
      EnableSegment(Choice(gs::kQuestsOn), false);
    }
    if ((limits->contentMask & kGsEventContent) != 0 && !limits->lordShuffle) {
      EnableSegment(Choice(gs::kEventsOn), true);
    } else {
      if (IsSegmentSelected(Choice(gs::kEventsOn))) SelectChoice(gs::kEventsOff);
      EnableSegment(Choice(gs::kEventsOn), false);
    }
    // An ageless setup selects that choice and locks the other two of the row. Otherwise those two
    // are enabled and the loaded selection stands.
    const bool ageless = limits->ageless;
    if (ageless && !IsSegmentSelected(Choice(gs::kAgeless))) SelectChoice(gs::kAgeless);
    EnableSegment(Choice(gs::kHistorical), !ageless);
    EnableSegment(Choice(gs::kLongevity), !ageless);
  }
  EnableSegment(Choice(gs::kMaidenOn), true);
  EnableSegment(Choice(gs::kEditOn), true);
}

void CGameSettingCtrl::OnChoiceClicked(image_button* button) {
  if (!newGame_ || button == nullptr) return;
  // Only the quests row has a consequence for another row, so clicks on other choices need no work
  // here.
  if (button->user_value == gs::kQuestsOn) ForceEventsOn();
  if (button->user_value == gs::kQuestsOff) ReleaseEventsOff();
}

// True only when the player could pick freely in the row; one locked or missing choice is enough
// to count it as forced.
bool CGameSettingCtrl::IsRowAllEnabled(std::int32_t row) const {
  const std::int32_t first = GetGameSettingFirstChoice(row);
  for (std::int32_t j = 0; j < GetGameSettingChoiceCount(row); ++j) {
    const image_button* button = Choice(first + j);
    if (button == nullptr || !button->IsEnabled()) return false;
  }
  return true;
}

void CGameSettingCtrl::WriteChoices(CSystemOptions& options, bool onlyFreeRows) const {
  for (std::int32_t row = 0; row < kGameSettingRows; ++row) {
    const std::int32_t c = SelectedChoice(row);
    // A skipped row leaves the value already in options, so the caller must pass in a copy of the
    // options it wants to keep.
    if (c < 0 || (onlyFreeRows && !IsRowAllEnabled(row))) continue;
    ApplyGameSettingChoice(options, c);
  }
}

void CGameSettingCtrl::Confirm() {
  if (newGame_ && limits != nullptr) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    // Both sets are edited as copies and take effect only through SetOptions and SetStoredOptions.
    // The active set gets every selected row, forced ones included, since this game must run with
    // them.
    CSystemOptions active = config.GetOptions();
    WriteChoices(active, false);
    config.SetOptions(active);
    // A row the setup forces keeps the player's stored choice for later games.
    CSystemOptions stored = config.GetStoredOptions();
    WriteChoices(stored, true);
    // With quests On, events Off is locked, so the events row is not free and was skipped above.
    // The stored set could then hold quests without events, which this repairs before it is saved
    // back.
    RepairQuestsImplyEvents(stored);
    config.SetStoredOptions(stored);
  }
  // Reached in the read-only view too, and without limits: nothing is written then, but the panel
  // still closes with the confirm result.
  SetScreenId(settings_panel::kConfirmResult);
  Close(false);
}

void OpenGameSettingView() { RunSettingsView<CGameSettingCtrl>(); }
