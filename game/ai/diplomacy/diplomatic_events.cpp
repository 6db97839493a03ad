// The diplomatic events and the availability refresh of titles and court ranks.
#include "game/ai/diplomacy/diplomatic_events.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/court_missions.h"
#include "game/ai/diplomacy/gaikou_rules.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs the diplomatic event when one is due and keeps track of which titles and court ranks are
// free. RunDiplomaticEvents passes an interval test and a roll, then tries three events in random
// order until one returns 1. An event checks its conditions first and returns 0 with the world
// unchanged if one fails; once it goes ahead it stamps the relation date, from which the next
// interval is measured. The availability marks in the game state link the two halves: the events
// look for marks equal to 1, and the two refresh functions set marks back to 1 for what nobody
// holds.
constexpr std::int32_t kDiploLogCategory = 2;
constexpr std::int32_t kDiploSoundGranted = 14;
constexpr std::int32_t kDiploTitle90 = 90;
constexpr std::int32_t kDiploTraitIds = 247;

// One row of the historical court-rank table: up to four officers (-1 for an empty place),
// the court rank and the first year the row may fire.
struct HistoricalRankRow {
  std::array<std::int32_t, 4> officers;
  // A trait id of the court-rank category, used both for the availability mark and for the trait
  // record.
  std::int32_t rank;
  // There is no last year: the row stays open in every later year while its rank is available.
  std::int32_t fromYear;
};
// The third row, for example, lets rank 142 go to officer 144 from 1568 on, provided he is a
// computer clan's lord and the rank is available. Row order gives no priority, because the final
// choice is drawn among the rows that pass.
constexpr std::array<HistoricalRankRow, 13> kHistoricalRanks = {{
    {{120, 121, 122, 123}, 228, 1517},
    {{252, 253, -1, -1}, 169, 1546},
    {{144, -1, -1, -1}, 142, 1568},
    {{515, -1, -1, -1}, 206, 1552},
    {{453, -1, -1, -1}, 216, 1536},
    {{274, -1, -1, -1}, 212, 1555},
    {{338, -1, -1, -1}, 143, 1549},
    {{298, -1, -1, -1}, 173, 1566},
    {{1608, 619, 620, -1}, 201, 1521},
    {{656, -1, -1, -1}, 150, 1546},
    {{770, 772, -1, -1}, 200, 1533},
    {{834, -1, -1, -1}, 184, 1561},
    {{867, -1, -1, -1}, 223, 1560},
}};

std::string DiploMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

CGameState* DiploState() { return GetWorld()->GetGameState(); }

const CGameDate& DiploToday() { return DiploState()->GetCurrentDate(); }

// Restarts the interval tested in RunDiplomaticEvents. An event calls it once it is certain to go
// ahead, so a failed attempt does not delay the next one.
void MarkDiplomaticEvent() { DiploState()->SetRelationDate(DiploToday()); }

// The valid trait of the id and category, or null.
const CTokusei* DiploTrait(std::int32_t id, std::int32_t category) {
  // Callers walk all ids from 0 to 246, where the categories are mixed, so a null here simply
  // means "skip this id".
  const CTokusei* trait = GetTokusei(id);
  return IsValidRecord(trait) && trait->GetCategory() == category ? trait : nullptr;
}

// Member bases of every corps of the clan that are active main castles.
std::int32_t DiploActiveHonjou(const CSeiryoku* clan) {
  std::int32_t n = 0;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr && IsActiveMapObject(base) && base->IsHonjou()) ++n;
  }
  return n;
}

// Both coalition slots are used: then P and H must both be outside any coalition or in the
// same one.
bool CoalitionsAllowOffer(const CSeiryoku* p, const CSeiryoku* h) {
  if (!BothRengouValid()) return true;
  // One clan inside a coalition and the other outside gives false, as do two different coalitions.
  return (p->GetRengou() == nullptr && h->GetRengou() == nullptr) || IsSameRengou(p, h);
}

// Whether H may approach the player's P at all. It reads state and changes nothing, so it can fail
// at any step.
bool TitleOfferAllowed(CSeiryoku* p, CSeiryoku* h) {
  if (DiploActiveHonjou(p) == 0 || IsKaisenActive()) return false;
  // Date 1 is the day until which H may not ask the player again. A date equal to today no longer
  // blocks.
  if (h->GetDate(1) > DiploToday()) return false;
  // A suzerain tie between P and H themselves is no obstacle; these two lines reject a tie to some
  // third clan.
  if (HasSuzerain(p) && p->GetSuzerain() != h) return false;
  if (HasSuzerain(h) && h->GetSuzerain() != p) return false;
  if (!CoalitionsAllowOffer(p, h)) return false;
  if (h->GetAttitude() != static_cast<std::int32_t>(GaikouStance::Shinrai)) return false;
  // Zero months on both counters means that neither a state of war nor a change of attitude is
  // still running.
  return p->GetKousenMonths(h) <= 0 && p->GetShiseiIkouMonths(h) <= 0;
}

// The titles of the lowest level above the lord's own that are free (title 90 always is).
std::vector<CTokusei*> OfferableTitles(const CBushou* lord) {
  const CTokusei* held = FindOfficerRank(lord);
  // A lord without a title gets -1, so titles of level 0 already count as above his own.
  const std::int32_t above = held != nullptr ? held->GetByte302() : -1;
  std::vector<CTokusei*> titles;
  for (std::int32_t id = 0; id < kDiploTraitIds; ++id) {
    const CTokusei* trait = DiploTrait(id, CTokusei::kCategoryRank);
    if (trait == nullptr || trait->GetByte302() <= above) continue;
    // Title 90 skips the availability test, so it can be offered while another lord holds it.
    if (id != kDiploTitle90 && GetYakushokuAvailability(DiploState(), id) != 1) continue;
    titles.push_back(GetTokusei(id));
  }
  // The minimum below is dereferenced, which needs at least one element.
  if (titles.empty()) return titles;
  const std::int32_t lowest =
      (*std::min_element(titles.begin(), titles.end(), [](const CTokusei* a, const CTokusei* b) {
        return a->GetByte302() < b->GetByte302();
      }))->GetByte302();
  // With a held level of 2 and free titles of levels 3, 3 and 5, both titles of level 3 stay and
  // the 5 is dropped.
  std::erase_if(titles, [lowest](const CTokusei* t) { return t->GetByte302() != lowest; });
  return titles;
}

// The row's first officer in column order who is valid and a clan's lord, or null.
CBushou* HistoricalRowLord(const HistoricalRankRow& row) {
  for (std::int32_t id : row.officers) {
    CBushou* officer = id >= 0 ? GetBushou(id) : nullptr;
    if (IsValidRecord(officer) && officer->IsDaimyou()) return officer;
  }
  return nullptr;
}

// Looks through every place of the row, since a later officer may be the lord who qualifies. His
// clan must be valid and not the player's P.
bool HistoricalRowNamesComputerLord(const HistoricalRankRow& row, const CSeiryoku* p) {
  for (std::int32_t id : row.officers) {
    const CBushou* officer = id >= 0 ? GetBushou(id) : nullptr;
    if (!IsValidRecord(officer) || !officer->IsDaimyou()) continue;
    const CSeiryoku* clan = officer->GetSeiryoku();
    if (IsValidRecord(clan) && clan != p) return true;
  }
  return false;
}

// Another court rank of the same level as K is available.
bool HasSecondRankOfLevel(const CTokusei* rank) {
  for (std::int32_t id = 0; id < kDiploTraitIds; ++id) {
    // The rank itself is skipped, so a row passes only if giving its rank away leaves another free
    // one of that level.
    if (id == rank->GetIndex()) continue;
    const CTokusei* other = DiploTrait(id, CTokusei::kCategoryOffice);
    if (other != nullptr && other->GetByte302() == rank->GetByte302() &&
        GetKaniAvailability(DiploState(), id) == 1)
      return true;
  }
  return false;
}

}  // namespace

void RunDiplomaticEvents() {
  // The dates are compared in whole days. A gap equal to the interval is enough to go on.
  if (DiploToday().ToDays() - DiploState()->GetRelationDate().ToDays() <
      GetParam(ParamId::GAIKOU_H07ZV_GAIKOUEVENT_JIKKOUKANKAKU))
    return;
  // The roll must fall below the parameter, so a larger value makes events more frequent.
  if (RandomKeyed(100, 1, 0, 0, 0, 0) >=
      GetParam(ParamId::GAIKOU_H07ZV_GAIKOUEVENT_JIKKOUHANTEICHI))
    return;
  std::array<std::int32_t, 3> order = {0, 1, 2};
  // Five swaps of random places shuffle the order. Equal places leave it as it was, yet both
  // numbers are still drawn, ten in all.
  for (std::int32_t n = 0; n < 5; ++n) {
    const std::int32_t i = RandomInt(3);
    const std::int32_t j = RandomInt(3);
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  }
  // The positions are the event numbers 0, 1 and 2 held in the order array.
  constexpr std::array<std::int32_t (*)(), 3> kEvents = {&OfferTitleToPlayer, &GrantTitle90,
                                                         &GrantHistoricalCourtRank};
  for (std::int32_t event : order)
    if (kEvents[static_cast<std::size_t>(event)]() == 1) return;
}

std::int32_t OfferTitleToPlayer() {
  CSeiryoku* h = GetTitle94Clan();
  CSeiryoku* p = GetPlayerSeiryoku();
  // When the player's own clan is the title-94 clan there is nobody to make the offer.
  if (h == nullptr || p == nullptr || h == p || !TitleOfferAllowed(p, h)) return 0;
  CBushou* pLord = p->GetDaimyou();
  const std::vector<CTokusei*> titles = OfferableTitles(pLord);
  if (titles.empty()) return 0;
  CTokusei* title =
      titles[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(titles.size())))];
  // The message argument gets a pointer into this string, so the string must live until the text
  // has been built.
  const std::string name = title->GetName();
  ISimPresentation& ui = GetSimPresentation();
  CBushou* r0 = PickBestOfficer(p->GetGundan(0), nullptr);
  ui.ShowBushouMessageAt(
      DiploMsg(16230, {MsgArg::Of(r0), MsgArg::Of(pLord), MsgArg::Of(h)}).c_str(), r0, nullptr);
  // Stamped before the question is asked, so a refusal uses up the interval as well.
  MarkDiplomaticEvent();
  if (ui.AskCourtReply(2, p, h->GetDaimyou(), title)) {
    ui.PlaySe(kDiploSoundGranted, 0, 3);
    ui.ShowBushouMessageAt(
        DiploMsg(18572, {MsgArg::Of(p), MsgArg::Of(h), MsgArg::Text(name.c_str())}).c_str(),
        nullptr, nullptr);
    // The accepted title leaves the pool, so that OfferableTitles does not find it free again.
    SetYakushokuAvailability(DiploState(), title->GetIndex(), 0);
    if (pLord != nullptr) {
      // The old title is taken from the lord before the new one is learnt, and goes back into the
      // pool for others.
      if (const CTokusei* held = FindOfficerRank(pLord)) {
        ForgetTokusei(pLord, held, false);
        SetYakushokuAvailability(DiploState(), held->GetIndex(), 1);
      }
      LearnTokuseiOptions announce;
      announce.report = true;
      LearnTokusei(pLord, title, nullptr, announce);
    }
  } else {
    PostActionLog(kDiploLogCategory, 0, DiploMsg(18074, {MsgArg::Of(h)}).c_str(), p);
    CGameDate until;
    // The wait is a parameter in days, converted to hours because the date adds hours.
    DiploToday().AddHoursTo(until,
                            GetParam(ParamId::GAIKOU_H07_USER_KAIKIN) * CGameDate::kHoursPerDay);
    if (IGaikouRules* rules = GetGaikouRules()) rules->BlockProposals(h, until);
    // The start value -1 matches none of the accepted reasons, so a call that sets no reason
    // records no refusal.
    std::int32_t reason = -1;
    if (!CheckSeiryokuHostility(p, h, false, &reason) &&
        (reason == 0 || reason == 2 || reason == 3))
      AddClanPairSlot(DiploToday(), p, h, kClanPairPlayerRefused);
  }
  // Runs after either answer, so that H's attitude reflects the title taken or the refusal just
  // recorded.
  RefreshAttitudeToPlayer(h, true, true, false);
  return 1;
}

std::int32_t GrantTitle90() {
  CSeiryoku* h = GetTitle94Clan();
  const CSeiryoku* p = GetPlayerSeiryoku();
  // At least one coalition slot must be unused for this event.
  if (h == nullptr || BothRengouValid()) return 0;
  // Works on a copy of the clan list, which keeps the walk independent of the world's own list.
  const std::vector<CSeiryoku*> clans(GetWorld()->GetSeiryokuList().begin(),
                                      GetWorld()->GetSeiryokuList().end());
  CSeiryoku* winner = nullptr;
  std::int32_t best = 0;
  for (CSeiryoku* c : clans) {
    if (!IsValidRecord(c) || c == p) continue;
    const std::int32_t honjou = DiploActiveHonjou(c);
    // Wants two active main castles, no war with the title-94 clan and a lord without a title. The
    // last test also drops the title-94 clan itself.
    if (honjou < 2 || c->GetKousenMonths(h) > 0 || FindOfficerRank(c->GetDaimyou()) != nullptr)
      continue;
    // With 3 main castles out of 7 bases, innovation 400 and a draw of 150, the score is 750 plus
    // 3 times the main castle weight plus 4 times the weight of other bases. Low innovation
    // therefore helps a clan.
    const std::int32_t score =
        RandomInt(300) + honjou * GetParam(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU) +
        (c->CountKyoten(false) - honjou) * GetParam(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU) + 1000 -
        c->GetInnovation();
    // On equal scores the earlier clan stays ahead. A score of 0 or less cannot win, because best
    // starts at 0.
    if (score > best) {
      winner = c;
      best = score;
    }
  }
  if (winner == nullptr) return 0;
  LearnTokuseiOptions announce;
  announce.report = true;
  // The title's availability is left alone, since title 90 may be held by several lords at once.
  LearnTokusei(winner->GetDaimyou(), GetTokusei(kDiploTitle90), nullptr, announce);
  MarkDiplomaticEvent();
  return 1;
}

std::int32_t GrantHistoricalCourtRank() {
  const CSeiryoku* p = GetPlayerSeiryoku();
  if (CSystemConfig::GetInstance().GetEventSwitch() == 0 || BothRengouValid()) return 0;
  const std::int32_t year = DiploToday().year;
  // First pass: the year has come, the rank is free and the row names a computer clan's lord.
  std::vector<const HistoricalRankRow*> first;
  for (const HistoricalRankRow& row : kHistoricalRanks) {
    if (row.fromYear > year || GetKaniAvailability(DiploState(), row.rank) != 1) continue;
    if (HistoricalRowNamesComputerLord(row, p)) first.push_back(&row);
  }
  if (first.empty()) return 0;
  // Second pass: keeps the rows whose rank has another free one of the same level beside it.
  std::vector<const HistoricalRankRow*> second;
  for (const HistoricalRankRow* row : first) {
    const CTokusei* rank = DiploTrait(row->rank, CTokusei::kCategoryOffice);
    if (rank != nullptr && HasSecondRankOfLevel(rank)) second.push_back(row);
  }
  if (second.empty()) return 0;
  const HistoricalRankRow& row =
      second.size() == 1
          ? *second.front()
          : *second[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(second.size())))];
  CBushou* lord = HistoricalRowLord(row);
  CSeiryoku* clan = lord != nullptr ? lord->GetSeiryoku() : nullptr;
  if (clan == nullptr) return 0;
  // Not null here, because the second pass has already found a valid trait under this id.
  CTokusei* rank = GetTokusei(row.rank);
  if (const CTokusei* cur = FindOfficerOffice(lord)) {
    // A lord of level 4 offered level 6 swaps ranks, and his old one goes into the clan's stock.
    // Offered level 4 or lower he keeps his own, and the new rank goes into the stock instead.
    if (rank->GetByte302() > cur->GetByte302()) {
      ForgetTokusei(lord, cur, false);
      GiveSeiryokuTokusei(clan, cur->GetIndex(), 1, false);
      LearnTokusei(lord, rank, nullptr);
    } else {
      GiveSeiryokuTokusei(clan, rank->GetIndex(), 1, false);
    }
  } else {
    LearnTokusei(lord, rank, nullptr);
  }
  const std::string name = rank->GetName();
  const std::string text = DiploMsg(18584, {MsgArg::Of(clan), MsgArg::Text(name.c_str())});
  PostActionLogClanDetail(kDiploLogCategory, 0, text.c_str(), p, nullptr, text.c_str());
  MarkDiplomaticEvent();
  return 1;
}

// Sets marks to 1 and never to 0, so a title that is held keeps whatever mark it has.
void RefreshTitleAvailability() {
  if (!IsTitle94Held()) return;
  std::set<std::int32_t> held;
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    if (!IsValidRecord(clan)) continue;
    // Just the lords' titles count here, whereas RefreshRankAvailability looks at every valid
    // officer.
    if (const CTokusei* title = FindOfficerRank(clan->GetDaimyou())) held.insert(title->GetIndex());
  }
  for (std::int32_t id = 0; id < kDiploTraitIds; ++id) {
    if (id >= 91 && id <= 94) continue;
    if (DiploTrait(id, CTokusei::kCategoryRank) != nullptr && !held.contains(id))
      SetYakushokuAvailability(DiploState(), id, 1);
  }
  // Repeated outside the loop because the loop skips title 90 while some lord holds it.
  SetYakushokuAvailability(DiploState(), kDiploTitle90, 1);
}

void RefreshRankAvailability() {
  std::set<std::int32_t> held;
  for (const CBushou* officer : GetWorld()->GetBushouList()) {
    if (!IsValidRecord(officer)) continue;
    if (const CTokusei* rank = FindOfficerOffice(officer)) held.insert(rank->GetIndex());
  }
  for (std::int32_t id = 0; id < kDiploTraitIds; ++id) {
    // These three ids keep their current mark even when nobody holds them.
    if (id >= 95 && id <= 97) continue;
    if (DiploTrait(id, CTokusei::kCategoryOffice) != nullptr && !held.contains(id))
      SetKaniAvailability(DiploState(), id, 1);
  }
}

bool IsTitle94Held() { return GetTitle94Clan() != nullptr; }

// The null test matters: with no title-94 clan the comparison alone would be true for a null C.
bool IsTitle94Clan(const CSeiryoku* c) { return c != nullptr && GetTitle94Clan() == c; }
