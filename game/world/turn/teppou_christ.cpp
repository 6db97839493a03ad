// The spread of firearms and Christianity (see teppou_christ.h).
#include "game/world/turn/teppou_christ.h"

#include "game/core/param_table.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_creation.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Brings firearms and Christianity into fixed provinces once their dates have passed, then lets
// each spread between neighbouring provinces through one shared quarterly routine driven by a rule
// record. Within a half, province flags change first, then tribes (firearms only), then clans, so
// a change made early in a run is already seen by the later stages of that run. The flags stay in
// the world's province and clan records, while the newly changed clans are handed on in the turn
// object. Neither half reads the other's flags, and either can be switched off alone.
constexpr std::uint16_t kSeiryokuTeppouBit = 0x100;
constexpr std::uint16_t kSeiryokuChristBit = 0x200;

// Dates as year * 12 + month.
constexpr std::int32_t TeppouMonthKey(std::int32_t year, std::int32_t month) {
  // With months running from 1 to 12, December 1543 gives 18528 and January 1544 gives 18529, so a
  // plain comparison orders dates across a year's end.
  return year * 12 + month;
}
constexpr std::int32_t kTeppouSouthDate = TeppouMonthKey(1543, 8);
constexpr std::int32_t kChristArrivalDate = TeppouMonthKey(1549, 8);

// Officers whose presence picks the hero version of an arrival scene; the retainer is asked for by
// the firearms scene only.
constexpr std::int32_t kTeppouHeroLord = 965;
constexpr std::int32_t kTeppouHeroRetainer = 964;
constexpr std::int32_t kTeppouSceneHero = 146;
constexpr std::int32_t kTeppouSceneOther = 148;
constexpr std::int32_t kChristSceneHero = 147;
constexpr std::int32_t kChristSceneOther = 149;

// Tribes that take up muskets on historical dates.
struct HistoricalMusketTribe {
  std::int32_t tribe;
  std::int32_t date;
};
// The dates are lower bounds, not exact matches: a tribe that is not ready in its month is tried
// again in later runs.
constexpr HistoricalMusketTribe kHistoricalMusketTribes[] = {{57, TeppouMonthKey(1543, 8)},
                                                             {23, TeppouMonthKey(1544, 1)},
                                                             {22, TeppouMonthKey(1544, 3)},
                                                             {17, TeppouMonthKey(1544, 6)},
                                                             {28, TeppouMonthKey(1544, 6)}};

// Tested by the pace rule only; the tribes with historical dates convert without it.
constexpr std::int32_t kTribeCapabilityTeppou = 3;
constexpr std::int32_t kTeppouTrialPercent = 50;

// The two keys select the draw, so a caller's choice of keys decides which trials share a result.
std::int32_t TeppouDraw(std::int32_t key1, std::int32_t key2) {
  return RandomKeyed(100, 1, key1, key2, 0, 0);
}

bool TeppouQuarterMonth(std::int32_t month) { return month % 3 == 0; }

using KuniFlagTest = bool (*)(const CKuni*);
using KuniFlagSet = void (*)(CKuni*, bool);

// What tells the two spreads apart.
struct SpreadRule {
  KuniFlagTest has;
  KuniFlagSet set;
  // While fewer than kuni1 provinces have the flag, limit1 and param1 apply; from that number on,
  // limit2 and param2. The limits cap the provinces tried in a quarter, the params are the
  // thresholds their draw must stay under.
  ParamId kuni1, limit1, limit2, param1, param2;
  bool regionSort;
};

std::int32_t TeppouRegionIndex(const CKuni* province) {
  const CChihou* region = province->GetChihou();
  return region != nullptr ? region->GetIndex() : -1;
}

// The share of the province's neighbours that have the flag, in tenths.
std::int32_t SpreadNeighbourShare(const CKuni* province, KuniFlagTest has) {
  std::int32_t count = 0;
  std::int32_t with = 0;
  for (const CKuni* neighbour : province->Neighbours()) {
    // A null neighbour still counts toward the total, so it lowers the share.
    ++count;
    if (neighbour != nullptr && has(neighbour)) ++with;
  }
  // Division truncates: 2 of 3 neighbours give 20 / 3 = 6. The guard keeps a province without
  // neighbours from dividing by zero.
  return count > 0 ? with * 10 / count : 0;
}

// One quarter's spread over the valid provinces.
void SpreadOverKuni(const SpreadRule& rule) {
  const CWorld* world = GetWorld();
  std::vector<CKuni*> without;
  std::int32_t n = 0;
  for (CKuni* province : world->GetKuniList()) {
    if (province == nullptr || !province->IsValid()) continue;
    if (rule.has(province)) {
      ++n;
    } else {
      without.push_back(province);
    }
  }
  std::vector<CKuni*> candidates;
  // Candidates are settled before any flag is set, so a province reached this quarter cannot pass
  // the flag on until the next spread.
  for (CKuni* province : without) {
    const auto& neighbours = province->Neighbours();
    if (std::any_of(neighbours.begin(), neighbours.end(), [&rule](const CKuni* k) {
          return k != nullptr && k->IsValid() && rule.has(k);
        })) {
      candidates.push_back(province);
    }
  }
  const std::int32_t slowBelow = GetParam(rule.kuni1);
  // The threshold itself is already the fast phase: with a parameter of 10, nine flagged provinces
  // are slow and ten are not.
  const bool slow = n < slowBelow;
  const std::int32_t limit = GetParam(slow ? rule.limit1 : rule.limit2);
  const std::int32_t chance = GetParam(slow ? rule.param1 : rule.param2);

  if (rule.regionSort && TeppouDraw(0, 0) < kTeppouTrialPercent) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const CKuni* a, const CKuni* b) {
      return TeppouRegionIndex(a) > TeppouRegionIndex(b);
    });
  }
  // This sort comes second and is stable, so the neighbour share rules and the region order
  // survives only among equal shares: of two provinces at 6 tenths, the one with the higher region
  // index stays in front if the region sort ran.
  std::stable_sort(candidates.begin(), candidates.end(), [&rule](const CKuni* a, const CKuni* b) {
    return SpreadNeighbourShare(a, rule.has) > SpreadNeighbourShare(b, rule.has);
  });

  const auto liveClans = static_cast<std::int32_t>(world->GetSeiryokuList().size());
  std::int32_t tried = 0;
  for (CKuni* province : candidates) {
    if (tried >= limit) break;
    // The skip stands before the counter, so a province passed over in the slow phase does not use
    // up the limit and a later candidate gets its place.
    if (slow && TeppouDraw(province->GetIndex(), liveClans) >= kTeppouTrialPercent) continue;
    // Counts attempts, not successes: a province whose chance draw fails has still used one of the
    // limit.
    ++tried;
    // Every tried province of the turn takes the same all-zero-key draw.
    if (TeppouDraw(0, 0) < chance) rule.set(province, true);
  }
}

std::int32_t TeppouTodayKey(const CGameState& state) {
  return TeppouMonthKey(state.CurrentDate.year, state.CurrentDate.month);
}

// The province's holder clan has the crest 124 and officer 965 as lord.
bool IsArrivalHeroClan(const CSeiryoku* clan) {
  // A province without a holder gives a null clan here and so gets the ordinary scene.
  if (clan == nullptr || !clan->IsKamon124()) return false;
  const CBushou* lord = clan->GetDaimyou();
  return lord != nullptr && lord->GetIndex() == kTeppouHeroLord;
}

std::vector<CSeiryoku*> LiveTeppouClans() {
  std::vector<CSeiryoku*> clans;
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    if (clan != nullptr && clan->IsValid()) clans.push_back(clan);
  }
  return clans;
}

// The clans holding a base in a province that has the flag.
std::set<const CSeiryoku*> ClansOnFlaggedKuni(KuniFlagTest has) {
  // Any base in the province is enough, not just the main castle; the set absorbs clans with
  // several such bases.
  std::set<const CSeiryoku*> clans;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    if (base == nullptr) continue;
    const CKuni* province = base->GetKuni();
    const CSeiryoku* clan = base->GetSeiryoku();
    if (clan != nullptr && province != nullptr && has(province)) clans.insert(clan);
  }
  return clans;
}

void AddTurnClan(std::vector<CSeiryoku*>& set, CSeiryoku* clan) {
  // A linear search keeps the vector free of duplicates while preserving the order in which clans
  // were added.
  if (std::find(set.begin(), set.end(), clan) == set.end()) set.push_back(clan);
}

// Refusing tribes that are already of the musket kind is what keeps a dated tribe from being
// converted, and its leader replaced, again every month after its date.
bool IsTribeReady(const CKokujin* tribe) {
  return tribe != nullptr && tribe->IsValid() && IsActiveMapObject(tribe) &&
         tribe->GetKind() != kMusketKokujinKind;
}

// The province has firearms and so has every one of its neighbours.
bool IsTeppouSurrounded(const CKuni* province) {
  if (province == nullptr || !KuniHasTeppou(province)) return false;
  const auto& neighbours = province->Neighbours();
  // A null neighbour fails the test, while a province with no neighbours passes as soon as it has
  // firearms itself.
  return std::all_of(neighbours.begin(), neighbours.end(),
                     [](const CKuni* k) { return k != nullptr && KuniHasTeppou(k); });
}

// A tribe without a clan that takes up muskets has a new leader: the old one's record is
// wiped and a new head made from the template of the tribe's new kind. Without a template
// or a free record the tribe is left without a head rather than with a wiped record.
void RenewMusketTribeLeader(CKokujin* tribe) {
  if (CBushou* old = tribe->GetHead(); old != nullptr) {
    // The old head leaves the world before the record is cleared, so the removal still works on a
    // filled record.
    if (CWorld* world = GetWorld()) world->RemoveBushou(old);
    ClearBushouRecord(old);
  }
  // The tribe's kind must already be changed at this point, because the new head is made for the
  // kind the tribe has now.
  if (CreateKokujinLeader(tribe) == nullptr) tribe->SetHead(nullptr);
}

// Tells the player about a converted tribe only if the player's clan holds support points with it;
// the entry is spoken by an officer picked for the lord's corps and dated yesterday.
void ReportMusketTribe(CKokujin* tribe) {
  CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr) return;
  bool supports = false;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots && !supports; ++i) {
    const KokujinSupport entry = tribe->GetSupport(i);
    supports = entry.points > 0 && entry.seiryoku == player;
  }
  if (!supports) return;
  CGundan* lordCorps = nullptr;
  for (CGundan* corps : GetWorld()->GetGundanList()) {
    if (corps != nullptr && corps->GetSeiryoku() == player && corps->IsPlayerLordCorps()) {
      lordCorps = corps;
      break;
    }
  }
  CBushou* reporter = PickBestOfficer(lordCorps, nullptr);
  ISimPresentation& ui = GetSimPresentation();
  const auto* site = static_cast<const CMapObject*>(tribe);
  const MsgArg titleArgs[] = {MsgArg::Of(site)};
  const std::string title = ui.GetMsg(17132, titleArgs, 1);
  const MsgArg bodyArgs[] = {MsgArg::Of(reporter), MsgArg::Of(player->GetDaimyou()),
                             MsgArg::Of(site)};
  // The text depends on whether the player's clan has firearms, which is why reports are sent
  // after the clan flags are updated.
  const std::string body = ui.GetMsg(SeiryokuHasTeppou(player) ? 15679 : 15680, bodyArgs, 3);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), 0, 0, body.c_str(), player, reporter,
                     title.c_str());
}

// The order matters: arrivals, spread, tribes, clans, reports. Each stage reads flags or kinds
// that an earlier one may just have changed.
void RunTeppouHalf(MonthTurn& turn, CGameState& state) {
  CWorld* world = GetWorld();
  const std::int32_t today = TeppouTodayKey(state);
  const std::int32_t month = state.CurrentDate.month;
  CKuni* south = world->GetKuni(kTeppouSouthKuni);
  CKuni* kii = world->GetKuni(kTeppouKiiKuni);

  // The province flag doubles as the once-only guard: if it is already set, neither the scene nor
  // the arrival byte follows.
  if (south != nullptr && today >= kTeppouSouthDate && !KuniHasTeppou(south)) {
    const CSeiryoku* holder = south->GetMainCastleClan();
    const CBushou* retainer = world->GetBushou(kTeppouHeroRetainer);
    // The hero scene needs both officers: 965 as lord, and 964 as a general serving that same
    // clan.
    const bool hero = IsArrivalHeroClan(holder) && retainer != nullptr && retainer->IsGeneral() &&
                      retainer->GetSeiryoku() == holder;
    GetSimPresentation().PlayEventScene(hero ? kTeppouSceneHero : kTeppouSceneOther);
    SetKuniTeppou(south, true);
    SetArrivalByte(state, ArrivalByte::TeppouSouth, true);
  }
  // Unlike the fixed southern date, this one comes from parameters and arrives without an event
  // scene.
  const std::int32_t kiiDate = TeppouMonthKey(GetParam(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR),
                                              GetParam(ParamId::H07ZV_TEPPOU_DENRAI_KII_MONTH));
  if (kii != nullptr && today >= kiiDate && !KuniHasTeppou(kii)) {
    SetKuniTeppou(kii, true);
    SetArrivalByte(state, ArrivalByte::TeppouKii, true);
  }

  // Spread waits until both entry provinces have firearms; a null province counts as having none.
  if (KuniHasTeppou(kii) && KuniHasTeppou(south) && TeppouQuarterMonth(month)) {
    SpreadOverKuni({KuniHasTeppou, SetKuniTeppou, ParamId::H07ZV_TEPPOU_DENPA_KUNI1,
                    ParamId::H07ZV_TEPPOU_DENPA_KUNI_LIMIT1,
                    ParamId::H07ZV_TEPPOU_DENPA_KUNI_LIMIT2, ParamId::H07ZV_TEPPOU_DENPA_PARAM1,
                    ParamId::H07ZV_TEPPOU_DENPA_PARAM2, true});
  }

  // Tribes: by the pace rule, and on their historical dates.
  std::vector<CKokujin*> marked;
  const std::int32_t pace = GetParam(ParamId::KOKUJIN_H07ZV_TEPPOU_DENPA_PACE);
  // The pace test comes before the modulo so that zero never divides. A pace of 2 acts in even
  // months; one above 12 never acts.
  if (KuniHasTeppou(kii) && pace > 0 && month % pace == 0) {
    for (CKokujin* tribe : world->GetKokujinList()) {
      if (!IsTribeReady(tribe) || !tribe->TestFlag(kTribeCapabilityTeppou)) continue;
      // Runs after the spread, so provinces reached this month already count as armed neighbours.
      if (IsTeppouSurrounded(tribe->GetKuni())) marked.push_back(tribe);
    }
  }
  for (const HistoricalMusketTribe& entry : kHistoricalMusketTribes) {
    CKokujin* tribe = world->GetKokujin(entry.tribe);
    // The search keeps a tribe already marked by the pace rule from being converted and reported
    // twice.
    if (today >= entry.date && IsTribeReady(tribe) &&
        std::find(marked.begin(), marked.end(), tribe) == marked.end()) {
      marked.push_back(tribe);
    }
  }
  std::vector<CKokujin*> converted;
  for (CKokujin* tribe : marked) {
    if (!IsActiveMapObject(tribe)) continue;
    tribe->SetKind(kMusketKokujinKind);
    // A tribe owned by a clan keeps its head; only an ownerless one gets a new leader.
    if (tribe->GetOwner() == nullptr) RenewMusketTribeLeader(tribe);
    converted.push_back(tribe);
  }

  turn.firearmClans.clear();
  const std::set<const CSeiryoku*> onFirearms = ClansOnFlaggedKuni(KuniHasTeppou);
  for (CSeiryoku* clan : LiveTeppouClans()) {
    if (SeiryokuHasTeppou(clan)) continue;
    // Either route suffices: a base in a firearms province, or an owned musket tribe. Tribes were
    // converted above, so one that changed this month already arms its clan.
    if (onFirearms.count(clan) == 0 && CountBoundKokujin(clan, kMusketKokujinKind) <= 0) continue;
    SetSeiryokuTeppou(clan, true);
    AddTurnClan(turn.firearmClans, clan);
  }

  for (CKokujin* tribe : converted) ReportMusketTribe(tribe);
}

void RunChristHalf(MonthTurn& turn, CGameState& state) {
  CWorld* world = GetWorld();
  const std::int32_t today = TeppouTodayKey(state);
  CKuni* arrival = world->GetKuni(kChristArrivalKuni);
  // Before August 1549 the whole half ends here, the clan stage included.
  if (arrival == nullptr || today < kChristArrivalDate) return;
  // As with firearms, a flag that is already set skips the scene and the arrival byte, but the
  // spread below still runs.
  if (!KuniHasChrist(arrival)) {
    const bool hero = IsArrivalHeroClan(arrival->GetMainCastleClan());
    GetSimPresentation().PlayEventScene(hero ? kChristSceneHero : kChristSceneOther);
    SetKuniChrist(arrival, true);
    SetArrivalByte(state, ArrivalByte::Christ, true);
  }
  if (TeppouQuarterMonth(state.CurrentDate.month)) {
    SpreadOverKuni({KuniHasChrist, SetKuniChrist, ParamId::H07ZV_CHRIST_DENPA_KUNI1,
                    ParamId::H07ZV_CHRIST_DENPA_KUNI_LIMIT1,
                    ParamId::H07ZV_CHRIST_DENPA_KUNI_LIMIT2, ParamId::H07ZV_CHRIST_DENPA_PARAM1,
                    ParamId::H07ZV_CHRIST_DENPA_PARAM2, false});
  }
  turn.christianClans.clear();
  const std::set<const CSeiryoku*> onChrist = ClansOnFlaggedKuni(KuniHasChrist);
  for (CSeiryoku* clan : LiveTeppouClans()) {
    // Land is the only route here; tribes play no part.
    if (SeiryokuHasChrist(clan) || onChrist.count(clan) == 0) continue;
    SetSeiryokuChrist(clan, true);
    AddTurnClan(turn.christianClans, clan);
  }
}

}  // namespace

bool KuniHasTeppou(const CKuni* province) {
  // Any non-zero byte counts as set, though the setter writes only 0 or 1. Null reads as not set,
  // which lets callers pass lookups unchecked.
  return province != nullptr && province->GetEventFlagA() != 0;
}
void SetKuniTeppou(CKuni* province, bool on) {
  if (province != nullptr) province->SetEventFlagA(on ? 1 : 0);
}
bool KuniHasChrist(const CKuni* province) {
  return province != nullptr && province->GetEventFlagB() != 0;
}
void SetKuniChrist(CKuni* province, bool on) {
  if (province != nullptr) province->SetEventFlagB(on ? 1 : 0);
}

bool SeiryokuHasTeppou(const CSeiryoku* clan) {
  return clan != nullptr && (clan->GetFlags() & kSeiryokuTeppouBit) != 0;
}
void SetSeiryokuTeppou(CSeiryoku* clan, bool on) {
  // Written through a policy gate but read back from the flag word, so gate and bit constant must
  // go on meaning the same state.
  if (clan != nullptr) clan->SetPolicyGate1(on);
}
bool SeiryokuHasChrist(const CSeiryoku* clan) {
  return clan != nullptr && (clan->GetFlags() & kSeiryokuChristBit) != 0;
}
void SetSeiryokuChrist(CSeiryoku* clan, bool on) {
  if (clan != nullptr) clan->SetPolicyGate2(on);
}

bool GetArrivalByte(const CGameState& state, ArrivalByte which) {
  return state.ExtraBytes[kArrivalByteOffset + static_cast<std::int32_t>(which)] != 0;
}
void SetArrivalByte(CGameState& state, ArrivalByte which, bool on) {
  state.ExtraBytes[kArrivalByteOffset + static_cast<std::int32_t>(which)] = on ? 1 : 0;
}
bool IsTeppouHistoryOff(const CGameState& state) { return state.MonthTurnValueA != 0; }
bool IsChristHistoryOff(const CGameState& state) { return state.MonthTurnValueB != 0; }

std::int32_t CountBoundKokujin(const CSeiryoku* clan, std::int32_t kind) {
  const CWorld* world = GetWorld();
  // Without this guard a null clan would match the null owner of unowned tribes and count them.
  if (clan == nullptr || world == nullptr) return 0;
  std::int32_t count = 0;
  for (const CKokujin* tribe : world->GetKokujinList()) {
    if (tribe != nullptr && tribe->GetOwner() == clan && tribe->GetKind() == kind &&
        IsActiveMapObject(tribe)) {
      ++count;
    }
  }
  return count;
}

// The settings are read separately, so turning firearms off leaves Christianity running, and the
// other way round.
bool MonthStepTeppouChrist(MonthTurn& turn) {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return true;
  if (!IsTeppouHistoryOff(*state)) RunTeppouHalf(turn, *state);
  if (!IsChristHistoryOff(*state)) RunChristHalf(turn, *state);
  return true;
}
