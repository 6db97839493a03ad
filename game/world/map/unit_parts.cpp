// The army-unit parts: hostility between map objects and the base-value map.
#include "game/world/map/unit_parts.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/map_object.h"
#include "game/world/record_transfer.h"
#include "game/world/tribes/kokujin.h"

namespace {

// The owner of the object's tribe; null without one.
CSeiryoku* TribeOwnerOf(const CMapObject* object) {
  const CKokujin* tribe = object->GetKokujin();
  return tribe != nullptr ? tribe->GetOwner() : nullptr;
}

}  // namespace

bool IsHostileUnit(const CMapObject* a, const CMapObject* b) {
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b)) return false;
  CSeiryoku* const ownA = a->GetSeiryoku();
  CSeiryoku* const ownB = b->GetSeiryoku();
  CSeiryoku* clanA = ownA;
  CSeiryoku* clanB = ownB;
  bool hostile = false;
  if (a->IsKokujinSide()) {
    clanA = TribeOwnerOf(a);
    if (b->IsKokujinSide() && b->GetKokujin() != nullptr) clanB = TribeOwnerOf(b);
    hostile = clanA != nullptr && clanB != nullptr &&
              CheckSeiryokuHostility(clanA, clanB, false, nullptr);
  } else if (!b->IsKokujinSide()) {
    hostile = CheckSeiryokuHostility(clanA, clanB, false, nullptr);
  } else {
    clanB = TribeOwnerOf(b);
    hostile = clanA != nullptr && clanB != nullptr &&
              CheckSeiryokuHostility(clanA, clanB, false, nullptr);
  }
  // A pact of either unit's officers for the other's own clan only ever excuses: it is asked
  // of a hostile pair alone, as its test walks both officer lists.
  return hostile && !IsButaiCoveredByPact(a, ownB) && !IsButaiCoveredByPact(b, ownA);
}

void SerializeKyotenValueMap(CArchive& archive, GameMap<CKyoten*, std::int32_t>& map) {
  TransferRecordIntSequence<CKyoten>(
      archive, map, [](auto& m, CKyoten* key, std::int32_t value) { m[key] = value; });
}
