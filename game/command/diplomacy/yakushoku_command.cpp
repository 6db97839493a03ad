// The title grant command's rules and execution.
#include "game/command/diplomacy/yakushoku_command.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/diplomatic_events.h"
#include "game/army/butai.h"
#include "game/core/clamp_to_range.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::int32_t kYakushokuSe = 22;
constexpr std::int32_t kYakushokuLogCategory = 1;
constexpr std::int32_t kYakushokuLogFlag = 1;
constexpr std::int32_t kYakushokuBoxStyle = 0;
constexpr std::int32_t kYakushokuMinDays = 5;
constexpr std::int32_t kYakushokuMaxDays = 25;
constexpr std::int32_t kYakushokuAttitude6 = 6;
constexpr std::int32_t kYakushokuSevered = 1;
// Trait indices of the table.
constexpr std::int32_t kYakushokuTraitCount = 247;

// Pairs a refusal code with its guide text. kOk has no row because ExplainYakushokuTarget answers
// it with an acceptance before it searches the table.
struct YakushokuGuideRow {
  std::int32_t code;
  std::int32_t msgId;
};
constexpr YakushokuGuideRow kYakushokuGuides[] = {
    {yakushoku::kNoTarget, 18475},   {yakushoku::kTargetVassal, 18477},
    {yakushoku::kOutOfReach, 18471}, {yakushoku::kAttitude6, 18472},
    {yakushoku::kSevered, 18473},    {yakushoku::kPending, 18474},
    {yakushoku::kNoTitle, 18476},    {yakushoku::kOwnSuzerain, 18479},
    {yakushoku::kRival, 18480},
};

// A missing text becomes an empty string, since building a std::string from a null pointer is
// undefined. The result is a copy, so callers may pass its c_str() on for the length of one call.
std::string YakushokuMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

// Turns an invalid player record into null, so the functions below need just a null test.
CSeiryoku* YakushokuPlayer() {
  CSeiryoku* p = GetPlayerSeiryoku();
  return IsValidRecord(p) ? p : nullptr;
}

// Both ends belong to the range: 90 and 95 are outside it, 91 and 94 inside.
bool IsReservedTitle(std::int32_t index) {
  return index >= yakushoku::kFirstReserved && index <= yakushoku::kLastReserved;
}

// The index test comes first, so the open title counts as free even without a world and whatever
// availability GrantTitle has stored for it. The title must not be null.
bool IsTitleFree(const CTokusei* title) {
  const CWorld* world = GetWorld();
  return title->GetIndex() == kAlwaysOpenYakushoku ||
         (world != nullptr &&
          GetYakushokuAvailability(world->GetGameState(), title->GetIndex()) != 0);
}

// Applies the same two tests as ListGrantableTitles but stops at the first hit. A target that
// passes here therefore has at least one entry in that list while the world stays unchanged.
bool HasGrantableTitle(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (std::int32_t i = 0; i < kYakushokuTraitCount; ++i)
    if (!IsReservedTitle(i) && IsTitleGrantable(clan, world->GetTokusei(i))) return true;
  return false;
}

// Every object a lord may stand at: the bases, then the units.
template <class Visit>
bool AnyMapObject(Visit visit) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CKyoten* base : world->GetKyotenList())
    if (IsActiveMapObject(base) && visit(base)) return true;
  for (const CButai* unit : world->GetButaiList())
    if (IsActiveMapObject(unit) && visit(unit)) return true;
  return false;
}

}  // namespace

// Must run before the target checks, which read this stored list and do not rebuild it. While the
// list is empty, another clan's lord's place gets kOutOfReach.
void RefreshYakushokuTargets(YakushokuCommandState& state) {
  state.gaikouTargets.clear();
  if (const CSeiryoku* p = YakushokuPlayer(); p != nullptr)
    CollectGaikouTargetClans(state.gaikouTargets, p, false);
}

// Several refusals can hold at once, and the order of the tests decides which one is shown. A
// vassal of a third clan with attitude 1 gives kTargetVassal (2), not kSevered (5).
std::int32_t CheckYakushokuTarget(const YakushokuCommandState& state, const CMapObject* object) {
  const CSeiryoku* p = YakushokuPlayer();
  const CSeiryoku* t = object != nullptr ? object->GetSeiryoku() : nullptr;
  // The object has to be the place where the lord is now; another base of the same clan gives
  // kNoTarget.
  if (p == nullptr || !IsValidRecord(t) || t == p || t->GetDaimyouLocation() != object)
    return yakushoku::kNoTarget;
  const auto& targets = state.gaikouTargets;
  if (std::find(targets.begin(), targets.end(), t) == targets.end()) return yakushoku::kOutOfReach;
  // The player's own suzerain remains a possible target, and by the next test so does a vassal of
  // the player.
  if (IsValidRecord(p->GetSuzerain()) && p->GetSuzerain() != t) return yakushoku::kOwnSuzerain;
  if (IsValidRecord(t->GetSuzerain()) && t->GetSuzerain() != p) return yakushoku::kTargetVassal;
  if (t->GetAttitude() == kYakushokuAttitude6) return yakushoku::kAttitude6;
  if (t->GetAttitude() == kYakushokuSevered) return yakushoku::kSevered;
  if (IsRivalRengou(t, p)) return yakushoku::kRival;
  // GrantTitle stores the travel days in this value, so anything above 0 means an earlier grant is
  // still on its way.
  if (t->GetCourtValue(1, 0) > 0) return yakushoku::kPending;
  // Comes last because it may walk the whole trait table, while the tests above are short.
  if (!HasGrantableTitle(t)) return yakushoku::kNoTitle;
  return yakushoku::kOk;
}

PickGuide ExplainYakushokuTarget(std::int32_t code, const CMapObject* object) {
  if (code == yakushoku::kOk) {
    // The clan is read from the object again for the accepting text, so a missing object or clan
    // ends in refusal 18475 even though the code is kOk.
    const CSeiryoku* t = object != nullptr ? object->GetSeiryoku() : nullptr;
    if (!IsValidRecord(t)) return PickGuide::Refuse(18475);
    return PickGuide::Accept(18478, {MsgArg::Of(t)});
  }
  for (const YakushokuGuideRow& row : kYakushokuGuides)
    if (row.code == code) return PickGuide::Refuse(row.msgId);
  // Codes without a row, such as 8, fall back to the text of kNoTarget.
  return PickGuide::Refuse(18475);
}

std::int32_t GetTitleGrantAvailability(const YakushokuCommandState& state) {
  const CSeiryoku* p = YakushokuPlayer();
  if (p == nullptr) return 1;
  // Tested before the map search, so a clan without the title gets 2 whether or not targets exist.
  if (!IsTitle94Clan(p)) return 2;
  // The search ends at the first object that passes, and it depends on the target list already
  // stored in the state.
  const bool any = AnyMapObject([&state](const CMapObject* object) {
    return CheckYakushokuTarget(state, object) == yakushoku::kOk;
  });
  return any ? 0 : 1;
}

CommandRefusal CheckTitleGrantCommand(const YakushokuCommandState& state) {
  const std::int32_t availability = GetTitleGrantAvailability(state);
  if (availability == 0) return {};
  const CSeiryoku* p = YakushokuPlayer();
  return RefuseForCorps(p != nullptr ? p->GetGundan(0) : nullptr,
                        availability == 2 ? 16308 : 16307);
}

// Does not test the reserved range 91 to 94; both loops over the trait table do that with
// IsReservedTitle before they call this.
bool IsTitleGrantable(const CSeiryoku* clan, const CTokusei* title) {
  if (clan == nullptr || title == nullptr || !IsValidRecord(title)) return false;
  if (title->GetCategory() != CTokusei::kCategoryRank || !IsTitleFree(title)) return false;
  const CBushou* lord = clan->GetDaimyou();
  if (lord == nullptr) return false;
  // A lord without a post may receive a title of any rank. Otherwise the new one must be strictly
  // higher: with 5 held, 5 is refused and 6 accepted.
  const CTokusei* held = FindTokuseiOfCategory6(lord);
  return held == nullptr || held->GetByte302() < title->GetByte302();
}

std::vector<CTokusei*> ListGrantableTitles(const CSeiryoku* clan) {
  std::vector<CTokusei*> titles;
  const CWorld* world = GetWorld();
  if (world == nullptr || clan == nullptr) return titles;
  for (std::int32_t i = 0; i < kYakushokuTraitCount; ++i) {
    CTokusei* title = world->GetTokusei(i);
    if (!IsReservedTitle(i) && IsTitleGrantable(clan, title)) titles.push_back(title);
  }
  // The index as last key leaves no ties between different titles. Rank 8 with order 3, rank 8
  // with order 1 and rank 7 with order 0 come out as 8/1, 8/3, 7/0.
  std::stable_sort(titles.begin(), titles.end(), [](const CTokusei* a, const CTokusei* b) {
    if (a->GetByte302() != b->GetByte302()) return a->GetByte302() > b->GetByte302();
    if (a->GetSortOrder() != b->GetSortOrder()) return a->GetSortOrder() < b->GetSortOrder();
    return a->GetIndex() < b->GetIndex();
  });
  return titles;
}

std::int32_t CalcYakushokuDays(const CSeiryoku* clan) {
  const CSeiryoku* p = YakushokuPlayer();
  // Here 0 means that no travel time can be given; a real journey is at least 5 days after the
  // clamp below.
  if (p == nullptr || clan == nullptr) return 0;
  const CMapObject* from = p->GetDaimyouLocation();
  const CMapObject* to = clan->GetDaimyouLocation();
  if (from == nullptr || to == nullptr) return 0;
  // A computed time of 2 days becomes 5, 12 stays 12 and 30 becomes 25.
  return ClampToRange(CalcTravelTimeScaled(from->GetPosition(), to->GetPosition(),
                                           GetParam(ParamId::GAIKOU_H07ZV_YAKUSHOKU_SPEED)),
                      kYakushokuMinDays, kYakushokuMaxDays);
}

void PickYakushokuTarget(YakushokuCommandState& state, CMapObject* object, bool atConfirmation) {
  if (object == nullptr) return;
  // Has to be read before state.target is overwritten, since the comparison below needs the old
  // target.
  CSeiryoku* previous = state.target;
  state.targetBase = object;
  state.target = object->GetSeiryoku();
  // Whether a title may be granted depends on the post the target's lord holds, so a title chosen
  // for one clan must not carry over to another.
  if (!atConfirmation || state.target != previous) state.title = nullptr;
  state.days = CalcYakushokuDays(state.target);
}

YakushokuForecast GetYakushokuForecast(const CSeiryoku* target, const CTokusei* title) {
  constexpr std::int32_t kIncompleteLine = 15807;
  constexpr std::int32_t kAlwaysFreeTitle = 90;
  constexpr std::int32_t kHighRank = 7;
  const CSeiryoku* p = YakushokuPlayer();
  const CGundan* corps = p != nullptr ? p->GetGundan(0) : nullptr;
  if (target == nullptr || title == nullptr) return {RefuseForCorps(corps, kIncompleteLine), false};
  const MsgArg name = MsgArg::Text(title->GetName());
  // Reaching the threshold exactly already counts as favourable, and this test comes before the
  // choice by title or rank.
  if (target->GetCourtValue(1, 1) >= GetParam(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_POINT))
    return {RefuseForCorps(corps, 16312, {name}), true};
  // Title 90 is tested before the rank, so its own rank does not matter. For other titles rank 6
  // gives 16311 and rank 7 gives 16310.
  const std::int32_t msgId = title->GetIndex() == kAlwaysFreeTitle ? 16309
                             : title->GetByte302() < kHighRank     ? 16311
                                                                   : 16310;
  return {RefuseForCorps(corps, msgId, {name}), false};
}

void GrantTitle(const YakushokuRequest& request) {
  if (request.target == nullptr || request.title == nullptr) return;
  GetSimPresentation().RefreshHud();
  // Title and days belong together in slot 1: the record says what is coming, the value how long
  // it takes, and CheckYakushokuTarget reads that value as a pending grant.
  request.target->SetCourtRecord(1, request.title);
  request.target->SetCourtValue(1, 0, request.days);
  // The title leaves the free ones when it is sent, not when it arrives, so it cannot be offered
  // to a second clan in the meantime. For kAlwaysOpenYakushoku the stored 0 has no effect on
  // IsTitleFree.
  if (const CWorld* world = GetWorld(); world != nullptr)
    SetYakushokuAvailability(world->GetGameState(), request.title->GetIndex(), 0);
}

void ExecuteYakushoku(const YakushokuCommandState& state) {
  const CSeiryoku* p = YakushokuPlayer();
  const CGundan* corps = p != nullptr ? p->GetGundan(0) : nullptr;
  // These conditions guard just the report. The grant below runs without them and makes its own
  // test for target and title.
  if (corps != nullptr && corps->IsPlayerLordCorps() && state.target != nullptr &&
      state.title != nullptr) {
    const MsgArg name = MsgArg::Text(state.title->GetName());
    GetSimPresentation().PlaySe(kYakushokuSe, 0, 3);
    GetSimPresentation().ShowMessageList(
        YakushokuMsg(18482, {MsgArg::Of(state.target), name}).c_str(), kYakushokuBoxStyle);
    PostActionLog(kYakushokuLogCategory, kYakushokuLogFlag,
                  YakushokuMsg(18483, {MsgArg::Of(state.target), name}).c_str(), p);
  }
  GrantTitle({state.target, state.title, state.days});
}
