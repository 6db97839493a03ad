// The details information dialog and the program's answers to the information lists.
#include "game/screens/dialogs/details_info_dlg.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "game/screens/data_list_name_column.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/dialogs/tokusei_select_dlg.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/columns/kokujin_columns.h"
#include "game/world/columns/meirei_columns.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// What a kind lists: the column of its column table the list shows (the record's name as the
// details lists show it), the cell functions the table's lists use, whether rows are tall and
// the title picture.
struct details_list_view {
  // The key FindDetailsListView searches for. Each kind has one row, so the order of the rows does
  // not matter.
  int32_t kind;
  column_lookup_fn lookup;
  // The number has a meaning only together with the row's lookup: 0 is used with both
  // GetTokuseiColumn and GetShisetsuColumn, for different tables.
  int32_t column;
  list_cell_kind cells;
  int32_t tall_rows;
  int32_t title;
};

// Facilities and resources are records of the same table shown through the same column. They
// differ in row height, title and the id range GatherDetailsRecords takes. A new kind needs a row
// here and a case there, or its list stays empty or is not made.
constexpr std::array kDetailsListViews = {
    details_list_view{details_list_kind::kPolicies, GetSeisakuColumn, 12, list_cell_kind::kPlain, 1,
                      29153},
    details_list_view{details_list_kind::kTactics, GetSenpouColumn, 5, list_cell_kind::kPlain, 1,
                      29154},
    details_list_view{details_list_kind::kTraits, GetTokuseiColumn, 0, list_cell_kind::kPlain, 1,
                      29158},
    details_list_view{details_list_kind::kOfficers, GetBushouColumn, 176, list_cell_kind::kDefault,
                      1, 29160},
    details_list_view{details_list_kind::kFacilities, GetShisetsuColumn, 0, list_cell_kind::kPlain,
                      1, 29157},
    details_list_view{details_list_kind::kTribes, GetKokujinColumn, 11, list_cell_kind::kTribe, 1,
                      29167},
    details_list_view{details_list_kind::kResources, GetShisetsuColumn, 0, list_cell_kind::kPlain,
                      0, 29156},
    details_list_view{details_list_kind::kDesigns, GetKaishuuDesignColumn, 2,
                      list_cell_kind::kPlain, 1, 29155},
};

// The result points into the constant table, so it stays valid and is not to be freed. Null means
// a kind without a list, which both callers test for.
const details_list_view* FindDetailsListView(int32_t kind) {
  const auto* view = std::find_if(kDetailsListViews.begin(), kDetailsListViews.end(),
                                  [kind](const details_list_view& v) { return v.kind == kind; });
  return view != kDetailsListViews.end() ? view : nullptr;
}

// The facility kinds of the two facility lists.
constexpr int32_t kFacilityFirst = 9;
// Both ends of a range belong to it, as ValidRecords takes them: 9 to 50 gives at most 42 records,
// 66 to 74 at most 9.
constexpr int32_t kFacilityLast = 50;
constexpr int32_t kResourceFirst = 66;
constexpr int32_t kResourceLast = 74;
// A tactic of this level is never listed.
constexpr int32_t kUnlistedTacticLevel = 3;
// The designs listed: those up to 58 of a rank above 1 or that take space.
constexpr int32_t kLastListedDesign = 58;
// Compared with GetDesignClass() by >=, so 2 is the lowest rank listed whatever the design's cost.
constexpr int32_t kLowestListedDesignRank = 2;

// Layout, in the frame's coordinates unless said otherwise.
constexpr int32_t kDetailsOuterHeight = 574;
// The outer height of 574 holds the frame and the close button below it. The button is aligned to
// the outer bottom, so it starts at 574 - 48 = 526, 11 pixels under the frame's 515.
constexpr int32_t kDetailsFrameHeight = 515;
// Less the margin of 14 on both sides, the divider and the details host get 830 pixels here and
// 976 in the wide layout.
constexpr int32_t kDetailsNormalWidth = 858;
constexpr int32_t kDetailsWideWidth = 1004;
constexpr int32_t kDetailsFrameImage = 30168;
constexpr int32_t kDetailsInnerMargin = 14;
constexpr CPoint kDetailsDividerAt{14, 41};
constexpr int32_t kDetailsDividerHeight = 2;
constexpr CPoint kDetailsHostAt{14, 49};
constexpr int32_t kDetailsHostHeight = 38;
constexpr int32_t kDetailsListFrameImage = 29497;
constexpr CPoint kDetailsListFrameAt{14, 73};
constexpr int32_t kDetailsListFrameHeight = 426;
constexpr int32_t kDetailsListFrameMargin = 2;
constexpr CPoint kDetailsTitleAt{18, 10};
constexpr CSize kDetailsCloseSize{104, 48};
constexpr button_record kDetailsCloseImages = {31023, 31024, 31025, 31026, 31026, ""};
constexpr button_record kDetailsTribeCloseImages = {31031, 31032, 31033, 31034, 31034, ""};
constexpr CPoint kDetailsLabelOffset{0, -2};
constexpr int32_t kDetailsCloseIndex = 0;
constexpr int32_t kDetailsSoundMode = 3;

// Collects the valid records from first to last, both included, in table order. The range is cut
// to the table, so an id past its end is not looked up, and a last of -1 (an empty table) gives
// none. The type is lost in the result: the list's column lookup must be the one for T.
template <class T>
std::vector<void*> ValidRecords(int32_t first, int32_t last) {
  std::vector<void*> records;
  for (int32_t id = std::max(first, 0); id <= last && id < RecordCountOf<T>(); ++id)
    if (T* record = LookupRecord<T>(id); IsValidRecord(record)) records.push_back(record);
  return records;
}

// The tactics of the lists, by name in byte order (the names are taken once: they come in
// scratch text).
std::vector<void*> ListedTactics() {
  std::vector<std::pair<std::string, void*>> named;
  for (int32_t id = 0; id < RecordCountOf<CSenpou>(); ++id) {
    CSenpou* tactic = LookupRecord<CSenpou>(id);
    // The validity test has to stand first, because the calls after it go through the pointer.
    if (IsValidRecord(tactic) && tactic->GetCost() != kUnlistedTacticLevel &&
        !tactic->IsUnitSpecial())
      named.emplace_back(tactic->GetName(), tactic);
  }
  // The names are compared from the copies, not fetched again during the sort. Being stable, it
  // leaves tactics of equal name in table order.
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return CompareRecordNames(a.first.c_str(), b.first.c_str(), false) < 0;
  });
  std::vector<void*> records;
  for (const auto& entry : named) records.push_back(entry.second);
  return records;
}

// The ordinary traits by their sort byte, table order among equal bytes.
std::vector<void*> ListedTraits() {
  // The pointers keep their type until the sort is done, since the comparison needs GetSortOrder;
  // the return converts them to untyped ones.
  std::vector<CTokusei*> traits;
  for (int32_t id = 0; id < RecordCountOf<CTokusei>(); ++id)
    if (CTokusei* trait = LookupRecord<CTokusei>(id); trait != nullptr && trait->IsOrdinary())
      traits.push_back(trait);
  // Sort bytes 5, 2, 5 at ids 0, 1, 2 give the order 1, 0, 2: the two equal ones keep their table
  // order, which a plain sort would not promise.
  std::stable_sort(traits.begin(), traits.end(), [](const CTokusei* a, const CTokusei* b) {
    return a->GetSortOrder() < b->GetSortOrder();
  });
  return {traits.begin(), traits.end()};
}

// The id stops at 58 or at the table's end, whichever comes first, and the result keeps table
// order. One of the two conditions is enough: a design of rank 1 with cost 10 is listed, one of
// rank 1 with cost 0 is not.
std::vector<void*> ListedDesigns() {
  std::vector<void*> records;
  for (int32_t id = 0; id <= kLastListedDesign && id < RecordCountOf<CKaishuuDesign>(); ++id) {
    CKaishuuDesign* design = LookupRecord<CKaishuuDesign>(id);
    if (design != nullptr &&
        (design->GetDesignClass() >= kLowestListedDesignRank || design->GetCost() > 0))
      records.push_back(design);
  }
  return records;
}

// Used when the caller hands in no tribes. A tribe must be active and have a leader; the activity
// test comes first because GetLeader is called through the pointer.
std::vector<void*> LiveTribes() {
  std::vector<void*> records;
  for (int32_t id = 0; id < RecordCountOf<CKokujin>(); ++id) {
    CKokujin* tribe = LookupRecord<CKokujin>(id);
    if (IsActiveMapObject(tribe) && tribe->GetLeader() != nullptr) records.push_back(tribe);
  }
  return records;
}

}  // namespace

// Kinds other than officers and tribes ignore handedIn. Records handed in are returned unfiltered
// and unsorted, so their type and order are the caller's duty. The pointers must fit the lookup in
// the kind's row of kDetailsListViews, since nothing checks them later.
std::vector<void*> GatherDetailsRecords(int32_t kind, const std::vector<void*>& handedIn) {
  switch (kind) {
    case details_list_kind::kPolicies:
      return ValidRecords<CSeisaku>(0, RecordCountOf<CSeisaku>() - 1);
    case details_list_kind::kTactics:
      return ListedTactics();
    case details_list_kind::kTraits:
      return ListedTraits();
    case details_list_kind::kOfficers:
      // An empty vector means that the caller made no choice, so it cannot be used to ask for an
      // empty list.
      if (!handedIn.empty()) return handedIn;
      return ValidRecords<CBushou>(0, RecordCountOf<CBushou>() - 1);
    case details_list_kind::kFacilities:
      return ValidRecords<CShisetsu>(kFacilityFirst, kFacilityLast);
    case details_list_kind::kTribes:
      if (!handedIn.empty()) return handedIn;
      return LiveTribes();
    case details_list_kind::kResources:
      return ValidRecords<CShisetsu>(kResourceFirst, kResourceLast);
    case details_list_kind::kDesigns:
      return ListedDesigns();
    default:
      return {};
  }
}

int32_t DetailsTitlePicture(int32_t kind) {
  const details_list_view* view = FindDetailsListView(kind);
  return view != nullptr ? view->title : -1;
}

// The constructor stores the choice and builds no widgets, which leaves the caller time to fill
// officers, tribes, initial_scroll and help_enabled before Initialize reads the first three.
CDetailsInfoDlg::CDetailsInfoDlg(int32_t kind, int32_t wide)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      kind_(kind),
      wide_(wide) {
  cancelable = true;
  // The same test chooses the close button's sound in Initialize, so the two must be changed
  // together.
  cancel_sound_alt = kind == details_list_kind::kTribes;
}

// The host is null when the dialog was never initialized. The panel is released while the host
// still exists; the host itself is destroyed after this body and before the base class's
// destructor runs.
CDetailsInfoDlg::~CDetailsInfoDlg() {
  if (host_ != nullptr) host_->ReleasePanel();
}

// The widgets are built on the first call; the base's part and the scroll offset run on each. The
// order inside matters: the host must exist before BuildListAndPanel uses it, and the list before
// its frame can be sized.
void CDetailsInfoDlg::Initialize() {
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const int32_t width = wide_ == 1 ? kDetailsWideWidth : kDetailsNormalWidth;
    const int32_t inner = width - 2 * kDetailsInnerMargin;
    // On a 1920 x 1080 screen the normal layout starts at (531, 253) and its close button at (908,
    // 779), exactly where the data view menu has its back button.
    const int32_t x0 = screen.cx / 2 - width / 2;
    const int32_t y0 = screen.cy / 2 - kDetailsOuterHeight / 2;
    frame_ = new frame_widget(this, kDetailsFrameImage, x0, y0, width, kDetailsFrameHeight);
    // The list, the panel and their buttons stand on the frame: it takes input for them.
    frame_->state |= widget_state::kRectangleHit;
    frame_->SetPassEventsToParent(true);
    CreatePictureWidgetInRect(
        frame_, {kDetailsDividerAt.x, kDetailsDividerAt.y, inner, kDetailsDividerHeight}, 1, true,
        -1);
    host_ = std::make_unique<CDetailsInfoHost>(frame_, kDetailsHostAt.x, kDetailsHostAt.y, inner,
                                               kDetailsHostHeight);
    // The width is 0 for now because it follows from the list, which is not built yet; SetSize
    // below gives the real one.
    list_frame_ = new frame_widget(frame_, kDetailsListFrameImage, kDetailsListFrameAt.x,
                                   kDetailsListFrameAt.y, 0, kDetailsListFrameHeight);
    // The kind's title picture at its own size (none for a kind the dialog does not list).
    title_picture_ = new picture_widget(frame_, DetailsTitlePicture(kind_), kDetailsTitleAt.x,
                                        kDetailsTitleAt.y, nullptr);
    const bool tribe = kind_ == details_list_kind::kTribes;
    // The close button is a child of the dialog, as it stands below the frame, so its place is in
    // screen coordinates.
    close_button_ = HitWholeButton(CreateImageButton3(
        this, tribe ? kDetailsTribeCloseImages : kDetailsCloseImages,
        {screen.cx / 2 - kDetailsCloseSize.cx / 2, y0 + kDetailsOuterHeight - kDetailsCloseSize.cy,
         kDetailsCloseSize.cx, kDetailsCloseSize.cy}));
    close_button_->user_value = kDetailsCloseIndex;
    close_button_->SetTextOffset(kDetailsLabelOffset);
    close_button_->click_sound = tribe ? kDialogCancelSoundAlt : kDialogCancelSound;
    close_button_->sig_click.Connect([this](widget* w) { OnClose(w); });
    BuildListAndPanel();
    // A kind without a view has no list; its list frame is then just the margin of 2 pixels wide.
    // A list 300 wide gets a frame of 302.
    const int32_t listWidth = list_ != nullptr ? list_->width : 0;
    list_frame_->SetSize(CPoint(listWidth + kDetailsListFrameMargin, kDetailsListFrameHeight));
  }
  fade_dialog_base::Initialize();
  // The offset can be set here because the list is filled by now. A repeated Initialize puts the
  // list back to it.
  if (list_ != nullptr) list_->SetScrollOffset(initial_scroll);
}

// Gathers the records, makes a one-column list of them when the kind has a view, and shows the
// panel on the first record. The list and the panel must be given the same kind, or the panel
// would get records of another type.
void CDetailsInfoDlg::BuildListAndPanel() {
  const details_list_view* view = FindDetailsListView(kind_);
  const std::vector<void*> records =
      GatherDetailsRecords(kind_, kind_ == details_list_kind::kTribes ? tribes : officers);
  if (view != nullptr) {
    const int32_t columns[] = {view->column, kColumnListEnd};
    const ListDefinition definition{columns, "", view->cells, view->tall_rows};
    // The callback is a plain function without captures, so the dialog travels beside it as the
    // user pointer and is cast back inside.
    list_ = AddNameColumnList(
        frame_, definition, records, view->lookup,
        {[](void* user, widget*) { static_cast<CDetailsInfoDlg*>(user)->FollowCursor(); }, this});
  }
  // This runs without a list too. The test for empty is needed because front() on an empty vector
  // is undefined; the panel then starts without a subject.
  host_->ShowPanel(kind_, records.empty() ? nullptr : records.front());
}

// Reached from the list's callback and from Update. list_ is set after AddNameColumnList returns,
// so the null test also covers a callback during the building.
void CDetailsInfoDlg::FollowCursor() {
  if (list_ != nullptr && host_ != nullptr) host_->SetSubject(list_->GetCurrentData());
}

// The panel takes the current record before the base's update runs, so a cursor moved without the
// callback is followed as well.
void CDetailsInfoDlg::Update() {
  FollowCursor();
  fade_dialog_base::Update();
}

// Clicks are told apart by user_value; the cast holds because the signal is connected to an
// image_button.
void CDetailsInfoDlg::OnClose(widget* button) {
  if (button != nullptr && static_cast<image_button*>(button)->user_value == kDetailsCloseIndex)
    Close();
}

// The help runs nested, with this dialog disabled until it closes. The key then still goes to the
// base, as all other keys do; with help_enabled 0, F1 goes there directly.
void CDetailsInfoDlg::OnKeyUp(const input_event& event) {
  if (GetEventKeyCode(event) == kHelpKey && help_enabled != 0) {
    SetDisabled(true);
    GetUiHost().PlaySe(kHelpSound, 0, kDetailsSoundMode);
    CMainMenuHelpDlg help;
    RunModalDialog(help);
    SetDisabled(false);
  }
  fade_dialog_base::OnKeyUp(event);
}

// The records are copied into the field that BuildListAndPanel picks by the same kind test: tribes
// for kind 16, officers for the rest. All fields must be set before RunModalDialog, because the
// list is built inside it.
void RunDetailsInfoDlg(int32_t kind, int32_t wide, const std::vector<void*>& records,
                       int32_t scrollOffset, int32_t helpEnabled) {
  CDetailsInfoDlg dialog(kind, wide);
  (kind == details_list_kind::kTribes ? dialog.tribes : dialog.officers) = records;
  dialog.initial_scroll = scrollOffset;
  dialog.help_enabled = helpEnabled;
  RunModalDialog(dialog);
}

// The interface's names differ from the dialog's: mode is the details kind, flag is 1 for the wide
// layout, and start other than 0 enables the help key.
void CProgramInfoListDialogs::RunDetailsInfoDialog(int32_t mode, int32_t flag,
                                                   const std::vector<void*>& records,
                                                   int32_t scrollOffset, int32_t start) {
  RunDetailsInfoDlg(mode, flag, records, scrollOffset, start);
}

void CProgramInfoListDialogs::RunTokuseiSortSettingDialog() { RunTokuseiSortSettingDlg(); }

// The object is made at the first call and shared by later ones; it holds no data, so nothing
// carries over between uses.
CProgramInfoListDialogs& GetProgramInfoListDialogs() {
  static CProgramInfoListDialogs dialogs;
  return dialogs;
}
