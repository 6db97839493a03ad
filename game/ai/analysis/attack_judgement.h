// Whether a computer corps may choose an enemy base as the target of an attack: the
// judgement by the corps' policy and the clan's surroundings, and the full test with
// diplomacy, the player's protections, the approach, outside threats, the front line and
// the forces already committed.
#pragma once

#include "game/core/node_pool.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CGundan;
class CKuni;
class NearbyObjectsMemo;
class CKyoten;
class CSeiryoku;

// The answers of the policy judgement.
enum class AttackPolicyJudgement : std::int32_t {
  Never = 0,
  Allowed = 1,
  NotByPolicyAlone = 2,
};

AttackPolicyJudgement JudgeAttackByPolicy(const CGundan* corps, const CKyoten* target);
// `presetTargets` are the caller's agreed targets (none: no base is). `unused` has no
// effect. Without the full flag the player's grace date and the vassal test are skipped.
bool IsAttackTargetAllowed(const CGundan* corps, const CKyoten* target,
                           const GameList<CKyoten*>* presetTargets, std::int32_t unused, bool full);

// The full test of many targets for one corps, as a target list asks it: the answers that
// depend only on the corps, on a target's owner or on a target's province are learnt once
// per scan instead of once per base. Each answer is the one the single tests give; the
// world must not change while a scan lives.
class AttackTargetScan {
 public:
  static constexpr std::size_t kAttackClanSlots = 120;

  AttackTargetScan(const CGundan* corps, const GameList<CKyoten*>* presetTargets, bool full);

  bool IsAllowed(const CKyoten* target);
  AttackPolicyJudgement JudgeByPolicy(const CKyoten* target);
  // The gates of IsAllowed up to its front-line test, the one gate that changes the world
  // (it refreshes the target's cached front-line flags when they are stale): a caller that
  // leaves out a target with stale flags for reasons of its own takes these so that the
  // bases' flags end as the full test leaves them. Every other gate only reads.
  bool PassesFirstGates(const CKyoten* target);
  // The lists of nearby objects the threat test collects are kept in the memo (with the
  // program's own peers only), for a caller that reads them again before the world changes.
  void KeepNearbyObjects(NearbyObjectsMemo* memo) { nearby_ = memo; }

 private:
  struct TargetFacts {
    const CSeiryoku* owner;
    const CKuni* province;
    bool playerBase;
  };
  std::optional<TargetFacts> FirstGates(const CKyoten* target);
  static constexpr std::size_t kProvinceSlots = 256;
  struct ProvinceSlot {
    const CKuni* province = nullptr;
    std::optional<AttackPolicyJudgement> judgement;
    // Every base of the province is the clan's (policy type 0 counts such neighbours).
    std::optional<bool> whollyOwned;
  };

  AttackPolicyJudgement JudgeByPolicyIn(const CKyoten* target, const CKuni* province);
  // The policy judgement past its tests of the target itself: it reads only the province.
  AttackPolicyJudgement JudgeProvince(const CKuni* province);
  // The province's memo slot; null once the table is half full.
  ProvinceSlot* FindProvinceSlot(const CKuni* province);
  bool IsWhollyOwned(const CKuni* province);
  bool RivalAtCentre();
  bool SkipsPolicy(const CKyoten* target, bool playerBase, const CSeiryoku* owner);
  void LearnCorpsPolicySkips();
  // The cap on the player's bases under attack refuses a further one.
  bool PlayerTargetsCapped(const CKyoten* target);
  bool Approaches(const CKyoten* target, const CSeiryoku* owner, const CKuni* province);
  // The province lies on the ways of an offensive corps.
  bool OnApproachRoutes(const CKuni* province);
  bool IsRequestTarget(const CKyoten* target);
  // Diplomacy closes the attack on every base of the owner.
  bool IsOwnerClosed(const CSeiryoku* owner);
  bool LearnOwnerClosed(const CSeiryoku* owner) const;

  const CGundan* corps_;
  const CSeiryoku* clan_;
  const GameList<CKyoten*>* preset_;
  bool full_;
  std::int32_t setting13_;
  // What every target asks of the scanning corps, learnt at construction.
  bool corpsValid_ = false;
  bool clanValid_ = false;
  bool corpsPlayer_ = false;
  bool corpsOffensive_ = false;
  // The rival corps when the corps is linked to it; the operation clan when valid.
  const CGundan* linkedRival_ = nullptr;
  const CSeiryoku* operationClan_ = nullptr;
  // Nearly every target of a scan reaches the policy judgement: its province's answers come
  // from an open-addressed table keyed by the province.
  std::array<ProvinceSlot, kProvinceSlots> provinceSlots_{};
  std::size_t provincesKnown_ = 0;
  std::optional<bool> rivalAtCentre_;
  // Policy types 1 and 2 past their tests of the province read only the clan.
  std::optional<AttackPolicyJudgement> clanJudgement_;
  // The corps' reasons to skip the policy judgement, learnt at the first target that asks.
  std::optional<bool> corpsSkipsPolicy_;
  bool policyTypeFour_ = false;
  // By clan index: 0 unknown, 1 open, 2 closed.
  std::array<std::uint8_t, kAttackClanSlots> ownerStates_{};
  // The player's bases with one of our attacking units on the way.
  std::optional<std::vector<const CKyoten*>> attackedPlayerBases_;
  // The provinces the corps' designated bases reach by the shortest province routes to the
  // clan's own provinces (the bases' own provinces included).
  std::optional<std::vector<const CKuni*>> approachProvinces_;
  // The bases that running reinforcement requests between the clan and another aim at.
  std::optional<std::vector<const CKyoten*>> requestTargets_;
  NearbyObjectsMemo* nearby_ = nullptr;
};
