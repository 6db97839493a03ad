// The play records' item lists.
#include "game/screens/extras/play_record_list_dlg.h"

#include <algorithm>
#include <cstring>

#include "game/save/achievement_record.h"
#include "game/save/play_record_rules.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/meirei_columns.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/columns/tokusei_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/ending.h"
#include "game/world/records/kahou.h"
#include "game/world/records/quest.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace prl = play_record_list;
namespace pr = play_record;

// Shows the items behind one collection record in a dialog that covers the screen. The record
// number picks a table entry with the title, columns and column lookup; a collector turns the
// world's records into an ordered vector of untyped pointers; and the list control takes them row
// by row. The record for all quests gets one list per tab instead of a single list. Both the close
// button and a right click end in CloseList, which sets the flag the caller reads.
constexpr int32_t kPrlFrameImage = 30168;
constexpr int32_t kPrlInnerImage = 29497;
constexpr int32_t kPrlLineImage = 30127;
constexpr std::array<int32_t, 4> kPrlCloseImages = {31023, 31024, 31025, 31026};
constexpr CSize kPrlSize{1004, 515};
constexpr layout_rect kPrlInnerRect{14, 64, 957, 427};
constexpr layout_rect kPrlListRect{15, 72, 976, 412};
constexpr layout_rect kPrlTabsRect{14, 49, 976, 28};
constexpr layout_rect kPrlPageRect{0, 32, 974, 422};
constexpr layout_rect kPrlTabListRect{1, 0, 976, 412};
constexpr int32_t kPrlTabHeight = 28;
constexpr int32_t kPrlTabWidth = 77;
constexpr int32_t kPrlLastTabWidth = 117;
// Clans whose quests the tabs' blocks hold, in tab order.
constexpr std::array<const char*, 10> kPrlTabCaptions = {
    "Oda", "Takeda", "Uesugi", "Mori", "Date", "Shimazu", "Hojo", "Tokugawa", "Chosokabe", "Otomo"};

// Column numbers have a meaning only together with the lookup function paired with them in
// kPrlItemLists, so 0 here and 0 in the trait columns are different columns. Each array must end
// with kColumnListEnd, as no length is passed along.
constexpr int32_t kPrlFacilityColumns[] = {0, 6, 7, kColumnListEnd};
constexpr int32_t kPrlDesignColumns[] = {2, 1, kColumnListEnd};
constexpr int32_t kPrlPolicyColumns[] = {12, 9, 11, kColumnListEnd};
constexpr int32_t kPrlTraitColumns[] = {0, 5, kColumnListEnd};
constexpr int32_t kPrlTreasureColumns[] = {16, 13, 5, 4, 7, kColumnListEnd};
constexpr int32_t kPrlQuestColumns[] = {0, 1, kColumnListEnd};
constexpr int32_t kPrlOfficerColumns[] = {176, 143, 144, 59, 60, kColumnListEnd};
constexpr int32_t kPrlEndingColumns[] = {0, 1, 2, kColumnListEnd};

constexpr list_cell_kind kPrlPlain = list_cell_kind::kPlain;
// The empty second element ends the array: Setup gets a bare pointer and no count.
constexpr ListDefinition kPrlFacilityDefs[] = {{kPrlFacilityColumns, "Condition", kPrlPlain, 1},
                                               {}};
constexpr ListDefinition kPrlDesignDefs[] = {{kPrlDesignColumns, "Condition", kPrlPlain, 1}, {}};
constexpr ListDefinition kPrlPolicyDefs[] = {{kPrlPolicyColumns, "Condition", kPrlPlain, 1}, {}};
constexpr ListDefinition kPrlTraitDefs[] = {{kPrlTraitColumns, "Condition", kPrlPlain, 1}, {}};
constexpr ListDefinition kPrlTreasureDefs[] = {
    {kPrlTreasureColumns, "Condition", list_cell_kind::kTreasure, 1}, {}};
constexpr ListDefinition kPrlQuestDefs[] = {{kPrlQuestColumns, "Condition", kPrlPlain, 0}, {}};
constexpr ListDefinition kPrlOfficerDefs[] = {
    {kPrlOfficerColumns, "Condition", list_cell_kind::kDefault, 1}, {}};
constexpr ListDefinition kPrlEndingDefs[] = {{kPrlEndingColumns, "Condition", kPrlPlain, 0}, {}};

// Each record's title picture, list definition and column lookup.
struct ItemListKind {
  // The range includes both ends, so one entry serves the quest records 21 to 25.
  int32_t first;
  int32_t last;
  int32_t title;
  const ListDefinition* defs;
  // Items travel as void*, so the lookup must expect the same type that CollectPlayRecordItems
  // gathers for these records. The compiler cannot check this pairing.
  column_lookup_fn lookup;
};
// The ranges do not overlap, so the order of entries does not matter. A new list record needs an
// entry here and a way to collect its items in CollectPlayRecordItems.
constexpr ItemListKind kPrlItemLists[] = {
    {11, 11, 29199, kPrlFacilityDefs, &GetShisetsuColumn},
    {13, 13, 29203, kPrlDesignDefs, &GetKaishuuDesignColumn},
    {18, 18, 29201, kPrlPolicyDefs, &GetSeisakuColumn},
    {19, 19, 29202, kPrlTraitDefs, &GetTokuseiColumn},
    {20, 20, 29197, kPrlTreasureDefs, &GetKahouColumn},
    {21, 25, 29200, kPrlQuestDefs, &GetQuestColumn},
    {36, 36, 29198, kPrlOfficerDefs, &GetOfficerColumn},
    {37, 37, 29200, kPrlQuestDefs, &GetQuestColumn},
    {38, 38, 29196, kPrlEndingDefs, &GetEndingColumn},
};

// Null means the record has no list, for example record 12; Initialize then closes the dialog at
// once.
const ItemListKind* PrlFindItemList(int32_t record) {
  for (const ItemListKind& kind : kPrlItemLists)
    if (record >= kind.first && record <= kind.last) return &kind;
  return nullptr;
}

// Walks the ids from first to last, both included, which is why callers pass a count minus 1. Null
// records are dropped before keep sees them, so keep can take a reference. The result is in id
// order and points at the world's own records. Callers name T explicitly because a lambda does not
// convert to the function pointer type while T still has to be deduced from it.
template <class T, class Keep>
std::vector<T*> PrlCollect(int32_t first, int32_t last, T* (*get)(const CWorld&, int32_t),
                           const CWorld& world, Keep keep) {
  std::vector<T*> out;
  for (int32_t id = first; id <= last; ++id) {
    T* record = get(world, id);
    if (record != nullptr && keep(*record)) out.push_back(record);
  }
  return out;
}

// The element type is lost here, so any sorting has to happen before this call, while the
// comparators still get typed pointers.
template <class T>
std::vector<void*> PrlAsItems(const std::vector<T*>& records) {
  return std::vector<void*>(records.begin(), records.end());
}

CListCtrlBase* PrlMakeItemList(widget* parent, const layout_rect& r, const ItemListKind& kind,
                               const std::vector<void*>& items) {
  auto* list = new CListCtrlBase(parent, r.x, r.y, r.width, r.height, 0, 1, nullptr);
  list->Setup(kind.defs, 0, kind.lookup, false, true);
  // Without a current list the control is still returned, only with no rows.
  if (column_list_widget* rows = list->GetCurrentList())
    for (void* item : items) rows->AddRow(item, 0);
  // Called after the rows are in, so that the button is updated for the filled list.
  list->UpdateSelectAllButton();
  return list;
}

}  // namespace

// Block b covers kQuestBlockSize consecutive ids: block 2 starts at kFirstQuest + 2 *
// kQuestBlockSize and ends one id before block 3. The block number is not checked here, so callers
// must pass a valid one.
std::vector<void*> CollectQuestBlock(const CWorld* world, int32_t block) {
  if (world == nullptr) return {};
  const int32_t first = pr::kFirstQuest + block * pr::kQuestBlockSize;
  return PrlAsItems(PrlCollect<CQuest>(
      first, first + pr::kQuestBlockSize - 1,
      [](const CWorld& w, int32_t id) { return w.GetQuest(id); }, *world,
      [](const CQuest& q) { return q.IsValid() && q.IsDataValueUnset(); }));
}

// Records with a table of their own return from the switch; other numbers are tried as quest
// blocks below it. The dialog does not come here for record 37, whose tabs call CollectQuestBlock
// directly.
std::vector<void*> CollectPlayRecordItems(const CWorld* world, int32_t n) {
  if (world == nullptr) return {};
  const CWorld& w = *world;
  switch (n) {
    case 11: {
      auto kinds = PrlCollect<CShisetsu>(
          CShisetsu::kFirstFacilityKind, CShisetsu::kLastFacilityKind,
          [](const CWorld& cw, int32_t id) { return cw.GetShisetsu(id); }, w,
          [](const CShisetsu& s) { return s.IsValid(); });
      // The stable sort keeps kinds that compare equal in id order.
      std::stable_sort(kinds.begin(), kinds.end(), &CShisetsu::LessByListGroup);
      return PrlAsItems(kinds);
    }
    case 13:
      return PrlAsItems(PrlCollect<CKaishuuDesign>(
          0, CAchievementRecord::kDesigns - 1,
          [](const CWorld& cw, int32_t id) { return cw.GetKaishuuDesign(id); }, w,
          [](const CKaishuuDesign& d) { return d.IsChoosable(); }));
    case 18:
      return PrlAsItems(PrlCollect<CSeisaku>(
          0, CAchievementRecord::kPolicies - 1,
          [](const CWorld& cw, int32_t id) { return cw.GetSeisaku(id); }, w,
          [](const CSeisaku& s) { return s.IsValid(); }));
    case 19: {
      auto traits = PrlCollect<CTokusei>(
          0, CAchievementRecord::kTraits - 1,
          [](const CWorld& cw, int32_t id) { return cw.GetTokusei(id); }, w,
          [](const CTokusei& t) { return t.IsOrdinary(); });
      // Traits with the same sort order stay in id order.
      std::stable_sort(traits.begin(), traits.end(), [](const CTokusei* a, const CTokusei* b) {
        return a->GetSortOrder() < b->GetSortOrder();
      });
      return PrlAsItems(traits);
    }
    case 20: {
      auto treasures = PrlCollect<CKahou>(
          0, CAchievementRecord::kTreasures - 1,
          [](const CWorld& cw, int32_t id) { return cw.GetKahou(id); }, w,
          [](const CKahou&) { return true; });
      // Category ascending, then value descending, then name by byte order. A treasure of category
      // 1 and value 5 comes before one of category 1 and value 3, and both come before category 2
      // with value 9.
      std::stable_sort(treasures.begin(), treasures.end(), [](const CKahou* a, const CKahou* b) {
        if (a->GetCategory() != b->GetCategory()) return a->GetCategory() < b->GetCategory();
        if (a->GetValue() != b->GetValue()) return a->GetValue() > b->GetValue();
        return std::strcmp(a->GetName(), b->GetName()) < 0;
      });
      return PrlAsItems(treasures);
    }
    // Ids from kFirstItemOfficer upwards are left out by the range, and placeholders by the
    // filter.
    case 36:
      // Collected in id order, which is the list's order.
      return PrlAsItems(PrlCollect<CBushou>(
          0, CAchievementRecord::kFirstItemOfficer - 1,
          [](const CWorld& cw, int32_t id) { return cw.GetBushou(id); }, w,
          [](const CBushou& b) { return b.IsValid() && !b.IsPlaceholder(); }));
    case 38:
      return PrlAsItems(PrlCollect<CEnding>(
          0, CEnding::kCount - 1, [](const CWorld& cw, int32_t id) { return cw.GetEnding(id); }, w,
          [](const CEnding&) { return true; }));
    default:
      break;
  }
  // A negative block means that the record is not a quest record, which gives an empty list.
  const int32_t block = GetPlayRecordQuestBlock(n);
  return block >= 0 ? CollectQuestBlock(world, block) : std::vector<void*>{};
}

CPlayRecordListDlg::CPlayRecordListDlg(int32_t record)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      record_(record) {}

void CPlayRecordListDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  // On a 1920 x 1080 screen the frame's corner is at 960 - 502 = 458 and 540 - 287 = 253, so its
  // lower edge is at 253 + 515 = 768.
  part_widget* frame = MakeFramedPanel(
      this, kPrlFrameImage,
      {screen.cx / 2 - kPrlSize.cx / 2, screen.cy / 2 - 287, kPrlSize.cx, kPrlSize.cy});
  auto* inner = new frame_widget(frame, kPrlInnerImage, kPrlInnerRect.x, kPrlInnerRect.y,
                                 kPrlInnerRect.width, kPrlInnerRect.height);
  inner->SetPassEventsToParent(true);
  inner_ = inner;
  CreatePictureWidgetInRect(frame, {18, 41, 972, 2}, 1, true, kPrlLineImage);
  // The button is a child of the dialog, not of the frame, because it sits below it: on a 1080
  // high screen its top is at 540 + 239 = 779, and the frame ends at 768.
  auto* close = new CStartupButton(kPrlCloseImages, this, "", screen.cx / 2 - 52,
                                   screen.cy / 2 + 239, 104, 48, 0, 0);
  close->state |= widget_state::kRectangleHit;
  close->click_sound = 37;
  close->sig_click.Connect([this](widget*) { CloseList(); });
  const ItemListKind* kind = PrlFindItemList(record_);
  // The base is initialized before CloseList, so the dialog closes from a set-up state. list_
  // stays null in this case.
  if (kind == nullptr) {
    fade_dialog_base::Initialize();
    CloseList();
    return;
  }
  CreatePictureWidgetById(frame, kind->title, {18, 10, 320, 32});
  if (record_ == prl::kAllQuestsRecord)
    BuildQuestTabs(frame);
  else
    list_ =
        PrlMakeItemList(frame, kPrlListRect, *kind, CollectPlayRecordItems(GetWorld(), record_));
  // Runs after the child widgets have been made, as in the early return above.
  fade_dialog_base::Initialize();
}

void CPlayRecordListDlg::BuildQuestTabs(widget* frame) {
  // Used below without a null check: Initialize has already returned for records without an entry,
  // and record 37 has one.
  const ItemListKind* kind = PrlFindItemList(record_);
  if (inner_ != nullptr) {
    // Makes room for the tab strip. The inner frame's top goes from 64 to 72 and its height from
    // 427 to 429, so its lower edge moves from 491 to 501.
    inner_->MoveTo(inner_->x, inner_->y + 8);
    inner_->height += 2;
  }
  tabs_ = new tab_widget(frame, kPrlTabsRect.x, kPrlTabsRect.y, kPrlTabsRect.width,
                         kPrlTabsRect.height, 0);
  // The captions, kTabBlocks and tabLists_ run in parallel and must keep the same order and
  // length. Tab 3, "Mori", for instance, shows block 6.
  for (std::size_t t = 0; t < prl::kTabBlocks.size(); ++t) {
    auto* page = new part_widget(tabs_, kPrlPageRect.x, kPrlPageRect.y, kPrlPageRect.width,
                                 kPrlPageRect.height);
    // Nine tabs of 77 and the last of 117 take 810 of the strip's 976 pixels.
    AddStandardTab(*tabs_, page, kPrlTabCaptions[t],
                   t + 1 == prl::kTabBlocks.size() ? kPrlLastTabWidth : kPrlTabWidth,
                   kPrlTabHeight);
    // Each tab's list is filled now, so changing tabs needs no further collecting.
    tabLists_[t] = PrlMakeItemList(page, kPrlTabListRect, *kind,
                                   CollectQuestBlock(GetWorld(), prl::kTabBlocks[t]));
  }
  tabs_->SelectTab(0);
  // Matches the tab just selected; the other lists are reached through TabList.
  list_ = tabLists_[0];
}

void CPlayRecordListDlg::CloseList() {
  // Set before Close, so the flag already holds when closing begins.
  closed_ = 1;
  Close();
}

void CPlayRecordListDlg::OnRButtonUp(const input_event& event) {
  // The IsClosing test keeps a second click from playing the sound and closing again.
  if (IsDialogCancelAllowed() && !IsClosing()) {
    GetUiHost().PlaySe(kDialogCancelSound, 0, 3);
    CloseList();
  }
  // Calls widget directly, so any right click handling of fade_dialog_base is skipped; the closing
  // has been done above.
  widget::OnRButtonUp(event);
}
