// The orderings of order lists.
#include "game/world/orders/meirei_order.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/record_table.h"

#include <cstring>
#include <string>

namespace {

// Supplies the less-than tests that put order pointers in sequence. Each test derives its key
// afresh from both orders, such as a base id, a first-target value or a target name, and caches
// nothing. The kind test falls back on the target tests to break ties. Descending variants swap
// the operands, so equal orders compare false in both directions.
std::int32_t MeireiBaseId(const CMeirei* order) {
  const CKyoten* base = order->GetKyoten();
  return base != nullptr ? RecordIdOf(base) : -1;
}

// The first target's ordering value: a placed building by its facility kind.
std::int32_t MeireiTargetValue(const CEntityRef& target) {
  // Buildings of one facility kind therefore tie. Their kind id shares one scale with other
  // targets' indices: a building of kind 4 ties with an officer of index 4.
  if (target.GetKind() == EntityKind::ShisetsuObj) {
    const CShisetsuObj* building = target.GetShisetsuObjRaw();
    const CShisetsu* kind = building != nullptr ? building->GetShisetsu() : nullptr;
    return kind != nullptr ? RecordIdOf(kind) : -1;
  }
  return target.GetIndex();
}

// The name the target-name ordering compares; copied, as names are formatted into shared
// scratch buffers.
std::string MeireiTargetName(const CMeirei* order) {
  const CEntityRef* target = order->GetFirstTarget();
  const char* name = nullptr;
  if (target != nullptr) {
    switch (target->GetKind()) {
      case EntityKind::Bushou:
        if (const CBushou* officer = target->GetBushouRaw(); officer != nullptr)
          name = officer->GetName();
        break;
      case EntityKind::Butai:
        if (const CButai* unit = target->GetButaiRaw();
            unit != nullptr && unit->GetCommander() != nullptr)
          name = unit->GetCommander()->GetName();
        break;
      case EntityKind::Seiryoku:
        if (const CSeiryoku* clan = target->GetSeiryokuRaw(); clan != nullptr)
          name = clan->GetName();
        break;
      default:
        break;
    }
  }
  // A missing target, commander or name gives the empty string, which sorts first.
  return name != nullptr ? std::string(name) : std::string();
}

bool KindSortsByFirstTarget(std::int32_t kind) {
  return kind == 0 || kind == 1 || kind == 2 || kind == 6 || kind == 7 || kind == 9;
}

}  // namespace

bool MeireiLessByBase(const CMeirei* a, const CMeirei* b) {
  return MeireiBaseId(a) < MeireiBaseId(b);
}

bool MeireiGreaterByBase(const CMeirei* a, const CMeirei* b) { return MeireiLessByBase(b, a); }

// Two valid bases, or two invalid ones, tie.
bool MeireiLessByBaseSet(const CMeirei* a, const CMeirei* b) {
  return IsValidRecord(a->GetKyoten()) && !IsValidRecord(b->GetKyoten());
}

bool MeireiLessById(const CMeirei* a, const CMeirei* b) { return a->GetId() < b->GetId(); }

bool MeireiLessByFirstTarget(const CMeirei* a, const CMeirei* b) {
  const CEntityRef* ta = a->GetFirstTarget();
  const CEntityRef* tb = b->GetFirstTarget();
  // Testing a first also makes two targetless orders tie, as a strict ordering requires.
  // Targetless orders end up last here and first in the descending variant.
  if (ta == nullptr) return false;
  if (tb == nullptr) return true;
  return MeireiTargetValue(*ta) < MeireiTargetValue(*tb);
}

bool MeireiGreaterByFirstTarget(const CMeirei* a, const CMeirei* b) {
  return MeireiLessByFirstTarget(b, a);
}

bool MeireiLessByTargetName(const CMeirei* a, const CMeirei* b) {
  return MeireiTargetName(a) < MeireiTargetName(b);
}

bool MeireiLessByKind(const CMeirei* a, const CMeirei* b) {
  const std::int32_t ka = a->GetKind();
  const std::int32_t kb = b->GetKind();
  // Past this line both kinds are equal, so a and b always use the same tie-breaker: two orders of
  // kind 9 compare targets, two of kind 4 compare names.
  if (ka != kb) return ka < kb;
  return KindSortsByFirstTarget(ka) ? MeireiLessByFirstTarget(a, b) : MeireiLessByTargetName(a, b);
}

bool MeireiGreaterByKind(const CMeirei* a, const CMeirei* b) { return MeireiLessByKind(b, a); }
