// The uprising log and end passes (see uprising_end.h).
#include "game/world/turn/uprising_end.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reports uprisings still running and closes those that have run out, in two passes over a copy of
// the base list. Both read the same packed byte: LogIkkiKyoten takes bases with months left,
// EndIkki those with no months left but a kind still set, so one byte value never matches both.
// Neither pass lowers the month count. EndIkki clears the kind, so a finished uprising is handled
// once. Both choose a reporter by kind and post through PostIkkiLog.
constexpr std::uint8_t kIkkiMonthBits = 0x0F;
constexpr std::int32_t kIkkiKindShift = 4;
constexpr std::int32_t kIkkiKindMask = 0x03;
constexpr std::int32_t kIkkiLogCategory = 1;

// A byte of 0x23 holds kind 2 with 3 months left.
std::int32_t IkkiKindOf(const CKyoten* base) {
  return (base->GetBusyState() >> kIkkiKindShift) & kIkkiKindMask;
}
std::int32_t IkkiMonthsOf(const CKyoten* base) { return base->GetBusyState() & kIkkiMonthBits; }

bool IsIkkiPlayerLordCorpsBase(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// The resident with the best politics other than the clan's lord (the first of equals);
// the corps' best officer when there is none.
CBushou* IkkiPoliticsReporter(const CKyoten* base) {
  // Without a clan there is no lord to leave out, so every resident is considered.
  const CSeiryoku* clan = base->GetSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  CBushou* best = nullptr;
  for (CBushou* officer : *base->Residents(0)) {
    if (officer == nullptr || officer == lord) continue;
    if (best == nullptr || officer->GetSeiji() > best->GetSeiji()) best = officer;
  }
  return best != nullptr ? best : PickBestOfficer(base->GetGundan(), nullptr);
}

CBushou* IkkiCastleLordReporter(const CKyoten* base) {
  CBushou* castleLord = base->GetJoushu();
  return castleLord != nullptr ? castleLord : PickBestOfficer(base->GetGundan(), nullptr);
}

// The body text takes reporter, lord and base in that order, the title the base alone; message
// texts passed here must fit these arguments.
void PostIkkiLog(const CKyoten* base, CBushou* reporter, std::int32_t titleMsg,
                 std::int32_t bodyMsg) {
  CSeiryoku* clan = base->GetSeiryoku();
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  ISimPresentation& ui = GetSimPresentation();
  // Passes the base as a plain map object, the type that MsgArg::Of is given for both texts.
  const auto* site = static_cast<const CMapObject*>(base);
  const MsgArg titleArgs[] = {MsgArg::Of(site)};
  const std::string title = ui.GetMsg(titleMsg, titleArgs, 1);
  const MsgArg bodyArgs[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Of(site)};
  const std::string body = ui.GetMsg(bodyMsg, bodyArgs, 3);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kIkkiLogCategory, 0, body.c_str(), clan, reporter,
                     title.c_str());
}

// The copy keeps the walk steady should the world's list change during it. Without a world it is
// empty, so both passes do nothing and still return true.
std::vector<CKyoten*> CopyIkkiKyotenList() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return {};
  return {world->GetKyotenList().begin(), world->GetKyotenList().end()};
}

}  // namespace

bool LogIkkiKyoten() {
  for (CKyoten* base : CopyIkkiKyotenList()) {
    if (base == nullptr || !IsIkkiPlayerLordCorpsBase(base) || IkkiMonthsOf(base) == 0) continue;
    if (IkkiKindOf(base) == 1) {
      PostIkkiLog(base, IkkiPoliticsReporter(base), 19425, 16921);
    } else {
      PostIkkiLog(base, IkkiCastleLordReporter(base), 19426, 16922);
    }
  }
  return true;
}

bool EndIkki() {
  for (CKyoten* base : CopyIkkiKyotenList()) {
    if (base == nullptr || IkkiMonthsOf(base) != 0) continue;
    const std::int32_t kind = IkkiKindOf(base);
    // No months and no kind means that the base had no uprising, so its support is left alone.
    if (kind == 0) continue;
    // The kind was read beforehand because the support change and the choice of log text below
    // still need it.
    base->SetBusyState2(0);
    if (kind == 1) {
      // Support is set outright, not added to: with a parameter of 50, a limit of 80 gives 50 and
      // a limit of 40 gives 40.
      base->SetTamichuu(std::min(CKyoten::CalcTamichuuLimit(base, false, false, 0),
                                 GetParam(ParamId::TURN_H07_IKKI_KIJYUN)));
    }
    // Tested only after the state has changed, so uprisings end for the bases of all clans and
    // only the report is limited to the player's lord corps.
    if (!IsIkkiPlayerLordCorpsBase(base)) continue;
    if (kind == 1) {
      PostIkkiLog(base, IkkiPoliticsReporter(base), 19384, 16899);
    } else {
      PostIkkiLog(base, IkkiCastleLordReporter(base), 19385, 16900);
    }
  }
  return true;
}
