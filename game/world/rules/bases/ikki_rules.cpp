// Uprisings at bases (see ikki_rules.h).
#include "game/world/rules/bases/ikki_rules.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/decisions/uprising_choice.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/voice_cues.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr std::int32_t kIkkiEffect = 19;
constexpr std::int32_t kIkkiSoundMode = 3;
// Caps both persuasion and force, so that force can serve directly as a percent chance.
constexpr std::int32_t kIkkiMaxStrength = 100;
constexpr std::int32_t kIkkiPersuadedKind = 1;
constexpr std::int32_t kIkkiUnattendedKind = 2;
constexpr std::int32_t kIkkiMonths = 3;
constexpr std::int32_t kIkkiZoomLevel = 3;
constexpr std::int32_t kIkkiZoomFrames = 700;

CBushou* IkkiClanLord(const CKyoten* base) {
  const CSeiryoku* clan = base->GetSeiryoku();
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// Gives the keyed draw in SuppressIkki a defined key, -1, when there is no officer.
std::int32_t IkkiOfficerId(const CBushou* officer) {
  return officer != nullptr ? officer->GetIndex() : -1;
}

void IkkiSpeech(CBushou* officer, std::int32_t msgId, const CBushou* second) {
  ISimPresentation& ui = GetSimPresentation();
  const std::array<MsgArg, 2> args = {MsgArg::Of(officer), MsgArg::Of(second)};
  const std::string text = ui.GetMsg(msgId, args.data(), 2);
  ui.ShowBushouMessageAt(text.c_str(), officer, nullptr);
}

// The resident of category 0 with the lowest id, the clan's lord left out.
CBushou* ChooseIkkiHandler(const CKyoten* base) {
  const CBushou* lord = IkkiClanLord(base);
  CBushou* handler = nullptr;
  // Taking the lowest id makes the choice independent of the order of the resident list. A base
  // where only the lord resides yields null, and the uprising is then left unattended.
  for (CBushou* officer : *base->Residents(0)) {
    if (officer == nullptr || officer == lord) continue;
    if (handler == nullptr || officer->GetIndex() < handler->GetIndex()) handler = officer;
  }
  return handler;
}

// The key varies the draw: SuppressIkki passes the soldiers before their loss, RunKyotenRevolt the
// popular support. Durability stops at 1, so a building at 30 that loses 50 is left with 1 rather
// than destroyed.
void DamageIkkiMainBuilding(CKyoten* base, std::int32_t key) {
  CShisetsuObj* building = base->GetMainBuilding();
  if (building == nullptr) return;
  const std::int32_t loss =
      GetParam(ParamId::IKKI_UCHIKOWASHI_SAITEITAIKYUU) +
      RandomKeyed(GetParam(ParamId::IKKI_UCHIKOWASHI_KIJUNTAIKYUU), 1, base->GetIndex(), key, 0, 0);
  building->SetTaikyuu(std::max(1, building->GetTaikyuu() - loss));
}

// The years term: negative in the first years of a game, at most TURN_H07_IKKI_NENSUU_PARAM1.
std::int32_t IkkiYearsTerm() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return 0;
  const std::int32_t days = state->CurrentDate.ToDays() - state->StartDate.ToDays();
  // Only the product is truncated, before the subtraction. With PARAM2 at 3 and PARAM3 at 5, 540
  // days give 1.5 * 3 = 4.5, cut to 4, and a term of -1.
  const auto t = static_cast<std::int32_t>(static_cast<double>(days) / 360.0 *
                                           GetParam(ParamId::TURN_H07_IKKI_NENSUU_PARAM2)) -
                 GetParam(ParamId::TURN_H07_IKKI_NENSUU_PARAM3);
  return std::min(t, GetParam(ParamId::TURN_H07_IKKI_NENSUU_PARAM1));
}

}  // namespace

void RecoverIkkiTamichuu(CKyoten* base) {
  if (base == nullptr) return;
  // With a limit of 80, support 30, a recovery of 25 and a threshold of 50, the candidates are 80,
  // 55 and 50, so support becomes 50. RunKyotenRevolt lets no base at the threshold rise.
  base->SetTamichuu(
      std::min({CKyoten::CalcTamichuuLimit(base, false, false, 0),
                base->GetTamichuu() + GetParam(ParamId::TURN_H07_IKKI_CHINATSU_KAIHUKU),
                GetParam(ParamId::TURN_H07_IKKI_KIJYUN)}));
}

void SuppressIkki(CKyoten* base, std::int32_t chance, CBushou* officer, bool fought,
                  std::int32_t soldiersAfter) {
  if (base == nullptr || !IsActiveMapObject(base)) return;
  CBushou* lord = IkkiClanLord(base);
  ISimPresentation& ui = GetSimPresentation();
  // The chance plays no part in this branch: the outcome is already settled and soldiersAfter is
  // stored as the caller computed it.
  if (fought) {
    ui.PlaySe(26, 0, kIkkiSoundMode);
    IkkiSpeech(officer, 16832, lord);
    RecoverIkkiTamichuu(base);
    base->SetSoldiers(soldiersAfter);
    ui.PlaySe(12, 0, kIkkiSoundMode);
    IkkiSpeech(officer, 16790, lord);
    return;
  }
  // Read before the loss is taken, because the old number is also the key for the building damage
  // below.
  const std::int32_t soldiers = base->GetSoldiers();
  const std::int32_t officerId = IkkiOfficerId(officer);
  const std::int32_t loss = GetParam(ParamId::IKKI_CHINATSU_SAITEIHEISUU) +
                            RandomKeyed(GetParam(ParamId::IKKI_CHINATSU_KIJUNHEISUU), 1,
                                        base->GetIndex(), officerId, 0, 0);
  base->SetSoldiers(std::max(0, soldiers - loss));
  // The draw lies below 100, so a chance of 100 always succeeds and 0 never does. The soldiers are
  // lost either way.
  if (RandomKeyed(100, 1, officerId, base->GetIndex(), 0, 0) < chance) {
    RecoverIkkiTamichuu(base);
  } else if (IsInKaisen(base)) {
    DamageIkkiMainBuilding(base, soldiers);
  }
}

void PacifyIkki(CKyoten* base, std::int32_t strength, CBushou* officer, bool report) {
  static_cast<void>(strength);
  if (base == nullptr || !IsActiveMapObject(base)) return;
  // Only this branch writes the uprising into the base. The reporting branch changes nothing in it
  // and would leave no uprising behind if the state had not been set beforehand.
  if (!report) {
    base->SetBusyState2(kIkkiPersuadedKind);
    base->SetBusyCounter(kIkkiMonths);
    return;
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CBushou* playerLord = player != nullptr ? player->GetDaimyou() : nullptr;
  ISimPresentation& ui = GetSimPresentation();
  PlayBushouVoiceCue(
      CBushou::IsSeniorTo(officer, playerLord) ? BushouVoiceCue::k14 : BushouVoiceCue::k8, officer);
  ui.PlaySe(22, 0, kIkkiSoundMode);
  IkkiSpeech(officer, 16831, playerLord);
}

void RunKyotenRevolt(CKyoten* base) {
  if (base == nullptr || base->GetNodeIndex() < 0) return;
  CSeiryoku* clan = base->GetSeiryoku();
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  if (lord == nullptr) return;
  CGundan* corps = base->GetGundan();
  const bool playerBase = corps != nullptr && corps->IsPlayerLordCorps();

  const std::int32_t effect = (corps != nullptr ? corps->GetPolicyEffect(kIkkiEffect) : 0) +
                              GetClanEffect(clan, kIkkiEffect, false);
  const std::int32_t order = base->GetTamichuu();
  // With a base value of 60, support 30, a years term of -5 and no effects, the chance is 25, so
  // draws of 0 to 24 start an uprising. Low support raises the chance, and a negative sum counts
  // as 0.
  const std::int32_t chance =
      std::max(0, GetParam(ParamId::TURN_H07_IKKI_BASE) - order + IkkiYearsTerm() + effect);
  if (order >= GetParam(ParamId::TURN_H07_IKKI_KIJYUN)) return;
  if (RandomKeyed(100, 30, base->GetIndex(), order, 0, 0) >= chance) return;
  // A base whose busy state is still set does not rise a second time.
  if (base->GetBusyState() != 0) return;

  const bool engaged = IsInKaisen(base);
  CBushou* handler = ChooseIkkiHandler(base);
  // With nobody to deal with it, or during an engagement, the uprising runs on its own for three
  // months and no soldiers are spent.
  if (handler == nullptr || engaged) {
    base->SetBusyState2(kIkkiUnattendedKind);
    base->SetBusyCounter(kIkkiMonths);
  } else {
    ISimPresentation& ui = GetSimPresentation();
    if (playerBase) {
      ui.StartMapCameraZoom(kIkkiZoomLevel, kIkkiZoomFrames);
      ui.FocusMapCamera(base);
      IkkiSpeech(handler, 16786, lord);
    }
    const std::int32_t politics = handler->GetSeiji();
    // Squaring favours able politicians: politics 70 gives 49, 100 gives 100, and anything higher
    // is capped.
    const std::int32_t persuasion = std::min(politics * politics / 100, kIkkiMaxStrength);
    // The divisor is kept at 1 or more to avoid dividing by zero. With a divisor of 50, 3000
    // soldiers give force 60, which beats a persuasion of 49; a tie goes to persuasion.
    const std::int32_t force =
        std::min(base->GetSoldiers() / std::max(GetParam(ParamId::IKKI_CHINATSU_KEISUU), 1),
                 kIkkiMaxStrength);
    bool useForce = force > persuasion;
    std::int32_t troops = 0;
    if (playerBase) {
      const std::int32_t bound = std::max(GetParam(ParamId::IKKI_CHINATSU_KIJUNHEISUU), 1);
      // The remaining troops are worked out before the question so that the same number is shown
      // and later stored. With 1000 soldiers, a spread of 50, a minimum of 100 and a raw draw of
      // 130, the loss is 30 + 100 and 870 remain.
      troops = std::max(0, base->GetSoldiers() - (RandomNext() % bound +
                                                  GetParam(ParamId::IKKI_CHINATSU_SAITEIHEISUU)));
      const UprisingChoice choice = AskTreatUprising(base, handler, troops);
      ApplyUprisingChoice(base, handler, choice);
      // The player's answer replaces the comparison of force and persuasion.
      useForce = choice == UprisingChoice::Repress;
    }
    if (useForce) {
      SuppressIkki(base, force, handler, playerBase, troops);
    } else {
      PacifyIkki(base, persuasion, handler, playerBase);
    }
  }
  // An engaged base has always taken the unattended branch above, so this damage comes on top of
  // the running uprising.
  if (engaged) DamageIkkiMainBuilding(base, order);
}
