// The data-list browser: its layout tables, its states (menu, list, map, record, log), the
// history of links, the map pick and the input it hands to the map view.
#include "game/screens/data_list_dlg.h"

#include <algorithm>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/data_list_name_column.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/columns/gundan_columns.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/kokujin_columns.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace {

namespace db = data_list_button;

// Set by Initialize. Finalize and the destructor clear it only while it still points at the dialog
// being closed, so closing an older dialog leaves a newer one registered.
CDataListDlg* g_currentDataList = nullptr;

// ---- the record kinds ----------------------------------------------------------------------

// What a record kind is listed with: its column table, its tabs and its title picture.
struct data_list_view {
  // RebuildList, RebuildNameColumn and ModeHasRecords treat a null lookup as a kind that lists
  // nothing.
  column_lookup_fn lookup;
  const ListDefinition* (*tabs)();
  int32_t title_image;
};

// Officers and maidens share the column table GetBushouColumn; these layout numbers give each its
// own tabs.
constexpr int32_t kOfficerDataListLayout = 1;
constexpr int32_t kMaidenDataListLayout = 47;

// In DataListKind order.
constexpr std::array<data_list_view, 8> kViews = {{
    {GetKyotenColumn, GetKyotenDataListTabs, 29168},
    {GetButaiColumn, GetButaiDataListTabs, 29161},
    {GetBushouColumn, [] { return GetBushouListLayout(kOfficerDataListLayout); }, 29160},
    {GetBushouColumn, [] { return GetBushouListLayout(kMaidenDataListLayout); }, 29164},
    {GetKahouColumn, GetKahouDataListTabs, 29166},
    {GetKokujinColumn, GetKokujinDataListTabs, 29167},
    {GetClanColumn, GetClanDataListTabs, 29171},
    {GetGundanColumn, GetGundanDataListTabs, 29163},
}};

// Needs a real mode. mode_ is -1 in the menu and the log, so Relayout chooses the title picture
// for those two states before it comes here.
const data_list_view& ViewOf(int32_t mode) {
  return kViews[size_t(GetDataListModeInfo(mode).kind)];
}
// Indexes caches_, so modes that list the same kind of record share one cache.
size_t KindIndex(int32_t mode) { return size_t(GetDataListModeInfo(mode).kind); }

// The guide text over a mode button whose mode lists nothing.
constexpr std::array<int32_t, kDataListModeCount> kEmptyModeMessages = {kDataListGuideMessage,
                                                                        kDataListGuideMessage,
                                                                        17377,
                                                                        17671,
                                                                        17378,
                                                                        kDataListGuideMessage,
                                                                        17379,
                                                                        17672,
                                                                        17380,
                                                                        17673,
                                                                        17529,
                                                                        17674,
                                                                        kDataListGuideMessage,
                                                                        kDataListGuideMessage};

// ---- the layout ------------------------------------------------------------------------------

struct content_size {
  // In pixels. Relayout indexes the table below by the state's number, so its rows must keep the
  // order of data_list_state.
  int32_t width;
  int32_t height;
};
// By state: menu, list, map (a bar at kMapBarPosition), record, log.
constexpr std::array<content_size, 5> kContentSizes = {
    {{388, 515}, {1004, 515}, {330, 53}, {1004, 515}, {652, 515}}};
constexpr CPoint kMapBarPosition{46, 46};
// The content's top is (screen height - kContentTopSpan) / 2.
constexpr int32_t kContentTopSpan = 574;
constexpr int32_t kContentFrameImage = 30168;
constexpr int32_t kTitleBackImage = 29497;
constexpr int32_t kMenuTitleImage = 29174;
constexpr int32_t kLogTitleImage = 29165;
constexpr CPoint kTitleBackPosition{0, 0};
constexpr CPoint kTitlePosition{20, 8};

// The list and the details panel start at the same corner with the same width. They can share the
// place because Relayout shows the list only in the list state and the details only in the record
// state.
constexpr int32_t kListX = 14;
constexpr int32_t kListY = 49;
constexpr int32_t kListWidth = 976;
constexpr int32_t kListHeight = 444;
constexpr int32_t kDetailsHeight = 38;
constexpr int32_t kListSelectionLimit = 1;

constexpr int32_t kGuideX = 24;
constexpr int32_t kGuideY = 44;
constexpr int32_t kGuideWidth = 340;
constexpr int32_t kGuideHeight = 56;
constexpr int32_t kGuideTextSize = 18;
constexpr int32_t kGuideColour = 15;

// A button: its place (inside the content, the back button on the dialog) and pictures.
struct button_layout {
  // For the back button only x, width and height hold as given: UpdateButtons sets its y again at
  // every change of state.
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  label_tables::ButtonImages images;
};

// Five pictures, as ButtonImages requires; ToStateImages hands on the first four.
constexpr label_tables::ButtonImages kTraitSortButtonImages = {31792, 31793, 31794, 31795, 31795};
constexpr label_tables::ButtonImages kBackMenuImages = {31031, 31032, 31033, 31034, 31034};
constexpr label_tables::ButtonImages kBackImages = {31023, 31024, 31025, 31026, 31026};

// Two columns 120 apart and rows 40 apart, filled from left to right. Button 5 is in column 1 of
// row 2: x = 79 + 120 = 199, y = 134 + 80 = 214.
constexpr button_layout ModeButtonLayout(int32_t i) {
  return {79 + 120 * (i % 2), 134 + 40 * (i / 2), 110, 26, label_tables::kDataListModeImages};
}

// In the order of the data_list_button indexes, because MakeButton looks its layout up by the
// button's index. The two layout buttons share one place at 240, 14: the list state shows kMap
// there and the map state shows kList, so they do not overlap.
constexpr std::array<button_layout, db::kCount> kButtons = {{
    ModeButtonLayout(0),
    ModeButtonLayout(1),
    ModeButtonLayout(2),
    ModeButtonLayout(3),
    ModeButtonLayout(4),
    ModeButtonLayout(5),
    ModeButtonLayout(6),
    ModeButtonLayout(7),
    ModeButtonLayout(8),
    ModeButtonLayout(9),
    ModeButtonLayout(10),
    ModeButtonLayout(11),
    {79, 384, 230, 26, label_tables::kDataListViewImages},
    {79, 422, 230, 26, label_tables::kDataListViewImages},
    {79, 472, 230, 26, label_tables::kDataListViewImages},
    {240, 14, 72, 26, label_tables::kDataListLayoutImages},
    {240, 14, 72, 26, label_tables::kDataListLayoutImages},
    {240, 13, 144, 28, kTraitSortButtonImages},
    {0, 0, 104, 48, kBackMenuImages},
}};

// The tests run upwards through the indexes, so the buttons must stay grouped: modes first, then
// kClan to kLog, then kMap to kList. Each later group subtracts its first index to find its label.
const char* ButtonCaption(int32_t i) {
  if (i < db::kClan) return label_tables::kDataListModeLabels[size_t(i)];
  if (i <= db::kLog) return label_tables::kDataListViewLabels[size_t(i - db::kClan)];
  if (i <= db::kList) return label_tables::kDataListLayoutLabels[size_t(i - db::kMap)];
  return "";
}

// The mode a menu button shows; -1 for the others.
int32_t ButtonMode(int32_t i) {
  // Below kClan the button's index is the mode number itself.
  if (i < db::kClan) return i;
  if (i == db::kClan) return kDataListClanMode;
  if (i == db::kProvince) return kDataListCorpsMode;
  return -1;
}

// Takes the first four pictures; the last two state slots get no picture (-1).
constexpr state_image_ids ToStateImages(const label_tables::ButtonImages& images) {
  return {images[0], images[1], images[2], images[3], -1, -1};
}

constexpr int32_t kModeButtonEnterSound = 57;
constexpr int32_t kBackMenuSound = 35;
constexpr int32_t kBackSound = 37;
// In the map state the back button stands this far above the screen's bottom.
constexpr int32_t kMapBackButtonRise = 138;
// The map view's two selection flags, switched while the map picks.
constexpr uint32_t kMapPickSelectionFlags = 0x3;
// The top bar's command state while the map picks bases or clans.
constexpr int32_t kTopBarBasePick = 0;
constexpr int32_t kTopBarClanPick = 2;
// The cursor over an object the map pick takes, and elsewhere.
constexpr int32_t kPickCursor = 0;
constexpr int32_t kNoPickCursor = 14;

// The modes that can be picked on the map. This decides whether the list offers the map button and
// whether drilling down or going back may lead to the map.
bool IsMapMode(int32_t mode) { return mode == 0 || mode == 1 || mode == kDataListClanMode; }

void PlaySound(int32_t id) { GetUiHost().PlaySe(id, 0, 0); }

}  // namespace

// ---- CDataListMapPick -------------------------------------------------------------------------

void CDataListMapPick::Start(bool clans) {
  // Called by EnterMap at every visit to the map. Dropping taken_ keeps an object hovered on an
  // earlier visit from being picked, and nothing is taken until active_ is set again.
  clans_ = clans;
  active_ = false;
  held_ = false;
  taken_ = nullptr;
}

bool CDataListMapPick::Accepts(const CMapObject* object) const {
  return IsDataListMapPickTarget(object, clans_);
}

// In clan mode only the object where the clan's daimyou is counts, so the clan's other bases are
// refused. In base mode the object must be a base and, when a highlight is set, belong to the
// highlighted clan or corps.
bool IsDataListMapPickTarget(const CMapObject* object, bool clans) {
  if (object == nullptr) return false;
  if (clans) {
    const CSeiryoku* clan = object->GetSeiryoku();
    return clan != nullptr && clan->GetDaimyouLocation() == object;
  }
  if (AsKyoten(object) == nullptr) return false;
  IDataListSeams& seams = GetDataListSeams();
  // The clan highlight is asked first, and the corps one counts only without it. EnterMap sets at
  // most one of them and LeaveMap clears both; with neither, every base is accepted.
  if (const CSeiryoku* clan = seams.GetHighlightedClan()) return object->GetSeiryoku() == clan;
  if (const CGundan* corps = seams.GetHighlightedCorps()) return object->GetGundan() == corps;
  return true;
}

// Takes the object under the pointer if it is a valid target and shows that with the cursor. While
// the pick is inactive or held, the last taken object and the cursor stay as they are.
void CDataListMapPick::Refresh() {
  if (!active_ || held_) return;
  CMapObject* hovered = GetDataListSeams().GetMapHoveredObject();
  taken_ = Accepts(hovered) ? hovered : nullptr;
  GetUiHost().SetCursorKind(taken_ != nullptr ? kPickCursor : kNoPickCursor);
}

void CDataListMapPick::OnRButtonDown(const input_event&) { held_ = true; }

// Uses the object the last Refresh took instead of testing the map again, so the click picks what
// the cursor showed. With nothing taken it plays the refusal sound and the map stays open.
void CDataListMapPick::OnLButtonUp(const input_event&) {
  held_ = false;
  if (!active_) return;
  if (taken_ == nullptr) {
    PlaySound(kDataListRefusedPickSound);
    return;
  }
  PlaySound(kDataListPickSound);
  // LeaveMap gives the map view back at once but only notes the pick; the dialog's next Update
  // opens the record. The change of state therefore does not run inside the map's input handler.
  owner_.LeaveMap(data_list_map_action::kPicked, taken_);
}

// ---- CDataListDlg: life ------------------------------------------------------------------------

CDataListDlg::CDataListDlg()
    : CMapInputForwardingDlg(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy,
                             false) {
  GetDataListSeams().ClearDetailsContext();
}

CDataListDlg::~CDataListDlg() {
  if (g_currentDataList == this) g_currentDataList = nullptr;
}

CDataListDlg* CDataListDlg::GetCurrent() { return g_currentDataList; }

// BuildWidgets has to come before ShowMenu, which lays out the content, title, guide and buttons
// without null checks. The history is emptied first, because ShowMenu tests the mode buttons
// against filters_.
void CDataListDlg::Initialize() {
  g_currentDataList = this;
  filters_.clear();
  // The three earlier_ lists and filters_ work as parallel stacks, with one entry in each per link
  // followed. They must be pushed, popped and cleared together.
  earlier_modes_.clear();
  earlier_offsets_.clear();
  earlier_tabs_.clear();
  ClearCaches();
  IDataListSeams& seams = GetDataListSeams();
  seams.ClearDetailsContext();
  BuildWidgets();
  pick_ = std::make_unique<CDataListMapPick>(*this);
  ShowMenu();
  dialog_base::Initialize();
  // The HUD widgets are refreshed after the flag is set, so that they are refreshed with the new
  // value; Finalize keeps the same order when it clears the flag.
  seams.SetMainHudDisabled(true);
  seams.RefreshHudWidgets();
}

void CDataListDlg::Finalize() {
  IDataListSeams& seams = GetDataListSeams();
  seams.SetMainHudDisabled(false);
  dialog_base::Finalize();
  // Closed on the map (the program ending under it): the map view gets its panel, flags and
  // highlight back before the pick goes, and the camera returns.
  if (pick_ != nullptr && seams.GetMapActivePanel() == pick_.get())
    LeaveMap(data_list_map_action::kNone, nullptr);
  // Tested apart from the active panel: after a map visit the dialog can stand on a list or a
  // record with the pick already removed, while the camera and overlay still have to be put back.
  if (map_entered_) RestoreMapView();
  pick_.reset();
  if (g_currentDataList == this) g_currentDataList = nullptr;
  // Must follow the LeaveMap above, which switches the blur on.
  GetUiHost().SetScreenBlur(false);
  seams.RefreshHudWidgets();
}

// A pending map action goes first: LeaveMap has already given the map view back while state_ still
// says kMap, so the map must not be updated in that frame.
void CDataListDlg::Update() {
  // ShowList, ShowRecord and ShowMap set busy_ and Back does nothing while it is set, so one input
  // cannot step back from a state that was entered since the last Update.
  busy_ = false;
  if (pending_action_ != data_list_map_action::kNone) {
    RunMapAction();
  } else if (state_ == data_list_state::kRecord) {
    // Polled every frame, so the details follow the name column's current row even when it moves
    // without a click.
    ShowPointedRecord();
  } else if (state_ == data_list_state::kMap) {
    GetDataListSeams().UpdateMapView();
  }
  dialog_base::Update();
}

// ---- widgets -----------------------------------------------------------------------------------

void CDataListDlg::BuildWidgets() {
  widget* panel = GetFramePanel();
  const content_size menu = kContentSizes[0];
  content_ = new widget(panel, 0, 0, menu.width, menu.height, widget_state::kInput);
  content_->SetPassEventsToParent(true);
  content_frame_ = new frame_widget(content_, kContentFrameImage, 0, 0, menu.width, menu.height);
  title_back_ = new picture_widget(content_, kTitleBackImage, kTitleBackPosition.x,
                                   kTitleBackPosition.y, nullptr);
  title_ =
      new picture_widget(content_, kMenuTitleImage, kTitlePosition.x, kTitlePosition.y, nullptr);
  for (size_t i = 0; i < column_labels_.size(); ++i) {
    const label_tables::TextLabel& label = label_tables::kClanFilterLabels[i];
    column_labels_[i] = new framed_text_widget(content_, label.text, label.rect.x, label.rect.y,
                                               label.rect.width, label.rect.height,
                                               uint32_t(label.style), label.colour, kNoLabelIcon);
  }
  // The back button hangs on the panel instead of the content, so it does not move when Relayout
  // resizes and moves the content for another state.
  for (int32_t i = 0; i < db::kCount; ++i)
    buttons_[size_t(i)] = MakeButton(i, i == db::kBack ? panel : content_);
  details_ =
      GetDataListSeams().CreateDetailsPanel(content_, kListX, kListY, kListWidth, kDetailsHeight);
  guide_ = new text_widget(content_, "", kGuideX, kGuideY, kGuideWidth, kGuideHeight, 1,
                           kGuideColour, kNoLabelBackground, kNoLabelIcon);
  SetGuide(kDataListGuideMessage);
}

// One set of callbacks serves every button: the user pointer is the dialog, and the button's
// user_value gives back the index that OnButton and OnButtonEnter switch on.
image_button* CDataListDlg::MakeButton(int32_t index, widget* parentWidget) {
  const button_layout& b = kButtons[size_t(index)];
  auto* button = new image_button(parentWidget, ButtonCaption(index), b.x, b.y, b.width, b.height,
                                  ToStateImages(b.images), 1, index);
  // The whole rectangle takes the pointer, not only the picture's opaque pixels.
  button->state |= widget_state::kRectangleHit;
  if (index <= db::kLog) button->enter_sound = kModeButtonEnterSound;
  button->SetCallback(
      button_signal::kClick,
      [](void* user, widget* w) {
        static_cast<CDataListDlg*>(user)->OnButton(static_cast<image_button*>(w)->user_value);
      },
      this);
  button->SetCallback(
      button_signal::kEnter,
      [](void* user, widget* w) {
        static_cast<CDataListDlg*>(user)->OnButtonEnter(static_cast<image_button*>(w)->user_value);
      },
      this);
  // Brings back the general guide, so that the reason OnButtonEnter showed for an empty mode goes
  // when the pointer leaves.
  button->SetCallback(
      button_signal::kLeave,
      [](void* user, widget*) {
        static_cast<CDataListDlg*>(user)->SetGuide(kDataListGuideMessage);
      },
      this);
  return button;
}

// Null for an index outside 0 to kCount - 1.
image_button* CDataListDlg::GetButton(int32_t index) const {
  return index >= 0 && index < db::kCount ? buttons_[size_t(index)] : nullptr;
}

// Found by the mode's record kind, so the cache may have been filled by another mode of that kind.
// Needs a real mode, not the menu's -1.
const std::vector<void*>& CDataListDlg::GetCache(int32_t mode) const {
  return caches_[KindIndex(mode)];
}

// The message number is kept even when there is no guide widget to show it.
void CDataListDlg::SetGuide(int32_t message) {
  guide_message_ = message;
  if (guide_ != nullptr)
    guide_->SetText(WrapTextToScratch(GetMsg(message), kGuideWidth, kGuideTextSize));
}

// Fits the content, title and visible parts to state_, so callers set state_ and mode_ first. On a
// 1024 x 768 screen the list stands at x = (1024 - 1004) / 2 = 10 and y = (768 - 574) / 2 = 97.
// The span is fixed, so the top is the same in every state but the map.
void CDataListDlg::Relayout() {
  const CSize screen = GetUiHost().GetScreenSize();
  const content_size size = kContentSizes[size_t(state_)];
  content_->width = size.width;
  content_->height = size.height;
  content_frame_->SetSize(CPoint(size.width, size.height));
  if (state_ == data_list_state::kMap)
    content_->MoveTo(kMapBarPosition.x, kMapBarPosition.y);
  else
    content_->MoveTo((screen.cx - size.width) / 2, (screen.cy - kContentTopSpan) / 2);
  const bool menu = state_ == data_list_state::kMenu;
  for (framed_text_widget* label : column_labels_) label->SetHidden(!menu);
  guide_->SetHidden(!menu);
  title_back_->SetHidden(state_ == data_list_state::kMap);
  // The menu keeps this default and the log is tested before ViewOf, since mode_ names no mode in
  // either state.
  int32_t image = kMenuTitleImage;
  if (state_ == data_list_state::kLog)
    image = kLogTitleImage;
  else if (!menu)
    image = ViewOf(mode_).title_image;
  title_image_ = image;
  title_->SetImage(image);
  // These can still be null: Initialize reaches here before any list, name column or log panel
  // exists, and a kind without a lookup leaves no list.
  if (list_ != nullptr) list_->SetHidden(state_ != data_list_state::kList);
  if (names_ != nullptr) names_->SetHidden(state_ != data_list_state::kRecord);
  if (details_ != nullptr) details_->SetHidden(state_ != data_list_state::kRecord);
  if (log_panel_ != nullptr) log_panel_->SetHidden(state_ != data_list_state::kLog);
}

// Tests the mode under the current filters. In the menu they are empty, because the menu is
// reached only at the start, from the log or after the whole history has been walked back.
bool CDataListDlg::ModeHasRecords(int32_t mode) const {
  return ViewOf(mode).lookup != nullptr && DataListModeHasRecords(mode, filters_);
}

// Hides and disables everything below kBack, then shows what the state needs. This relies on kBack
// being the last index. A button not named for a state stays hidden there.
void CDataListDlg::UpdateButtons() {
  for (int32_t i = 0; i < db::kBack; ++i) {
    buttons_[size_t(i)]->SetHidden(true);
    buttons_[size_t(i)]->SetEnabled(false);
  }
  auto show = [this](int32_t i, bool enabled) {
    buttons_[size_t(i)]->SetHidden(false);
    buttons_[size_t(i)]->SetEnabled(enabled);
  };
  image_button* back = buttons_[db::kBack];
  const bool menu = state_ == data_list_state::kMenu;
  back->SetImages(ToStateImages(menu ? kBackMenuImages : kBackImages));
  back->click_sound = menu ? kBackMenuSound : kBackSound;
  // On a screen 768 high the back button stands at 768 - 138 = 630 in the map state and at the top
  // in the others.
  const int32_t backY =
      state_ == data_list_state::kMap ? GetUiHost().GetScreenSize().cy - kMapBackButtonRise : 0;
  back->MoveTo(0, backY);
  back->SetEnabled(true);
  switch (state_) {
    case data_list_state::kMenu:
      // A mode without records is shown disabled instead of hidden, so that OnButtonEnter can tell
      // the player why it is empty.
      for (int32_t i = 0; i <= db::kProvince; ++i) show(i, ModeHasRecords(ButtonMode(i)));
      show(db::kLog, true);
      break;
    case data_list_state::kList:
      if (IsMapMode(mode_)) show(db::kMap, true);
      if (GetDataListModeInfo(mode_).kind == DataListKind::kOfficer) show(db::kTraitSort, true);
      break;
    case data_list_state::kMap:
      show(db::kList, true);
      break;
    case data_list_state::kRecord:
      UpdateLinks();
      break;
    case data_list_state::kLog:
      break;
  }
}

// Sets every link, the unavailable ones too, so that none keeps its state from the record shown
// before.
void CDataListDlg::UpdateLinks() {
  IDataListSeams& seams = GetDataListSeams();
  for (int32_t link = 0; link < kDataListLinkCount; ++link) {
    bool available = false;
    if (DataListModeOffersLink(mode_, link) && shown_record_ != nullptr) {
      // Adds the shown record to a copy of the filters, just as DrillDown would to the real ones,
      // so the link is tested under the filters its list would have.
      DataListFilters trial = filters_;
      trial.push_back(DataListRecordRef(mode_, shown_record_));
      available = IsDataListLinkAvailable(link, trial);
    }
    seams.EnableDetailsLink(link, available);
  }
}

// ---- lists
// ---------------------------------------------------------------------------------------

void CDataListDlg::RebuildList() {
  // The old list is only marked for removal and the member is cleared at once, so the code after
  // this sees the new list or null.
  if (list_ != nullptr) list_->SetRemovePending(true);
  list_ = nullptr;
  const data_list_view& view = ViewOf(mode_);
  if (view.lookup == nullptr) return;
  // Records kept by SaveShownList are listed again as they were collected; only an empty cache has
  // them gathered under the filters. A cache left filled therefore hides a change of filters,
  // which is why GoBackInHistory and ShowMenu clear what they leave.
  std::vector<void*>& cache = caches_[KindIndex(mode_)];
  const std::vector<void*> records =
      !cache.empty() ? cache : GatherDataListRecords(mode_, filters_);
  list_ = new CListCtrl<void>(content_, kListX, kListY, kListWidth, kListHeight,
                              kListSelectionLimit, row_style::kSingleSelect, nullptr);
  // Opens on the saved tab. The scroll offset is not restored here: ShowList applies it to the new
  // list, ShowRecord to the name column.
  list_->SetupWithRecords(view.tabs(), records.begin(), records.end(), view.lookup, saved_tab_,
                          true, false);
  list_->Callback(list_signal::kClickEnd) = {
      [](void* user, widget*) { static_cast<CDataListDlg*>(user)->OnListClickEnd(); }, this};
  // Must come after the list is set up, because the name column takes its records from the list's
  // current tab.
  RebuildNameColumn();
}

// Builds the column from what list_ holds now, so the names match the list's current tab. With no
// list it passes no records on, and names_ may end up null, so callers test it.
void CDataListDlg::RebuildNameColumn() {
  if (names_ != nullptr) names_->RequestClose();
  names_ = nullptr;
  const data_list_view& view = ViewOf(mode_);
  if (view.lookup == nullptr) return;
  std::vector<void*> records;
  if (list_ != nullptr && list_->GetCurrentList() != nullptr)
    list_->GetCurrentList()->CollectAllItems(records);
  names_ = AddNameColumnList(
      content_, view.tabs()[0], records, view.lookup,
      {[](void* user, widget*) { static_cast<CDataListDlg*>(user)->OnNameClickEnd(); }, this});
  if (names_ != nullptr) names_->SetHidden(state_ != data_list_state::kRecord);
}

// Keeps the records and scroll offset of what is on screen: the name column in the record state,
// else the list's current tab. Call it before state_ or mode_ changes, or it reads the wrong list
// or fills the wrong cache. With nothing shown, the earlier values stay.
void CDataListDlg::SaveShownList() {
  column_list_widget* shown = nullptr;
  if (state_ == data_list_state::kRecord)
    shown = names_;
  else if (list_ != nullptr)
    shown = list_->GetCurrentList();
  if (shown == nullptr || mode_ < 0) return;
  std::vector<void*>& cache = caches_[KindIndex(mode_)];
  cache.clear();
  shown->CollectAllItems(cache);
  saved_offset_ = shown->GetScrollOffset();
  // The name column has no tabs, so in the record state the list's tab from before is kept.
  if (state_ != data_list_state::kRecord && list_ != nullptr) saved_tab_ = list_->GetCurrentTab();
}

void CDataListDlg::ClearCaches() {
  for (std::vector<void*>& cache : caches_) cache.clear();
}

void CDataListDlg::OnListClickEnd() {
  // Saved before ShowRecord, which scrolls the name column to saved_offset_, so the names start
  // where the list stood.
  SaveShownList();
  std::vector<void*> selected;
  list_->GetSelectedRecords(selected);
  if (!selected.empty()) ShowRecord(selected.front());
}

void CDataListDlg::OnNameClickEnd() { ShowPointedRecord(); }

void CDataListDlg::ShowPointedRecord() {
  if (names_ == nullptr) return;
  void* record = names_->GetCurrentData();
  // Update calls this every frame, so an unchanged row must return here; otherwise the details
  // would be built again each frame.
  if (record == nullptr || record == shown_record_) return;
  shown_record_ = record;
  GetDataListSeams().ShowDetails(GetDataListModeInfo(mode_).panel_kind, record);
  UpdateLinks();
}

// ---- states
// --------------------------------------------------------------------------------------

void CDataListDlg::ShowList(int32_t mode) {
  if (!IsDataListMode(mode)) return;
  busy_ = true;
  state_ = data_list_state::kList;
  // Choosing a plain list of a map mode ends the map route. A list of another mode keeps it, so a
  // player who went from a map pick to a list that has no map still returns to the map on the way
  // back.
  if (IsMapMode(mode)) map_link_ = false;
  mode_ = mode;
  if (names_ != nullptr) names_->SetHidden(true);
  RebuildList();
  // RebuildList has just made a new list, so the scroll offset has to be set again.
  if (list_ != nullptr && list_->GetCurrentList() != nullptr)
    list_->GetCurrentList()->SetScrollOffset(saved_offset_);
  if (details_ != nullptr) details_->SetHidden(true);
  Relayout();
  UpdateButtons();
}

// Expects mode_ to name the record's mode and list_ to be built for it, as the name column is
// filled from that list. A null record changes nothing.
void CDataListDlg::ShowRecord(void* record) {
  if (record == nullptr) return;
  busy_ = true;
  // Set before RebuildNameColumn, which hides the new column in any state but this one.
  state_ = data_list_state::kRecord;
  if (list_ != nullptr) list_->SetHidden(true);
  RebuildNameColumn();
  if (names_ != nullptr) {
    // Scrolls to the saved place first, then focuses the record's row.
    names_->SetScrollOffset(saved_offset_);
    names_->FocusRowsOfData(record, true, true);
  }
  // Noted here so that the next Update finds the current row already shown and does not show the
  // details twice.
  shown_record_ = record;
  GetDataListSeams().ShowDetails(GetDataListModeInfo(mode_).panel_kind, record);
  Relayout();
  UpdateButtons();
}

void CDataListDlg::ShowMenu() {
  state_ = data_list_state::kMenu;
  // -1 stands for no mode; SaveShownList tests for it and keeps nothing.
  mode_ = -1;
  map_link_ = false;
  shown_record_ = nullptr;
  // The next mode starts at its top and first tab, not at the place of the list left before
  // (whose tab it may not even have).
  saved_offset_ = 0;
  saved_tab_ = 0;
  GetDataListSeams().ClearDetailsContext();
  ClearCaches();
  if (list_ != nullptr) list_->SetHidden(true);
  if (log_panel_ != nullptr) log_panel_->SetHidden(true);
  Relayout();
  UpdateButtons();
  // The camera and overlay come back only here or in Finalize, so lists, records and further map
  // visits in between all share one saved camera state.
  if (map_entered_) RestoreMapView();
}

void CDataListDlg::ShowLog() {
  state_ = data_list_state::kLog;
  IDataListSeams& seams = GetDataListSeams();
  const content_size size = kContentSizes[size_t(data_list_state::kLog)];
  // Created on first use. Back closes the panel and clears the pointer, so the next visit to the
  // log creates a new one.
  if (log_panel_ == nullptr) log_panel_ = seams.CreateLogPanel(content_, size.width, size.height);
  seams.ShowLogPanel(log_panel_);
  Relayout();
  UpdateButtons();
}

void CDataListDlg::ShowMap(int32_t mode) {
  if (!IsMapMode(mode)) return;
  busy_ = true;
  state_ = data_list_state::kMap;
  // Makes Back from a record, and links to other map modes, return to the map instead of a list.
  map_link_ = true;
  mode_ = mode;
  // The list stays hidden in the map state but is needed all the same: after a pick, ShowRecord
  // fills the name column from it.
  RebuildList();
  Relayout();
  UpdateButtons();
  EnterMap();
}

// Saves the map view's panel and selection flags for LeaveMap to put back. Each call needs its
// LeaveMap before the next one, or the pick itself would be saved as the previous panel.
void CDataListDlg::EnterMap() {
  IDataListSeams& seams = GetDataListSeams();
  GetUiHost().SetScreenBlur(false);
  previous_panel_ = seams.GetMapActivePanel();
  pick_->Start(mode_ == kDataListClanMode);
  seams.SetMapActivePanel(pick_.get());
  previous_selection_flags_ = seams.GetMapSelectionFlags();
  // Toggles both flags instead of setting them: 0 becomes 3, and 1 becomes 2.
  seams.SetMapSelectionFlags(previous_selection_flags_ ^ kMapPickSelectionFlags);
  SetTopBarCommandState(mode_ == kDataListClanMode ? kTopBarClanPick : kTopBarBasePick);
  // Only the first visit since the menu pushes the camera, to match the single pop in
  // RestoreMapView.
  if (!map_entered_) {
    if (CGameState* game = GetGameState()) game->PushCameraState();
    seams.SetMapOverlay(true);
    map_entered_ = true;
  }
  // Without filters only mode 1 highlights, and it takes the player's clan. Otherwise the first
  // filter, the record the drilling began at, decides: its clan, else its corps, else nothing. The
  // highlight also limits which bases the pick accepts.
  if (filters_.empty()) {
    if (mode_ == 1) seams.SetHighlightedClan(GetPlayerSeiryoku());
  } else if (CSeiryoku* clan = filters_.front().GetSeiryokuRaw()) {
    seams.SetHighlightedClan(clan);
  } else if (CGundan* corps = filters_.front().GetGundanRaw()) {
    seams.SetHighlightedCorps(corps);
  }
}

// Undoes EnterMap except for the camera, overlay and top bar, which RestoreMapView handles. The
// action is only stored, and state_ stays kMap until RunMapAction carries it out in the next
// Update.
void CDataListDlg::LeaveMap(data_list_map_action action, void* record) {
  pending_action_ = action;
  picked_ = record;
  IDataListSeams& seams = GetDataListSeams();
  seams.SetHighlightedClan(nullptr);
  seams.SetHighlightedCorps(nullptr);
  seams.SetMapSelectionFlags(previous_selection_flags_);
  seams.SetMapActivePanel(previous_panel_);
  // The lists and records stand over a blurred screen; EnterMap takes the blur away while the map
  // is in use.
  GetUiHost().SetScreenBlur(true);
  GetUiHost().SetCursorKind(kNoPickCursor);
}

void CDataListDlg::RunMapAction() {
  const data_list_map_action action = pending_action_;
  void* picked = picked_;
  // Cleared before the action runs, so that it is carried out once and a request stored meanwhile
  // is not wiped.
  pending_action_ = data_list_map_action::kNone;
  picked_ = nullptr;
  switch (action) {
    case data_list_map_action::kPicked: {
      // A pick that names no record of the list (a clan gone meanwhile) shows the list.
      void* record = AsKyoten(static_cast<CMapObject*>(picked));
      if (mode_ == kDataListClanMode) {
        // The map gives the object where the daimyou is, but the list's records are clans, so the
        // object is exchanged for its clan.
        CSeiryoku* clan = static_cast<CMapObject*>(picked)->GetSeiryoku();
        record = clan != nullptr && clan->IsValid() ? clan : nullptr;
      }
      if (record != nullptr)
        ShowRecord(record);
      else
        ShowList(mode_);
      break;
    }
    case data_list_map_action::kList:
      // ShowList clears map_link_ for a map mode, so the list button also ends the map route.
      ShowList(mode_);
      break;
    case data_list_map_action::kBack:
      GoBackInHistory();
      break;
    case data_list_map_action::kNone:
      break;
  }
}

// Called only while map_entered_ is set, so that each pop matches a push. Clearing the flag lets
// the next EnterMap save the camera again.
void CDataListDlg::RestoreMapView() {
  GetDataListSeams().SetMapOverlay(false);
  if (CGameState* game = GetGameState()) game->PopCameraState(kDataListCameraReturnMs, false);
  SyncTopBarCommandState();
  map_entered_ = false;
}

// ---- history
// ---------------------------------------------------------------------------------------

void CDataListDlg::DrillDown(int32_t link) {
  // The links stand on the details panel, which shows only in the record state.
  if (state_ != data_list_state::kRecord || !DataListModeOffersLink(mode_, link) ||
      names_ == nullptr)
    return;
  // Uses the name column's current row, which may be newer than shown_record_ when it has moved
  // since the last Update.
  void* record = names_->GetCurrentData();
  if (record == nullptr) return;
  // One entry goes on each of the four stacks. Leaving mode 0 at offset 12 on tab 2 pushes the
  // record, 0, 12 and 2; GoBackInHistory takes them off together. The saved offset and tab are
  // then reset, so the next list opens at its top.
  filters_.push_back(DataListRecordRef(mode_, record));
  earlier_modes_.push_back(mode_);
  earlier_offsets_.push_back(names_->GetScrollOffset());
  earlier_tabs_.push_back(saved_tab_);
  saved_offset_ = 0;
  saved_tab_ = 0;
  // Worked out before ShowMap or ShowList, which replace mode_.
  const int32_t next = DataListLinkMode(mode_, link);
  if (map_link_ && IsMapMode(next))
    ShowMap(next);
  else
    ShowList(next);
}

void CDataListDlg::Back() {
  if (busy_) return;
  switch (state_) {
    case data_list_state::kMenu:
      Close();
      break;
    case data_list_state::kList:
      GoBackInHistory();
      break;
    case data_list_state::kMap:
      // The step back through the history waits for the next Update, after the map view has its
      // panel and flags back.
      LeaveMap(data_list_map_action::kBack, nullptr);
      break;
    case data_list_state::kRecord:
      // Keeps the name column's place and records, so that a list shown next opens where the names
      // stood.
      SaveShownList();
      if (map_link_ && IsMapMode(mode_))
        ShowMap(mode_);
      else
        ShowList(mode_);
      break;
    case data_list_state::kLog:
      if (log_panel_ != nullptr) log_panel_->RequestClose();
      // Cleared so that Relayout, called by ShowMenu, does not touch the closed panel.
      log_panel_ = nullptr;
      ShowMenu();
      break;
  }
}

// Undoes one DrillDown and opens the record its link was followed from. With no history left it
// goes to the menu.
void CDataListDlg::GoBackInHistory() {
  if (earlier_modes_.empty()) {
    ShowMenu();
    return;
  }
  // These records were gathered under the filter about to be removed; if kept, they would be
  // listed again under the shorter filters.
  caches_[KindIndex(mode_)].clear();
  const int32_t mode = earlier_modes_.back();
  saved_offset_ = earlier_offsets_.back();
  saved_tab_ = earlier_tabs_.back();
  // A copy, because pop_back below destroys the entry.
  const CEntityRef named = filters_.back();
  earlier_modes_.pop_back();
  earlier_offsets_.pop_back();
  earlier_tabs_.pop_back();
  filters_.pop_back();
  // Mode and list must be in place before ShowRecord, which fills the name column from the new
  // list. If the record can no longer be found, the mode's list is shown instead.
  mode_ = mode;
  RebuildList();
  if (void* record = DataListRefRecord(mode, named))
    ShowRecord(record);
  else
    ShowList(mode);
}

// ---- buttons
// -----------------------------------------------------------------------------------------

void CDataListDlg::OnButton(int32_t index) {
  // The mode buttons, clan and corps included, end here; the switch handles only those for which
  // ButtonMode gives -1.
  if (const int32_t mode = ButtonMode(index); mode >= 0) {
    ShowList(mode);
    return;
  }
  switch (index) {
    case db::kLog:
      ShowLog();
      break;
    case db::kMap:
      // Saved while the list is still the shown state, because ShowMap rebuilds the list from the
      // cache.
      SaveShownList();
      ShowMap(mode_);
      break;
    case db::kList:
      LeaveMap(data_list_map_action::kList, nullptr);
      break;
    case db::kTraitSort:
      // The browser is disabled until the sort dialog returns.
      SetDisabled(true);
      GetInfoListDialogs().RunTokuseiSortSettingDialog();
      SetDisabled(false);
      break;
    case db::kBack:
      Back();
      break;
    default:
      break;
  }
}

// Explains a disabled mode button in the menu; modes that have records keep the general guide.
void CDataListDlg::OnButtonEnter(int32_t index) {
  const int32_t mode = ButtonMode(index);
  if (state_ != data_list_state::kMenu || mode < 0 || ModeHasRecords(mode)) return;
  // A mode of the player's own clan can be empty because records are blocked; that reason goes
  // before the mode's own message.
  const bool blocked = GetDataListModeInfo(mode).own_clan && IsRecordBlocked();
  SetGuide(blocked ? kDataListRecordBlockedMessage : kEmptyModeMessages[size_t(mode)]);
}

// ---- input
// ---------------------------------------------------------------------------------------------

void CDataListDlg::OnRButtonUp(const input_event& event) {
  // The map view is offered the release first; one it takes does not also count as cancel.
  if (ForwardToMap(map_view_input::kRButtonUp, event)) return;
  if (!IsDialogCancelAllowed()) return;
  // Chosen before Back changes state_, with the same sounds UpdateButtons gives the back button.
  PlaySound(state_ == data_list_state::kMenu ? kBackMenuSound : kBackSound);
  Back();
  dialog_base::OnRButtonUp(event);
}
