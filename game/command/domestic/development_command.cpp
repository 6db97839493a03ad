// The development command's availability, base pick, kind button and order button rules.
#include "game/command/domestic/development_command.h"

#include "game/command/base_candidates.h"
#include "game/command/command_workers.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

constexpr std::int32_t kDevCmdCommand = 2;
// Kinds run from 0 to 2; the flag loops and the range check in CheckKaihatsuKind both rest on this
// bound.
constexpr std::int32_t kDevCmdKinds = 3;
constexpr std::int32_t kDevCmdMsgAllDeveloped = 16756;
constexpr std::int32_t kDevCmdMsgNoBase = 16759;
constexpr std::int32_t kDevCmdMsgOtherClan = 17569;
constexpr std::int32_t kDevCmdMsgOtherCorps = 17372;
constexpr std::int32_t kDevCmdMsgAtCapOrDone = 19076;
constexpr std::int32_t kDevCmdMsgNoWorkers = 19078;
constexpr std::int32_t kDevCmdMsgNoGold = 19077;
constexpr std::int32_t kDevCmdMsgFlag2 = 17313;
constexpr std::int32_t kDevCmdMsgBusy = 17315;
// Bit 2 of the base's flag word keeps developments from starting.
constexpr std::int32_t kDevCmdBlockedFlagBit = 2;
// A base stops taking commands at this command count.
constexpr std::int32_t kDevCmdMaxCommands = 16;
// The tutorial's controls of the three kind buttons start here; 20 is the order list's.
constexpr std::int32_t kDevCmdFirstKindAction = 2;

// The delegated base may still be developed by the player: the delegation rule lets him,
// it can take domestic work and is not fully developed.
bool DevCmdCanDevelopDelegated(const CKyoten* base) {
  return !IsDelegatedFor(base, delegation_category::kDevelopment) && KyotenCanDevelop(base) &&
         !IsFullyDeveloped(base);
}

bool DevCmdIsDelegated(const CKyoten* base) { return base->TestFlag(kKyotenDelegatedBit); }

// A base with at least one running development is not asked for workers or gold again when a
// further kind is checked, so this answer decides more than the Cancel All button.
bool DevCmdRunsAny(const CKyoten* base) {
  for (std::int32_t kind = 0; kind < kDevCmdKinds; ++kind)
    if (base->TestKaihatsuFlag(kind)) return true;
  return false;
}

// Reads the flags of the previous developments, not the running ones; Last Order needs at least
// one of them to have something to repeat.
bool DevCmdHadAny(const CKyoten* base) {
  for (std::int32_t kind = 0; kind < kDevCmdKinds; ++kind)
    if (base->TestPreviousKaihatsuFlag(kind)) return true;
  return false;
}

// Without a world there is no tutorial to restrict anything, so the action is allowed.
bool DevCmdTutorialAllows(std::int32_t action) {
  const CWorld* world = GetWorld();
  return world == nullptr || world->GetTutorial().IsActionAllowed(action) != 0;
}

}  // namespace

// Being fully developed is tested first because it has its own message; the second search would
// otherwise report such a corps as merely having no suitable base.
CommandRefusal CheckKaihatsuAvailable(const CGundan* corps) {
  if (!IsValidRecord(corps)) return CommandRefusal{CommandRefusal::kWithoutText, {}};
  const auto& bases = corps->MemberBases();
  // Null entries count as developed, and an empty list passes too, so a corps without bases is
  // refused with 16756 rather than 16759.
  const bool allDeveloped = std::all_of(bases.begin(), bases.end(), [](const CKyoten* base) {
    return base == nullptr || IsFullyDeveloped(base);
  });
  if (allDeveloped) return RefuseForCorps(corps, kDevCmdMsgAllDeveloped);
  // The base's own corps and clan must both match, so being on the member list is not enough. A
  // delegated base counts only if the player may still develop it.
  const bool any = std::any_of(bases.begin(), bases.end(), [corps](const CKyoten* base) {
    return IsActiveMapObject(base) && base->GetGundan() == corps &&
           base->GetSeiryoku() == corps->GetSeiryoku() && !IsFullyDeveloped(base) &&
           (!DevCmdIsDelegated(base) || DevCmdCanDevelopDelegated(base));
  });
  if (any) return CommandRefusal{};
  return RefuseForCorps(corps, kDevCmdMsgNoBase);
}

CommandRefusal CheckKaihatsuBasePick(const CGundan* corps, const CKyoten* base) {
  if (!IsActiveMapObject(base) || !IsValidRecord(corps) || !IsValidRecord(corps->GetSeiryoku()))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  // The clan is compared before the corps, since a foreign clan's base would otherwise be reported
  // as belonging to another corps.
  if (base->GetSeiryoku() != corps->GetSeiryoku())
    return RefuseForCorps(corps, kDevCmdMsgOtherClan);
  if (base->GetGundan() != corps) return RefuseForCorps(corps, kDevCmdMsgOtherCorps);
  // A delegated base that is also fully developed stops here with the delegation message, because
  // DevCmdCanDevelopDelegated fails for it too; 19076 below is left for bases that are not
  // delegated.
  if (DevCmdIsDelegated(base) && !DevCmdCanDevelopDelegated(base))
    return RefuseForCorps(corps, kMsgKyotenDelegated);
  if (IsFullyDeveloped(base)) return RefuseForCorps(corps, kDevCmdMsgAtCapOrDone);
  return CommandRefusal{};
}

// Ownership and delegation are not tested here, so the base should have passed
// CheckKaihatsuBasePick first. The range check comes before kind is used as an index.
CommandRefusal CheckKaihatsuKind(const CGundan* corps, const CKyoten* base, std::int32_t kind) {
  if (corps == nullptr || base == nullptr || kind < 0 || kind >= kDevCmdKinds)
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  // Workers and gold are asked for only while the base is idle: with kind 0 running, kind 1 stays
  // open even if the corps has no free workers and no gold.
  const bool running = DevCmdRunsAny(base);
  // The cap itself counts as reached: 500 of 500 is refused, 499 of 500 goes on to the next test.
  if (base->GetDevelopment(kind) >= base->GetKaihatsuCap(kind))
    return RefuseForCorps(corps, kDevCmdMsgAtCapOrDone);
  if (!running && corps->GetFreeWorkers() < GetCommandWorkerCount(kDevCmdCommand, nullptr, 0))
    return RefuseForCorps(corps, kDevCmdMsgNoWorkers);
  if (!running && corps->GetGold() < CalcDevelopmentCost(base))
    return RefuseForCorps(corps, kDevCmdMsgNoGold);
  // This test and the next apply even while a development runs. At the command limit, 15 commands
  // still pass and 16 do not.
  if (base->TestFlag(kDevCmdBlockedFlagBit)) return RefuseForCorps(corps, kDevCmdMsgFlag2);
  if (base->GetBusyState() >= kDevCmdMaxCommands) return RefuseForCorps(corps, kDevCmdMsgBusy);
  // Kind 0 maps to control 2, kind 1 to 3 and kind 2 to 4. It is tested last, so a refusal that
  // has a text is shown in preference to this silent one.
  if (!DevCmdTutorialAllows(kDevCmdFirstKindAction + kind))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  return CommandRefusal{};
}

bool IsKaihatsuOrderEnabled(const CGundan* corps, KaihatsuOrder order) {
  const CWorld* world = GetWorld();
  // While the tutorial is active it alone decides: neither the corps, the bases nor the kind of
  // bulk order is looked at.
  if (world != nullptr && world->GetTutorial().IsActive())
    return DevCmdTutorialAllows(CTutorial::kActionOther);
  if (!IsValidRecord(corps)) return false;
  const auto& bases = corps->MemberBases();
  // One suitable base opens the button. The pick test comes first for every order, so a base that
  // is fully developed or whose development is delegated does not open even Cancel All, though
  // something may be running there.
  return std::any_of(bases.begin(), bases.end(), [&](const CKyoten* base) {
    if (!CheckKaihatsuBasePick(corps, base).IsAvailable()) return false;
    switch (order) {
      case KaihatsuOrder::kLastOrder:
        return DevCmdHadAny(base) && KyotenCanDevelop(base);
      case KaihatsuOrder::kCancelAll:
        return DevCmdRunsAny(base);
      // The suggestions and the three single-kind orders share this test, and a newly added order
      // would fall under it as well unless given its own case.
      default:
        return KyotenCanDevelop(base);
    }
  });
}

// Captures the page again and compares it with the snapshot taken at the opening, so a choice that
// was made and then undone counts as no change. A snapshot without a base has nothing to confirm.
bool HasKaihatsuPageChanged(const KaihatsuPageState& opened) {
  if (opened.base == nullptr) return false;
  const KaihatsuPageState now = CaptureKaihatsuPage(opened.base);
  return now.running != opened.running || now.officer != opened.officer;
}
