// Regional resource events (see shigen_events.h).
#include "game/world/turn/shigen_events.h"

#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/disasters.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/teppou_christ.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// 74 - 66 + 1 = 9; it sizes the kind table and bounds the 0-based offsets i that HasShigenKind
// takes.
constexpr std::int32_t kShigenKinds = kShigenLastKind - kShigenFirstKind + 1;
constexpr std::int32_t kShigenMaxMonths = 12;
constexpr std::int32_t kShigenDistricts = 10;
// The three categories also number the five-bit level fields in a district's flags, so their
// values are fixed by that layout.
constexpr std::int32_t kShigenAgri = 0;
constexpr std::int32_t kShigenCommerce = 1;
constexpr std::int32_t kShigenMilitary = 2;

// How the districts of a base improve.
enum class ShigenRaise : std::uint8_t {
  Agri,
  Commerce,
  Military,
  // ShigenRaiseCategory turns this into -1, so the event leaves the district levels alone.
  None,
  CommerceOrMilitary,  // firearms
  CommerceOrAgri,      // timber, sea products
  OwnKind,             // ore vein
};

// One kind of event: its corps bonus, its population bonus, its district raise and texts.
struct ShigenKindInfo {
  // These are parameter ids, not amounts; ShigenBonus turns them into numbers when the event is
  // applied and again when it is logged.
  ParamId goldBonus, provisionsBonus, horsesBonus, firearmsBonus, populationBonus;
  ShigenRaise raise;
  // The notice uses message and picture. The log uses playerTitle with playerBody for the player's
  // own base, and otherTitle as the whole line for another clan's.
  std::int32_t message, picture, playerTitle, playerBody, otherTitle;
};

constexpr ParamId kShigenNoBonus = ParamId::SHIGEN_H07ZV_EVENT_HAPPEN;  // never a bonus

// Rows stand in kind order from 66, and FindShigenKind indexes them by kind - 66, so a new or
// moved row shifts the meaning of those after it. No row has more than one of the gold,
// provisions, horses and firearms bonuses, which LogShigenEvent relies on.
constexpr ShigenKindInfo kShigenKinds66[kShigenKinds] = {
    {kShigenNoBonus, ParamId::SHIGEN_H07ZV_SUIGEN_BONUS, kShigenNoBonus, kShigenNoBonus,
     kShigenNoBonus, ShigenRaise::Agri, 19408, 14161, 19391, 16906, 19390},
    {ParamId::SHIGEN_H07ZV_TOKUSAN_BONUS, kShigenNoBonus, kShigenNoBonus, kShigenNoBonus,
     kShigenNoBonus, ShigenRaise::Commerce, 19409, 14162, 19393, 16907, 19392},
    {kShigenNoBonus, kShigenNoBonus, ParamId::SHIGEN_H07ZV_UMA_BONUS, kShigenNoBonus,
     kShigenNoBonus, ShigenRaise::Military, 19410, 14161, 19395, 16908, 19394},
    {kShigenNoBonus, kShigenNoBonus, kShigenNoBonus, ParamId::SHIGEN_H07ZV_TEPPOU_BONUS,
     kShigenNoBonus, ShigenRaise::CommerceOrMilitary, 19411, 14161, 19397, 16909, 19396},
    {ParamId::SHIGEN_H07ZV_ONSEN_BONUS_MONEY, kShigenNoBonus, kShigenNoBonus, kShigenNoBonus,
     ParamId::SHIGEN_H07ZV_ONSEN_BONUS_POPULATION, ShigenRaise::None, 19412, 14162, 19399, 16910,
     19398},
    {ParamId::SHIGEN_H07ZV_MOKUZAI_BONUS, kShigenNoBonus, kShigenNoBonus, kShigenNoBonus,
     kShigenNoBonus, ShigenRaise::CommerceOrAgri, 19413, 14161, 19401, 16911, 19400},
    {kShigenNoBonus, ParamId::SHIGEN_H07ZV_KAISAN_BONUS, kShigenNoBonus, kShigenNoBonus,
     kShigenNoBonus, ShigenRaise::CommerceOrAgri, 19414, 14162, 19403, 16912, 19402},
    {kShigenNoBonus, kShigenNoBonus, kShigenNoBonus, kShigenNoBonus,
     ParamId::SHIGEN_H07ZV_MEISHO_BONUS, ShigenRaise::Commerce, 19415, 14162, 19405, 16913, 19404},
    {ParamId::SHIGEN_H07ZV_KOUMYAKU_BONUS_MONEY, kShigenNoBonus, kShigenNoBonus, kShigenNoBonus,
     ParamId::SHIGEN_H07ZV_KOUMYAKU_BONUS_POPULATION, ShigenRaise::OwnKind, 19416, 14161, 19407,
     16915, 19406},
};

// Also serves as the validity test for kinds: 69 gives row 3, while kShigenNone and anything else
// outside 66..74 give null.
const ShigenKindInfo* FindShigenKind(std::int32_t kind) {
  if (kind < kShigenFirstKind || kind > kShigenLastKind) return nullptr;
  return &kShigenKinds66[kind - kShigenFirstKind];
}

// The placeholder is a real parameter, the event threshold, so it must be caught here or its value
// would be paid out as a bonus.
std::int32_t ShigenBonus(ParamId id) { return id == kShigenNoBonus ? 0 : GetParam(id); }

CGameState* ShigenGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// Callers count on a result of 0 to bound - 1; ChooseShigenEventBase uses it directly as a vector
// index.
std::int32_t ShigenDraw(std::int32_t bound) { return RandomKeyed(bound, 1, 0, 0, 0, 0); }

bool KyotenHasShigenKind(const CKyoten* base, std::int32_t kind) {
  for (std::int32_t d = 0; d < kShigenDistricts; ++d) {
    const CKukaku& district = base->District(d);
    if (IsShigenKukaku(district) && district.specialKind == kind) return true;
  }
  return false;
}

// The list is built afresh on each call, in world order, and holds no nulls, so callers use its
// entries unchecked.
std::vector<CKyoten*> LiveShigenBases() {
  std::vector<CKyoten*> bases;
  const CWorld* world = GetWorld();
  if (world == nullptr) return bases;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base != nullptr && IsActiveMapObject(base)) bases.push_back(base);
  }
  return bases;
}

// Category 1 reads bits 5 to 9: flags of 230 is 7 x 32 + 6, so commerce is 7 and category 0 is 6.
std::int32_t ShigenLevel(const CKukaku& district, std::int32_t category) {
  return static_cast<std::int32_t>(district.flags >> (5 * category) & 31u);
}

// A level of 17 becomes 18 and a level of 18 stays there.
void RaiseShigenLevel(CKukaku& district, std::int32_t category) {
  district.SetLevel(category, std::min(ShigenLevel(district, category) + 1, CKukaku::kMaxLevel));
}

// The category a district's raise goes to; -1 for none. The all-zero-key draws give the
// same number for every district of one day.
std::int32_t ShigenRaiseCategory(const CKukaku& district, ShigenRaise raise) {
  // An unbuilt district has no category of its own, so -1 sends the mixed raises below to their
  // draw.
  const std::int32_t own = district.IsBuilt() ? district.GetCategory() : -1;
  switch (raise) {
    case ShigenRaise::Agri:
      return kShigenAgri;
    case ShigenRaise::Commerce:
      return kShigenCommerce;
    case ShigenRaise::Military:
      return kShigenMilitary;
    case ShigenRaise::None:
      return -1;
    case ShigenRaise::CommerceOrMilitary:
      if (own == kShigenCommerce || own == kShigenMilitary) return own;
      // The two mixed raises read the draw in opposite senses: 30 gives military here but commerce
      // in the next case, and 70 gives commerce here but agriculture there.
      return ShigenDraw(100) > 49 ? kShigenCommerce : kShigenMilitary;
    case ShigenRaise::CommerceOrAgri:
      if (own == kShigenCommerce || own == kShigenAgri) return own;
      return ShigenDraw(100) < 50 ? kShigenCommerce : kShigenAgri;
    case ShigenRaise::OwnKind:
      if (own >= kShigenAgri && own <= kShigenMilitary) return own;
      switch (ShigenDraw(3)) {
        case 1:
          return kShigenCommerce;
        case 2:
          return kShigenMilitary;
        // A draw of 0 lands here, so the three categories share the draws 0, 1 and 2.
        default:
          return kShigenAgri;
      }
  }
  return -1;
}

// Takes the first corps of the clan in slot 0, the lord's corps; null when the clan has none.
CBushou* ShigenLordCorpsBest(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  for (CGundan* corps : world->GetGundanList()) {
    if (corps != nullptr && corps->GetSeiryoku() == clan && corps->GetSlotIndex() == 0) {
      return PickBestOfficer(corps, nullptr);
    }
  }
  return nullptr;
}

}  // namespace

std::int32_t GetShigenEventKind(const CGameState& state) { return state.LateValue; }

// kShigenNone is let through by its own test because FindShigenKind rejects it. A refused kind
// leaves the state as it was.
bool SetShigenEventKind(CGameState& state, std::int32_t kind) {
  if (kind != kShigenNone && FindShigenKind(kind) == nullptr) return false;
  state.LateValue = kind;
  return true;
}

CKyoten* GetShigenEventBase(const CGameState& state) { return state.LateKyoten; }
void SetShigenEventBase(CGameState& state, CKyoten* base) { state.LateKyoten = base; }
std::int32_t GetShigenEventMonths(const CGameState& state) { return state.Countdown; }

bool SetShigenEventMonths(CGameState& state, std::int32_t months) {
  if (months < 0 || months > kShigenMaxMonths) return false;
  state.SetCountdown(months);
  return true;
}

bool IsShigenKukaku(const CKukaku& district) {
  return district.IsValid() && district.IsBuilt() && district.specialShown != 0 &&
         FindShigenKind(district.specialKind) != nullptr;
}

// Takes an offset, not a kind: 3 asks for kind 69.
bool HasShigenKind(std::int32_t i) {
  if (i < 0 || i >= kShigenKinds) return false;
  const std::vector<CKyoten*> bases = LiveShigenBases();
  return std::any_of(bases.begin(), bases.end(), [i](const CKyoten* base) {
    return KyotenHasShigenKind(base, kShigenFirstKind + i);
  });
}

bool ChooseShigenEventKind() {
  CGameState* state = ShigenGameState();
  if (state == nullptr) return false;
  // The start is 1..8, so offset 0 is reached only by the downward scan. With offsets 2 and 5
  // present, a start of 4 scans up to 5 and a start of 6 finds nothing above and comes down to 5;
  // both store kind 71.
  const std::int32_t start = ShigenDraw(kShigenKinds - 1) + 1;
  for (std::int32_t b = start; b < kShigenKinds; ++b) {
    if (HasShigenKind(b)) return SetShigenEventKind(*state, kShigenFirstKind + b);
  }
  for (std::int32_t i = start - 1; i >= 0; --i) {
    if (HasShigenKind(i)) return SetShigenEventKind(*state, kShigenFirstKind + i);
  }
  return false;
}

bool ChooseShigenEventBase() {
  CGameState* state = ShigenGameState();
  if (state == nullptr) return false;
  // Reads the kind already stored in the state, so ChooseShigenEventKind must have succeeded
  // first; with kShigenNone no district matches and the result is false.
  const std::int32_t kind = GetShigenEventKind(*state);
  std::vector<CKyoten*> bases;
  for (CKyoten* base : LiveShigenBases()) {
    if (KyotenHasShigenKind(base, kind)) bases.push_back(base);
  }
  if (bases.empty()) return false;
  const std::int32_t r = ShigenDraw(static_cast<std::int32_t>(bases.size()));
  SetShigenEventBase(*state, bases[static_cast<std::size_t>(r)]);
  return true;
}

// Changes the corps, the population and the districts first, then recomputes, and only then
// reports and logs, so the notice appears over the finished state. An unknown kind or a null base
// changes nothing.
void ApplyShigenEvent(CKyoten* base, std::int32_t kind) {
  const ShigenKindInfo* info = FindShigenKind(kind);
  if (base == nullptr || info == nullptr) return;
  CGundan* corps = base->GetGundan();
  AddGundanKin(corps, ShigenBonus(info->goldBonus));
  AddGundanHyourou(corps, ShigenBonus(info->provisionsBonus));
  AddGundanGunba(corps, ShigenBonus(info->horsesBonus));
  AddGundanTeppou(corps, ShigenBonus(info->firearmsBonus));
  const std::int32_t population = ShigenBonus(info->populationBonus);
  if (population != 0) base->SetJinkou(base->GetJinkou() + population);
  // Every district of the base gets the raise, not just the one with the resource site, and
  // unbuilt ones are included.
  for (std::int32_t d = 0; d < kShigenDistricts; ++d) {
    CKukaku& district = base->District(d);
    const std::int32_t category = ShigenRaiseCategory(district, info->raise);
    if (category >= 0) RaiseShigenLevel(district, category);
  }
  // Has to follow the loop so that the capacities are worked out from the raised levels.
  RecomputeDistrictCapacities(base);
  base->SetRefreshPending(true);
  ReportShigenEvent(base, kind);
  LogShigenEvent(base, kind);
}

// Shows the notice only; when it returns early, ApplyShigenEvent still goes on to write the log
// entry.
void ReportShigenEvent(CKyoten* base, std::int32_t kind) {
  const ShigenKindInfo* info = FindShigenKind(kind);
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (base == nullptr || info == nullptr || player == nullptr || base->GetSeiryoku() != player ||
      IsKaisenActive()) {
    return;
  }
  CGameState* state = ShigenGameState();
  // The early returns above come before this save, so they leave no saved camera state behind for
  // PopCameraState to take back.
  SaveCameraForNotice();
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(9, 0, 3);
  const MsgArg args[] = {MsgArg::Of(static_cast<const CMapObject*>(base))};
  const std::string text = ui.GetMsg(info->message, args, 1);
  ui.ShowBushouEventMessage(text.c_str(), nullptr, info->picture);
  CKyoten* const shown[] = {base};
  ui.PlayKyotenEffects(49, shown);
  ui.RefreshHud();
  if (state != nullptr) state->PopCameraState(500, true);
  ui.WaitSeconds(0.5f);
}

void LogShigenEvent(CKyoten* base, std::int32_t kind) {
  const ShigenKindInfo* info = FindShigenKind(kind);
  if (base == nullptr || info == nullptr) return;
  CSeiryoku* clan = base->GetSeiryoku();
  const CSeiryoku* player = GetPlayerSeiryoku();
  ISimPresentation& ui = GetSimPresentation();
  const auto* site = static_cast<const CMapObject*>(base);
  CGameDate yesterday;
  GetYesterdayDate(yesterday);
  // Without a player, a base with no clan would compare equal, null to null; the second test sends
  // that case here, before clan is dereferenced below.
  if (clan != player || player == nullptr) {
    const MsgArg args[] = {MsgArg::Of(site)};
    const std::string text = ui.GetMsg(info->otherTitle, args, 1);
    PostActionLogDated2(yesterday, 4, 0, text.c_str(), clan);
    return;
  }
  CBushou* lord = clan->GetDaimyou();
  CBushou* reporter = base->GetJoushu();
  // The lord does not report to himself: when the castle has no lord or the daimyou holds it, the
  // lord corps' best officer is asked instead.
  if (reporter == nullptr || reporter == lord) reporter = ShigenLordCorpsBest(clan);
  const MsgArg titleArgs[] = {MsgArg::Of(site)};
  const std::string title = ui.GetMsg(info->playerTitle, titleArgs, 1);
  const std::int32_t population = ShigenBonus(info->populationBonus);
  // At most one of the four is non-zero for any kind, so the sum is simply that one amount and
  // never mixes goods.
  const std::int32_t amount = ShigenBonus(info->goldBonus) + ShigenBonus(info->provisionsBonus) +
                              ShigenBonus(info->horsesBonus) + ShigenBonus(info->firearmsBonus);
  std::string body;
  // Kinds 70 and 74 are the rows with both a gold and a population bonus, so their text takes two
  // numbers, population first. A new row with both bonuses needs adding here.
  if (kind == 70 || kind == 74) {
    const MsgArg args[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Number(population),
                           MsgArg::Number(amount)};
    body = ui.GetMsg(info->playerBody, args, 4);
  } else {
    const MsgArg args[] = {MsgArg::Of(reporter), MsgArg::Of(lord),
                           MsgArg::Number(amount != 0 ? amount : population)};
    body = ui.GetMsg(info->playerBody, args, 3);
  }
  PostActionLogDated(yesterday, 0, 0, body.c_str(), clan, reporter, title.c_str());
}

bool MonthStepShigenDraw(MonthTurn& turn) {
  static_cast<void>(turn);
  CGameState* state = ShigenGameState();
  if (state == nullptr) return true;
  // Drawn before the gates, so the draw is made even in months when one of them stops the step.
  const std::int32_t d = ShigenDraw(100);
  if (state->ElapsedMonths < GetParam(ParamId::H07_SAIGAI_KAISHI_MONTH_CNT)) return true;
  // Only one event can be pending; both fields must have been cleared by MonthStepShigenApply
  // before another is scheduled.
  if (GetShigenEventBase(*state) != nullptr || GetShigenEventKind(*state) != kShigenNone) {
    return true;
  }
  // A higher parameter makes events rarer: with 90, only draws of 90 to 99 go on.
  if (d < GetParam(ParamId::SHIGEN_H07ZV_EVENT_HAPPEN)) return true;
  bool any = false;
  for (std::int32_t i = 0; i < kShigenKinds && !any; ++i) any = HasShigenKind(i);
  if (!any) return true;
  // The months are stored before the kind and the base are chosen, so each failure below has to
  // set them back to 0.
  SetShigenEventMonths(*state, ShigenDraw(kShigenMaxMonths) + 1);
  if (!ChooseShigenEventKind()) {
    SetShigenEventMonths(*state, 0);
  } else if (!ChooseShigenEventBase()) {
    SetShigenEventMonths(*state, 0);
    // The kind was stored by the successful call above; left in place, it would block every later
    // draw as a pending event.
    SetShigenEventKind(*state, kShigenNone);
  }
  return true;
}

bool MonthStepShigenApply(MonthTurn& turn) {
  static_cast<void>(turn);
  CGameState* state = ShigenGameState();
  if (state == nullptr) return true;
  const std::int32_t kind = GetShigenEventKind(*state);
  // Returns before StepCountdown, so the counter moves only while an event is pending.
  if (kind == kShigenNone) return true;
  if (state->StepCountdown() > 0) return true;
  CKyoten* base = GetShigenEventBase(*state);
  // An event whose base fails these tests when due is dropped, not put off: the clearing below
  // runs either way.
  if (base != nullptr && KyotenCanDevelop(base) && (kind != 69 || KuniHasTeppou(base->GetKuni()))) {
    ApplyShigenEvent(base, kind);
  }
  // All three fields are reset together, since a kind or base left behind would keep
  // MonthStepShigenDraw from scheduling again.
  SetShigenEventMonths(*state, 0);
  SetShigenEventKind(*state, kShigenNone);
  SetShigenEventBase(*state, nullptr);
  return true;
}
