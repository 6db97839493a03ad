// Destroying an army unit and the fate of the officers of a beaten unit or fallen base.
#include "game/army/officer_fates.h"

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_growth.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/captured_daimyou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/march_trails.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kOptionBattleDeath = 6;
constexpr std::int32_t kOptionTutorial = 51;
constexpr std::int32_t kLastBaseIdRange = 6;
constexpr std::int32_t kBaseFlagCapturesAll = 19;
// DecideOfficerFate adds up the values of these three traits and a design stat of the base where
// the officer is, then subtracts the sum from the capture threshold.
constexpr std::int32_t kTraitCaptor = 43;
constexpr std::int32_t kTraitHardToCatch = 44;
constexpr std::int32_t kTraitSlippery = 45;
constexpr std::int32_t kCaptureStat = 24;
constexpr std::int32_t kSavingTreasureEffect = 2;
// The capture counter stops here, so the loyalty factor derived from it never goes below -10.
constexpr std::int32_t kMaxCaptures = 10;
constexpr std::int32_t kCaptureLoyaltyFactor = 9;
constexpr std::int32_t kClanValorAbility = 8;
constexpr std::int32_t kFateExpKind = 13;
constexpr std::int32_t kFateCorpsExpKind = 19;
constexpr std::int32_t kFateRemarkKind = 7;
constexpr std::int32_t kFateRemarkPriority = 2;
constexpr std::int32_t kMsgCorpsBeatUnit = 16552;

constexpr std::int32_t kMsgUnitLost = 16586;
constexpr std::int32_t kMsgUnitBeaten = 16587;
constexpr std::int32_t kLogUnitLost = 18877;
constexpr std::int32_t kLogUnitBeaten = 18878;
constexpr std::int32_t kLogOfficerKilled = 18884;
constexpr std::int32_t kMsgVictorKilled = 16593;
constexpr std::int32_t kMsgOfficerFalls = 16594;
constexpr std::int32_t kLogCapturedByPlayer = 18886;
constexpr std::int32_t kLogPlayerOfficerCaptured = 18889;
constexpr std::int32_t kLogTreasureTaken = 18833;
constexpr std::int32_t kLogDaimyouExecuted = 18832;
constexpr std::int32_t kLogSupportLost = 19032;
constexpr std::int32_t kSeUnitLost = 17;
constexpr std::int32_t kSeUnitBeaten = 15;
constexpr std::int32_t kSeKilled = 12;
constexpr std::int32_t kSeExecuted = 30;
constexpr std::int32_t kEffectDestroyed = 81;
constexpr std::int32_t kEffectUnitGone = 98;
constexpr std::int32_t kEffectUnitGoneFlagged = 80;

const CSystemOptions& FateOptions() { return CSystemConfig::GetInstance().GetOptions(); }

const char* FateMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const std::vector<MsgArg> list(args);
  return GetSimPresentation().GetMsg(msgId, list.data(), static_cast<std::int32_t>(list.size()));
}

// Without a world or a game state the result is a default-constructed date, so log calls need no
// check of their own.
CGameDate FateToday() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate() : CGameDate{};
}

// A missing object or corps counts as not the player's. The announcements of lost and beaten units
// hang on this test, which is narrower than belonging to the player's clan.
bool InPlayerLordCorps(const CMapObject* object) {
  const CGundan* corps = object != nullptr ? object->GetGundan() : nullptr;
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// The commander of a unit, the castle lord of a base, the leader of anything else.
CBushou* CommanderOf(const CMapObject* object) {
  if (const CButai* unit = AsButai(object)) return unit->GetCommander();
  if (const CKyoten* base = AsKyoten(object)) return base->GetJoushu();
  return object != nullptr ? object->GetLeader() : nullptr;
}

CBushou* DaimyouOf(const CMapObject* object) {
  const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

// A corps commander who is not a daimyou is replaced; when he still commands his corps
// afterwards it merges into the clan's main corps.
void ReplaceCorpsCommander(CBushou* officer) {
  if (officer == nullptr || !officer->IsGundanchou() || officer->IsDaimyou()) return;
  CGundan* corps = officer->GetGundan();
  if (corps == nullptr) return;
  // The exclusion keeps the outgoing officer from being chosen again. If he is still the commander
  // after the reselection, nobody took over, and the merge below dissolves the corps instead.
  const std::vector<const CBushou*> exclusion{officer};
  ReselectCommander(corps, &exclusion);
  if (corps->GetCommander() == officer) MergeGundanInto(corps, nullptr);
}

// The officer leaves the development post of the base where he is.
void LeaveDevelopmentPost(CBushou* officer) {
  // Works from the officer's present location, so it has to run before he is moved or imprisoned.
  // Afterwards it would look at the wrong base and leave him in the post.
  CKyoten* at = officer->GetLocationKyoten();
  if (at != nullptr && at->GetKaihatsuBushou() == officer) at->SetKaihatsuBushou(nullptr);
}

// The officer returns to the base (none: he stays where the status change puts him).
void SendBushouTo(CBushou* officer, CKyoten* base) {
  if (base == nullptr) return;
  CEntityRef there;
  there.SetKyoten(base);
  MoveBushou(officer, officer->GetGundan(), &there, true);
}

// The nearest other base of the clan to the position (64-bit squared distance, the first
// base on ties).
CKyoten* NearestOtherKyoten(const CSeiryoku* clan, const CKyoten* except, MapPoint at) {
  const CWorld* world = GetWorld();
  if (clan == nullptr || world == nullptr) return nullptr;
  CKyoten* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == except || !IsActiveMapObject(base) || base->GetSeiryoku() != clan) continue;
    // Widened before subtracting, because the squares outgrow 32 bits: a difference of 50,000
    // squares to 2,500,000,000, above the limit of 2,147,483,647.
    const std::int64_t dx = std::int64_t{base->GetPosition().x} - at.x;
    const std::int64_t dy = std::int64_t{base->GetPosition().y} - at.y;
    const std::int64_t d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = base;
    }
  }
  return best;
}

// The killer may be null. lastBase is true just for an officer who dies with his clan's last base;
// deaths in battle and executions pass false.
void KillWithKiller(CBushou* officer, CBushou* killer, bool lastBase) {
  KillBushouRequest request;
  request.officer = officer;
  request.speaker = killer;
  request.keepLordship2 = lastBase;
  KillBushou(request);
}

// Declared ahead because DestroyButai calls it before its definition further down.
void RemoveDestroyedButaiOf(CButai* unit, CBushou* commander, ButaiStepNotice* notice);

// The victor's officers grow in leadership and valour through the growth rules; the
// abilities that rose are announced to the player when his lord corps won, and a corps of
// the player's clan gains its commander's experience (with a remark of a delegated corps).
void GrantVictorExperience(CButai* unit, CMapObject* victor) {
  const std::int32_t exp = GetParam(ParamId::SEICHOU_EXP_KAIMETSU_BUTAI);
  // Held at 1 or more because it is a divisor below.
  const std::int32_t kengou = std::max(GetParam(ParamId::KOKUJIN_H07_TOKUNOU_KENGOU), 1);
  std::vector<CBushou*> rose;
  std::vector<const CTokusei*> traits;
  const LearnedTokuseiLists learned{&rose, &traits};
  // A copy, so the loop does not depend on the victor's live resident list while growth rules run.
  const std::vector<CBushou*> officers(victor->GetResidents().begin(),
                                       victor->GetResidents().end());
  for (CBushou* officer : officers) {
    if (!IsValidRecord(officer)) continue;
    GiveSeichouExpTousotsu(officer, exp, kFateExpKind, true, false, learned);
    if (const CSeiryoku* clan = officer->GetSeiryoku()) {
      // The valour gain scales with the clan's value: with v = 2, exp = 10 and kengou = 3 it is 3
      // * 3 * 10 / 3 = 30, and with v = 0 it is the plain 10. An officer without a clan gets the
      // leadership gain alone.
      const std::int32_t v = clan->GetSmallTable(kClanValorAbility);
      GiveSeichouExpBuyuu(officer, (v + 1) * kengou * exp / kengou, kFateExpKind, true, false,
                          learned);
    }
  }
  CBushou* victorCommander = CommanderOf(victor);
  if (victorCommander == nullptr || GetPlayerSeiryoku() == nullptr) return;
  CGundan* corps = victorCommander->GetGundan();
  if (corps == nullptr) return;
  // The report covers all officers at once, which is why the lists are filled across the whole
  // loop. It needs the player's own lord corps, while the corps experience below goes to any corps
  // of his clan.
  if (corps->IsPlayerLordCorps() && !rose.empty())
    ReportLearnedTokusei(rose, traits, false, nullptr, true);
  if (!corps->IsPlayerClan()) return;
  AddCommanderSkillExp(corps, GetParam(ParamId::SEICHOU_GUNDANEXP_KAIMETSU_BUTAI),
                       kFateCorpsExpKind);
  if (corps->IsDelegated(0)) {
    PostGundanRemark(
        corps,
        FateMsg(kMsgCorpsBeatUnit, {MsgArg::Of(corps->GetCommander()),
                                    MsgArg::Of(corps->GetDaimyou()), MsgArg::Of(unit)}),
        kFateRemarkKind, kFateRemarkPriority);
  }
}

}  // namespace

// Judges without changing the officer; ResolveDefeatedOfficers carries the fate out. The tests run
// by precedence and the first match decides: the end of the clan, death in the field, certain
// capture at a base, certain escape, then the capture draw. killedOut is set in the first case and
// never cleared, so the caller must pass it in as false. Executed is never returned here, since it
// follows from the captor's decision about a daimyou.
OfficerFate DecideOfficerFate(CBushou* officer, CMapObject* defeated, CMapObject* victor,
                              bool& killedOut) {
  if (officer == nullptr || defeated == nullptr) return OfficerFate::Escapes;
  const bool baseDefeated = defeated->IsKyoten();
  const CSeiryoku* clan = defeated->GetSeiryoku();
  // The fallen base must still belong to the beaten clan at this point: a count of 1 then means
  // that this base is the last.
  const bool lastBase = baseDefeated && clan != nullptr && clan->CountKyoten(false) == 1;
  if (baseDefeated && GetBushouIdRange(officer) == kLastBaseIdRange && lastBase) {
    killedOut = true;
    return OfficerFate::Killed;
  }
  const bool victorBase = victor != nullptr && victor->IsKyoten();
  const std::int32_t g = officer->GetFlagField19();
  // Death in battle needs a fight in the field, so it is skipped when either side is a base.
  if (FateOptions().Get(kOptionTutorial) == 0 && !victorBase && !baseDefeated &&
      !officer->HasField47()) {
    // With no player clan on either side e is 0, the threshold below becomes 0 and the officer
    // does not die.
    const std::int32_t e =
        (victor != nullptr && victor->IsPlayerClan()) || defeated->IsPlayerClan() ? 1 : 0;
    const std::int32_t r = RandomKeyed(100, 1, officer->GetIndex(), 0, 0, 0);
    // The threshold shrinks by 2 for each step of g: 5 for g = 0, 3 for g = 1, 1 for g = 2, and
    // from g = 3 it is negative and cannot be met.
    if (r < (5 - 2 * g) * e && FateOptions().Get(kOptionBattleDeath) != 0) {
      // A treasure with the saving effect prevents the death but not what follows: the officer
      // goes on to the capture tests below.
      const CKahou* treasure = officer->GetKahou();
      if (treasure == nullptr || treasure->GetEffectType() != kSavingTreasureEffect)
        return OfficerFate::Killed;
    }
  }
  // No draw here: everyone in a clan's last base is captured. At a base with the flag, HasField47
  // exempts an officer; at the last base it does not.
  if (baseDefeated &&
      (lastBase || (AsKyoten(defeated)->TestFlag(kBaseFlagCapturesAll) && !officer->HasField47())))
    return OfficerFate::Captured;
  // Pending losses count as already suffered: a victor with 300 soldiers and 300 pending has
  // nobody left to take captives, so the officer escapes.
  if (victor == nullptr || victorBase || officer->HasField47() ||
      victor->GetSoldiers() - victor->GetPendingLoss() < 1)
    return OfficerFate::Escapes;
  std::int32_t s = 0;
  const CWorld* world = GetWorld();
  const CTokusei* captor = world != nullptr ? world->GetTokusei(kTraitCaptor) : nullptr;
  for (const CBushou* other : victor->GetResidents()) s += OfficerTraitValue(other, captor);
  const std::int32_t a =
      OfficerTraitValue(officer, world != nullptr ? world->GetTokusei(kTraitSlippery) : nullptr);
  const std::int32_t b =
      OfficerTraitValue(officer, world != nullptr ? world->GetTokusei(kTraitHardToCatch) : nullptr);
  const CKyoten* at = officer->GetLocationKyoten();
  const std::int32_t c = IsActiveMapObject(at) ? at->SumDesignStat(kCaptureStat, false) : 0;
  const std::int32_t o = c + s + b + a;
  // Worked example: valour 90 gives (150 - 90) / 3 = 20; minus o = 4 leaves 16; divided by g + 2
  // that is 8 for g = 0 and 5 for g = 1. From valour 60 downwards the first term stays at its cap
  // of 30. A sum o larger than that term makes the threshold zero or negative, and the officer
  // escapes.
  std::int32_t u = std::min(30, (150 - officer->GetBuyuu()) / 3) - o;
  u = u / (g + 2);
  const std::int32_t id = officer->GetIndex();
  // Keyed with the square of the index, where the death draw above uses the index itself.
  return RandomKeyed(100, 1, id * id, 0, 0, 0) < u ? OfficerFate::Captured : OfficerFate::Escapes;
}

// Decides and carries out the fate of every officer at the defeated place. It must run while the
// unit still exists or the base still belongs to the loser, because clan, position and base count
// are read from it. The unit or base itself is left to the caller. A tribe's unit as victor takes
// no prisoners, so nothing happens then.
void ResolveDefeatedOfficers(CMapObject* defeated, CMapObject* victor, ButaiStepNotice* notice) {
  if (!IsActiveMapObject(victor) || !IsActiveMapObject(defeated) || victor->IsKokujinButai())
    return;
  std::vector<CBushou*> first(defeated->GetResidents().begin(), defeated->GetResidents().end());
  // The commander's fate is decided last, so that his replacement sees the others' fates.
  if (CBushou* commander = CommanderOf(defeated)) {
    const auto it = std::find(first.begin(), first.end(), commander);
    // Moves the commander to the end and keeps the others in order: A, C, B with commander C
    // becomes A, B, C.
    if (it != first.end()) std::rotate(it, it + 1, first.end());
  }
  // An officer who comes to the defeated place while the fates are decided (the underage
  // heir of a lord who fell there comes of age at his lord's place) meets his after them:
  // none stays in a unit that is removed or a base that the victor takes.
  std::vector<CBushou*> decided;
  const auto newcomers = [defeated, &decided] {
    std::vector<CBushou*> out;
    for (CBushou* officer : defeated->GetResidents())
      if (std::find(decided.begin(), decided.end(), officer) == decided.end())
        out.push_back(officer);
    return out;
  };
  ISimPresentation& ui = GetSimPresentation();
  // The sides are read once before the loop, since deaths, captures and corps mergers inside it
  // can change what the objects would answer later.
  CSeiryoku* lost = defeated->GetSeiryoku();
  const bool lostIsPlayer = defeated->IsPlayerClan();
  const bool victorIsPlayer = victor->IsPlayerClan();
  CSeiryoku* player = GetPlayerSeiryoku();
  CBushou* victorCommander = CommanderOf(victor);
  const MapPoint victorAt = victor->GetPosition();
  const MapPoint defeatedAt = defeated->GetPosition();
  for (std::vector<CBushou*> officers = std::move(first); !officers.empty();
       officers = newcomers()) {
    // The whole batch is marked before its first fate is carried out. An officer who remains
    // listed at the place is therefore not judged twice, and the loop ends once nobody new has
    // arrived.
    decided.insert(decided.end(), officers.begin(), officers.end());
    for (CBushou* officer : officers) {
      // Carrying out an earlier officer's fate may have ended this one's record, so validity is
      // checked at each turn and not when the list is built.
      if (!IsValidRecord(officer)) continue;
      // Officers of a tribe's unit face no draw; they simply go back to their tribe.
      if (defeated->IsKokujinButai()) {
        CEntityRef tribe;
        tribe.SetMapObject(static_cast<CButai*>(defeated)->GetKokujin());
        officer->CopyLocation(tribe);
        continue;
      }
      bool killedOut = false;
      OfficerFate fate = DecideOfficerFate(officer, defeated, victor, killedOut);
      if (fate == OfficerFate::Captured) {
        // HasField51 silences the notice, log and sound only; the capture itself goes on.
        if (!officer->HasField51()) {
          std::int32_t log = 0;
          if (victorIsPlayer) {
            if (notice != nullptr) notice->Offer(2, officer, victor);
            log = kLogCapturedByPlayer;
            ui.PlaySe(kSeUnitBeaten, 0, 0);
          } else if (lostIsPlayer) {
            if (notice != nullptr) notice->Offer(3, officer, victor);
            log = kLogPlayerOfficerCaptured;
            ui.PlaySe(kSeUnitLost, 0, 0);
          }
          if (log != 0)
            PostActionLogDated2(FateToday(), 3, 0, FateMsg(log, {MsgArg::Of(officer)}), player);
        }
        CSeiryoku* captorClan =
            victorCommander != nullptr ? victorCommander->GetSeiryoku() : nullptr;
        // The treasure changes hands before a captured daimyou's case is settled, so the captor
        // receives it even when he then lets him go.
        if (captorClan != nullptr && officer->GetKahou() != nullptr) {
          PostActionLog(4, 0, FateMsg(kLogTreasureTaken, {MsgArg::Of(victor), MsgArg::Of(officer)}),
                        lost);
          GiveKahou(captorClan, officer->GetKahou());
        }
        // A daimyou is put to the captor's decision when beaten in a unit, or in a base while his
        // clan's base count is not 1. One taken in the last base goes to the other branch and
        // becomes a prisoner.
        if (officer->IsDaimyou() &&
            (defeated->IsButai() || (lost != nullptr && lost->CountKyoten(false) != 1))) {
          // The captor decides: the player is asked; any other captor releases him.
          const bool execute = HandleCapturedDaimyou(officer, victor);
          if (notice != nullptr) notice->Offer(5, officer, victor);
          // No continue here: the rewritten fate is picked up by the execution or escape handling
          // further down.
          fate = execute ? OfficerFate::Executed : OfficerFate::Escapes;
        } else {
          if (!officer->IsDaimyou()) {
            // Each capture costs more loyalty: on the third the counter goes from 2 to 3 and the
            // factor becomes -3; from the tenth on it stays at -10.
            officer->SetCounter41(std::min(officer->GetCounter41() + 1, kMaxCaptures));
            officer->SetCaptureDate(FateToday());
            officer->SetChuuseiFactor(kCaptureLoyaltyFactor,
                                      static_cast<std::int8_t>(-officer->GetCounter41()));
          }
          // The development post and the corps command are given up first, because both steps read
          // the location and corps he has before imprisonment.
          LeaveDevelopmentPost(officer);
          ReplaceCorpsCommander(officer);
          CKyoten* held = officer->GetLocationKyoten();
          // Noted before the status change, which can end his lordship. The successor is picked
          // only afterwards, when the officer is already a prisoner.
          const bool wasJoushu = held != nullptr && held->GetJoushu() == officer;
          CEntityRef captor;
          captor.SetMapObject(victor);
          SetBushouStatus(officer, BushouStatus::Prisoner, &captor);
          if (wasJoushu) PickJoushu(held, nullptr);
          continue;
        }
      }
      if (fate == OfficerFate::Killed) {
        // Falling with the last base is a silent death: no log, sound or message, and no killer.
        if (killedOut) {
          KillWithKiller(officer, nullptr, true);
          continue;
        }
        if (victorIsPlayer || lostIsPlayer) {
          PostActionLogDated2(FateToday(), 3, 0, FateMsg(kLogOfficerKilled, {MsgArg::Of(officer)}),
                              lost);
          ui.PlaySe(kSeKilled, 0, 0);
        }
        // During an engagement the voice, messages and notice are held back, while the log and
        // sound above still come.
        if (!IsKaisenActive()) {
          if (victorIsPlayer) {
            // The victor's own voice; officer voices play without a map position.
            if (victorCommander != nullptr) ui.PlayBushouVoice(victorCommander, -1);
            ui.ShowBushouMessageAt(
                FateMsg(kMsgVictorKilled, {MsgArg::Of(victorCommander), MsgArg::Of(officer)}),
                victorCommander, &victorAt);
          } else if (player != nullptr && lostIsPlayer) {
            if (notice != nullptr) notice->Offer(4, officer, victor);
            ui.ShowBushouMessageAt(
                FateMsg(kMsgOfficerFalls, {MsgArg::Of(officer), MsgArg::Of(player->GetDaimyou())}),
                officer, &defeatedAt);
          }
        }
        KillWithKiller(officer, victorCommander, false);
        continue;
      }
      // The log comes before the kill because it reads the officer's clan. The victor's daimyou
      // counts as the killer, not the commander who caught him.
      if (fate == OfficerFate::Executed) {
        PostActionLog(4, 0, FateMsg(kLogDaimyouExecuted, {MsgArg::Of(victor), MsgArg::Of(officer)}),
                      officer->GetSeiryoku());
        ui.PlaySe(kSeExecuted, 0, 0);
        KillWithKiller(officer, DaimyouOf(victor), false);
        continue;
      }
      // Escapes.
      CKyoten* refuge = nullptr;
      // From a fallen base the officer flees to the clan's nearest other one. From a unit he goes
      // to its home base or nowhere; no other base is searched for.
      if (CKyoten* base = AsKyoten(defeated))
        refuge = NearestOtherKyoten(lost, base, base->GetPosition());
      else if (CButai* unit = AsButai(defeated))
        refuge = IsActiveMapObject(unit->GetHomeKyoten()) ? unit->GetHomeKyoten() : nullptr;
      // An officer who cannot return within his own corps gives up its command first, so that the
      // corps is not left with an absent commander.
      if (refuge == nullptr || refuge->GetGundan() != officer->GetGundan())
        ReplaceCorpsCommander(officer);
      // For a daimyou it is the other way round: he keeps his corps, and the refuge is moved into
      // it.
      if (refuge != nullptr && officer->IsDaimyou() && refuge->GetGundan() != officer->GetGundan())
        MoveKyotenToGundan(refuge, officer->GetGundan());
      LeaveDevelopmentPost(officer);
      SendBushouTo(officer, refuge);
    }
  }
}

// Experience is granted while the beaten officers are still in the unit, then their fates are
// settled. The unit survives this call; DestroyButai removes it afterwards. announce has no effect
// here.
void OnButaiDefeated(CButai* unit, CMapObject* victor, ButaiStepNotice* notice, bool announce) {
  static_cast<void>(announce);
  if (unit == nullptr) return;
  if (victor != nullptr) GrantVictorExperience(unit, victor);
  ResolveDefeatedOfficers(unit, victor, notice);
}

// The end of a unit without a victor who could take prisoners: nobody is killed or captured, and
// the officers go home or back to their tribe. The unit itself is not deleted here.
void OnButaiDissolved(CButai* unit, bool announce) {
  if (unit == nullptr) return;
  CBushou* commander = unit->GetCommander();
  if (InPlayerLordCorps(unit) && commander != nullptr) {
    ISimPresentation& ui = GetSimPresentation();
    const MapPoint at = unit->GetPosition();
    // announce governs the message alone; the log entry and sound follow in any case.
    if (announce && !IsKaisenActive())
      ui.ShowBushouMessageAt(
          FateMsg(kMsgUnitLost, {MsgArg::Of(commander), MsgArg::Of(DaimyouOf(unit))}), commander,
          &at);
    PostActionLogDated2(FateToday(), 3, 0, FateMsg(kLogUnitLost, {MsgArg::Of(unit)}),
                        GetPlayerSeiryoku());
    ui.PlaySe(kSeUnitLost, 0, 0);
  }
  // Copied first, because sending an officer home takes him out of the unit whose list is being
  // walked.
  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  if (CKyoten* home = unit->GetHomeKyoten()) {
    for (CBushou* officer : officers) {
      if (!IsValidRecord(officer)) continue;
      // Clears the post at the home base, whatever base the officer is at.
      if (home->GetKaihatsuBushou() == officer) home->SetKaihatsuBushou(nullptr);
      SendBushouTo(officer, home);
    }
  } else if (unit->IsKokujinButai()) {
    CEntityRef tribe;
    tribe.SetMapObject(unit->GetKokujin());
    for (CBushou* officer : officers)
      if (IsValidRecord(officer)) officer->CopyLocation(tribe);
  }
}

// Announces the loss, settles the officers' fates and deletes the unit, in that order, since
// messages and fates need the unit intact. The pointer is dead afterwards, so callers must not
// touch it.
void DestroyButai(CButai* unit, CMapObject* victor, ButaiStepNotice* notice, bool announce) {
  if (unit == nullptr) return;
  CBushou* commander = unit->GetCommander();
  ISimPresentation& ui = GetSimPresentation();
  // The loss is reported here only for a victor that is no tribe's unit. In the other cases
  // OnButaiDissolved reports it, so the player never gets it twice.
  if (victor != nullptr && !victor->IsKokujinButai() && commander != nullptr &&
      victor->GetSoldiers() > 0) {
    const MapPoint at = unit->GetPosition();
    if (InPlayerLordCorps(unit)) {
      if (announce && !IsKaisenActive())
        ui.ShowBushouMessageAt(
            FateMsg(kMsgUnitLost, {MsgArg::Of(commander), MsgArg::Of(DaimyouOf(unit))}), commander,
            &at);
      PostActionLogDated2(FateToday(), 3, 0, FateMsg(kLogUnitLost, {MsgArg::Of(unit)}),
                          GetPlayerSeiryoku());
      // Reached when the lost unit is not of the player's lord corps. A win by one of his bases is
      // not announced, since the victor must be a unit.
      ui.PlaySe(kSeUnitLost, 0, 0);
    } else if (InPlayerLordCorps(victor) && victor->IsButai()) {
      CBushou* victorCommander = CommanderOf(victor);
      if (announce && !IsKaisenActive()) PlayBushouBattleVoice(victorCommander);
      if (announce && !IsKaisenActive() && victorCommander != nullptr)
        ui.ShowBushouMessageAt(
            FateMsg(kMsgUnitBeaten,
                    {MsgArg::Of(victorCommander), MsgArg::Of(DaimyouOf(victor)), MsgArg::Of(unit)}),
            victorCommander, &at);
      PostActionLog(3, 0, FateMsg(kLogUnitBeaten, {MsgArg::Of(victor), MsgArg::Of(unit)}),
                    GetPlayerSeiryoku());
      ui.PlaySe(kSeUnitBeaten, 0, 0);
    }
  }
  // Quests and the march trail are told while the unit still has its index and officers.
  NotifyQuestUnitLeaving(unit->GetIndex());
  if (!unit->IsKokujinButai()) CloseMarchTrail(unit, true);
  if (victor == nullptr || victor->IsKokujinButai())
    OnButaiDissolved(unit, announce);
  else
    OnButaiDefeated(unit, victor, notice, announce);
  RemoveDestroyedButaiOf(unit, commander, notice);
}

namespace {

// The removal with the commander the unit had before its officers met their fates.
void RemoveDestroyedButaiOf(CButai* unit, CBushou* commander, ButaiStepNotice* notice) {
  // The home base loses support for a large lost unit, measured by the soldiers it set out with
  // and not by those left.
  CKyoten* home = unit->GetHomeKyoten();
  if (IsActiveMapObject(home) &&
      unit->GetInitialSoldiers() >= GetParam(ParamId::TAMICHUU_H07ZV_HEI_BORDER)) {
    const std::int32_t rate0 = GetParam(ParamId::TAMICHUU_H07ZV_HEI_MINUS_RATE0);
    const std::int32_t r = rate0 > 1 ? rate0 : 1;
    // With 3000 initial soldiers, RATE1 = 20 and RATE0 = 10 the loss is 3000 * 120 / 1000 = 360.
    // The parameter maximum caps it, and so does the support the base still has, so it cannot take
    // more than there is.
    const std::int32_t loss =
        std::min({unit->GetInitialSoldiers() *
                      (GetParam(ParamId::TAMICHUU_H07ZV_HEI_MINUS_RATE1) + 100) / (r * 100),
                  GetParam(ParamId::TAMICHUU_H07ZV_HEI_MINUS_MAX), home->GetTamichuu()});
    home->SubtractTamichuu(loss);
    CSeiryoku* player = GetPlayerSeiryoku();
    if (loss > 0 && player != nullptr && InPlayerLordCorps(unit))
      PostActionLogDated2(FateToday(), 3, 0,
                          FateMsg(kLogSupportLost, {MsgArg::Of(home), MsgArg::Number(loss)}),
                          player);
  }
  // The officers the unit holds go to a base of their corps near them, or free.
  ReleasePrisonersOf(unit, nullptr, nullptr);
  // Cleared after the release above, which still works on the unit's prisoners.
  unit->Members().clear();
  if (unit->IsDisplayed()) {
    // The destruction effect at the display, and the map effect over the unit.
    ISimMapView& view = GetSimMapView();
    WorldPoint at;
    unit->GetWorldPosition(at);
    view.PlayEffect(kEffectDestroyed, at, nullptr, 1.0f);
    GetSimPresentation().ShowMapObjectEffect(
        unit, view.HasButaiDisplayFlag3(unit) ? kEffectUnitGoneFlagged : kEffectUnitGone);
  }
  // Checked before the deletion because the corps is read from the unit.
  if (notice != nullptr && commander != nullptr && InPlayerLordCorps(unit))
    notice->Offer(1, commander, unit);
  // Must stay last: everything above still reads the unit.
  DeleteButai(unit);
}

}  // namespace

// The bare removal: no experience, fates, quest notice or trail closing, so those must be dealt
// with beforehand. The commander is read at this moment; if the unit no longer has one, no notice
// is offered. victor and announce have no effect.
void RemoveDestroyedButai(CButai* unit, CMapObject* victor, ButaiStepNotice* notice,
                          bool announce) {
  static_cast<void>(victor);
  static_cast<void>(announce);
  if (unit != nullptr) RemoveDestroyedButaiOf(unit, unit->GetCommander(), notice);
}
