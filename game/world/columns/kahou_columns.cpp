// The treasure column table.
#include "game/world/columns/kahou_columns.h"

#include "game/command/personnel/kahou_grant.h"
#include "game/resource/wrap_text.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/records/kahou.h"

#include <array>

namespace {

// Supplies the texts, sort orders and numeric values for the cells of the treasure lists. The
// table joins plain functions that take an untyped record pointer; Treasure turns it back into a
// CKahou, the clan and holder getters build on that, and the text and key functions build on them.
// A tab set names its columns by id, and the id is the row's position in the table. Two things
// come from outside the record: the new-loyalty column depends on the officer that
// KahouColumnReceiver gives, and the recorded columns on the achievements held by the system
// config.
constexpr std::int32_t kTreasureWrapSize = 13;
constexpr std::int32_t kTreasureClanWrapWidth = 121;
// The officer's loyalty factor that his treasure sets.
constexpr std::size_t kTreasureColumnLoyaltyFactor = 12;

// Indexed by the treasure's value, which runs opposite to the label: value 1 reads "Grade 10" and
// value 10 reads "Grade 1", so the number shown is 11 minus the value. Position 0 is also where a
// missing record lands, since TreasureGrade gives 0 for it.
constexpr std::array<const char*, 12> kTreasureGradeTexts = {
    "",        "Grade 10", "Grade 9", "Grade 8", "Grade 7", "Grade 6",
    "Grade 5", "Grade 4",  "Grade 3", "Grade 2", "Grade 1", ""};
constexpr std::array<const char*, 8> kTreasureTypeTexts = {
    "Tea Set", "Arms", "Fine Horse", "Tomes", "Painting", "Incense Set", "Imported", "Chinese"};
constexpr std::array<const char*, 4> kTreasureSourceTexts = {"Japan", "Europe", "China", "Other"};

// The text of value in a table; "" beyond it.
template <std::size_t N>
const char* TreasureTableText(const std::array<const char*, N>& table, std::int32_t value) {
  // The sign test has to come before the cast to size_t, which would turn -1 into a huge index.
  // With the eight type names, 7 gives "Chinese", while 8 and the -1 of a missing record give
  // EMPTY_TEXT.
  return value >= 0 && value < static_cast<std::int32_t>(N) ? table[static_cast<std::size_t>(value)]
                                                            : EMPTY_TEXT;
}

// A row's treasure; the getters also take a missing record.
const CKahou* Treasure(void* record) { return static_cast<const CKahou*>(record); }

std::int32_t TreasureIndex(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetIndex() : -1;
}
const char* TreasureDisplayName(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetName() : EMPTY_TEXT;
}
const char* TreasureNameText(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetNameTwoLines() : EMPTY_TEXT;
}
// Feeds the name ordering, not the display: a missing record gives null here, where the display
// getters give EMPTY_TEXT, so the comparison has to accept null.
const char* TreasureNameHead(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetNameHead() : nullptr;
}
constexpr auto TreasureNameLess = NameOrderLess<TreasureNameHead, true>;

// ---- clan (2), holder (3)
const CSeiryoku* TreasureClan(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetOwnerClan() : nullptr;
}
const char* TreasureClanText(void* record) {
  const CSeiryoku* clan = TreasureClan(record);
  // TreasureClan folds a missing treasure and one without an owner clan into the same null, so
  // this one test covers both before GetName is called.
  if (clan == nullptr) return EMPTY_TEXT;
  return WrapTextToScratch(clan->GetName(), kTreasureClanWrapWidth, kTreasureWrapSize);
}
std::int32_t TreasureClanIndex(void* record) {
  const CSeiryoku* clan = TreasureClan(record);
  return clan != nullptr ? clan->GetIndex() : -1;
}

const CBushou* TreasureHolder(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetHolder() : nullptr;
}
const char* TreasureHolderText(void* record) {
  const CBushou* holder = TreasureHolder(record);
  return holder != nullptr ? holder->GetNameTwoLines() : EMPTY_TEXT;
}
// The cell shows the two-line name but is ordered by this sort name, so the sorted list need not
// look alphabetical by what is displayed.
const char* TreasureHolderSortName(void* record) {
  const CBushou* holder = TreasureHolder(record);
  return holder != nullptr ? holder->GetSortName() : nullptr;
}
std::int32_t TreasureHolderIndex(void* record) {
  const CBushou* holder = TreasureHolder(record);
  return holder != nullptr ? holder->GetIndex() : -1;
}

// ---- grade (4), type (5), condition (6), source (7), price (8)
std::int32_t TreasureGrade(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetValue() : 0;
}
const char* TreasureGradeText(void* record) {
  return TreasureTableText(kTreasureGradeTexts, TreasureGrade(record));
}
// Missing is -1 and not 0, because 0 is a real type ("Tea Set").
std::int32_t TreasureType(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetCategory() : -1;
}
const char* TreasureTypeText(void* record) {
  return TreasureTableText(kTreasureTypeTexts, TreasureType(record));
}
std::int32_t TreasureCondition(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetState() : -1;
}
// The effect type number doubles as the position of the source name: 0 is "Japan" and 3 is
// "Other".
std::int32_t TreasureSource(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetEffectType() : -1;
}
const char* TreasureSourceText(void* record) {
  return TreasureTableText(kTreasureSourceTexts, TreasureSource(record));
}
std::int32_t TreasurePrice(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr ? treasure->GetPrice() : 0;
}

// ---- loyalty influence (9), innovation (10)
std::int32_t TreasureLoyaltyInfluence(void* record) {
  const CBushou* holder = TreasureHolder(record);
  if (holder == nullptr) return -1;
  if (HasNoLoyalty(holder)) return COLUMN_NO_VALUE;
  return holder->chuuseiFactors[kTreasureColumnLoyaltyFactor];
}
const char* TreasureLoyaltyInfluenceText(void* record) {
  const CBushou* holder = TreasureHolder(record);
  if (holder == nullptr) return EMPTY_TEXT;
  if (HasNoLoyalty(holder)) return DASH_TEXT;
  const std::int32_t influence = holder->chuuseiFactors[kTreasureColumnLoyaltyFactor];
  // The clamp affects the display only: a factor of -3 is shown as "+ 0" but still sorts as -3.
  // The field is padded to two places, so 5 gives "+ 5" and 12 gives "+12".
  return ComposeColumnText("+%2d", influence < 0 ? 0 : influence);
}
std::int32_t TreasureInnovation(void* record) { return CalcKahouEffect(Treasure(record)); }

// ---- valid (11), recorded (12, 13), condition 1 (14)
bool TreasureIsValid(void* record) { return IsValidRecord(Treasure(record)); }
// Asks the achievements by treasure index alone, so the answer does not depend on who holds the
// treasure now.
bool TreasureIsRecorded(void* record) {
  const CKahou* treasure = Treasure(record);
  return treasure != nullptr &&
         CSystemConfig::GetInstance().GetAchievements().HasKahou(treasure->GetIndex());
}
bool TreasureIsInConditionOne(void* record) { return TreasureCondition(record) == 1; }

// ---- new loyalty (15)
const CBushou* LoyalReceiver() {
  const CBushou* receiver = KahouColumnReceiver();
  return receiver != nullptr && !HasNoLoyalty(receiver) ? receiver : nullptr;
}
// Nothing in the row names the receiver, so one must be in place before the list is sorted or
// drawn. Without it every row has the same key and the column does not order the list.
std::int32_t TreasureNewLoyalty(void* record) {
  const CBushou* receiver = LoyalReceiver();
  return receiver != nullptr ? PredictLoyaltyWithKahou(receiver, Treasure(record))
                             : COLUMN_NO_VALUE;
}
const char* TreasureNewLoyaltyText(void* record) {
  const CBushou* receiver = KahouColumnReceiver();
  if (receiver == nullptr) return EMPTY_TEXT;
  if (HasNoLoyalty(receiver)) return DASH_TEXT;
  return ColumnNumberText(PredictLoyaltyWithKahou(receiver, Treasure(record)), 0);
}

// Position is the id: the tab lists below hold bare numbers, so a row inserted in the middle would
// silently shift them. A new column goes just before COLUMN_END_RECORD, with kKahouColumnCount
// raised by one. Too many rows for the count fail to compile, but too few leave a default element
// behind the end record. Only Clan and Officer fill the sixth field with a second comparison.
constexpr std::array<column_desc, kKahouColumnCount + 1> kKahouColumns = {{
    {COLUMN_LEFT, 163, "Treasure", TreasureDisplayName, TreasureNameLess, nullptr, TreasureIndex},
    {COLUMN_LEFT, 306, "Reading", TreasureDisplayName, TreasureNameLess, nullptr, TreasureIndex},
    {COLUMN_LEFT, 146, "Clan", TreasureClanText, ClanOrderLess<TreasureClan>,
     ClanOrderLess<TreasureClan, true>, TreasureClanIndex},
    {COLUMN_LEFT, 166, "Officer", TreasureHolderText, NameOrderLess<TreasureHolderSortName, true>,
     NameOrderLess<TreasureHolderSortName, true, true>, TreasureHolderIndex},
    {COLUMN_CENTER, 67, "Grade", TreasureGradeText, DescendingLess<TreasureGrade>, nullptr,
     TreasureGrade},
    {COLUMN_LEFT, 85, "Type", TreasureTypeText, AscendingLess<TreasureType>, nullptr, TreasureType},
    {COLUMN_LEFT, 46, "Condition", KeyNumberText<TreasureCondition>,
     NegativeFirstLess<TreasureCondition>, nullptr, TreasureCondition},
    {COLUMN_CENTER, 52, "Source", TreasureSourceText, AscendingLess<TreasureSource>, nullptr,
     TreasureSource},
    {COLUMN_RIGHT, 56, "Price", KeyNumberText<TreasurePrice>, DescendingLess<TreasurePrice>,
     nullptr, TreasurePrice},
    {COLUMN_RIGHT, 56, "Loyalty Influence", TreasureLoyaltyInfluenceText,
     DescendingLess<TreasureLoyaltyInfluence>, nullptr, TreasureLoyaltyInfluence},
    {COLUMN_RIGHT, 56, "Innovative Effect", KeyNumberText<TreasureInnovation>,
     DescendingLess<TreasureInnovation>, nullptr, TreasureInnovation},
    {COLUMN_RIGHT, 46, "VALID", MarkTextOf<TreasureIsValid>, MarkFirstLess<TreasureIsValid>,
     nullptr, TreasureIndex},
    {COLUMN_RIGHT, 46, "No.", MarkTextOf<TreasureIsRecorded>, MarkFirstLess<TreasureIsRecorded>,
     nullptr, MarkValueOf<TreasureIsRecorded>},
    {COLUMN_CENTER, 64, "Acquired", MarkTextOf<TreasureIsRecorded>,
     MarkFirstLess<TreasureIsRecorded>, nullptr, MarkValueOf<TreasureIsRecorded>},
    {COLUMN_CENTER, 56, "Condition", EmptyColumnText, MarkFirstLess<TreasureIsInConditionOne>,
     nullptr, MarkValueOf<TreasureIsInConditionOne>},
    {COLUMN_RIGHT, 89, "New Loyalty", TreasureNewLoyaltyText, DescendingLess<TreasureNewLoyalty>,
     nullptr, TreasureNewLoyalty},
    {COLUMN_LEFT, 94, "Treasure", TreasureNameText, TreasureNameLess, nullptr, TreasureIndex},
    COLUMN_END_RECORD,
}};

constexpr std::int32_t kTreasureMainColumns[] = {16, kColumnListEnd};
// Reads as Treasure, Type, Grade, Source, Clan, Officer. Id 16 is the two-line name at width 94,
// used in place of the one-line column 0 at width 163.
constexpr std::int32_t kTreasureFeatureColumns[] = {16, 5, 4, 7, 2, 3, kColumnListEnd};
constexpr std::int32_t kTreasureShortColumns[] = {16, 5, 4, 7, kColumnListEnd};
// The one list with column 15, so it is the one whose cells need a receiver.
constexpr std::int32_t kTreasureGrantColumns[] = {16, 5, 4, 7, 15, kColumnListEnd};
constexpr std::int32_t kTreasureConditionColumns[] = {16, 13, 5, 4, 7, kColumnListEnd};

constexpr list_cell_kind kTreasureCells = list_cell_kind::kTreasure;
// GetKahouListTabs hands out a bare pointer with no count, so the empty last definition is what
// marks the end of a set.
constexpr ListDefinition kTreasureSet1[] = {{kTreasureFeatureColumns, "Basic", kTreasureCells, 1},
                                            {}};
constexpr ListDefinition kTreasureSet2[] = {{kTreasureMainColumns, "Main", kTreasureCells, 1},
                                            {kTreasureFeatureColumns, "Feature", kTreasureCells, 1},
                                            {}};
constexpr ListDefinition kTreasureSet3[] = {{kTreasureShortColumns, "Main", kTreasureCells, 1}, {}};
constexpr ListDefinition kTreasureSet4[] = {{kTreasureGrantColumns, "Main", kTreasureCells, 1}, {}};
constexpr ListDefinition kTreasureSet5[] = {
    {kTreasureConditionColumns, "Condition", kTreasureCells, 1}, {}};
// A set's position here is its public number less one, so reordering changes what callers get. A
// set added at the end is picked up by the std::size bound in GetKahouListTabs.
constexpr const ListDefinition* kTreasureSets[] = {kTreasureSet1, kTreasureSet2, kTreasureSet3,
                                                   kTreasureSet4, kTreasureSet5};

}  // namespace

const column_desc* GetKahouColumn(std::int32_t id) {
  // The count passed leaves out the end record: id 16 is the last real column and position 17
  // holds the end record.
  return LookupColumn(kKahouColumns.data(), kKahouColumnCount, id);
}

std::span<const column_desc> KahouColumns() { return kKahouColumns; }

const ListDefinition* GetKahouListTabs(std::int32_t set) {
  constexpr auto kSets = static_cast<std::int32_t>(std::size(kTreasureSets));
  // Set 2 takes position 1, while 0 and 6 give null. The sets are constants with static storage,
  // so a returned pointer stays valid for the whole run.
  return set >= 1 && set <= kSets ? kTreasureSets[set - 1] : nullptr;
}
