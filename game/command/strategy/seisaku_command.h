// The policy command without its screen: the availability test, the policies the page
// offers, the session that applies every change of the ticked set to the clan at once
// (bits set or cleared, the monthly cost paid or refunded) and can back out to the opening
// set and gold, the two effect lines of the focused policy, and the question before
// giving up policy 21.
#pragma once

#include "game/command/command_refusal.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

class CGundan;
class CKyoten;
class CSeiryoku;
class CSeisaku;

// Refused without text without a corps or clan; 16916 (with the border) below
// "NAISEI_H07ZV_SEISAKU_BORDER" population even with policies held; 16800 when the clan holds
// none and can adopt none.
CommandRefusal CheckSeisakuCommand(const CGundan* corps);

// The policies the page lists, in id order: the dominant clan's only for the dominant clan,
// a house's by the house rule, every other kind always.
std::vector<CSeisaku*> CollectOfferedSeisaku(const CSeiryoku* clan);
// A dominant-clan policy is adoptable exactly for the dominant clan; any other by
// CanAdoptSeisaku.
bool CanAdoptOfferedSeisaku(const CSeiryoku* clan, const CSeisaku* policy, bool dominant);
// The monthly cost of every policy the clan holds.
std::int32_t SumHeldSeisakuCost(const CSeiryoku* clan);

// The working state of the open command: the clan's policy bits and the corps' gold when it
// opened, and the held policies' monthly cost now.
struct SeisakuSession {
  CGundan* corps = nullptr;
  std::bitset<85> openingSet;
  std::int32_t openingGold = 0;
  std::int32_t heldCost = 0;
  bool dominant = false;
};
SeisakuSession OpenSeisakuSession(CGundan* corps);
// Sets the policy's bit; adopting pays its cost from the corps, giving it up refunds it.
void ToggleSeisaku(SeisakuSession& session, std::int32_t id, bool on);
// The ticked set applied anew: every policy given up, then the ticked ones adopted in
// prerequisite order while each is adoptable at that moment (an earlier adoption may leave
// too little gold for a later one).
void ApplySeisakuSelection(SeisakuSession& session, const std::vector<CSeisaku*>& ticked);
// Backing out: the opening bits and exactly the opening gold return.
void RevertSeisakuSelection(SeisakuSession& session);
// The best officer's closing report: 16873 when the clan holds no policy, else 16874.
void ReportSeisakuResult(const SeisakuSession& session);

// The clan quantities the page compares for the focused policy, without and with it.
enum class SeisakuEffect : std::int32_t {
  kHarvest = 0,
  kIncome = 1,
  kMinePortIncome = 2,
  kForeignIncome = 3,
  kMaxTroops = 4,
  kMaxCastleTroops = 5,
  kMaxFortressTroops = 6,
  kMaxMilitia = 7,
  kTribeMaxSoldiers = 8,
  kLabor = 9,
  // A fixed text (message 19315) instead of numbers.
  kText = 10,
  kNone = 11,
};
inline constexpr std::int32_t kSeisakuEffectTextMsg = 19315;
// The line's label ("Harvest", "Income", ...); empty for the text line and for none.
std::string_view GetSeisakuEffectLabel(SeisakuEffect effect);
// The first two categories the policy's effect values call for, in the page's order of
// tests (effect 4, 3, 20, 27, 11, the pair 12/45, 5, 52, 36 = 1); kNone where fewer apply.
std::array<SeisakuEffect, 2> ChooseSeisakuEffects(const CSeisaku* policy);
// The quantity over the corps' clan as the clan's policy bits stand now, with policy
// effects summed over the held policies; 0..99,999,999 (labour 0..999), 0 for the text
// line, none, or without a clan.
std::int32_t CalcSeisakuEffectValue(const CGundan* corps, SeisakuEffect effect);

struct SeisakuEffectLine {
  SeisakuEffect effect = SeisakuEffect::kNone;
  std::int32_t without = 0;
  std::int32_t with = 0;
};
// The focused policy's two lines: each quantity with the clan's bit of the policy cleared,
// then set; the bit is back as it was afterwards. With two lines of which only the second
// rises, the rising one comes first.
std::array<SeisakuEffectLine, 2> CalcSeisakuEffectLines(CGundan* corps, const CSeisaku* policy);

// Giving up policy 21 would cap the base's soldier quality at its rice yield: its kokudaka
// is below its heishitsu.
bool IsOverEffect21Cap(const CKyoten* base);
// Before finishing: when policy 21 was held at the opening, is not now, and a base of the
// corps stands over that cap, the player is asked 19314; false when he declines.
bool ConfirmSeisakuFinish(const SeisakuSession& session);
