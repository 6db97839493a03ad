// RelationCache: clan-pair hostility cache, tribe alignment, order indexes, deferred
// incursion reports and province refreshes. Unit presence lives in unit_presence.cpp.
#include "game/world/map/relation_cache.h"

#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/voice_cues.h"
#include "game/world/world_accessors.h"
#include "game/world/world_lists.h"

#include <algorithm>
#include <string>

namespace {

// Lowest support rate at which a tribe's slot counts as aligned; a slot at exactly 50 qualifies.
constexpr std::int8_t kAlignmentSupport = 50;

constexpr std::int32_t kMsgIncursionOne = 16646;
constexpr std::int32_t kMsgIncursionMany = 16669;
constexpr std::int32_t kMsgNodeOrderTitle = 19252;
constexpr std::int32_t kMsgNodeOrderBody = 19253;
constexpr std::int32_t kMsgRoadOrderTitle = 19254;
constexpr std::int32_t kMsgRoadOrderBody = 19255;
constexpr std::int32_t kSeOrderInterrupted = 17;
constexpr std::int32_t kSeIncursion = 24;
constexpr std::int32_t kSeModeAlways = 3;

constexpr std::int32_t kMeireiKindYousho = 0;
constexpr std::int32_t kMeireiKindKaidou = 9;

bool IsKuniValid(const CKuni* kuni) { return IsValidRecord(kuni); }

}  // namespace

// The two raw word pointers are nulled first because they point into the pair tables released
// right after them.
RelationCache::~RelationCache() {
  knownWords_ = nullptr;
  valueWords_ = nullptr;
  pairKnown_.Release();
  pairValues_.Release();
  nearestKyoten_.Release();
  kokujinAlignment_.Release();
}

// The steps run in sequence and stop at the first failure without undoing the earlier ones;
// Release frees what had been set up. Each keyed store gets one list per record index (road, node,
// province or tribe), so those indexes serve directly as keys.
int RelationCache::Init(obgl::IMemoryAllocator* allocator) {
  if (allocator == nullptr) return 0;
  if (kokujinAreas_.Init(2048, kKokujinCount, allocator, false) == 0) return 0;
  if (kokujinAlignment_.Init(kKokujinCount, allocator) == 0) return 0;
  // The arrays are addressed by index, so they need their full size and not only room for it. A
  // size of 0 is also how other methods recognise that Init has not set the table up.
  kokujinAlignment_.SetSize(kKokujinCount);
  if (roadUnits_.Init(700, kKaidouCount, allocator, false) == 0) return 0;
  if (nearestKyoten_.Init(kKaidouCount, allocator) == 0) return 0;
  nearestKyoten_.SetSize(kKaidouCount);
  if (nodeUnits_.Init(kNodeGroupMax, kNodeCount, allocator, false) == 0) return 0;
  if (nearNodeUnits_.Init(1000, kNodeCount, allocator, false) == 0) return 0;
  if (kuniUnits_.Init(700, kKuniCount, allocator, false) == 0) return 0;
  if (nodeOrders_.Init(3622, kNodeCount, allocator, false) == 0) return 0;
  if (roadOrders_.Init(3622, kKaidouCount, allocator, false) == 0) return 0;
  if (kuniRefresh_.Init(static_cast<std::int32_t>(kKuniCount), allocator) == 0) return 0;
  if (incursions_.Init(kIncursionBases, allocator) == 0) return 0;
  if (pairValues_.Init(kPairWords, allocator) == 0) return 0;
  pairValues_.SetSize(kPairWords);
  if (pairKnown_.Init(kPairWords, allocator) == 0) return 0;
  pairKnown_.SetSize(kPairWords);
  // Set last, once both tables have their size: IsHostileCached reads the bits through these
  // pointers, and while they are null it sends each query to LookUpPair.
  knownWords_ = &pairKnown_.Element(0);
  valueWords_ = &pairValues_.Element(0);
  return 1;
}

void RelationCache::Release() {
  knownWords_ = nullptr;
  valueWords_ = nullptr;
  pairKnown_.Release();
  pairValues_.Release();
  incursions_.Release();
  kuniRefresh_.Release();
  roadOrders_.Release();
  nodeOrders_.Release();
  kuniUnits_.Release();
  nearNodeUnits_.Release();
  nodeUnits_.Release();
  nearestKyoten_.Release();
  roadUnits_.Release();
  kokujinAlignment_.Release();
  kokujinAreas_.Release();
}

void RelationCache::Reset() {
  ForgetPairs();
  // Groups queued but not reported are dropped with their units, so that no report after
  // a load or a new game names a unit of the previous one.
  incursions_.Clear();
  kuniRefresh_.Clear();
  roadOrders_.ClearAll();
  nodeOrders_.ClearAll();
  nearNodeUnits_.ClearAll();
  nodeUnits_.ClearAll();
  roadUnits_.ClearAll();
  kokujinAreas_.ClearAll();
}

// ---- clan pairs ---------------------------------------------------------------------

void RelationCache::ForgetPairs() {
  // Clearing the known bits is enough. Old value bits stay behind but are not read until
  // LookUpPair writes the value and sets the known bit again. Without tables the loop does
  // nothing.
  for (std::uint32_t w = 0; w < pairKnown_.Size(); ++w) pairKnown_.Element(w) = 0;
}

// Reached from IsHostileCached only when the answer is not known: a miss, pairs gone
// stale, no tables, or a clan outside the table.
int RelationCache::LookUpPair(const CSeiryoku* a, const CSeiryoku* b, bool strict) {
  // The rule runs before the table checks, so a caller gets a correct answer even when it can't be
  // stored. Both clans are non-null and different here, as IsHostileCached has already answered
  // those cases.
  const bool hostile = EvaluateSeiryokuHostility(a, b, strict) == HostilityReason::Hostile;
  const std::int32_t ia = a->GetIndex();
  const std::int32_t ib = b->GetIndex();
  constexpr auto kClans = static_cast<std::int32_t>(kClanCount);
  if (pairKnown_.Size() == 0 || ia < 0 || ib < 0 || ia >= kClans || ib >= kClans)
    return hostile ? 1 : 0;
  // MarkPairsStale only raises a flag, so many relation changes in a row cost a single wipe, done
  // here at the next lookup that can store its answer. The wipe must come before the new bit is
  // set, or it would erase it.
  if (pairsStale_ != 0) {
    pairsStale_ = 0;
    ForgetPairs();
  }
  // One bit per ordered pair and flag, so both orders keep their own answer.
  const std::uint32_t k = static_cast<std::uint32_t>((ia * kClans + ib) * 2 + (strict ? 1 : 0));
  // With a = 1, b = 2 and strict, k is (1 * 120 + 2) * 2 + 1 = 245, which is word 7, bit 21; the
  // reverse pair gives 483, word 15, bit 3. The largest k, 28,799, is the last bit of word 899.
  // IsHostileCached computes the same k, so the two formulas must change together.
  const std::uint32_t w = k / 32;
  const std::uint32_t mask = 1u << (k % 32);
  pairKnown_.Element(w) |= mask;
  std::uint32_t& values = pairValues_.Element(w);
  // A "not hostile" answer has to clear its bit explicitly, since a value from before the last
  // wipe may still be there.
  values = hostile ? values | mask : values & ~mask;
  return hostile ? 1 : 0;
}

// ---- tribes -------------------------------------------------------------------------

void RelationCache::UpdateKokujinAlignment(CMapObject* object) {
  if (!IsKokujinObject(object) || kokujinAlignment_.Size() == 0) return;
  const auto* tribe = static_cast<const CKokujin*>(object);
  KokujinAlignment& e = kokujinAlignment_.Element(static_cast<std::uint32_t>(tribe->GetIndex()));
  const std::int32_t t = GetParam(ParamId::KOKUJIN_H07_ENGUN_KANOU_SHIJIRITSU);
  // The remembered slot is kept as long as its rate holds at 50, so an alignment doesn't jump
  // between clans. If slot 2 was chosen and still has 55, a rise of slot 1 to 60 changes nothing.
  // Slot 0 needs no shortcut because the scan below starts with it.
  if (e.slot > 0 && e.slot < CKokujin::kSupportSlots) {
    const KokujinSupport s = tribe->GetSupport(e.slot);
    if (s.rate >= kAlignmentSupport) {
      e.aligned = s.seiryoku;
      if (s.rate >= t) e.reinforcement = s.seiryoku;
      return;
    }
  }
  // Starting from an empty entry means a tribe with no qualifying slot ends up with no clans and
  // slot -1.
  e = {nullptr, nullptr, -1};
  for (std::int32_t slot = 0; slot < CKokujin::kSupportSlots; ++slot) {
    const KokujinSupport s = tribe->GetSupport(slot);
    // The first qualifying slot wins, not the highest. Rates of 40, 55 and 60 in slots 0 to 2
    // choose slot 1, and its clan also becomes the reinforcement clan only if 55 reaches the
    // parameter's threshold.
    if (s.seiryoku == nullptr || s.rate < kAlignmentSupport) continue;
    e.aligned = s.seiryoku;
    if (s.rate >= t) e.reinforcement = s.seiryoku;
    e.slot = slot;
    return;
  }
}

void RelationCache::UpdateAllKokujinAlignments(const CKuni* kuni) {
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  ForEachInList<CMapObject>(WorldList::Kokujin, [&](CMapObject* tribe) {
    if (!IsActiveMapObject(tribe)) return;
    if (kuni != nullptr && map->GetKuni(tribe) != kuni) return;
    UpdateKokujinAlignment(tribe);
  });
}

// Lists, under each active tribe's index, the province it stands in followed by the provinces
// linked to that one. Tribes without a valid province get an empty list.
void RelationCache::RebuildKokujinAreas() {
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  kokujinAreas_.ClearAll();
  ForEachInList<CMapObject>(WorldList::Kokujin, [&](CMapObject* tribe) {
    if (!IsActiveMapObject(tribe)) return;
    CKuni* kuni = map->GetKuni(tribe);
    if (!IsKuniValid(kuni)) return;
    const auto key = static_cast<std::uint32_t>(tribe->GetIndex());
    kokujinAreas_.Append(ToPoolValue(kuni), key);
    auto append = [&](CKuni* linked) { kokujinAreas_.Append(ToPoolValue(linked), key); };
    map->VisitLinkedKuni(kuni, MakeVisitor<CKuni, decltype(append)>(), &append);
  });
  // A separate pass, so that tribes skipped above for lack of a valid province still get their
  // alignment updated.
  ForEachInList<CMapObject>(WorldList::Kokujin, [&](CMapObject* tribe) {
    if (IsActiveMapObject(tribe)) UpdateKokujinAlignment(tribe);
  });
}

// ---- roads --------------------------------------------------------------------------

void RelationCache::RebuildNearestKyoten() {
  // Compares each valid road's map point with every base in the list. Entries of invalid roads are
  // left as they were, and with no bases a valid road gets null.
  IMapContract* map = GetMapContract();
  if (map == nullptr || nearestKyoten_.Size() == 0) return;
  for (std::uint32_t i = 0; i < kKaidouCount; ++i) {
    const CKaidou* road = LookupRecord<CKaidou>(static_cast<std::int32_t>(i));
    if (!IsValidRecord(road)) continue;
    const MapPoint p = map->GetKaidouMapPoint(road);
    CMapObject* nearest = nullptr;
    std::int64_t best = 0;
    ForEachInList<CMapObject>(WorldList::Kyoten, [&](CMapObject* base) {
      const MapPoint q = map->GetMapPoint(base);
      // Squared distances order the same way as real ones, so no root is needed: offsets of 300
      // and 400 give 250,000. The strict comparison below lets the earlier base in the list win a
      // tie.
      const std::int64_t d = VecLengthSquared({q.x - p.x, q.y - p.y});
      if (nearest == nullptr || d < best) {
        nearest = base;
        best = d;
      }
    });
    nearestKyoten_.Element(i) = nearest;
  }
}

// ---- orders -------------------------------------------------------------------------

void RelationCache::RefreshMeireiIndexes() {
  IMapContract* map = GetMapContract();
  // The indexes are rebuilt only when marked dirty. Without a map contract the flag stays set, so
  // a later call still does the rebuild.
  if (meireiDirty_ == 0 || map == nullptr) return;
  meireiDirty_ = 0;
  nodeOrders_.ClearAll();
  roadOrders_.ClearAll();
  ForEachInList<CMeirei>(WorldList::Meirei, [&](CMeirei* order) {
    if (!map->IsMeireiValid(order)) return;
    if (map->IsMeireiKind(order, kMeireiKindKaidou)) {
      if (const CKaidou* road = map->GetMeireiTargetRoad(order)) {
        roadOrders_.Append(ToPoolValue(order), static_cast<std::uint32_t>(road->GetIndex()));
      }
    }
    if (map->IsMeireiKind(order, kMeireiKindYousho)) {
      const std::int32_t node = map->GetMeireiTargetNode(order);
      if (node >= 0) nodeOrders_.Append(ToPoolValue(order), static_cast<std::uint32_t>(node));
    }
  });
}

// Shared by the road and node variants: walks the orders indexed under one key and aborts those
// the unit is hostile to. Both callers have already turned away a null map contract. Exactly one
// of road and vertex is set, and it selects the place names used in the notice.
void RelationCache::InterruptMeirei(CMapObject* unit, KeyedListStore& orders, std::uint32_t key,
                                    std::int32_t titleMsg, std::int32_t bodyMsg,
                                    const MapPoint& point, const CKaidou* road,
                                    const CMapGraphVertex* vertex) {
  IMapContract* map = GetMapContract();
  // Must precede the walk: orders refers to one of the two indexes rebuilt here, and a rebuild
  // clears the lists being walked.
  RefreshMeireiIndexes();
  for (PoolNode* node = orders.Head(key); node != nullptr;) {
    // Read before the body runs, because Remove may take this node out of the list.
    PoolNode* next = node->next;
    CMeirei* order = node->As<CMeirei>();
    if (IsButaiHostileToMeirei(unit, order)) {
      orders.Remove(node, key);
      CBushou* officer = map->GetMeireiFirstOfficer(order);
      // These conditions decide only whether a notice appears; a hostile order is aborted either
      // way.
      if (map->IsMeireiValid(order) && map->IsMeireiMainCorps(order) && officer != nullptr) {
        ISimPresentation& ui = GetSimPresentation();
        std::string title;
        std::string body;
        if (road != nullptr) {
          const char* end0 = road->GetEndName(0);
          const char* end1 = road->GetEndName(1);
          const MsgArg titleArgs[] = {MsgArg::Text(end0), MsgArg::Text(end1)};
          title = ui.GetMsg(titleMsg, titleArgs, 2);
          const MsgArg bodyArgs[] = {MsgArg::Of(officer), MsgArg::Text(end0), MsgArg::Text(end1)};
          body = ui.GetMsg(bodyMsg, bodyArgs, 3);
        } else {
          const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Text(GetElementNodeName(vertex))};
          title = ui.GetMsg(titleMsg, args, 2);
          body = ui.GetMsg(bodyMsg, args, 2);
        }
        // A notice at the place: the heading is the entry's text, the body its title.
        PostActionLogNotice(&point, 0, 0, title.c_str(), map->GetMeireiClan(order), body.c_str());
        ui.PlaySe(kSeOrderInterrupted, 0, kSeModeAlways);
      }
      // Comes after the notice, which still reads the officer and the clan from the order.
      map->AbortMeirei(order);
    }
    node = next;
  }
}

void RelationCache::InterruptRoadMeirei(CMapObject* unit, CKaidou* road) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || road == nullptr) return;
  InterruptMeirei(unit, roadOrders_, static_cast<std::uint32_t>(road->GetIndex()),
                  kMsgRoadOrderTitle, kMsgRoadOrderBody, map->GetKaidouMapPoint(road), road,
                  nullptr);
}

void RelationCache::InterruptNodeMeirei(CMapObject* unit, CMapGraphVertex* vertex) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || vertex == nullptr) return;
  InterruptMeirei(unit, nodeOrders_, static_cast<std::uint32_t>(vertex->mapNodeIndex),
                  kMsgNodeOrderTitle, kMsgNodeOrderBody, vertex->mapPoint, nullptr, vertex);
}

// ---- incursions ---------------------------------------------------------------------

void RelationCache::QueueIncursion(CMapObject* base, CMapObject* unit) {
  // The pointers are stored as plain integers and turned back in ReportIncursion, so base and unit
  // must still exist as objects until the queue is reported or cleared.
  incursions_.Add(reinterpret_cast<PoolValue>(base), reinterpret_cast<PoolValue>(unit));
}

void RelationCache::ReportIncursion(const PooledGroupList::GroupNode& group) {
  IMapContract* map = GetMapContract();
  auto* base = reinterpret_cast<CMapObject*>(group.key);
  CSeiryoku* owner = GetMapObjectClan(base);
  // Only bases that belong to the player at reporting time are announced; for others the
  // consequences below are skipped as well.
  if (!IsActiveMapObject(base) || owner == nullptr || !owner->IsPlayer()) return;
  std::int32_t sum = 0;
  CMapObject* last = nullptr;
  CSeiryoku* attackers[kClanCount] = {};
  constexpr auto kMaxAttackers = static_cast<std::int32_t>(kClanCount);
  std::int32_t attackerCount = 0;
  for (const PoolValue value : group.values) {
    auto* unit = reinterpret_cast<CMapObject*>(value);
    // Activity and hostility are tested now and not taken from the time of queuing, as either may
    // have changed since. Units that fail add no soldiers and no attacking clan.
    if (!IsActiveMapObject(unit) || !IsKyotenHostileToButai(base, unit)) continue;
    sum += map->GetDisplayedSoldiers(unit);
    last = unit;
    CSeiryoku* clan = GetMapObjectClan(unit);
    if (IsValidRecord(clan) &&
        std::find(attackers, attackers + attackerCount, clan) == attackers + attackerCount &&
        attackerCount < kMaxAttackers) {
      attackers[attackerCount++] = clan;
    }
  }
  const CKyoten* kyoten = AsKyoten(base);
  CBushou* reporter = kyoten != nullptr ? kyoten->GetJoushu() : nullptr;
  if (reporter == nullptr) reporter = GetBushou(kDefaultReporter);
  // With no remaining attacker, or no soldiers to show, the whole report ends here, including the
  // consequences.
  if (!IsActiveMapObject(last) || sum <= 0) return;
  if (IsValidRecord(reporter)) {
    ISimPresentation& ui = GetSimPresentation();
    ui.PlaySe(kSeIncursion, 0, kSeModeAlways);
    PlaySystemVoiceCue(SystemVoiceCue::k0);
    const CBushou* lord = owner->GetDaimyou();
    const char* text = nullptr;
    // The single text names the unit itself; the other names only the base and the total. The
    // choice follows the number of units queued.
    if (group.values.size() < 2) {
      const MsgArg args[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Of(last),
                             MsgArg::Of(base), MsgArg::Number(sum)};
      text = ui.GetMsg(kMsgIncursionOne, args, 5);
    } else {
      const MsgArg args[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Of(base),
                             MsgArg::Number(sum)};
      text = ui.GetMsg(kMsgIncursionMany, args, 4);
    }
    const MapPoint point = map->GetMapPoint(last);
    ui.ShowBushouMessageAt(text, reporter, &point);
  }
  // Runs even when no valid reporter was found for the message. Each attacking clan counts once:
  // three units from two clans give two calls.
  for (std::int32_t i = 0; i < attackerCount; ++i)
    map->ApplyAttackConsequences(attackers[i], owner);
  map->RunAttackedBaseFollowUp(base);
}

// Without a map contract the queued groups are dropped unreported, since the queue is cleared in
// both cases.
void RelationCache::ReportIncursions() {
  if (GetMapContract() != nullptr) {
    for (const auto* group = incursions_.Head(); group != nullptr; group = group->next)
      ReportIncursion(*group);
  }
  incursions_.Clear();
}

// ---- province refresh ---------------------------------------------------------------

void RelationCache::QueueKuniRefresh(const CKuni* kuni) {
  if (kuni == nullptr) return;
  // A province is queued at most once, so repeated requests before the next processing cost only
  // this walk.
  for (PoolNode* n = kuniRefresh_.Head(); n != nullptr; n = n->next) {
    if (n->value == ToPoolValue(kuni)) return;
  }
  // If Push yields no node, the request is dropped.
  if (PoolNode* n = kuniRefresh_.Push(true)) n->value = ToPoolValue(kuni);
}

void RelationCache::ProcessKuniRefresh() {
  IMapContract* map = GetMapContract();
  auto markKuni = [](CKuni* kuni) {
    if (kuni == nullptr) return;
    for (CKyoten* base : kuni->Bases()) {
      if (base != nullptr) base->SetRefreshPending(true);
    }
  };
  // Flags the bases of each queued province and, with a map contract, of the provinces linked to
  // it. A province reached twice is harmless because the flag is merely set again.
  for (PoolNode* n = kuniRefresh_.Head(); n != nullptr; n = n->next) {
    CKuni* kuni = n->As<CKuni>();
    markKuni(kuni);
    if (map != nullptr)
      map->VisitLinkedKuni(kuni, MakeVisitor<CKuni, decltype(markKuni)>(), &markKuni);
  }
  kuniRefresh_.Clear();
}
