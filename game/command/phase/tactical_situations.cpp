// The tactical situations' collection and texts.
#include "game/command/phase/tactical_situations.h"

#include "game/army/butai.h"
#include "game/resource/get_msg.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// Turns the engagements in the registry into a fixed table of situations and builds the texts
// shown for them. Collect empties the table, settles whose side counts as own and passes each
// engagement to CollectEngagement, which picks the kind and lets AddSituation fill a slot. Beside
// the entries it keeps lists of besieged and not assaultable bases, hostile clans and an
// outnumbered count; BuildSummaryText chooses its message from these, so it needs a finished
// Collect. The index accessors and row texts read the entries alone. Filled entries stay packed in
// slots 0 to count_ - 1, except while the summary has them sorted by deficit.
struct SituationSides {
  std::vector<CMapObject*> own;
  std::vector<CMapObject*> other;
};

// The side key decides which half becomes own. Collect reads an empty own half as an engagement in
// which the key's clan takes no part.
SituationSides SplitSituationSides(const CKaisen& kaisen, const CSeiryoku* sideKey) {
  GameList<CMapObject*> first;
  GameList<CMapObject*> second;
  kaisen.SplitSides(first, second, sideKey);
  return {{first.begin(), first.end()}, {second.begin(), second.end()}};
}

// The officer who leads a participant that is not a base.
CBushou* SituationCommanderOf(const CMapObject* object) {
  if (const CButai* unit = AsButai(object)) return unit->GetCommander();
  return object->GetLeader();
}

// The side's officer the texts name: among the commanders of its participants that are not
// bases and have an owning clan (the player's clan only, when asked), the one nearest to the
// clan; null when there is none.
CBushou* PickSideBushou(const std::vector<CMapObject*>& side, bool playerClanOnly) {
  // Bases are passed over, so a side made up of bases alone yields null, and AddSituation then
  // drops an entry that needs a unit from that side.
  const CSeiryoku* player = GetPlayerSeiryoku();
  std::vector<const CBushou*> commanders;
  for (const CMapObject* object : side) {
    if (object->IsKyoten()) continue;
    const CSeiryoku* clan = object->GetSeiryoku();
    if (clan == nullptr || (playerClanOnly && clan != player)) continue;
    if (const CBushou* commander = SituationCommanderOf(object)) commanders.push_back(commander);
  }
  if (commanders.empty()) return nullptr;
  return const_cast<CBushou*>(FindSeiryokuNearestBushou(commanders, false));
}

// A null officer gives a null unit, so the result of PickSideBushou can be passed in unchecked;
// AddSituation treats the null unit as a missing value.
CButai* SituationUnitOf(const CBushou* officer) {
  return officer != nullptr ? officer->GetLocation().GetUsableUnit() : nullptr;
}

// An enemy participant that weighs in a field engagement: an active army unit of a corps
// (neither a tribe's unit nor one detached from its corps).
bool IsSituationEnemyUnit(const CMapObject* object) {
  return IsActiveMapObject(object) && object->IsButai() && !object->IsKokujinSide() &&
         IsValidRecord(object->GetGundan());
}

// The own side may consist of other clans' forces. Participants without a corps are passed over,
// and CollectEngagement records nothing unless at least one corps here is of the player's clan.
bool HasPlayerCorpsOnSide(const std::vector<CMapObject*>& side) {
  return std::any_of(side.begin(), side.end(), [](const CMapObject* object) {
    const CGundan* corps = object->GetGundan();
    return corps != nullptr && corps->IsPlayerClan();
  });
}

// A base without a main building counts as 0, so the summary's descending sort puts it behind a
// base whose building has a positive value.
std::int32_t SituationBuildingTaikyuu(const CKyoten* base) {
  const CShisetsuObj* building = base->GetMainBuilding();
  return building != nullptr ? building->GetTaikyuu() : 0;
}

// Null is returned for a kind without a table row. The text methods use the result unchecked after
// IsFilled has ruled out kNone, so a new kind needs its row in kSituationKindTexts.
const SituationKindTexts* SituationTextsOf(SituationKind kind) {
  for (const SituationKindTexts& texts : kSituationKindTexts)
    if (texts.kind == kind) return &texts;
  return nullptr;
}

}  // namespace

std::int32_t SumSideSoldiers(const std::vector<CMapObject*>& side) {
  std::int32_t total = 0;
  for (const CMapObject* object : side)
    if (!object->IsKyoten()) total += object->GetSoldiers();
  // The division drops the remainder, so totals round down: 23,700 becomes 20,000, 9,800 becomes
  // 9,000 and 123,456 becomes 123,000. The max lifts anything below one unit, so a side with 0
  // soldiers reads 1,000.
  const std::int32_t unit = total >= 10000 && total <= 99999 ? 10000 : 1000;
  return unit * std::max(total / unit, 1);
}

CTacticalSituations::CTacticalSituations() = default;
CTacticalSituations::~CTacticalSituations() = default;

// Several field engagements may need a nearest node in one collection, so the grid is built at the
// first request and shared by the later ones. Outside a collection no grid is made, and the graph
// is searched directly.
const CMapGraphVertex* CTacticalSituations::FindNearestPoint(const MapPoint& position) {
  const CMapGraph& graph = CMapGraph::GetInstance();
  if (!collecting_) return graph.FindNearestNodeVertex(position);
  if (nodeGrid_ == nullptr) nodeGrid_ = std::make_unique<CNodeVertexGrid>(graph);
  return nodeGrid_->FindNearest(position);
}

// Clears all that the summary reads together with the entries, since counts or base lists left
// from an earlier collection would choose the wrong message.
void CTacticalSituations::Reset() {
  entries_.fill(SituationEntry{});
  count_ = 0;
  outnumbered_ = 0;
  ownBesieged_.clear();
  notAssaultable_.clear();
  hostile_.clear();
}

void CTacticalSituations::Collect() {
  // The reset comes before the early returns, so without a player corps or an engagement the table
  // ends up empty and not out of date.
  Reset();
  const CGameState* state = GetGameState();
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (corps == nullptr) return;
  const CBushou* commander = corps->GetCommander();
  const CMapObject* standing = commander != nullptr ? commander->GetLocationObject() : nullptr;
  // The own side follows the clan that holds the place where the corps' commander stands; the
  // corps' own clan is used when there is no commander or no location object.
  const CSeiryoku* sideKey = standing != nullptr ? standing->GetSeiryoku() : corps->GetSeiryoku();
  const CKaisenManager& registry = GetKaisenManager();
  // A first pass stops at the first engagement that has an own side, so the collecting state is
  // entered only when there is something to look at.
  bool engaged = false;
  for (const CKaisen* k = registry.GetFirstKaisen(); k != nullptr && !engaged; k = k->GetNext())
    engaged = !SplitSituationSides(*k, sideKey).own.empty();
  if (!engaged) return;
  collecting_ = true;
  for (const CKaisen* k = registry.GetFirstKaisen(); k != nullptr; k = k->GetNext())
    CollectEngagement(*k, sideKey);
  // The grid lives for one collection only. Clearing the flag as well sends a later direct
  // AddSituation call back to the graph's own search.
  collecting_ = false;
  nodeGrid_.reset();
}

void CTacticalSituations::CollectEngagement(const CKaisen& kaisen, const CSeiryoku* sideKey) {
  const SituationSides sides = SplitSituationSides(kaisen, sideKey);
  if (sides.own.empty() || sides.other.empty() || !HasPlayerCorpsOnSide(sides.own)) return;
  // An own base among the participants outranks the balance of forces: the engagement becomes a
  // siege of that base and the enemy side is not examined. The base enters ownBesieged_ before
  // AddSituation, so the summary counts it even if the entry is dropped for a missing value.
  const auto ownBase = std::find_if(sides.own.begin(), sides.own.end(),
                                    [](const CMapObject* object) { return object->IsKyoten(); });
  if (ownBase != sides.own.end()) {
    CKyoten* base = AsKyoten(*ownBase);
    ownBesieged_.push_back(base);
    AddSituation(SituationKind::kOwnBaseBesieged, kaisen, base, sideKey);
    return;
  }
  bool baseSeen = false;
  bool enemyUnit = false;
  for (CMapObject* object : sides.other) {
    const CSeiryoku* clan = object->GetSeiryoku();
    if (clan == nullptr) continue;
    if (std::find(hostile_.begin(), hostile_.end(), clan) == hostile_.end())
      hostile_.push_back(clan);
    if (CKyoten* base = AsKyoten(object)) {
      baseSeen = true;
      // A base that is present but not besieged does not decide the kind; the loop goes on to look
      // for a besieged base or an enemy unit. The first besieged base met settles the engagement
      // with one entry.
      if (!base->TestFlag(kyoten_siege::kBitBesieged)) continue;
      if (!base->TestFlag(kyoten_siege::kBitNoRoute)) {
        AddSituation(SituationKind::kEnemyBaseAssaultable, kaisen, base, sideKey);
      } else {
        notAssaultable_.push_back(base);
        AddSituation(SituationKind::kEnemyBaseNotAssaultable, kaisen, base, sideKey);
      }
      return;
    }
    enemyUnit = enemyUnit || IsSituationEnemyUnit(object);
  }
  // With an enemy base present but neither besieged nor joined by an active corps unit, there is
  // no field engagement to weigh.
  if (baseSeen && !enemyUnit) return;
  const std::int32_t own = SumSideSoldiers(sides.own);
  const std::int32_t enemy = SumSideSoldiers(sides.other);
  SituationKind kind = SituationKind::kSuperior;
  // Both totals are already rounded, and the margin is one and a half times. Own 20,000 against
  // 40,000 is outnumbered, since 30,000 is less than 40,000; against 30,000 it is even; against
  // 10,000 it is superior, since 15,000 does not reach 20,000.
  if (own * 150 / 100 < enemy) {
    kind = SituationKind::kOutnumbered;
    // Counted before the entry is tried, so outnumbered_ can exceed the number of outnumbered
    // entries in the table.
    ++outnumbered_;
  } else if (enemy * 150 / 100 >= own) {
    kind = SituationKind::kEven;
  }
  AddSituation(kind, kaisen, nullptr, sideKey);
}

// Fills the next free slot in place while gathering in missing whether a needed value is absent.
// The slot becomes part of the table only when count_ is raised at the end.
void CTacticalSituations::AddSituation(SituationKind kind, const CKaisen& kaisen, CKyoten* base,
                                       const CSeiryoku* sideKey) {
  if (count_ >= kSituationCapacity) return;
  SituationEntry& entry = entries_[static_cast<std::size_t>(count_)];
  const SituationSides sides = SplitSituationSides(kaisen, sideKey);
  const bool baseKind = kind == SituationKind::kOwnBaseBesieged ||
                        kind == SituationKind::kEnemyBaseAssaultable ||
                        kind == SituationKind::kEnemyBaseNotAssaultable;
  const bool fieldKind = kind == SituationKind::kOutnumbered || kind == SituationKind::kSuperior ||
                         kind == SituationKind::kEven;
  bool missing = !baseKind && !fieldKind;
  // The number equals the slot index, which lets SortByInsertion restore the order after the
  // summary has sorted by deficit.
  entry.insertion = count_;
  entry.kind = kind;
  entry.filled = true;
  if (kind == SituationKind::kOwnBaseBesieged) {
    missing = missing || base == nullptr;
    entry.officer = base != nullptr && base->GetJoushu() != nullptr
                        ? base->GetJoushu()
                        : GetBushou(kSituationStandInLord);
    entry.unitA = SituationUnitOf(PickSideBushou(sides.other, false));
  } else {
    // The unit shown for the own side must belong to the player's clan, so an ally's commander
    // does not qualify even if he fights on the same side.
    CBushou* own = PickSideBushou(sides.own, true);
    entry.officer = own != nullptr ? own : GetBushou(kSituationStandInOfficer);
    entry.unitA = SituationUnitOf(own);
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  entry.lord = player != nullptr ? player->GetDaimyou() : nullptr;
  missing = missing || player == nullptr || entry.unitA == nullptr;
  if (baseKind) {
    entry.base = base;
    missing = missing || base == nullptr;
  }
  if (fieldKind) {
    entry.unitB = SituationUnitOf(PickSideBushou(sides.other, false));
    missing = missing || entry.unitB == nullptr;
  }
  entry.ownStrength = SumSideSoldiers(sides.own);
  entry.enemyStrength = SumSideSoldiers(sides.other);
  entry.position = kaisen.GetCenter();
  if (base != nullptr) {
    // The name is copied, so the entry can still name the place once GetPlaceName no longer finds
    // the base active on the map.
    entry.placeName = base->GetName();
  } else {
    const CMapGraphVertex* point = FindNearestPoint(entry.position);
    missing = missing || point == nullptr;
    if (point != nullptr) entry.placeName = GetElementNodeName(point);
  }
  // Wipes the half-filled slot and leaves count_ alone, so the next situation reuses it and no gap
  // appears among the filled entries.
  if (missing) {
    entry = SituationEntry{};
    return;
  }
  ++count_;
}

const SituationEntry* CTacticalSituations::GetEntry(std::int32_t i) const {
  return i >= 0 && i < kSituationCapacity ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}

// An empty entry holds kNone, whose value is also -1, so callers cannot tell it from an index
// outside the table.
std::int32_t CTacticalSituations::GetKind(std::int32_t i) const {
  const SituationEntry* entry = GetEntry(i);
  return entry != nullptr ? static_cast<std::int32_t>(entry->kind) : -1;
}

MapPoint CTacticalSituations::GetPosition(std::int32_t i) const {
  const SituationEntry* entry = GetEntry(i);
  return entry != nullptr ? entry->position : MapPoint{};
}

// The stored name is returned as a pointer into the entry, so it must be copied before anything
// sorts, refills or resets the table.
const char* CTacticalSituations::GetPlaceName(std::int32_t i) const {
  const SituationEntry* entry = GetEntry(i);
  if (entry == nullptr) return nullptr;
  if (IsActiveMapObject(entry->base)) return entry->base->GetName();
  return entry->placeName.c_str();
}

CBushou* CTacticalSituations::GetOfficer(std::int32_t i) const {
  const SituationEntry* entry = GetEntry(i);
  return entry != nullptr ? entry->officer : nullptr;
}

bool CTacticalSituations::IsFilled(std::int32_t i) const {
  const SituationEntry* entry = GetEntry(i);
  return entry != nullptr && entry->IsFilled();
}

const char* CTacticalSituations::GetSituationText(std::int32_t i) const {
  if (!IsFilled(i)) return "";
  const SituationEntry& e = *GetEntry(i);
  // IsFilled has excluded kNone, so the table lookup finds a row. The default branch serves the
  // three field kinds, and the arguments differ by kind because each message takes its own list in
  // a fixed order.
  const std::int32_t message = SituationTextsOf(e.kind)->rowMessage;
  switch (e.kind) {
    case SituationKind::kOwnBaseBesieged:
      return GetMsg(message, e.officer, Lord(e.lord), e.base, e.unitA, e.enemyStrength);
    case SituationKind::kEnemyBaseAssaultable:
    case SituationKind::kEnemyBaseNotAssaultable:
      return GetMsg(message, e.officer, Lord(e.lord), e.base, e.ownStrength);
    default:
      return GetMsg(message, e.officer, Lord(e.lord), e.unitA, e.unitB, e.ownStrength,
                    e.enemyStrength, GetPlaceName(i));
  }
}

const char* CTacticalSituations::GetLandmarkText(std::int32_t i) const {
  if (!IsFilled(i)) return "";
  const SituationEntry& e = *GetEntry(i);
  // The three field kinds share one popup message, unlike their row messages, so the popup gives
  // the two strengths but not the verdict on them.
  const std::int32_t message = SituationTextsOf(e.kind)->landmarkMessage;
  switch (e.kind) {
    case SituationKind::kOwnBaseBesieged:
      return GetMsg(message, e.base, e.unitA, e.enemyStrength);
    case SituationKind::kEnemyBaseAssaultable:
    case SituationKind::kEnemyBaseNotAssaultable:
      return GetMsg(message, e.base, e.unitA, e.ownStrength);
    default:
      return GetMsg(message, e.unitA, e.unitB, e.ownStrength, e.enemyStrength, GetPlaceName(i));
  }
}

// Sorts the whole array, not just the filled part. Empty entries weigh 0 and so move ahead of
// filled ones where the own side is stronger, which breaks the packing until SortByInsertion runs.
void CTacticalSituations::SortByDeficit() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const SituationEntry& a, const SituationEntry& b) {
                     const auto deficit = [](const SituationEntry& e) {
                       return e.IsFilled() ? e.enemyStrength - e.ownStrength : 0;
                     };
                     return deficit(a) > deficit(b);
                   });
}

void CTacticalSituations::SortByInsertion() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const SituationEntry& a, const SituationEntry& b) {
                     const auto order = [](const SituationEntry& e) {
                       // Capacity is larger than any insertion number, which runs from 0 to 191,
                       // so empty entries go to the end and the filled ones return to their own
                       // slots.
                       return e.IsFilled() ? e.insertion : kSituationCapacity;
                     };
                     return order(a) < order(b);
                   });
}

const char* CTacticalSituations::BuildSummaryText() {
  const CGameState* state = GetGameState();
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return "";
  const CBushou* speaker = PickBestOfficer(corps, nullptr);
  const CBushou* lord = clan->GetDaimyou();
  const std::int32_t n = count_;
  const std::int32_t c = GetHostileClanCount();
  // The cases run from most to least urgent and the first match wins: besieged own bases,
  // outnumbered engagements, enemy bases that cannot be assaulted, then the quiet message.
  if (ownBesieged_.size() >= 2) {
    // Works on a copy so that GetOwnBesiegedBases keeps its order. Bases that are not honjou move
    // to the front: of A (honjou), B and C, the text names B and C.
    std::vector<CKyoten*> bases = ownBesieged_;
    std::stable_partition(bases.begin(), bases.end(),
                          [](const CKyoten* base) { return !base->IsHonjou(); });
    return GetMsg(situation_msg::kTwoOwnBasesBesieged, speaker, Lord(lord), bases[0], bases[1], n,
                  c);
  }
  if (ownBesieged_.size() == 1)
    return GetMsg(situation_msg::kOwnBaseBesieged, speaker, Lord(lord), ownBesieged_[0], n, c);
  if (outnumbered_ > 1) {
    SortByDeficit();
    // Both names must be copied into strings before the order is restored, because sorting moves
    // the entries and the characters the pointers refer to.
    const std::string first = GetPlaceName(0);
    const std::string second = GetPlaceName(1);
    SortByInsertion();
    return GetMsg(situation_msg::kOutnumberedTwice, speaker, Lord(lord), first, second, n, c);
  }
  if (outnumbered_ == 1) {
    std::int32_t first = 0;
    // The counted engagement may have no entry, so the search can reach count_; the place is then
    // left empty.
    while (first < count_ && entries_[std::size_t(first)].kind != SituationKind::kOutnumbered)
      ++first;
    const std::string place = first < count_ ? GetPlaceName(first) : "";
    return GetMsg(situation_msg::kOutnumberedOnce, speaker, Lord(lord), place, "", n, c);
  }
  if (!notAssaultable_.empty()) {
    // Sorted in a copy, with the highest main building value first; equal bases keep the order in
    // which they were collected, so the choice is stable.
    std::vector<CKyoten*> bases = notAssaultable_;
    std::stable_sort(bases.begin(), bases.end(), [](const CKyoten* a, const CKyoten* b) {
      return SituationBuildingTaikyuu(a) > SituationBuildingTaikyuu(b);
    });
    return GetMsg(situation_msg::kBaseNotAssaultable, speaker, Lord(lord), bases[0], n, c);
  }
  return GetMsg(situation_msg::kQuiet, speaker, Lord(lord), n, c);
}
