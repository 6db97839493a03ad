// The battle AI's situation assessment: every unit evaluated and tracked on the zone graph,
// the side summaries with their commander units and defended anchors, and the engagement
// clusters of both modes.
#include "game/battle/ai/kaisen_ai.h"

#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/units/unit_queries.h"
#include "game/core/formula.h"
#include "game/world/formula_values.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <climits>

using battle_math::IntVec;

namespace {

// Ids of the two formulas run for each unit in play. Their results land in evalA and evalB and are
// summed per side and per cluster, so both must stay cheap enough to run for the whole field.
constexpr std::int32_t kAssessFormulaA = 1;
constexpr std::int32_t kAssessFormulaB = 2;
// The effect kinds whose potential levels make a unit's power, and the level of a strong one.
constexpr std::uint32_t kAssessPowerEffect = 2;
constexpr std::uint32_t kAssessWeaknessEffect = 3;
// A level starts at 100, gains the power effect and loses the weakness effect, so 150 means the
// power effect leads the weakness effect by at least 50.
constexpr std::int32_t kAssessStrongLevel = 150;
// The anchor radii: around the commander unit (the smaller in a running prepared battle at
// a type-2 site) and around the castle (the smaller in a battle of type 4).
constexpr std::int32_t kAssessCommanderRadius = 0x9800;
constexpr std::int32_t kAssessCommanderRadiusSmall = 0x7800;
constexpr std::int32_t kAssessCastleRadius = 0x1B000;
constexpr std::int32_t kAssessCastleRadiusSmall = 0x19800;
// The castle side's anchor: a fixed point of the battle ground (outside the grid).
constexpr IntVec kAssessCastleAnchor{0xD800, -0xD800};
// What the nearest enemy adds to its distance before it narrows a radius.
constexpr std::int32_t kAssessThreatMargin = 8192;
// The prepared battle states and records that leave a side without an anchor.
constexpr std::int32_t kAssessPreparedRunning = 2;
constexpr std::int32_t kAssessNoAnchorRecords[] = {kaisen_ids::kAiNoAnchorRecordFirst,
                                                   kaisen_ids::kAiNoAnchorRecordSecond};
constexpr std::int32_t kAssessSmallCommanderType = 2;
constexpr std::int32_t kAssessSmallCastleType = 4;

// Zone nodes are stored in grid cells while units stand in battle units. The coordinates are
// widened and scaled here so that node and unit points can be compared directly.
IntVec AssessNodePoint(const KaisenZoneNode& node) {
  return {std::int32_t{node.x} * kKaisenCellUnits, std::int32_t{node.z} * kKaisenCellUnits};
}

// The zone node a unit stands at: from its last node, the nearest of that node and its
// neighbours; without one, the first edge of the graph that crosses the unit's footprint,
// else the nearest node of the graph.
const KaisenZoneNode* AssessTrackNode(const CKaisenButai& unit, const KaisenZoneNode* node) {
  const CKaisenTerrainGrid::ZonePool& zones = GetUnitManager().Terrain().ZoneNodes();
  // A known node allows at most one step along a link per call, which keeps the unit on connected
  // ground. A tie keeps the earlier candidate because the comparison is strict, so a unit halfway
  // between two nodes does not flicker.
  if (node != nullptr) {
    const KaisenZoneNode* best = node;
    std::int64_t bestDistance = battle_math::SquaredDistance(AssessNodePoint(*node), unit.position);
    for (const KaisenZoneNode* next : node->forward) {
      if (next == nullptr) continue;
      const std::int64_t d = battle_math::SquaredDistance(AssessNodePoint(*next), unit.position);
      if (d < bestDistance) {
        best = next;
        bestDistance = d;
      }
    }
    return best;
  }
  // The pool may have fewer buckets than there are zone kinds, so the smaller number bounds both
  // scans.
  const std::uint32_t lists = std::min<std::uint32_t>(zones.BucketCount(), kKaisenZoneKinds);
  for (std::uint32_t list = 0; list < lists; ++list) {
    for (auto* n = zones.Head(list); n != nullptr; n = n->next) {
      const IntVec from = AssessNodePoint(n->payload);
      // Each link is tested against the unit's three boxes. On a hit the far end of the link is
      // returned, not the node it starts from, so the unit is tracked as already heading along
      // that edge.
      for (const KaisenZoneNode* g : n->payload.forward) {
        if (g == nullptr) continue;
        for (std::int32_t box = 0; box < 3; ++box)
          if (unit.SegmentCrossesBox(from, AssessNodePoint(*g), box) != 0) return g;
      }
    }
  }
  // This scan is reached when no edge touches the unit. It yields null only if the scanned lists
  // hold no node, and callers such as the zone walk have to allow for that.
  const KaisenZoneNode* nearest = nullptr;
  std::int64_t nearestDistance = 0;
  for (std::uint32_t list = 0; list < lists; ++list) {
    for (auto* n = zones.Head(list); n != nullptr; n = n->next) {
      const std::int64_t d =
          battle_math::SquaredDistance(AssessNodePoint(n->payload), unit.position);
      if (nearest == nullptr || d < nearestDistance) {
        nearest = &n->payload;
        nearestDistance = d;
      }
    }
  }
  return nearest;
}

// Adds the bucket's units that the cluster's side does not hold yet, with their evaluations.
void AssessJoin(KaisenCluster& cluster, const KaisenUnitBucket& units,
                const std::array<KaisenUnitEval, kKaisenUnits>& evals) {
  for (auto* node = units.Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    KaisenClusterSide& side = cluster.sides[std::size_t(unit->side & 1)];
    // Skipping held units also keeps sumA and sumB right: groups overlap heavily, and a unit
    // reached through several neighbours must count once in the cluster it joins.
    if (side.Holds(unit)) continue;
    side.Members().Add(unit);
    const KaisenUnitEval& e = evals[std::size_t(unit->index)];
    side.sumA += e.evalA;
    side.sumB += e.evalB;
  }
}

// Units are filed by side, so comparing side 0 with side 0 and side 1 with side 1 is enough to
// find a common member.
bool AssessShareUnit(const KaisenCluster& a, const KaisenCluster& b) {
  for (std::size_t side = 0; side < 2; ++side)
    for (auto* node = a.sides[side].Members().Head(); node != nullptr; node = node->next)
      if (b.sides[side].Holds(node->payload)) return true;
  return false;
}

bool AssessEngages(const CKaisenButai& unit, const CKaisenButai* other) {
  for (auto* node = unit.EngagedList().Head(); node != nullptr; node = node->next)
    if (node->payload.unit == other) return true;
  return false;
}

void AssessAddContacts(KaisenUnitBucket& bucket, const CKaisenButai::ContactList& list) {
  for (auto* node = list.Head(); node != nullptr; node = node->next) bucket.Add(node->payload.unit);
}

}  // namespace

// The argument slots are shared by all formula calls, so both are written every time. Without the
// release, a call with no second unit would still see the one from an earlier call. An id at or
// past the store's size gives 0.
std::int32_t KaisenAiFormula(std::int32_t id, CKaisenButai* subject, CKaisenButai* second) {
  FormulaArg* args = GetFormulaArgs();
  args[kKaisenSlotSubject].ref.SetBattleUnit(subject);
  args[kKaisenSlotSubject].value = FORMULA_NO_VALUE;
  if (second != nullptr)
    args[kKaisenSlotSecond].ref.SetBattleUnit(second);
  else
    args[kKaisenSlotSecond].ref.Release();
  args[kKaisenSlotSecond].value = FORMULA_NO_VALUE;
  FormulaStore& store = GetFormulaStore();
  return id < store.Size() ? store.Evaluate(id) : 0;
}

CBushou* KaisenAiLeader(const CKaisenButai& unit) {
  return GetSlotBushou(unit, unit.GetLeaderSlot());
}

void CKaisenAi::AssessSituation() {
  CKaisenButaiManager& manager = GetUnitManager();
  // The summaries, cluster links and pools start empty, and the links are dropped before the
  // clusters they point to. unitEval is deliberately not reset, because each unit's last zone node
  // in it is where the tracking resumes.
  sideSummary = {};
  for (auto& mode : clusterOf) mode.fill(nullptr);
  for (KaisenClusterPool& pool : clusterPool) pool.Clear();

  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    if (!KaisenAiInPlay(unit)) continue;
    KaisenUnitEval& e = unitEval[std::size_t(unit.index)];
    e.evalA = KaisenAiFormula(kAssessFormulaA, &unit, nullptr);
    e.evalB = KaisenAiFormula(kAssessFormulaB, &unit, nullptr);
    // Example: a power effect of 80 and a weakness effect of 20 give level 160. With a combatBase
    // of 50 the power is 160 * 50 / 100 = 80, and the unit is strong. A negative level counts as 0
    // for the power.
    const std::int32_t level = unit.PotentialEffectLevel(kAssessPowerEffect) + 100 -
                               unit.PotentialEffectLevel(kAssessWeaknessEffect);
    e.power = std::max(level, 0) * unit.combatBase / 100;
    e.strong = level >= kAssessStrongLevel ? 1 : 0;
    e.node = AssessTrackNode(unit, e.node);
    KaisenSideSummary& summary = sideSummary[std::size_t(unit.side & 1)];
    summary.sumA += e.evalA;
    summary.sumB += e.evalB;
    ++summary.unitCount;
    const CBushou* leader = KaisenAiLeader(unit);
    // Counts the units whose valid leader record reports no location unit. PlaceAnchor compares
    // this count with 1 when there is no castle.
    if (IsValidRecord(leader) && !leader->GetLocationUnitObject()) ++summary.leaderFreeCount;
  }

  // The order matters: anchors compare a unit with the finished side sums, and clusters add up
  // evaluations that the loop above has just refreshed.
  for (std::int32_t k = 0; k < 2; ++k) PlaceAnchor(k);
  for (std::int32_t mode = 0; mode < kKaisenClusterModes; ++mode) BuildClusters(mode);
}

void CKaisenAi::PlaceAnchor(std::int32_t k) {
  CKaisenButaiManager& manager = GetUnitManager();
  const KaisenSetupBlock& block = GetSetupBlock();
  KaisenSideSummary& summary = sideSummary[std::size_t(k)];
  const CBushou* commander = manager.sideRecord[std::size_t(k)].commander;
  // Without a commander the side keeps its counts, with no anchor and zero radii.
  if (!IsValidRecord(commander)) return;
  // The commander's unit is looked up only for a side that does not consist of one unit, in a
  // running prepared battle or with a single free leader and no castle. Otherwise commanderUnit
  // stays null, and the code below turns to the castle or to no anchor.
  if (summary.unitCount != 1 && (block.specialState == kAssessPreparedRunning ||
                                 (summary.leaderFreeCount == 1 && manager.castle == nullptr))) {
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
      CKaisenButai* unit = node->payload;
      if (!unit->IsActive() || KaisenAiLeader(*unit) != commander) continue;
      summary.commanderUnit = unit;
      // A strong unit is pushed into the lead role by the order decisions and preferred as leader
      // by the posture pass. Clearing the flag keeps the commander's unit from being sent forward
      // for its strength alone.
      unitEval[std::size_t(unit->index)].strong = 0;
      break;
    }
  }
  summary.anchor = {};
  // From here each early return leaves the side with a zero anchor and the no-radius value.
  summary.radiusSq = summary.radiusSqVisible = kKaisenAiNoRadius;
  std::int32_t radius = 0;
  const CKaisenButai* commanderUnit = summary.commanderUnit;
  const bool noAnchorRecord =
      block.specialState != 0 &&
      std::find(std::begin(kAssessNoAnchorRecords), std::end(kAssessNoAnchorRecords),
                block.setupRecord.id) != std::end(kAssessNoAnchorRecords);
  // A commander's unit holding more than two fifths of its side's evalB gets no anchor. With sumB
  // at 1000 the limit is 400, so 401 returns here. commanderUnit itself stays set, so other passes
  // can still use it.
  if (commanderUnit != nullptr &&
      static_cast<std::uint32_t>(unitEval[std::size_t(commanderUnit->index)].evalB) >
          static_cast<std::uint32_t>(2 * summary.sumB) / 5) {
    return;
  } else if (noAnchorRecord) {
    return;
  } else if (commanderUnit != nullptr) {
    // The position is copied, so the anchor stays where the unit stood at this assessment even if
    // it moves before the next one.
    summary.anchor = commanderUnit->position;
    radius = block.specialState == kAssessPreparedRunning &&
                     manager.conditions.battleType == kAssessSmallCommanderType
                 ? kAssessCommanderRadiusSmall
                 : kAssessCommanderRadius;
  } else if (manager.castle != nullptr && k == manager.castleSide) {
    summary.anchor = kAssessCastleAnchor;
    radius = manager.conditions.battleType == kAssessSmallCastleType ? kAssessCastleRadiusSmall
                                                                     : kAssessCastleRadius;
  } else {
    return;
  }
  // The product needs 64 bits: the large castle radius is 110592, and its square, 12230590464,
  // does not fit in 32.
  summary.radiusSq = summary.radiusSqVisible = std::int64_t{radius} * radius;
  // Enemies narrow the radius but never widen it. Around a commander with radius 38912, an enemy
  // at distance 20000 gives 28192, which replaces it, while one at 40000 gives 48192 and changes
  // nothing. The added margin leaves the narrowing enemy itself inside the radius.
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if (!KaisenAiInPlay(unit) || unit.side == k) continue;
    const std::int64_t d = battle_math::IntVecLength({unit.position.x - summary.anchor.x,
                                                      unit.position.y - summary.anchor.y}) +
                           std::int64_t{kAssessThreatMargin};
    summary.radiusSq = std::min(summary.radiusSq, d * d);
    // Concealed enemies narrow only radiusSq, so radiusSqVisible is never the smaller of the two.
    // Target choice reads the visible one and so does not react to units the side cannot see.
    if ((unit.flags & kUnitConcealed) == 0)
      summary.radiusSqVisible = std::min(summary.radiusSqVisible, d * d);
  }
}

void CKaisenAi::BuildClusters(std::int32_t mode) {
  CKaisenButaiManager& manager = GetUnitManager();
  KaisenClusterPool& pool = clusterPool[std::size_t(mode)];
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    KaisenUnitBucket group;
    if (!group.IsValid() || !KaisenAiInPlay(*unit)) continue;
    // Mode 0 groups units in melee and mode 1 units near each other. An engagement may be listed
    // by one party only, so mode 0 also searches the other units' lists for this one.
    if (mode == 0) {
      AssessAddContacts(group, unit->EngagedList());
      for (auto* other = manager.LiveUnits().Head(); other != nullptr; other = other->next)
        if (AssessEngages(*other->payload, unit) && group.Find(other->payload) == nullptr)
          group.Add(other->payload);
    } else {
      AssessAddContacts(group, unit->FriendsNearList());
      AssessAddContacts(group, unit->EnemiesNearList());
    }
    group.Add(unit);
    KaisenCluster* chosen = nullptr;
    // The group goes into the first cluster that already holds one of its members. If it bridges
    // two clusters, say B of the first and C of the second, C ends up in both, and the merge pass
    // below joins them.
    for (auto* member = group.Head(); member != nullptr && chosen == nullptr;
         member = member->next) {
      for (KaisenCluster* c = pool.Head(); c != nullptr; c = c->next) {
        if (c->sides[std::size_t(member->payload->side & 1)].Holds(member->payload)) {
          chosen = c;
          break;
        }
      }
    }
    // A melee needs two units, so a unit fighting nobody gets no mode 0 cluster and its clusterOf
    // entry stays null. In mode 1 a lone unit forms a cluster of its own.
    if (chosen == nullptr && group.Count() >= (mode == 0 ? 2u : 1u)) chosen = pool.Take();
    if (chosen != nullptr) AssessJoin(*chosen, group, unitEval);
  }

  for (KaisenCluster* a = pool.Head(); a != nullptr;) {
    KaisenCluster* into = nullptr;
    for (KaisenCluster* b = pool.Head(); b != nullptr && into == nullptr; b = b->next)
      if (b != a && AssessShareUnit(*a, *b)) into = b;
    // The successor is read before the cluster can go back to the pool, since its link cannot be
    // relied on after that.
    KaisenCluster* next = a->next;
    if (into != nullptr) {
      // The members the other cluster lacks join it; the sums are added whole.
      for (std::size_t side = 0; side < 2; ++side) {
        const KaisenClusterSide& from = a->sides[side];
        KaisenClusterSide& to = into->sides[side];
        for (auto* member = from.Members().Head(); member != nullptr; member = member->next)
          if (!to.Holds(member->payload)) to.Members().Add(member->payload);
        to.sumA += from.sumA;
        to.sumB += from.sumB;
      }
      pool.Give(a);
    }
    a = next;
  }

  // Bounds and back links are set only after merging. Earlier, clusterOf could point to a cluster
  // that has since been returned to the pool. The extreme start values let the first member set
  // all four bounds.
  for (KaisenCluster* c = pool.Head(); c != nullptr; c = c->next) {
    c->minX = c->minY = INT_MAX;
    c->maxX = c->maxY = INT_MIN;
    for (const KaisenClusterSide& side : c->sides) {
      for (auto* member = side.Members().Head(); member != nullptr; member = member->next) {
        const CKaisenButai& unit = *member->payload;
        c->minX = std::min(c->minX, unit.position.x);
        c->minY = std::min(c->minY, unit.position.y);
        c->maxX = std::max(c->maxX, unit.position.x);
        c->maxY = std::max(c->maxY, unit.position.y);
        clusterOf[std::size_t(mode)][std::size_t(unit.index)] = c;
      }
    }
  }
}
