// The new-game confirmation.
#include "game/screens/startup/config_check_ctrl.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/resource/text_tables.h"
#include "game/save/game_settings.h"
#include "game/save/scenario_header.h"
#include "game/save/system_config.h"
#include "game/screens/startup/bushou_select_dlg.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

namespace cc = config_check;

constexpr layout_rect kCfgPanelRect{40, 40, 854, 296};
constexpr layout_rect kCfgRuleRects[] = {{14, 39, 826, 2}, {14, 77, 826, 2}};
constexpr layout_rect kCfgTitleRect{14, 7, 200, 32};
constexpr int32_t kCfgTitlePicture = 31427;
constexpr int32_t kCfgDescriptionMsg = 19507;
constexpr layout_rect kCfgDescriptionRect{18, 48, 740, 20};
// The scenario line: year, month, name and the kind picture.
constexpr layout_rect kCfgYearRect{14, 82, 72, 24};
constexpr layout_rect kCfgMonthRect{76, 82, 48, 24};
constexpr layout_rect kCfgNameRect{139, 82, 192, 24};
constexpr layout_rect kCfgPictureRect{456, 82, 56, 24};
constexpr int32_t kCfgLineColour = 20;
constexpr int32_t kCfgYearStyle = 44;
constexpr int32_t kCfgMonthStyle = 34;
constexpr int32_t kCfgNameStyle = 33;
constexpr int32_t kCfgGroupPicture = 31487;
constexpr int32_t kCfgOtherPicture = 31488;
// The setting rows: five left, five right, 24 high every 28 from y 148.
constexpr int32_t kCfgRowTop = 148;
// Five rows reach from 148 to 148 + 4 * 28 + 24 = 284, inside the panel's height of 296.
constexpr int32_t kCfgRowPitch = 28;
constexpr int32_t kCfgRowHeight = 24;
constexpr int32_t kCfgRowBars[] = {29074, 29075, 29076};
constexpr CRect kCfgRowLabelRect(10, 2, 10 + 120, 2 + 20);
constexpr int32_t kCfgRowStyle = 12;
constexpr int32_t kCfgRowLabelColour = 19;
// One column of setting rows. The value rectangle is relative to the row, not to the panel.
struct CfgColumn {
  int32_t x;
  int32_t width;
  CRect value;
};
// The left column ends at 378 + 260 = 638, 6 pixels before the right one. In both, the value
// starts (152 or 140) to the right of the label, which ends at 130.
constexpr CfgColumn kCfgColumns[] = {{378, 260, CRect(152, 2, 152 + 100, 2 + 20)},
                                     {644, 180, CRect(140, 2, 140 + 40, 2 + 20)}};
// Each row's label and the new-game setting it shows (-1: the difficulty).
struct CfgRow {
  const char* label;
  int32_t setting;
};
// The first five entries form the left column and the next five the right. The numbers count
// new-game settings, not the system options behind them, which the save panel uses: Lifespan is
// setting 3 here and option 5 there.
constexpr CfgRow kCfgRows[cc::kSettingRowCount] = {
    {"Difficulty", -1},  {"Lifespan", 3},        {"Fictional Maiden", 5}, {"Created Officers", 0},
    {"Officer Name", 6}, {"In-Game Edit", 8},    {"Battle Death", 4},     {"Quests", 1},
    {"Events", 2},       {"Maiden Officers", 7},
};
// Indexed by the difficulty value itself, 0 for Easy up to 6 for Edit 3, so the order must not
// change.
constexpr const char* kCfgDifficulties[] = {"Easy",   "Normal", "Hard",  "Extreme",
                                            "Edit 1", "Edit 2", "Edit 3"};
// The change button and the lord card.
constexpr layout_rect kCfgChangeRect{43, 222, 132, 26};
// In the button's order: normal, disabled, hover, lit, the extra state, lit and hovered.
constexpr state_image_ids kCfgChangeImages = {31569, 31570, 31571, 31572, 31570, 31572};
constexpr layout_rect kCfgPortraitRect{51, 112, 204, 106};
constexpr layout_rect kCfgCardNameRect{190, 226, 170, 20};
constexpr layout_rect kCfgCardStatusRect{190, 250, 170, 20};
constexpr layout_rect kCfgCardCrestRect{14, 262, 20, 20};
constexpr layout_rect kCfgCardClanRect{40, 262, 140, 20};
// The clan's figures (castles, soldiers, gold), each under its column's caption as the clan
// choice shows them, in a line over the setting rows: clear of the portrait, which they
// covered as bare numbers beside the name.
constexpr int32_t kCfgCardValueColumns[] = {60, 4, 9};
constexpr CPoint kCfgCardValueAt{378, 116};
// Equal to caption plus value width (90 + 58), so the figures stand side by side at x 378, 526 and
// 674 and end at 822, just inside the right column's edge at 824.
constexpr int32_t kCfgCardValuePitch = 148;
constexpr int32_t kCfgCardCaptionWidth = 90;
constexpr int32_t kCfgCardValueWidth = 58;
constexpr int32_t kCfgPortraitSize = 2;

framed_text_widget* MakeLineText(widget* parent, const layout_rect& rect, int32_t style) {
  framed_text_widget* text = CreateTextLabel(parent, {"", 0, style}, rect);
  text->SetTextColour(kCfgLineColour);
  return text;
}

}  // namespace

// Builds its children in the constructor, so SetValue can be used on a row that is not initialized
// yet.
CConfigSettingRow::CConfigSettingRow(widget* parent, int32_t x, int32_t y, int32_t width,
                                     const char* label, const CRect& valueRect)
    : widget(parent, x, y, width, kCfgRowHeight, 0) {
  auto* bar = new bar_frame_widget(this, 0, 0, width, kCfgRowHeight, kCfgRowBars[0], kCfgRowBars[1],
                                   kCfgRowBars[2], true);
  bar->SetPassEventsToParent(true);
  label_ = CreateTextLabel(this, {label, 0, kCfgRowStyle},
                           {kCfgRowLabelRect.left, kCfgRowLabelRect.top, kCfgRowLabelRect.Width(),
                            kCfgRowLabelRect.Height()});
  label_->SetTextColour(kCfgRowLabelColour);
  // A long label ("Maiden Officers") keeps to its part of the plate, clear of the value.
  SetFittingText(*label_, label);
  value_ = CreateTextLabel(this, {"", 0, kCfgRowStyle},
                           {valueRect.left, valueRect.top, valueRect.Width(), valueRect.Height()});
}

// Null clears the value. The text is fitted to the label's width, as the column on the right
// leaves 40 pixels for it.
void CConfigSettingRow::SetValue(const char* text) {
  if (value_ != nullptr) SetFittingText(*value_, text != nullptr ? text : "");
}

CConfigCheckCtrl::CConfigCheckCtrl(widget* parent) : CStartupBaseCtrl(parent, cc::kButtonFlags) {}

void CConfigCheckCtrl::Initialize() {
  // Has to run first: the backdrop and the buttons used below belong to the base class.
  CStartupBaseCtrl::Initialize();
  part_widget* panel = MakeFramedPanel(Backdrop(), startup_base::kFramePanelImage, kCfgPanelRect);
  for (const layout_rect& rule : kCfgRuleRects) CreatePictureWidgetInRect(panel, rule, 1, true, -1);
  CreatePictureWidgetById(panel, kCfgTitlePicture, kCfgTitleRect);
  year_ = MakeLineText(panel, kCfgYearRect, kCfgYearStyle);
  month_ = MakeLineText(panel, kCfgMonthRect, kCfgMonthStyle);
  name_ = MakeLineText(panel, kCfgNameRect, kCfgNameStyle);
  scenarioPicture_ = CreatePictureWidgetById(panel, kCfgOtherPicture, kCfgPictureRect);
  for (int32_t i = 0; i < cc::kSettingRowCount; ++i) {
    // i / 5 picks the column and i % 5 the row in it. Entry 7, "Quests", goes to column 1, row 2:
    // x 644, y 148 + 2 * 28 = 204. With two columns there is room for ten entries.
    const CfgColumn& column = kCfgColumns[i / 5];
    rows_[std::size_t(i)] =
        new CConfigSettingRow(panel, column.x, kCfgRowTop + kCfgRowPitch * (i % 5), column.width,
                              kCfgRows[i].label, column.value);
  }
  // The card lies over the whole panel at 0, 0, so its rectangles are panel coordinates and one
  // SetHidden call hides all of it. Without input of its own it does not block the widgets below.
  card_ = new part_widget(panel, 0, 0, kCfgPanelRect.width, kCfgPanelRect.height);
  card_->SetPassEventsToParent(true);
  card_->state &= ~widget_state::kInput;
  cardPortrait_ = CreatePictureWidgetInRect(card_, kCfgPortraitRect, 0, true, -1);
  cardName_ = CreateTextLabel(card_, {"", 0, 0}, kCfgCardNameRect);
  cardStatus_ = CreateTextLabel(card_, {"", 0, 0}, kCfgCardStatusRect);
  cardCrest_ = CreatePictureWidgetInRect(card_, kCfgCardCrestRect, 0, true, -1);
  cardClan_ = CreateTextLabel(card_, {"", 0, 0}, kCfgCardClanRect);
  for (std::size_t v = 0; v < cardValues_.size(); ++v) {
    info_row_layout layout;
    layout.x = kCfgCardValueAt.x + kCfgCardValuePitch * int32_t(v);
    layout.y = kCfgCardValueAt.y;
    layout.captionWidth = kCfgCardCaptionWidth;
    layout.captionText = GetClanColumn(kCfgCardValueColumns[v])->caption;
    layout.valueWidth = kCfgCardValueWidth;
    layout.hasValue = 1;
    cardValues_[v] = new CInfoRowWidget(card_, layout);
    cardValues_[v]->SetPassEventsToParent(true);
  }
  // A child of the panel and not of the card, which takes no input; RefreshChangeButton therefore
  // hides the two separately.
  changeButton_ =
      new image_button(panel, cc::kChangeLordLabel, kCfgChangeRect.x, kCfgChangeRect.y,
                       kCfgChangeRect.width, kCfgChangeRect.height, kCfgChangeImages, 1, 0);
  changeButton_->SetPassEventsToParent(true);
  changeButton_->sig_click.Connect([this](widget*) { ChangeLord(); });
  if (CStartupButton* back = Button(startup_base::kBackSlot))
    back->sig_click.Connect([this](widget*) { Back(false); });
  if (CStartupButton* decide = Button(startup_base::kForwardSlot))
    decide->sig_click.Connect([this](widget*) { Decide(); });
  CreateTextLabel(panel, {GetMsg(kCfgDescriptionMsg), 0, 0}, kCfgDescriptionRect);
  // Built after the base's own initialization: the panel's widgets initialize here.
  panel->Initialize();
  RefreshChangeButton();
}

// Judges by the setup record's lord, not by startLord, which is the officer the card shows.
// Without a valid lord both button and card are hidden.
void CConfigCheckCtrl::RefreshChangeButton() {
  INewGameSetupScene* scene = GetNewGameSetupScene();
  const bool valid = scene != nullptr && IsValidRecord(scene->GetSetupRecord().lord);
  if (changeButton_ != nullptr) {
    changeButton_->SetHidden(!valid);
    const bool events = CSystemConfig::GetInstance().GetOptions().Get(cc::kEventsOption) != 0;
    // The order matters: valid is true only when scene is not null, so the record is read last and
    // safely from a null scene.
    changeButton_->SetEnabled(valid && !events && scene->GetSetupRecord().clan != nullptr);
    changeButton_->state |= widget_state::kLayoutPending;
  }
  if (card_ != nullptr) card_->SetHidden(!valid);
}

void CConfigCheckCtrl::Open(bool animate) {
  RefreshChangeButton();
  INewGameSetupScene* scene = GetNewGameSetupScene();
  // Remembers the officer shown first, so that Back can undo later changes: opened with A and
  // changed to B, going back restores A. A remembered officer is kept on reopening; RestoreLord is
  // what forgets him.
  if (scene != nullptr && firstShownLord_ == nullptr)
    firstShownLord_ = scene->GetSetupRecord().startLord;
  RefreshScenarioLine();
  RefreshSettings();
  ShowLordOnCard(scene != nullptr ? scene->GetSetupRecord().startLord : nullptr);
  // The base opens the panel last, when its texts and pictures are already up to date.
  CStartupBaseCtrl::Open(animate);
}

// Scenario number 0 counts as none chosen. If anything needed is missing, or the scenario is not
// found, the line keeps what it showed before.
void CConfigCheckCtrl::RefreshScenarioLine() {
  INewGameSetupScene* scene = GetNewGameSetupScene();
  if (year_ == nullptr || month_ == nullptr || name_ == nullptr || scenarioPicture_ == nullptr ||
      GetWorld() == nullptr || scene == nullptr || scene->GetSetupRecord().scenario == 0)
    return;
  CScenarioHeader info;
  if (!scene->FindScenarioInfo(info, scene->GetSetupRecord().scenario)) return;
  year_->SetText(std::to_string(info.startYear));
  month_->SetText(std::string(GetMonthAbbrev(info.startMonth)) + ".");
  name_->SetText(GetScenarioName(info));
  scenarioPicture_->SetImage(info.IsPlayableCategory() ? kCfgGroupPicture : kCfgOtherPicture);
}

// Reads the current system configuration each time, not the scene's setup record, so calling it
// again is enough after a setting changes.
void CConfigCheckCtrl::RefreshSettings() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  for (int32_t i = 0; i < cc::kSettingRowCount; ++i) {
    CConfigSettingRow* row = rows_[std::size_t(i)];
    if (row == nullptr) continue;
    const int32_t setting = kCfgRows[i].setting;
    if (setting >= 0) {
      row->SetValue(GetGameSettingText(config.GetOptions(), setting));
      continue;
    }
    const int32_t difficulty = config.GetDifficulty();
    // A difficulty outside 0 to 6 shows as blank instead of reading past the names.
    const bool known = difficulty >= 0 && difficulty < int32_t(std::size(kCfgDifficulties));
    row->SetValue(known ? kCfgDifficulties[difficulty] : "");
  }
}

// For an invalid record the pictures and figures are hidden and the texts emptied. The pictures
// and rows are shown again when a valid lord follows.
void CConfigCheckCtrl::ShowLordOnCard(const CBushou* lord) {
  if (card_ == nullptr) return;
  const bool valid = IsValidRecord(lord);
  for (widget* part : std::initializer_list<widget*>{cardPortrait_, cardCrest_})
    if (part != nullptr) part->SetHidden(!valid);
  for (CInfoRowWidget* row : cardValues_) row->SetHidden(!valid);
  if (!valid) {
    for (framed_text_widget* text : {cardName_, cardStatus_, cardClan_}) text->SetText("");
    for (CInfoRowWidget* row : cardValues_) row->SetValueText("");
    return;
  }
  CSeiryoku* clan = lord->GetSeiryoku();
  cardPortrait_->SetImage(lord->GetKaoPictureId(kCfgPortraitSize));
  cardName_->SetText(lord->GetName());
  // The title appears for the officer his clan names as its head; an officer without a clan never
  // gets it.
  const bool head = clan != nullptr && clan->GetDaimyou() == lord;
  cardStatus_->SetText(head ? "Daimy\xAA" : "");
  if (clan != nullptr) {
    cardCrest_->SetImage(clan->GetKamonPictureId(0));
    cardClan_->SetText(clan->GetName());
    for (std::size_t v = 0; v < cardValues_.size(); ++v)
      cardValues_[v]->SetValueText(
          GetColumnCellText(*GetClanColumn(kCfgCardValueColumns[v]), clan));
  }
}

// Undoes ChangeLord and marks the screen as left backwards. Clearing firstShownLord_ lets the next
// Open remember its own officer; otherwise an old one would be restored later.
void CConfigCheckCtrl::RestoreLord() {
  SetScreenId(startup_screen_id::kBack);
  if (INewGameSetupScene* scene = GetNewGameSetupScene())
    scene->GetSetupRecord().startLord = firstShownLord_;
  firstShownLord_ = nullptr;
}

void CConfigCheckCtrl::Back(bool withSound) {
  // Ignored while closing or while state_ lies between kOpenRequested and kOpened. The range test
  // depends on the order of those values.
  if (IsClosing() || (state_ >= startup_state::kOpenRequested && state_ <= startup_state::kOpened))
    return;
  if (withSound) GetUiHost().PlaySe(startup_base::kCloseSound, 0, 3);
  pendingRequest_ = 0;
  // Runs before BeginClose, so the screen id and the officer are settled when closing starts.
  RestoreLord();
  BeginClose();
}

// Unlike Back, leaves both startLord and firstShownLord_ alone: the choice stands, and reopening
// the panel can still go back to the first officer.
void CConfigCheckCtrl::Decide() {
  if (IsClosing() || (state_ >= startup_state::kOpenRequested && state_ <= startup_state::kOpened))
    return;
  SetScreenId(startup_screen_id::kDone);
  BeginClose();
}

void CConfigCheckCtrl::ChangeLord() {
  // RefreshChangeButton already disables the button in this case; the test here also covers a call
  // by another way. It comes before SetHidden, so the panel stays visible behind the message.
  if (CSystemConfig::GetInstance().GetOptions().Get(cc::kEventsOption) != 0) {
    ShowMessage(GetMsg(cc::kEventsRefusal));
    return;
  }
  INewGameSetupScene* scene = GetNewGameSetupScene();
  if (scene == nullptr) return;
  // A reference into the scene's record, so assigning startLord below changes the setup directly.
  StartupSetupRecord& setup = scene->GetSetupRecord();
  // Hidden while the selection is up. No path returns between here and SetHidden(false), which a
  // new early return would have to respect.
  SetHidden(true);
  if (setup.lord != nullptr && setup.lord->GetSeiryoku() != nullptr) {
    const CSeiryoku* clan = setup.lord->GetSeiryoku();
    std::vector<CBushou*> officers;
    // The candidates are the clan's officers except the one currently chosen. With A chosen among
    // A, B and C, the dialog offers B and C; after picking B it would offer A and C.
    for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it)
      if (*it != setup.startLord) officers.push_back(*it);
    CBushouSelectDlg dialog(cc::kLordSelectMode, cc::kLordSelectTitle, 0);
    dialog.SetCandidates(officers, 1, true, "");
    // The emptiness test guards the dereference of begin() below. GetChosen returns a copy that
    // lasts for its own statement, long enough to take the officer pointer out.
    if (dialog.DoModal() == 1 && !dialog.GetChosen().empty())
      setup.startLord = *dialog.GetChosen().begin();
  }
  // Runs after a cancelled choice as well, then simply showing the same officer again.
  ShowLordOnCard(setup.startLord);
  RefreshChangeButton();
  RefreshScenarioLine();
  RefreshSettings();
  SetHidden(false);
}

// This class's constructor makes no widgets of its own; those come with Initialize and their
// contents with Open.
CStartupBaseCtrl* MakeConfigCheckPanel(widget* screen) { return new CConfigCheckCtrl(screen); }
