// The cell kinds' functions.
#include "game/ui/lists/list_cell_kinds.h"

#include <array>

#include "game/ui/lists/list_cell_elements.h"
#include "game/ui/lists/list_cell_styles.h"

namespace {

// In the order of list_cell_kind.
constexpr std::array<list_cell_functions, 20> kListCellKindFunctions = {{
    {nullptr, &DecorateOfficerCell, &StyleOfficerCell},
    {nullptr, &DecorateLordOfficerCell, &StyleOfficerCell},
    {nullptr, &DecorateOfficerCharacterCell, &StyleOfficerCell},
    {nullptr, &DecorateOfficerCharacterWideCell, &StyleOfficerCell},
    {nullptr, &DecorateOfficerFamilyCell, &StyleOfficerCell},
    {nullptr, &DecorateOfficerParentsCell, &StyleOfficerCell},
    {nullptr, &DecorateEditOfficerCell, &StyleEditConditionCell},
    {nullptr, nullptr, &StyleEditOfficerCell},
    {nullptr, nullptr, &StyleOfficerCell},
    {nullptr, &DecorateBaseCell, &StyleBaseCell},
    {nullptr, &DecorateClanCell, nullptr},
    {nullptr, &DecorateValidClanCell, nullptr},
    {nullptr, &DecorateClanLiegeCell, nullptr},
    {nullptr, &DecorateOrderCell, nullptr},
    {nullptr, &DecorateTreasureCell, nullptr},
    {nullptr, &DecorateTribeCell, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, &DecorateCorpsCell, nullptr},
    {nullptr, &DecorateUnitCell, nullptr},
    {nullptr, &DecorateUnitTargetCell, nullptr},
}};
// Catches a kind added at the end without a row, or a row without a kind: kUnitTarget + 1 must
// equal 20. It cannot see two rows in the wrong order, which would silently give both kinds each
// other's functions.
static_assert(int32_t(list_cell_kind::kUnitTarget) + 1 == int32_t(kListCellKindFunctions.size()));

}  // namespace

list_cell_functions CellFunctionsOf(list_cell_kind kind) {
  // The conversion to an unsigned type turns a negative kind into a huge index, so the single
  // upper bound below covers both ends.
  const auto index = size_t(kind);
  // The fallback holds three null pointers, and table rows hold nulls too, so a user must test
  // each pointer before calling it.
  return index < kListCellKindFunctions.size() ? kListCellKindFunctions[index]
                                               : list_cell_functions{};
}
