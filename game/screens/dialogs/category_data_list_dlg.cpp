// The category data list: the subject's records at the list level and the detail level.
#include "game/screens/dialogs/category_data_list_dlg.h"

#include <algorithm>

#include "game/army/butai.h"
#include "game/army/unit_limits.h"
#include "game/save/system_config.h"
#include "game/screens/data_list_name_column.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_cursors.h"

namespace {

// Row layout number handed to GetBushouListLayout for the officer tabs.
constexpr int32_t kCategoryOfficerLayout = 1;
constexpr int32_t kCategoryUnitTabs = 1;
// The unit panel's details kind.
constexpr int32_t kCategoryUnitDetails = 3;
constexpr int32_t kCategoryBattleUnitTabs = 2;

// The frame panel's contents, relative to the panel (the frame) or to the frame.
constexpr int32_t kCategoryFrameImage = 30168;
constexpr layout_rect kCategoryFrameRect = {0, 0, 1004, 515};
constexpr int32_t kCategoryInnerFrameImage = 29497;
constexpr layout_rect kCategoryInnerFrameRect = {14, 73, 956, 426};
constexpr CPoint kCategoryTitlePosition{18, 10};
constexpr int32_t kCategorySeparatorImage = 30127;
constexpr layout_rect kCategorySeparatorRect = {18, 41, 972, 2};
constexpr layout_rect kCategoryHostRect = {14, 49, 976, 38};
constexpr layout_rect kCategoryListRect = {14, 49, 976, 444};
constexpr CPoint kCategoryBarPosition{450, 526};
constexpr button_record kCategorySortImages = {31792, 31793, 31794, 31795, 31795, nullptr};
constexpr layout_rect kCategorySortRect = {240, 13, 144, 28};
// The inner frame takes the detail list's width and this much more.
constexpr int32_t kCategoryInnerFrameMargin = 2;
// At most one row can be selected, so OnChooseRecord can take the front of the selection as the
// player's pick.
constexpr int32_t kCategoryListSelectionLimit = 1;
constexpr int32_t kCategoryTransitionMs = 150;
constexpr int32_t kCategoryBackSoundDetail = 37;
constexpr int32_t kCategoryBackSoundList = 35;
constexpr int32_t kCategorySoundMode = 3;
// The HUD parts the dialog hides over an open window (command menu and event log).
constexpr uint32_t kCategoryHiddenHudParts = 0x11;

// The two calls take opposite senses: SetPartsVisible wants the parts shown, so the flag is
// inverted, while the root layer takes it as it is. The root may be null, and then the parts alone
// change.
void SetMainHudHidden(bool hidden) {
  CMainHud& hud = GetMainHud();
  hud.SetPartsVisible(!hidden, kCategoryHiddenHudParts);
  if (CHudRootLayer* root = hud.Root()) root->SetHidden(hidden);
}

// The records travel as void*, so T must be exactly the type whose pointers were pushed; the cast
// back applies no adjustment for a base class. Records that compare equal keep the order they were
// gathered in.
template <class T, class Less>
void StableOrder(std::vector<void*>& records, Less less) {
  std::stable_sort(records.begin(), records.end(), [&less](const void* a, const void* b) {
    return less(static_cast<const T*>(a), static_cast<const T*>(b));
  });
}

// A valid clan wins over the object. An active object that is not a base adds nothing, so the
// result is then empty rather than an error.
std::vector<void*> GatherBases(const category_subject& subject) {
  std::vector<void*> records;
  if (IsValidRecord(subject.clan)) {
    // The clan's bases are reached through its corps, so they arrive grouped by corps until the
    // sort below reorders the whole list.
    for (CGundan* corps : subject.clan->GetGundanList())
      for (CKyoten* base : corps->MemberBases()) records.push_back(base);
  } else if (IsActiveMapObject(subject.object)) {
    if (CKyoten* base = AsKyoten(subject.object)) records.push_back(base);
  }
  StableOrder<CKyoten>(records, CompareKyotenForList);
  return records;
}

std::vector<void*> GatherOfficers(const category_subject& subject) {
  std::vector<void*> records;
  if (IsValidRecord(subject.clan)) {
    for (auto it = subject.clan->BushouBegin(0), end = subject.clan->BushouEnd(0); it != end; ++it)
      records.push_back(*it);
  } else if (IsActiveMapObject(subject.object)) {
    // For an object subject the officers are the residents of the base; any other kind of object
    // leaves the list empty.
    if (const CKyoten* base = AsKyoten(subject.object))
      for (auto it = base->ResidentsBegin(0), end = base->ResidentsEnd(0); it != end; ++it)
        records.push_back(*it);
  } else {
    // This branch returns before the sort on purpose of order: the caller's sequence is the one to
    // show. It is also where a subject with neither a valid clan nor an active object ends, giving
    // an empty list if no officers were passed.
    records.assign(subject.officers.begin(), subject.officers.end());
    return records;
  }
  StableOrder<CBushou>(records, CompareBushouStatus);
  return records;
}

// An active single unit takes precedence over the list of units. The clan and object members are
// not looked at, so a clan or base subject has no rows in this category.
std::vector<void*> GatherUnits(const category_subject& subject) {
  std::vector<void*> records;
  if (IsActiveMapObject(subject.unit))
    records.push_back(subject.unit);
  else
    records.assign(subject.units.begin(), subject.units.end());
  // The battle state is read once and captured by value, so every comparison of one sort follows
  // the same rule; a rule that changed midway would break the ordering std::stable_sort relies on.
  const bool battle = IsKaisenActive();
  StableOrder<CButai>(records, [battle](const CButai* a, const CButai* b) {
    return CompareButaiForList(a, b, battle);
  });
  return records;
}

// The type of the subject argument selects the dialog's constructor, and with it the member of
// category_subject that gets filled. The dialog lives on the stack until the modal run ends.
template <class Subject>
void RunCategoryDataList(int32_t category, Subject subject) {
  CCategoryDataListDlg dialog(category, subject);
  RunModalDialog(dialog);
}

}  // namespace

// For an unknown category the returned view keeps its null tabs, which EnterListLevel and
// EnterDetailLevel test before they build a list; such a dialog opens without rows.
category_view GetCategoryView(int32_t category, bool fieldBattleActive) {
  switch (category) {
    case data_category::kBases:
      return {GetKyotenColumn, GetKyotenDataListTabs(), 29168, details_kind::kBase};
    case data_category::kOfficers:
      return {GetBushouColumn, GetBushouListLayout(kCategoryOfficerLayout), 29160,
              details_kind::kOfficer};
    case data_category::kUnits:
      return {GetButaiColumn,
              GetButaiListTabs(fieldBattleActive ? kCategoryBattleUnitTabs : kCategoryUnitTabs),
              29161, kCategoryUnitDetails};
    default:
      return {};
  }
}

// The categories handled here must match those of GetCategoryView, since the column lookup chosen
// there reads the untyped records returned here.
std::vector<void*> GatherCategoryRecords(int32_t category, const category_subject& subject) {
  switch (category) {
    case data_category::kBases:
      return GatherBases(subject);
    case data_category::kOfficers:
      return GatherOfficers(subject);
    case data_category::kUnits:
      return GatherUnits(subject);
    default:
      return {};
  }
}

// ---- life ------------------------------------------------------------------------------------

CCategoryDataListDlg::CCategoryDataListDlg(int32_t category) : message_box(0, 0) {
  // Every opening starts the detail panels on their first page.
  CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kBasic);
  extra_key_ = -1;
  SetTimedAdvance(false);
  // A click browses; only the bar and the cancel rule close the dialog.
  click_to_close_ = 0;
  category_ = category;
}

// The public constructors delegate the common set-up and then fill one member of subject_; the
// others stay null or empty, which is how the gather functions tell the kinds of subject apart.
CCategoryDataListDlg::CCategoryDataListDlg(int32_t category, CSeiryoku* clan)
    : CCategoryDataListDlg(category) {
  subject_.clan = clan;
}

CCategoryDataListDlg::CCategoryDataListDlg(int32_t category, CMapObject* object)
    : CCategoryDataListDlg(category) {
  subject_.object = object;
}

CCategoryDataListDlg::CCategoryDataListDlg(int32_t category, CButai* unit)
    : CCategoryDataListDlg(category) {
  subject_.unit = unit;
}

// The span's pointers are copied, so the caller's array may go away after construction, but the
// units themselves must outlive the dialog.
CCategoryDataListDlg::CCategoryDataListDlg(int32_t category, std::span<CButai* const> units)
    : CCategoryDataListDlg(category) {
  subject_.units.assign(units.begin(), units.end());
}

CCategoryDataListDlg::CCategoryDataListDlg(int32_t category, std::span<CBushou* const> officers)
    : CCategoryDataListDlg(category) {
  subject_.officers.assign(officers.begin(), officers.end());
}

// The panel is released while the host still exists; the unique_ptr destroys the host itself after
// this body. The host is null if Initialize never ran.
CCategoryDataListDlg::~CCategoryDataListDlg() {
  if (host_ != nullptr) host_->ReleasePanel();
}

// The order matters: view_ comes first because the title picture uses it, and the inner frame,
// choice bar and sort button must exist before EnterListLevel, whose Relayout uses them without
// null checks.
void CCategoryDataListDlg::Initialize() {
  view_ = GetCategoryView(category_, IsKaisenActive());
  const CSize screen = GetUiHost().GetScreenSize();
  // Centres the box: on a 1280 by 720 screen the corner is (640 - 502, 360 - 287) = (138, 73).
  const CPoint origin(screen.cx / 2 - kSize.cx / 2, screen.cy / 2 - kSize.cy / 2);
  PlacePanel(origin, kSize);
  transition_widget* panel = GetPanel();
  const layout_rect& f = kCategoryFrameRect;
  frame_ = new frame_widget(panel, kCategoryFrameImage, f.x, f.y, f.width, f.height);
  // The lists, the panel and the sort button stand on the frame: it takes input for them.
  frame_->SetVisibleBit(true);
  frame_->state |= widget_state::kRectangleHit;
  frame_->SetPassEventsToParent(true);
  const layout_rect& i = kCategoryInnerFrameRect;
  inner_frame_ = new frame_widget(frame_, kCategoryInnerFrameImage, i.x, i.y, i.width, i.height);
  title_picture_ = new picture_widget(frame_, view_.title_image, kCategoryTitlePosition.x,
                                      kCategoryTitlePosition.y, nullptr);
  separator_ =
      CreatePictureWidgetInRect(frame_, kCategorySeparatorRect, 1, true, kCategorySeparatorImage);
  const layout_rect& h = kCategoryHostRect;
  host_ = std::make_unique<CDetailsInfoHost>(frame_, h.x, h.y, h.width, h.height);
  // The mask given here is provisional; EnterListLevel replaces it with the list level's before
  // Initialize returns.
  MakeChoiceBar(kCategoryBarPosition, kDetailLevelMask);
  sort_button_ = HitWholeButton(CreateImageButton3(frame_, kCategorySortImages, kCategorySortRect));
  // The click callback acts on the value 0 alone, so this must stay in step with the test in the
  // lambda.
  sort_button_->user_value = 0;
  sort_button_->SetCallback(
      button_signal::kClick,
      [](void* user, widget* w) {
        if (static_cast<image_button*>(w)->user_value == 0)
          static_cast<CCategoryDataListDlg*>(user)->OnSortButton();
      },
      this);
  message_box::Initialize();
  EnterListLevel();
}

// The window below is looked up before this dialog's own modal run starts. The decision is stored
// in hide, because the flag is changed in between and the second block must undo exactly what the
// first one did.
int32_t CCategoryDataListDlg::DoModal() {
  modal_window* under = GetTopModalWindow();
  const bool hide = under != nullptr && CGameViewScreen::GetDialogHudHide() != 0;
  if (hide) {
    SetMainHudHidden(true);
    // With the flag at 0, another dialog of this class opened during the run computes hide as
    // false, so it neither hides the HUD again nor shows it again too early when it closes.
    CGameViewScreen::SetDialogHudHide(0);
    under->SetDisabled(true);
  }
  const int32_t answer = modal_window::DoModal();
  if (hide) {
    SetMainHudHidden(false);
    CGameViewScreen::SetDialogHudHide(1);
    under->SetDisabled(false);
  }
  return answer;
}

void CCategoryDataListDlg::StartOpenTransition() {
  if (panel_ != nullptr)
    panel_->StartTransition(transition_kind::kFadeInBlurred, kCategoryTransitionMs, -1);
}

void CCategoryDataListDlg::StartCloseTransition() {
  if (panel_ != nullptr)
    panel_->StartTransition(transition_kind::kFadeOutBlurred, kCategoryTransitionMs, -1);
}

// The detail panel follows the cursor by polling: each update passes the list's current record to
// the host, so cursor moves that raise no callback are still shown. At the list level the hidden
// detail list is left alone.
void CCategoryDataListDlg::Update() {
  if (level_ == 1) OnDetailSelect();
  message_box::Update();
}

// ---- levels ----------------------------------------------------------------------------------

std::vector<void*>& CCategoryDataListDlg::OrderList() {
  if (category_ == data_category::kBases) return order_bases_;
  if (category_ == data_category::kOfficers) return order_officers_;
  return order_units_;
}

// A captured order wins over a fresh gather. If the clan's officers A, B, C were sorted to C, A, B
// when one was chosen, both levels are then built as C, A, B. An empty capture falls back to the
// subject. The const_cast serves reading alone.
std::vector<void*> CCategoryDataListDlg::FillRecords() const {
  const std::vector<void*>& order = const_cast<CCategoryDataListDlg*>(this)->OrderList();
  if (!order.empty()) return order;
  return GatherCategoryRecords(category_, subject_);
}

// Rebuilds the list control on each entry instead of showing the old one again, so that an order
// captured at the detail level takes effect. On the first entry the saved tab and scroll are both
// 0 and there is nothing to drop.
void CCategoryDataListDlg::EnterListLevel() {
  level_ = 0;
  // The detail list is hidden but its pointer kept; the next EnterDetailLevel closes it before
  // building another.
  if (detail_list_ != nullptr) detail_list_->SetHidden(true);
  // The old control is marked for removal and forgotten at once, so nothing here uses it again.
  if (list_ctrl_ != nullptr) list_ctrl_->SetRemovePending(true);
  list_ctrl_ = nullptr;
  if (view_.tabs != nullptr) {
    const std::vector<void*> records = FillRecords();
    const layout_rect& r = kCategoryListRect;
    list_ctrl_ =
        new CListCtrl<void>(frame_, r.x, r.y, r.width, r.height, kCategoryListSelectionLimit,
                            row_style::kSingleSelect, nullptr);
    list_ctrl_->SetupWithRecords(view_.tabs, records.begin(), records.end(), view_.lookup,
                                 saved_tab_, true, false);
    list_ctrl_->Callback(list_signal::kClickEnd) = {
        [](void* user, widget*) { static_cast<CCategoryDataListDlg*>(user)->OnChooseRecord(); },
        this};
    // The scroll offset can be restored only after the set-up, which opens the saved tab and so
    // decides which list is current.
    if (column_list_widget* list = list_ctrl_->GetCurrentList())
      list->SetScrollOffset(saved_scroll_);
  }
  // The detail panel belongs to the other level; the host itself stays for the next chosen record.
  if (host_ != nullptr && host_->GetPanel() != nullptr) host_->ReleasePanel();
  Relayout();
}

// Expects list_ctrl_ to have been captured by OnChooseRecord, because FillRecords takes the row
// order from there. The list control is merely hidden: this runs inside its own click callback.
void CCategoryDataListDlg::EnterDetailLevel(void* record) {
  level_ = 1;
  if (list_ctrl_ != nullptr) list_ctrl_->SetHidden(true);
  if (detail_list_ != nullptr) detail_list_->RequestClose();
  detail_list_ = nullptr;
  // The names column is built from the first tab's definition, whichever tab the player chose the
  // record on.
  if (view_.tabs != nullptr)
    detail_list_ = AddNameColumnList(
        frame_, view_.tabs[0], FillRecords(), view_.lookup,
        {[](void* user, widget*) { static_cast<CCategoryDataListDlg*>(user)->OnDetailSelect(); },
         this});
  if (detail_list_ != nullptr) {
    // The scroll offset comes first and the focus second, so the chosen record ends up as the
    // focused row.
    detail_list_->SetScrollOffset(saved_scroll_);
    detail_list_->FocusRowsOfData(record, true, true);
  }
  host_->ShowPanel(view_.details_kind, record);
  Relayout();
}

// Runs at the end of both level changes, when level_ and detail_list_ already have their new
// values. The inner frame is 956 wide at the list level; a detail list 200 wide would shrink it to
// 202, the height staying 426.
void CCategoryDataListDlg::Relayout() {
  const bool list = level_ == 0;
  int32_t width = kCategoryInnerFrameRect.width;
  if (!list && detail_list_ != nullptr) width = detail_list_->width + kCategoryInnerFrameMargin;
  inner_frame_->SetSize(CPoint(width, kCategoryInnerFrameRect.height));
  // Each mask is the bit of its back button: 0x80 is bit 7, kBackChoiceList, and 0x08 is bit 3,
  // kBackChoiceDetail.
  choices_->SetMask(list ? kListLevelMask : kDetailLevelMask, nullptr);
  sort_button_->SetEnabled(list && category_ == data_category::kOfficers);
}

// The category's order is cleared even when list is null, so the next FillRecords then gathers
// from the subject again.
void CCategoryDataListDlg::CaptureOrder(column_list_widget* list) {
  std::vector<void*>& order = OrderList();
  order.clear();
  if (list != nullptr) list->CollectAllItems(order);
}

// Order, scroll and tab are saved before the level changes, as EnterDetailLevel reads the first
// two. A click that selects no record still saves them but stays at this level.
void CCategoryDataListDlg::OnChooseRecord() {
  if (list_ctrl_ == nullptr) return;
  column_list_widget* list = list_ctrl_->GetCurrentList();
  CaptureOrder(list);
  std::vector<void*> selected;
  list_ctrl_->GetSelectedRecords(selected);
  if (list != nullptr) saved_scroll_ = list->GetScrollOffset();
  saved_tab_ = list_ctrl_->GetCurrentTab();
  if (!selected.empty()) EnterDetailLevel(selected.front());
}

// Serves both the list's callback and the polling in Update, so it must cope with a dialog that
// has no detail list.
void CCategoryDataListDlg::OnDetailSelect() {
  if (detail_list_ == nullptr || host_ == nullptr) return;
  host_->SetSubject(detail_list_->GetCurrentData());
}

// Either back index is accepted at either level, since GoBack decides by level_ and not by the
// button.
void CCategoryDataListDlg::OnChoice(int32_t index) {
  if (index == kBackChoiceDetail || index == kBackChoiceList) GoBack();
}

void CCategoryDataListDlg::OnCancel() {
  if (!IsDialogCancelAllowed()) return;
  // The sound is picked before GoBack, which changes level_.
  GetUiHost().PlaySe(level_ == 1 ? kCategoryBackSoundDetail : kCategoryBackSoundList, 0,
                     kCategorySoundMode);
  GoBack();
}

// From the detail level the order and scroll are taken from the narrow list, so what the player
// did there carries over to the rebuilt list. The tab is not touched and stays the one saved by
// OnChooseRecord.
void CCategoryDataListDlg::GoBack() {
  if (level_ == 1) {
    CaptureOrder(detail_list_);
    if (detail_list_ != nullptr) saved_scroll_ = detail_list_->GetScrollOffset();
    EnterListLevel();
    return;
  }
  // A second request while the box is already closing is dropped, so Close is not started twice.
  if (IsClosing()) return;
  result = 1;
  Close();
}

// The dialog is disabled for the whole run of the settings dialog, so its own controls do not
// react meanwhile.
void CCategoryDataListDlg::OnSortButton() {
  SetDisabled(true);
  GetInfoListDialogs().RunTokuseiSortSettingDialog();
  SetDisabled(false);
}

// GetType selects the downcast, so it must report the record's real class. A base goes in as a map
// object and is recognised again by AsKyoten when its records are gathered.
void OpenCategoryDataList(CWorldRecord* subject, int32_t category) {
  if (subject == nullptr) return;
  switch (subject->GetType()) {
    case CSeiryoku::kType:
      return RunCategoryDataList(category, static_cast<CSeiryoku*>(subject));
    case CKyoten::kType:
      return RunCategoryDataList(category,
                                 static_cast<CMapObject*>(static_cast<CKyoten*>(subject)));
    case CButai::kType:
      return RunCategoryDataList(category, static_cast<CButai*>(subject));
    default:
      return;
  }
}
