// Family tests between two officers.
#include "game/world/bushou_kinship.h"

#include "game/world/bushou.h"

namespace {

constexpr std::int8_t kStatusMaiden = 6;
constexpr std::int16_t kNoLineage = -1;

bool AdoptiveLinkTies(const CBushou* a, const CBushou* b) {
  const CBushou* parent = a->adoptiveParent;
  return parent != nullptr && (parent == b || IsSameLineage(parent, b));
}

bool SpouseLinkTies(const CBushou* a, const CBushou* b) {
  const CBushou* spouse = a->spouse;
  if (spouse == nullptr) return false;
  if (b->father == spouse || b->adoptiveParent == spouse) return true;
  return IsSameLineage(spouse, b) || IsSameLineage(spouse, b->adoptiveParent);
}

}  // namespace

bool IsSameLineage(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a->lineage == kNoLineage || b->lineage == kNoLineage) return false;
  if (a->lineage == b->lineage) return true;
  if (a->adoptiveLineage != kNoLineage &&
      (a->adoptiveLineage == b->lineage || a->adoptiveLineage == b->adoptiveLineage))
    return true;
  return b->adoptiveLineage != kNoLineage &&
         (b->adoptiveLineage == a->lineage || b->adoptiveLineage == a->adoptiveLineage);
}

bool IsKin(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a->status == kStatusMaiden || b->status == kStatusMaiden) return false;
  if (a == b || IsSameLineage(a, b)) return true;
  if (AdoptiveLinkTies(a, b) || AdoptiveLinkTies(b, a)) return true;
  if (b->mother == a || a->mother == b) return true;
  return SpouseLinkTies(a, b) || SpouseLinkTies(b, a);
}
