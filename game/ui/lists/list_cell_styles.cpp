// The information lists' cell colour functions.
#include "game/ui/lists/list_cell_styles.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "game/army/butai.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/corps/gundan.h"
#include "game/world/info/base_info.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"

namespace {

// The officer flag word's health bits: any set slows ability growth.
constexpr uint64_t kOfficerGrowthSlowedBits = 0x3800;
// The flag word's bit of an editor entry in use.
constexpr int32_t kOfficerEntryActiveBit = 3;
// A unit's state bit that hides its figures from other clans.
constexpr uint32_t kUnitFiguresHiddenBit = 1U << 8;

// The pointer to member lets one loop in StyleOfficerCell serve all four abilities.
struct ability_caption {
  std::string_view caption;
  std::string_view plus_caption;
  int16_t CBushou::*experience;
};
constexpr ability_caption kAbilityCaptions[] = {
    {"LEA", "LEA+", &CBushou::tousotsuExp},
    {"VAL", "VAL+", &CBushou::buyuuExp},
    {"INT", "INT+", &CBushou::chiryakuExp},
    {"POL", "POL+", &CBushou::seijiExp},
};

// The editor's columns that show an entry's edited fields.
constexpr std::string_view kEditedFieldCaptions[] = {
    "LEA",    "VAL",     "INT",    "POL",    "Officer", "Category", "Base",     "Tenet", "Ideals",
    "Tactic", "Station", "Father", "Gender", "Voice",   "Born",     "Lifespan", "Died"};

// The record and the caption of the cell's column; false for a row without a record or a
// column outside the list.
bool CellStyleCaption(row_ctrl_widget* list, row_record* row, int32_t column, void** record,
                      std::string_view* caption) {
  // On false neither output is written, so callers must return before using them.
  if (list == nullptr || row == nullptr || row->data == nullptr) return false;
  // Keeps an index outside the list from reaching GetColumnKey.
  if (column < 0 || column >= list->GetColumnCount()) return false;
  *record = row->data;
  *caption = list->GetColumnKey(column);
  return true;
}

// All three low bits must be set: a mask of 7 passes, 3 does not.
bool IsListedOfficer(const CBushou& officer) { return (officer.revealMask & 7) == 7; }

bool OfficerGrowthSlowed(const CBushou& officer) {
  // The health bits count for a lord too; his exemption covers only the growth notice below.
  if ((officer.flags & kOfficerGrowthSlowedBits) != 0) return true;
  return officer.IsAbilityGrowthNotice() && !officer.IsDaimyou();
}

bool EditStoreHasRoom() {
  const CEditDataStore* store = BushouColumnEditorRegistry();
  // A missing registry counts as full. The comparison is strict, so a capacity of 10 with 10
  // registered leaves no room.
  return store != nullptr && store->GetCapacity() > store->GetRegisteredCount();
}

// An estimate (set C) for a count the player is not told exactly.
int32_t EstimatedSoldiersStyle(const CMapObject* object, int32_t state) {
  // Only the flag is wanted; the count the call returns is dropped. Starting at 0 means the style
  // is the estimate's unless the call reports an exact count.
  int32_t exact = 0;
  GetDisplayedSoldiers(object, &exact);
  return exact != 0 ? -1 : CellStyleOf(kCellStyleSetC, state);
}

}  // namespace

int32_t CellStyleOf(const cell_style_set& set, int32_t state) {
  // The sign is tested before the cast. -1 is the answer for no special style throughout these
  // functions.
  return state >= 0 && state < int32_t(set.size()) ? set[size_t(state)] : -1;
}

int32_t StyleOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t state) {
  void* record = nullptr;
  std::string_view caption;
  if (!CellStyleCaption(list, row, column, &record, &caption)) return -1;
  const auto& officer = *static_cast<const CBushou*>(record);
  for (const ability_caption& ability : kAbilityCaptions) {
    const bool complete = officer.*ability.experience >= kGrowthCompleteExperience;
    if (caption == ability.caption) {
      // Slowed growth wins over completed growth, but only in the plain column: an officer with
      // both gets set A under "LEA" and set B under "LEA+".
      if (OfficerGrowthSlowed(officer)) return CellStyleOf(kCellStyleSetA, state);
      return complete ? CellStyleOf(kCellStyleSetB, state) : -1;
    }
    if (caption == ability.plus_caption) return complete ? CellStyleOf(kCellStyleSetB, state) : -1;
  }
  return -1;
}

int32_t StyleEditOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column,
                             int32_t state) {
  void* record = nullptr;
  std::string_view caption;
  if (!CellStyleCaption(list, row, column, &record, &caption)) return -1;
  const auto& officer = *static_cast<const CBushou*>(record);
  if (!IsListedOfficer(officer)) return -1;
  const bool active = officer.GetFlagField(kOfficerEntryActiveBit, 1) != 0;
  if (std::find(std::begin(kEditedFieldCaptions), std::end(kEditedFieldCaptions), caption) !=
      std::end(kEditedFieldCaptions)) {
    // Set C therefore marks an unused entry that could still be registered. An active entry, or a
    // full store, keeps the normal style.
    if (active || !EditStoreHasRoom()) return -1;
    return CellStyleOf(kCellStyleSetC, state);
  }
  // Styled in both states, and without regard to the store's room.
  if (caption == "Entry") return CellStyleOf(active ? kCellStyleSetD : kCellStyleSetE, state);
  return -1;
}

int32_t StyleEditConditionCell(row_ctrl_widget* list, row_record* row, int32_t column,
                               int32_t state) {
  void* record = nullptr;
  std::string_view caption;
  if (!CellStyleCaption(list, row, column, &record, &caption)) return -1;
  const auto* officer = static_cast<const CBushou*>(record);
  if (!IsListedOfficer(*officer) || caption != "Condition") return -1;
  const HistEditStore* store = BushouColumnEditStore();
  const HistEditRecord* edit = store != nullptr ? store->FindRecord(officer) : nullptr;
  // An officer without a record, or with one not marked as edited, keeps the normal style; Enabled
  // is read only after both tests.
  if (edit == nullptr || edit->Edited == 0) return -1;
  return CellStyleOf(edit->Enabled != 0 ? kCellStyleSetD : kCellStyleSetE, state);
}

int32_t StyleBaseCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t state) {
  void* record = nullptr;
  std::string_view caption;
  if (!CellStyleCaption(list, row, column, &record, &caption)) return -1;
  const auto* base = static_cast<const CKyoten*>(record);
  if (caption == "Soldiers") return EstimatedSoldiersStyle(base, state);
  if (caption != "Popularity") return -1;
  const int32_t popularity = base->GetTamichuu();
  // Tested before the limit, so a base whose limit is itself below kLowPopularity shows set A even
  // when it has reached that limit.
  if (popularity < kLowPopularity) return CellStyleOf(kCellStyleSetA, state);
  return popularity == GetEffectivePopularityLimit(base) ? CellStyleOf(kCellStyleSetB, state) : -1;
}

int32_t StyleUnitCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t state) {
  void* record = nullptr;
  std::string_view caption;
  if (!CellStyleCaption(list, row, column, &record, &caption)) return -1;
  const auto* unit = static_cast<const CButai*>(record);
  if (caption == "Soldiers") return EstimatedSoldiersStyle(unit, state);
  if (caption != "Provisions") return -1;
  // The player's own units never count as hidden. Unlike UnitTargetCrest, this does not consult
  // option 4: the bit alone decides for other clans' units.
  const bool hidden = !unit->IsPlayerClan() && (unit->GetFlags() & kUnitFiguresHiddenBit) != 0;
  return hidden ? CellStyleOf(kCellStyleSetC, state) : -1;
}
