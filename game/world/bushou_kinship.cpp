// Family tests between two officers.
#include "game/world/bushou_kinship.h"

#include "game/world/bushou.h"

namespace {

constexpr std::int8_t kStatusMaiden = 6;
constexpr std::int8_t kStatusServing = 7;
constexpr std::int8_t kStatusGone = 8;

bool IsValidBushou(const CBushou* b) { return b != nullptr && b->IsValid(); }
bool IsClose(const CBushou* a, const CBushou* b) {
  return a->IsParentOrChild(b) || a->IsSibling(b) || a->IsUncleOrNephew(b) || a->IsGrandparentOrGrandchild(b);
}
constexpr std::int16_t kNoLineage = -1;

// Tests one direction only, a's adoptive parent against b, so IsKin calls it both ways. The parent
// == b test comes first because IsSameLineage would refuse a parent whose lineage is -1.
bool AdoptiveLinkTies(const CBushou* a, const CBushou* b) {
  const CBushou* parent = a->adoptiveParent;
  return parent != nullptr && (parent == b || IsSameLineage(parent, b));
}

// Ties b to the family a married into: a child of the spouse, a member of the spouse's lineage, or
// someone adopted by such a member. b->adoptiveParent may be null here, since IsSameLineage
// answers false for null.
bool SpouseLinkTies(const CBushou* a, const CBushou* b) {
  const CBushou* spouse = a->spouse;
  if (spouse == nullptr) return false;
  if (b->father == spouse || b->adoptiveParent == spouse) return true;
  return IsSameLineage(spouse, b) || IsSameLineage(spouse, b->adoptiveParent);
}

}  // namespace

bool IsSameLineage(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return false;
  // Both officers need a lineage of their own; an adoptive lineage alone is not enough.
  if (a->lineage == kNoLineage || b->lineage == kNoLineage) return false;
  if (a->lineage == b->lineage) return true;
  // The -1 guard keeps two officers without adoptive lineages from matching on -1 == -1. With a at
  // lineage 3 and adoptive lineage 7, a b of lineage 7 matches, and so does a b of lineage 5 whose
  // adoptive lineage is 7.
  if (a->adoptiveLineage != kNoLineage &&
      (a->adoptiveLineage == b->lineage || a->adoptiveLineage == b->adoptiveLineage))
    return true;
  return b->adoptiveLineage != kNoLineage &&
         (b->adoptiveLineage == a->lineage || b->adoptiveLineage == a->adoptiveLineage);
}

bool IsKin(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return false;
  // Comes before the identity test, so a maiden is not even her own kin.
  if (a->status == kStatusMaiden || b->status == kStatusMaiden) return false;
  // Identity is tested apart from lineage, so an officer with lineage -1 still counts as his own
  // kin.
  if (a == b || IsSameLineage(a, b)) return true;
  if (AdoptiveLinkTies(a, b) || AdoptiveLinkTies(b, a)) return true;
  if (b->mother == a || a->mother == b) return true;
  return SpouseLinkTies(a, b) || SpouseLinkTies(b, a);
}

bool IsSeniorTo(const CBushou* a, const CBushou* b) {
  if (!IsValidBushou(a) || !IsValidBushou(b)) return false;
  const std::int32_t ageA = a->GetAge(), ageB = b->GetAge();
  const bool parentChild = a->IsParentOrChild(b), siblings = a->IsSibling(b);
  if ((parentChild || siblings) && ageB > ageA) return false;
  // Needs a strictly greater age. Two siblings both aged 30 pass neither this test nor the last
  // one, so neither is senior to the other.
  if (ageA > ageB && (parentChild || siblings || a->IsUncleOrNephew(b) || a->IsGrandparentOrGrandchild(b))) return true;
  if (a == b) return true;
  // Unrelated officers get past here only when their GetSeiryoku() results are equal and a is the
  // heir.
  if (a->GetSeiryoku() != b->GetSeiryoku() || !a->IsHeir()) return false;
  return ageA > ageB;
}

bool IsJuniorKinOf(const CBushou* a, const CBushou* b) {
  if (!IsValidBushou(a) || !IsValidBushou(b)) return false;
  const bool younger = b->GetAge() < a->GetAge();
  if ((a->IsParentOrChild(b) || a->IsSibling(b)) && younger) return false;
  // Equal ages pass, so two siblings of the same age are each junior kin of the other. For a
  // nephew of 20 and an uncle of 45, younger is 45 < 20, false, and the nephew is junior; with the
  // arguments swapped it is true and the answer is false.
  if (IsClose(a, b) && !younger) return true;
  return a == b;
}

const CBushou* GetServingParent(const CBushou* bushou) {
  if (bushou == nullptr) return nullptr;
  // The list order gives the adoptive parent precedence; when he is null or not serving, the
  // father is still tried.
  for (const CBushou* parent : {bushou->adoptiveParent, bushou->father})
    if (parent != nullptr && parent->status == kStatusServing) return parent;
  return nullptr;
}

const CBushou* GetHouseParent(const CBushou* bushou) {
  if (bushou == nullptr) return nullptr;
  for (const CBushou* parent : {bushou->adoptiveParent, bushou->father}) {
    if (parent == nullptr || parent->GetSeiryoku() == nullptr) continue;
    const CBushou* lord = parent->GetDaimyou();
    // A parent who is himself the lord passes the IsKin test by identity, unless his status is
    // maiden. The officer is compared with the lord, not with the parent.
    if (lord != nullptr && IsKin(lord, parent) && IsSameLineage(bushou, lord)) return parent;
  }
  return nullptr;
}

bool IsFollowedParent(const CBushou* bushou, const CBushou* other) {
  if (bushou == nullptr || other == nullptr) return false;
  if (other == bushou->adoptiveParent) return true;
  // An adoptive parent who is alive in the records with any status but 8 shuts the father out.
  return other == bushou->father && (bushou->adoptiveParent == nullptr || bushou->adoptiveParent->status == kStatusGone);
}
