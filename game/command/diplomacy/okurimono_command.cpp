// The gift command without its panel.
#include "game/command/diplomacy/okurimono_command.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::int32_t kOkurimonoSe = 22;
constexpr std::int32_t kOkurimonoLogCategory = 1;
constexpr std::int32_t kOkurimonoBoxStyle = 0;
constexpr std::int32_t kMsgOkurimonoBox = 18239;
constexpr std::int32_t kMsgOkurimonoLog = 18238;
constexpr std::int32_t kGuideAllowed = 18237;
constexpr std::int32_t kMsgNoTarget = 16203;
constexpr std::int32_t kMsgNoKahou = 16204;
// The guide of each code 0..10 (0 where the code does not occur); code 0 without a target
// clan shows the first.
constexpr std::array<std::int32_t, 11> kOkurimonoGuides = {18234, 18234, 18236, 18230, 18231, 18232,
                                                           18233, 18235, 0,     18337, 18535};

constexpr std::int32_t kAdviceNoTarget = 15807;
constexpr std::int32_t kAdviceScoreHeld = 16209;
constexpr std::int32_t kAdviceOutranked = 16211;
constexpr std::int32_t kAdviceFine = 16207;
constexpr std::int32_t kAdviceSplendid = 16206;
constexpr std::int32_t kAdvicePlain = 16208;

// The first case that applies wins. The target's gift points and the lords' traits come before the
// treasure, so its value matters only when neither of them applies.
std::int32_t OkurimonoAdviceMsg(const CSeiryoku* target, const CKahou* treasure) {
  if (target == nullptr) return kAdviceNoTarget;
  if (target->GetGiftPoints() >= GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_POINT))
    return kAdviceScoreHeld;
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (CheckOkurimonoTraits(player != nullptr ? player->GetDaimyou() : nullptr,
                           target->GetDaimyou()))
    return kAdviceOutranked;
  const std::int32_t value = treasure != nullptr ? treasure->GetValue() : 0;
  // A value of 6 gives 16207 and 9 gives 16206. Values below 5 or above 10 get the plain line, and
  // so does a missing treasure, which counts as 0.
  if (value >= 5 && value <= 7) return kAdviceFine;
  if (value >= 8 && value <= 10) return kAdviceSplendid;
  return kAdvicePlain;
}

// Takes the first corps of the player's clan to speak the refusals and the advice. Null covers a
// missing player, a missing corps and an invalid record alike; ExecuteOkurimono tests for it
// before it reports anything.
CGundan* OkurimonoLordCorps() {
  CSeiryoku* player = GetPlayerSeiryoku();
  CGundan* corps = player != nullptr ? player->GetGundan(0) : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// The arguments are passed on as pointer and count without a copy. That holds because the caller's
// braced list lives until the end of the statement with the call. A missing text becomes an empty
// string.
std::string OkurimonoMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

}  // namespace

// The order of the tests decides which reason the player sees. A clan that has broken off
// relations and also has a gift on its way answers kSevered. The treasure is counted last, so
// kNoTreasure means that nothing else stands in the way.
std::int32_t CheckOkurimonoTarget(const CMapObject* object, const GameList<CSeiryoku*>& targets) {
  const CSeiryoku* p = GetPlayerSeiryoku();
  const CSeiryoku* r = object != nullptr ? object->GetSeiryoku() : nullptr;
  // Only the place where the clan's lord is now counts; another base of the same clan is refused
  // here. Past this line both clans are known to exist and to differ.
  if (p == nullptr || r == nullptr || r == p || r->GetDaimyouLocation() != object)
    return okurimono::kNotALord;
  if (std::find(targets.begin(), targets.end(), r) == targets.end()) return okurimono::kNotInReach;
  // A player clan with a suzerain may send gifts to that suzerain only.
  if (p->GetSuzerain() != nullptr && p->GetSuzerain() != r) return okurimono::kOwnSuzerain;
  // The reverse case: a clan that serves another is refused, unless it serves the player.
  if (r->GetSuzerain() != nullptr && r->GetSuzerain() != p) return okurimono::kTargetSuzerain;
  const GaikouStance stance = GetAttitudeToPlayer(r);
  if (stance == GaikouStance::Shinrai) return okurimono::kTrusting;
  if (stance == GaikouStance::Danzetsu) return okurimono::kSevered;
  if (IsRivalRengou(r, p)) return okurimono::kRivals;
  // SendOkurimono sets this count to the travel days. A second gift in that time would replace the
  // treasure recorded for the first.
  if (r->GetGiftShort() > 0) return okurimono::kGiftUnderWay;
  if (p->CountKahou() == 0) return okurimono::kNoTreasure;
  return okurimono::kAllowed;
}

// Only an allowed target on an active object with a valid clan gets the text naming its lord. The
// other cases take a plain text from the table, and a code outside 0..10 gives an empty answer.
CommandRefusal GetOkurimonoGuide(std::int32_t code, const CMapObject* object) {
  const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
  if (code == okurimono::kAllowed && IsActiveMapObject(object) && IsValidRecord(clan))
    return {kGuideAllowed, {MsgArg::Of(clan->GetDaimyou())}};
  if (code < 0 || code >= static_cast<std::int32_t>(kOkurimonoGuides.size())) return {};
  return {kOkurimonoGuides[static_cast<std::size_t>(code)], {}};
}

std::int32_t CheckOkurimonoCommand() {
  const CSeiryoku* p = GetPlayerSeiryoku();
  if (p == nullptr) return okurimono::kNoTarget;
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, p, false);
  // Answered before the bases are tried, so a clan without treasures hears of that even when it
  // has no possible target either.
  if (p->CountKahou() == 0) return okurimono::kNoKahou;
  // One base that accepts a gift is enough, and the walk ends there.
  for (const CKyoten* base : GetWorld()->GetKyotenList())
    if (CheckOkurimonoTarget(base, targets) == okurimono::kAllowed) return okurimono::kUsable;
  return okurimono::kNoTarget;
}

// Turns the command's code into a spoken refusal; a usable command falls to the default and
// returns the empty one.
CommandRefusal CheckOkurimonoAvailable() {
  switch (CheckOkurimonoCommand()) {
    case okurimono::kNoTarget:
      return RefuseForCorps(OkurimonoLordCorps(), kMsgNoTarget);
    case okurimono::kNoKahou:
      return RefuseForCorps(OkurimonoLordCorps(), kMsgNoKahou);
    default:
      return {};
  }
}

// Measured between the places where the two lords are now, so the same pair of clans can give
// another number once a lord has moved. A lord without a place gives 0.
std::int32_t GetOkurimonoDays(const CSeiryoku* target, const CSeiryoku* player) {
  const CMapObject* from = target != nullptr ? target->GetDaimyouLocation() : nullptr;
  const CMapObject* to = player != nullptr ? player->GetDaimyouLocation() : nullptr;
  if (from == nullptr || to == nullptr) return 0;
  return std::clamp(CalcTravelTimeScaled(from->GetPosition(), to->GetPosition(),
                                         GetParam(ParamId::GAIKOU_H07_OKURIMONO_SPEED)),
                    okurimono::kMinDays, okurimono::kMaxDays);
}

GameList<CKahou*> CollectOkurimonoKahou(const CSeiryoku* player) {
  GameList<CKahou*> out;
  if (player == nullptr) return out;
  for (CKahou* treasure : player->GetKahouList())
    if (treasure != nullptr && treasure->IsOwned()) out.push_back(treasure);
  // The weaker key is sorted first and survives as the tie-break of the sort by value. Treasures
  // 12 (value 7), 30 (value 9) and 3 (value 7) end as 30, 3, 12.
  out.sort([](const CKahou* a, const CKahou* b) { return a->GetIndex() < b->GetIndex(); });
  out.sort([](const CKahou* a, const CKahou* b) { return a->GetValue() > b->GetValue(); });
  return out;
}

CommandRefusal GetOkurimonoAdvice(const CSeiryoku* target, const CKahou* treasure) {
  return RefuseForCorps(OkurimonoLordCorps(), OkurimonoAdviceMsg(target, treasure));
}

// Records the gift without any test of whether the target may receive one; CheckOkurimonoTarget
// has to answer that beforehand.
void SendOkurimono(CSeiryoku* target, CKahou* treasure, std::int32_t days) {
  if (target == nullptr || treasure == nullptr) return;
  GetSimPresentation().RefreshHud();
  // The state change takes the treasure out of normal use while the target clan keeps the pointer
  // to it for the time of the journey.
  SetKahouState(treasure, CKahou::kStateSetAside);
  target->SetGiftKahou(treasure);
  // The days are stored in 16 bits. They must be above 0, because CheckOkurimonoTarget reads a
  // count of 0 as no gift under way.
  target->SetGiftShort(static_cast<std::int16_t>(days));
}

// Sound, message box and log need the lord's corps and its clan, the gift itself does not: without
// them it is sent silently. With a null target or treasure nothing happens at all, since
// SendOkurimono tests both again.
void ExecuteOkurimono(const OkurimonoRequest& request) {
  const CGundan* corps = OkurimonoLordCorps();
  if (corps != nullptr && corps->GetSeiryoku() != nullptr && request.target != nullptr &&
      request.treasure != nullptr) {
    const CBushou* lord = request.target->GetDaimyou();
    PlayCommandSe(kOkurimonoSe);
    GetSimPresentation().ShowMessageList(
        OkurimonoMsg(kMsgOkurimonoBox,
                     {MsgArg::Of(lord), MsgArg::Text(request.treasure->GetName())})
            .c_str(),
        kOkurimonoBoxStyle);
    // The log entry is posted for the sending clan and names only the receiving lord, while the
    // message box names the treasure as well.
    PostActionLog(kOkurimonoLogCategory, 1,
                  OkurimonoMsg(kMsgOkurimonoLog, {MsgArg::Of(lord)}).c_str(), corps->GetSeiryoku());
  }
  SendOkurimono(request.target, request.treasure, request.days);
}
