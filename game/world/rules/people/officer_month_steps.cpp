// The monthly officer steps (see officer_month_steps.h).
#include "game/world/rules/people/officer_month_steps.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/bushou_growth.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/turn/seiryoku_power.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kPeopleDrawPeriod = 30;
constexpr std::int32_t kPeopleLogCategory = 4;
// With more preferred castles than this, just the ones with the lowest indices take part in the
// draw.
constexpr std::int32_t kRoninChoiceLimit = 3;
constexpr std::int32_t kRoninMoveMsg = 18726;
constexpr std::int32_t kKaihatsuSlots = 3;

// Returns a reference to the game's own date and does not check the world, so callers must have
// made sure that one exists.
const CGameDate& PeopleToday() { return GetWorld()->GetGameState()->GetCurrentDate(); }

std::string PeopleMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

// Month steps pass true and get the day before; false gives today's date, for updates made outside
// the month change.
CGameDate PeopleLogDate(bool yesterday) {
  CGameDate date;
  if (yesterday) return GetYesterdayDate(date);
  date.Assign(PeopleToday());
  return date;
}

void PostPeopleLog(std::int32_t msg, CBushou* officer, const CSeiryoku* clan, bool yesterday) {
  const std::string text = PeopleMsg(msg, {MsgArg::Of(officer)});
  PostActionLogDated2(PeopleLogDate(yesterday), kPeopleLogCategory, 0, text.c_str(), clan);
}

// Accepts a null base and a base without a corps, and gives null for both.
CSeiryoku* ClanOf(const CKyoten* base) {
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

bool IsInPlayerLordCorps(const CKyoten* base) {
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// Goes through the whole trait table rather than a list kept by the officer. Traits he has but
// whose record cannot be found are passed over.
bool HoldsCourtOrOfficeTrait(const CBushou* officer) {
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (officer->HasTokusei(id) == 0) continue;
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (trait != nullptr && (trait->GetCategory() == 6 || trait->GetCategory() == 7)) return true;
  }
  return false;
}

// The ronin's personality decides whether the castle K of clan C beats his base's clan C0.
bool IsPreferredCastle(const CKyoten* base, const CKyoten* castle, const CBushou* ronin) {
  const CSeiryoku* here = ClanOf(base);
  const CSeiryoku* there = ClanOf(castle);
  // A castle without a valid clan is accepted by any personality, and this test also protects the
  // later uses of "there".
  if (!IsValidRecord(there)) return true;
  // A stronger clan is reason enough for each of the personalities 0 to 5, while room for
  // development counts for 2 and 3 alone.
  const bool stronger = SeiryokuPowerScore(here) < SeiryokuPowerScore(there);
  const bool roomier = SeiryokuDevelopmentRoom(here) < SeiryokuDevelopmentRoom(there);
  const GameList<CBushou*>& residents = castle->GetResidents();
  switch (ronin->GetPersonality()) {
    case 0:
      return std::any_of(residents.begin(), residents.end(), HoldsCourtOrOfficeTrait) || stronger;
    case 1:
      return stronger || std::any_of(residents.begin(), residents.end(), [ronin](const CBushou* b) {
               return CBushou::IsSameLineage(b, ronin);
             });
    case 2: {
      const auto alike = std::count_if(
          residents.begin(), residents.end(),
          [ronin](const CBushou* b) { return b->GetPersonality() == ronin->GetPersonality(); });
      // This personality avoids its own kind: the castle appeals while the number of residents who
      // share it is at most the parameter. An empty castle counts 0.
      return alike <= GetParam(ParamId::ROUNINIDOU_NUM) || roomier || stronger;
    }
    case 3: {
      // A base without a valid clan counts as having no treasures, so a single one on the other
      // side is enough.
      const std::int32_t treasuresHere = IsValidRecord(here) ? here->CountKahou() : 0;
      return treasuresHere < there->CountKahou() || stronger || roomier;
    }
    case 4:
      return base->GetTamichuu() < castle->GetTamichuu() || stronger;
    case 5:
      return GetStance(there) == 0 || stronger;
    default:
      // Personalities outside 0 to 5 prefer no castle held by a valid clan, so they usually end up
      // with the unrestricted draw in ChooseRouninDestination.
      return false;
  }
}

// The status stays ronin; setting it again with a new place is what moves him.
void MoveRonin(CBushou* officer, CKyoten* destination) {
  CEntityRef place;
  place.SetKyoten(destination);
  SetBushouStatus(officer, BushouStatus::Ronin, &place);
}

// Adds up the seven design slots of his base, each weighted by the districts of its linked kinds.
// With a rate of 10, three districts and an aux byte of 20, a slot gives (3 * 10 + 100) * 20 / 100
// = 26. The division is done per slot, so fractions are lost slot by slot.
std::int32_t DesignRecoveryTerm(const CBushou* officer) {
  const CKyoten* base = officer->GetLocationKyoten();
  if (base == nullptr) return 0;
  const std::int32_t rate = GetParam(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE);
  std::int32_t sum = 0;
  for (std::int32_t slot = 0; slot < 7; ++slot) {
    const CKaishuuDesign* design = base->GetDesign(slot);
    if (design == nullptr) continue;
    std::int32_t districts = 0;
    for (std::int32_t i = 0; i < 2; ++i) {
      const std::int32_t kind = design->GetLinkedKind(i);
      if (kind != -1) districts += CountDistrictsOfKind(base, kind);
    }
    sum += ((districts * rate + 100) * design->GetAuxByte()) / 100;
  }
  return sum;
}

std::int32_t ChikkyoTerm(std::int32_t personality) {
  // Indexed by personality, and the parameter suffixes do not follow that order: personality 0
  // uses TERM_5 and personality 3 uses TERM_1. Sorting the table would change the terms.
  constexpr std::array<ParamId, 8> kTerms = {
      ParamId::TOUYOU_CHIKKYO_TERM_5,       ParamId::TOUYOU_CHIKKYO_TERM_4,
      ParamId::TOUYOU_CHIKKYO_TERM_3,       ParamId::TOUYOU_CHIKKYO_TERM_1,
      ParamId::TOUYOU_CHIKKYO_TERM_0,       ParamId::TOUYOU_CHIKKYO_TERM_2,
      ParamId::TOUYOU_H07ZV_CHIKKYO_TERM_6, ParamId::TOUYOU_H07ZV_CHIKKYO_TERM_7};
  // The mask keeps the index within 0 to 7 for any input, negative ones included.
  return GetParam(kTerms[static_cast<std::size_t>(personality & 7)]);
}

bool HasChikkyoDate(const CBushou* officer) {
  const CGameDate& date = officer->GetCaptureDate();
  // Year 0, month 1, day 1 stands for "no date". MonthStepChikkyoEnd writes exactly this value
  // once an officer has returned, so the two must stay in step.
  return date.year != 0 || date.month != 1 || date.day != 1;
}

// For the player's clan the headquarters of its first corps is preferred when active. Other clans,
// and the player when that fails, use the base where the lord is. The place can still be null when
// it reaches DebutBushou.
void ReturnToHolder(CBushou* officer, CSeiryoku* holder) {
  CBushou* lord = holder->GetDaimyou();
  CKyoten* place = nullptr;
  if (holder->IsPlayer()) {
    const CGundan* lordCorps = holder->GetGundan(0);
    CKyoten* headquarters = lordCorps != nullptr ? lordCorps->GetHeadquarters() : nullptr;
    if (IsActiveMapObject(headquarters)) place = headquarters;
  }
  if (place == nullptr && lord != nullptr) place = lord->GetLocationKyoten();
  DebutBushou(officer, place, false);
  // From here on it is news for the player alone; other clans take their officer back silently.
  if (!holder->IsPlayer()) return;
  const std::string title = PeopleMsg(18802, {MsgArg::Of(officer)});
  const std::string body = PeopleMsg(16493, {MsgArg::Of(officer), MsgArg::Of(lord)});
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kPeopleLogCategory, 0, body.c_str(), holder,
                     officer, title.c_str());
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(18, 0, 3);
  const std::string speech = PeopleMsg(16494, {MsgArg::Of(officer), MsgArg::Of(lord)});
  ui.ShowBushouMessageAt(speech.c_str(), officer, nullptr);
}

void ReturnToFallback(CBushou* officer) {
  constexpr std::array<std::int32_t, 9> kFallbackKuni = {33, 32, 35, 45, 39, 38, 44, 43, 42};
  // The draw gives 0 to 8, one for each entry of the table. A change in the table's length has to
  // be made here too.
  const std::int32_t i = RandomKeyed(9, kPeopleDrawPeriod, officer->GetIndex(),
                                     GetWorld()->GetGameState()->ElapsedTenDays, 0, 0);
  const CKuni* kuni = GetWorld()->GetKuni(kFallbackKuni[static_cast<std::size_t>(i)]);
  CKyoten* castle = kuni != nullptr ? kuni->GetMainCastle() : nullptr;
  if (castle != nullptr) DebutBushou(officer, castle, true);
  // Cleared even when no castle was found and the officer made no debut.
  officer->SetFlag22(0);
}

// A slot whose maximum is 0 counts as complete, so a base with nothing to develop passes.
bool IsKaihatsuComplete(const CKyoten* base) {
  for (std::int32_t c = 0; c < kKaihatsuSlots; ++c) {
    if (base->GetDevelopment(c) < base->GetDevelopmentMax(c)) return false;
  }
  return true;
}

bool HasAnyKaihatsuFlag(const CKyoten* base) {
  return base->TestKaihatsuFlag(0) || base->TestKaihatsuFlag(1) || base->TestKaihatsuFlag(2);
}

struct ShouzouRow {
  std::int32_t year;
  std::int32_t officer;
  // The portrait the officer must still have for the change to apply to kaoId.
  std::int32_t before;
  std::int32_t after;
  // The new voice type, or -1 to leave the voice alone.
  std::int32_t voice;
};

// Some rows build on others: officer 338 goes from 9500 to 0 in 1560 and from 0 to 9501 in 1576,
// and officer 298 has a similar pair. The later row finds its "before" value just when the earlier
// one was applied or the game began with it. Row order does not matter, as the whole table is
// scanned.
constexpr std::array<ShouzouRow, 10> kShouzouRows = {{
    {1560, 338, 9500, 0, -1},
    {1573, 362, 9504, 4, -1},
    {1566, 298, 9506, 6, -1},
    {1559, 453, 9512, 12, -1},
    {1561, 515, 9517, 17, -1},
    {1600, 298, 6, 9507, -1},
    {1600, 591, 44, 9544, -1},
    {1593, 737, 30, 9530, 11},
    {1550, 770, 9527, 27, 14},
    {1576, 338, 0, 9501, -1},
}};

}  // namespace

CKyoten* ChooseRouninDestination(const CKyoten* base, const CBushou* ronin) {
  const CKuni* kuni = base != nullptr ? base->GetKuni() : nullptr;
  if (kuni == nullptr || ronin == nullptr) return nullptr;
  std::vector<CKyoten*> preferred;
  std::vector<CKyoten*> all;
  // Keeps a castle reached through two neighbours from getting a double chance in the draw.
  const auto addOnce = [](std::vector<CKyoten*>& list, CKyoten* castle) {
    if (std::find(list.begin(), list.end(), castle) == list.end()) list.push_back(castle);
  };
  for (const CKuni* neighbour : kuni->Neighbours()) {
    CKyoten* castle = neighbour != nullptr ? neighbour->GetMainCastle() : nullptr;
    // Inactive castles and those caught up in a battle are not offered at all, not even in the
    // fallback list.
    if (!IsActiveMapObject(castle) || IsInKaisen(castle)) continue;
    if (IsPreferredCastle(base, castle, ronin)) addOnce(preferred, castle);
    addOnce(all, castle);
  }
  if (!preferred.empty()) {
    // Sorting comes before the cut to three. Castles 40, 12, 33 and 7 become 7, 12, 33, 40, and
    // the draw is among the first three, so 40 cannot be chosen.
    std::sort(preferred.begin(), preferred.end(),
              [](const CKyoten* a, const CKyoten* b) { return a->GetIndex() < b->GetIndex(); });
    const auto n = std::min(static_cast<std::int32_t>(preferred.size()), kRoninChoiceLimit);
    return preferred[static_cast<std::size_t>(RandomKeyed(n, kPeopleDrawPeriod, 0, 0, 0, 0))];
  }
  if (all.empty()) return nullptr;
  const auto n = static_cast<std::int32_t>(all.size());
  // With no preferred castle, the draw covers all open neighbours, in neighbour order and without
  // the limit of three.
  return all[static_cast<std::size_t>(RandomKeyed(n, kPeopleDrawPeriod, 0, 0, 0, 0))];
}

bool MonthStepRouninIdou(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const CGameDate& today = PeopleToday();
  // Ronin move twice a year, in June and December.
  if (today.month != 6 && today.month != 12) return true;
  struct RoninMove {
    CBushou* officer;
    CKyoten* destination;
  };
  std::vector<RoninMove> moves;
  std::vector<RoninMove> reports;
  for (CKyoten* base : world->GetKyotenList()) {
    const GameList<CBushou*>* ronin = base != nullptr ? base->Residents(2) : nullptr;
    if (ronin == nullptr) continue;
    for (CBushou* officer : *ronin) {
      // Roughly half stay: a draw of 0 to 49 keeps the ronin where he is, 50 to 99 makes him look
      // for a destination.
      if (RandomKeyed(100, kPeopleDrawPeriod, officer->GetIndex(), today.ToDays(), 0, 0) < 50) {
        continue;
      }
      CKyoten* destination = ChooseRouninDestination(base, officer);
      if (!IsActiveMapObject(destination) || destination == base) continue;
      // Reports ronin arriving from outside the player's lord corps, and one per destination. If
      // three reach the same castle, the first is named in the log while all three still move.
      if (!IsInPlayerLordCorps(base) && IsInPlayerLordCorps(destination) &&
          std::none_of(reports.begin(), reports.end(), [destination](const RoninMove& m) {
            return m.destination == destination;
          })) {
        reports.push_back({officer, destination});
      }
      moves.push_back({officer, destination});
    }
  }
  // Moves wait until all bases have been walked, because moving a ronin changes the resident lists
  // being read above. It also keeps someone who has just arrived from being drawn again.
  for (const RoninMove& move : moves) MoveRonin(move.officer, move.destination);
  for (const RoninMove& report : reports) {
    PostPeopleLog(kRoninMoveMsg, report.officer, ClanOf(report.destination), true);
  }
  return true;
}

// Discontent follows the gap between loyalty demand and loyalty. No officer leaves his
// clan from discontent here: the level that would make him leave lies beyond the 0..31
// range the value can hold, so the leaving phase stays idle.
bool MonthStepFuman(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr) continue;
    for (CBushou* officer : base->GetResidents()) {
      if (officer != nullptr && !officer->IsDaimyou()) officer->UpdateFuman();
    }
  }
  return true;
}

bool CanBushouFallIll(const CBushou* officer) {
  const std::int32_t setting = CSystemConfig::GetInstance().GetLifespanMode();
  const std::int32_t id = officer->GetIndex();
  // The exempt ids start at 2366 here, while IsShibouCandidate exempts from 2350; both end below
  // 2622.
  if (setting == 0 || officer->IsPlaceholder() || (id >= 2366 && id < 2622)) return false;
  if (PeopleToday().year < officer->deathYear) return false;
  // Counts both end years: 1520 to 1580 gives 61. Without KeepsDeathYear the floor raises that to
  // 70, and under setting 2 the minimum is 70 even for officers who keep their death year.
  const std::int32_t lived = officer->deathYear - officer->birthYear + 1;
  const std::int32_t floor = officer->KeepsDeathYear() ? 0 : 70;
  const std::int32_t longLife = setting == 2 ? 70 : 0;
  return officer->GetAge() >= std::max(std::max(lived, floor), longLife);
}

bool DrawByoukiOnset(const CBushou* officer) {
  if (!CanBushouFallIll(officer)) return false;
  // Five percent in the death year and five more for each year after it: with death year 1580 the
  // chance in 1583 is 20. It reaches 100 nineteen years after the death year.
  const std::int32_t p = std::min(100, (PeopleToday().year - officer->deathYear + 1) * 5);
  return RandomKeyed(100, kPeopleDrawPeriod, officer->GetIndex(), officer->GetLoyaltyScore(), 0,
                     0) < p;
}

bool DrawByoukiRecovery(const CBushou* officer) {
  const std::int32_t s = DesignRecoveryTerm(officer);
  const std::int32_t age = officer->GetAge();
  std::int32_t k = 0;
  switch (CSystemConfig::GetInstance().GetLifespanMode()) {
    case 0:
      k = 2;
      break;
    case 2:
      k = 1;
      break;
    default:
      break;
  }
  const std::int32_t g = std::max(k, 1);
  // At age 70 with a design term of 20, setting 1 gives 30 + 20 = 50 and setting 2 adds 25 for 75.
  // Setting 0 has g = 2, which removes the age part, leaving 20 + 50 = 70. The design term is held
  // to 1..50, and the outer limit stops a very high age from making the chance negative.
  const std::int32_t p =
      std::max(0, (2 - g) * (100 - age) / g + std::min(50, std::max(1, s)) + 25 * k);
  return RandomKeyed(100, kPeopleDrawPeriod, officer->GetIndex(), officer->GetLoyaltyScore(), 0,
                     0) < p;
}

bool UpdateBushouByouki(CBushou* officer, bool dated) {
  // Any condition other than 0 leads to the recovery draw, and just a healthy officer can fall
  // ill, so nobody recovers and relapses in the same call.
  if (officer->GetCondition() != 0) {
    if (DrawByoukiRecovery(officer)) {
      officer->SetCondition(0);
      if (officer->IsPlayerClan()) PostPeopleLog(18730, officer, officer->GetSeiryoku(), dated);
    }
  } else if (DrawByoukiOnset(officer)) {
    officer->SetCondition(2);
    if (officer->IsPlayerClan()) {
      // The sound and the spoken line are kept for the player's lord corps; the log entry covers
      // the whole clan.
      if (officer->IsInPlayerLordCorps()) {
        ISimPresentation& ui = GetSimPresentation();
        ui.PlaySe(16, 0, 3);
        const std::string text =
            PeopleMsg(16460, {MsgArg::Of(officer), MsgArg::Of(officer->GetDaimyou())});
        ui.ShowBushouMessageAt(text.c_str(), officer, nullptr);
      }
      PostPeopleLog(18729, officer, officer->GetSeiryoku(), dated);
    }
  }
  const CMapObject* place = officer->GetLocationObject();
  const CKyoten* base = officer->GetLocationKyoten();
  // This second half is about growth, not illness: an officer developing his base earns experience
  // even while ill. The return value reports that growth and says nothing of his health.
  if (!IsActiveMapObject(place) || base == nullptr || !officer->IsKaihatsuBushou() ||
      !HasAnyKaihatsuFlag(base)) {
    return false;
  }
  return GiveSeichouExpSeiji(officer, GetParam(ParamId::SEICHOU_EXP_BUGYOU), 0, true, dated);
}

bool MonthStepByouki(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  // Walks a copy, so changes to the world's list during the updates do not affect the loop.
  const std::vector<CBushou*> officers(world->GetBushouList().begin(),
                                       world->GetBushouList().end());
  for (CBushou* officer : officers) {
    if (officer != nullptr && officer->IsValid()) UpdateBushouByouki(officer, true);
  }
  return true;
}

bool MonthStepChikkyoEnd(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const std::int32_t today = PeopleToday().ToDays();
  for (std::int32_t id = 0; id < kBushouCount; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr || !officer->IsGone() || !HasChikkyoDate(officer)) continue;
    CSeiryoku* holder = officer->GetHolderSeiryoku();
    // An officer without a holder is left as he is, date included.
    if (holder == nullptr) continue;
    if (holder->IsValid()) {
      // The term must be exceeded, not just reached: with a term of 90 days he is still held on
      // day 90 and returns at the first month start after it.
      if (today - officer->GetCaptureDate().ToDays() <= ChikkyoTerm(officer->GetPersonality())) {
        continue;
      }
      ReturnToHolder(officer, holder);
    } else {
      // The holder's clan is gone, so he is released at once, however little of the term has
      // passed.
      ReturnToFallback(officer);
    }
    // Clearing both date and holder ends the matter; otherwise the next month start could find him
    // again.
    CGameDate none;
    none.Set(0, 1, 1, 0);
    officer->SetCaptureDate(none);
    officer->SetHolderSeiryoku(nullptr);
  }
  return true;
}

bool MonthStepKaihatsuKanryou(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const CGundan* playerCorps = world->GetGameState()->GetPlayerGundan();
  // Without a player corps the step ends here and no base has its development officer removed.
  if (playerCorps == nullptr) return true;
  const CSeiryoku* playerClan = playerCorps->GetSeiryoku();
  CBushou* playerLord = playerClan != nullptr ? playerClan->GetDaimyou() : nullptr;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || !IsKaihatsuComplete(base)) continue;
    // Read before the assignment is cleared below, since the report names him.
    CBushou* officer = base->GetKaihatsuBushou();
    const CGundan* corps = base->GetGundan();
    if (corps != nullptr && corps->IsPlayerLordCorps() && HasAnyKaihatsuFlag(base) &&
        IsValidRecord(officer)) {
      const std::string title = PeopleMsg(19318, {MsgArg::Of(base)});
      const std::string text =
          PeopleMsg(16862, {MsgArg::Of(officer), MsgArg::Of(playerLord), MsgArg::Of(base)});
      CGameDate yesterday;
      PostActionLogDated(GetYesterdayDate(yesterday), 0, 0, text.c_str(), playerClan, officer,
                         title.c_str());
    }
    // Applies to completed bases of all clans, whether or not a report was posted.
    base->SetKaihatsuBushou(nullptr);
  }
  return true;
}

void ApplyShouzouHenkou(std::int32_t row) {
  if (row < 0 || row >= static_cast<std::int32_t>(kShouzouRows.size())) return;
  const ShouzouRow& change = kShouzouRows[static_cast<std::size_t>(row)];
  CBushou* officer = GetWorld()->GetBushou(change.officer);
  if (officer == nullptr) return;
  // A portrait that has been changed to something else is kept, and the voice goes along with the
  // portrait. On a repeat in the same year kaoId already holds the new value, so nothing changes
  // again.
  if (officer->kaoId == change.before) {
    officer->SetKaoId(static_cast<std::int16_t>(change.after));
    if (change.voice >= 0) officer->SetVoiceType(change.voice);
  }
  // Set whatever the ordinary portrait was, unlike kaoId above.
  officer->SetArmouredKaoId(static_cast<std::int16_t>(change.after));
}

bool MonthStepShouzouHenkou(MonthTurn& turn) {
  static_cast<void>(turn);
  if (GetWorld() == nullptr) return true;
  const std::int32_t year = PeopleToday().year;
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(kShouzouRows.size()); ++row) {
    // Needs the exact year, so a game that begins after a row's year does not catch up on it.
    if (kShouzouRows[static_cast<std::size_t>(row)].year == year) ApplyShouzouHenkou(row);
  }
  return true;
}
