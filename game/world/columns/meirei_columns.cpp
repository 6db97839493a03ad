// The order and facility-kind column tables.
#include "game/world/columns/meirei_columns.h"

#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/record_column_shapes.h"
#include "game/world/entity_ref.h"
#include "game/world/orders/meirei.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// ---- orders

const CMeirei& Order(void* record) { return *static_cast<const CMeirei*>(record); }

std::int32_t OrderTaskKind(void* record) { return Order(record).GetKind(); }
const char* OrderTaskText(void* record) { return GetTaskKindLabel(OrderTaskKind(record)); }

// Returns the address of the order's first target, or null for an order without targets. The
// pointer refers to the element itself, so it must not be kept beyond a change of the order's
// targets.
const CEntityRef* OrderFirstTarget(void* record) {
  const CMeirei& order = Order(record);
  return order.TargetsBegin() != order.TargetsEnd() ? &*order.TargetsBegin() : nullptr;
}
const char* OrderTargetText(void* record) {
  const CEntityRef* target = OrderFirstTarget(record);
  return target != nullptr ? target->GetName() : EMPTY_TEXT;
}
// An order without targets gives -1 as the column's value.
std::int32_t OrderTargetIndex(void* record) {
  const CEntityRef* target = OrderFirstTarget(record);
  return target != nullptr ? target->GetIndex() : -1;
}

// The task kinds whose first targets compare by index (a placed building by its facility kind);
// the others compare by the target's display name.
constexpr std::array<std::int32_t, 6> kOrderIndexedTaskKinds = {0, 1, 2, 6, 7, 9};

// The first target's key of a same-kind comparison: false when the target cannot be resolved.
struct order_target_key {
  // The default is false, so returning an empty key is enough to say that the target could not be
  // resolved.
  bool resolved = false;
  std::int32_t index = -1;
  const char* name = "";
};
// Builds the one key the comparison needs and leaves the other field at its default: the index
// when byIndex is set, the name otherwise.
order_target_key OrderTargetKey(void* record, bool byIndex) {
  const CEntityRef* target = OrderFirstTarget(record);
  if (target == nullptr || !target->IsValid()) return {};
  if (!byIndex) return {true, -1, target->GetName()};
  const CShisetsuObj* building = target->GetShisetsuObjRaw();
  // A placed building is keyed by its facility kind, so two buildings of the same kind tie even
  // though they are different objects. If the kind is missing, the key stays unresolved with index
  // -1. Every other target falls through to its own index.
  if (target->GetKind() == EntityKind::ShisetsuObj && building != nullptr) {
    const CShisetsu* kind = building->GetShisetsu();
    return {kind != nullptr, kind != nullptr ? kind->GetIndex() : -1, ""};
  }
  return {true, target->GetIndex(), ""};
}

// Orders by task kind first, then by target within a kind. The template flag reverses the kinds
// only: for kinds 2 and 7, false puts 2 first and true puts 7 first, but the targets within a kind
// run the same way in both directions.
template <bool KindDescending>
bool OrderTargetLess(const list_row_state& a, const list_row_state& b) {
  const std::int32_t kindA = OrderTaskKind(a.data);
  const std::int32_t kindB = OrderTaskKind(b.data);
  if (kindA != kindB) return KindDescending ? kindA > kindB : kindA < kindB;
  // Both kinds are equal from here on, so testing kindA settles the way of comparing for both
  // rows; an index is never set against a name.
  const bool byIndex = std::find(kOrderIndexedTaskKinds.begin(), kOrderIndexedTaskKinds.end(),
                                 kindA) != kOrderIndexedTaskKinds.end();
  const order_target_key ka = OrderTargetKey(a.data, byIndex);
  const order_target_key kb = OrderTargetKey(b.data, byIndex);
  if (!ka.resolved || !kb.resolved) return false;
  if (byIndex) return ka.index < kb.index;
  return CompareRecordNames(ka.name, kb.name, false) < 0;
}

// Task kinds without an arrival (and without a return) of their own.
constexpr std::array<std::int32_t, 10> kOrderKindsWithoutArrival = {0, 1, 3,  4,  5,
                                                                    6, 9, 12, 13, 16};
// The two lists are independent. Kind 16 has neither number, kind 7 has an arrival but no return,
// and kind 0 has a return but no arrival.
constexpr std::array<std::int32_t, 2> kOrderKindsWithoutReturn = {7, 16};

// The array size is deduced, so kinds can be added to either list without touching this search.
template <std::size_t N>
bool OrderKindIn(void* record, const std::array<std::int32_t, N>& kinds) {
  return std::find(kinds.begin(), kinds.end(), OrderTaskKind(record)) != kinds.end();
}
// The kind is tested before the days are read, so an order of a listed kind gives COLUMN_NO_VALUE
// whatever its day count holds.
std::int32_t OrderArrival(void* record) {
  if (OrderKindIn(record, kOrderKindsWithoutArrival)) return COLUMN_NO_VALUE;
  return Order(record).GetRemainingDays();
}
std::int32_t OrderReturn(void* record) {
  if (OrderKindIn(record, kOrderKindsWithoutReturn)) return COLUMN_NO_VALUE;
  return Order(record).GetTotalRemainingDays();
}
template <record_key_fn Days>
const char* OrderDaysText(void* record) {
  const std::int32_t days = Days(record);
  // The marker for no value is caught here so that it is not formatted as a number of days; a true
  // count of 0 still goes to DaysText.
  return days == COLUMN_NO_VALUE ? DASH_TEXT : DaysText(days);
}

// A column's id is its position in this array, and the order tab refers to ids 0 to 3, so
// inserting or moving an entry shifts what that tab shows. The extra element holds the end record.
constexpr std::array<column_desc, kMeireiColumnCount + 1> kMeireiColumns = {{
    {COLUMN_LEFT, 66, "Mission", OrderTaskText, AscendingLess<OrderTaskKind>, nullptr,
     OrderTaskKind},
    {COLUMN_LEFT, 126, "Objective 1", OrderTargetText, OrderTargetLess<false>,
     OrderTargetLess<true>, OrderTargetIndex},
    {COLUMN_RIGHT, 86, "Scheduled Arrival", OrderDaysText<OrderArrival>,
     AscendingLess<OrderArrival>, nullptr, OrderArrival},
    {COLUMN_RIGHT, 106, "Scheduled Return", OrderDaysText<OrderReturn>, AscendingLess<OrderReturn>,
     nullptr, OrderReturn},
    COLUMN_END_RECORD,
}};

// ---- facility kinds

constexpr std::int32_t kFacilityFirstAchievementKind = 9;
// The range includes both ends: kinds 9 to 50 are 42 kinds, which use the achievement flags 0 to
// 41.
constexpr std::int32_t kFacilityLastAchievementKind = 50;

const CShisetsu& FacilityKind(void* record) { return *static_cast<const CShisetsu*>(record); }

bool FacilityHasSecondPart(const CShisetsu& kind) {
  // A single space counts as no second part, just like an empty string; without this test such
  // kinds would get a second line that looks blank.
  return std::strcmp(kind.SubName, " ") != 0 && kind.SubName[0] != '\0';
}
const char* FacilityNameText(void* record) {
  const CShisetsu& kind = FacilityKind(record);
  // The precision of 16 limits how much is read from each name field, so a field filled to its
  // last byte needs no terminator.
  if (!FacilityHasSecondPart(kind)) return ComposeColumnText("%.*s", 16, kind.Name);
  return ComposeColumnText("%.*s\n%.*s", 16, kind.Name, 16, kind.SubName);
}
const char* FacilityDisplayName(void* record) { return FacilityKind(record).GetName(); }
// Uses the first name part alone, so kinds that differ only in the second part have the same sort
// name.
const char* FacilitySortName(void* record) {
  return ComposeColumnText("%.*s", 16, FacilityKind(record).Name);
}
std::int32_t FacilityIndex(void* record) { return FacilityKind(record).GetIndex(); }
std::int32_t FacilityCost(void* record) { return FacilityKind(record).BuildAmount; }
const char* FacilityCostText(void* record) {
  const std::int32_t cost = FacilityCost(record);
  // Cost 0 shows as a dash, while the order and the value getter keep the number 0.
  return cost == 0 ? DASH_TEXT : ColumnNumberText(cost, 0);
}
const char* FacilityExplanation(void* record) {
  const CShisetsu& kind = FacilityKind(record);
  // The size of the Params array limits the read, so its text may fill the array without a
  // terminator. The cast is needed because a precision given by an asterisk must be an int. Params
  // has to remain an array, since sizeof a pointer would cut the text short.
  return ComposeColumnText("%.*s", static_cast<int>(sizeof kind.Params),
                           reinterpret_cast<const char*>(kind.Params));
}
bool FacilityIsValid(void* record) { return FacilityKind(record).IsValid(); }
bool FacilityIsAdded(void* record) {
  const std::int32_t id = FacilityIndex(record);
  // The range test must come before the lookup, because the flag number is the id less 9: id 9
  // reads flag 0, id 50 reads flag 41, and id 8 would give -1.
  if (id < kFacilityFirstAchievementKind || id > kFacilityLastAchievementKind) return false;
  return CSystemConfig::GetInstance().GetAchievements().TestAddedFacility(
      id - kFacilityFirstAchievementKind);
}
// The first match wins, so a kind that produces both crops and crafts is type 0. A kind that
// produces none of the three gives -1 and an empty cell.
std::int32_t FacilityType(void* record) {
  const CShisetsu& kind = FacilityKind(record);
  if (kind.ProducesCrops()) return 0;
  if (kind.ProducesCrafts()) return 1;
  if (kind.ProducesConscripts()) return 2;
  return -1;
}
const char* FacilityTypeText(void* record) {
  switch (FacilityType(record)) {
    case 0:
      return "Agriculture";
    case 1:
      return "Crafts";
    case 2:
      return "Conscripts";
    default:
      return EMPTY_TEXT;
  }
}
// Shared by the Facility and Reading columns: the Reading column shows the display name but is
// ordered by the first name part.
constexpr auto FacilityNameLess = NameOrderLess<FacilitySortName, true>;

// Positions are the column ids here too; the condition tab relies on Added being 6 and Type being
// 7.
constexpr std::array<column_desc, kShisetsuColumnCount + 1> kShisetsuColumns = {{
    {COLUMN_LEFT, 91, "Facility", FacilityNameText, FacilityNameLess, nullptr, FacilityIndex},
    {COLUMN_LEFT, 246, "Reading", FacilityDisplayName, FacilityNameLess, nullptr, FacilityIndex},
    {COLUMN_DESCENDING_FIRST | COLUMN_RIGHT, 56, "Cost", FacilityCostText,
     NegativeFirstLess<FacilityCost>, nullptr, FacilityCost},
    {COLUMN_LEFT, 366, "Explanation", FacilityExplanation, AscendingLess<FacilityIndex>, nullptr,
     FacilityIndex},
    {COLUMN_CENTER, 56, "VALID", MarkTextOf<FacilityIsValid>, MarkFirstLess<FacilityIsValid>,
     nullptr, FacilityIndex},
    {COLUMN_RIGHT, 46, "No.", KeyNumberText<FacilityIndex>, NegativeFirstLess<FacilityIndex>,
     nullptr, FacilityIndex},
    {COLUMN_CENTER, 45, "Added", MarkTextOf<FacilityIsAdded>, MarkFirstLess<FacilityIsAdded>,
     nullptr, MarkValueOf<FacilityIsAdded>},
    {COLUMN_LEFT, 80, "Type", FacilityTypeText, AscendingLess<FacilityType>, nullptr, FacilityType},
    COLUMN_END_RECORD,
}};

// The list needs its end marker because it carries no length; the marker is -1, as 0 is a real
// column id.
constexpr std::int32_t kOrderListColumns[] = {0, 1, 2, 3, kColumnListEnd};
// The empty second entry has null column_ids and ends the array. The final 0 asks for short rows
// and must be written out, since the default of tall_rows is 1.
constexpr ListDefinition kOrderListTabs[] = {
    {kOrderListColumns, "Mission", list_cell_kind::kOrder, 0},
    {},
};
constexpr std::int32_t kFacilityFeatureColumns[] = {0, kColumnListEnd};
constexpr std::int32_t kFacilityConditionColumns[] = {0, 6, 7, kColumnListEnd};
constexpr ListDefinition kFacilityTallTabs[] = {
    {kFacilityFeatureColumns, "Feature", list_cell_kind::kPlain, 1},
    {},
};
// Differs from the tall variant in the row height alone; both show the same single column.
constexpr ListDefinition kFacilityShortTabs[] = {
    {kFacilityFeatureColumns, "Feature", list_cell_kind::kPlain, 0},
    {},
};
constexpr ListDefinition kFacilityConditionTabs[] = {
    {kFacilityConditionColumns, "Condition", list_cell_kind::kPlain, 1},
    {},
};

}  // namespace

// The count passed on leaves out the end record, so id 4 is already outside the order table.
const column_desc* GetMeireiColumn(std::int32_t id) {
  return LookupColumn(kMeireiColumns.data(), kMeireiColumnCount, id);
}
const column_desc* GetShisetsuColumn(std::int32_t id) {
  return LookupColumn(kShisetsuColumns.data(), kShisetsuColumnCount, id);
}
// Unlike the lookup, these spans include the closing end record: 5 entries for orders and 9 for
// facility kinds. A loop over them has to allow for that last entry.
std::span<const column_desc> MeireiColumns() { return kMeireiColumns; }
std::span<const column_desc> ShisetsuColumns() { return kShisetsuColumns; }

const ListDefinition* GetMeireiListTabs() { return kOrderListTabs; }
// The caller gets a pointer into a constant array and walks it until it meets null column_ids.
const ListDefinition* GetShisetsuFeatureTabs(bool tallRows) {
  return tallRows ? kFacilityTallTabs : kFacilityShortTabs;
}
const ListDefinition* GetShisetsuConditionTabs() { return kFacilityConditionTabs; }
