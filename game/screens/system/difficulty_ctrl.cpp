// The difficulty panel and its in-game dialog.
#include "game/screens/system/difficulty_ctrl.h"

#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/label_tables.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/screens/system/game_setting_ctrl.h"
#include "game/screens/system/segmented_rows.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"

namespace df = difficulty;

namespace {

using K = dialog_part_kind;

constexpr CPoint kDfPanelAt{209, 57};
constexpr layout_rect kDfFrameRect = {0, 0, 862, 515};
constexpr dialog_part kDfParts[] = {
    {K::kPicture, {335, 9, 192, 32}, 29144},
    {K::kLine, {16, 41, 830, 2}},
};
constexpr CPoint kDfCaptionAt{231, 51};
constexpr std::int32_t kDfCaptionWidth = 400;
constexpr std::uint32_t kDfLabelFlags = 12;
constexpr layout_rect kDfPresetGroup = {143, 80, 576, 24};
constexpr std::int32_t kDfPresetWidth = 82;
// A group starts 110 to the right of its row's x, so the left column ends at 24 + 110 + 288 = 422,
// just short of the right column's 439.
constexpr CSize kDfGroupSize{288, 24};

// A row: its title (null: none), its sub-label and its choices' labels and help texts.
struct DifficultyRowLook {
  const char* title;
  const char* subLabel;
  std::array<const char*, 4> labels;
  std::array<std::int32_t, 4> help;
};
constexpr const char* kOwn = "Own Clan";
constexpr const char* kOthers = "Others";
constexpr std::array<const char*, 4> kLowMidHigh = {"Low", "Mid", "High", nullptr};
constexpr std::array<const char*, 4> kSlowMidFast = {"Slow", "Mid", "Fast", nullptr};
// Three consecutive help texts, with -1 in the place of the fourth choice: HelpFrom(19836) gives
// 19836, 19837, 19838, -1. Rows 12 and 13 spell theirs out because their fourth text does not
// follow the third.
constexpr std::array<std::int32_t, 4> HelpFrom(std::int32_t first) {
  return {first, first + 1, first + 2, -1};
}
// Indexed by the row number that the preset functions also take, so the order here must match
// theirs. A row needs a label for each choice GetDifficultyRowChoices reports, since Initialize
// reads that many.
constexpr std::array<DifficultyRowLook, kDifficultyRows> kDfRows = {{
    {"Income", kOwn, kLowMidHigh, HelpFrom(19836)},
    {nullptr, kOthers, kLowMidHigh, HelpFrom(19839)},
    {"Harvest", kOwn, kLowMidHigh, HelpFrom(19842)},
    {nullptr, kOthers, kLowMidHigh, HelpFrom(19845)},
    {"Labor", kOwn, kLowMidHigh, HelpFrom(19848)},
    {nullptr, kOthers, kLowMidHigh, HelpFrom(19851)},
    {"Soldier Recovery", kOwn, kSlowMidFast, HelpFrom(19854)},
    {nullptr, kOthers, kSlowMidFast, HelpFrom(19857)},
    {"Incurred Damage", kOwn, kLowMidHigh, HelpFrom(19860)},
    {nullptr, kOthers, kLowMidHigh, HelpFrom(19863)},
    {"Morale Loss(Siege)", kOwn, kLowMidHigh, HelpFrom(19866)},
    {nullptr, kOthers, kLowMidHigh, HelpFrom(19869)},
    {"AI Aggression Level",
     kOthers,
     {"Low", GetUiText(7), "High", "Max"},
     {19908, 19909, 19910, 19991}},
    {"AI Level", kOthers, {"Low", "Mid", "High", "Max"}, {19872, 19873, 19874, 19990}},
    {"Province\xD6s Area of Control", kOwn, {"Mid", "Wide", "Unlimited", nullptr}, HelpFrom(19984)},
}};

// The row's title, sub-label and group places.
struct DifficultyRowPlace {
  std::int32_t x;
  std::int32_t titleY;
  std::int32_t groupY;
};
// Rows pair up, own clan over others, four pairs to a column, and the second row of a pair sits 28
// lower. Row 5 is in the third pair: yb = 116 + 101 * 2 = 318 and its group is at 378. Rows 13 and
// 14 stand alone with their own titles, so they leave the grid.
DifficultyRowPlace PlaceOfRow(std::int32_t row) {
  const std::int32_t x = row < 8 ? 24 : 439;
  const std::int32_t yb = 116 + 101 * ((row / 2) % 4);
  if (row == 13) return {x, 382, 414};
  if (row == 14) return {x, 446, 478};
  return {x, yb, row % 2 == 0 ? yb + 32 : yb + 60};
}

// The choices of the rows lie end to end in one array, so a row starts after the choices of the
// rows before it. With the three labels of rows 0 to 11, row 12 starts at 36; its four put row 13
// at 40.
std::int32_t FirstChoiceOf(std::int32_t row) {
  std::int32_t first = 0;
  for (std::int32_t r = 0; r < row; ++r) first += GetDifficultyRowChoices(r);
  return first;
}

}  // namespace

CDifficultyCtrl::CDifficultyCtrl(widget* parent, bool newGame)
    : CSettingsPanelBase(parent, newGame) {}

void CDifficultyCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  MoveBackdropTo(kDfPanelAt);
  // The widgets are built on the first call; a later Initialize only reloads the values.
  if (presetGroup_ == nullptr) {
    part_widget* frame = MakeFramedPanel(Backdrop(), startup_base::kFramePanelImage, kDfFrameRect);
    for (const dialog_part& part : kDfParts) MakeDialogPart(frame, part);
    CreateGuideBar(kDfCaptionAt.x, kDfCaptionAt.y, GetMsg(newGame_ ? 19507 : 19666), frame);
    SetGuideBarWidth(kDfCaptionWidth);
    for (std::int32_t row = 0; row < kDifficultyRows; ++row) {
      const DifficultyRowLook& look = kDfRows[std::size_t(row)];
      const DifficultyRowPlace at = PlaceOfRow(row);
      if (look.title != nullptr)
        AddLabel(frame, look.title, CRect(at.x, at.titleY, at.x + 238, at.titleY + 24),
                 kDfLabelFlags);
      AddLabel(frame, look.subLabel, CRect(at.x, at.groupY, at.x + 100, at.groupY + 24),
               kDfLabelFlags);
      auto* group =
          new group_button(frame, at.x + 110, at.groupY, kDfGroupSize.cx, kDfGroupSize.cy, 0);
      group->state |= widget_state::kInput;
      group->SetPassEventsToParent(true);
      rows_[std::size_t(row)] = group;
      const std::int32_t first = FirstChoiceOf(row);
      const std::int32_t n = GetDifficultyRowChoices(row);
      // The identifier first + j is also the index in choices_, which Load and SelectedPosition
      // rely on. The click handler is empty because a choice is written later, when StoreRows
      // reads the selection back.
      for (std::int32_t j = 0; j < n; ++j)
        choices_[std::size_t(first + j)] =
            AddChoice(group,
                      {look.labels[std::size_t(j)], first + j, look.help[std::size_t(j)],
                       df::kReasonMsg, SegmentPlaceOf(j, n)},
                      j, n, [](image_button*) {});
    }
    presetGroup_ = new group_button(frame, kDfPresetGroup.x, kDfPresetGroup.y, kDfPresetGroup.width,
                                    kDfPresetGroup.height, 0);
    presetGroup_->state |= widget_state::kInput;
    presetGroup_->SetPassEventsToParent(true);
    for (std::int32_t p = 0; p < kDifficultyPresets; ++p)
      presets_[std::size_t(p)] = MakeSegmentButton(
          presetGroup_,
          {GetDifficultyPresetName(p), df::kFirstPresetId + p, -1, -1,
           SegmentPlaceOf(p, kDifficultyPresets)},
          p, kDifficultyPresets, [this, p](image_button*) { OnPresetClicked(p); });
    // Runs once the rows and presets hang on the frame, so that they are part of it when it
    // initializes.
    frame->Initialize();
    ConnectButtons();
  }
  // Load comes first because ApplyAvailability decides from the selected segments.
  Load();
  ApplyAvailability();
}

void CDifficultyCtrl::Open(bool animate) {
  CStartupBaseCtrl::Open(animate);
  Load();
  ApplyAvailability();
}

std::int32_t CDifficultyCtrl::SelectedPosition(std::int32_t row) const {
  const std::int32_t first = FirstChoiceOf(row);
  for (std::int32_t j = 0; j < GetDifficultyRowChoices(row); ++j)
    if (IsSegmentSelected(Choice(first + j))) return j;
  return -1;
}

std::int32_t CDifficultyCtrl::SelectedPreset() const {
  for (std::int32_t p = 0; p < kDifficultyPresets; ++p)
    if (IsSegmentSelected(Preset(p))) return p;
  return -1;
}

// Turns options into selected segments. In the new-game setup the stored options first take the
// selected slot's word, which discards row clicks not yet written by ApplyRows. The in-game view
// reads the active options and writes nothing.
void CDifficultyCtrl::Load() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  if (newGame_) {
    CSystemOptions stored = config.GetStoredOptions();
    stored.SetSettingsWord(config.GetSlotWord(config.GetSelectedSlot()));
    config.SetStoredOptions(stored);
  }
  const CSystemOptions& options = newGame_ ? config.GetStoredOptions() : config.GetOptions();
  const std::int32_t preset = config.GetSelectedSlot();
  // A slot outside the presets leaves no preset button selected.
  SelectSegment(presetGroup_,
                preset >= 0 && preset < kDifficultyPresets ? Preset(preset) : nullptr);
  for (std::int32_t row = 0; row < kDifficultyRows; ++row) {
    const std::int32_t position = GetDifficultyRowPosition(options, row);
    SelectSegment(rows_[std::size_t(row)],
                  position >= 0 ? Choice(FirstChoiceOf(row) + position) : nullptr);
  }
}

// The in-game view locks everything but the values in force, which keep their normal look. In the
// setup a fixed preset locks the unselected choices and an edit preset frees the rows.
void CDifficultyCtrl::ApplyAvailability() {
  if (!newGame_) {
    for (std::int32_t c = 0; c < df::kChoices; ++c) {
      image_button* button = Choice(c);
      if (button == nullptr || IsSegmentSelected(button)) continue;
      // The help text is taken before the segment is disabled, then set again together with the
      // read-only reason.
      const std::string help = button->GetHint();
      EnableSegment(button, false);
      button->SetHint(help.c_str(), GetMsg(kReadOnlyChoiceMsg));
    }
    presetGroup_->SetDisabled(true);
    return;
  }
  presetGroup_->SetDisabled(false);
  const bool fixed = IsFixedDifficultyPreset(SelectedPreset());
  for (std::int32_t c = 0; c < df::kChoices; ++c)
    EnableSegment(Choice(c), !fixed || IsSegmentSelected(Choice(c)));
}

// A row with no selected segment leaves its setting in the options as it was.
void CDifficultyCtrl::StoreRows(CSystemOptions& options) const {
  for (std::int32_t row = 0; row < kDifficultyRows; ++row) {
    const std::int32_t position = SelectedPosition(row);
    if (position >= 0) SetDifficultyRowPosition(options, row, position);
  }
}

// Both copies of the options are read, changed in the rows' settings alone and set back, so their
// other settings survive.
void CDifficultyCtrl::ApplyRows() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  CSystemOptions active = config.GetOptions();
  StoreRows(active);
  config.SetOptions(active);
  CSystemOptions stored = config.GetStoredOptions();
  StoreRows(stored);
  config.SetStoredOptions(stored);
}

void CDifficultyCtrl::OnPresetClicked(std::int32_t preset) {
  if (!newGame_ || !setup_current) return;
  // The clicked rows must reach the options before the switch, because Load then replaces them
  // with the new slot's word.
  ApplyRows();
  // The preset being left keeps its rows when it is an edit preset.
  SelectDifficultyPreset(CSystemConfig::GetInstance(), preset);
  Load();
  ApplyAvailability();
}

// The view closes with the same result in both modes, but only a current new-game setup writes.
// The rows are applied before the preset is confirmed, so that the confirmation works on what the
// player sees.
void CDifficultyCtrl::Confirm() {
  if (newGame_ && setup_current) {
    ApplyRows();
    ConfirmDifficultyPreset(CSystemConfig::GetInstance());
  }
  SetScreenId(settings_panel::kConfirmResult);
  Close(false);
}

void OpenDifficultyView() { RunSettingsView<CDifficultyCtrl>(); }
