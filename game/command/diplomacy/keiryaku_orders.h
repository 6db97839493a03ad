// The secret-talk order (order kind 16, CMeireiKeiryaku) and the searches for running
// secret-talk orders aimed at an officer, which the secret-talk panel, the stratagem planner
// and records, the collusion command and the officer list orders use.
//
// Day by day the talks raise the target's betrayal progress (the target's own value for
// the player's talks, the stratagem slot's for a computer clan's); when the progress
// reaches or passes the pledge or the defection threshold the player is asked whether to
// go on, and at 100 the talks end. The stratagem rules decide when the talks can no longer
// go on (EndMitsudan).
#pragma once

#include "game/core/node_pool.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CBushou;
class CGundan;
class CMeirei;

inline constexpr std::int32_t kKeiryakuOrderKind = 16;

// The secret-talks command's arguments: the target officer and the officers sent (the
// first leads).
struct KeiryakuArgs {
  CBushou* target = nullptr;
  GameList<CBushou*> officers;
};

class CMeireiKeiryaku final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = kKeiryakuOrderKind;
  // A clan id recorded as none.
  static constexpr std::uint8_t kNoClan = 255;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // Clears the target's secret-talks slot of the order's clan, then releases the officers.
  CMeirei* Cancel() override;
  // True (the order stopped) on the stop mark or when the stratagem rules end the talks.
  bool Validate() override;

  // Sets the order up at the leader's base, starting today, and records the target's clan
  // and the clan of the leader's place; nothing is paid. False without a target or a leader
  // at a base. The first day's work marks the order started.
  bool Setup(const KeiryakuArgs& args);
  // The first officer while he is a valid record.
  CBushou* GetLeaderIfValid() const;
  // The target officer while he is a valid record.
  CBushou* GetTargetBushou() const;
  std::uint8_t GetTargetClanId() const { return targetClan_; }
  std::uint8_t GetOwnClanId() const { return ownClan_; }

 private:
  // The player's talks after the progress moved from before to after: the reports and the
  // question at a threshold; 1 while the talks go on, 0 when they ended.
  std::int32_t CheckPlayerMilestone(CBushou* target, CBushou* leader, std::int32_t before,
                                    std::int32_t after);
  // A computer clan's talks against an officer of the player's clan: the rumour reported
  // at a threshold.
  void ReportRumour(CBushou* target, std::int32_t before, std::int32_t after) const;

  std::uint8_t targetClan_ = kNoClan;
  std::uint8_t ownClan_ = kNoClan;
};

// The milestone crossed when the progress moves from before to after (before < x <= after):
// 2 at 100, 1 at the defection threshold, 0 at the pledge threshold (the highest wins),
// -1 for none.
std::int32_t KeiryakuMilestoneCrossed(std::int32_t before, std::int32_t after);

// The first secret-talk order of the corps whose target is the officer, walking the corps'
// member bases in order and each base's order list in order; null unless both are valid
// records.
CMeirei* FindKeiryakuOrderOnTarget(const CGundan* corps, const CBushou* officer);
// The corps' secret-talk order on the officer, or else the first running one of another
// corps of its clan (in registry order): a computer clan keeps one talks record, whichever of
// its corps started the talks, so ending the record must end that corps' order too.
CMeirei* FindClanKeiryakuOrderOnTarget(const CGundan* corps, const CBushou* officer);
// The number of registered secret-talk orders, of every corps and clan, whose target is the
// officer, each appended to out when given; 0 unless the officer is a valid record.
std::int32_t CountKeiryakuOrdersOnTarget(const CBushou* officer, GameList<CMeirei*>* out);
