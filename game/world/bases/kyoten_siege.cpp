// Siege, fall and surrender of a base.
#include "game/world/bases/kyoten_siege.h"

#include "game/army/butai.h"
#include "game/army/officer_fates.h"
#include "game/core/param_table.h"
#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/disloyal_offer.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/voice_cues.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {

// Keeps a base's siege flags in step with the battle around it, applies pending combat losses and
// hands a beaten base to a captor. ResolveKyotenCombatStep drives a step: it refreshes the flags
// through UpdateSiegeState, takes off defence and soldiers, announces changes and calls FallKyoten
// when the base falls. CheckSurrenderAll only marks bases with the surrender flag, which a later
// combat step reads as beaten. The flags on the base are the state these functions share, and the
// engagement data comes through this one services pointer, without which they do little or
// nothing.
ISiegeServices* gSiegeServices = nullptr;

// The officer who leads a map object: an army unit's commander (its first officer), the
// object's own leader otherwise.
CBushou* SiegeLeaderOf(const CMapObject* object) {
  if (const CButai* unit = AsButai(object); unit != nullptr) return unit->GetCommander();
  return object != nullptr ? object->GetLeader() : nullptr;
}

// Attackers of a fall: hostile to the base, with soldiers, not tribe-flagged.
std::vector<CMapObject*> CollectFallAttackers(ISiegeServices& s, const CKyoten* base) {
  std::vector<CMapObject*> attackers;
  for (CMapObject* object : s.CollectEngagementPartners(base)) {
    // The soldier count is part of the test, so a unit with no soldiers left can neither claim the
    // base nor add to a clan's total.
    if (object == nullptr || object->HasKokujinFlag() || object->GetSoldiers() < 1) continue;
    if (s.IsHostile(base, object)) attackers.push_back(object);
  }
  return attackers;
}

// Entries of the base's hostile contacts from the clan's first one to the end; 0 when none
// belongs to the clan.
std::int32_t ContactRankOf(const CKyoten* base, const CSeiryoku* clan) {
  const GameList<CButai*>& contacts = base->HostileContacts();
  std::int32_t index = 0;
  const auto size = static_cast<std::int32_t>(contacts.size());
  for (const CButai* unit : contacts) {
    // The earlier a clan made contact, the higher its rank: with three contacts and the clan's
    // first unit at index 1 the result is 3 - 1 = 2. Null entries still advance the index, so they
    // do not shift the others.
    if (unit != nullptr && unit->GetSeiryoku() == clan) return size - index;
    ++index;
  }
  return 0;
}

// Chooses the clan that receives the base by the greatest key, built from the per-clan base test,
// the contact rank, the summed soldiers and the negated id. Attackers without a clan are passed
// over, so the result is null when none has one.
CSeiryoku* PickFallClan(ISiegeServices& s, const CKyoten* base,
                        const std::vector<CMapObject*>& attackers) {
  // Clans in id order, each with its summed soldiers.
  std::map<std::int32_t, std::pair<CSeiryoku*, std::int64_t>> clans;
  for (CMapObject* object : attackers) {
    CSeiryoku* clan = object->GetSeiryoku();
    if (clan == nullptr) continue;
    // A new map entry starts as a null clan with 0 soldiers, so the first unit of a clan needs no
    // special case. The sum is kept in 64 bits.
    auto& entry = clans[RecordIdOf(clan)];
    entry.first = clan;
    entry.second += object->GetSoldiers();
  }
  CSeiryoku* best = nullptr;
  FallClanKey bestKey;
  for (const auto& [id, entry] : clans) {
    // The id is negated because the greatest key wins: of two clans equal in the other parts, ids
    // 3 and 7 give -3 and -7, and clan 3 is taken.
    const FallClanKey key{s.IsInPerClanBase1(entry.first, base) ? 0 : 1,
                          ContactRankOf(base, entry.first), entry.second, -id};
    if (best == nullptr || key > bestKey) {
      best = entry.first;
      bestKey = key;
    }
  }
  return best;
}

// Picks the clan's corps with the most soldiers among the attackers. Corps without attackers take
// part with 0 soldiers, so the result is null only for a clan with no corps in slots 0 to 10;
// whether the corps really has a unit there is settled by PickCapturingUnit.
CGundan* PickFallCorps(const CSeiryoku* clan, const std::vector<CMapObject*>& attackers) {
  CGundan* best = nullptr;
  std::pair<std::int64_t, std::int32_t> bestKey{};
  for (std::int32_t slot = 0; slot <= 10; ++slot) {
    CGundan* corps = clan->GetGundan(slot);
    if (corps == nullptr) continue;
    std::int64_t soldiers = 0;
    for (const CMapObject* object : attackers) {
      if (object->GetGundan() == corps) soldiers += object->GetSoldiers();
    }
    // The pair compares soldiers first and slot 0 second. With 3,000 soldiers each in slots 0 and
    // 4, slot 0 wins; between slots 4 and 6 the strict comparison keeps slot 4, which was met
    // first.
    const std::pair<std::int64_t, std::int32_t> key{soldiers, slot == 0 ? 1 : 0};
    if (best == nullptr || key > bestKey) {
      best = corps;
      bestKey = key;
    }
  }
  return best;
}

// Finds the army unit of the chosen corps that will enter the base. Null is a normal result, for
// example when the corps brought no army unit, and FallKyoten then leaves the base as it is.
CButai* PickCapturingUnit(const CGundan* corps, const std::vector<CMapObject*>& attackers) {
  CButai* best = nullptr;
  std::pair<std::int32_t, std::int32_t> bestKey{};
  for (CMapObject* object : attackers) {
    // The IsButai test must come before the cast to CButai further down, since the attackers are
    // held as plain map objects.
    if (!object->IsButai() || object->IsKyoten() || IsKokujinProper(object)) continue;
    if (object->GetGundan() != corps) continue;
    const CBushou* leader = SiegeLeaderOf(object);
    // Soldiers decide, and a unit led by a daimyou wins a tie: of two units with 1,200 each his is
    // taken, but against 1,201 it is not.
    const std::pair<std::int32_t, std::int32_t> key{
        object->GetSoldiers(), leader != nullptr && leader->IsDaimyou() ? 1 : 0};
    if (best == nullptr || key > bestKey) {
      best = static_cast<CButai*>(object);
      bestKey = key;
    }
  }
  return best;
}

// A participant that is not a base, not tribe-flagged and hostile to the base.
bool IsSiegeParticipant(ISiegeServices& s, const CKyoten* base, const CMapObject* object) {
  return object != nullptr && !object->IsKyoten() && !object->HasKokujinFlag() &&
         s.IsHostile(base, object);
}

// Rewards the capturing unit's officers, then the corps of its leader when that belongs to the
// player's clan. FallKyoten calls it before the unit enters the base, while the officers are still
// the unit's residents.
void GiveFallExperience(IGameRules& rules, ISiegeServices& s, CButai* unit) {
  const std::int32_t amount = GetParam(ParamId::SEICHOU_EXP_KAIMETSU_KYOTEN);
  const CSeiryoku* clan = unit->GetSeiryoku();
  rules.BeginGrowthResults();
  for (CBushou* officer : unit->GetResidents()) {
    if (officer == nullptr) continue;
    rules.GiveBushouExp(officer, 0, amount, kyoten_siege::kFallExpKind);
    if (clan != nullptr) {
      // The second kind of experience grows with the clan's kind 8 tribes: with an amount of 100
      // and two such tribes the officer gets (2 + 1) * 100 = 300, and with none the plain 100.
      rules.GiveBushouExp(officer, 1, (s.CountClanTribesOfKind8(clan) + 1) * amount,
                          kyoten_siege::kFallExpKind);
    }
    rules.GiveSeichouExp(officer, amount, kyoten_siege::kFallExpKind);
  }
  rules.ShowGrowthResults();
  const CBushou* leader = SiegeLeaderOf(unit);
  CGundan* corps = leader != nullptr ? leader->GetGundan() : nullptr;
  if (corps != nullptr && corps->IsPlayerClan())
    AddCommanderSkillExp(corps, GetParam(ParamId::SEICHOU_GUNDANEXP_KAIMETSU_KYOTEN),
                         kyoten_siege::kCommanderExpKind);
}

// The base's old clan loses its last base: its units from there go, their officers of the
// old clan are taken, the orders of the base end and the disloyal are offered.
void ClearLastBase(IGameRules& rules, ISiegeServices& s, CKyoten* base, CSeiryoku* oldClan,
                   CSeiryoku* winner) {
  for (CButai* unit : s.CollectUnitsOfBase(base)) {
    rules.StopButai(unit);
    // Works on a copy, because taking an officer from his clan can change the resident list that
    // would otherwise be walked. The clan test leaves officers of other clans in the unit
    // untouched.
    const std::vector<CBushou*> officers(unit->GetResidents().begin(), unit->GetResidents().end());
    for (CBushou* officer : officers) {
      if (officer != nullptr && officer->GetSeiryoku() == oldClan)
        rules.TakeBushouFromClan(officer, winner, 4);
    }
    s.RemoveButai(unit);
  }
  if (CMeireiManager* manager = GetMeireiManager(); manager != nullptr) {
    // The live orders are copied as well, since ending one can take it out of the manager's list
    // during the loop.
    const std::vector<CMeirei*> live(manager->LiveOrders().begin(), manager->LiveOrders().end());
    for (CMeirei* order : live) {
      if (order->GetKyoten() == base) rules.EndMeireiNow(order);
    }
  }
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // The disloyal are offered only in a game that has a player clan; the units and orders above are
  // cleared either way.
  if (state != nullptr && state->GetPlayerSeiryoku() != nullptr)
    OfferDisloyalOfficers({base->GetResidents().begin(), base->GetResidents().end()}, winner);
}

// Music, sound effects, pictures and voices of the siege notices and the fall.
constexpr std::int32_t kSiegeFadeMs = 2000;
constexpr std::int32_t kSiegeLogImportance = 3;
constexpr std::int32_t kSiegeHelpPage = 53;
constexpr std::int32_t kSeSiegeAlarm = 63;
constexpr std::int32_t kSeSiegeAlarmMode = 3;
constexpr std::int32_t kSeNotice = 12;
constexpr std::int32_t kSeVictory = 32;
constexpr std::int32_t kMusicDefeat = 55;
constexpr std::int32_t kMusicDefeatAfter = 25;
constexpr std::int32_t kMusicVictory = 54;
constexpr std::int32_t kMusicVictoryAfter = 24;
constexpr std::int32_t kPictureBaseLost = 14137;
constexpr std::int32_t kPictureBaseTaken = 14096;
// The remark a delegated corps makes on taking a base.
constexpr std::int32_t kRemarkKind = 7;
constexpr std::int32_t kRemarkLevel = 2;

// Messages of the threat warning, the siege notices and the fall.
enum SiegeMsg : std::int32_t {
  kMsgThreat = 15781,
  kMsgSiegeStartedSpeech = 16598,
  kMsgSiegeStartedLog = 18913,
  kMsgSiegeStoppedLog = 19013,
  kMsgSurrenderedOwn = 16644,
  kMsgSurrenderedWon = 16645,
  kMsgSurrenderedOwnLog = 18959,
  kMsgSurrenderedWonLog = 18960,
  kMsgSurrenderedOtherLog = 18961,
  kMsgStormedOwn = 16589,
  kMsgStormedWon = 16590,
  kMsgStormedOwnLog = 18879,
  kMsgStormedWonLog = 18880,
  kMsgStormedOtherLog = 18881,
  kMsgTakenRemark = 16553,
};

CWorld* SiegeWorld() { return GetWorld(); }

CGameState* SiegeGameState() {
  CWorld* world = SiegeWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

CSeiryoku* SiegePlayerClan() {
  const CGameState* state = SiegeGameState();
  return state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
}

CBushou* SiegeStandInSpeaker() {
  CWorld* world = SiegeWorld();
  return world != nullptr ? world->GetBushou(kyoten_siege::kStandInSpeaker) : nullptr;
}

// The castle lord, or the stand-in speaker without one.
CBushou* CastleLordOrStandIn(const CKyoten* base) {
  CBushou* lord = base->GetJoushu();
  return lord != nullptr ? lord : SiegeStandInSpeaker();
}

CBushou* LordOfClan(const CSeiryoku* clan) {
  return clan != nullptr ? clan->GetDaimyou() : nullptr;
}

const char* SiegeMessage(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
}

void PostSiegeLog(const char* text, const CSeiryoku* clan) {
  // The entry needs the current date, so without a game state nothing is posted.
  const CGameState* state = SiegeGameState();
  if (state == nullptr) return;
  PostActionLogDated2(state->GetCurrentDate(), kSiegeLogImportance, 0, text, clan);
}

// The speaker's message box at the base's position.
void SpeakAtBase(const CKyoten* base, CBushou* speaker, const char* text) {
  const MapPoint at = base->GetPosition();
  GetSimPresentation().ShowBushouMessageAt(text, speaker, &at);
}

// The player's main corps: the lord corps of the player's clan.
bool IsPlayerMainCorps(const CGundan* corps) {
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// The notices of a combat step: the siege starting or stopping.
struct SiegeBits {
  bool razing = false;
  bool besieged = false;
  bool storming = false;

  static SiegeBits Of(const CKyoten* base) {
    using namespace kyoten_siege;
    // Copies the three flags as values, so a snapshot taken before UpdateSiegeState still holds
    // the old state after the flags on the base are rewritten.
    return {base->TestFlag(kBitRazing), base->TestFlag(kBitBesieged), base->TestFlag(kBitStorming)};
  }
};

// Compares the snapshots from before and after the refresh and reports what changed. When falls is
// set the unit events, the speech and the siege log entries for a start are held back, since the
// fall has its own messages. Without a player clan or a besieger nothing is reported.
void NotifySiegeChange(ISiegeServices& s, CKyoten* base, const SiegeBits& before,
                       const SiegeBits& after, CButai* besieger, bool falls) {
  CSeiryoku* player = SiegePlayerClan();
  if (player == nullptr || besieger == nullptr) return;
  using namespace kyoten_siege;
  ISimPresentation& ui = GetSimPresentation();
  CBushou* leader = SiegeLeaderOf(besieger);
  const bool started = after.besieged && !before.besieged;
  const bool startedRazing = after.razing && !before.razing;
  const bool startedStorm = after.storming && !before.storming;
  // Stopped means that storming or razing ended while the siege itself goes on; a siege that is
  // lifted altogether gives no notice here. A change from razing to storming counts as both a
  // start and a stop.
  const bool stopped =
      after.besieged && ((before.storming && !after.storming) || (before.razing && !after.razing));
  if (started || startedRazing || startedStorm) {
    if (IsPlayerMainCorps(besieger->GetGundan())) ShowFirstTimeHelp(kSiegeHelpPage);
    if (!falls) {
      // Several starts can fall in one step, and only the first that applies is announced: a siege
      // that begins with storming at once is reported as a siege start.
      s.AnnounceUnitEvent(besieger, started         ? kEventSiegeStarted
                                    : startedRazing ? kEventRazingStarted
                                                    : kEventStormingStarted);
    }
    if (started && base->GetSeiryoku() == player) {
      // The alarm and voice cue sound for the player's base even when it falls in this same step;
      // only the speech and log entry below depend on falls.
      ui.PlaySe(kSeSiegeAlarm, 0, kSeSiegeAlarmMode);
      PlayMapSystemVoiceCue(GetSimMapView(), SystemVoiceCue::k16);
      if (!falls) {
        CBushou* speaker = CastleLordOrStandIn(base);
        const char* text = SiegeMessage(kMsgSiegeStartedSpeech,
                                        {MsgArg::Of(speaker), MsgArg::Of(LordOfClan(player)),
                                         MsgArg::Of(static_cast<const CMapObject*>(base))});
        const MapPoint at = base->GetCenter();
        ui.ShowBushouMessageAt(text, speaker, &at);
        PostSiegeLog(SiegeMessage(kMsgSiegeStartedLog,
                                  {MsgArg::Of(static_cast<const CMapObject*>(base)),
                                   MsgArg::Of(static_cast<const CMapObject*>(besieger))}),
                     player);
        ui.PlaySe(kSeNotice, 0, 0);
      }
    }
  }
  if (stopped) {
    if (!falls) s.AnnounceUnitEvent(besieger, kEventSiegeStopped);
    if (IsPlayerMainCorps(besieger->GetGundan()) && leader != nullptr) {
      PostSiegeLog(
          SiegeMessage(kMsgSiegeStoppedLog,
                       {MsgArg::Of(leader), MsgArg::Of(static_cast<const CMapObject*>(besieger)),
                        MsgArg::Text(before.storming ? "Storm" : "Raze")}),
          player);
      ui.PlaySe(kSeNotice, 0, 0);
    }
  }
}

// A capture by the player's main corps unlocks its achievement and collection item.
void RecordPlayerCapture(const CGundan* corps) {
  const CGameState* state = SiegeGameState();
  // Nothing is recorded in play mode 1 or while records may not be updated.
  if (!CanUpdateRecords() || state == nullptr || state->GetPlayMode() == 1) return;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  using namespace kyoten_siege;
  if (record.IsSuppressed(kFallAchievement) || !IsPlayerMainCorps(corps)) return;
  record.Unlock(kFallAchievement);
  // Only state 0 is raised to 1, so an item already in a further state is not set back.
  if (record.GetItemState(kFallCollectionItem) == 0) record.SetItemState(kFallCollectionItem, 1);
  record.UnlockCompletion();
}

// The music, messages and log entries of a fall, before the base changes hands.
void AnnounceFall(ISiegeServices& s, const CKyoten* base, CSeiryoku* winner, CButai* unit) {
  // Has to run while the base still belongs to its old clan and keeps its surrender flag: both are
  // read here to choose between lost, won and foreign, and between surrendered and stormed.
  if (s.AreAnnouncementsSuppressed()) return;
  ISimPresentation& ui = GetSimPresentation();
  const CSeiryoku* player = SiegePlayerClan();
  const CSeiryoku* oldClan = base->GetSeiryoku();
  const MsgArg baseArg = MsgArg::Of(static_cast<const CMapObject*>(base));
  CBushou* leader = SiegeLeaderOf(unit);
  const bool surrendered = base->TestFlag(kyoten_siege::kBitSurrender);
  const bool lost = player != nullptr && oldClan == player;
  const bool won = player != nullptr && winner == player;
  // The loss is tested first, so a base of the player's clan gets the defeat music and messages
  // whoever wins it. Here the castle lord speaks for the base, while a victory is told by the
  // leader of the capturing unit.
  if (lost) {
    ui.StopBgm(kSiegeFadeMs, surrendered);
    ui.PlayBgm(kMusicDefeat, kSiegeFadeMs);
    CBushou* speaker = CastleLordOrStandIn(base);
    const std::initializer_list<MsgArg> args = {MsgArg::Of(speaker),
                                                MsgArg::Of(LordOfClan(oldClan)), baseArg};
    if (surrendered) {
      SpeakAtBase(base, speaker, SiegeMessage(kMsgSurrenderedOwn, args));
      PostSiegeLog(SiegeMessage(kMsgSurrenderedOwnLog, {baseArg}), player);
    } else {
      PlayMapSystemVoiceCue(GetSimMapView(), SystemVoiceCue::k22);
      ui.ShowBushouEventMessage(SiegeMessage(kMsgStormedOwn, args), speaker, kPictureBaseLost);
      PostSiegeLog(SiegeMessage(kMsgStormedOwnLog, {baseArg}), player);
    }
    ui.PlayBgm(kMusicDefeatAfter, kSiegeFadeMs);
  } else if (won) {
    ui.StopBgm(kSiegeFadeMs, false);
    ui.PlayBgm(kMusicVictory, kSiegeFadeMs);
    ui.PlaySe(kSeVictory, 0, 0);
    const CSeiryoku* unitClan = unit->GetSeiryoku();
    if (surrendered) {
      SpeakAtBase(base, leader,
                  SiegeMessage(kMsgSurrenderedWon,
                               {MsgArg::Of(leader), MsgArg::Of(LordOfClan(unitClan)), baseArg}));
      PostSiegeLog(SiegeMessage(kMsgSurrenderedWonLog, {baseArg}), player);
    } else {
      if (leader != nullptr) {
        PlayBushouBattleVoice(leader);
        ui.ShowBushouEventMessage(
            SiegeMessage(kMsgStormedWon,
                         {MsgArg::Of(leader), MsgArg::Of(LordOfClan(unitClan)), baseArg}),
            leader, kPictureBaseTaken);
      }
      PostSiegeLog(SiegeMessage(kMsgStormedWonLog, {baseArg}), player);
    }
    ui.PlayBgm(kMusicVictoryAfter, kSiegeFadeMs);
    CGundan* corps = leader != nullptr ? leader->GetGundan() : nullptr;
    // Only a stormed base brings the delegated corps' remark; after a surrender the message and
    // log entry above are all there is.
    if (!surrendered && corps != nullptr && corps->IsDelegated(0)) {
      PostGundanRemark(corps,
                       SiegeMessage(kMsgTakenRemark, {MsgArg::Of(corps->GetCommander()),
                                                      MsgArg::Of(LordOfClan(unitClan)), baseArg}),
                       kRemarkKind, kRemarkLevel);
    }
  } else if (oldClan != nullptr) {
    // Falls between other clans are only logged, with no message box. A base that had no clan
    // reaches neither this branch nor the first, so its fall is silent unless the player wins it.
    PostSiegeLog(SiegeMessage(surrendered ? kMsgSurrenderedOtherLog : kMsgStormedOtherLog,
                              {MsgArg::Of(winner), baseArg}),
                 nullptr);
    ui.PlaySe(kSeNotice, 0, 0);
  }
}

}  // namespace

ISiegeServices* GetSiegeServices() { return gSiegeServices; }

ISiegeServices* SetSiegeServices(ISiegeServices* services) {
  // Stores the new services and hands back the former ones, so a caller can put them back later.
  // The pointer is neither copied nor deleted here; the object must outlive its use.
  return std::exchange(gSiegeServices, services);
}

// Derives the siege flags from the battle at the base and returns the battle with its besieger. No
// live battle clears them, a siege sets them anew, and another live battle leaves them unless a
// unit with the no-siege flag takes part. With a null base or no services the result is empty and
// the flags stay untouched.
SiegeState UpdateSiegeState(CKyoten* base) {
  SiegeState result;
  ISiegeServices* s = GetSiegeServices();
  if (base == nullptr || s == nullptr) return result;
  using namespace kyoten_siege;
  // Read before the flags are rewritten, because the end of a siege is recognised below by
  // comparing this with the new flag.
  const bool wasBesieged = base->TestFlag(kBitBesieged);
  CKaisen* kaisen = s->FindKaisenOf(base);
  const auto clearSiegeBits = [&] {
    base->SetFlag(kBitRazing, 0);
    base->SetFlag(kBitBesieged, 0);
    base->SetFlag(kBitStorming, 0);
  };
  if (kaisen == nullptr || !s->IsKaisenLive(kaisen)) {
    clearSiegeBits();
  } else if (s->IsKaisenSiege(kaisen)) {
    CButai* besieger = nullptr;
    for (CMapObject* participant : s->GetKaisenParticipants(kaisen)) {
      if (!IsSiegeParticipant(*s, base, participant)) continue;
      CButai* unit = s->GetLeadingUnit(participant);
      // Each hostile participant overwrites the choice, so the last one decides; if its leading
      // unit is missing or carries the no-siege flag, there is no besieger.
      besieger = unit != nullptr && !s->HasNoSiegeFlag(unit) ? unit : nullptr;
    }
    clearSiegeBits();
    // Having a besieger is not enough: the flags are set only when it is engaging this very base.
    // Razing and storming exclude each other, the raze order being tested first.
    if (besieger != nullptr && s->GetEngageTarget(besieger) == base) {
      base->SetFlag(kBitBesieged, 1);
      if (s->GetCurrentOrderKind(besieger) == kRazeOrderKind) {
        base->SetFlag(kBitRazing, 1);
      } else if (s->PassesStormingTest(besieger)) {
        base->SetFlag(kBitStorming, 1);
      }
      // The route flag is written only during a siege and is not among those clearSiegeBits
      // resets, so it keeps its last value afterwards.
      base->SetFlag(kBitNoRoute, s->HasRouteToKaisen(base, kaisen) ? 0 : 1);
    }
    result.besieger = besieger;
  } else {
    for (CMapObject* participant : s->GetKaisenParticipants(kaisen)) {
      if (participant == nullptr || participant->IsKyoten() || participant->HasKokujinFlag())
        continue;
      CButai* unit = s->GetLeadingUnit(participant);
      if (unit != nullptr && s->HasNoSiegeFlag(unit)) {
        clearSiegeBits();
        break;
      }
    }
  }
  // When a siege ends, what it left behind goes too: the siege values of the resident officers and
  // the surrender flag. Otherwise a later siege would start with a base that already counts as
  // beaten.
  if (wasBesieged && !base->TestFlag(kBitBesieged)) {
    for (CBushou* officer : base->GetResidents()) {
      if (officer != nullptr) s->ClearSiegeValue(officer);
    }
    base->SetFlag(kBitSurrender, 0);
  }
  result.kaisen = kaisen;
  return result;
}

// Sorts the occupants of the base's graph vertex into hostile army units, which become contacts,
// and everything else, which becomes neighbours. Neighbours matter when the base is beaten, since
// ResolveKyotenCombatStep lets a base without any fall at once.
void CKyoten::ScanContacts() {
  ISiegeServices* s = GetSiegeServices();
  CMapGraph& graph = CMapGraph::GetInstance();
  const CMapGraphVertex* vertex = GetKyotenNetworkVertex(this);
  // The neighbours are listed anew over the nodes of the old list: every base does this at
  // every step, mostly to the same few units.
  GameList<CMapObject*>& neighbours = Neighbours();
  auto slot = neighbours.begin();
  if (s == nullptr || vertex == nullptr) {
    // Only the neighbours are emptied here; the hostile contacts stay as they were.
    neighbours.clear();
    return;
  }
  // A vertex's element id is its place in the vertex array: found without reading the
  // vertex itself, which every base of every step would otherwise fetch.
  const std::uint32_t key = graph.NodeVertices().PositionOf(vertex);
  std::vector<CButai*> hostile;
  for (PoolNode* n = graph.GetOccupants(key); n != nullptr;) {
    // The successor is read first, because an inactive occupant is removed from the pool list
    // below and its node can then no longer be followed.
    PoolNode* next = n->next;
    CMapObject* occupant = n->As<CMapObject>();
    if (!IsActiveMapObject(occupant)) {
      graph.Occupants().Remove(n, key);
    } else if (CButai* unit = AsButai(occupant); unit != nullptr && s->IsHostile(this, unit)) {
      hostile.push_back(unit);
    } else if (slot != neighbours.end()) {
      *slot++ = occupant;
    } else {
      // Reached once the old nodes are used up. The end position of a linked list stays valid when
      // items are appended, so slot still equals the end and the erase after the loop removes
      // nothing.
      neighbours.push_back(occupant);
    }
    n = next;
  }
  // Drops the old nodes that were not refilled: with five neighbours before and three now, the
  // last two go.
  neighbours.erase(slot, neighbours.end());
  // Contacts keep the order in which they first came. Most bases have none, and a list's
  // erase_if sets up and frees a list of the erased nodes even when there is nothing to erase.
  GameList<CButai*>& contacts = HostileContacts();
  if (!contacts.empty()) {
    std::erase_if(contacts, [&](const CButai* unit) {
      return std::find(hostile.begin(), hostile.end(), unit) == hostile.end();
    });
  }
  for (CButai* unit : hostile) {
    // Only units not yet listed are appended, so a unit keeps its place for as long as it stays.
    // ContactRankOf relies on this order when a clan is chosen for a fallen base.
    if (std::find(contacts.begin(), contacts.end(), unit) == contacts.end())
      contacts.push_back(unit);
  }
}

void CKyoten::DropContact(const CMapObject* object) {
  CMapObject::DropContact(object);
  // The lost contact may have been the besieger or an engaged unit, so both sets of flags are
  // worked out again at once. The contact must be gone from the object's own data first.
  UpdateSiegeState(this);
  RefreshNodeEngagedFlag(this);
}

void RefreshNodeEngagedFlag(CKyoten* base) {
  if (base == nullptr) return;
  using namespace kyoten_siege;
  // Cleared before the checks, so a base whose node is outside the cache or that has no services
  // ends with the flag off. One unit on the node with an active engagement target is enough to set
  // it.
  base->SetFlag(kBitNodeEngaged, 0);
  const std::int32_t node = base->GetNodeIndex();
  if (node < 0 || node >= static_cast<std::int32_t>(RelationCache::kNodeCount)) return;
  ISiegeServices* s = GetSiegeServices();
  if (s == nullptr) return;
  const KeyedListStore& units = RelationCache::GetInstance().NodeUnits();
  for (const PoolNode* n = units.Head(static_cast<std::uint32_t>(node)); n != nullptr;
       n = n->next) {
    const CButai* unit = AsButai(n->As<CMapObject>());
    if (unit != nullptr && IsActiveMapObject(s->GetEngageTarget(unit))) {
      base->SetFlag(kBitNodeEngaged, 1);
      return;
    }
  }
}

namespace {

// The base could send out no army (CheckSortieBase with the threat test's arguments).
bool CannotSortieForThreat(const CKyoten* base) { return !CheckSortieBase(base, nullptr, 4, -1); }

// Everything that rules out the threat warning at a base of the player's lord corps.
bool IsThreatWarningRuledOut(ISiegeServices& s, const CKyoten* base) {
  // The corps is used without a null test; UpdateThreat calls this only after IsPlayerMainCorps,
  // which is false for null.
  const CGundan* corps = base->GetGundan();
  // A base that can still send out an army needs no warning. The loops below also rule it out when
  // any base of the corps has units, or when another of its bases cannot sortie either.
  if (!CannotSortieForThreat(base) || s.IsAnyQuestRunning()) return true;
  for (const CKyoten* member : corps->MemberBases()) {
    if (member != nullptr && !member->Units().empty()) return true;
  }
  for (const CKyoten* member : corps->MemberBases()) {
    if (member != nullptr && member != base && CannotSortieForThreat(member)) return true;
  }
  return s.IsInSomePerClanBase2(base, base->GetSeiryoku());
}

}  // namespace

// Warns the player of a hostile unit bound for a base of his lord corps that cannot send out an
// army. The flag is worked out anew on each call, while the voice, the message and the change of
// the player's current base come only when it goes from off to on.
void UpdateThreat(CKyoten* base) {
  ISiegeServices* s = GetSiegeServices();
  if (base == nullptr) return;
  using namespace kyoten_siege;
  const bool wasThreatened = base->TestFlag(kBitThreatened);
  base->SetFlag(kBitThreatened, 0);
  if (s == nullptr || !IsPlayerMainCorps(base->GetGundan()) || IsThreatWarningRuledOut(*s, base))
    return;
  const std::vector<CMapObject*> objects = s->CollectObjectsAtVertex(base);
  CMapObject* bound = nullptr;
  for (CMapObject* object : objects) {
    // One object that is missing or not hostile ends the check without a warning, even if a
    // hostile unit bound for the base was found before it.
    if (object == nullptr || !s->IsHostile(base, object)) return;
    if (bound == nullptr && object->IsButai() && s->IsUnitBoundFor(object, base)) bound = object;
  }
  if (bound == nullptr) return;
  base->SetFlag(kBitThreatened, 1);
  if (wasThreatened) return;
  PlayMapSystemVoiceCue(GetSimMapView(), SystemVoiceCue::k0);
  CBushou* speaker = SiegeStandInSpeaker();
  SpeakAtBase(base, speaker,
              SiegeMessage(kMsgThreat, {MsgArg::Of(LordOfClan(base->GetSeiryoku())),
                                        MsgArg::Of(static_cast<const CMapObject*>(bound)),
                                        MsgArg::Of(static_cast<const CMapObject*>(base))}));
  if (CGameState* state = SiegeGameState(); state != nullptr) state->SetPlayerKyoten(base);
}

// Runs one combat step and returns true only when the base has changed hands. The flags are
// refreshed before the losses are applied, so whether the base can fall is judged by the present
// siege.
bool ResolveKyotenCombatStep(CKyoten* base) {
  ISiegeServices* s = GetSiegeServices();
  if (base == nullptr || s == nullptr) return false;
  using namespace kyoten_siege;
  const SiegeBits before = SiegeBits::Of(base);
  const SiegeState siege = UpdateSiegeState(base);
  RefreshNodeEngagedFlag(base);
  UpdateThreat(base);

  base->SetDefence(
      std::clamp(base->GetDefence() - base->GetPendingDamage(), 0, CKyoten::kMaxDefence));
  // Read before the pending damage is cleared, as the clear may reset this value too.
  const std::int32_t buildingLoss = base->GetPendingBuildingLoss();
  base->ClearPendingDamage();
  if (buildingLoss > 0) {
    if (IGameRules* rules = GetGameRules(); rules != nullptr)
      rules->DamageBuilding(base->GetMainBuilding(), buildingLoss);
  }
  // Kept unclamped for the test below: 300 soldiers with a pending loss of 450 leave -150, stored
  // as 0, and anything under 1 means beaten.
  const std::int32_t remaining = base->GetSoldiers() - base->GetPendingLoss();
  base->SetSoldiers(std::max(remaining, 0));
  base->ClearPendingLoss();

  const bool beaten = base->GetDefence() == 0 || remaining < 1 || base->TestFlag(kBitSurrender);
  bool falls = false;
  // A beaten base falls only in a battle and under siege. Defence 0 without a besieger leaves it
  // with its owner.
  if (beaten && siege.kaisen != nullptr && base->TestFlag(kBitBesieged)) {
    // A neighbour that fights every attacker keeps the base.
    falls = base->Neighbours().empty();
    if (!falls) {
      const std::vector<CMapObject*> participants = s->GetKaisenParticipants(siege.kaisen);
      for (const CMapObject* neighbour : base->Neighbours()) {
        for (const CMapObject* participant : participants) {
          // One pair that is not fighting is enough for the fall. With two neighbours and two
          // attackers, all four pairs must be in combat for the base to hold.
          if (IsSiegeParticipant(*s, base, participant) && !s->AreFighting(neighbour, participant))
            falls = true;
        }
      }
    }
  }
  NotifySiegeChange(*s, base, before, SiegeBits::Of(base), siege.besieger, falls);
  return falls && FallKyoten(base);
}

// Hands the base to the captor chosen from the hostile attackers. Clan, corps and unit are settled
// before anything is changed, so a false result leaves the base, its officers and the records as
// they were.
bool FallKyoten(CKyoten* base) {
  ISiegeServices* s = GetSiegeServices();
  IGameRules* rules = GetGameRules();
  if (base == nullptr || s == nullptr || rules == nullptr) return false;
  using namespace kyoten_siege;
  const std::vector<CMapObject*> attackers = CollectFallAttackers(*s, base);
  if (attackers.empty()) return false;
  CSeiryoku* clan = PickFallClan(*s, base, attackers);
  CGundan* corps = IsValidRecord(clan) ? PickFallCorps(clan, attackers) : nullptr;
  CButai* unit = IsValidRecord(corps) ? PickCapturingUnit(corps, attackers) : nullptr;
  if (!IsValidRecord(clan) || !IsValidRecord(corps) || unit == nullptr || !unit->IsOnMap())
    return false;

  RecordPlayerCapture(corps);
  AnnounceFall(*s, base, clan, unit);
  GiveFallExperience(*rules, *s, unit);

  CSeiryoku* oldClan = base->GetSeiryoku();
  // The base still counts for its old clan here, so a count of 1 means that this is the last one.
  // This must therefore come before the move to the new corps.
  if (oldClan == nullptr || oldClan->CountKyoten(false) < 2)
    ClearLastBase(*rules, *s, base, oldClan, clan);

  // The garrison's officers meet their fates (escape, capture, death) before the victors
  // enter: none of them stays to serve the captor with the base, its clan's lord least of all.
  ResolveDefeatedOfficers(base, unit, nullptr);
  s->EnterKyoten(unit, base);
  // Read after the unit has entered, so the lord is told only when the choice below really changes
  // who holds the castle.
  CBushou* oldLord = base->GetJoushu();
  base->SetJoushu(s->ChooseCastleLord(base));
  if (base->GetJoushu() != oldLord) rules->TellLordNewCastleLord(base);
  rules->RefreshKyotenPosts(base);
  rules->RefreshWorld();

  CGundan* owner = clan->GetGundan(0);
  // The base goes to the clan's slot 0 corps by default. For a delegated corps the services
  // choose, with the slot 0 corps passed in as the default.
  if (corps->IsDelegated(0)) owner = s->ChooseFallOwner(corps, base, owner);
  rules->MoveKyotenToGundan(base, owner, false);
  rules->RefreshWorld();
  RefreshTribesAfterBaseChange(clan, base);

  // Set after the move, so the support is worked out for a base that already has its new owner.
  base->SetTamichuu(s->GetPostCaptureSupport(base));
  base->SetFlag(kBitSurrender, 0);
  // Tests the clan the base has now, after the move, so the quest events follow the captor and not
  // the clan that lost it.
  if (base->IsOnMap() && base->GetIndex() == kKeyQuestBase) {
    if (const CSeiryoku* newClan = base->GetSeiryoku(); IsValidRecord(newClan)) {
      if (s->PassesQuestTest(newClan)) {
        s->RaiseQuestEvent(kKeyQuestEvent);
      } else if (RecordIdOf(newClan) == kKeyQuestSecondClan) {
        s->RaiseKeyBaseSecondEvent();
      }
    }
  }
  s->CloseKaisenOf(base);
  base->SetFlag(kBitBesieged, 0);
  base->SetFlag(kBitStorming, 0);
  base->SetFlag(kBitRazing, 0);
  return true;
}

// Decides whether a besieged base gives up. First come the conditions that rule it out: a lord who
// is absent, a daimyou or kept from it by trait or status, a battle that is too short, or a holder
// found by the hostile-base test. Then the attackers' strength is weighed against the defence,
// scaled by the lord's resolve.
bool CheckSurrender(const CKyoten* base) {
  ISiegeServices* s = GetSiegeServices();
  if (s == nullptr || base == nullptr || !base->IsOnMap()) return false;
  using namespace kyoten_siege;
  const CBushou* lord = base->GetJoushu();
  if (!IsValidRecord(lord) || lord->GetLocationKyoten() != base) return false;
  if (lord->HasTokusei(kNoSurrenderTrait1) != 0 || lord->HasTokusei(kNoSurrenderTrait2) != 0)
    return false;
  if (s->GetStatus3(lord) == kNoSurrenderStatus || lord->IsDaimyou()) return false;
  const CKaisen* kaisen = s->FindKaisenOf(base);
  if (kaisen == nullptr || s->GetKaisenStepCount(kaisen) < kSurrenderSteps) return false;
  const CSeiryoku* clan = base->GetSeiryoku();
  if (IsValidRecord(clan) && s->FindHostileBase2Holder(base, clan) != nullptr) return false;

  const std::int64_t strength = s->GetBaseStrength(base);
  const CShisetsuObj* building = base->GetMainBuilding();
  const std::int64_t durability = building != nullptr ? building->GetTaikyuu() : 0;
  const std::int64_t attack = s->GetAimingUnitsStrength(base);
  const std::int64_t loyalty = lord->GetLoyaltyScore();
  const std::int64_t value = s->GetSurrenderValue(lord);
  // Resolve acts as a percentage. With sample parameters 2 and 40, loyalty 80 and value 50 give
  // (80 - 50) * 2 + 40 = 100. A value well above the loyalty can make it negative.
  const std::int64_t resolve = (loyalty - value) * GetParam(ParamId::JIDOUKOUHUKU_CHUUSEI_PARAM) +
                               GetParam(ParamId::JIDOUKOUHUKU_BASE_PARAM);
  // Durability counts by a percentage, multiplied before the division to keep precision: at a
  // sample 50, durability 1,000 adds 500 to a strength of 2,000, making 2,500.
  const std::int64_t defence =
      GetParam(ParamId::SENRYOKU_TAIKYUU_PARAM) * durability / 100 + strength;
  // The comparison is strict: with resolve 100 and defence 2,500 the limit is 2,500, so an attack
  // of 2,500 is withstood and 2,501 brings surrender. A limit below zero is passed even by an
  // attack of 0.
  return attack > resolve * defence / 100;
}

void CheckSurrenderAll() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  using namespace kyoten_siege;
  for (CKyoten* base : world->GetKyotenList()) {
    // The two flag tests come first, so the long check runs only for besieged bases that have not
    // yet given up. Once set, the flag is not weighed again here and stays until the siege ends or
    // the base falls.
    if (!base->TestFlag(kBitSurrender) && base->TestFlag(kBitBesieged) && CheckSurrender(base))
      base->SetFlag(kBitSurrender, 1);
  }
}
