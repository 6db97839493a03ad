// Deaths, births and coming of age at the month start (see life_steps.h).
#include "game/world/rules/people/life_steps.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/kaisen_end.h"
#include "game/world/rules/clans/clan_rules.h"
#include "game/world/rules/lifecycle/hime_rules.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_creation.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_start_choices.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Borrowed, not owned: the protected destructor of IFieldBattleDeaths rules out deleting it
// through this pointer. The installer must keep the object alive until SetFieldBattleDeaths
// replaces it, because the death step calls through it without any other check than null.
IFieldBattleDeaths* gFieldBattleDeaths = nullptr;

constexpr std::int32_t kLifeDrawPeriod = 30;
// Used twice: as the cap CalcShibouYear puts on the death year, and as the age past which
// IsShibouCandidate no longer depends on the draw. Changing it moves both.
constexpr std::int32_t kLifeOldestAge = 109;
constexpr std::int32_t kLifeNoticeOfficer = 2332;
constexpr std::int32_t kLifeLogCategory = 4;
constexpr std::int32_t kLifeHimeRange = 3;
constexpr std::int32_t kLifeNoIllnessRange = 8;
constexpr std::int32_t kLifeUnmarriedMaidenAge = 38;
constexpr std::int32_t kSeijinDrawPercent = 30;
constexpr std::int32_t kSeijinFallbackBase = 39;
constexpr std::int32_t kSeijinMaidenAge = 12;
constexpr std::int32_t kTanjouSteward = 2326;
// Death events are scenes 0..1023 (the range of the seen-scene set).
constexpr std::int32_t kLastShibouEvent = 1023;
// Lords who father no fictional princess (besides the placeholder records).
constexpr std::int32_t kKakuuHimeBarredFirst = 2180;
constexpr std::int32_t kKakuuHimeBarredLast = 2279;
constexpr std::int32_t kKakuuHimeBarredLord = 515;
constexpr std::int32_t kKakuuHimeFatherMinAge = 29;
constexpr std::int32_t kKakuuHimeFatherMaxAge = 59;
// The play modes in which princesses come on a schedule of four years.
constexpr std::int32_t kKakuuHimeScheduleModeA = 7;
constexpr std::int32_t kKakuuHimeScheduleModeB = 25;
constexpr std::int32_t kKakuuHimeScheduledYears = 4;

// Gives 0 when there is no world, so tests of the form "year >= death year" then fail for ordinary
// years instead of crashing.
std::int32_t LifeYear() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState()->GetCurrentDate().year : 0;
}

std::int32_t LifespanSetting() { return CSystemConfig::GetInstance().GetLifespanMode(); }

bool IsLifePlayerClan(const CSeiryoku* clan) { return IsValidRecord(clan) && clan->IsPlayer(); }

std::string LifeMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

// Dates the entry on the day before the current date, so what the month start finds is filed under
// the time that has just passed.
void PostLifeLog(const std::string& text, const CSeiryoku* clan) {
  CGameDate yesterday;
  PostActionLogDated2(GetYesterdayDate(yesterday), kLifeLogCategory, 0, text.c_str(), clan);
}

// Plain null tests, without asking whether the records are valid. ProcessShibou uses the answer to
// let a maiden with neither spouse nor father go without sound, log entry or message.
bool HasMaidenRefs(const CBushou* officer) {
  return officer->spouse != nullptr || officer->father != nullptr;
}

// An installed battle has the last word, even when it answers no; the unit's own state is read
// just when none is installed. An officer without a unit counts as not fighting.
bool IsFightingInBattle(const CBushou* officer) {
  if (gFieldBattleDeaths != nullptr) return gFieldBattleDeaths->IsFighting(officer);
  const CMapObject* unit = officer->GetLocationUnit();
  return unit != nullptr && IsInKaisen(unit);
}

// Speaks for officers of the player's clan and for the lords of other clans; other deaths leave
// just the log entry. It must run before the officer is killed, since it reads his clan, lord,
// status and spouse.
void ShowShibouMessage(CBushou* officer) {
  if (!officer->IsPlayerClan() && !officer->IsDaimyou()) return;
  // The death scene has already told the news, so no message follows it.
  if (GetShibouEventId(officer) >= 0) return;
  ISimPresentation& ui = GetSimPresentation();
  CBushou* speaker = officer->GetDaimyou();
  const bool maiden = officer->IsHime();
  // Separates a maiden's death from her leaving unmarried. One born in 1520 with stored death year
  // 1580 and no spouse is taken in 1559, at 39: 1559 is below 1580, so this is false and texts
  // 16472 and 18756 are used. The stored year is compared here, not CalcShibouYear.
  const bool ended = officer->HasSpouse() || LifeYear() >= officer->deathYear;
  if (maiden) {
    const std::string text =
        LifeMsg(ended ? 16471 : 16472, {MsgArg::Of(officer), MsgArg::Of(speaker)});
    ui.ShowBushouMessageAt(text.c_str(), officer, nullptr);
  } else {
    const std::string text = LifeMsg(16470, {MsgArg::Of(officer), MsgArg::Of(speaker)});
    ui.ShowBushouEventMessage(text.c_str(), officer, 14100);
  }
  std::int32_t box = 18758;
  // Past the first test of this method, an officer outside the player's clan must be a lord, so
  // this branch needs no lord check of its own.
  if (!officer->IsPlayerClan()) {
    box = 18760;
  } else if (maiden) {
    box = ended ? 18757 : 18756;
  } else if (officer->IsDaimyou()) {
    box = 18759;
    ShowKaisenEndNotice(GetWorld()->GetBushou(kLifeNoticeOfficer), 2);
  }
  const std::string text = LifeMsg(box, {MsgArg::Of(officer), MsgArg::Of(speaker)});
  ui.ShowMessageList(text.c_str(), 0);
}

// The first match wins, so the order matters: a lord gets 18746 whatever else holds. Officers and
// maidens whose clan record is no longer valid fall through to the ronin or general-purpose text.
// Call it while the status is still the one held in life.
std::int32_t ShibouLogMessage(const CBushou* officer) {
  const bool clanValid = IsValidRecord(officer->GetSeiryoku());
  if (officer->IsDaimyou()) return 18746;
  if ((officer->IsGeneral() || officer->IsPrisoner()) && clanValid) return 18747;
  if (officer->IsHime() && clanValid) {
    return !officer->HasSpouse() && LifeYear() < officer->deathYear ? 18748 : 18747;
  }
  return officer->IsRonin() ? 18749 : 18750;
}

// The validity test comes first and shields the two calls after it; callers pass parents that may
// be null.
bool IsKinParent(const CBushou* parent, const CBushou* child) {
  return IsValidRecord(parent) && parent->IsKinOfLord() && CBushou::IsKin(parent, child);
}

CBushou* GetTanjouParentOfKin(const CBushou* child) {
  if (IsKinParent(child->adoptiveParent, child)) return child->adoptiveParent;
  if (IsKinParent(child->father, child)) return child->father;
  return nullptr;
}

bool IsServingParent(const CBushou* parent) { return IsValidRecord(parent) && parent->IsGeneral(); }

// The birth message of the player's clan: the message id and whether the lord speaks it.
struct TanjouMessage {
  std::int32_t id;
  // The parent to be named as the fourth text argument; null selects the form with three
  // arguments.
  CBushou* parent;
  bool lordSpeaks;
};

// Tests run from the closest tie to the loosest and the first match wins. Take a child whose
// father is kin of the lord, but not the lord, and who has no adoptive parent: a boy gets 17026, a
// girl 17032, both naming the father. With a father outside the lord's kin the results are 17028
// and 17034.
TanjouMessage ChooseTanjouMessage(CBushou* child, CBushou* lord) {
  // Invalid parents are turned into null here, so the rest of the method can treat a dead record
  // and a missing parent alike.
  CBushou* p1 = IsValidRecord(child->father) ? child->father : nullptr;
  CBushou* p2 = IsValidRecord(child->adoptiveParent) ? child->adoptiveParent : nullptr;
  // Being kin of a lord is not enough: the relative must also have this same lord, so kin serving
  // in another clan count as strangers.
  const auto kin = [lord](const CBushou* b) {
    return b != nullptr && b->IsKinOfLord() && b->GetDaimyou() == lord;
  };
  const bool girl = child->IsFemale();
  const std::int32_t base = girl ? 17030 : 17024;
  // Relies on a lord that is not null, which AnnounceTanjou checks. With a null lord, any child
  // lacking one parent would match here and be announced as the lord's own.
  if (lord == p1 || lord == p2) return {girl ? 16469 : 16468, nullptr, true};
  if (kin(child) && p1 == nullptr && p2 == nullptr) return {base, nullptr, false};
  // Gives 17025 for a boy and 17031 for a girl. The adoptive parent is tried before the father, so
  // he is the one named when both are kin.
  if (p2 != nullptr && kin(p2)) return {base + 1, p2, false};
  if (!girl) {
    if (p1 != nullptr && kin(p1)) return {17026, p1, false};
    if (p2 != nullptr) return {17027, p2, false};
    if (p1 != nullptr) return {17028, p1, false};
    return {17029, nullptr, false};
  }
  // With no father the adoptive parent is named if there is one; otherwise the parent stays null
  // and 17034 is sent with three arguments.
  if (p1 == nullptr) return {p2 != nullptr ? 17033 : 17034, p2, false};
  if (kin(p1)) return {17032, p1, false};
  return p2 != nullptr ? TanjouMessage{17033, p2, false} : TanjouMessage{17034, p1, false};
}

// Call it after the child has been placed in a corps, because the clan, and through it the lord,
// is read from the child.
void AnnounceTanjou(CBushou* child) {
  CSeiryoku* clan = child->GetSeiryoku();
  if (!IsLifePlayerClan(clan)) return;
  CBushou* lord = clan->GetDaimyou();
  if (lord == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(15, 0, 3);
  PostLifeLog(LifeMsg(18761, {MsgArg::Of(child), MsgArg::Of(lord)}), clan);
  const TanjouMessage choice = ChooseTanjouMessage(child, lord);
  CBushou* steward = GetWorld()->GetBushou(kTanjouSteward);
  CBushou* speaker = choice.lordSpeaks ? lord : steward;
  // The sound and the log entry are already out at this point, so a missing steward record costs
  // the spoken message alone.
  if (speaker == nullptr) return;
  const MsgArg first = MsgArg::Of(choice.lordSpeaks ? lord : steward);
  // The argument list is chosen by whether a parent was picked, so a null parent is never wrapped
  // in a MsgArg. The parent goes last, which keeps the first three arguments in the same places in
  // both forms.
  const std::string text = choice.parent != nullptr
                               ? LifeMsg(choice.id, {first, MsgArg::Of(lord), MsgArg::Of(child),
                                                     MsgArg::Of(choice.parent)})
                               : LifeMsg(choice.id, {first, MsgArg::Of(lord), MsgArg::Of(child)});
  ui.ShowBushouEventMessage(text.c_str(), speaker, 14103);
}

// Looks for a place in three steps: where the officer is now, the main castle of his stationKuni,
// then one fixed base. The castle is taken without the activity test the other two get, and the
// result can be null when the fixed base is inactive.
CMapObject* RoninPlaceOf(const CBushou* officer) {
  CMapObject* here = officer->GetLocationObject();
  if (IsActiveMapObject(here)) return here;
  if (officer->stationKuni != nullptr) {
    if (CKyoten* castle = officer->stationKuni->GetMainCastle()) return castle;
  }
  CKyoten* fallback = GetWorld()->GetKyoten(kSeijinFallbackBase);
  return IsActiveMapObject(fallback) ? fallback : nullptr;
}

void ComeOfAgeInto(CBushou* officer, std::vector<CBushou*>* playerList) {
  // An officer without a corps is not given a base even if his clan or parents would yield one; he
  // goes straight to the ronin branch.
  CKyoten* base = officer->GetGundan() != nullptr ? FindSeijinKyoten(officer) : nullptr;
  if (base != nullptr) {
    CEntityRef place;
    place.SetKyoten(base);
    // The status is set with the base as his place first, and the enlistment at that same base
    // follows.
    SetBushouStatus(officer, BushouStatus::General, &place);
    EnlistBushouAtKyoten(officer, base);
    if (officer->IsPlayerClan()) AnnounceHimeComingOfAge(officer, 4);
  } else {
    CEntityRef place;
    place.SetMapObject(RoninPlaceOf(officer));
    SetBushouStatus(officer, BushouStatus::Ronin, &place);
  }
  // Asked after the status change, so it reflects the clan the officer ended up in. A null list
  // means the caller wants no report, as with ComeOfAge.
  if (playerList != nullptr && officer->IsPlayerClan()) playerList->push_back(officer);
}

// The maiden is registered with her clan first and only then decided on. The list receives her
// when the decision returned true and she belongs to the player's clan, so it is a list for the
// report, not of all new maidens.
void RegisterNewHime(CBushou* officer, std::vector<CBushou*>& list) {
  CSeiryoku* clan = officer->GetSeiryoku();
  if (!IsValidRecord(clan)) return;
  MakeHime(officer, clan);
  if (DecideHimeComingOfAge(officer, true) && officer->IsPlayerClan()) list.push_back(officer);
}

std::int32_t SeijinAbilitySum(const CBushou* b) {
  return b->GetTousotsu() + b->GetBuyuu() + b->GetChiryaku() + b->GetSeiji();
}

// Two passes: order by index, then a stable sort by the sum of the four abilities, highest first.
// Ties therefore keep index order: officers 12 and 7 with sum 240 and officer 30 with sum 260 come
// out as 30, 7, 12. Making the second sort unstable would lose that fixed order.
void SortSeijinList(std::vector<CBushou*>& list) {
  std::sort(list.begin(), list.end(),
            [](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  std::stable_sort(list.begin(), list.end(), [](const CBushou* a, const CBushou* b) {
    return SeijinAbilitySum(a) > SeijinAbilitySum(b);
  });
}

// Takes the list by value, so sorting leaves the caller's order alone. One name gets its own
// texts; several share one entry that names a single officer and gives the count.
void PostSeijinReport(std::vector<CBushou*> list, bool maidens) {
  if (list.empty()) return;
  CSeiryoku* clan = GetPlayerSeiryoku();
  if (!IsValidRecord(clan)) return;
  CBushou* lord = clan->GetDaimyou();
  CBushou* reporter = PickBestOfficer(GetWorld()->GetGameState()->GetPlayerGundan(), nullptr);
  const auto count = static_cast<std::int32_t>(list.size());
  CBushou* named = list.front();
  std::string title;
  std::string body;
  if (count == 1) {
    title = LifeMsg(maidens ? 18781 : 18779, {MsgArg::Of(named), MsgArg::Of(clan)});
    body = LifeMsg(maidens ? 16488 : 16486, {MsgArg::Of(reporter), MsgArg::Of(lord)});
  } else {
    SortSeijinList(list);
    // Picks the highest ability sum among those fit to be named. Men must be serving, while
    // maidens are spared that test. The count still covers the whole list, so three comers of age
    // with one fit give his name and the number 3; with none fit, nothing is posted.
    const auto it = std::find_if(list.begin(), list.end(), [maidens](const CBushou* b) {
      return (maidens || b->IsGeneral()) && GetBushouIdRange(b) != 6;
    });
    if (it == list.end()) return;
    named = *it;
    title = LifeMsg(maidens ? 18782 : 18780,
                    {MsgArg::Of(named), MsgArg::Of(clan), MsgArg::Number(count)});
    body = LifeMsg(maidens ? 16489 : 16487,
                   {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Number(count)});
  }
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), 0, 0, body.c_str(), clan, named, title.c_str());
}

}  // namespace

// Handing back the old pointer lets a caller restore it when its own battle is over.
IFieldBattleDeaths* SetFieldBattleDeaths(IFieldBattleDeaths* deaths) {
  IFieldBattleDeaths* previous = gFieldBattleDeaths;
  gFieldBattleDeaths = deaths;
  return previous;
}

std::int32_t CalcShibouYear(const CBushou* officer) {
  const std::int32_t birth = officer->birthYear;
  // Born 1520 with stored death year 1560, an officer lives to 1590, since 1520 + 70 is the
  // higher. With KeepsDeathYear the floor is just the birth year and 1560 stands.
  const std::int32_t floor = officer->KeepsDeathYear() ? birth : birth + 70;
  std::int32_t year = std::max<std::int32_t>(officer->deathYear, floor);
  if (LifespanSetting() == 2) year += GetParam(ParamId::BUSHOU_CHOUJU);
  // The cap comes after the bonus, so no long-life bonus can carry anyone beyond it: for birth
  // year 1520 the result never exceeds 1629.
  return std::min(birth + kLifeOldestAge, year);
}

bool IsShibouCandidate(const CBushou* officer) {
  if (officer == nullptr) return false;
  const std::int32_t year = LifeYear();
  const std::int32_t death = CalcShibouYear(officer);
  // Maidens are settled here without illness or a draw, and ahead of the id exemptions below.
  // Unmarried and born in 1520, she stays through 1558, when the difference is exactly 38, and
  // qualifies in 1559.
  if (officer->IsHime()) {
    return (!officer->HasSpouse() && year - officer->birthYear > kLifeUnmarriedMaidenAge) ||
           year >= death;
  }
  // Statuses outside these four, such as underage or not yet born, cannot die through this step.
  const bool living =
      officer->IsRonin() || officer->IsPrisoner() || officer->IsHostage() || officer->IsGeneral();
  if (!living || GetBushouIdRange(officer) == kLifeNoIllnessRange || year < death) return false;
  const std::int32_t health = officer->GetCondition();
  // UpdateBushouByouki writes 2 when an illness starts and 0 on recovery, so an officer who
  // recovers stops being a candidate.
  if (health != 1 && health != 2) return false;
  const std::int32_t id = officer->GetIndex();
  if (id >= 2350 && id < 2622) return false;
  // Past 109 the draw no longer matters, but the earlier tests still do: even then the officer
  // must be ill and past his death year.
  return RandomKeyed(100, kLifeDrawPeriod, id, 0, 0, 0) < GetParam(ParamId::DEATH_RATE) ||
         officer->GetAgeIfBorn() > kLifeOldestAge;
}

std::int32_t GetShibouEventId(const CBushou* officer) {
  const CWorld* world = GetWorld();
  if (officer == nullptr || world == nullptr) return -1;
  const std::int32_t event = world->GetGameState()->FindScriptValue(officer->GetIndex());
  return event >= 0 && event <= kLastShibouEvent ? event : -1;
}

void ProcessShibou(CBushou* officer, std::uint8_t* stopRequested) {
  CSeiryoku* clan = officer->GetSeiryoku();
  // Kept from before the death, because the last line compares it with the clan's state
  // afterwards.
  const bool wasPlayer = IsLifePlayerClan(clan);
  if (officer->IsDaimyou() && wasPlayer) {
    ShowKaisenEndNotice(GetWorld()->GetBushou(kLifeNoticeOfficer), 2);
  }
  const std::int32_t event = GetShibouEventId(officer);
  if (event >= 0) {
    GetSimPresentation().PlayEventScene(event);
    CSystemConfig::GetInstance().GetOptions().SetScenePlayed(event, true);
  }
  if (!officer->IsHime() || HasMaidenRefs(officer)) {
    ISimPresentation& ui = GetSimPresentation();
    // Stays -1 unless the looping-channel call below sets it, so that the stop after the messages
    // touches nothing else.
    std::int32_t channel = -1;
    // A death event's scene stands in for the death sounds.
    if (event < 0 && wasPlayer) {
      channel = ui.PlaySeOnChannel(29, 0, 3);
    } else if (event < 0 && officer->IsDaimyou()) {
      ui.PlaySe(12, 0, 3);
    }
    // Log and message come before KillBushouNaturally because their texts are chosen from the
    // officer's living status, spouse and lord.
    PostLifeLog(LifeMsg(ShibouLogMessage(officer), {MsgArg::Of(officer)}), clan);
    ShowShibouMessage(officer);
    if (channel >= 0) ui.StopSeChannel(channel, 1000);
  }
  KillBushouNaturally(officer, nullptr, true);
  // wasPlayer was true only for a valid clan record, so testing it first keeps a null clan from
  // being dereferenced.
  if (wasPlayer && !clan->IsPlayer() && stopRequested != nullptr) *stopRequested = 1;
}

bool MonthStepShibou(MonthTurn& turn) {
  const CWorld* world = GetWorld();
  // Deaths are off under lifespan setting 0 and for the first twelve elapsed months; the step
  // first acts when the count reaches 13.
  if (world == nullptr || LifespanSetting() == 0 || world->GetGameState()->ElapsedMonths <= 12) {
    return true;
  }
  // Candidates are gathered before anyone dies, so the world's officer list is not being walked
  // while deaths change it.
  std::vector<CBushou*> candidates;
  for (CBushou* officer : world->GetBushouList()) {
    if (IsShibouCandidate(officer)) candidates.push_back(officer);
  }
  std::stable_sort(candidates.begin(), candidates.end(), CompareShibouOrder);
  for (CBushou* officer : candidates) {
    // An earlier death in this same loop may have made this record invalid, so it is checked
    // again.
    if (!officer->IsValid()) continue;
    // A fighting officer is not removed here. He is handed to the installed battle, or left as he
    // is and tested again at a later month start.
    if (IsFightingInBattle(officer)) {
      if (gFieldBattleDeaths != nullptr) gFieldBattleDeaths->QueueDeath(officer);
    } else {
      ProcessShibou(officer, &turn.stopRequested);
    }
    // Once the player's clan is lost, the remaining candidates are left alone.
    if (turn.stopRequested != 0) break;
  }
  return true;
}

CBushou* GetTanjouParent(const CBushou* child) {
  if (GetBushouIdRange(child) == kLifeHimeRange) return GetTanjouParentOfKin(child);
  if (IsServingParent(child->adoptiveParent)) return child->adoptiveParent;
  if (IsServingParent(child->father)) return child->father;
  return nullptr;
}

bool MonthStepTanjou(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const std::int32_t year = LifeYear();
  std::vector<CBushou*> born;
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    CBushou* officer = world->GetBushou(id);
    // "Up to this year" rather than "this year", so someone whose birth year has already passed is
    // still born at the next run. The month is not tested here.
    if (officer != nullptr && officer->IsNotBorn() && officer->birthYear <= year) {
      born.push_back(officer);
    }
  }
  for (CBushou* child : born) {
    CBushou* parent = GetTanjouParent(child);
    if (parent != nullptr) {
      const CEntityRef place = parent->GetLocation();
      // Place, corps, then announcement: AnnounceTanjou reads the clan from the child, so it has
      // to come after the move to the parent's corps.
      SetBushouStatus(child, BushouStatus::Underage, &place);
      MoveBushouToGundan(child, parent->GetGundan());
      if (IsValidRecord(child->GetSeiryoku())) AnnounceTanjou(child);
    } else {
      SetBushouStatus(child, BushouStatus::Underage, nullptr);
    }
    if (GetBushouIdRange(child) == kLifeHimeRange) {
      // A girl without a qualifying parent is still registered, with a null clan.
      MakeHime(child, IsKinParent(parent, child) ? parent->GetSeiryoku() : nullptr);
    }
    CBushou* father = child->father;
    // The mother is the father's spouse at the moment of birth. If he has no valid spouse,
    // whatever the record held before is kept.
    if (IsValidRecord(father) && IsValidRecord(father->spouse)) child->mother = father->spouse;
  }
  return true;
}

bool MayFatherKakuuHime(const CBushou* lord) {
  const CWorld* world = GetWorld();
  if (lord == nullptr || world == nullptr || lord->IsFemale()) return false;
  const std::int32_t id = lord->GetIndex();
  if ((id >= kKakuuHimeBarredFirst && id <= kKakuuHimeBarredLast) || id == kKakuuHimeBarredLord)
    return false;
  if (lord->IsPlaceholder()) return false;
  const CGameState* state = world->GetGameState();
  const std::int32_t age = lord->GetAge();
  const std::int32_t mode = state->GetPlayMode();
  // Outside the two scheduled modes the age window alone decides. Inside them the upper age limit
  // is not applied.
  if (mode != kKakuuHimeScheduleModeA && mode != kKakuuHimeScheduleModeB)
    return age >= kKakuuHimeFatherMinAge && age <= kKakuuHimeFatherMaxAge;
  if (age < kKakuuHimeFatherMinAge) return false;
  // The scheduled modes: in four years spaced by the interval, staggered by the lord's id.
  const std::int32_t interval = GetParam(ParamId::H07_KAKUUHIME_BORN_INTERVAL);
  // Also protects the remainder below from a division by zero.
  if (interval <= 0) return false;
  // Suppose a start year of 1560, a start offset of 2 and an interval of 5. Lord 13 adds 13 % 5 =
  // 3, so his first year is 1565 and the others are 1570, 1575 and 1580.
  const std::int32_t first =
      state->GetStartDate().year + GetParam(ParamId::H07_KAKUUHIME_BORN_START) + id % interval;
  const std::int32_t year = state->GetCurrentDate().year;
  for (std::int32_t n = 0; n < kKakuuHimeScheduledYears; ++n)
    if (year == first + n * interval) return true;
  return false;
}

void FatherKakuuHime() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  // A copy of the list, so that creating and enrolling princesses cannot disturb the loop.
  const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                      world->GetSeiryokuList().end());
  for (CSeiryoku* clan : clans) {
    if (!IsValidRecord(clan)) continue;
    CBushou* lord = clan->GetDaimyou();
    // The eligibility test rejects a null lord and comes first, so the draw is made just for lords
    // who may father one.
    if (!MayFatherKakuuHime(lord) || !DrawKakuuHimeBirth(clan, lord)) continue;
    if (CBushou* princess = CreateKakuuHime(lord)) {
      JoinSeiryoku(princess, clan);
      princess->Refresh();
    }
  }
}

// Results 0 to 3 name the leading ability, 4 to 7 the same with all four strong, and 8 and 9 mean
// no clear lead. The remaining values come from exact matches with two parameters or from the
// special flag.
std::int32_t ChooseSeichouType(const std::array<std::int32_t, 4>& a, bool special) {
  const std::int32_t kouun = GetParam(ParamId::SEICHOU_H07_TYPE_KOUUN);
  const std::int32_t fuun = GetParam(ParamId::SEICHOU_H07_TYPE_FUUN);
  const std::int32_t bannou = GetParam(ParamId::SEICHOU_H07_TYPE_BANNOU);
  std::int32_t h = 0;
  // Strict comparisons make h the lowest index holding the maximum: {60, 70, 70, 50} gives 1, not
  // 2.
  if (a[3] > a[0] && a[3] > a[1] && a[3] > a[2]) {
    h = 3;
  } else if (a[2] > a[0] && a[2] > a[1]) {
    h = 2;
  } else if (a[1] > a[0]) {
    h = 1;
  }
  const std::int32_t top = std::max(a[h], 0);
  const auto count = [&a](auto pred) {
    return static_cast<std::int32_t>(std::count_if(a.begin(), a.end(), pred));
  };
  // Needs equality with the parameter, not a minimum, and is tested before the special flag, so
  // two such abilities give 12 for special officers too.
  if (count([kouun](std::int32_t v) { return v == kouun; }) >= 2) return 12;
  if (count([kouun, fuun](std::int32_t v) { return v == kouun || v == fuun; }) > 0) {
    return special ? 94 : 13;
  }
  const std::int32_t strong = count([bannou](std::int32_t v) { return v >= bannou; });
  // True when each other ability trails the top by at least the gap. With a gap of 10, {80, 70,
  // 65, 60} leads and {80, 72, 65, 60} does not.
  const auto leads = [&a, h, top](std::int32_t gap) {
    for (std::int32_t i = 0; i < 4; ++i) {
      if (i != h && top - a[static_cast<std::size_t>(i)] < gap) return false;
    }
    return true;
  };
  if (strong < 4) {
    // The special flag counts here just with fewer than four strong abilities; with all four
    // strong, a special officer is typed like any other.
    if (special) {
      constexpr std::array<std::int32_t, 4> kSpecialTypes = {10, 96, 98, 100};
      return kSpecialTypes[static_cast<std::size_t>(
          RandomKeyed(4, kLifeDrawPeriod, h + strong, 0, 0, 0))];
    }
    return leads(GetParam(ParamId::SEICHOU_H07_TYPE_NORMAL_GAP)) ? h : 8;
  }
  // With the third ability leading clearly, h is 2 and the type is 6; without a clear lead it is
  // 9.
  return leads(GetParam(ParamId::SEICHOU_H07_TYPE_BANNOU_GAP)) ? h + 4 : 9;
}

// Starts from the headquarters of the clan's first corps and lets each parent overwrite it. A
// father serving at A and an adoptive parent serving at B therefore give B. A parent who is a
// ronin changes nothing.
CKyoten* FindSeijinKyoten(const CBushou* officer) {
  CKyoten* base = nullptr;
  if (const CSeiryoku* clan = officer->GetSeiryoku(); IsValidRecord(clan)) {
    if (const CGundan* lordCorps = clan->GetGundan(0)) base = lordCorps->GetHeadquarters();
  }
  for (const CBushou* parent : {officer->father, officer->adoptiveParent}) {
    if (!IsValidRecord(parent)) continue;
    if ((parent->IsHostage() || parent->IsPrisoner()) && parent->GetGundan() != nullptr) {
      // A held parent does not draw the child to the place of captivity, but to the base of the
      // parent's own corps nearest to it. If that corps has no such base, the earlier choice
      // stays.
      if (CKyoten* held =
              FindNearestBaseOfCorps(parent->GetGundan(), nullptr, parent->GetMapPoint())) {
        base = held;
      }
    } else if (parent->IsGeneral() && parent->GetLocationKyoten() != nullptr) {
      base = parent->GetLocationKyoten();
    }
  }
  return base;
}

void ComeOfAge(CBushou* officer) { ComeOfAgeInto(officer, nullptr); }

bool MonthStepSeijin(MonthTurn& turn) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  FatherKakuuHime();
  // Both lists serve this step alone: they are emptied before use and again after the reports.
  turn.comeOfAge.clear();
  turn.newMaidens.clear();
  const CGameDate& today = world->GetGameState()->GetCurrentDate();
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr || !officer->IsValid() || !officer->IsUnderage()) continue;
    const std::int32_t range = GetBushouIdRange(id);
    // These two id ranges come of age by age, clan and kinship to the lord; their debut year is
    // not consulted.
    if (range == 3 || range == 4) {
      if (officer->GetAgeIfBorn() >= kSeijinMaidenAge && IsValidRecord(officer->GetSeiryoku()) &&
          officer->IsKinOfLord()) {
        RegisterNewHime(officer, turn.newMaidens);
      }
    } else if (today.year >= officer->debutYear &&
               (today.month >= 3 ||
                RandomKeyed(100, kLifeDrawPeriod, id, 0, 0, 0) < kSeijinDrawPercent)) {
      ComeOfAgeInto(officer, &turn.comeOfAge);
    }
  }
  if (CSystemConfig::GetInstance().GetOptions().Get(CWorld::kOptionUnwedWide) != 0) {
    // Works on a copy, since a decision may take a maiden off the world's unwed list.
    const std::vector<CBushou*> maidens(world->GetUnwedBushouList().begin(),
                                        world->GetUnwedBushouList().end());
    for (CBushou* maiden : maidens) {
      if (maiden->GetAgeIfBorn() >= kSeijinMaidenAge) DecideHimeComingOfAge(maiden, true);
    }
  }
  // A girl whose decision left her as something other than a hime joins the officers' report as
  // well. This must run before the two reports are posted.
  for (CBushou* officer : turn.newMaidens) {
    if (!officer->IsHime()) turn.comeOfAge.push_back(officer);
  }
  PostSeijinReport(turn.comeOfAge, false);
  PostSeijinReport(turn.newMaidens, true);
  turn.comeOfAge.clear();
  turn.newMaidens.clear();
  return true;
}
