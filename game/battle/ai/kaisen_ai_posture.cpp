// The battle AI's posture and roles: how the thinker's side stands against the enemy in the
// melee clusters of the last assessment, and each of its units' part in the clusters near it.
#include "game/battle/ai/kaisen_ai.h"

#include <algorithm>

namespace {

// A lone unit presses on (detail 2) when it has lost more than a quarter of what it can lose
// before routing and is still keen: flag 0x400 or a potential of effect 0 above 10.
constexpr std::int64_t kPostureLossRatio = 256;
constexpr std::uint32_t kPostureKeenEffect = 0;
constexpr std::int32_t kPostureKeenLevel = 10;
// Above this command gauge the side holds as balanced whatever the strengths.
constexpr std::int32_t kPostureGaugeBalanced = 2500;

bool PostureLoneUnitPresses(const CKaisenButai& unit) {
  const std::int64_t room = std::int64_t{unit.maxTroops} - unit.routThreshold;
  if (room == 0) return false;
  const std::int64_t ratio = 1024 + (std::int64_t{unit.routThreshold} - unit.troops) * 1024 / room;
  return ratio > kPostureLossRatio &&
         ((unit.flags & kUnitFlagA) != 0 ||
          unit.PotentialEffectLevel(kPostureKeenEffect) > kPostureKeenLevel);
}

// A candidate's claim to lead a balanced cluster: the strong flag above its power / 16.
std::uint32_t PostureLeadKey(const KaisenUnitEval& e) {
  return (e.strong != 0 ? 0x80000000u : 0u) | (static_cast<std::uint32_t>(e.power) / 16);
}

}  // namespace

void CKaisenAi::AssignPostureAndRoles() {
  const CKaisenButaiManager& manager = GetUnitManager();
  const auto own = std::size_t(side_);
  const auto enemy = std::size_t(EnemySide());
  role.fill(KaisenRole::kNone);
  posture = {};
  std::array<KaisenUnitBucket, 2> free;
  std::array<std::int32_t, 2> count{};
  std::array<std::int32_t, 2> visible{};
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    if (!KaisenAiInPlay(*unit)) continue;
    const auto side = std::size_t(unit->side & 1);
    ++count[side];
    if ((unit->flags & kUnitConcealed) == 0) ++visible[side];
    if (unit->panicTime != 0)
      role[std::size_t(unit->index)] = KaisenRole::kHold;
    else
      free[side].Add(unit);
  }

  KaisenPosture& stand = posture[own];
  if (visible[enemy] == 0) {
    stand = {4, 0};
  } else if (count[own] == 1) {
    const auto* first = free[own].Head();
    stand = {2, first != nullptr && PostureLoneUnitPresses(*first->payload) ? 2 : 1};
  } else {
    std::uint32_t ownStrength = 0;
    std::uint32_t enemyStrength = 0;
    for (const KaisenCluster* c = clusterPool[0].Head(); c != nullptr; c = c->next) {
      ownStrength += static_cast<std::uint32_t>(c->sides[own].sumA + c->sides[own].sumB) / 2;
      enemyStrength += static_cast<std::uint32_t>(c->sides[enemy].sumA + c->sides[enemy].sumB) / 2;
    }
    ownStrength >>= 10;
    enemyStrength >>= 10;
    const CKaisenButai* enemyCommander = sideSummary[enemy].commanderUnit;
    if (ownStrength == 0 && enemyStrength == 0)
      stand = {1, 0};
    else if (ownStrength > enemyStrength * 5 / 4)
      stand = {1, 2};
    else if (ownStrength > enemyStrength * 4 / 5 ||
             manager.sideRecord[own].gauge > kPostureGaugeBalanced)
      stand = {2, 3};
    else if (enemyCommander != nullptr && enemyCommander->EngagedByList().Count() > 0)
      stand = {2, 2};
    else if (count[own] < 3 && ownStrength < enemyStrength / 3)
      stand = {3, 2};
    else
      stand = {3, 4};
  }

  const CKaisenButai* ownCommander = sideSummary[own].commanderUnit;
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    if (!IsOwnUnitInPlay(*unit) || free[own].Find(unit) == nullptr) continue;
    const auto i = std::size_t(unit->index);
    KaisenCluster* near = clusterOf[1][i];
    const KaisenCluster* melee = clusterOf[0][i];
    if (near == nullptr) break;
    // The cluster's own units still free, in bucket order; each takes one role and leaves.
    KaisenUnitBucket& members = near->sides[own].Members();
    const auto give = [&](CKaisenButai* member, KaisenRole given) {
      role[std::size_t(member->index)] = given;
      free[own].Remove(member);
    };
    const auto forFreeMembers = [&](auto&& f) {
      for (auto* m = members.Head(); m != nullptr; m = m->next)
        if (free[own].Find(m->payload) != nullptr) f(m->payload);
    };
    switch (stand.postureClass) {
      case 1:
        forFreeMembers([&](CKaisenButai* m) { give(m, KaisenRole::kLead); });
        break;
      case 2: {
        CKaisenButai* lead = nullptr;
        std::uint32_t bestKey = 0;
        forFreeMembers([&](CKaisenButai* m) {
          if (m == ownCommander) return;
          const std::uint32_t key = PostureLeadKey(unitEval[std::size_t(m->index)]);
          if (key > bestKey) {
            bestKey = key;
            lead = m;
          }
        });
        forFreeMembers([&](CKaisenButai* m) {
          give(m, m == lead ? KaisenRole::kLead : KaisenRole::kSupport);
        });
        break;
      }
      case 3:
        forFreeMembers([&](CKaisenButai* m) { give(m, KaisenRole::kSupport); });
        break;
      default:
        if (melee == nullptr) {
          forFreeMembers([&](CKaisenButai* m) { give(m, KaisenRole::kFree); });
        } else {
          give(unit, melee->sides[enemy].sumB < melee->sides[own].sumB ? KaisenRole::kSupport
                                                                       : KaisenRole::kHold);
        }
        break;
    }
  }
}
