// The monthly notices of step 8 (see monthly_checks.h).
#include "game/world/turn/monthly_checks.h"

#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/disasters.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/teppou_christ.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/turn/uprising_end.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kChecksCameraMoveTime = 500;
constexpr float kChecksPauseSeconds = 0.5f;
constexpr std::int32_t kChecksSoundFadeMs = 2000;
// PlayKyotenEffects takes at most one base per province.
constexpr std::size_t kChecksDisplayLimit = 76;
constexpr std::int32_t kChecksSoundMode = 3;
constexpr std::int32_t kChecksLogValue = 4;

void AddChecksDisplay(std::vector<CKyoten*>& display, CKyoten* base) {
  if (base != nullptr && display.size() < kChecksDisplayLimit) display.push_back(base);
}

std::string ChecksMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
}

void PostChecksText(const std::string& text) {
  CGameDate yesterday;
  PostActionLogDatedText(GetYesterdayDate(yesterday), kChecksLogValue, 0, text.c_str());
}

CBushou* ChecksPlayerReporter(const CSeiryoku* player) {
  for (CGundan* corps : GetWorld()->GetGundanList()) {
    if (corps != nullptr && corps->GetSeiryoku() == player && corps->IsPlayerLordCorps()) {
      return PickBestOfficer(corps, nullptr);
    }
  }
  return nullptr;
}

bool KuniHoldsClanBase(const CKuni* province, const CSeiryoku* clan) {
  if (province == nullptr) return false;
  const auto& bases = province->Bases();
  return std::any_of(bases.begin(), bases.end(), [clan](const CKyoten* base) {
    return base != nullptr && base->GetSeiryoku() == clan;
  });
}

// What tells the firearms news from the Christianity news.
struct NewsRule {
  bool (*clanHas)(const CSeiryoku*);
  std::vector<CSeiryoku*> MonthTurn::*set;
  ArrivalByte arrivals[2];
  std::int32_t arrivalKuni[2];
  std::int32_t arrivalCount;
  std::int32_t bodyFor[3];  // by the player's stance 0, 1, 2
  std::int32_t specialBody;
  std::int32_t specialHouses[2];
  std::int32_t playerTitle, otherMsg, message, picture;
};

constexpr NewsRule kTeppouNews = {SeiryokuHasTeppou,
                                  &MonthTurn::firearmClans,
                                  {ArrivalByte::TeppouSouth, ArrivalByte::TeppouKii},
                                  {kTeppouSouthKuni, kTeppouKiiKuni},
                                  2,
                                  {16883, 16893, 16894},
                                  16883,
                                  {75, 84},
                                  19333,
                                  19334,
                                  19381,
                                  14159};
// Christianity: stance 2 or house 75 reads 16896.
constexpr NewsRule kChristNews = {SeiryokuHasChrist,
                                  &MonthTurn::christianClans,
                                  {ArrivalByte::Christ, ArrivalByte::Christ},
                                  {kChristArrivalKuni, kChristArrivalKuni},
                                  1,
                                  {16884, 16895, 16896},
                                  16896,
                                  {75, 75},
                                  19335,
                                  19336,
                                  19382,
                                  14160};

constexpr std::int32_t kNewsSound = 15;
constexpr std::int32_t kNewsMapEffect = 49;

std::int32_t NewsPlayerBody(const NewsRule& rule, const CSeiryoku* player) {
  const std::int32_t house = player->GetHouseCode();
  if (house == rule.specialHouses[0] || house == rule.specialHouses[1]) return rule.specialBody;
  const std::int32_t stance = std::clamp(GetStance(player), 0, 2);
  return rule.bodyFor[stance];
}

bool ReportNews(const NewsRule& rule, MonthTurn& turn, bool cameraSaved) {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  CSeiryoku* player = GetPlayerSeiryoku();
  if (state == nullptr || player == nullptr) return false;
  std::vector<CSeiryoku*>& clans = turn.*rule.set;
  bool arrival = false;
  for (std::int32_t i = 0; i < rule.arrivalCount; ++i) {
    arrival = arrival || GetArrivalByte(*state, rule.arrivals[i]);
  }
  if (clans.empty() && !arrival) return false;
  if (state->CurrentDate.month % 3 != 0 && !arrival) return false;

  for (std::int32_t i = 0; i < rule.arrivalCount; ++i) {
    if (!GetArrivalByte(*state, rule.arrivals[i])) continue;
    const CKuni* province = world->GetKuni(rule.arrivalKuni[i]);
    for (CSeiryoku* clan : world->GetSeiryokuList()) {
      if (clan == nullptr || !clan->IsValid() || !rule.clanHas(clan)) continue;
      if (!KuniHoldsClanBase(province, clan)) continue;
      if (std::find(clans.begin(), clans.end(), clan) == clans.end()) clans.push_back(clan);
    }
    SetArrivalByte(*state, rule.arrivals[i], false);
  }

  bool told = false;
  bool neighbour = false;
  std::vector<CKyoten*> display;
  CBushou* reporter = ChecksPlayerReporter(player);
  for (CSeiryoku* clan : clans) {
    if (clan == player) {
      const std::string body = ChecksMsg(NewsPlayerBody(rule, player),
                                         {MsgArg::Of(reporter), MsgArg::Of(player->GetDaimyou())});
      const std::string title = ChecksMsg(rule.playerTitle, {MsgArg::Of(player)});
      CGameDate yesterday;
      PostActionLogDated(GetYesterdayDate(yesterday), 0, 0, body.c_str(), player, reporter,
                         title.c_str());
      told = true;
    } else {
      PostChecksText(ChecksMsg(rule.otherMsg, {MsgArg::Of(clan)}));
    }
    if (AreSeiryokuNeighbours(clan, player)) neighbour = true;
    for (CKyoten* base : world->GetKyotenList()) {
      if (base != nullptr && base->GetSeiryoku() == clan && base->IsHonjou()) {
        AddChecksDisplay(display, base);
      }
    }
    const CBushou* lord = clan->GetDaimyou();
    CKyoten* lordBase = lord != nullptr ? AsKyoten(lord->GetLocationObject()) : nullptr;
    if (lordBase != nullptr && !lordBase->IsHonjou()) {
      AddChecksDisplay(display, lordBase);
    }
  }
  if (!told && (!neighbour || rule.clanHas(player))) return false;

  const bool battle = IsKaisenActive();
  if (!battle && !cameraSaved) SaveCameraForNotice();
  ISimPresentation& ui = GetSimPresentation();
  ui.PlaySe(kNewsSound, 0, kChecksSoundMode);
  const std::string text = ChecksMsg(rule.message, {});
  ui.ShowBushouEventMessage(text.c_str(), nullptr, rule.picture);
  if (battle) return false;
  ui.PlayKyotenEffects(kNewsMapEffect, display);
  ui.RefreshHud();
  return true;
}

constexpr std::int32_t kIkkiSound = 101;
constexpr std::int32_t kIkkiNoticeMsg = 19215;
constexpr std::int32_t kIkkiBattleNoticeMsg = 19216;
constexpr std::int32_t kIkkiPicture = 14111;
constexpr std::int32_t kIkkiLogMsg = 19214;
constexpr std::int32_t kIkkiMapEffect = 50;

}  // namespace

bool ReportIkki(bool cameraSaved, std::int32_t& soundChannel) {
  CWorld* world = GetWorld();
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || player == nullptr) return false;
  std::vector<CKyoten*> listed;
  std::vector<CKyoten*> engaged;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || (base->GetBusyState() & 0x0F) == 0) continue;
    if (!KuniHoldsClanBase(base->GetKuni(), player)) continue;
    AddChecksDisplay(listed, base);
    if (IsInKaisen(base)) engaged.push_back(base);
  }
  if (listed.empty()) return false;

  ISimPresentation& ui = GetSimPresentation();
  const std::string text = ChecksMsg(engaged.empty() ? kIkkiNoticeMsg : kIkkiBattleNoticeMsg, {});
  bool moved = false;
  if (IsKaisenActive()) {
    soundChannel = ui.PlaySeOnChannel(kIkkiSound, 1, kChecksSoundMode);
    ui.ShowPictureMessage(text.c_str(), kIkkiPicture);
  } else {
    if (!cameraSaved) SaveCameraForNotice();
    for (CKyoten* base : listed) ui.ShowMapObjectEffect(base, 0);
    soundChannel = ui.PlaySeOnChannel(kIkkiSound, 1, kChecksSoundMode);
    for (CKyoten* base : engaged) ui.ShowMapObjectEffect(base, 0);
    ui.ShowPictureMessage(text.c_str(), kIkkiPicture);
    ui.PlayKyotenEffects(kIkkiMapEffect, listed);
    ui.RefreshHud();
    moved = true;
  }
  PostChecksText(ChecksMsg(kIkkiLogMsg, {}));
  return moved;
}

bool ReportTeppou(MonthTurn& turn, bool cameraSaved) {
  return ReportNews(kTeppouNews, turn, cameraSaved);
}

bool ReportChrist(MonthTurn& turn, bool cameraSaved) {
  return ReportNews(kChristNews, turn, cameraSaved);
}

bool MonthStepRunChecks(MonthTurn& turn) {
  std::int32_t soundChannel = -1;
  const bool a = ReportIkki(false, soundChannel);
  const bool b = ReportTeppou(turn, a);
  // Every notice runs, also after one has moved the camera: each is told whether the
  // camera is saved, so that only the first saves it.
  bool moved = a || b;
  moved |= ReportChrist(turn, moved);
  moved |= ReportHousaku(moved);
  moved |= ReportKyousaku(moved);
  moved |= ReportGousetsu(moved);
  if (moved) {
    const CWorld* world = GetWorld();
    CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
    if (state != nullptr) state->PopCameraState(kChecksCameraMoveTime, true);
    GetSimPresentation().WaitSeconds(kChecksPauseSeconds);
  }
  if (soundChannel >= 0) GetSimPresentation().StopSeChannel(soundChannel, kChecksSoundFadeMs);
  LogIkkiKyoten();
  EndIkki();
  return true;
}
