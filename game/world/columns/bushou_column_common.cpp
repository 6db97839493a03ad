/*
 * Turns officers and map objects into the texts and orderings that several officer columns share.
 * A text comparison copies both texts into local ColumnKey buffers, folding them first on request,
 * and then compares bytes. The name comparators ask ShownFirstTier before the name keys, so a
 * change of direction reverses the names but not the grouping by shown state.
 */
#include "game/world/columns/bushou_column_common.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/sort_key.h"
#include "game/world/tribes/kokujin.h"

#include <algorithm>

std::uint16_t BushouListWord(const CBushou* bushou) {
  return static_cast<std::uint16_t>(bushou->revealMask);
}

bool IsBushouWithoutPlace(const CBushou* bushou) {
  if (bushou->IsNotBorn() || bushou->IsNotFound()) return true;
  // An underage officer who already has a valid clan still counts as having a place.
  return bushou->IsUnderage() && !IsValidRecord(bushou->GetSeiryoku());
}

const char* MapObjectName(const CMapObject* object, bool twoLines) {
  if (object == nullptr) return "";
  if (object->IsKyoten()) {
    const auto* base = static_cast<const CKyoten*>(object);
    return twoLines ? base->GetNameTwoLines() : base->GetName();
  }
  if (object->IsButai()) {
    const auto* unit = static_cast<const CButai*>(object);
    return twoLines ? unit->GetNameTwoLines() : unit->GetName();
  }
  if (const auto* tribe = dynamic_cast<const CKokujin*>(object)) {
    return twoLines ? tribe->GetNameTwoLines() : tribe->GetName();
  }
  // Any other world record gives its plain name even when two lines were asked for; an object that
  // is no record gives "".
  const auto* record = dynamic_cast<const CWorldRecord*>(object);
  return record != nullptr ? record->GetName() : "";
}

void SetColumnKey(ColumnKey& key, const char* text, bool fold) {
  const char* source = fold ? MakeSortKey(text) : (text != nullptr ? text : "");
  // At most 95 bytes are kept, leaving room for the terminator: a 120-byte text loses its last 25,
  // and texts that differ only there compare equal.
  const std::size_t length = std::min(std::strlen(source), ColumnKey::kSize - 1);
  std::memcpy(key.text, source, length);
  key.text[length] = '\0';
}

int CompareColumnTexts(const char* a, const char* b, bool fold) {
  ColumnKey keyA;
  ColumnKey keyB;
  SetColumnKey(keyA, a, fold);
  SetColumnKey(keyB, b, fold);
  return CompareColumnKeys(keyA, keyB);
}

namespace {

// Shown officers after not-shown ones in both directions, then the name keys.
bool BushouNameOrder(const CBushou* a, const CBushou* b, bool descending) {
  const int order = CompareBushouNameKeys(*a, *b);
  return TierLess(ShownFirstTier(*a, *b), descending ? order > 0 : order < 0);
}

}  // namespace

bool BushouNameLess(const CBushou* a, const CBushou* b) { return BushouNameOrder(a, b, false); }
bool BushouNameLessDesc(const CBushou* a, const CBushou* b) { return BushouNameOrder(a, b, true); }

bool BushouRowNeverLess(const list_row_state&, const list_row_state&) { return false; }
