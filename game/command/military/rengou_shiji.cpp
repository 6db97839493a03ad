// The coalition corps instruction.
#include "game/command/military/rengou_shiji.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/command/command_corps.h"
#include "game/command/order_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::int32_t kMsgRengouShijiNoCoalitions = 16353;
constexpr std::int32_t kMsgRengouShijiNoCoalition = 16354;
constexpr std::int32_t kMsgRengouShijiNotLeader = 16355;
constexpr std::int32_t kMsgRengouShijiNoBase = 16356;
constexpr std::int32_t kMsgRengouShijiNoCorps = 16656;
constexpr std::int32_t kMsgRengouShijiRefused = 16358;
constexpr std::int32_t kMsgRengouShijiCanAct = 18560;
constexpr std::int32_t kMsgRengouShijiCannotAct = 17943;
constexpr std::int32_t kMsgRengouShijiNothing = 18591;
constexpr std::int32_t kRengouShijiLastStep = 8;
constexpr std::int32_t kGuideRengouShijiNotAttackable = 17425;
constexpr std::int32_t kGuideRengouShijiNotTarget = 17929;
constexpr std::int32_t kGuideRengouShijiRivalTarget = 17750;
constexpr std::int32_t kGuideRengouShijiTarget = 17935;
constexpr std::int32_t kGuideRengouShijiUnitOffMap = 17915;
constexpr std::int32_t kGuideRengouShijiNothing = 17925;
constexpr std::int32_t kAskRengouShijiExecute = 18561;
constexpr std::int32_t kAskRengouShijiCancel = 18562;

// A missing message becomes an empty string, because a std::string must not be built from a null
// pointer.
std::string RengouShijiMsg(std::int32_t msgId) {
  const char* text = GetSimPresentation().GetMsg(msgId, nullptr, 0);
  return text != nullptr ? text : "";
}

}  // namespace

// The last argument switches CountGundanThreats to rival mode. There it counts only bases,
// measures rivalry from the chosen corps' clan and returns before it looks at units.
std::int32_t CRengouShijiCommand::CollectTargets(const CGundan* player, const CGundan* corps,
                                                 GameList<CMapObject*>* out) const {
  return CountGundanThreats(player, corps, out, true);
}

std::int32_t CRengouShijiCommand::RequiredStrengthOfBase(CKyoten* base) const {
  return CalcKouryakuNeed(base);
}

std::int32_t CRengouShijiCommand::RequiredStrengthOfUnit(const CButai* unit) const {
  return CalcKouryakuTroopNeed(unit);
}

std::int32_t CRengouShijiCommand::AssessPlan(const CShijiPlan& plan) const {
  return AssessGungiTarget(plan);
}

// Both lists are asked only for their counts. The sortie bases are tested first, so a corps that
// can send nobody out does not cost a walk over all the world's bases. A null corps cannot act,
// which lets callers pass GetGundan() unchecked.
bool CRengouShijiCommand::CanAct(const CGundan* player, const CGundan* corps) const {
  return corps != nullptr && ListSortieKyoten(corps, nullptr) > 0 &&
         CollectTargets(player, corps, nullptr) > 0;
}

CommandRefusal CRengouShijiCommand::CheckAvailable() const {
  const CGundan* player = PlayerCorps();
  if (player == nullptr) return {CommandRefusal::kWithoutText, {}};
  const CSeiryoku* clan = player->GetSeiryoku();
  // The tests go from the general to the particular: the coalitions must exist before the clan's
  // membership matters, and membership must be known before leadership does. Swapping them would
  // change which reason the player hears.
  if (!BothRengouValid()) return RefuseForCorps(player, kMsgRengouShijiNoCoalitions);
  const CRengou* coalition = clan->GetRengou();
  if (coalition == nullptr) return RefuseForCorps(player, kMsgRengouShijiNoCoalition);
  if (!clan->IsRengouLeader()) return RefuseForCorps(player, kMsgRengouShijiNotLeader);
  if (ListRengouKyoten(clan, nullptr, nullptr) == 0)
    return RefuseForCorps(player, kMsgRengouShijiNoBase);
  for (const CSeiryoku* member : coalition->Members()) {
    // The leader's own clan is passed over, since its corps are not the ones instructed here. A
    // leader whose own corps alone could march is therefore refused.
    if (!IsValidRecord(member) || member == clan) continue;
    for (const CGundan* corps : member->GetGundanList())
      if (CanAct(player, corps)) return {};
  }
  // This refusal takes a single argument, the best officer of the player's corps, and so is built
  // here and not by RefuseForCorps.
  return {kMsgRengouShijiNoCorps, {MsgArg::Of(PickBestOfficer(player, nullptr))}};
}

bool CRengouShijiCommand::AcceptsCorps(CGundan* corps) {
  return AcceptsCorpsWith(corps, kMsgRengouShijiRefused);
}

// The bases are appended, and what the caller already holds in the list stays. Several bases of
// one corps can appear, since the test is made for the corps of each base.
void CRengouShijiCommand::CollectCorpsCandidateBases(const CGundan* player,
                                                     std::vector<CKyoten*>& out) const {
  GameList<CKyoten*> bases;
  ListRengouKyoten(player->GetSeiryoku(), &bases, nullptr);
  for (CKyoten* base : bases)
    if (CanAct(player, base->GetGundan())) out.push_back(base);
}

bool CRengouShijiCommand::ConfirmPlan(bool cancelling) const {
  const CGundan* corps = State().corps;
  const std::array<MsgArg, 1> args = {MsgArg::Of(corps != nullptr ? corps->GetDaimyou() : nullptr)};
  // Only the answer 1 confirms; every other answer counts as no, for carrying out and for dropping
  // the plan alike.
  return GetSimPresentation().Ask(cancelling ? kAskRengouShijiCancel : kAskRengouShijiExecute, args,
                                  0) == 1;
}

std::int32_t CRengouShijiCommand::GetStepText(std::int32_t step) {
  return step >= 0 && step <= kRengouShijiLastStep ? GetShijiMessageId(kCommandGundanAttack, step)
                                                   : 0;
}

std::string CRengouShijiCommand::ExplainMemberHover(const CMapObject* object) const {
  const CGundan* player = PlayerCorps();
  if (player == nullptr || object == nullptr) return RengouShijiMsg(kMsgRengouShijiNothing);
  const CSeiryoku* clan = player->GetSeiryoku();
  std::string reason;
  // When the object is ruled out, the text is the one CanRengouTarget wrote into reason. CanAct is
  // asked only for objects that passed.
  if (!CanRengouTarget(clan, clan->GetRengou(), object, &reason)) return reason;
  return RengouShijiMsg(CanAct(player, object->GetGundan()) ? kMsgRengouShijiCanAct
                                                            : kMsgRengouShijiCannotAct);
}

// This form supplies the player's clan and the command's current targets. The static form takes
// everything as arguments and reads no command state.
PickGuide CRengouShijiCommand::ExplainTargetHover(const CMapObject* object) const {
  const CGundan* player = PlayerCorps();
  return ExplainTargetHover(player != nullptr ? player->GetSeiryoku() : nullptr,
                            State().targetCandidates, object);
}

PickGuide CRengouShijiCommand::ExplainTargetHover(const CSeiryoku* clan,
                                                  const GameList<CMapObject*>& targets,
                                                  const CMapObject* object) {
  // From here on the object is a base or a unit, so the later texts need not allow for anything
  // else.
  if (object == nullptr || (AsKyoten(object) == nullptr && !object->IsButai()))
    return PickGuide::Refuse(kGuideRengouShijiNothing);
  // A unit off the map is caught before the hostility test, so that it gets its own text even when
  // its clan could be attacked.
  if (object->IsButai() && !IsActiveMapObject(object))
    return PickGuide::Refuse(kGuideRengouShijiUnitOffMap);
  if (!IsKyotenHostileTo(object, clan)) return PickGuide::Refuse(kGuideRengouShijiNotAttackable);
  // The object may be attacked in general but was not collected for the chosen corps, for example
  // a hostile base outside the corps' key provinces.
  if (std::find(targets.begin(), targets.end(), object) == targets.end())
    return PickGuide::Refuse(kGuideRengouShijiNotTarget);
  // Both outcomes accept the pick. Rivalry only decides the wording.
  return PickGuide::Accept(IsRivalRengou(object->GetSeiryoku(), clan) ? kGuideRengouShijiRivalTarget
                                                                      : kGuideRengouShijiTarget);
}
