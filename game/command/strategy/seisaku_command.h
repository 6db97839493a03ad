// The policy command without its screen: the availability test, the policies the page
// offers, and the session that applies every change of the ticked set to the clan at once
// (bits set or cleared, the monthly cost paid or refunded) and can back out to the opening
// set and gold.
#pragma once

#include "game/command/command_refusal.h"

#include <bitset>
#include <cstdint>
#include <vector>

class CGundan;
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
