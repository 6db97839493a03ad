// Succession order and leader precedence.
#include "game/world/officers/succession.h"

#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_kinship.h"
#include "game/world/record_table.h"

#include <algorithm>
#include <set>

namespace {

// Ids of a lord and of the officer who goes ahead of even the eldest son in
// SortSuccessorCandidates. The pair counts only when that officer has a relation class to the lord
// and is among the candidates.
struct HeirPair {
  std::int32_t lord;
  std::int32_t heir;
};
constexpr HeirPair kDesignatedHeirs[] = {{515, 516},  {1666, 713}, {1810, 939},
                                         {1448, 338}, {1404, 274}, {695, 697}};
constexpr std::int32_t kLeaderTraits[] = {22, 29, 57, 58};
constexpr std::int32_t kClassCount = 7;

bool IsDesignatedHeir(const CBushou* lord, const CBushou* officer) {
  const std::int32_t lordId = lord->GetIndex();
  const std::int32_t id = officer->GetIndex();
  return std::any_of(std::begin(kDesignatedHeirs), std::end(kDesignatedHeirs),
                     [&](const HeirPair& p) { return p.lord == lordId && p.heir == id; });
}

std::int32_t AbilitySum(const CBushou* b) {
  return b->GetTousotsu() + b->GetBuyuu() + b->GetChiryaku() + b->GetSeiji();
}

// -1 when a comes first, 1 when b does, 0 when the rule does not decide.
template <class T>
int Prefer(T a, T b) {
  // The larger value comes first, and true counts as larger than false: Prefer(70, 60) and
  // Prefer(true, false) both give -1.
  return a == b ? 0 : (a > b ? -1 : 1);
}

// The keys of the succession orders of one officer, computed once per sort.
struct SuccessionKey {
  CBushou* officer = nullptr;
  bool sameLineage = false;    // (a) shares the lord's lineage
  bool adoptedByLord = false;  // (b) has the lord as adoptive parent
  bool serving = false;        // (c)
  std::int32_t abilities = 0;  // (d)
  std::int32_t age = 0;        // (e)
  std::int32_t id = 0;         // (f)
  bool childOfEldestSon = false;
};

SuccessionKey MakeKey(const CBushou* lord, CBushou* b) {
  SuccessionKey key;
  key.officer = b;
  if (lord != nullptr) {
    key.sameLineage = CBushou::IsSameLineage(b, lord);
    key.adoptedByLord = b->adoptiveParent == lord;
  }
  key.serving = b->IsGeneral();
  key.abilities = AbilitySum(b);
  key.age = b->GetAge();
  key.id = b->GetIndex();
  return key;
}

// House order: (a) and (b) (false for every officer without a lord), then serving,
// ability sum, age, id.
bool HouseBefore(const SuccessionKey& a, const SuccessionKey& b) {
  int decision = Prefer(a.sameLineage, b.sameLineage);
  if (decision == 0) decision = Prefer(a.adoptedByLord, b.adoptedByLord);
  if (decision == 0) decision = Prefer(a.serving, b.serving);
  if (decision == 0) decision = Prefer(a.abilities, b.abilities);
  if (decision == 0) decision = Prefer(a.age, b.age);
  // Negated so that the lower id comes first: for ids 12 and 40, -12 is the larger. Ids differ
  // between officers, so this last key leaves no ties.
  if (decision == 0) decision = Prefer(-a.id, -b.id);
  return decision < 0;
}

bool SonBefore(const SuccessionKey& a, const SuccessionKey& b) {
  const int decision = Prefer(a.age, b.age);
  return decision != 0 ? decision < 0 : HouseBefore(a, b);
}

// A child of the eldest son goes ahead of an older child of a younger son; age counts only within
// each of the two groups.
bool GrandsonBefore(const SuccessionKey& a, const SuccessionKey& b) {
  int decision = Prefer(a.childOfEldestSon, b.childOfEldestSon);
  if (decision == 0) decision = Prefer(a.age, b.age);
  return decision != 0 ? decision < 0 : HouseBefore(a, b);
}

CBushou* TakeFirst(std::vector<SuccessionKey>& list) {
  if (list.empty()) return nullptr;
  CBushou* first = list.front().officer;
  list.erase(list.begin());
  return first;
}

bool IsSon(const CBushou* x, const CBushou* lord) {
  return x->father == lord && x->GetAge() < lord->GetAge();
}
bool IsGrandchild(const CBushou* x, const CBushou* lord) {
  return x->IsGrandparentOrGrandchild(lord) && x->GetAge() < lord->GetAge();
}
bool HoldsLeaderTrait(const CBushou* x) {
  return std::any_of(std::begin(kLeaderTraits), std::end(kLeaderTraits),
                     [x](std::int32_t t) { return x->HasTokusei(t) == 1; });
}

// Rules 5 to 11, between two kin of the lord.
int CompareKin(LeaderPrecedence& state, const CBushou* a, const CBushou* b) {
  const CBushou* lord = state.lord;
  const bool sonA = IsSon(a, lord), sonB = IsSon(b, lord);
  const bool maleSonA = sonA && !a->IsFemale(), maleSonB = sonB && !b->IsFemale();
  // Between two sons only one of the eldest age wins here. With an eldest age of 30, sons of 30
  // and 25 are decided at once, while sons of 25 and 20 tie and are separated by the age rule
  // further down. A son against anyone else wins outright.
  int d = maleSonA && maleSonB ? Prefer(a->GetAge() == state.GetEldestSonAge(),
                                        b->GetAge() == state.GetEldestSonAge())
                               : Prefer(maleSonA, maleSonB);
  if (d != 0) return d;
  const bool grandA = IsGrandchild(a, lord), grandB = IsGrandchild(b, lord);
  const bool maleGrandA = grandA && !a->IsFemale(), maleGrandB = grandB && !b->IsFemale();
  // The same scheme for grandsons. It runs before the test for children of either sex, so a
  // grandson goes ahead of a daughter.
  d = maleGrandA && maleGrandB ? Prefer(a->GetAge() == state.GetEldestGrandsonAge(),
                                        b->GetAge() == state.GetEldestGrandsonAge())
                               : Prefer(maleGrandA, maleGrandB);
  if (d != 0) return d;
  if ((d = Prefer(maleSonA, maleSonB)) != 0) return d;
  if ((d = Prefer(sonA, sonB)) != 0) return d;
  if (sonA && sonB && (d = Prefer(a->GetAge(), b->GetAge())) != 0) return d;
  if ((d = Prefer(grandA, grandB)) != 0) return d;
  if (grandA && grandB && (d = Prefer(a->GetAge(), b->GetAge())) != 0) return d;
  if ((d = Prefer(CBushou::IsSameLineage(a, lord), CBushou::IsSameLineage(b, lord))) != 0) return d;
  return Prefer(a->adoptiveParent == lord, b->adoptiveParent == lord);
}

template <class Visit>
void ForEachValidBushou(Visit visit) {
  const std::int32_t count = RecordCountOf<CBushou>();
  for (std::int32_t id = 0; id < count; ++id) {
    CBushou* b = LookupRecord<CBushou>(id);
    if (IsValidRecord(b)) visit(b);
  }
}

}  // namespace

std::int32_t GetRelationClass(const CBushou* bushou, const CBushou* lord) {
  if (bushou == nullptr || lord == nullptr) return -1;
  const CBushou* father = bushou->father;
  if (father == lord) return bushou->IsFemale() ? 2 : 1;
  // Only the father's side is followed. A grandchild through the mother alone goes on to the
  // lineage and kin tests.
  if (father != nullptr && father->father == lord) return bushou->IsFemale() ? 4 : 3;
  if (CBushou::IsSameLineage(bushou, lord)) return 5;
  if (CBushou::IsKin(bushou, lord)) return 6;
  const CSeiryoku* clan = bushou->GetSeiryoku();
  if (clan != nullptr && clan == lord->GetSeiryoku() && bushou->GetGundan() != nullptr &&
      lord->GetGundan() != nullptr)
    return 7;
  return -1;
}

void SortSuccessorCandidates(const CBushou* lord, std::vector<CBushou*>& candidates) {
  std::vector<SuccessionKey> classes[kClassCount + 1];
  CBushou* heir = nullptr;
  if (lord != nullptr) {
    // The classes are built from every valid officer, not from the candidates, so the eldest son
    // is found even when he is no candidate, and his children still rank ahead of other
    // grandchildren.
    ForEachValidBushou([&](CBushou* officer) {
      const std::int32_t c = GetRelationClass(officer, lord);
      if (c < 1) return;
      // The designated heir stays out of the class lists, so when he is a son, the eldest son is
      // chosen among his brothers.
      if (IsDesignatedHeir(lord, officer))
        heir = officer;
      else
        classes[c].push_back(MakeKey(lord, officer));
    });
  }
  std::stable_sort(classes[1].begin(), classes[1].end(), SonBefore);
  std::stable_sort(classes[2].begin(), classes[2].end(), SonBefore);
  // Must come after the sons are sorted and before the loop below, which marks this officer's
  // children.
  CBushou* eldestSon = TakeFirst(classes[1]);
  for (int c = 3; c <= 4; ++c) {
    for (SuccessionKey& key : classes[c])
      key.childOfEldestSon = eldestSon != nullptr && key.officer->father == eldestSon;
    std::stable_sort(classes[c].begin(), classes[c].end(), GrandsonBefore);
  }
  // Takes one grandson ahead of the remaining sons. With sons A of 30 and B of 25, A's son C of 8
  // and B's son D of 10, the result is A, C, B, D.
  CBushou* firstGrandson = TakeFirst(classes[3]);
  for (int c = 5; c <= kClassCount; ++c)
    std::stable_sort(classes[c].begin(), classes[c].end(), HouseBefore);

  // Holds the candidates not yet placed. Duplicates collapse into one, and entries must not be
  // null, because MakeKey reads each one left over.
  std::set<CBushou*> pending(candidates.begin(), candidates.end());
  candidates.clear();
  auto append = [&](CBushou* officer) {
    // erase returns 1 only for a candidate still waiting, which drops officers who are no
    // candidates and keeps anyone from being placed twice.
    if (officer != nullptr && pending.erase(officer) == 1) candidates.push_back(officer);
  };
  append(heir);
  append(eldestSon);
  append(firstGrandson);
  for (int c = 1; c <= kClassCount; ++c)
    for (const SuccessionKey& key : classes[c]) append(key.officer);
  std::vector<SuccessionKey> rest;
  rest.reserve(pending.size());
  for (CBushou* officer : pending) rest.push_back(MakeKey(nullptr, officer));
  // The set runs in pointer order, which can differ between runs; the id as last key makes the
  // result the same each time. With a null lord all candidates end up here.
  std::sort(rest.begin(), rest.end(), HouseBefore);
  for (const SuccessionKey& key : rest) candidates.push_back(key.officer);
}

std::int32_t LeaderPrecedence::GetEldestSonAge() {
  // The result is kept for the life of the state, so lord must be set before the first call. Even
  // without children the result is INT_MAX and not the marker, so the table is scanned once.
  if (eldestSonAge != kNotComputed) return eldestSonAge;
  std::int32_t age = INT_MAX;
  if (IsValidRecord(lord)) {
    std::int32_t best = INT_MIN;
    ForEachValidBushou([&](const CBushou* b) {
      if (b->father == lord) best = std::max(best, b->GetAge());
    });
    if (best != INT_MIN) age = best;
  }
  eldestSonAge = age;
  return age;
}

std::int32_t LeaderPrecedence::GetEldestGrandsonAge() {
  if (eldestGrandsonAge != kNotComputed) return eldestGrandsonAge;
  const std::int32_t sonAge = GetEldestSonAge();
  std::int32_t best = INT_MIN;
  if (lord != nullptr) {
    ForEachValidBushou([&](const CBushou* b) {
      const CBushou* father = b->father;
      // Only children of a father of the eldest son age count: his child of 8 gives 8 even when a
      // younger son has one of 10.
      if (IsValidRecord(father) && father->father == lord && father->GetAge() == sonAge)
        best = std::max(best, b->GetAge());
    });
  }
  eldestGrandsonAge = best == INT_MIN ? INT_MAX : best;
  return eldestGrandsonAge;
}

bool CompareLeaderPrecedence(LeaderPrecedence& state, const CBushou* a, const CBushou* b) {
  // A missing officer never leads.
  if (a == nullptr || b == nullptr) return a != nullptr;
  const CBushou* lord = state.lord;
  int d = 0;
  const bool unitA = a->GetLocationUnitObject(), unitB = b->GetLocationUnitObject();
  // When both officers have a location unit, all these rules are skipped and the lower id alone
  // decides. When only one has, the other goes first.
  if (!(unitA && unitB)) {
    d = Prefer(!unitA, !unitB);
    if (d == 0) {
      const bool lordA = a->IsDaimyou(), lordB = b->IsDaimyou();
      if (lordA && lordB) {
        // Between two daimyou the lord of the run goes first; otherwise the lower id settles it at
        // once, without the rules below.
        d = a == lord ? -1 : (b == lord ? 1 : 0);
        if (d == 0) return a->GetIndex() < b->GetIndex();
      } else {
        d = Prefer(lordA, lordB);
      }
    }
    if (d == 0) d = Prefer(a->IsGundanchou(), b->IsGundanchou());
    if (d == 0) {
      const bool kinA = CBushou::IsKin(a, lord), kinB = CBushou::IsKin(b, lord);
      d = Prefer(kinA, kinB);
      if (d == 0 && kinA && kinB) d = CompareKin(state, a, b);
    }
    if (d == 0) d = Prefer(a->GetTousotsu(), b->GetTousotsu());
    if (d == 0 && state.traitSwitch) d = Prefer(HoldsLeaderTrait(a), HoldsLeaderTrait(b));
  }
  if (d != 0) return d < 0;
  return a->GetIndex() < b->GetIndex();
}

const CBushou* FindSeiryokuNearestBushou(const std::vector<const CBushou*>& list,
                                         bool traitSwitch) {
  if (list.empty()) return nullptr;
  // One state serves the whole pass, so the age scans over the officer table happen at most once
  // each.
  LeaderPrecedence state;
  state.lord = list.front() != nullptr ? list.front()->GetDaimyou() : nullptr;
  state.traitSwitch = traitSwitch;
  const CBushou* best = list.front();
  // One pass is enough, as best is replaced whenever it does not precede the next entry. A null
  // best gives way to any officer, and a null entry never replaces one.
  for (std::size_t i = 1; i < list.size(); ++i)
    if (!CompareLeaderPrecedence(state, best, list[i])) best = list[i];
  return best;
}
