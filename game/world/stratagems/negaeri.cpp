// Defection in engagements.
#include "game/world/stratagems/negaeri.h"

#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/core/map_point.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/game_rules.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/report_msg.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Held as a plain pointer that nothing here deletes, so the installer keeps the object alive until
// it is replaced. It may be null at any time, and every use below checks for that.
INegaeriServices* gNegaeriServices = nullptr;

constexpr std::int32_t kDefectionEffect = 299;
constexpr float kDefectionCameraDistance = 300.0F;
// Officers a receiving unit may already have.
constexpr std::int32_t kMaxReceiverOfficers = 2;
// The loyalty factor a poached or defected officer holds for a while.
constexpr std::int32_t kHeldLoyaltyFactor = 7;

// The clan's base nearest to the point; of equal ones the first found. Null without one.
CKyoten* NearestBaseOfClan(const CSeiryoku* clan, MapPoint at) {
  const CWorld* world = GetWorld();
  if (world == nullptr || clan == nullptr) return nullptr;
  CKyoten* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || base->GetSeiryoku() != clan) continue;
    // The squared distance is enough, because only the order of the distances matters. The strict
    // comparison below keeps the earlier base on a tie.
    const std::int64_t d = SquaredDistance(base->GetPosition(), at);
    if (d < bestDistance) {
      best = base;
      bestDistance = d;
    }
  }
  return best;
}

// Without installed unit services the list is empty. CheckNegaeriInKaisen then finds no defector
// and the unit searches below return null.
std::vector<CMapObject*> EngagementParticipants(const CKaisen* kaisen) {
  IButaiServices* services = GetButaiServices();
  return services != nullptr ? services->GetKaisenParticipants(kaisen) : std::vector<CMapObject*>{};
}

// With no services installed every engagement counts as fought on the map, so the field-battle
// branches of the defections are not taken.
bool IsFieldBattle(const CKaisen* kaisen) {
  INegaeriServices* services = GetNegaeriServices();
  return services != nullptr && services->IsFoughtAsFieldBattle(kaisen);
}

// An army unit among the participants (a tribe's unit too), or null.
CButai* ParticipantUnit(CMapObject* participant) {
  // The cast at the end is unchecked, so bases and tribe objects that are not units must be turned
  // away first.
  if (participant == nullptr || participant->IsKyoten()) return nullptr;
  if (participant->IsKokujinSide() && !participant->IsKokujinButai()) return nullptr;
  return static_cast<CButai*>(participant);
}

// The plotting clan's unit among the participants with at most two officers nearest to the
// point (held-back field-battle units passed over in a field battle).
CButai* FindReceivingUnit(const CKaisen* kaisen, const CSeiryoku* clan, MapPoint at,
                          const CButai* except) {
  // The except unit is the one the officer is leaving, which must not receive him. DefectFromBase
  // passes null because a base is not among the candidates.
  INegaeriServices* services = GetNegaeriServices();
  const bool fieldBattle = IsFieldBattle(kaisen);
  CButai* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (CMapObject* participant : EngagementParticipants(kaisen)) {
    CButai* unit = ParticipantUnit(participant);
    if (unit == nullptr || unit == except || unit->GetSeiryoku() != clan) continue;
    // The limit is tested before the officer joins: a unit with two officers still qualifies and
    // ends up with three, while one that already has three is passed over.
    if (static_cast<std::int32_t>(unit->Officers().size()) > kMaxReceiverOfficers) continue;
    if (fieldBattle && services != nullptr && services->IsBattleUnitHeldBack(unit)) continue;
    const std::int64_t d = SquaredDistance(unit->GetPosition(), at);
    if (d < bestDistance) {
      best = unit;
      bestDistance = d;
    }
  }
  return best;
}

// The plotting clan's participating unit with the fewest soldiers; null when none.
CButai* FindWeakestUnit(const CKaisen* kaisen, const CSeiryoku* clan, const CButai* except) {
  // Unlike FindReceivingUnit this ignores the officer limit, distance and held-back units, because
  // the unit found gains only soldiers and no officer. On equal strength the first participant
  // stays.
  CButai* best = nullptr;
  for (CMapObject* participant : EngagementParticipants(kaisen)) {
    CButai* unit = ParticipantUnit(participant);
    if (unit == nullptr || unit == except || unit->GetSeiryoku() != clan) continue;
    if (best == nullptr || unit->GetSoldiers() < best->GetSoldiers()) best = unit;
  }
  return best;
}

void MoveDefectorTo(CBushou* officer, CMapObject* destination) {
  if (INegaeriServices* services = GetNegaeriServices())
    services->MoveBushouTo(officer, destination);
}

void PlayDefectionEffect(CMapObject* at) {
  if (INegaeriServices* services = GetNegaeriServices())
    services->PlayEffectAt(at, kDefectionEffect, kDefectionCameraDistance);
}

CSeiryoku* ClanOfId(std::int32_t id) {
  const CWorld* world = GetWorld();
  // Id 255 stands for no clan and gives null without a lookup, as does a missing world. Callers
  // must handle null.
  return world != nullptr && id != 255 ? world->GetSeiryoku(id) : nullptr;
}

}  // namespace

INegaeriServices* GetNegaeriServices() { return gNegaeriServices; }

INegaeriServices* SetNegaeriServices(INegaeriServices* services) {
  // Hands back the previous services, so a caller can put them back afterwards.
  return std::exchange(gNegaeriServices, services);
}

// ---- shares

std::int32_t CalcRespondShare(const CBushou* officer, bool isFirst,
                              const GameList<CBushou*>& officers, std::int32_t amount,
                              std::int32_t min, std::int32_t max, std::int32_t bonus) {
  // The share is the officer's percentage of the list's summed leadership, held between min and
  // max. With leadership 80, 60 and 60 he has 80 * 100 / 200 = 40 percent; a max of 30 cuts that
  // to 30, and of an amount of 5000 he takes 1500.
  if (officer == nullptr) return 0;
  std::int64_t total = 0;
  for (const CBushou* member : officers) {
    if (member != nullptr) total += member->GetTousotsu();
  }
  // No leadership to share (or no officers): nobody takes anything.
  if (total <= 0) return 0;
  std::int64_t ratio = static_cast<std::int64_t>(officer->GetTousotsu()) * 100 / total;
  // The upper bound is raised to min when the parameters are the wrong way round, since std::clamp
  // is undefined if its high bound is below its low one.
  ratio = std::clamp<std::int64_t>(ratio, min, std::max(min, max));
  // The bonus comes after the clamp, so the first officer can exceed max: 30 percent with a bonus
  // of 10 gives 40. Both divisions drop the fraction.
  if (isFirst) ratio += bonus;
  return static_cast<std::int32_t>(ratio * amount / 100);
}

std::int32_t CalcDefectingSoldiers(const CBushou* officer, const CButai* unit) {
  // Call this while the officer is still in the unit: his place at the front of the list earns the
  // bonus, and the list also supplies the leadership total.
  if (unit == nullptr || unit->Officers().empty()) return 0;
  return CalcRespondShare(officer, unit->Officers().front() == officer, unit->Officers(),
                          unit->GetSoldiers(), GetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MIN),
                          GetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MAX),
                          GetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_TAISHOU_HOSEI));
}

std::int32_t CalcDurabilityLoss(const CBushou* officer, const CKyoten* base) {
  if (base == nullptr || base->GetResidents().empty()) return 0;
  const CShisetsuObj* building = base->GetMainBuilding();
  // A base without a main building has durability 0, so the loss is 0 too and DefectFromBase skips
  // it.
  const std::int32_t durability = building != nullptr ? building->GetTaikyuu() : 0;
  return CalcRespondShare(officer, base->GetResidents().front() == officer, base->GetResidents(),
                          durability, GetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_TAIKYUU_MIN),
                          GetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_TAIKYUU_MAX),
                          GetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_TAIKYUU_JOUSHU_HOSEI));
}

std::int32_t CalcMoraleLoss(const CBushou* officer, const CKyoten* base) {
  if (base == nullptr || base->GetResidents().empty()) return 0;
  // Same sharing as the durability loss, but taken from the base's defence value and with its own
  // set of limits and first-resident bonus.
  return CalcRespondShare(officer, base->GetResidents().front() == officer, base->GetResidents(),
                          base->GetDefence(), GetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_SHIKI_MIN),
                          GetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_SHIKI_MAX),
                          GetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_SHIKI_JOUSHU_HOSEI));
}

void ResignCorpsCommand(CBushou* officer, bool dissolve) {
  // Does nothing for an officer who commands no corps, so both defection paths can call it
  // unconditionally.
  if (officer == nullptr || !officer->IsGundanchou()) return;
  CGundan* corps = officer->GetGundan();
  const std::vector<const CBushou*> exclusion = {officer};
  ReselectCommander(corps, &exclusion);
  // If he is still commander after a reselection that excluded him, no successor was found. The
  // corps is then merged into none, but only when the caller asked for that; DefectFromBase does
  // not.
  if (dissolve && officer->IsGundanchou()) {
    if (IGameRules* rules = GetGameRules()) rules->MergeGundanInto(corps, nullptr);
  }
}

// ---- the engagement

std::int32_t CheckNegaeriInKaisen(CKaisen* kaisen, const CKaisenScratchList* excluded) {
  // A copy taken before anything moves, so defections during the loop cannot disturb the
  // iteration.
  const std::vector<CMapObject*> participants = EngagementParticipants(kaisen);
  // The clans taking part as the engagement stood, gathered at the first defector (most
  // engagements at most steps have none).
  std::vector<const CSeiryoku*> clans;
  bool clansListed = false;
  // The clan list is built on the first call, which comes before the first defection runs, and is
  // then reused. A clan therefore still counts as taking part even if an earlier defection has
  // since changed the sides. Participants in the excluded list count here as well.
  const auto takesPart = [&](const CSeiryoku* plotting) {
    if (!clansListed) {
      clansListed = true;
      for (const CMapObject* participant : participants) {
        const CSeiryoku* clan = participant != nullptr ? participant->GetSeiryoku() : nullptr;
        if (clan != nullptr && std::find(clans.begin(), clans.end(), clan) == clans.end())
          clans.push_back(clan);
      }
    }
    return std::find(clans.begin(), clans.end(), plotting) != clans.end();
  };
  std::int32_t ran = 0;
  for (CMapObject* participant : participants) {
    // Exclusion only stops officers from defecting out of that participant; it can still be chosen
    // as the receiving unit.
    if (participant == nullptr || (excluded != nullptr && excluded->Contains(participant)))
      continue;
    // Defectors are collected before any of them acts, because a defection can change the resident
    // list being walked.
    std::vector<CBushou*> defectors;
    for (CBushou* officer : participant->GetResidents()) {
      const CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
      if (slot != nullptr && slot->kind == keiryaku::kKindNegaeri && slot->target != -1 &&
          slot->activeLimit != 0)
        defectors.push_back(officer);
    }
    for (CBushou* officer : defectors) {
      // The slot is read again because an earlier defection may have changed the stratagem slots
      // since the officer was collected. An officer whose plotting clan is absent is skipped and
      // his slot stays as it is.
      const CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
      CSeiryoku* plotting = slot != nullptr ? ClanOfId(slot->plottingClan) : nullptr;
      if (plotting == nullptr || !takesPart(plotting)) continue;
      const bool baseSide = participant->IsKyoten() ||
                            (participant->IsKokujinSide() && !participant->HasKokujinFlag());
      const std::int32_t code =
          baseSide ? DefectFromBase(kaisen, officer, static_cast<CKyoten*>(participant), plotting)
                   : DefectFromUnit(kaisen, officer, ParticipantUnit(participant), plotting);
      // A negative code means the defection did not happen, so it does not count towards the
      // refresh below.
      if (code >= 0) ++ran;
    }
  }
  // The engagement is refreshed once after all defections rather than after each, and not at all
  // when none ran.
  if (ran > 0) {
    if (IButaiServices* services = GetButaiServices()) services->RefreshKaisen(kaisen);
  }
  return ran;
}

std::int32_t DefectFromUnit(CKaisen* kaisen, CBushou* officer, CButai* unit,
                            CSeiryoku* plottingClan) {
  // Each -1 return comes before the first change, so a refused defection leaves officer, unit and
  // slot untouched and can be tried again at a later check.
  if (officer == nullptr || unit == nullptr || plottingClan == nullptr) return -1;
  IGameRules* rules = GetGameRules();
  INegaeriServices* services = GetNegaeriServices();
  const bool inBattle = IsFieldBattle(kaisen);
  // A lone officer takes the whole unit with him, so no receiving unit is looked for. With
  // colleagues he leaves with only his share of the soldiers.
  const bool alone = unit->Officers().size() == 1;
  CKyoten* nearest = NearestBaseOfClan(plottingClan, unit->GetPosition());
  CButai* receiver =
      alone ? nullptr : FindReceivingUnit(kaisen, plottingClan, unit->GetPosition(), unit);
  // Without a base of the plotting clan, only a receiving unit (or the field battle, for a
  // lone officer) can take him; otherwise the defection does not happen.
  const bool lonePassesInBattle = alone && inBattle;
  // Past this guard nearest is set wherever it is dereferenced: a unit with several officers and
  // no receiver must have one. Only a lone officer in a field battle, or an officer with a
  // receiver, can go on with nearest null.
  if (nearest == nullptr && receiver == nullptr && !lonePassesInBattle) return -1;

  // Place and clan are saved now because the steps below may change both, while the castle lord
  // refresh and the announcement need the old values.
  CMapObject* formerPlace = officer->GetLocationObject();
  CSeiryoku* formerClan = officer->GetSeiryoku();
  ResignCorpsCommand(officer, true);
  officer->SetHanshin(0);

  std::int32_t code = negaeri::kWholeUnit;
  std::int32_t taken = 0;
  CMapObject* to = nullptr;
  if (alone) {
    if (inBattle) {
      // In a field battle the lone officer's change of side is posted as a battle event instead of
      // moving the unit on the map. The destination named in the report may then be null.
      if (services != nullptr) services->PostBattleEvent(1, officer, plottingClan);
    } else if (rules != nullptr) {
      rules->TakeBushouFromButai(unit, nearest);
    }
    to = nearest;
  } else {
    // The share is computed while he is still listed in the unit. If it comes to 2000 of 5000, the
    // unit keeps 3000 and the 2000 go to the receiver, or failing that to the weakest unit or the
    // base.
    taken = CalcDefectingSoldiers(officer, unit);
    unit->SubtractSoldiers(taken);
    if (receiver != nullptr) {
      MoveDefectorTo(officer, receiver);
      receiver->AddSoldiers(taken);
      code = negaeri::kJoinedUnit;
      to = receiver;
    } else {
      MoveDefectorTo(officer, nearest);
      CButai* weakest = FindWeakestUnit(kaisen, plottingClan, unit);
      if (weakest != nullptr)
        weakest->AddSoldiers(taken);
      else
        nearest->AddSoldiers(taken);
      code = negaeri::kWentToBase;
      // The report names the unit that got the soldiers, not the base the officer went to. When no
      // unit took them this is null, and GetDefectionMessages switches to its texts without a
      // receiver.
      to = weakest;
    }
    if (rules != nullptr) rules->ReturnButaiHome(unit);
  }
  if (rules != nullptr) rules->RefreshCastleLord(formerPlace);
  AnnounceDefection(code, officer, unit, to, formerClan, inBattle);
  if (inBattle) {
    // Runs after the map-side changes and passes on the soldiers already moved, 0 for a whole
    // unit. The receiver is given only when the officer really joined it.
    if (services != nullptr)
      services->ShiftBattleUnit(unit, code == negaeri::kJoinedUnit ? receiver : nullptr, officer,
                                taken, code == negaeri::kWholeUnit);
  } else {
    PlayDefectionEffect(unit);
  }
  return code;
}

std::int32_t DefectFromBase(CKaisen* kaisen, CBushou* officer, CKyoten* base,
                            CSeiryoku* plottingClan) {
  // Bases do not defect while the engagement is fought as a field battle; the officer keeps his
  // armed slot.
  if (officer == nullptr || base == nullptr || plottingClan == nullptr || IsFieldBattle(kaisen))
    return -1;
  CKyoten* nearest = NearestBaseOfClan(plottingClan, base->GetPosition());
  CButai* receiver = FindReceivingUnit(kaisen, plottingClan, base->GetPosition(), nullptr);
  const bool lord = base->GetJoushu() == officer;
  // Nothing of the plotting clan can take him or the base.
  if (nearest == nullptr && (lord || receiver == nullptr)) return -1;
  IGameRules* rules = GetGameRules();
  CSeiryoku* formerClan = officer->GetSeiryoku();
  officer->SetHanshin(0);
  ResignCorpsCommand(officer, false);

  std::int32_t code = negaeri::kTookBase;
  CMapObject* to = nearest;
  if (lord) {
    if (rules != nullptr) rules->MoveKyotenToGundan(base, nearest->GetGundan(), false);
  } else {
    // Both losses are worked out before he moves, as they depend on the resident list with him in
    // it. They are added as pending amounts and skipped when 0. A lord causes neither, since the
    // base changes hands whole.
    const std::int32_t durability = CalcDurabilityLoss(officer, base);
    const std::int32_t morale = CalcMoraleLoss(officer, base);
    if (durability > 0) base->AddPendingBuildingLoss(durability);
    if (morale > 0) base->AddPendingDamage(morale);
    if (receiver != nullptr) {
      MoveDefectorTo(officer, receiver);
      code = negaeri::kBaseToUnit;
      to = receiver;
    } else {
      MoveDefectorTo(officer, nearest);
      code = negaeri::kBaseToBase;
    }
    if (rules != nullptr) rules->RefreshKyotenPosts(base);
  }
  PlayDefectionEffect(base);
  AnnounceDefection(code, officer, base, to, formerClan, false);
  return code;
}

// ---- announcement

DefectionMessages GetDefectionMessages(std::int32_t code, bool playerIsNewClan, bool noReceiver) {
  struct Row {
    DefectionMessages newClan;
    DefectionMessages formerClan;
  };
  static constexpr std::array<Row, 6> kRows = {{
      {{15700, 15716, 17212, 17214, 16723}, {15701, 15789, 17213, 17215, 16724}},
      {{15706, 15717, 17224, 17226, -1}, {15707, 15792, 17225, 17227, -1}},
      {{15702, 15718, 17216, 17218, 16725}, {15703, 15790, 17217, 17219, 16726}},
      {{15704, 15719, 17220, 17222, 16727}, {15705, 15791, 17221, 17223, 16728}},
      {{15708, 15720, 17232, 17234, -1}, {15709, 15793, 17233, 17235, -1}},
      {{15710, 15721, 17236, 17238, -1}, {15712, 15794, 17237, 17239, -1}},
  }};
  // The code is the row index, so the row order must match the negaeri constants. An unknown code
  // gives a value-initialised set instead of reading past the table.
  if (code < 0 || code >= static_cast<std::int32_t>(kRows.size())) return {};
  const Row& row = kRows[static_cast<std::size_t>(code)];
  DefectionMessages result = playerIsNewClan ? row.newClan : row.formerClan;
  // Only the first speech and the log text change here; the second speech, title and battle
  // message stay those of the row.
  if (code == negaeri::kWentToBase && noReceiver) {
    result.speech = playerIsNewClan ? 15740 : 15741;
    result.logText = playerIsNewClan ? 17292 : 17293;
  }
  return result;
}

// Besides reporting, this finishes the defection: it sets the held loyalty factor, clears the slot
// and passes on the treasure. It must therefore run once per defection, even when the player is
// not involved.
void AnnounceDefection(std::int32_t code, CBushou* officer, CMapObject* from, CMapObject* to,
                       CSeiryoku* formerClan, bool inFieldBattle) {
  if (!IsValidRecord(officer) || from == nullptr || !IsValidRecord(formerClan)) return;
  CSeiryoku* newClan = officer->GetSeiryoku();
  // The slot's clans take precedence, because the officer's own clan may already have changed by
  // now. This needs the slot still filled, so it must not be cleared before this call.
  if (const CKeiryakuSlot* slot = GetKeiryakuSlot(officer)) {
    newClan = ClanOfId(slot->plottingClan);
    formerClan = ClanOfId(slot->targetClan);
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  // Defections between two other clans show and log nothing, but the state changes at the end
  // still apply.
  if (IsValidRecord(player) && (newClan == player || formerClan == player)) {
    const bool playerIsNew = newClan == player;
    const DefectionMessages m = GetDefectionMessages(code, playerIsNew, to == nullptr);
    ISimPresentation& presentation = GetSimPresentation();
    const CSeiryoku* informed = playerIsNew ? newClan : formerClan;
    CBushou* best =
        informed != nullptr ? PickBestOfficer(informed->GetGundan(0), nullptr) : nullptr;
    const std::initializer_list<ReportArg> args = {ReportArg::B(officer), ReportArg::B(best),
                                                   ReportArg::M(from), ReportArg::M(to)};
    // Codes whose battle message is -1 fall through to the two speeches even during a field
    // battle.
    if (inFieldBattle && m.battle >= 0) {
      const CWorld* world = GetWorld();
      constexpr std::int32_t kBattleNarrator = 2332;
      presentation.ShowBushouMessageAt(GetReportMsg(m.battle, args),
                                       world->GetBushou(kBattleNarrator), nullptr);
    } else {
      presentation.ShowBushouMessageAt(GetReportMsg(m.speech, args), officer, nullptr);
      presentation.ShowBushouMessageAt(GetReportMsg(m.secondSpeech, args), best, nullptr);
    }
    // Kept in a named string so that the pointer from c_str stays valid through the call.
    const std::string title = GetReportMsg(m.logTitle, args);
    const MapPoint point = from->GetPosition();
    PostActionLogNoticeDetail(&point, 0, 0, GetReportMsg(m.logText, args), newClan, officer,
                              title.c_str());
  }
  officer->SetChuuseiFactor(
      kHeldLoyaltyFactor,
      static_cast<std::int8_t>(GetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_CHUUSEI_HOSEI_LIMIT)));
  // Cleared only after the clans were read from it. With the slot gone, later checks no longer
  // pick him as a defector.
  ClearKeiryakuSlot(officer);
  // His treasure follows him to the new clan. When the slot's plotting clan does not resolve, the
  // owner is left unchanged.
  if (CKahou* treasure = officer->GetKahou(); IsValidRecord(treasure) && newClan != nullptr)
    treasure->SetOwnerClan(newClan);
}
