// The start-of-phase offers and advice.
#include "game/command/phase/phase_start_events.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/command/diplomacy/tsuika_kaijuu.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/core/scene_types.h"
#include "game/save/first_time_help.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/orders/meirei.h"
#include "game/world/record_table.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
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
constexpr std::int32_t kConstructionAdviceMonths = 5;
constexpr std::int32_t kConstructionAdviceHelpPage = 8;
constexpr std::int32_t kConstructionAdviceBase = 16864;
constexpr std::int32_t kConstructionAdviceKinds = 16865;
constexpr std::int32_t kConstructionOrderKind = 8;
constexpr std::int32_t kDistrictChangeOrderKind = 13;
// A facility of this grade or below does not count as production already built.
constexpr std::int32_t kConstructionAdviceGrade = 1;
// Base flag 0x2000 chooses the second crop facility.
constexpr std::int32_t kConstructionCropFlagBit = 13;
constexpr std::int32_t kRenovationAdviceMonths = 7;
constexpr std::int32_t kRenovationAdviceHelpPage = 61;
constexpr std::int32_t kRenovationAdviceMsgs[] = {16917, 16918, 16919};
constexpr std::int32_t kRenovationOrderKind = 15;
constexpr std::int32_t kCastleParts = 7;
constexpr std::int32_t kNationalPowerAdviceMonths = 8;
constexpr std::int32_t kNationalPowerAdviceOpening = 16401;
constexpr std::int32_t kNationalPowerAdviceStrong = 16402;
constexpr std::int32_t kNationalPowerAdviceWeak = 16403;
constexpr std::int32_t kNationalPowerAdviceVassal = 16405;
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

// The corps can pay the amount from its gold.
bool CanGundanAffordGold(const CGundan* corps, std::int32_t amount) {
  return corps->GetGold() >= amount;
}

bool CorpsRunsOrderOfKind(const CGundan* corps, std::int32_t kind) {
  for (auto it = corps->BaseOrdersBegin(); it != corps->BaseOrdersEnd(); ++it)
    if (*it != nullptr && (*it)->GetKind() == kind) return true;
  return false;
}

bool BaseRunsOrderOfKind(const CKyoten* base, std::int32_t kind) {
  return std::any_of(
      base->AwayOrders().begin(), base->AwayOrders().end(),
      [kind](const CMeirei* order) { return order != nullptr && order->GetKind() == kind; });
}

// The highest gold cost among the district facility kinds 9..50.
std::int32_t MaxShisetsuCost() {
  std::int32_t most = 0;
  for (std::int32_t k = CShisetsu::kFirstFacilityKind; k <= CShisetsu::kLastFacilityKind; ++k)
    if (const CShisetsu* kind = GetWorld()->GetShisetsu(k); IsValidRecord(kind))
      most = std::max(most, GetShisetsuGoldCost(kind));
  return most;
}

// The highest gold cost of all renovation designs.
std::int32_t MaxKaishuuDesignCost() {
  std::int32_t most = 0;
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::KaishuuDesign); ++id)
    if (const CKaishuuDesign* design = GetWorld()->GetKaishuuDesign(id); design != nullptr)
      most = std::max(most, design->GetGoldCost());
  return most;
}

// A production facility above the lowest grade stands at one of the corps' bases.
bool HasGradedFacility(const CGundan* corps) {
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      const CShisetsu* kind = base->District(d).facility.GetKindRecord();
      if (IsValidRecord(kind) && kind->Grade > kConstructionAdviceGrade) return true;
    }
  }
  return false;
}

// A successor of one of the base's installed designs costs above 0 and below the most.
bool HasCheaperKaishuuSuccessor(const CKyoten* base, std::int32_t most) {
  for (std::int32_t slot = 0; slot < kCastleParts; ++slot) {
    GameList<CKaishuuDesign*> successors;
    CollectKaishuuSuccessors(successors, base->GetDesign(slot));
    for (const CKaishuuDesign* design : successors)
      if (design != nullptr && design->GetGoldCost() > 0 && design->GetGoldCost() < most)
        return true;
  }
  return false;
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
  AdviseConstruction(corps);
  AdviseRenovation(corps);
  AdviseNationalPower(corps);
  OfferAllianceRenewal(corps);
  OfferTsuikaKaijuuOnPhaseStart();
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
  ShowFirstTimeHelp(kPolicyAdviceHelpPage);
  const std::int32_t stance = GetStance(clan);
  SpeakBushou(officer, EventText(kPolicyAdviceStance[stance == 0 ? 0 : stance == 1 ? 1 : 2], args));
  SpeakBushou(officer, EventText(kPolicyAdviceClosing, args));
  SetAdviceGiven(*state, PhaseAdvice::kPolicy);
}

void AdviseConstruction(CGundan* corps) {
  if (!PassesEventGates(corps, true, false, false)) return;
  CGameState* state = EventGameState();
  if (state == nullptr || IsAdviceGiven(*state, PhaseAdvice::kConstruction) ||
      state->ElapsedMonths < kConstructionAdviceMonths || HasGradedFacility(corps) ||
      CorpsRunsOrderOfKind(corps, kConstructionOrderKind) ||
      corps->GetFreeWorkers() < GetParam(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU) ||
      !CanGundanAffordGold(corps, MaxShisetsuCost() + GetParam(ParamId::ALGO_H07_KENSETSU_KIN)))
    return;
  GameList<CKyoten*> sites;
  ListKenchikuKyoten(corps, true, &sites, false, true);
  CKyoten* full = nullptr;
  for (CKyoten* base : sites) {
    // A district change at any candidate holds the advice back altogether.
    if (BaseRunsOrderOfKind(base, kDistrictChangeOrderKind)) return;
    if (full == nullptr && (base->GetShougyou() >= base->GetShougyouMax() ||
                            base->GetKokudaka() >= base->GetKokudakaMax()))
      full = base;
  }
  if (full == nullptr) return;
  const bool craftsFull = full->GetShougyou() >= full->GetShougyouMax();
  const char* word = craftsFull ? "Crops" : "Crafts";
  const std::int32_t first = craftsFull ? 9 : 21;
  const std::int32_t second =
      craftsFull ? (full->TestFlag(kConstructionCropFlagBit) ? 10 : 13) : 22;
  CBushou* officer = PickBestOfficer(corps, nullptr);
  CBushou* lord = corps->GetDaimyou();
  const MsgArg where[] = {MsgArg::Of(officer), MsgArg::Of(lord), MsgArg::Of(full),
                          MsgArg::Text(word)};
  SpeakBushou(officer, EventText(kConstructionAdviceBase, where));
  ShowFirstTimeHelp(kConstructionAdviceHelpPage);
  const CShisetsu* kindA = GetWorld()->GetShisetsu(first);
  const CShisetsu* kindB = GetWorld()->GetShisetsu(second);
  const MsgArg what[] = {MsgArg::Of(officer), MsgArg::Of(lord), MsgArg::Text(word),
                         MsgArg::Text(kindA != nullptr ? kindA->GetName() : ""),
                         MsgArg::Text(kindB != nullptr ? kindB->GetName() : "")};
  SpeakBushou(officer, EventText(kConstructionAdviceKinds, what));
  SetAdviceGiven(*state, PhaseAdvice::kConstruction);
}

void AdviseRenovation(CGundan* corps) {
  if (!PassesEventGates(corps, true, true, true)) return;
  CGameState* state = EventGameState();
  if (state == nullptr || IsAdviceGiven(*state, PhaseAdvice::kRenovation) ||
      state->ElapsedMonths < kRenovationAdviceMonths ||
      CorpsRunsOrderOfKind(corps, kRenovationOrderKind) ||
      corps->GetFreeWorkers() < GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU))
    return;
  GameList<CKyoten*> sites;
  std::int32_t affordable = 1;
  if (ListKaishuuKyoten(sites, corps, &affordable, false, true) <= 0) return;
  const std::int32_t most = MaxKaishuuDesignCost();
  if (!CanGundanAffordGold(corps, most + GetParam(ParamId::ALGO_H07_KENSETSU_KIN))) return;
  std::vector<CKyoten*> kept;
  for (CKyoten* base : sites)
    if (!IsBaseThreatenedNear(base, 1) && HasCheaperKaishuuSuccessor(base, most))
      kept.push_back(base);
  if (kept.empty()) return;
  std::stable_sort(kept.begin(), kept.end(), [](const CKyoten* a, const CKyoten* b) {
    return a->GetJinkou() > b->GetJinkou();
  });
  CBushou* officer = PickBestOfficer(corps, nullptr);
  const MsgArg where[] = {MsgArg::Of(officer), MsgArg::Of(corps->GetDaimyou()),
                          MsgArg::Of(kept.front())};
  SpeakBushou(officer, EventText(kRenovationAdviceMsgs[0], where));
  ShowFirstTimeHelp(kRenovationAdviceHelpPage);
  const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Of(corps->GetDaimyou())};
  SpeakBushou(officer, EventText(kRenovationAdviceMsgs[1], args));
  SpeakBushou(officer, EventText(kRenovationAdviceMsgs[2], args));
  SetAdviceGiven(*state, PhaseAdvice::kRenovation);
}

void AdviseNationalPower(CGundan* corps) {
  if (!PassesEventGates(corps, true, true, true)) return;
  CGameState* state = EventGameState();
  if (state == nullptr || IsAdviceGiven(*state, PhaseAdvice::kNationalPower) ||
      state->ElapsedMonths < kNationalPowerAdviceMonths)
    return;
  // The formation test first, then the command's three; their refusals are not shown.
  CommandRefusal ignored;
  if (CanMusterRengou(&ignored) != 0 && !CanInviteRengouCommand(&ignored) &&
      !CanJoinRengouCommand(&ignored) && !CanLeaveRengouCommand(&ignored, nullptr))
    return;
  CBushou* officer = PickBestOfficer(corps, nullptr);
  CBushou* lord = corps->GetDaimyou();
  const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Of(lord)};
  SpeakBushou(officer, EventText(kNationalPowerAdviceOpening, args));
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CSeiryoku* suzerain = player != nullptr ? player->GetSuzerain() : nullptr;
  if (player != nullptr &&
      CalcKokuryoku(player) > GetParam(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU)) {
    SpeakBushou(officer, EventText(kNationalPowerAdviceStrong, args));
  } else if (suzerain != nullptr) {
    const MsgArg vassal[] = {MsgArg::Of(officer), MsgArg::Of(lord), MsgArg::Of(suzerain)};
    SpeakBushou(officer, EventText(kNationalPowerAdviceVassal, vassal));
  } else {
    SpeakBushou(officer, EventText(kNationalPowerAdviceWeak, args));
  }
  SetAdviceGiven(*state, PhaseAdvice::kNationalPower);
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

void OfferTsuikaKaijuuOnPhaseStart() {
  CSeiryoku* player = GetPlayerSeiryoku();
  const CWorld* world = GetWorld();
  if (player == nullptr || world == nullptr) return;
  // A copy: an offer's speech may run frames in which the list is read again.
  const std::vector<CKokujin*> tribes(world->GetKokujinList().begin(),
                                      world->GetKokujinList().end());
  for (CKokujin* tribe : tribes) {
    if (tribe == nullptr || tribe->IsExtraWinOverPaid() || !IsClanWinningOver(tribe, player) ||
        !CanBuyExtraWinOver(tribe, player))
      continue;
    OfferTsuikaKaijuu(tribe, player);
  }
}
