// The clan choice of a new game.
#include "game/screens/startup/daimyou_select_ctrl.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/scenario_header.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/new_daimyou_select_dlg.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/map/map_info_display.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

namespace ds = daimyou_select;

// The view mode is one value for the whole program, so it outlives a panel. The free functions
// below read and write it without holding a panel, and Open applies whatever it holds at that
// moment.
int32_t& ViewModeState() {
  static int32_t mode = ds::kMapView;
  return mode;
}
// The pointer is borrowed from the world and never freed here. Update sets it from the map,
// ChooseClan from a choice, and SetHoveredClan from outside.
CSeiryoku*& HoveredClanState() {
  static CSeiryoku* clan = nullptr;
  return clan;
}

// The two frames, relative to the control's backdrop.
constexpr layout_rect kDsMapPanelRect{40, 40, 854, 296};
constexpr layout_rect kDsListPanelRect{138, 67, 1004, 515};
constexpr layout_rect kDsListRuleRect{18, 41, 972, 2};
constexpr layout_rect kDsListFrameRect{14, 49, 976, 444};
constexpr int32_t kDsListFrameImage = 29497;
constexpr layout_rect kDsListRect{14, 49, 976, 444};
// The titles of the two modes.
constexpr int32_t kDsTitlePictures[] = {31426, 31448};
// Indexed together with kDsTitlePictures: mode 1 takes the 368 wide title, every other mode the
// 200 wide one.
constexpr int32_t kDsTitleWidths[] = {200, 368};
constexpr CPoint kDsTitleAt{14, 7};
constexpr int32_t kDsTitleHeight = 32;
// The first two rules are drawn by BuildButtons, the third by BuildInfo, so a change of order here
// moves the wrong line.
constexpr layout_rect kDsRuleRects[] = {{14, 39, 826, 2}, {14, 77, 826, 2}, {292, 156, 538, 2}};
constexpr CPoint kDsGuideBarAt{18, 48};
constexpr int32_t kDsGuideTexts[] = {19537, 19645};
constexpr int32_t kDsBackGuideText = 17349;
// The bottom button bar in the list view: centred, below the list frame.
constexpr int32_t kDsListBarHalfWidth = 52;
// Measured from the top of the list panel, not from its bottom edge: the panel is 515 high, so the
// bar starts 11 below it.
constexpr int32_t kDsListBarBelowFrame = 526;

// The four buttons: on the list frame (0) or the map frame (1..3); their images in the
// button's order (normal, disabled, hover, lit, the extra state, lit and hovered).
struct PanelButtonRow {
  // Picks the parent, and the rect is relative to it. That is why the first two rows can share one
  // rect: the toggle between the views keeps its place in each frame.
  bool onListPanel;
  layout_rect rect;
  state_image_ids images;
  const char* label;
  // -1 leaves the button without guide texts.
  int32_t guideText;
};
// The position of a row is the index handed to OnButton and compared with the button constants of
// daimyou_select, so rows cannot be reordered alone. In the last label the escape has to end the
// literal, since a hex escape swallows any hex digits that follow it.
constexpr std::array<PanelButtonRow, 4> kDsPanelButtons = {{
    {true, {237, 12, 72, 26}, {29408, 29409, 29410, 29411, 29409, 29411}, "Map", -1},
    {false, {237, 12, 72, 26}, {29408, 29409, 29410, 29411, 29409, 29411}, "List", -1},
    {false, {317, 12, 132, 26}, {31569, 31570, 31571, 31572, 31570, 31572}, "Shuffle", 19930},
    {false, {457, 12, 152, 26}, {31569, 31570, 31571, 31572, 31570, 31572}, "New Daimy\xAA", 19959},
}};
constexpr CPoint kDsButtonTextOffset{0, -2};
constexpr uint32_t kDsPanelPushButton = 1;

// The summary's pictures and labels.
constexpr layout_rect kDsBadgeRect{450, 91, 56, 24};
constexpr layout_rect kDsCrestRect{292, 132, 20, 20};
constexpr layout_rect kDsStanceRect{772, 129, 48, 26};
constexpr layout_rect kDsPortraitRect{51, 132, 204, 120};
constexpr layout_rect kDsScenarioLineRect{14, 90, 317, 24};
constexpr layout_rect kDsClanNameRect{312, 132, 111, 20};
constexpr layout_rect kDsLordCaptionRect{43, 264, 80, 20};
constexpr layout_rect kDsLordNameRect{123, 254, 130, 40};
constexpr int32_t kDsStanceNone = 31188;
// Indexed by the value of GetStance, 0 to 2; ShowClanInfo disables the picture for any other
// value.
constexpr int32_t kDsStancePictures[] = {30125, 30124, 30123};
constexpr int32_t kDsPortraitSize = 2;
constexpr int32_t kDsGroupBadge = 31487;
constexpr int32_t kDsOtherBadge = 31488;

// The value rows: caption, position, value width, and the clan column shown (-1: a sum of
// the bases, or the stance beside row 0).
struct ValueRow {
  const char* caption;
  CPoint at;
  int32_t valueWidth;
  int32_t clanColumn;
};
constexpr int32_t kDsInfoCaptionWidth = 90;
// This and the next constant are positions in kDsValueRows, counted from 0: Tenet 0, Castle 1,
// Fortress 2, Officer 3, Maiden 4, Population 5, Crops 6. Inserting a row above them means
// changing both.
constexpr int32_t kDsPopulationRow = 5;
constexpr int32_t kDsCropsRow = 6;
// Runs parallel to infoRows_: BuildInfo creates row r from entry r and ShowClanInfo fills it by
// the same index. Too few entries would still compile and leave rows with a null caption.
constexpr std::array<ValueRow, ds::kInfoRowCount> kDsValueRows = {{
    {"Tenet", {650, 130}, 100, -1},
    {"Castle", {292, 166}, 58, 60},
    {"Fortress", {292, 194}, 58, 61},
    {"Officer", {292, 222}, 58, 25},
    {"Maiden", {292, 250}, 58, 31},
    {"Population", {450, 166}, 100, -1},
    {"Crops", {450, 194}, 100, -1},
    {"Soldiers", {450, 222}, 100, 4},
    {"Gold", {650, 166}, 100, 9},
    {"Supplies", {650, 194}, 100, 15},
    {"Horses", {650, 222}, 100, 22},
    {"Muskets", {650, 250}, 100, 23},
}};
constexpr int32_t kDsClanNameColumn = 0;
// The clan list's row click, and the castle list's.
constexpr int32_t kDsListSelectionLimit = 1;
constexpr int32_t kDsSingleChoiceListFlags = 1;

// The set-up record wins over the scenario panel whenever a set-up scene exists. Without a scene
// the panel's selected number counts, and with neither the result is 0.
int32_t ScenarioOfSetup(const CScenarioSelectCtrl* scenarioSelect) {
  if (INewGameSetupScene* scene = GetNewGameSetupScene()) return scene->GetSetupRecord().scenario;
  return scenarioSelect != nullptr ? scenarioSelect->GetSelectedNumber() : 0;
}

}  // namespace

int32_t GetViewMode() { return ViewModeState(); }
// Changes the stored value only. The frames, lists and hover information follow when SetViewMode
// runs, for instance at the next Open.
void SetViewModeValue(int32_t mode) { ViewModeState() = mode; }
void SetHoveredClan(CSeiryoku* clan) { HoveredClanState() = clan; }
CSeiryoku* GetHoveredClan() { return HoveredClanState(); }

// Succeeds only while the clan choice is showing in map view with its map frame visible. On false
// the output is left untouched, so callers must test the result before using the rectangle.
bool GetClanSummaryPanelRect(CRect* out) {
  const CStartupScreen* screen = GetRootStartupScreen();
  if (screen == nullptr || !screen->IsPanelShowing(StartupPanel::kDaimyouSelect) ||
      ViewModeState() != ds::kMapView)
    return false;
  const auto* choice =
      static_cast<const CDaimyouSelectCtrl*>(screen->Panel(StartupPanel::kDaimyouSelect));
  const widget* panel = choice->MapPanel();
  if (panel == nullptr || (panel->state & widget_state::kHidden) != 0) return false;
  // Screen coordinates, with right and bottom as position plus size: a frame at 40, 40 of 854 by
  // 296 gives 40, 40, 894, 336.
  const CPoint at = panel->GetAbsolutePosition();
  *out = CRect(at.x, at.y, at.x + panel->width, at.y + panel->height);
  return true;
}
// Uses the same test by which ChooseClan decides to close without a fade, so the two conditions
// have to change together.
bool IsListChoicePending() {
  return ViewModeState() == ds::kListView && HoveredClanState() != nullptr;
}
void ResetDaimyouSelectMode() { ViewModeState() = ds::kMapView; }

// Builds no widgets; that waits for Initialize. The view mode is reset because the shared value
// may still say list view from an earlier panel. Mode 1 shows castles instead of clans and
// disables the shuffle and new clan buttons.
CDaimyouSelectCtrl::CDaimyouSelectCtrl(widget* parent, int32_t mode,
                                       CScenarioSelectCtrl* scenarioSelect)
    : CStartupBaseCtrl(parent, ds::kButtonFlags), mode_(mode), scenarioSelect_(scenarioSelect) {
  ViewModeState() = ds::kMapView;
}

// Both frames must exist before BuildButtons and BuildInfo, which use them as parents. The two
// record lists are not made here but at each Open, since their content depends on the set-up.
void CDaimyouSelectCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  mapPanel_ = MakeFramedPanel(Backdrop(), startup_base::kFramePanelImage, kDsMapPanelRect);
  listPanel_ = MakeFramedPanel(Backdrop(), startup_base::kFramePanelImage, kDsListPanelRect);
  CreatePictureWidgetInRect(listPanel_, kDsListRuleRect, 1, true, -1);
  listTitle_ =
      CreatePictureWidgetById(listPanel_, kDsTitlePictures[0],
                              {kDsTitleAt.x, kDsTitleAt.y, kDsTitleWidths[0], kDsTitleHeight});
  MakeFramedPanel(listPanel_, kDsListFrameImage, kDsListFrameRect);
  // Matches the map view set by the constructor; SetViewMode enables one frame and disables the
  // other from then on.
  listPanel_->SetDisabled(true);
  BuildButtons();
  BuildInfo();
  // Built after the base's own initialization: the panel's widgets initialize here.
  mapPanel_->Initialize();
  listPanel_->Initialize();
  refreshEnabled_ = 1;
  pendingStep_ = 0;
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    AttachGuideTexts(back, kDsBackGuideText, kDsGuideTexts[0]);
    back->sig_click.Connect([this](widget*) { OnBackButton(); });
  }
}

// Puts the title, rules, guide bar and the four buttons on their frames. Any mode but 1 falls back
// to the first title.
void CDaimyouSelectCtrl::BuildButtons() {
  const int32_t titleMode = mode_ == 1 ? 1 : 0;
  titlePicture_ = CreatePictureWidgetById(
      mapPanel_, kDsTitlePictures[titleMode],
      {kDsTitleAt.x, kDsTitleAt.y, kDsTitleWidths[titleMode], kDsTitleHeight});
  for (int32_t r = 0; r < 2; ++r)
    CreatePictureWidgetInRect(mapPanel_, kDsRuleRects[r], 1, true, -1);
  // The guide text is indexed by the mode itself, and the table has two entries, so other modes
  // get no guide bar.
  if (mode_ == 0 || mode_ == 1)
    CreateGuideBar(kDsGuideBarAt.x, kDsGuideBarAt.y, GetMsg(kDsGuideTexts[mode_]), mapPanel_);
  for (int32_t i = 0; i < int32_t(kDsPanelButtons.size()); ++i) {
    const PanelButtonRow& row = kDsPanelButtons[std::size_t(i)];
    widget* parentPanel = row.onListPanel ? listPanel_ : mapPanel_;
    auto* button = new image_button(parentPanel, row.label, row.rect.x, row.rect.y, row.rect.width,
                                    row.rect.height, row.images, kDsPanelPushButton, i);
    button->SetPassEventsToParent(true);
    button->SetTextOffset(kDsButtonTextOffset);
    // The index is captured by value because the handler runs long after the loop variable is
    // gone.
    button->sig_click.Connect([this, i](widget*) { OnButton(i); });
    if (row.guideText != -1) AttachGuideTexts(button, row.guideText, row.guideText);
    if (mode_ == 1 && (i == ds::kShuffleButton || i == ds::kNewDaimyouButton))
      button->SetEnabled(false);
    buttons_[std::size_t(i)] = button;
  }
}

// Creates the summary with empty texts. ShowScenarioLine later fills the scenario line and badge,
// ShowClanInfo the rest, so the badge image given here is only a starting value.
void CDaimyouSelectCtrl::BuildInfo() {
  badge_ = CreatePictureWidgetById(mapPanel_, kDsOtherBadge, kDsBadgeRect);
  crestPicture_ = CreatePictureWidgetInRect(mapPanel_, kDsCrestRect, 0, true, -1);
  stancePicture_ = CreatePictureWidgetById(mapPanel_, kDsStanceNone, kDsStanceRect);
  portrait_ = CreatePictureWidgetInRect(mapPanel_, kDsPortraitRect, 0, true, -1);
  CreatePictureWidgetInRect(mapPanel_, kDsRuleRects[2], 1, true, -1);
  scenarioLine_ = CreateTextLabel(mapPanel_, {"", 0, 0}, kDsScenarioLineRect);
  clanName_ = CreateTextLabel(mapPanel_, {"", 0, 0}, kDsClanNameRect);
  CreateTextLabel(mapPanel_, {"Daimy\xAA", 0, 0}, kDsLordCaptionRect);
  lordName_ = CreateTextLabel(mapPanel_, {"", 0, 0}, kDsLordNameRect);
  for (std::size_t r = 0; r < kDsValueRows.size(); ++r) {
    const ValueRow& row = kDsValueRows[r];
    info_row_layout layout;
    layout.x = row.at.x;
    layout.y = row.at.y;
    layout.captionWidth = kDsInfoCaptionWidth;
    layout.captionText = row.caption;
    layout.valueWidth = row.valueWidth;
    layout.hasValue = 1;
    infoRows_[r] = new CInfoRowWidget(mapPanel_, layout);
    infoRows_[r]->SetPassEventsToParent(true);
  }
}

// The pointers are cleared because BuildLists can return early without a world, and SetViewMode
// then relies on null to skip the lists.
void CDaimyouSelectCtrl::DestroyLists() {
  DestroyWidget(clanList_);
  DestroyWidget(baseList_);
  clanList_ = nullptr;
  baseList_ = nullptr;
}

// Makes both lists whatever the mode, in the same rectangle of the list frame; SetViewMode hides
// the one not wanted. Clans come in selection order, bases sorted as map objects.
void CDaimyouSelectCtrl::BuildLists() {
  CWorld* world = GetWorld();
  if (world == nullptr || listPanel_ == nullptr) return;
  std::vector<CSeiryoku*> clans = ClansInSelectionOrder();
  // Clans flagged in the set-up are dropped, so the list offers the same clans as a click on the
  // map, which asks IsClanOffered too.
  std::erase_if(clans, [](const CSeiryoku* clan) { return !IsClanOffered(clan); });
  clanList_ = new CSeiryokuListCtrl(listPanel_, kDsListRect.x, kDsListRect.y, kDsListRect.width,
                                    kDsListRect.height, kDsListSelectionLimit,
                                    kDsSingleChoiceListFlags, nullptr);
  FillClanList(*clanList_, GetClanListTabs(clan_list_set::kNewGame), clans.begin(), clans.end(),
               &GetClanColumn, 0, false, false);
  clanList_->SetPassEventsToParent(true);
  // A click on a clan row is the final choice: it records the clan and closes the panel at once.
  clanList_->Signal(list_signal::kSelect).Connect([this](widget*) {
    std::vector<CSeiryoku*> chosen;
    if (clanList_->GetSelectedRecords(chosen) > 0) ChooseClan(chosen.front(), true);
  });
  std::vector<CKyoten*> bases(world->GetKyotenList().begin(), world->GetKyotenList().end());
  bases = SortedForMapObjectList(std::move(bases));
  baseList_ = new CKyotenListCtrl(listPanel_, kDsListRect.x, kDsListRect.y, kDsListRect.width,
                                  kDsListRect.height, kDsListSelectionLimit,
                                  kDsSingleChoiceListFlags, nullptr);
  FillMapObjectList(*baseList_, GetKyotenBasicTabs(), bases.begin(), bases.end(), &GetKyotenColumn,
                    0, false, false);
  baseList_->SetPassEventsToParent(true);
  // Unlike the clan list, a click here only remembers the base; the panel stays open.
  baseList_->Signal(list_signal::kSelect).Connect([this](widget*) {
    std::vector<CKyoten*> chosen;
    if (baseList_->GetSelectedRecords(chosen) > 0) selectedBase_ = chosen.front();
  });
  // The list frame was initialized long before, in Initialize, so widgets added to it now need
  // their own call.
  clanList_->Initialize();
  baseList_->Initialize();
}

// With a set-up scene the header is fetched by number. Otherwise the scenario headers are scanned
// for that number, and if none matches, the line is built from a default header.
void CDaimyouSelectCtrl::ShowScenarioLine() {
  CScenarioHeader info;
  const int32_t number = ScenarioOfSetup(scenarioSelect_);
  if (GetNewGameSetupScene() != nullptr) {
    GetScenarioInfo(info, number);
  } else {
    std::vector<CScenarioHeader> headers;
    ScanScenarioHeaders(headers, {0, 1, 2, 6}, 1, 40);
    const auto found = std::find_if(headers.begin(), headers.end(), [number](const auto& h) {
      return h.GetScenarioNumber() == number;
    });
    if (found != headers.end()) info = *found;
  }
  if (scenarioLine_ != nullptr)
    scenarioLine_->SetText(std::to_string(info.startYear) + " " + GetMonthAbbrev(info.startMonth) +
                           ". " + GetScenarioName(info));
  if (badge_ != nullptr)
    badge_->SetImage(info.IsPlayableCategory() ? kDsGroupBadge : kDsOtherBadge);
}

void CDaimyouSelectCtrl::Open(bool animate) {
  INewGameSetupScene* scene = GetNewGameSetupScene();
  // The clan flags are reset to 0 for every valid clan of the world on the first opening, and
  // again after ChooseNewDaimyouClan has cleared firstShowDone_. This has to precede BuildLists,
  // which filters by these flags.
  if (scene != nullptr && !firstShowDone_) {
    firstShowDone_ = true;
    StartupSetupRecord& setup = scene->GetSetupRecord();
    setup.clanFlags.clear();
    if (CWorld* world = GetWorld())
      for (const CSeiryoku* clan : world->GetSeiryokuList())
        if (IsValidRecord(clan)) setup.clanFlags[clan] = 0;
  }
  ShowScenarioLine();
  CMapInfoDisplay::Get().SetSecondFlag(true);
  CStartupBaseCtrl::Open(animate);
  pendingStep_ = 0;
  selectedBase_ = nullptr;
  DestroyLists();
  BuildLists();
  // Comes after BuildLists because it hides one of the new lists. Passing the stored mode makes a
  // panel left in list view open in list view again.
  SetViewMode(ViewModeState());
}

// Stores the mode, then brings frames, button bar, lists and hover information in line with it. A
// value that is neither map nor list view is stored but changes no widget.
void CDaimyouSelectCtrl::SetViewMode(int32_t mode) {
  ViewModeState() = mode;
  if (mode == ds::kMapView) {
    if (mapPanel_ != nullptr) mapPanel_->SetDisabled(false);
    if (listPanel_ != nullptr) listPanel_->SetDisabled(true);
    Layout();
    CMapInfoDisplay::Get().SetHoverInfo(true);
    return;
  }
  if (mode != ds::kListView) return;
  if (mapPanel_ != nullptr) mapPanel_->SetDisabled(true);
  if (listPanel_ != nullptr) listPanel_->SetDisabled(false);
  if (ButtonBar() != nullptr && listPanel_ != nullptr) {
    const CSize size = GetUiHost().GetScreenSize();
    // On a screen 1280 wide the bar goes to x 588, that is 640 minus 52. The map view calls Layout
    // instead of placing the bar by hand.
    ButtonBar()->MoveToScreenPosition(
        CPoint(size.cx / 2 - kDsListBarHalfWidth,
               listPanel_->GetAbsolutePosition().y + kDsListBarBelowFrame));
  }
  if (listTitle_ != nullptr) {
    const int32_t titleMode = mode_ == 1 ? 1 : 0;
    listTitle_->SetImage(kDsTitlePictures[titleMode]);
    listTitle_->width = kDsTitleWidths[titleMode];
    listTitle_->SetHidden(mode_ == 1);
  }
  // The two tests are exact opposites, so one list is visible at a time: castles in mode 1, clans
  // otherwise.
  if (baseList_ != nullptr) baseList_->SetHidden(mode_ != 1);
  if (clanList_ != nullptr) clanList_->SetHidden(mode_ == 1);
  // The list covers the map: no hover information over it.
  CMapInfoDisplay::Get().SetHoverInfo(false);
}

// Does nothing while the panel closes, as OnCloseStart clears refreshEnabled_, or for an invalid
// record. shownClan_ is set only past this guard, so Update tries again for a clan that was
// refused.
void CDaimyouSelectCtrl::ShowClanInfo(CSeiryoku* clan) {
  if (refreshEnabled_ == 0 || !IsValidRecord(clan)) return;
  shownClan_ = clan;
  int32_t population = 0;
  int32_t crops = 0;
  for (const CGundan* corps : clan->GetGundanList())
    for (const CKyoten* base : corps->MemberBases()) {
      population += base->GetJinkou();
      // Each base's figure is narrowed to signed 16 bits before it joins the 32-bit total; 32767
      // is the largest that counts at face value.
      crops += int16_t(base->GetKokudaka());
    }
  const CBushou* lord = clan->GetDaimyou();
  if (crestPicture_ != nullptr) crestPicture_->SetImage(clan->GetKamonPictureId(0));
  if (portrait_ != nullptr && lord != nullptr)
    portrait_->SetImage(lord->GetKaoPictureId(kDsPortraitSize));
  if (clanName_ != nullptr)
    clanName_->SetText(GetColumnCellText(*GetClanColumn(kDsClanNameColumn), clan));
  if (lordName_ != nullptr) lordName_->SetText(clan->GetDaimyouNameText());
  for (std::size_t r = 0; r < kDsValueRows.size(); ++r) {
    CInfoRowWidget* row = infoRows_[r];
    if (row == nullptr) continue;
    // Rows with a column are formatted by that column, the two sums by hand. Tenet matches no
    // branch, so its value stays empty and the stance picture stands in for it.
    if (kDsValueRows[r].clanColumn >= 0)
      row->SetValueText(GetColumnCellText(*GetClanColumn(kDsValueRows[r].clanColumn), clan));
    else if (int32_t(r) == kDsPopulationRow)
      row->SetValueText(NumToText(population));
    else if (int32_t(r) == kDsCropsRow)
      row->SetValueText(NumToText(crops));
  }
  if (stancePicture_ != nullptr) {
    const int32_t stance = GetStance(clan);
    const bool known = stance >= 0 && stance < int32_t(std::size(kDsStancePictures));
    stancePicture_->SetDisabled(!known);
    if (known) stancePicture_->SetImage(kDsStancePictures[stance]);
  }
}

// Records clan and lord in the set-up, then closes with the done result. Without a scene or clan
// nothing is recorded, yet the panel still closes.
void CDaimyouSelectCtrl::ChooseClan(CSeiryoku* clan, bool fromList) {
  if (INewGameSetupScene* scene = GetNewGameSetupScene(); scene != nullptr && clan != nullptr) {
    ViewModeState() = fromList ? ds::kListView : ds::kMapView;
    StartupSetupRecord& setup = scene->GetSetupRecord();
    setup.clan = clan;
    setup.lord = clan->GetDaimyou();
    setup.startLord = setup.lord;
    setup.clanChosen = true;
    // Has to be set before the test further down, which takes a non-null clan in list view as a
    // choice made from the list.
    HoveredClanState() = clan;
    ShowClanInfo(clan);
  }
  SetScreenId(startup_screen_id::kDone);
  pendingStep_ = 1;
  // A choice from the list runs the closing steps directly, without a fade. A choice on the map
  // goes through BeginClose, and the base's Update carries the close through.
  if (ViewModeState() == ds::kListView && HoveredClanState() != nullptr) {
    OnCloseHide();
    OnCloseDone();
    return;
  }
  BeginClose();
}

// A clan is withheld only if its flag is nonzero. One without an entry is offered, and without a
// set-up scene every valid clan is.
bool CDaimyouSelectCtrl::IsClanOffered(const CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return false;
  INewGameSetupScene* scene = GetNewGameSetupScene();
  if (scene == nullptr) return true;
  const auto& flags = scene->GetSetupRecord().clanFlags;
  // Looks the clan up with find, so that merely asking about an unknown clan adds no entry to the
  // flags.
  const auto flag = flags.find(clan);
  return flag == flags.end() || flag->second == 0;
}

// Acts only in the fully shown state and in map view, so clicks during the opening or closing are
// refused. The return value tells the caller whether the click was used.
bool CDaimyouSelectCtrl::ChooseHoveredClan() {
  if (!IsShowing() || state_ != startup_state::kShown || ViewModeState() != ds::kMapView)
    return false;
  CStartupScreen* screen = CStartupScreen::Current();
  CSeiryoku* clan = screen != nullptr ? screen->GetHoveredClan() : nullptr;
  if (!IsClanOffered(clan)) return false;
  ChooseClan(clan, false);
  return true;
}

void CDaimyouSelectCtrl::Update() {
  // The base's steps run on after the fade out has hidden the panel: only its last step
  // reports a clan chosen on the map to the scene (a choice from the list closes at once).
  CStartupBaseCtrl::Update();
  // Tested after the base's step because that step may itself have hidden the panel.
  if (!IsShowing()) return;
  if (ViewModeState() == ds::kMapView)
    if (CStartupScreen* screen = CStartupScreen::Current(); screen != nullptr)
      if (CSeiryoku* hovered = screen->GetHoveredClan();
          hovered != nullptr && hovered != shownClan_) {
        HoveredClanState() = hovered;
        ShowClanInfo(hovered);
      }
  // A reserved clan still recorded while the panel is showing brings the dialog up again.
  // ChooseNewDaimyouClan clears the pointer first, so cancelling the dialog ends this instead of
  // reopening it at every update.
  if (chosenReservedClan_ != nullptr && ChooseNewDaimyouClan() != nullptr) OnNewDaimyouChosen();
}

void CDaimyouSelectCtrl::Finalize() {
  CMapInfoDisplay::Get().SetThirdFlag(false);
  CStartupBaseCtrl::Finalize();
}

// Undoes the panel's effect on the map: the second flag set by Open goes off, and hover
// information comes back on in case the list view had switched it off. Summary updates are allowed
// again for the next opening.
void CDaimyouSelectCtrl::Deactivate() {
  refreshEnabled_ = 1;
  CMapInfoDisplay& display = CMapInfoDisplay::Get();
  display.SetSecondFlag(false);
  display.SetThirdFlag(false);
  display.SetHoverInfo(true);
  CStartupBaseCtrl::Deactivate();
}

// Freezes the summary, so that moving over other clans during the fade does not change what is
// shown.
void CDaimyouSelectCtrl::OnCloseStart() {
  refreshEnabled_ = 0;
  CStartupBaseCtrl::OnCloseStart();
}

void CDaimyouSelectCtrl::OnCloseDone() {
  CStartupBaseCtrl::OnCloseDone();
  Deactivate();
}

// Only sets the result; Cancel calls it before BeginClose starts the actual closing.
void CDaimyouSelectCtrl::OnBack() {
  SetScreenId(startup_screen_id::kBack);
  pendingStep_ = 0;
}

// Ignored while the panel is opening or already closing. The first test is a range, so it depends
// on the numeric order of the startup_state values.
void CDaimyouSelectCtrl::Cancel(bool withSound) {
  if (state_ >= startup_state::kOpenRequested && state_ <= startup_state::kOpened) return;
  if (IsClosing()) return;
  if (withSound) GetUiHost().PlaySe(startup_base::kCloseSound, 0, 3);
  pendingRequest_ = 0;
  OnBack();
  BeginClose();
  if (INewGameSetupScene* scene = GetNewGameSetupScene())
    scene->GetSetupRecord().clanChosen = false;
}

void CDaimyouSelectCtrl::OnButton(int32_t index) {
  switch (index) {
    case ds::kListBackButton:
      SetViewMode(ds::kMapView);
      return;
    case ds::kListViewButton:
      SetViewMode(ds::kListView);
      return;
    case ds::kShuffleButton:
      OnShuffleButton();
      return;
    case ds::kNewDaimyouButton:
      if (ChooseNewDaimyouClan() != nullptr) OnNewDaimyouChosen();
      return;
    default:
      return;
  }
}

// Clans founded by the player must be dissolved before a shuffle. Answering no leaves everything
// as it was; answering yes also empties the record of creations, so that it agrees with the world
// again.
void CDaimyouSelectCtrl::OnShuffleButton() {
  if (HasCreatedClans()) {
    if (!AskYesNo(GetMsg(ds::kDissolveQuestion))) return;
    DissolveAllCreatedClans();
    if (INewGameSetupScene* scene = GetNewGameSetupScene())
      scene->GetSetupRecord().creations.clear();
  }
  // The notice appears once in the life of the panel, not at every shuffle.
  if (shuffleNoticeShown_ == 0) {
    ShowMessage(GetMsg(ds::kShuffleNotice));
    shuffleNoticeShown_ = 1;
  }
  SetScreenId(startup_screen_id::kDone);
  shuffleRequested_ = 1;
  pendingStep_ = 0;
  // The scene is told before closing begins, so the request is in place when the close is handled.
  if (INewGameSetupScene* scene = GetNewGameSetupScene()) scene->SetShuffleRequested(true);
  BeginClose();
}

// Offers the reserved clan records in a modal dialog and returns the pick, or null after a cancel.
// If there are no registered candidates or no reserved records, messages are shown instead.
CSeiryoku* CDaimyouSelectCtrl::ChooseNewDaimyouClan() {
  const int32_t startYear = GetScenarioStartYear(ScenarioOfSetup(scenarioSelect_));
  const bool registered = CEditBushouStore::Instance().GetEntryCount() > 0;
  const bool candidates = registered && !CollectNewDaimyouCandidates(startYear).empty();
  // Cleared first, so an earlier pick cannot survive a cancelled dialog.
  chosenReservedClan_ = nullptr;
  // The records are reserved (and the candidates' places noted) while no creation holds one.
  if (candidates && !HasCreatedClans()) PrepareNewDaimyouCandidates();
  if (!candidates || setup_.reservedClans.empty()) {
    for (const int32_t message : ds::kNoCandidateMessages) ShowMessageList(GetMsg(message));
  } else {
    CNewDaimyouSelectDlg dialog(new_daimyou_select::kTitlePicture);
    dialog.SetCandidates(setup_.reservedClans, 0, true, "");
    std::vector<CSeiryoku*> chosen;
    if (dialog.DoModal() == 1) dialog.GetChosen(chosen);
    if (!chosen.empty()) chosenReservedClan_ = chosen.front();
  }
  // Makes the next Open rebuild the clan flags, even if the dialog was cancelled.
  firstShowDone_ = false;
  return chosenReservedClan_;
}

// Leaves at once, without a fade. The result and the scene's request must be set before
// NotifyStartupStep, which reports the step.
void CDaimyouSelectCtrl::OnNewDaimyouChosen() {
  SetScreenId(startup_screen_id::kDone);
  newDaimyouRequested_ = 1;
  pendingStep_ = 0;
  if (INewGameSetupScene* scene = GetNewGameSetupScene()) scene->SetNewDaimyouRequested(true);
  Deactivate();
  NotifyStartupStep();
}

bool CDaimyouSelectCtrl::PrepareNewDaimyouCandidates() {
  // The leading :: is needed: the member of the same name hides the free function, and the
  // unqualified call would not compile.
  return ::PrepareNewDaimyouCandidates(setup_,
                                       GetScenarioStartYear(ScenarioOfSetup(scenarioSelect_)));
}

// Without a set-up scene no officer counts as a candidate.
bool CDaimyouSelectCtrl::IsNewDaimyouCandidate(const CBushou* officer) const {
  return GetNewGameSetupScene() != nullptr &&
         ::IsNewDaimyouCandidate(officer, GetScenarioStartYear(ScenarioOfSetup(scenarioSelect_)));
}

// Searches the list that PrepareNewDaimyouCandidates fills in setup_; null is never reserved.
bool CDaimyouSelectCtrl::IsReservedClan(const CSeiryoku* clan) const {
  return clan != nullptr && std::find(setup_.reservedClans.begin(), setup_.reservedClans.end(),
                                      clan) != setup_.reservedClans.end();
}

// Makes the panel in mode 0, the clan choice. The scenario panel must already be in its slot to be
// linked; otherwise the link stays null, which ScenarioOfSetup accepts.
CStartupBaseCtrl* MakeDaimyouSelectPanel(widget* screen) {
  auto* startup = dynamic_cast<CStartupScreen*>(screen);
  auto* scenarioSelect =
      startup != nullptr
          ? dynamic_cast<CScenarioSelectCtrl*>(startup->Panel(StartupPanel::kScenarioSelect))
          : nullptr;
  return new CDaimyouSelectCtrl(screen, 0, scenarioSelect);
}
