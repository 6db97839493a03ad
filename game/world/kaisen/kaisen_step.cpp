// The engagement step: engagements form where units met an enemy, their membership is
// rebuilt every step (the chain of units fighting each other, those stacked with them,
// tribe units in contact, a besieged base's defenders), units on the same road are pulled
// in, ended and covered engagements dissolve, muskets spread between clans that fight
// together, the field battle's units stay frozen, and each engagement runs its cycle.
#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/battle/field_battle.h"
#include "game/core/param_table.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku_pass.h"
#include "game/world/stratagems/negaeri.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/teppou_christ.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kStepFlagSpotted = 0x40;
constexpr std::int32_t kStepActionModeChange = 8;
constexpr std::int32_t kStepConflictCandidates = 16;

bool IsTribeHome(const CMapObject* object) {
  return object != nullptr && object->IsKokujinSide() && !object->IsButai() && !object->IsKyoten();
}

// The object a unit fights, as its group head when it is a unit.
CMapObject* StepOpponentOf(const CButai* unit) {
  CMapObject* opponent = unit->GetEngagementTarget();
  if (IsActiveMapObject(opponent) && !opponent->IsKyoten() && !IsTribeHome(opponent))
    if (CButai* other = AsButai(opponent); other != nullptr) opponent = other->GetGroupHead();
  return opponent;
}

const GameList<CButai*>* WorldUnits() {
  const CWorld* world = GetWorld();
  return world != nullptr ? &world->GetButaiList() : nullptr;
}

bool VectorHolds(const std::vector<CButai*>& list, const CButai* unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

void DissolveKaisen(CKaisenManager& registry, CKaisen* kaisen) { registry.ReleaseKaisen(kaisen); }

// A siege began today: the game state's siege reference date, which holds the computer
// corps back at the start of a game, comes down to today when it lies later.
void KaisenNoteSiegeStart() {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  if (state->GetCurrentDate() < state->GetAiDate()) state->SetAiDate(state->GetCurrentDate());
}

void SpreadMuskets(CKaisen* kaisen) {
  std::int32_t withClan = 0;
  std::int32_t users = 0;
  for (auto it = kaisen->ParticipantsBegin(); it != kaisen->ParticipantsEnd(); ++it) {
    const CSeiryoku* clan = it->object != nullptr ? it->object->GetSeiryoku() : nullptr;
    if (!IsValidRecord(clan)) continue;
    ++withClan;
    const bool uses = it->object->IsKyoten() ||
                      (it->object->IsButai() &&
                       static_cast<const CButai*>(it->object)->HasFlags(CButai::kFlagGuns));
    if (uses && SeiryokuHasTeppou(clan)) ++users;
  }
  if (users <= 0 || users >= withClan) return;
  const std::int32_t percent = GetParam(ParamId::H07ZV_TEPPOU_DENPA_BATTLE_PERCENT);
  for (auto it = kaisen->ParticipantsBegin(); it != kaisen->ParticipantsEnd(); ++it) {
    CSeiryoku* clan = it->object != nullptr ? it->object->GetSeiryoku() : nullptr;
    if (!IsValidRecord(clan) || SeiryokuHasTeppou(clan)) continue;
    if (RandomKeyed(100, 1, kaisen->GetSlotIndex(), it->object->GetIndex(), 0, 0) >= percent)
      continue;
    SetSeiryokuTeppou(clan, true);
    const MsgArg lord = MsgArg::Of(clan->GetDaimyou());
    const char* text = GetSimPresentation().GetMsg(17933, &lord, 1);
    if (clan == GetPlayerSeiryoku()) {
      const MapPoint centre = kaisen->GetCenter();
      const char* detail = GetSimPresentation().GetMsg(17934, &lord, 1);
      PostActionLogNotice(&centre, 3, 0, detail, clan, text);
      GetSimPresentation().PlaySe(15, 0, 3);
      GetSimPresentation().ShowBushouEventMessage(GetSimPresentation().GetMsg(19429, &lord, 1),
                                                  clan->GetDaimyou(), 14159);
    } else {
      GetSimPresentation().PlaySe(12, 0, 3);
      PostActionLog(4, 0, text, clan);
    }
  }
}

// The engagement is still on the registry's active list: a defection's re-evaluation may
// have dissolved it, or the one after it.
bool IsKaisenStillActive(const CKaisenManager& registry, const CKaisen* kaisen) {
  for (const CKaisen* k = registry.GetFirstKaisen(); k != nullptr; k = k->GetNext())
    if (k == kaisen) return true;
  return false;
}

// A unit of its corps' plan that is fighting leaves the plan while the plan's target is an
// enemy of the corps' clan; the plan ends with its last marked unit.
void ReleaseEngagedPlanMarker(CButai* unit) {
  if (!HasCorpsTargetMark(unit)) return;
  const CGundan* corps = unit->GetGundan();
  if (!IsValidRecord(corps) || corps->GetTarget() == nullptr) return;
  if (IsSeiryokuHostileToButai(corps->GetSeiryoku(), corps->GetTarget()))
    ReleaseUnitFromTarget(unit);
}

// The engagement's army units into `units`, emptied first.
void CollectKaisenParticipantUnits(const CKaisen* kaisen, std::vector<CButai*>& units) {
  units.clear();
  for (auto it = kaisen->ParticipantsBegin(); it != kaisen->ParticipantsEnd(); ++it)
    if (CButai* unit = AsButai(it->object); unit != nullptr) units.push_back(unit);
}

}  // namespace

// The world's units as the membership rebuilds ask for them, each part gathered in one walk
// of the unit list on its first question: the active units at each station (in list order)
// and the number of units linked to each object as their group head (asked only where an
// engagement holds a conflict). The stations are buckets of a table hashed by address, each
// holding its units in list order in one run of a shared array; the heads a sorted list,
// searched by halving. It also lends every rebuild of the step the same work lists. The
// registry keeps one between steps, so that its storage is allocated once a game.
class CKaisenUnitIndex {
 public:
  // Forgets what it gathered (the world's units have changed), keeping its storage.
  void Reset() {
    stationsBuilt_ = false;
    headsBuilt_ = false;
    heads_.clear();
  }

  // The rebuild's queue of group heads, its leaving members and its two sides, emptied.
  struct WorkLists {
    std::vector<CButai*> queue;
    std::vector<CMapObject*> leaving;
    std::array<std::vector<CMapObject*>, 2> sides;
  };
  WorkLists& TakeWorkLists() {
    work_.queue.clear();
    work_.leaving.clear();
    for (std::vector<CMapObject*>& side : work_.sides) {
      side.clear();
      side.reserve(static_cast<std::size_t>(kKaisenMaxParticipants));
    }
    return work_;
  }

  // The world has a unit list (a world is loaded).
  bool HasUnits() const { return WorldUnits() != nullptr; }
  std::span<CButai* const> AtStation(const CMapGraphElement* station) {
    BuildStations();
    if (buckets_.empty()) return {};
    const StationBucket& bucket = buckets_[FindBucket(station)];
    if (bucket.stamp != stamp_ || bucket.station != station) return {};
    return {stationUnits_.data() + bucket.first, bucket.count};
  }
  // The units attached to an object: those holding it as their group head.
  std::int32_t CountAttached(const CMapObject* object) {
    if (!object->IsButai()) return 0;
    BuildHeads();
    const auto [from, to] = std::equal_range(heads_.begin(), heads_.end(), object, std::less<>{});
    return static_cast<std::int32_t>(to - from);
  }

 private:
  // One station's units: stationUnits_[first, first + count). A bucket is in use in the
  // build whose stamp it holds.
  struct StationBucket {
    const CMapGraphElement* station = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t stamp = 0;
  };
  // The bucket holding the station, or the free one where it would go (linear probing in a
  // table at most half full).
  std::size_t FindBucket(const CMapGraphElement* station) const {
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i =
        (reinterpret_cast<std::uintptr_t>(station) >> 4) * 0x9E3779B97F4A7C15ull >> 32 & mask;
    while (buckets_[i].stamp == stamp_ && buckets_[i].station != station) i = (i + 1) & mask;
    return i;
  }
  void BuildStations() {
    if (stationsBuilt_) return;
    stationsBuilt_ = true;
    const GameList<CButai*>* units = WorldUnits();
    const std::size_t unitCount = units != nullptr ? units->size() : 0;
    std::size_t size = std::max<std::size_t>(buckets_.size(), 16);
    while (size < 2 * unitCount) size *= 2;
    // A new stamp frees every bucket: the table is cleared only when it grows or the stamps
    // wrap.
    if (size != buckets_.size() || ++stamp_ == 0) {
      buckets_.assign(size, StationBucket{});
      stamp_ = 1;
    }
    used_.clear();
    entries_.clear();
    if (units == nullptr) return;
    // Each unit's bucket in list order, counted per bucket; then each bucket gets its run and
    // the units fill the runs in list order.
    for (CButai* unit : *units) {
      const CMapGraphElement* station = unit->GetStationElement();
      if (station == nullptr || !IsActiveMapObject(unit)) continue;
      const std::size_t i = FindBucket(station);
      StationBucket& bucket = buckets_[i];
      if (bucket.stamp != stamp_) {
        bucket = {station, 0, 0, stamp_};
        used_.push_back(i);
      }
      ++bucket.count;
      entries_.emplace_back(i, unit);
    }
    std::uint32_t first = 0;
    for (const std::size_t i : used_) {
      StationBucket& bucket = buckets_[i];
      bucket.first = first;
      first += bucket.count;
      bucket.count = 0;
    }
    stationUnits_.resize(entries_.size());
    for (const auto& [i, unit] : entries_) {
      StationBucket& bucket = buckets_[i];
      stationUnits_[bucket.first + bucket.count++] = unit;
    }
  }
  void BuildHeads() {
    if (headsBuilt_) return;
    headsBuilt_ = true;
    const GameList<CButai*>* units = WorldUnits();
    if (units == nullptr) return;
    for (CButai* unit : *units)
      if (unit->GetGroupLink() != nullptr && unit->GetGroupLink() != unit)
        heads_.push_back(unit->GetGroupLink());
    std::sort(heads_.begin(), heads_.end(), std::less<>{});
  }

  WorkLists work_;
  bool stationsBuilt_ = false;
  bool headsBuilt_ = false;
  // The station units' buckets in list order, and the buckets in use, while the stations
  // are built.
  std::vector<std::pair<std::size_t, CButai*>> entries_;
  std::vector<std::size_t> used_;
  std::uint32_t stamp_ = 0;
  std::vector<StationBucket> buckets_;
  std::vector<CButai*> stationUnits_;
  std::vector<const CMapObject*> heads_;
};

CKaisenManager::~CKaisenManager() = default;

void CKaisenManager::Step() {
  Update();
  for (CKaisen* k = activeHead_; k != nullptr;) {
    CKaisen* next = k->GetNext();
    k->SetAge(k->GetAge() + 1);
    k->ResolveRound();
    k->Speech();
    k->UpdateSignature();
    k = next;
  }
}

bool CKaisenManager::Update() {
  if (!IsSetUp()) return false;
  const GameList<CButai*>* units = WorldUnits();
  std::vector<CMapObject*> newlyEngaged;
  if (units != nullptr) {
    for (CButai* unit : *units) {
      if (!IsActiveMapObject(unit) || !unit->HasFlags(CButai::kFlagGroupHead) ||
          unit->IsKokujinButai())
        continue;
      CMapObject* opponent = StepOpponentOf(unit);
      if (!IsActiveMapObject(opponent)) continue;
      CKaisen* kaisen = FindKaisenOf(opponent, opponent->IsKyoten());
      if (kaisen == nullptr) kaisen = FindKaisenOf(unit, false);
      if (kaisen != nullptr) {
        if (!kaisen->HasParticipant(unit) && kaisen->CanJoin(unit)) kaisen->AddParticipant(unit);
        continue;
      }
      kaisen = CreateKaisen();
      // No free record: nothing after formation runs in this step.
      if (kaisen == nullptr) return false;
      kaisen->AddParticipant(unit);
      kaisen->AddParticipant(opponent);
      if (opponent->IsKyoten()) {
        kaisen->SetKyoten(static_cast<CKyoten*>(opponent));
        KaisenNoteSiegeStart();
      }
      newlyEngaged.push_back(unit);
      newlyEngaged.push_back(opponent);
    }
  }

  RestoreSoldiers();
  // Each engagement's participants before its rebuild, by slot; a slot no engagement held
  // at the rebuild has an empty list.
  std::array<std::optional<CKaisenScratchList>, kKaisenCapacity> scratch;
  const auto scratchOf = [&scratch](const CKaisen* k) -> CKaisenScratchList& {
    std::optional<CKaisenScratchList>& list = scratch[static_cast<std::size_t>(k->GetSlotIndex())];
    if (!list) list.emplace();
    return *list;
  };
  if (unitIndex_ == nullptr) unitIndex_ = std::make_unique<CKaisenUnitIndex>();
  unitIndex_->Reset();
  for (CKaisen* k = activeHead_; k != nullptr; k = k->GetNext())
    k->UpdateMembers(&scratchOf(k), *unitIndex_);
  RemoveEnded();
  if (units != nullptr)
    for (CButai* unit : *units) unit->SetPartner(nullptr);
  for (CKaisen* k = activeHead_; k != nullptr; k = k->GetNext()) k->PullReinforcements();
  MergeKaisen();
  FreezeBattleUnits();

  // The bookkeeping of each engagement: the armed defections and the pledges of its
  // newcomers (those its membership rebuild took in; all of its participants when it formed
  // in this step), and the corps' plans its units leave. A defection re-evaluates its
  // engagement, which may dissolve that one or another, so the walk goes over the
  // engagements as they stood.
  std::vector<CKaisen*> standing;
  for (CKaisen* k = activeHead_; k != nullptr; k = k->GetNext()) standing.push_back(k);
  bool reevaluated = false;
  std::vector<CButai*> armyUnits;
  for (CKaisen* k : standing) {
    if (reevaluated && !IsKaisenStillActive(*this, k)) continue;
    const CKaisenScratchList& before = scratchOf(k);
    if (CheckNegaeriInKaisen(k, k->GetAge() != 0 ? &before : nullptr) > 0) {
      reevaluated = true;
      if (!IsKaisenStillActive(*this, k)) continue;
    }
    // Neither a pledge's activation (its slot, its reports) nor a unit leaving its corps'
    // plan changes who takes part: the units are gathered once for both walks.
    CollectKaisenParticipantUnits(k, armyUnits);
    for (CButai* unit : armyUnits)
      if (k->GetAge() == 0 || !before.Contains(unit)) CheckFusenActivation(unit);
    for (CButai* unit : armyUnits)
      if (unit->GetMissionKind() != CButai::kNoMission) ReleaseEngagedPlanMarker(unit);
  }

  std::vector<const CMapObject*> spreadDone;
  for (const CMapObject* object : newlyEngaged) {
    if (std::find(spreadDone.begin(), spreadDone.end(), object) != spreadDone.end()) continue;
    spreadDone.push_back(object);
    CKaisen* kaisen = FindKaisenOf(object, false);
    if (kaisen == nullptr) continue;
    SpreadMuskets(kaisen);
  }

  for (CKaisen* k = activeHead_; k != nullptr; k = k->GetNext())
    if (k == focus_ || k->IsRoundPhase()) k->Announce();

  if (focus_ != nullptr) {
    if ((focus_->GetFlags() & kKaisenBattleOffer) != 0) {
      if (--focusCountdown_ < 1) focus_ = nullptr;
    } else {
      focus_ = nullptr;
    }
  }
  return true;
}

void CKaisenManager::RestoreSoldiers() {
  const GameList<CButai*>* units = WorldUnits();
  if (units == nullptr) return;
  for (CButai* unit : *units) {
    const std::uint16_t frozen = unit->GetFrozenSoldiers();
    if (frozen != 0) {
      // Back to the snapshot without touching the full strength.
      if (frozen < unit->GetSoldiers())
        unit->SubtractSoldiers(unit->GetSoldiers() - frozen);
      else
        unit->AddSoldiers(frozen - unit->GetSoldiers());
    }
    unit->SetFrozenSoldiers(0);
    unit->SetFlags(unit->GetFlags() & ~CButai::kFlagFixed);
  }
}

void CKaisenManager::FreezeBattleUnits() {
  for (CKaisen* k = activeHead_; k != nullptr; k = k->GetNext()) {
    if (!k->IsFrozen()) continue;
    for (auto it = k->ParticipantsBegin(); it != k->ParticipantsEnd(); ++it) {
      CButai* unit = AsButai(it->object);
      if (unit == nullptr) continue;
      unit->SetFlags(unit->GetFlags() | CButai::kFlagFixed);
      unit->SetFrozenSoldiers(static_cast<std::uint16_t>(std::min(unit->GetSoldiers(), 65535)));
    }
  }
}

void CKaisenManager::RemoveEnded() {
  for (CKaisen* k = activeHead_; k != nullptr;) {
    CKaisen* next = k->GetNext();
    if (!k->IsFrozen() && (!k->HasParticipants() || k->IsOneSided())) DissolveKaisen(*this, k);
    k = next;
  }
}

void CKaisenManager::MergeKaisen() {
  // An engagement is dissolved when an older one's fighters (its active participants, a
  // tribe's units aside) all take part in it. Dissolving frees only the engagement's own
  // record, so each engagement's fighters are gathered once, in active order, and a
  // dissolved one is passed over as it has left the active list. A listed object has one
  // registry entry whatever lists name it, so the fighters are kept as their entries and
  // an engagement's participants mark theirs: taking part is a look at the mark. An older
  // one can cover an engagement only if its first fighter takes part there, so only those
  // whose first fighter is one of the engagement's participants are asked (and those with
  // no fighter, which cover every younger one).
  struct Entry {
    CKaisen* kaisen;
    std::size_t first;  // its fighters in `fighters`
    std::size_t last;
    bool dissolved;
    std::int32_t nextSameFirst;  // the next entry with the same first fighter, or -1
  };
  std::vector<Entry> entries;
  std::vector<std::int32_t> fighters;
  for (CKaisen* k = activeHead_; k != nullptr; k = k->GetNext()) {
    const std::size_t first = fighters.size();
    for (std::int16_t n = participants_.Head(k->slot_); n != KaisenParticipantPool::kNone;
         n = participants_.At(n).next) {
      const CMapObject* o = participants_.At(n).value.object;
      if (IsActiveMapObject(o) && !o->IsKokujinButai())
        fighters.push_back(nodeListings_[static_cast<std::size_t>(n)]);
    }
    entries.push_back({k, first, fighters.size(), false, -1});
  }
  // Per registry entry, the engagements whose first fighter it is (chained through
  // nextSameFirst), and the mark of the last engagement asked about that lists its object.
  std::vector<std::int32_t> byFirstFighter(listings_.size(), -1);
  std::vector<std::int32_t> withoutFighters;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (e.first == e.last) {
      withoutFighters.push_back(static_cast<std::int32_t>(i));
      continue;
    }
    std::int32_t& head = byFirstFighter[static_cast<std::size_t>(fighters[e.first])];
    e.nextSameFirst = head;
    head = static_cast<std::int32_t>(i);
  }
  std::vector<std::uint32_t> marks(listings_.size(), 0);
  std::uint32_t mark = 0;
  for (Entry& e : entries) {
    CKaisen* const kaisen = e.kaisen;
    if (kaisen->IsFrozen()) continue;
    ++mark;
    for (std::int16_t n = participants_.Head(kaisen->slot_); n != KaisenParticipantPool::kNone;
         n = participants_.At(n).next)
      marks[static_cast<std::size_t>(nodeListings_[static_cast<std::size_t>(n)])] = mark;
    const auto covers = [&](const Entry& q) {
      if (q.dissolved || q.kaisen == kaisen || q.kaisen->GetAge() <= kaisen->GetAge()) return false;
      return std::all_of(
          fighters.begin() + static_cast<std::ptrdiff_t>(q.first),
          fighters.begin() + static_cast<std::ptrdiff_t>(q.last),
          [&](std::int32_t listing) { return marks[static_cast<std::size_t>(listing)] == mark; });
    };
    bool covered = std::any_of(withoutFighters.begin(), withoutFighters.end(), [&](std::int32_t q) {
      return covers(entries[static_cast<std::size_t>(q)]);
    });
    for (std::int16_t n = participants_.Head(kaisen->slot_);
         !covered && n != KaisenParticipantPool::kNone; n = participants_.At(n).next) {
      const std::int32_t listing = nodeListings_[static_cast<std::size_t>(n)];
      for (std::int32_t q = byFirstFighter[static_cast<std::size_t>(listing)]; q >= 0 && !covered;
           q = entries[static_cast<std::size_t>(q)].nextSameFirst)
        covered = covers(entries[static_cast<std::size_t>(q)]);
    }
    if (!covered) continue;
    DissolveKaisen(*this, kaisen);
    e.dissolved = true;
  }
}

void CKaisenManager::SetBattleKaisen(CKaisen* kaisen) {
  const std::int32_t state = CKaisenScene::Get().GetState();
  if (state != 0 && state != 9) return;
  if (battle_ != nullptr) {
    battle_->flags_ &= ~kKaisenFrozen;
    for (auto it = battle_->ParticipantsBegin(); it != battle_->ParticipantsEnd(); ++it)
      if (CButai* unit = AsButai(it->object); unit != nullptr)
        unit->SetFlags(unit->GetFlags() & ~CButai::kFlagFixed);
  }
  battle_ = nullptr;
  if (kaisen == nullptr) return;
  std::array<GameList<CMapObject*>, 2> sides;
  kaisen->SplitSides(sides[0], sides[1], nullptr);
  for (GameList<CMapObject*>& side : sides) {
    side.remove_if([](const CMapObject* o) { return !o->IsButai() || o->GetSoldiers() == 0; });
    if (side.empty()) return;
  }
  GameList<CBushou*> first;
  GameList<CBushou*> second;
  kaisen->SplitSideOfficers(first, second, nullptr);
  for (GameList<CBushou*>* officers : {&first, &second}) {
    officers->remove_if([](const CBushou* b) { return !IsValidRecord(b); });
    if (officers->empty()) return;
  }
  battle_ = kaisen;
  if (!kaisen->IsFrozen() && kaisen->HasParticipants() && !kaisen->IsOneSided()) {
    kaisen->flags_ |= kKaisenFrozen;
    for (auto it = kaisen->ParticipantsBegin(); it != kaisen->ParticipantsEnd(); ++it) {
      CButai* unit = AsButai(it->object);
      if (unit == nullptr) continue;
      unit->SetFlags(unit->GetFlags() | CButai::kFlagFixed);
      if (unit->GetFrozenSoldiers() == 0)
        unit->SetFrozenSoldiers(static_cast<std::uint16_t>(std::min(unit->GetSoldiers(), 65535)));
    }
  }
}

void CKaisenManager::RefreshKaisen(CKaisen* kaisen) {
  if (kaisen == nullptr) return;
  RestoreSoldiers();
  CKaisenScratchList scratch;
  CKaisenUnitIndex index;
  if (!kaisen->IsOneSided()) kaisen->UpdateMembers(&scratch, index);
  if (kaisen->IsFrozen() || (kaisen->HasParticipants() && !kaisen->IsOneSided())) {
    if (kaisen->GetKyoten() == nullptr) {
      scratch.ForEach([](CMapObject* o) {
        if (CButai* unit = AsButai(o); unit != nullptr) unit->SetPartner(nullptr);
      });
      kaisen->PullReinforcements();
    }
    MergeKaisen();
    FreezeBattleUnits();
  } else {
    ReleaseKaisen(kaisen);
  }
}

void CKaisen::UpdateMembers(CKaisenScratchList* scratch, CKaisenUnitIndex& index) {
  CKaisenUnitIndex::WorkLists& work = index.TakeWorkLists();
  std::vector<CButai*>& queue = work.queue;
  CKyoten* base = nullptr;
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
    CMapObject* object = it->object;
    if (!IsActiveMapObject(object) || object->IsKokujinButai()) continue;
    if (scratch != nullptr) scratch->Add(object);
    if (object->IsKyoten()) {
      base = static_cast<CKyoten*>(object);
      continue;
    }
    const CButai* unit = AsButai(object);
    if (unit == nullptr) continue;
    CButai* head = unit->GetGroupHead();
    if (!IsActiveMapObject(head) || VectorHolds(queue, head)) continue;
    const bool fights = IsActiveMapObject(head->GetEngagementTarget()) ||
                        head->Actions().Top().GetKind() == kStepActionModeChange;
    if (fights && !head->HasFlags(kStepFlagSpotted) && head->GetPartner() == nullptr)
      queue.push_back(head);
  }
  ReleaseParticipants();

  const auto addOnce = [this](CMapObject* o) {
    if (!HasParticipant(o)) AddParticipant(o);
  };
  for (std::size_t i = 0; i < queue.size(); ++i) {
    CButai* seed = queue[i];
    if (seed->GetStationElement() != nullptr && index.HasUnits()) {
      for (CButai* other : index.AtStation(seed->GetStationElement())) {
        if (other->IsKokujinButai() != seed->IsKokujinButai()) continue;
        if (other != seed && IsButaiHostileToButai(other, seed)) continue;
        addOnce(other);
      }
    } else {
      addOnce(seed);
    }
    for (CMapObject* contact : seed->Neighbours())
      if (contact != nullptr && contact->IsKokujinButai() && IsActiveMapObject(contact))
        addOnce(contact);
    CMapObject* opponent = seed->GetEngagementTarget();
    if (IsActiveMapObject(opponent) && !opponent->IsKyoten()) {
      if (CButai* other = AsButai(opponent); other != nullptr) {
        CButai* head = other->GetGroupHead();
        if (!VectorHolds(queue, head)) queue.push_back(head);
      }
    }
  }

  if (base != nullptr) {
    const CMapGraphElement* vertex = GetKyotenNetworkVertex(base);
    std::vector<CMapObject*>& leaving = work.leaving;
    for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
      const CButai* unit = AsButai(it->object);
      const bool at = unit != nullptr && unit->GetCurrentElement() == vertex;
      if (!at || !IsKyotenHostileToButai(base, it->object)) leaving.push_back(it->object);
    }
    for (CMapObject* o : leaving) RemoveParticipant(o);
    addOnce(base);
  }
  SetKyoten(base != nullptr && HasParticipant(base) ? base : nullptr);

  // The two sides as the pact test and then each conflict pass find them, in one pair of
  // lists sized for the most participants an engagement holds.
  std::array<std::vector<CMapObject*>, 2>& split = work.sides;
  SplitSides(split[0], split[1], nullptr);
  for (std::size_t s = 0; s < 2; ++s) {
    for (CMapObject* member : split[s]) {
      const bool covered = std::any_of(
          split[1 - s].begin(), split[1 - s].end(),
          [member](const CMapObject* other) { return IsCoveredByPactOf(member, other); });
      if (covered) RemoveParticipant(member);
    }
  }

  // The conflict passes. Every pair of opponents left has passed the pact test above (each
  // was tested against every member of the other side, and removals only shrink the sides),
  // so their hostility is their clans'.
  for (;;) {
    split[0].clear();
    split[1].clear();
    SplitSides(split[0], split[1], nullptr);
    CMapObject* worst = nullptr;
    std::int64_t worstKey = -1;
    std::int32_t candidates = 0;
    for (std::size_t s = 0; s < 2; ++s) {
      for (CMapObject* member : split[s]) {
        std::int32_t c = 0;
        for (const CMapObject* other : split[1 - s])
          if (!AreButaiClansHostile(member, other)) ++c;
        for (const CMapObject* same : split[s])
          if (same != member && IsButaiHostileToButai(member, same)) ++c;
        if (c < 1 || candidates >= kStepConflictCandidates) continue;
        ++candidates;
        const std::int64_t key = std::int64_t{c} * 65536 +
                                 std::int64_t{255 - index.CountAttached(member)} * 256 +
                                 (member->IsPlayerClan() ? 0 : 1);
        if (key > worstKey) {
          worstKey = key;
          worst = member;
        }
      }
    }
    if (worst == nullptr) break;
    RemoveParticipant(worst);
    if (candidates == 1) break;
  }
}

bool CKaisen::PullReinforcements() {
  if (GetKyoten() != nullptr) return false;
  struct Pulled {
    CButai* unit;
    CButai* partner;
  };
  std::vector<Pulled> pulled;
  const auto collectFrom = [&](CButai* a, CKaidou* fallbackRoad, std::int32_t minWidth,
                               CButai* partnerForNew) {
    if (!IsActiveMapObject(a) || !a->HasFlags(CButai::kFlagGroupHead) ||
        !IsActiveMapObject(a->GetEngagementTarget()) || a->GetStationElement() != nullptr)
      return;
    CEntityRef self;
    self.SetButai(a);
    for (const CEntityRef& ref : a->Contacts()) {
      CButai* b = ref.GetButaiRaw();
      if (!IsActiveMapObject(b) || b == a) continue;
      CKaidou* road = b->GetCurrentRoad() != nullptr ? b->GetCurrentRoad() : fallbackRoad;
      if (GetKaidouWidthClass(road) <= minWidth) continue;
      if (!b->HasContact(self) || b->GetContactCountdown() != 0 || HasParticipant(b)) continue;
      if (std::any_of(pulled.begin(), pulled.end(), [b](const Pulled& p) { return p.unit == b; }))
        continue;
      pulled.push_back({b, partnerForNew});
      b->SetPartner(partnerForNew);
    }
  };
  std::vector<CButai*> first;
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it)
    if (CButai* a = AsButai(it->object); a != nullptr && a->GetCurrentRoad() != nullptr)
      first.push_back(a);
  for (CButai* a : first) collectFrom(a, a->GetCurrentRoad(), 1, a);
  const std::size_t firstCount = pulled.size();
  for (std::size_t i = 0; i < firstCount; ++i) {
    CButai* c = pulled[i].unit;
    CButai* partner = c->GetPartner();
    collectFrom(c, partner != nullptr ? partner->GetCurrentRoad() : nullptr, 2, partner);
  }
  for (const Pulled& p : pulled) {
    if (CanJoin(p.unit)) {
      AddParticipant(p.unit);
    } else {
      p.unit->SetPartner(nullptr);
    }
  }
  return true;
}

void CKaisen::UpdateSignature() {
  std::int32_t sum = 0;
  const auto add = [&sum](std::int64_t v) {
    sum =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(v));
  };
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
    const CMapObject* o = it->object;
    if (o == nullptr) continue;
    add(o->GetSoldiers());
    if (const CSeiryoku* clan = o->GetSeiryoku(); clan != nullptr) add(clan->GetIndex());
    if (o->IsKyoten()) {
      add(GetMainBuildingTaikyuu(static_cast<const CKyoten*>(o)));
    } else if (const CButai* unit = AsButai(o); unit != nullptr) {
      add(std::int64_t{unit->GetIndex() + 1} *
          (unit->Actions().Top().GetKind() + (unit->GetFlags() & 0x4008F1u)));
    }
    std::int32_t position = 1;
    std::int32_t officers = 0;
    for (const CBushou* b : o->GetResidents()) {
      if (b == nullptr) continue;
      add(b->GetIndex() + std::int64_t{position} * b->GetTousotsu());
      ++position;
      ++officers;
    }
    add(flags_ & kKaisenFrozen);
    add(static_cast<std::int64_t>(o->HostileContacts().size()));
    add(o->GetPendingLoss());
    add(officers);
  }
  if (sum != signature_)
    flags_ |= kKaisenChanged;
  else
    flags_ &= ~kKaisenChanged;
  signature_ = sum;
}
