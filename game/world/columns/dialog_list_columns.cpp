// The small dialog lists' column tables.
#include "game/world/columns/dialog_list_columns.h"

#include "game/resource/text_format.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/records/ending.h"
#include "game/world/records/event_entry.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/records/quest.h"
#include "game/world/sim_presentation.h"
#include "game/world/sort_key.h"

// Every helper's name at file scope is unique in a unity batch only inside its own namespace.
namespace {
namespace dialog_col {

// Describes the columns and tabs of six dialog lists as constant tables. A row reaches these
// helpers as an untyped pointer; one accessor per list casts it back to its record, and the text,
// order and value helpers of that list read through it. A column's id is its position in its
// table, and the tab arrays further down name columns by that id, so a column inserted in the
// middle changes what a tab shows. Completion marks and quest states come from the player's
// achievements, looked up by the record's index.
constexpr std::int32_t kFirstOutlineMsg = 17570;
// State 0 hides a quest's name and 2 sets the mark, so a quest in state 1 shows its name without
// the mark.
constexpr std::int32_t kQuestCompleted = 2;

const CAchievementRecord& Achievements() { return CSystemConfig::GetInstance().GetAchievements(); }

// Leaves the sixth and eighth fields null; the sixth is the slot for a separate descending
// comparison, so these columns have just the one order function.
constexpr column_desc Column(std::uint32_t flags, std::int32_t width, const char* caption,
                             column_text_fn text, column_less_fn less, column_value_fn value) {
  return {flags, width, caption, text, less, nullptr, value, nullptr};
}

// ---- edit-data files

const edit_file_entry& Entry(void* r) { return RecordOf<edit_file_entry>(r); }
// The pointer leads into the entry's own string: it is good only while the browser keeps the entry
// and leaves that string unchanged. FolderText works the same way.
const char* FileText(void* r) { return Entry(r).file.c_str(); }
const char* FolderText(void* r) { return Entry(r).folder.c_str(); }
std::int32_t EntryValue(void* r) { return Entry(r).value; }

// Sized one above the column count to hold the end record. A new column has to raise
// kEditFileColumnCount as well, or the initializers no longer fit the array.
constexpr column_desc kEditFileColumns[kEditFileColumnCount + 1] = {
    Column(COLUMN_LEFT, 246, "File", FileText, NameOrderLess<FileText, false>, EntryValue),
    Column(COLUMN_LEFT, 542, "Folder", FolderText, NameOrderLess<FolderText, false>, EntryValue),
    COLUMN_END_RECORD,
};

// ---- endings

const CEnding& Ending(void* r) { return RecordOf<CEnding>(r); }
const char* EndingName(void* r) { return Ending(r).GetName(); }
std::int32_t EndingIndex(void* r) { return Ending(r).GetIndex(); }
bool EndingSeen(void* r) { return Achievements().HasEnding(EndingIndex(r)); }
const char* EndingOutline(void* r) {
  const std::int32_t index = EndingIndex(r);
  // The messages lie in index order from kFirstOutlineMsg: index 0 reads 17570, index 3 reads
  // 17573. An index outside 0 to kCount - 1 would reach a message that belongs to no ending, so it
  // gives the empty text.
  if (index < 0 || index >= CEnding::kCount) return EMPTY_TEXT;
  return GetSimPresentation().GetMsg(kFirstOutlineMsg + index, nullptr, 0);
}

constexpr column_desc kEndingColumns[kEndingColumnCount + 1] = {
    Column(COLUMN_LEFT, 162, "Ending", EndingName, DescendingLess<EndingIndex>, EndingIndex),
    MarkColumn<EndingSeen>(COLUMN_CENTER, 66, "Complete"),
    Column(COLUMN_LEFT, 426, "Outline", EndingOutline, DescendingLess<EndingIndex>, EndingIndex),
    COLUMN_END_RECORD,
};

// ---- event viewer

const CEventEntry& Event(void* r) { return RecordOf<CEventEntry>(r); }
// The viewer numbers and orders its rows by their place in the table, not by event number.
std::int32_t EventIndex(void* r) { return Event(r).GetIndex(); }
const char* EventNumberText(void* r) { return NumToText(EventIndex(r) + 1); }
const char* EventNameText(void* r) {
  return Event(r).IsSeen() ? Event(r).GetName() : "????????????????????????????????????????????";
}
// An unseen event sorts as one below every index: the list leaves rows of the no-value key
// behind the sorted ones whatever the direction, and the unseen ones go before the seen.
constexpr std::int32_t kUnseenEventKey = -1;
// With seen events at 0 and 4 and an unseen one at 2 the keys are 0, 4 and -1, which in ascending
// order gives 2, 0, 4. Unseen events tie with each other.
std::int32_t EventNameValue(void* r) { return Event(r).IsSeen() ? EventIndex(r) : kUnseenEventKey; }

constexpr column_desc kEventEntryColumns[kEventEntryColumnCount + 1] = {
    Column(COLUMN_RIGHT, 46, "No.", EventNumberText, AscendingLess<EventIndex>, EventIndex),
    Column(COLUMN_LEFT, 446, "Name", EventNameText, AscendingLess<EventNameValue>, EventNameValue),
    COLUMN_END_RECORD,
};

// ---- renovation designs

const CKaishuuDesign& Design(void* r) { return RecordOf<CKaishuuDesign>(r); }
const char* DesignName(void* r) { return Design(r).GetName(); }
const char* DesignNameText(void* r) { return Design(r).GetNameTwoLines(); }
const char* DesignSortName(void* r) { return MakeSortKey(Design(r).GetName()); }
std::int32_t DesignIndex(void* r) { return Design(r).GetIndex(); }
bool DesignUpgraded(void* r) { return Achievements().HasKaishuuDesign(DesignIndex(r)) != 0; }
// Shared by both name columns: they show different texts but sort alike, by the key made from
// GetName.
constexpr column_less_fn kDesignNameLess = NameOrderLess<DesignSortName, false>;

constexpr column_desc kKaishuuDesignColumns[kKaishuuDesignColumnCount + 1] = {
    Column(COLUMN_LEFT, 86, "Equipment", DesignName, kDesignNameLess, DesignIndex),
    MarkColumn<DesignUpgraded>(COLUMN_CENTER, 66, "Upgraded"),
    Column(COLUMN_LEFT, 88, "Equipment", DesignNameText, kDesignNameLess, DesignIndex),
    COLUMN_END_RECORD,
};

// ---- order kinds of the delegation page

const CIninKind& Kind(void* r) { return RecordOf<CIninKind>(r); }
const char* KindName(void* r) { return Kind(r).GetName(); }
std::int32_t KindId(void* r) { return Kind(r).GetKind(); }
// Ignores the row: each order kind carries the mark here, so this column has nothing of its own to
// sort by and takes KindId.
const char* EveryKindMark(void*) { return MARK_TEXT; }
bool BaseDelegable(void* r) { return Kind(r).HasListMark(); }
const char* KindExplanation(void* r) { return Kind(r).GetDescription(); }

constexpr column_desc kIninKindColumns[kIninKindColumnCount + 1] = {
    Column(COLUMN_LEFT, 69, "Order", KindName, DescendingLess<KindId>, KindId),
    Column(COLUMN_CENTER, 93, "Auto Council", EveryKindMark, DescendingLess<KindId>, KindId),
    MarkColumn<BaseDelegable>(COLUMN_CENTER, 83, "Auto Bases"),
    Column(COLUMN_LEFT, 390, "Explanation", KindExplanation, DescendingLess<KindId>, KindId),
    COLUMN_END_RECORD,
};

// ---- quests

const CQuest& Quest(void* r) { return RecordOf<CQuest>(r); }
std::int32_t QuestIndex(void* r) { return Quest(r).GetIndex(); }
std::int32_t QuestState(void* r) { return Achievements().GetQuestState(QuestIndex(r)); }
const char* QuestName(void* r) { return QuestState(r) != 0 ? Quest(r).GetName() : "? ? ? ? ?"; }
bool QuestCompleted(void* r) { return QuestState(r) == kQuestCompleted; }

// The space after \xAA ends the hex escape; a digit or a letter from a to f placed there would be
// read as part of it. The mark column orders by the whole state rather than by the mark, which
// keeps states 0 and 1 apart though neither shows one.
constexpr column_desc kQuestColumns[kQuestColumnCount + 1] = {
    Column(COLUMN_LEFT, 274, "Daimy\xAA Quest", QuestName, DescendingLess<QuestIndex>, QuestIndex),
    Column(COLUMN_CENTER, 66, "Complete", MarkTextOf<QuestCompleted>, DescendingLess<QuestState>,
           QuestState),
    COLUMN_END_RECORD,
};

// ---- tabs

constexpr list_cell_kind kPlainCells = list_cell_kind::kPlain;
// Tab arrays carry no length, so kColumnListEnd must close each of them. The numbers are positions
// in the table of the same list.
constexpr std::int32_t kFileTab[] = {0, 1, kColumnListEnd};
constexpr std::int32_t kEndingTab[] = {0, 1, 2, kColumnListEnd};
constexpr std::int32_t kEventTab[] = {0, 1, kColumnListEnd};
constexpr std::int32_t kDesignBasicTab[] = {2, kColumnListEnd};
constexpr std::int32_t kDesignConditionTab[] = {2, 1, kColumnListEnd};
constexpr std::int32_t kKindTab[] = {0, 1, 2, 3, kColumnListEnd};
constexpr std::int32_t kQuestTab[] = {0, 1, kColumnListEnd};
// The empty definition closes the set in the same way, since callers get a bare pointer to the
// first tab.
constexpr ListDefinition kFileTabs[] = {{kFileTab, "Basic", kPlainCells, 1}, {}};
constexpr ListDefinition kEndingTabs[] = {{kEndingTab, "Condition", kPlainCells, 1}, {}};
constexpr ListDefinition kEventTabs[] = {{kEventTab, "", kPlainCells, 1}, {}};
constexpr ListDefinition kDesignSet1[] = {{kDesignBasicTab, "Basic", kPlainCells, 1}, {}};
constexpr ListDefinition kDesignSet2[] = {{kDesignConditionTab, "Condition", kPlainCells, 1}, {}};
constexpr ListDefinition kKindTabs[] = {{kKindTab, "Main", kPlainCells, 1}, {}};
constexpr ListDefinition kQuestTabs[] = {{kQuestTab, "Condition", kPlainCells, 1}, {}};

}  // namespace dialog_col
}  // namespace

// Passes the count without the end record, so id 2 is already outside this table; the other five
// lookups follow the same pattern.
const column_desc* GetEditFileColumn(std::int32_t id) {
  return LookupColumn(dialog_col::kEditFileColumns, kEditFileColumnCount, id);
}
const column_desc* GetEndingColumn(std::int32_t id) {
  return LookupColumn(dialog_col::kEndingColumns, kEndingColumnCount, id);
}
const column_desc* GetEventEntryColumn(std::int32_t id) {
  return LookupColumn(dialog_col::kEventEntryColumns, kEventEntryColumnCount, id);
}
const column_desc* GetKaishuuDesignColumn(std::int32_t id) {
  return LookupColumn(dialog_col::kKaishuuDesignColumns, kKaishuuDesignColumnCount, id);
}
const column_desc* GetIninKindColumn(std::int32_t id) {
  return LookupColumn(dialog_col::kIninKindColumns, kIninKindColumnCount, id);
}
const column_desc* GetQuestColumn(std::int32_t id) {
  return LookupColumn(dialog_col::kQuestColumns, kQuestColumnCount, id);
}
// Spans take the length of the array, one more than the column count: this one has three elements,
// and a loop over real columns must leave out the last.
std::span<const column_desc> EditFileColumns() { return dialog_col::kEditFileColumns; }
std::span<const column_desc> EndingColumns() { return dialog_col::kEndingColumns; }
std::span<const column_desc> EventEntryColumns() { return dialog_col::kEventEntryColumns; }
std::span<const column_desc> KaishuuDesignColumns() { return dialog_col::kKaishuuDesignColumns; }
std::span<const column_desc> IninKindColumns() { return dialog_col::kIninKindColumns; }
std::span<const column_desc> QuestColumns() { return dialog_col::kQuestColumns; }

const ListDefinition* GetEditFileListTabs() { return dialog_col::kFileTabs; }
const ListDefinition* GetEndingListTabs() { return dialog_col::kEndingTabs; }
const ListDefinition* GetEventEntryListTabs() { return dialog_col::kEventTabs; }
// Set 1 shows the name alone, set 2 adds the upgrade mark; 0, 3 or another number gives null,
// which the caller has to test.
const ListDefinition* GetKaishuuDesignListTabs(std::int32_t set) {
  if (set == 1) return dialog_col::kDesignSet1;
  return set == 2 ? dialog_col::kDesignSet2 : nullptr;
}
const ListDefinition* GetIninKindListTabs() { return dialog_col::kKindTabs; }
const ListDefinition* GetQuestListTabs() { return dialog_col::kQuestTabs; }
