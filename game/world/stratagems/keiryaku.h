// Stratagem state and command checks: the 250 stratagem slots of the game state's pact
// table (0..99 made with payment, 100..249 without), the officer fields they use (disloyalty,
// slot index, loyalty stage, neglect counter), the checks the command screens and the AI run
// before issuing a stratagem, and the formulas they share.
//
// Kinds: 1 non-engagement pledge, 2 defection, 3 poaching, 4 secret-talks record.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CSeiryoku;
struct CKeiryakuSlot;

namespace keiryaku {
inline constexpr std::int32_t kSlotCount = 250;
inline constexpr std::int32_t kPaidSlots = 100;
inline constexpr std::int32_t kNoSlot = 255;
inline constexpr std::int32_t kKindFusen = 1;
inline constexpr std::int32_t kKindNegaeri = 2;
inline constexpr std::int32_t kKindHikinuki = 3;
inline constexpr std::int32_t kKindMitsudan = 4;
// The neglect counter's idle value.
inline constexpr std::int32_t kNeglectIdle = 7;
// The check result that lets a stratagem be issued.
inline constexpr std::int32_t kEligible = -1;
}  // namespace keiryaku

// ---- officer fields
// Loyalty score minus the loyalty adjustment (flag bits 32-35).
std::int32_t GetEffectiveLoyalty(const CBushou* officer);
// 0 loyal, 1 wavering, 2 disloyal (flag bits 56-57).
std::int32_t GetLoyaltyStage(const CBushou* officer);
void SetLoyaltyStage(CBushou* officer, std::int32_t stage);
// Months before neglected disloyalty decays, 7 idle (flag bits 53-55).
std::int32_t GetNeglectCounter(const CBushou* officer);
void SetNeglectCounter(CBushou* officer, std::int32_t value);
// Temperament class 0..7 (flag bits 29-31).
std::int32_t GetTemperament(const CBushou* officer);

// ---- slots
// The officer's slot; null without an officer or for a slot index of 250 or more.
CKeiryakuSlot* GetKeiryakuSlot(const CBushou* officer);
// The first free slot of 0..99 (paid) or 100..249; kNoSlot when all are used.
std::int32_t FindFreeKeiryakuSlot(bool paid);
// Takes a free slot and fills it for the target (nothing happens without one); a paid slot
// costs the target the kind's disloyalty (not below 0). Kinds 1..3 end the corps' secret
// talks on the target. The slot index, or kNoSlot when none was made.
std::int32_t CreateKeiryakuSlot(std::int32_t kind, CBushou* target, const CGundan* corps,
                                std::int32_t delay, bool paid);
std::int32_t SetKeiryakuMitsudan(CBushou* target, const CGundan* corps);
std::int32_t SetKeiryakuFusen(CBushou* target, const CGundan* corps, std::int32_t delay, bool paid);
std::int32_t SetKeiryakuNegaeri(CBushou* target, const CGundan* corps, std::int32_t delay,
                                bool paid);
std::int32_t SetKeiryakuHikinuki(CBushou* target, const CGundan* corps, std::int32_t delay,
                                 bool paid);
// The stratagem command: clears the target's old slot, makes the new one unpaid with the
// negotiation time as delay, then takes the command cost from the corps' gold.
std::int32_t IssueKeiryakuCommand(std::int32_t kind, CBushou* target, CGundan* corps,
                                  std::int32_t cost);
// Frees the officer's slot and sets his index to none (a valid officer with a slot only).
void ClearKeiryakuSlot(CBushou* officer);
// Frees the slot of an index and its target's index.
void ClearKeiryakuSlotAt(std::int32_t index);
// Lowers the disloyalty (not below 0); at 0 the neglect counter becomes idle.
void ReduceHanshin(CBushou* officer, std::int32_t amount);
// Lowers the disloyalty (not below 0) without touching the counter.
void ReduceHanshinPlain(CBushou* officer, std::int32_t amount);

// ---- formulas
// Days a pledge keeps the unit out of the fight: (effect time + the commander's bonus) /
// officerCount (0 for no officers).
std::int32_t CalcFusenEffectTime(bool isCommander, std::int32_t officerCount);
// Negotiation travel days from the officer to the nearest base of the clan at
// "GAIKOU_H07_KOUSHOU_SPEED" map cells a day, 5..25.
std::int32_t CalcKoushouDays(const CBushou* officer, const CSeiryoku* clan);
// b's worth plus politics is less than a's.
bool CompareWorthAndPolitics(const CBushou* a, const CBushou* b);
// The disloyalty one period of secret talks adds: at least 1 before the cap, capped at
// 100 minus the target's disloyalty (at 100 with noCap).
std::int32_t CalcHanshinGain(const CBushou* target, const CBushou* executor, bool noCap);

// ---- collections
// The running orders of the kind that belong to the corps (or, with a clan, to any of its
// corps), appended to out when given; their number.
std::int32_t CollectOrdersOfKind(const CGundan* corps, const CSeiryoku* clan, std::int32_t kind,
                                 GameList<class CMeirei*>* out);
// The clans (other than the given one, each once) owning a base within the stratagem range
// of one of the clan's bases, in base-list order.
void CollectClansInRange(GameList<CSeiryoku*>& out, const CSeiryoku* clan);
// The executor of the corps' running secret talks on the target; null when none.
CBushou* GetMitsudanExecutor(const CGundan* corps, const CBushou* target);

// ---- target checks (-1: may be issued; otherwise a reason code)
std::int32_t CheckFusenTarget(const CGundan* corps, const CBushou* officer, bool useSlot,
                              const GameList<CSeiryoku*>* clansInRange);
std::int32_t CheckFusenTargetPaid(const CGundan* corps, const CBushou* officer, bool useSlot,
                                  const GameList<CSeiryoku*>* clansInRange);
std::int32_t CheckFusenTargets(const CGundan* corps, const GameList<CBushou*>& officers,
                               GameList<CBushou*>* eligibleOut, bool useSlot,
                               const GameList<CSeiryoku*>* clansInRange);
std::int32_t CheckNegaeriTarget(const CGundan* corps, const CBushou* officer, bool useSlot);
std::int32_t CheckHikinukiTarget(const CGundan* corps, const CBushou* officer, bool useSlot);
std::int32_t CheckMitsudanTarget(const CGundan* corps, const CBushou* officer,
                                 const GameList<CBushou*>& currentTargets, bool executorAvailable,
                                 bool useSlot, const GameList<CSeiryoku*>* clansInRange);
// executorAvailable: the availability test of the corps' bases, which the caller asks.
std::int32_t CheckMitsudanTargets(const CGundan* corps, const GameList<CBushou*>& officers,
                                  GameList<CBushou*>* eligibleOut, bool executorAvailable,
                                  bool useSlot, const GameList<CSeiryoku*>* clansInRange);
// CheckMitsudanTargets one officer at a time, for callers that walk officers without listing
// them. Without an output list the answer is often known before the last officer: at the
// first eligible one, or at the first that fails only for the corps' own lack (no free
// emissary, too little gold) while the corps runs no talks, since every later officer can at
// most fail the same way. Visit answers true once the result can no longer change.
class MitsudanTargetScan {
 public:
  MitsudanTargetScan(const CGundan* corps, GameList<CBushou*>* eligibleOut, bool executorAvailable,
                     bool useSlot, const GameList<CSeiryoku*>* clansInRange);
  bool Visit(CBushou* officer);
  // kEligible when some officer was, else the highest code met (0 for none visited).
  std::int32_t Result() const { return any_ ? keiryaku::kEligible : largest_; }

 private:
  const CGundan* corps_;
  GameList<CBushou*>* eligibleOut_;
  bool executorAvailable_;
  bool useSlot_;
  const GameList<CSeiryoku*>* clansInRange_;
  GameList<CBushou*> currentTargets_;
  std::int32_t largest_ = 0;
  bool any_ = false;
};
