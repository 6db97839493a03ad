// Family tests between two officers, kin lists and the age of death.
#include "game/world/officers/bushou_kinship.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Answers family questions about pairs of officers from lineage ids, from parent, mother and
// spouse pointers, and from the relation tests of CBushou. IsKin is the broad test, built on
// IsSameLineage and the two link helpers, and CollectKin applies it through IsOtherKin to one
// clan's officers. The seniority tests combine the narrower direct relations with ages. The last
// functions derive death from age, using the stored years and the lifespan option, which is read
// again on each call.
bool IsClose(const CBushou* a, const CBushou* b) {
  return a->IsParentOrChild(b) || a->IsSibling(b) || a->IsUncleOrNephew(b) ||
         a->IsGrandparentOrGrandchild(b);
}
constexpr std::int16_t kNoLineage = -1;

bool AdoptiveLinkTies(const CBushou* a, const CBushou* b) {
  const CBushou* parent = a->adoptiveParent;
  // The pointer test is needed beside the lineage test because a parent without a lineage id never
  // matches there. Only a's link is followed, so IsKin calls this twice with the officers swapped.
  return parent != nullptr && (parent == b || CBushou::IsSameLineage(parent, b));
}

// b is the father or adoptive parent of a's spouse, or of the spouse's lineage.
bool SpouseLinkTies(const CBushou* a, const CBushou* b) {
  const CBushou* spouse = a->spouse;
  if (spouse == nullptr) return false;
  // b must not be null, or a spouse without a recorded father would match it; IsKin rules that out
  // first.
  if (spouse->father == b || spouse->adoptiveParent == b) return true;
  return CBushou::IsSameLineage(spouse, b) || CBushou::IsSameLineage(spouse, b->adoptiveParent);
}

}  // namespace

// Symmetric, but it does not chain. With main/adoptive ids A 5/-1, B 5/9 and C 9/-1, A matches B
// on 5 and B matches C on 9, yet A and C do not match.
bool CBushou::IsSameLineage(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a->lineage == kNoLineage || b->lineage == kNoLineage) return false;
  if (a->lineage == b->lineage) return true;
  // Without the -1 test, two officers with no adoptive lineage would match on that shared -1.
  if (a->adoptiveLineage != kNoLineage &&
      (a->adoptiveLineage == b->lineage || a->adoptiveLineage == b->adoptiveLineage))
    return true;
  return b->adoptiveLineage != kNoLineage &&
         (b->adoptiveLineage == a->lineage || b->adoptiveLineage == a->adoptiveLineage);
}

bool CBushou::IsKin(const CBushou* a, const CBushou* b) {
  if (a == nullptr || b == nullptr) return false;
  // This stands before the identity test, so a maiden is not even kin of herself.
  if (a->IsHime() || b->IsHime()) return false;
  if (a == b || CBushou::IsSameLineage(a, b)) return true;
  if (AdoptiveLinkTies(a, b) || AdoptiveLinkTies(b, a)) return true;
  if (b->mother == a || a->mother == b) return true;
  return SpouseLinkTies(a, b) || SpouseLinkTies(b, a);
}

// In the four direct relations the strictly older officer is senior, so siblings both aged 20 are
// not senior to each other. Outside them a must be an older heir of the same clan: an heir of 40
// ranks over an unrelated officer of 25.
bool CBushou::IsSeniorTo(const CBushou* a, const CBushou* b) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return false;
  const std::int32_t ageA = a->GetAge(), ageB = b->GetAge();
  const bool parentChild = a->IsParentOrChild(b), siblings = a->IsSibling(b);
  if ((parentChild || siblings) && ageB > ageA) return false;
  if (ageA > ageB &&
      (parentChild || siblings || a->IsUncleOrNephew(b) || a->IsGrandparentOrGrandchild(b)))
    return true;
  if (a == b) return true;
  if (a->GetSeiryoku() != b->GetSeiryoku() || !a->IsHeir()) return false;
  return ageA > ageB;
}

bool CBushou::IsJuniorKinOf(const CBushou* a, const CBushou* b) {
  if (!IsValidRecord(a) || !IsValidRecord(b)) return false;
  const bool younger = b->GetAge() < a->GetAge();
  if ((a->IsParentOrChild(b) || a->IsSibling(b)) && younger) return false;
  // Equal age passes here, unlike in IsSeniorTo: of two siblings aged 20, each is junior to the
  // other.
  if (IsClose(a, b) && !younger) return true;
  return a == b;
}

// The father is tried whenever the adoptive parent is not serving. IsFollowedParent is stricter:
// it accepts the father only when the adoptive parent is absent or gone.
const CBushou* GetServingParent(const CBushou* bushou) {
  if (bushou == nullptr) return nullptr;
  for (const CBushou* parent : {bushou->adoptiveParent, bushou->father})
    if (parent != nullptr && parent->IsGeneral()) return parent;
  return nullptr;
}

const CBushou* GetHouseParent(const CBushou* bushou) {
  if (bushou == nullptr) return nullptr;
  for (const CBushou* parent : {bushou->adoptiveParent, bushou->father}) {
    if (parent == nullptr || parent->GetSeiryoku() == nullptr) continue;
    const CBushou* lord = parent->GetDaimyou();
    if (lord != nullptr && CBushou::IsKin(lord, parent) && CBushou::IsSameLineage(bushou, lord))
      return parent;
  }
  return nullptr;
}

bool IsFollowedParent(const CBushou* bushou, const CBushou* other) {
  // A null other must be rejected here, since it would equal the adoptive parent of an officer who
  // has none.
  if (bushou == nullptr || other == nullptr) return false;
  if (other == bushou->adoptiveParent) return true;
  return other == bushou->father &&
         (bushou->adoptiveParent == nullptr || bushou->adoptiveParent->IsGone());
}

bool IsOtherKin(const CBushou* bushou, const CBushou* other) {
  return bushou != nullptr && other != nullptr && other != bushou && CBushou::IsKin(bushou, other);
}

std::int32_t CollectKin(const CBushou* bushou, std::vector<CBushou*>& out, bool all) {
  out.clear();
  const CSeiryoku* clan = bushou != nullptr ? bushou->GetSeiryoku() : nullptr;
  if (clan == nullptr) return 0;
  if (all) {
    const auto end = clan->BushouEnd(0);
    for (auto it = clan->BushouBegin(0); it != end; ++it)
      if (IsOtherKin(bushou, *it)) out.push_back(*it);
    for (CBushou* other : clan->GetUnderage())
      if (IsOtherKin(bushou, other)) out.push_back(other);
  } else {
    for (const CGundan* gundan : clan->GetGundanList()) {
      if (gundan == nullptr) continue;
      for (CBushou* other : gundan->Officers())
        if (IsOtherKin(bushou, other) && other->IsGeneral() && !other->IsHeir())
          out.push_back(other);
    }
  }
  return static_cast<std::int32_t>(out.size());
}

namespace {

constexpr std::int32_t kLifespanNoDeath = 0;
constexpr std::int32_t kLifespanLong = 2;
constexpr std::int32_t kLeastLifeYears = 70;
constexpr std::int32_t kMostLifeYears = 109;
// Generated officers whose lives the age rule leaves alone.
constexpr std::int32_t kFirstAgelessId = 2366;
constexpr std::int32_t kLastAgelessId = 2621;

std::int32_t LifespanOption() { return CSystemConfig::GetInstance().GetLifespanSetting(); }

}  // namespace

std::int32_t GetEffectiveDeathYear(const CBushou* bushou) {
  if (!IsValidRecord(bushou)) return 0;
  const std::int32_t born = bushou->birthYear;
  const std::int32_t died = bushou->deathYear;
  // Born in 1500 with a stored death in 1540, an officer gets 1570, or 1540 if he keeps his year.
  // The max with born covers a stored death earlier than the birth.
  std::int32_t year =
      bushou->KeepsDeathYear() ? std::max(died, born) : std::max(died, born + kLeastLifeYears);
  if (LifespanOption() == kLifespanLong) year += GetParam(ParamId::BUSHOU_CHOUJU);
  // The cap comes last so that the long-life bonus cannot pass it: for a birth in 1500, 1570 plus
  // a bonus of 50 gives 1609, not 1620.
  return std::min(year, born + kMostLifeYears);
}

bool IsDueToDieOfAge(const CBushou* bushou) {
  if (!IsValidRecord(bushou)) return false;
  const std::int32_t option = LifespanOption();
  if (option == kLifespanNoDeath || bushou->IsPlaceholder()) return false;
  const std::int32_t id = bushou->GetIndex();
  if (id >= kFirstAgelessId && id <= kLastAgelessId) return false;
  const CWorld* world = GetWorld();
  if (world == nullptr || world->GetGameState()->GetCurrentDate().year < bushou->deathYear)
    return false;
  // Both end years count, so 1500 to 1540 gives 41. The largest of the three ages decides, so 70
  // wins here unless he keeps his year and the long-life option is off.
  const std::int32_t historical = bushou->deathYear - bushou->birthYear + 1;
  const std::int32_t least = bushou->KeepsDeathYear() ? 0 : kLeastLifeYears;
  const std::int32_t longLife = option == kLifespanLong ? kLeastLifeYears : 0;
  return bushou->GetAge() >= std::max({historical, least, longLife});
}
