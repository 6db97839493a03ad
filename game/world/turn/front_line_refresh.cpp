// Marking, draining and recomputing the front-line flags of the bases.
#include "game/world/turn/front_line_refresh.h"

#include "game/ai/analysis/front_line.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <vector>

namespace {

// Null means that the real computation answers.
IFrontLineTest* g_frontLineTest = nullptr;
bool g_mapObjectRefreshSuspended = false;

// SetFlag takes bit numbers while the header publishes masks; the assertions below stop the build
// if the two drift apart.
constexpr std::int32_t kFrontLine0Bit = 23;
constexpr std::int32_t kFrontLine1Bit = 21;
static_assert(kMapObjectFlagFrontLine0 == 1u << kFrontLine0Bit);
static_assert(kMapObjectFlagFrontLine1 == 1u << kFrontLine1Bit);
static_assert(kMapObjectFlagRefreshPending == CKyoten::kFlagRefreshPending);

// The type check makes the downcast valid; anything that is not a base gives null.
CKyoten* AsFlaggedKyoten(CMapObject* object) {
  return object != nullptr && object->IsKyoten() ? static_cast<CKyoten*>(object) : nullptr;
}

void MarkKyotenStale(CKyoten* base) { base->SetRefreshPending(true); }

// Every base listed in the province, then in each of its neighbours.
void MarkProvinceAndNeighbours(const CKuni* province) {
  for (CKyoten* base : province->Bases()) MarkKyotenStale(base);
  for (const CKuni* neighbour : province->Neighbours()) {
    for (CKyoten* base : neighbour->Bases()) MarkKyotenStale(base);
  }
}

void AddUniqueKuni(std::vector<CKuni*>& list, CKuni* province) {
  if (std::find(list.begin(), list.end(), province) == list.end()) list.push_back(province);
}

// The valid provinces of the clan's bases (through its corps), in first appearance.
void AddProvincesOfClanBases(const CSeiryoku* clan, std::vector<CKuni*>& provinces) {
  for (const CGundan* corps : clan->GetGundanList()) {
    for (const CKyoten* base : corps->MemberBases()) {
      CKuni* province = base->GetKuni();
      if (IsValidRecord(province)) AddUniqueKuni(provinces, province);
    }
  }
}

// Marks the bases of every province where either clan holds a base, and of the neighbours of those
// provinces. The list is free of duplicates, so a province bordering several held ones is walked
// once. The bases marked may belong to any clan.
void MarkBetweenClans(const CSeiryoku* clanA, const CSeiryoku* clanB) {
  std::vector<CKuni*> held;
  AddProvincesOfClanBases(clanA, held);
  AddProvincesOfClanBases(clanB, held);
  std::vector<CKuni*> affected;
  for (CKuni* province : held) {
    AddUniqueKuni(affected, province);
    for (CKuni* neighbour : province->Neighbours()) AddUniqueKuni(affected, neighbour);
  }
  for (const CKuni* province : affected) {
    for (CKyoten* base : province->Bases()) MarkKyotenStale(base);
  }
}

}  // namespace

IFrontLineTest* SetFrontLineTest(IFrontLineTest* test) {
  IFrontLineTest* previous = g_frontLineTest;
  g_frontLineTest = test;
  return previous;
}

// Answers afresh on every call and neither reads nor changes the flags stored on the base.
bool IsFrontLine(const CMapObject* object, std::int32_t kind) {
  if (object == nullptr || !object->IsKyoten()) return false;
  const auto* base = static_cast<const CKyoten*>(object);
  if (g_frontLineTest != nullptr) return g_frontLineTest->IsFrontLine(base, kind);
  return ComputeFrontLine(base, kind);
}

void SetMapObjectRefreshSuspended(bool suspended) { g_mapObjectRefreshSuspended = suspended; }

bool IsMapObjectRefreshSuspended() { return g_mapObjectRefreshSuspended; }

void RefreshMapObjectNow(CMapObject* object) {
  CKyoten* base = AsFlaggedKyoten(object);
  // While suspended the pending mark stays set, so the base is still found by a later refresh.
  if (base == nullptr || g_mapObjectRefreshSuspended) return;
  // A front-line test installed through SetFrontLineTest (tests only; the program and the
  // headless runner leave the seam at its default) is asked for each kind; the computation
  // answers both kinds from one search.
  FrontLineAnswers answers;
  if (g_frontLineTest != nullptr) {
    answers.hostileNow = g_frontLineTest->IsFrontLine(base, 0);
    answers.hostileSoon = g_frontLineTest->IsFrontLine(base, 1);
  } else {
    answers = ComputeFrontLines(base);
  }
  base->SetFlag(kFrontLine0Bit, answers.hostileNow ? 1 : 0);
  base->SetFlag(kFrontLine1Bit, answers.hostileSoon ? 1 : 0);
  // The mark is cleared only after both flags are stored, in step with their new values.
  base->SetRefreshPending(false);
}

// Picks the narrowest scope the arguments allow. Two valid clans come first, narrowed to one
// province and its neighbours if an active map object is given; then the province alone; with
// neither, the whole world.
void MarkRelatedKyotenForRefresh(CSeiryoku* clanA, CSeiryoku* clanB, bool flagA, bool flagB,
                                 std::int32_t value, CMapObject* mapObject, CKuni* province) {
  static_cast<void>(flagA);
  static_cast<void>(flagB);
  static_cast<void>(value);
  if (IsValidRecord(clanA) && IsValidRecord(clanB)) {
    if (IsActiveMapObject(mapObject)) {
      const CKuni* own = mapObject->GetKuni();
      // An active object whose province is not valid marks nothing; it does not fall back to the
      // clans' provinces.
      if (IsValidRecord(own)) MarkProvinceAndNeighbours(own);
      return;
    }
    MarkBetweenClans(clanA, clanB);
    return;
  }
  if (IsValidRecord(province)) {
    MarkProvinceAndNeighbours(province);
    return;
  }
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  // Unlike the other branches, this one recomputes every base at once instead of leaving marks,
  // and so has no effect while refreshing is suspended.
  for (CKyoten* base : world->GetKyotenList()) RefreshMapObjectNow(base);
}

bool RefreshPendingMapObjects(std::int32_t limit) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  std::int32_t done = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    if (!base->IsRefreshPending()) continue;
    // Tested only on finding another marked base, so true means that one is really left. With
    // limit 2, three marked bases give two refreshes and true, two marked bases give false. A
    // limit of 0 refreshes nothing and just reports whether a mark exists.
    if (limit != -1 && done >= limit) return true;
    RefreshMapObjectNow(base);
    ++done;
  }
  return false;
}
