/*
 * Puts the tribes on the map and settles the districts' special resources for a new game. Tribes
 * with a fixed site have to be placed before the free sites are dealt, because the dealing takes
 * only sites whose node is still empty and avoids those next to a tribe. Both paths go through
 * PlaceKokujinAtSite, which links tribe, node and camp. The resource half relies on the ore and
 * craft buildings already standing, since it finds the bases that may keep such resources by their
 * distance to them. The two halves share only the world's lists and the map graph.
 */
#include "game/world/rules/start/start_tribe_sites.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/rules/officers/bushou_creation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

constexpr std::int32_t kStartCampKind = 51;
constexpr std::int32_t kStartFlaggedCampKind = 52;
// Bit 1 of a tribe's flag byte: it keeps its recorded site (and its camp is of kind 52).
constexpr std::uint8_t kStartTribeFixedSite = 1u << 1;
// The swaps of the site shuffle: a fixed count, not one per site.
constexpr std::int32_t kStartSiteSwaps = 4500;
// Kinds 0..15 are tested as the tribe's flags of the same numbers.
constexpr std::int32_t kStartKindCount = 16;
// A tribe drawn the firearms kind far from any firearms province takes another kind.
constexpr std::int32_t kStartFirearmsKind = 5;
// Pairs of tribe index and the kind that tribe takes; tribes not listed get a random kind.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 5> kStartFirearmsReplacement{
    {{17, 4}, {22, 1}, {23, 10}, {28, 3}, {57, 10}}};
constexpr std::int32_t kStartRandomReplacementKinds = 3;

constexpr std::int32_t kStartOreVein = 74;
constexpr std::int32_t kStartOreVeinFallback = 67;
constexpr std::int32_t kStartCraftResource = 72;
constexpr std::int32_t kStartCraftResourceFallback = 66;
// Bases with this flag keep their resources as the scenario gives them.
constexpr std::int32_t kStartKeepResourcesFlag = 30;

constexpr std::int32_t kStartTutorialPlayMode = 1;
// District 1 of the tutorial's two mining bases holds this resource.
constexpr std::int32_t kStartTutorialResource = 73;
constexpr std::array<std::int32_t, 2> kStartTutorialResourceBases{32, 108};

// The year is exclusive: a game starting in beforeYear itself leaves the sites where they are.
struct StartHistoricalTransfer {
  std::int32_t beforeYear;
  std::int32_t from;
  std::int32_t to;
};
// Resource sites that moved between bases in history: in a game starting before the year
// the first base's sites stand at the second base.
constexpr std::array<StartHistoricalTransfer, 3> kStartHistoricalTransfers{
    {{1556, 32, 108}, {1552, 104, 19}, {1574, 114, 50}}};

bool StartIsActiveKyoten(const CKyoten* base) { return base != nullptr && base->IsOnMap(); }

bool StartIsFixedSite(const CKokujin* tribe) {
  return (tribe->GetStateFlags() & kStartTribeFixedSite) != 0;
}

bool StartIsResourceKind(std::int32_t kind) {
  return kind >= CShisetsu::kFirstResourceKind && kind <= CShisetsu::kLastResourceKind;
}

// Neighbour slots can be empty, so each one is checked before its occupant is looked at.
bool StartNeighbourHasKokujin(const CMapGraphElement* element) {
  for (std::int32_t i = 0; i < element->GetNeighbourSlots(); ++i) {
    const CMapGraphElement* neighbour = element->GetNeighbour(i);
    if (neighbour != nullptr && HasKokujinOccupant(neighbour)) return true;
  }
  return false;
}

// The kind the tribe's allowed-kind mask gives for the cursor; 0 for an empty mask.
std::int32_t StartDrawKokujinKind(const CKokujin* tribe, std::int32_t cursor) {
  // The allowed kinds are packed to the front so that one draw over their count picks evenly. With
  // flags 2, 5 and 9 set, count is 3 and a draw of 1 gives kind 5.
  std::array<std::int32_t, kStartKindCount> allowed{};
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < kStartKindCount; ++k)
    if (tribe->TestFlag(k)) allowed[static_cast<std::size_t>(count++)] = k;
  if (count == 0) return 0;
  return allowed[static_cast<std::size_t>(RandomKeyed(count, 1, cursor, 0, 0, 0))];
}

bool StartKuniHasFirearms(const CKuni* province) {
  return province != nullptr && province->GetEventFlagA() != 0;
}

// The firearms kind stays only in or next to a firearms province (a fixed tribe only in one).
void StartReplaceUnsupportedFirearmsKind(CKokujin* tribe, std::int32_t cursor) {
  if (tribe->GetKind() != kStartFirearmsKind) return;
  const CKuni* province = tribe->GetKuni();
  if (StartKuniHasFirearms(province)) return;
  // Only a tribe without a fixed site may keep the kind on the strength of a neighbouring
  // province. A tribe with no province at all always falls through to the replacement.
  if (!StartIsFixedSite(tribe) && province != nullptr &&
      std::any_of(province->Neighbours().begin(), province->Neighbours().end(),
                  StartKuniHasFirearms))
    return;
  const std::int32_t id = tribe->GetIndex();
  for (const auto& [tribeId, kind] : kStartFirearmsReplacement) {
    if (tribeId != id) continue;
    tribe->SetKind(kind);
    return;
  }
  // This draw gives kind 0, 1 or 2 without asking the tribe's allowed-kind mask, and the flag
  // marks the kind as a random one. Listed tribes return above and never get the flag.
  tribe->SetKind(RandomKeyed(kStartRandomReplacementKinds, 1, cursor, 0, 0, 0));
  tribe->SetRandomKindFlag(true);
}

// The bases whose flag bit 30 is clear, less the one nearest to each building of the kinds.
template <class IsKind>
std::vector<CKyoten*> StartKyotenAwayFrom(IsKind isKind) {
  CWorld* world = GetWorld();
  std::vector<CKyoten*> bases;
  for (CKyoten* base : world->GetKyotenList())
    if (!base->TestFlag(kStartKeepResourcesFlag)) bases.push_back(base);
  for (const CShisetsuObj* building : world->GetShisetsuObjList()) {
    if (!isKind(building)) continue;
    const CKyoten* nearest = FindNearestKyoten(building->GetMapPoint());
    // Several buildings may share a nearest base; erasing it a second time changes nothing. A null
    // result matches no entry and leaves the list as it is.
    bases.erase(std::remove(bases.begin(), bases.end(), nearest), bases.end());
  }
  return bases;
}

void StartReplaceSpeciality(const std::vector<CKyoten*>& bases, std::int32_t from,
                            std::int32_t to) {
  for (CKyoten* base : bases)
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      // The reference matters: the new kind has to be written into the base's own district, not
      // into a copy.
      CKukaku& district = base->District(d);
      if (district.IsValid() && district.specialKind == from)
        district.specialKind = static_cast<std::int16_t>(to);
    }
}

// The facility of the speciality may stand on the district's area kind.
bool StartSpecialityFitsArea(const CKukaku& district) {
  const CWorld* world = GetWorld();
  // A speciality with no facility record fits nowhere, so a built district holding one is passed
  // over in the first round.
  const CShisetsu* kind = world->GetShisetsu(district.specialKind);
  if (kind == nullptr) return false;
  switch (district.GetCategory()) {
    case 0:
      return kind->ProducesCrops();
    case 1:
      return kind->ProducesCrafts();
    case 2:
      return kind->ProducesConscripts();
    default:
      return false;
  }
}

// One district of the base becomes an ore vein: a built one whose resource may stand on its
// area, else an unbuilt one, else any resource district. False when none qualifies.
bool StartTurnDistrictIntoOreVein(CKyoten* base) {
  // Districts that are already ore veins are excluded, so each success adds exactly one vein and
  // the caller can count it without a recount.
  const auto convertible = [](const CKukaku& d) {
    return d.IsValid() && StartIsResourceKind(d.specialKind) && d.specialKind != kStartOreVein;
  };
  const std::array<bool (*)(const CKukaku&), 3> passes{
      [](const CKukaku& d) { return d.IsBuilt() && StartSpecialityFitsArea(d); },
      [](const CKukaku& d) { return !d.IsBuilt(); }, [](const CKukaku&) { return true; }};
  // The passes form the outer loop, so a better match in a late district beats a weaker one in an
  // early district. If district 0 is unbuilt and district 3 is built and suitable, district 3 is
  // turned.
  for (const auto pass : passes)
    for (std::int32_t i = 0; i < CKyoten::kDistrictCount; ++i) {
      CKukaku& district = base->District(i);
      if (!convertible(district) || !pass(district)) continue;
      district.specialKind = kStartOreVein;
      return true;
    }
  return false;
}

}  // namespace

CShisetsuObj* PlaceKokujinAtSite(CMapGraphElement* site, CKokujin* tribe) {
  if (site == nullptr || tribe == nullptr) return nullptr;
  // The old camp goes first, while the tribe is still linked to it; SetBuilding below would
  // otherwise overwrite that link.
  if (tribe->GetBuilding() != nullptr) RemoveKokujinCamp(tribe);
  tribe->SetNode(site);
  CMapNode* node = GetObjectNode(site);
  if (node != nullptr) node->SetOccupantKokujin(tribe);
  // The camp stands on the site point (64 a map square) of the node's map point, facing the
  // site's own point scaled alike.
  const MapPoint point = PointToFine(node != nullptr ? node->GetPoint() : site->mapPoint);
  // Without a node the camp stands on the site's own point, so there is nothing to face and the
  // heading is 0.
  const std::int32_t heading =
      node != nullptr ? FacingHeading(point, PointToFine(site->mapPoint)) : 0;
  const std::int32_t kind = StartIsFixedSite(tribe) ? kStartFlaggedCampKind : kStartCampKind;
  CShisetsuObj* camp = CreateShisetsuObjByKind(kind, point, static_cast<std::uint8_t>(heading),
                                               CShisetsuObj::kStateStanding);
  // The tribe's node and the node's occupant are already set at this point, so a failed camp still
  // leaves the site taken.
  if (camp == nullptr) return nullptr;
  camp->SetOwnerKokujin(tribe);
  tribe->SetBuilding(camp);
  // This comes after SetBuilding because the tribe takes its place from the camp it is linked to.
  tribe->PlaceAtBuilding();
  return camp;
}

bool HasFixedSite(const CKokujin* tribe) { return tribe != nullptr && StartIsFixedSite(tribe); }

std::vector<CMapGraphElement*> CollectFreeTribeSites() {
  std::vector<CMapGraphElement*> sites;
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (std::int32_t id = 0; id < graph.ElementCount(); ++id) {
    CMapGraphElement* element = graph.GetElementById(id);
    const CMapNode* node = GetObjectNode(element);
    // The occupant test is what keeps out the sites of tribes placed earlier, so the list is a
    // snapshot and goes stale with the next placement.
    if (node == nullptr || !node->IsTribeSite() || !node->GetOccupant().IsEmpty()) continue;
    sites.push_back(element);
  }
  return sites;
}

void PlaceFixedKokujin() {
  for (CKokujin* tribe : GetWorld()->GetKokujinList())
    if (tribe->GetHead() != nullptr && StartIsFixedSite(tribe))
      PlaceKokujinAtSite(tribe->GetNode(), tribe);
}

// One cursor runs over the shuffled sites and never goes back: a site is either dealt or skipped
// for good. With sites A, B and C, where B lies next to a tribe, the first tribe may get A, the
// second skips B and gets C, and the third ends the pass.
void AssignFreeTribeSites() {
  std::vector<CMapGraphElement*> sites = CollectFreeTribeSites();
  const auto n = static_cast<std::int32_t>(sites.size());
  // With fewer than two sites every draw is position 0, which an empty list does not have.
  if (n >= 2)
    for (std::int32_t i = 0; i < kStartSiteSwaps; ++i)
      std::swap(sites[static_cast<std::size_t>(RandomKeyed(n, 1, i, 0, 0, 0))],
                sites[static_cast<std::size_t>(RandomKeyed(n, 1, i, 256, 0, 0))]);
  std::int32_t cursor = 0;
  for (CKokujin* tribe : GetWorld()->GetKokujinList()) {
    // The return also ends the pass for tribes with a fixed site further down the list, which then
    // keep the kind and head they have.
    if (cursor >= n) return;
    if (tribe->GetHead() == nullptr) continue;
    if (!StartIsFixedSite(tribe)) {
      // The neighbours are checked at dealing time rather than when the list is built, because
      // every tribe placed in this loop can spoil sites that were good before.
      while (cursor < n && StartNeighbourHasKokujin(sites[static_cast<std::size_t>(cursor)]))
        ++cursor;
      if (cursor >= n) return;
      CMapGraphElement* site = sites[static_cast<std::size_t>(cursor++)];
      PlaceKokujinAtSite(site, tribe);
      tribe->SetName(GetElementNodeName(site));
      // The historical head replaces whatever head the tribe had; a tribe without one gets a
      // created leader below, after its kind is settled.
      if (tribe->GetHistoricalHead() != nullptr) tribe->SetHead(tribe->GetHistoricalHead());
    }
    // The cursor serves as the key of the draw. A dealt tribe has already moved it on, so the
    // tribe at site 0 draws with 1, while a fixed tribe draws with the present value and leaves it
    // unchanged.
    tribe->SetKind(StartDrawKokujinKind(tribe, cursor));
    StartReplaceUnsupportedFirearmsKind(tribe, cursor);
    if (tribe->GetHistoricalHead() == nullptr) CreateKokujinLeader(tribe);
  }
}

void CleanUpSpecialResources() {
  StartReplaceSpeciality(
      StartKyotenAwayFrom([](const CShisetsuObj* b) { return b->IsKind56or57(); }), kStartOreVein,
      kStartOreVeinFallback);
  StartReplaceSpeciality(
      StartKyotenAwayFrom([](const CShisetsuObj* b) { return b->IsKind53to55(); }),
      kStartCraftResource, kStartCraftResourceFallback);
}

void RaiseOreVeinsToMinimum() {
  CWorld* world = GetWorld();
  std::vector<CKyoten*> mines;
  for (const CShisetsuObj* building : world->GetShisetsuObjList()) {
    if (!building->IsKind56or57()) continue;
    CKyoten* nearest = FindNearestKyoten(building->GetMapPoint());
    // A base near two ore buildings is listed once; otherwise its districts would be counted twice
    // and it would be picked more often.
    if (nearest != nullptr && std::find(mines.begin(), mines.end(), nearest) == mines.end())
      mines.push_back(nearest);
  }
  const auto countDistricts = [](const CKyoten* base, auto test) {
    std::int32_t count = 0;
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d)
      if (base->District(d).IsValid() && test(base->District(d).specialKind)) ++count;
    return count;
  };
  // Resources are counted only at the mines, where veins can be added, but veins are counted on
  // the whole map, since the minimum applies to all active bases together.
  std::int32_t resources = 0;
  for (const CKyoten* base : mines) resources += countDistricts(base, StartIsResourceKind);
  std::int32_t veins = 0;
  for (const CKyoten* base : world->GetKyotenList())
    if (base->IsOnMap())
      veins += countDistricts(base, [](std::int32_t k) { return k == kStartOreVein; });
  const std::int32_t minimum = GetParam(ParamId::SHIGEN_H07ZV_KOUMYAKU_MINIMUM);
  // When the mines have fewer resource districts than the minimum, nothing is converted at all.
  // Past this line there is at least one mine, so the random draw has a range.
  if (veins >= minimum || resources < minimum || mines.empty()) return;
  const auto count = static_cast<std::int32_t>(mines.size());
  // The bound ends the loop even when no district can be turned: 4 mines allow at most 12 tries,
  // each adding one vein or none.
  for (std::int32_t tries = 0; tries < 3 * count && veins < minimum; ++tries) {
    // The search runs from a random mine to the end of the list without wrapping round. With 4
    // mines and a start at 2, only mines 2 and 3 are tried, and the try adds nothing if both have
    // no district left to turn.
    for (std::int32_t i = RandomInt(count); i < count; ++i) {
      if (!StartTurnDistrictIntoOreVein(mines[static_cast<std::size_t>(i)])) continue;
      ++veins;
      break;
    }
  }
}

// The clean-up has to come first, because it removes veins and the minimum must be counted on what
// remains.
void SettleStartResources(std::int32_t playMode, std::int32_t startYear) {
  CleanUpSpecialResources();
  if (playMode != kStartTutorialPlayMode) RaiseOreVeinsToMinimum();
  CWorld* world = GetWorld();
  for (const StartHistoricalTransfer& transfer : kStartHistoricalTransfers) {
    CKyoten* from = world->GetKyoten(transfer.from);
    CKyoten* to = world->GetKyoten(transfer.to);
    // The rows are tested separately and in table order: a start in 1555 applies the rows of 1556
    // and 1574 but not that of 1552. Both bases must be active.
    if (startYear < transfer.beforeYear && StartIsActiveKyoten(from) && StartIsActiveKyoten(to))
      CopyKukakuSpecial(from, to);
  }
  if (playMode != kStartTutorialPlayMode) return;
  // This is written last because bases 32 and 108 also form a transfer pair; an earlier write
  // could be overwritten by that copy.
  for (std::int32_t id : kStartTutorialResourceBases)
    if (CKyoten* base = world->GetKyoten(id))
      base->District(1).specialKind = kStartTutorialResource;
}
