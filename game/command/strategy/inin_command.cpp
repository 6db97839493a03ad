// The delegation command.
#include "game/command/strategy/inin_command.h"

#include "game/command/base_candidates.h"
#include "game/command/command_corps.h"
#include "game/command/strategy/command_reports.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

// The first three ids answer the successive tests of CheckIninTarget, the next two are the pair
// IninAdviceMsgId chooses between, and the last is spoken by ApplyInin.
constexpr std::int32_t kMsgIninOtherClan = 17416;
constexpr std::int32_t kMsgIninNotLords = 17876;
constexpr std::int32_t kMsgIninNotMember = 17877;
constexpr std::int32_t kMsgIninAdviceAutoBases = 15806;
constexpr std::int32_t kMsgIninAdvice = 15955;
constexpr std::int32_t kMsgIninApplied = 15956;
constexpr std::int32_t kIninSe = 15;

// Null while there is no world; loading then yields no items and applying leaves the delegation
// flags alone.
CGameState* IninGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

CommandRefusal IninRefusal(std::int32_t msgId) {
  CommandRefusal refusal;
  refusal.msgId = msgId;
  return refusal;
}

}  // namespace

bool IninItemNeedsAutoBases(std::int32_t item) {
  return item == 0 || item == 2 || item == 3 || item == 4 || item == 7;
}

// A default-built refusal, returned at the end, is the answer for "available".
CommandRefusal CheckIninAvailable(const CGundan* acting) {
  if (acting == nullptr || !IsValidRecord(acting->GetSeiryoku()))
    return IninRefusal(CommandRefusal::kWithoutText);
  return {};
}

// The two halves are independent: without a corps the bases stay empty, but the items are still
// read from the game state, in ascending order.
IninSelection LoadIninSelection(const CGundan* acting) {
  IninSelection selection;
  if (acting != nullptr) {
    for (CKyoten* base : acting->MemberBases())
      if (base != nullptr && base->TestFlag(kKyotenDelegatedBit))
        selection.autoBases.push_back(base);
  }
  if (const CGameState* state = IninGameState(); state != nullptr) {
    for (std::int32_t i = 0; i < kIninItems; ++i)
      if (state->DelegationSettings[i] != 0) selection.items.push_back(i);
  }
  return selection;
}

// The first failing test picks the message, so another clan's base answers 17416 even when it
// would fail the later tests too.
CommandRefusal CheckIninTarget(const CGundan* acting, const CKyoten* base) {
  if (acting == nullptr || !IsActiveMapObject(base))
    return IninRefusal(CommandRefusal::kWithoutText);
  if (base->GetSeiryoku() != acting->GetSeiryoku()) return IninRefusal(kMsgIninOtherClan);
  const CGundan* owner = base->GetGundan();
  const CBushou* commander = owner != nullptr ? owner->GetCommander() : nullptr;
  // A base without a corps, or whose corps has no commander, gets the same answer as one under a
  // commander who is not the lord.
  if (commander == nullptr || !commander->IsDaimyou()) return IninRefusal(kMsgIninNotLords);
  if (!acting->HasMemberBase(base)) return IninRefusal(kMsgIninNotMember);
  return {};
}

// One such item is enough: items 1 and 2 give 15806 because of item 2, items 1 and 5 give 15955,
// and so does an empty choice.
std::int32_t IninAdviceMsgId(const IninSelection& selection) {
  return std::any_of(selection.items.begin(), selection.items.end(), IninItemNeedsAutoBases)
             ? kMsgIninAdviceAutoBases
             : kMsgIninAdvice;
}

// Refresh, sound, speech and the item flags come before the corps is tested for null, so they
// happen without a corps as well; only the base marks need one.
void ApplyInin(CGundan* acting, const IninSelection& selection) {
  GetSimPresentation().RefreshHud();
  PlayCommandSe(kIninSe);
  SpeakForCorps(acting, kMsgIninApplied);
  if (CGameState* state = IninGameState(); state != nullptr) {
    // Clearing all twelve first is what switches off items no longer chosen: with 2 and 5 chosen,
    // the flags end as 1 at those two and 0 elsewhere.
    for (std::int32_t i = 0; i < kIninItems; ++i) state->SetDelegationSetting(i, 0);
    for (std::int32_t item : selection.items) state->SetDelegationSetting(item, 1);
  }
  if (acting == nullptr) return;
  for (CKyoten* base : acting->MemberBases())
    if (base != nullptr) base->SetFlag(kKyotenDelegatedBit, 0);
  // Membership is tested again here, so a chosen base outside the corps is never marked by this
  // call.
  for (CKyoten* base : selection.autoBases)
    if (base != nullptr && acting->HasMemberBase(base)) base->SetFlag(kKyotenDelegatedBit, 1);
}
