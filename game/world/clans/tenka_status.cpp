// The unification check.
#include "game/world/clans/tenka_status.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map_contract.h"
#include "game/world/world_accessors.h"
#include "game/world/world_lists.h"

namespace {

// Counts bases and main castles clan by clan to decide whether the realm has a single leader, and
// starts the ending when it does. Each evaluation reads the world afresh and keeps no state. The
// joint lead of a vassal player and its suzerain is tried first, then the one clan with the most
// main castles is measured against every base. The two callers at the end both ask for the full
// evaluation but act on different statuses.
std::int32_t Honjou(const CSeiryoku* s) { return s != nullptr ? s->CountKyoten(true) : 0; }

// The bases of another clan that do not stand in the leader's way.
bool IsFriendlyOwner(const CSeiryoku* leader, const CSeiryoku* owner) {
  // A base without an owner counts as standing in the way, so a single one rules out Dominant.
  if (owner == nullptr) return false;
  return leader->GetDoumeiMonths(owner) != 0 || owner->GetSuzerain() == leader ||
         IsEngumi(leader, owner) || IsSameRengou(leader, owner);
}

}  // namespace

TenkaStatus GetTenkaStatus(CSeiryoku** leader, bool quick) {
  CSeiryoku* dummy = nullptr;
  // Writes go to the caller's pointer or to the local dummy, so later code needs no null test;
  // clearing it at once leaves null on every None return.
  CSeiryoku*& out = leader != nullptr ? *leader : dummy;
  out = nullptr;
  const CWorld* world = GetWorld();
  if (world == nullptr) return TenkaStatus::None;
  const std::int32_t needed = GetParam(ParamId::TOUITSU_H07_SOUBUJIREI_NUM);
  CKyoten* capital = world->GetKyoten(kCapitalKyotenId);

  // The player as a vassal, leading together with the suzerain.
  CSeiryoku* player = GetPlayerSeiryoku();
  CSeiryoku* suzerain = player != nullptr ? player->GetSuzerain() : nullptr;
  if (IsValidRecord(player) && IsValidRecord(suzerain) && capital != nullptr) {
    const CSeiryoku* capitalOwner = capital->GetSeiryoku();
    const std::int32_t n = Honjou(suzerain) + Honjou(player);
    if ((capitalOwner == suzerain || capitalOwner == player) && n >= needed) {
      bool ahead = true;
      ForEachInList<CSeiryoku>(WorldList::SeiryokuInPlay, [&](CSeiryoku* s) {
        // A third clan that merely equals the joint total already blocks this status.
        if (s != player && s != suzerain && Honjou(s) >= n) ahead = false;
        return ahead;
      });
      if (ahead) {
        out = suzerain;
        return TenkaStatus::PlayerVassal;
      }
    }
  }

  CSeiryoku* top = nullptr;
  std::int32_t best = 0;
  std::int32_t atBest = 0;
  ForEachInList<CSeiryoku>(WorldList::SeiryokuInPlay, [&](CSeiryoku* s) {
    const std::int32_t n = Honjou(s);
    if (top == nullptr || n > best) {
      top = s;
      best = n;
      atBest = 1;
    } else if (n == best) {
      ++atBest;
    }
  });
  // With counts of 5, 8 and 8, best is 8 and atBest is 2, so nobody leads.
  if (top == nullptr || atBest >= 2) return TenkaStatus::None;

  std::int32_t bases = 0;
  std::int32_t honjou = 0;
  std::int32_t topBases = 0;
  std::int32_t topHonjou = 0;
  bool othersFriendly = true;
  for (const CKyoten* base : world->GetKyotenList()) {
    const bool isHonjou = base->IsHonjou();
    ++bases;
    honjou += isHonjou ? 1 : 0;
    const CSeiryoku* owner = base->GetSeiryoku();
    if (owner == top) {
      ++topBases;
      topHonjou += isHonjou ? 1 : 0;
    } else if (!IsFriendlyOwner(top, owner)) {
      othersFriendly = false;
    }
  }
  // Must precede the Dominant test, which a clan holding every base would pass as well.
  if (topBases == bases) {
    out = top;
    return TenkaStatus::Unified;
  }
  // The halving rounds down: of 7 main castles, 3 are enough.
  if (othersFriendly && honjou / 2 <= topHonjou) {
    out = top;
    return TenkaStatus::Dominant;
  }
  if (quick) return TenkaStatus::None;
  if (capital != nullptr && capital->GetSeiryoku() == top && topHonjou >= needed) {
    out = top;
    return TenkaStatus::Capital;
  }
  return TenkaStatus::None;
}

bool IsTenkaLeader(const CSeiryoku* seiryoku) {
  CSeiryoku* leader = nullptr;
  const TenkaStatus status = GetTenkaStatus(&leader, false);
  return (status == TenkaStatus::Capital || status == TenkaStatus::Dominant) && leader == seiryoku;
}

void CheckTenkaToitsu() {
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  CSeiryoku* leader = nullptr;
  const TenkaStatus status = GetTenkaStatus(&leader, false);
  bool start = false;
  // Dominant is enough for the ending only while record keeping is blocked; otherwise option 51
  // must be 0, and a vassal player's joint lead counts too.
  if (map->IsRecordKeepingBlocked()) {
    start = status == TenkaStatus::Dominant || status == TenkaStatus::Unified;
  } else if (CSystemConfig::GetInstance().GetOption51() == 0) {
    start = status == TenkaStatus::Unified || status == TenkaStatus::PlayerVassal;
  }
  if (start) map->StartTenkaEnding(leader);
}
