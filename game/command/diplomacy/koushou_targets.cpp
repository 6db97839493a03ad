// The negotiation command's target rules.
#include "game/command/diplomacy/koushou_targets.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/command/diplomacy/koushou_dialog.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"

#include <array>

namespace {

// Decides which clans and map objects a player may open negotiations with, and asks for
// confirmation before a negotiation runs. A map pick goes through TestKoushouTarget, whose yes/no
// form also filters the candidate list, so the hover guide and the candidates agree. The command's
// own availability takes a shorter path and applies just KoushouClanGuide to the clans that
// CollectGaikouTargetClans gathers. ConfirmKoushou looks up the attack requests and may ask up to
// two questions before it hands over to ExecuteKoushou. No state is kept here between calls.
constexpr std::int32_t kGuideNoTarget = 18219;
constexpr std::int32_t kGuideOutOfReach = 18217;
constexpr std::int32_t kGuideOwnSuzerain = 18319;
constexpr std::int32_t kGuideTargetSuzerain = 18218;
constexpr std::int32_t kGuidePending = 18220;
constexpr std::int32_t kGuideMediation = 18593;
constexpr std::int32_t kGuideNoKind = 18221;
constexpr std::int32_t kGuideRivals = 18465;
constexpr std::int32_t kMsgOwnRequest = 18119;
constexpr std::int32_t kMsgOtherRequest = 18120;

CBushou* KoushouLordOf(const CSeiryoku* clan) {
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// A suzerain that is `other` itself does not count, so a vassal may still approach its own
// suzerain. `clan` must not be null.
bool KoushouOtherSuzerain(const CSeiryoku* clan, const CSeiryoku* other) {
  const CSeiryoku* suzerain = clan->GetSuzerain();
  return IsValidRecord(suzerain) && suzerain != other;
}

// The tests a clan passes when some negotiation can be put to it at all: nothing of P under
// way there, no founding aimed at it pending, some kind allowed. 0 when passed, else the
// guide of the first failed test.
std::int32_t KoushouClanGuide(const CSeiryoku* p, const CSeiryoku* t) {
  // The order of the tests picks the guide: with a negotiation under way and no kind allowed, the
  // result is 18220, not 18221. The target is the first argument here and the proposer the second.
  if (GetNegotiationDays(t, p) > 0) return kGuidePending;
  if (PlayerHasPendingFoundingAgainst(t)) return kGuideMediation;
  if (!AnyKoushouKindAllowed(p, t)) return kGuideNoKind;
  return 0;
}

// Direction matters: the entry is held by `holder` and indexed by the clan it concerns. The base's
// owner is read at the time of the call, so the answer changes when the base changes hands.
bool KoushouRequestOwnedBy(const CSeiryoku* holder, const CSeiryoku* about,
                           const CSeiryoku* owner) {
  const CKyoten* base = holder->GetEngunTarget(about->GetIndex());
  return base != nullptr && base->GetSeiryoku() == owner;
}

}  // namespace

KoushouPickTest TestKoushouTarget(const CSeiryoku* player, const CMapObject* object) {
  KoushouPickTest test;
  CSeiryoku* t = object != nullptr ? object->GetSeiryoku() : nullptr;
  std::int32_t guide = 0;
  // This test has to stay first, because the later branches dereference both clans. Another clan's
  // object passes only when it is the very one its lord stands at; that clan's other bases get
  // 18219.
  if (player == nullptr || t == nullptr || t == player || t->GetDaimyouLocation() != object)
    guide = kGuideNoTarget;
  else if (!IsGaikouTarget(player, t))
    guide = kGuideOutOfReach;
  else if (KoushouOtherSuzerain(player, t))
    guide = kGuideOwnSuzerain;
  else if (t->GetSuzerain() != nullptr && t->GetSuzerain() != player)
    guide = kGuideTargetSuzerain;
  else if (const std::int32_t clanGuide = KoushouClanGuide(player, t); clanGuide != 0)
    guide = clanGuide;
  else if (IsRivalRengou(player, t))
    guide = kGuideRivals;
  test.accepted = guide == 0;
  test.guide.msgId = test.accepted ? koushou::kGuideAccepted : guide;
  // Just these two messages take the lord as argument. Both lie behind the first test, so t is not
  // null here.
  if (test.guide.msgId == koushou::kGuideAccepted || test.guide.msgId == kGuidePending)
    test.guide.args = {MsgArg::Of(KoushouLordOf(t))};
  return test;
}

bool IsKoushouTarget(const CSeiryoku* player, const CMapObject* object) {
  return TestKoushouTarget(player, object).accepted;
}

// Works on clans, not map objects, and does not run the suzerain and rival coalition tests of
// TestKoushouTarget. A true here therefore does not promise that CollectKoushouCandidates finds an
// object.
bool HasKoushouTarget(const CSeiryoku* player) {
  if (player == nullptr) return false;
  GameList<CSeiryoku*> clans;
  CollectGaikouTargetClans(clans, player, false);
  for (const CSeiryoku* t : clans)
    if (t != player && KoushouClanGuide(player, t) == 0) return true;
  return false;
}

GameList<CMapObject*> CollectKoushouCandidates(const CSeiryoku* player) {
  GameList<CMapObject*> out;
  const CWorld* world = GetWorld();
  if (player == nullptr || world == nullptr) return out;
  for (CKyoten* base : world->GetKyotenList())
    if (IsActiveMapObject(base) && IsKoushouTarget(player, base)) out.push_back(base);
  for (CButai* unit : world->GetButaiList())
    if (IsActiveMapObject(unit) && IsKoushouTarget(player, unit)) out.push_back(unit);
  return out;
}

CommandRefusal CheckKoushouCommand(const CSeiryoku* player, const CGundan* corps) {
  if (player == nullptr) return {CommandRefusal::kWithoutText, {}};
  if (HasKoushouTarget(player)) return {};
  return RefuseForCorps(corps, koushou::kMsgNoTarget);
}

bool HoldsClanObject(const CSeiryoku* p, const CSeiryoku* t) {
  if (p == nullptr || t == nullptr) return false;
  // P holds one entry per clan id, so the whole id range is searched; one base of T is enough.
  for (std::int32_t id = 0; id < CSeiryoku::kCount; ++id) {
    const CKyoten* base = p->GetEngunTarget(id);
    if (base != nullptr && base->GetSeiryoku() == t) return true;
  }
  return false;
}

bool OtherHoldsClanObjectFor(const CSeiryoku* p, const CSeiryoku* t) {
  const CWorld* world = GetWorld();
  if (p == nullptr || t == nullptr || world == nullptr) return false;
  // P itself is skipped because its own entries are the business of HoldsClanObject.
  for (const CSeiryoku* other : world->GetSeiryokuList())
    if (other != nullptr && other != p && KoushouRequestOwnedBy(other, p, t)) return true;
  return false;
}

bool ConfirmKoushou(CSeiryoku* player, CSeiryoku* target, std::int32_t kind,
                    const CGaikouProposal& proposal) {
  constexpr std::array<std::int32_t, 4> kAskedKinds = {
      koushou::kKindAlliance, koushou::kKindMarriage, koushou::kKindVassal, koushou::kKindSubmit};
  // A kind outside the list, such as dissolve (6), goes straight to execution without a question.
  if (player != nullptr && target != nullptr &&
      std::find(kAskedKinds.begin(), kAskedKinds.end(), kind) != kAskedKinds.end()) {
    const MsgArg lord = MsgArg::Of(target->GetDaimyou());
    ISimPresentation& ui = GetSimPresentation();
    // A No here returns before the second question; when both requests exist, two Yes answers (1)
    // are needed to go on.
    if (HoldsClanObject(player, target) && ui.Ask(kMsgOwnRequest, {&lord, 1}, 0) != 1) return false;
    if (OtherHoldsClanObjectFor(player, target) && ui.Ask(kMsgOtherRequest, {&lord, 1}, 0) != 1)
      return false;
  }
  ExecuteKoushou(player, target, kind, &proposal);
  return true;
}
