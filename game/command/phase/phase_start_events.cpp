// The start-of-phase offers and advice.
#include "game/command/phase/phase_start_events.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The flag bit of each advice (PhaseAdvice order): word 0 values 8 and 16, word 1 values
// 0x200 and 0x400.
constexpr std::array<std::int32_t, 4> kAdviceFlagBits = {3, 4, 32 + 9, 32 + 10};

constexpr std::int32_t kPolicyAdviceMonths = 6;
constexpr std::int32_t kPolicyAdviceHelpPage = 6;
constexpr std::int32_t kPolicyAdviceOpening = 16866;
constexpr std::int32_t kPolicyAdviceStance[] = {16867, 16868, 16869};
constexpr std::int32_t kPolicyAdviceClosing = 16870;
constexpr std::int32_t kRenewalSound = 15;
constexpr std::array<std::int32_t, 3> kRenewalTermMonths = {6, 12, 24};
constexpr std::array<ParamId, 3> kRenewalCosts = {ParamId::GAIKOU_H07_COMMAND_DOUMEI0,
                                                  ParamId::GAIKOU_H07_COMMAND_DOUMEI1,
                                                  ParamId::GAIKOU_H07_COMMAND_DOUMEI2};

CGameState* EventGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

bool PhaseEventInStrategyScene() {
  return GetSimSceneRequests().GetCurrentSceneKind() == scene_type::kStrategy;
}

// The gates every event starts with; `lordCorps` for all but the conscription offer,
// `strategyScene` and `notWatched` where the event asks for them.
bool PassesEventGates(const CGundan* corps, bool lordCorps, bool strategyScene, bool notWatched) {
  if (!IsValidRecord(corps) || (lordCorps && !corps->IsPlayerLordCorps()) || IsTutorialRunning())
    return false;
  if (strategyScene && !PhaseEventInStrategyScene()) return false;
  const CGameState* state = EventGameState();
  return !notWatched || (state != nullptr && !state->IsWatchMode());
}

std::string EventText(std::int32_t msgId, std::span<const MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.data(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

std::int64_t ConscriptionDistance2(MapPoint a, MapPoint b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

std::int32_t CountAdoptedSeisaku(const CSeiryoku* clan) {
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) count += clan->IsPolicyAdopted(id) ? 1 : 0;
  return count;
}

}  // namespace

bool IsAdviceGiven(const CGameState& state, PhaseAdvice advice) {
  return state.TestFlagBit(kAdviceFlagBits[static_cast<std::size_t>(advice)]);
}

void SetAdviceGiven(CGameState& state, PhaseAdvice advice) {
  state.SetFlagBit(kAdviceFlagBits[static_cast<std::size_t>(advice)], true);
}

void RunPhaseStartEvents(CGundan* corps) {
  OfferEmergencyConscription(corps);
  AdvisePolicy(corps);
  OfferAllianceRenewal(corps);
}

void OfferEmergencyConscription(CGundan* corps) {
  if (!PassesEventGates(corps, false, true, true)) return;
  CSeiryoku* clan = corps->GetSeiryoku();
  if (clan == nullptr) return;
  CMapObject* location = clan->GetDaimyouLocation();
  CKyoten* lordBase =
      location != nullptr && location->IsKyoten() ? static_cast<CKyoten*>(location) : nullptr;
  if (lordBase == nullptr) return;
  const std::int32_t soldiers = GetDisplayedSoldiers(lordBase, nullptr);
  const std::int32_t maximum = GetDisplayedMaxSoldiers(lordBase, nullptr);
  if (maximum - soldiers < GetParam(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_0))
    return;
  if (soldiers > GetParam(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_1)) {
    // The filling percentage in single precision, truncated, as the offer always took it.
    const auto percent = static_cast<std::int32_t>(static_cast<float>(soldiers) /
                                                   static_cast<float>(maximum) * 100.0f);
    if (percent > GetParam(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUUWARIAI_0)) return;
  }
  for (const CButai* unit : lordBase->Units())
    if (IsActiveMapObject(unit)) return;
  const std::int32_t range = GetParam(ParamId::HYOUJOU_H07_RINJICHOUHEI_KYORI_0);
  const std::int64_t range2 = std::int64_t{range * range};
  const CWorld* world = GetWorld();
  for (const CButai* unit : world->GetButaiList()) {
    if (IsHostileMapObject(lordBase, unit) &&
        ConscriptionDistance2(unit->GetPosition(), lordBase->GetPosition()) < range2)
      return;
  }
  struct Giver {
    CKyoten* base;
    std::int64_t distance;
  };
  std::vector<Giver> givers;
  const CGundan* lordCorps = clan->GetGundan(0);
  const std::int32_t leastSoldiers =
      GetParam(ParamId::HYOUJOU_H07_RINJICHOUHEI_CHOUHEIKYOTEN_HEISUU_0);
  const std::int32_t leastLoyalty =
      GetParam(ParamId::HYOUJOU_H07_RINJICHOUHEI_CHOUHEIKYOTEN_TAMICHUU_0);
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || base == lordBase || lordCorps == nullptr ||
        base->GetGundan() != lordCorps || base->GetSoldiers() < leastSoldiers ||
        base->GetTamichuu() < leastLoyalty)
      continue;
    const std::int64_t d = ConscriptionDistance2(base->GetPosition(), lordBase->GetPosition());
    if (d > range2) continue;
    auto at = givers.begin();
    while (at != givers.end() && at->distance <= d) ++at;
    givers.insert(at, {base, d});
    if (givers.size() > static_cast<std::size_t>(kConscriptionMaxBases)) givers.pop_back();
  }
  const auto n = static_cast<std::int32_t>(givers.size());
  if (n < 2) return;
  CBushou* officer = PickBestOfficer(corps, nullptr);
  const MsgArg intro[] = {MsgArg::Of(officer), MsgArg::Of(corps->GetDaimyou()),
                          MsgArg::Of(lordBase)};
  SpeakBushou(officer, EventText(phase_event_msg::kConscriptionIntro, intro));
  const std::int32_t amount = n * kConscriptionPerBase;
  const std::array<MsgArg, 2> question = {MsgArg::Number(amount), MsgArg::Number(n)};
  if (GetSimPresentation().Ask(phase_event_msg::kConscriptionQuestion, question, 0) != 1) return;
  const MsgArg done[] = {MsgArg::Of(lordBase), MsgArg::Number(amount)};
  GetSimPresentation().ShowMessageList(EventText(phase_event_msg::kConscriptionDone, done).c_str(),
                                       0);
  lordBase->AddSoldiers(amount);
  for (const Giver& giver : givers) {
    giver.base->SubtractSoldiers(kConscriptionPerBase);
    giver.base->SubtractTamichuu(kConscriptionLoyaltyCost);
  }
}

void AdvisePolicy(CGundan* corps) {
  if (!PassesEventGates(corps, true, false, false)) return;
  CGameState* state = EventGameState();
  CSeiryoku* clan = corps->GetSeiryoku();
  if (state == nullptr || clan == nullptr || IsAdviceGiven(*state, PhaseAdvice::kPolicy) ||
      state->ElapsedMonths < kPolicyAdviceMonths || CountAdoptedSeisaku(clan) > 0)
    return;
  if (SumBaseValueEx(corps, -1, false) <= GetParam(ParamId::JYOGEN_H07_SEISAKU_KINSEN_BORDER_0) ||
      ListAdoptableSeisaku(clan, nullptr, false, false, false) <= 0)
    return;
  CBushou* officer = PickBestOfficer(corps, nullptr);
  const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Of(corps->GetDaimyou())};
  SpeakBushou(officer, EventText(kPolicyAdviceOpening, args));
  GetSimPresentation().ShowFirstTimeHelp(kPolicyAdviceHelpPage);
  const std::int32_t stance = GetStance(clan);
  SpeakBushou(officer, EventText(kPolicyAdviceStance[stance == 0 ? 0 : stance == 1 ? 1 : 2], args));
  SpeakBushou(officer, EventText(kPolicyAdviceClosing, args));
  SetAdviceGiven(*state, PhaseAdvice::kPolicy);
}

void OfferAllianceRenewal(CGundan* corps) {
  if (!PassesEventGates(corps, true, true, false)) return;
  CSeiryoku* player = corps->GetSeiryoku();
  if (player == nullptr) return;
  CBushou* officer = PickBestOfficer(corps, nullptr);
  CBushou* lord = player->GetDaimyou();
  const std::vector<CSeiryoku*> clans(GetWorld()->GetSeiryokuList().begin(),
                                      GetWorld()->GetSeiryokuList().end());
  const std::int32_t least = GetParam(ParamId::GAIKOU_H07_COMMAND_DOUMEI0);
  ISimPresentation& ui = GetSimPresentation();
  for (CSeiryoku* ally : clans) {
    if (!IsValidRecord(ally) || ally == player || ally->GetDoumeiMonths(player) != 1 ||
        GetFriendship(ally, player) < least)
      continue;
    const std::array<MsgArg, 3> question = {MsgArg::Of(officer), MsgArg::Of(lord),
                                            MsgArg::Of(ally)};
    if (ui.Ask(phase_event_msg::kRenewalQuestion, question, 0) != 1) continue;
    const std::int32_t choice = ui.ChooseAllianceTerm(ally, player);
    if (choice < 0 || choice >= static_cast<std::int32_t>(kRenewalTermMonths.size())) continue;
    const auto c = static_cast<std::size_t>(choice);
    ui.PlaySe(kRenewalSound, 0, 3);
    const MsgArg done[] = {MsgArg::Of(officer), MsgArg::Of(lord), MsgArg::Of(ally),
                           MsgArg::Number(kRenewalTermMonths[c])};
    SpeakBushou(officer, EventText(phase_event_msg::kRenewalDone, done));
    SetAllianceBoth(ally, player, kRenewalTermMonths[c] + 1);
    AddFriendship(ally, player, -GetParam(kRenewalCosts[c]));
    MarkRelatedKyotenForRefresh(player, ally, false, true, -1, nullptr, nullptr);
  }
}
