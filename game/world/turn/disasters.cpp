// The yearly disaster draw and the collection of stricken bases (see disasters.h).
#include "game/world/turn/disasters.h"

#include "game/core/param_table.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/province_pass.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Provinces beyond the map's 76 are never struck.
constexpr std::int32_t kSaigaiKuniLimit = 76;
constexpr std::int32_t kSaigaiDrawBound = 100;
constexpr std::int32_t kSaigaiDrawPeriod = 30;

// Only the key varies between calls, so callers keep their draws apart by adding different offsets
// to it.
std::int32_t SaigaiDraw(std::int32_t key) {
  return RandomKeyed(kSaigaiDrawBound, kSaigaiDrawPeriod, key, 0, 0, 0);
}

// Heavy snow falls only in the northern weather regions.
bool SaigaiSnowRegion(const CKuni* province) {
  // A province without a region counts as outside the snow area. Region 3 is missing from the list
  // on purpose of the test below: it is a set of indices, not the range 0..5.
  const CChihou* region = province->GetChihou();
  if (region == nullptr) return false;
  const std::int32_t index = region->GetIndex();
  return index == 0 || index == 1 || index == 2 || index == 4 || index == 5;
}

// The year's kind, or -1 for a year without disaster.
std::int32_t DrawSaigaiYearKind(std::int32_t key) {
  // The kinds are tried in a fixed order and the first that passes wins, so a bad harvest is drawn
  // only after the good harvest failed, and snow only after both. Equality passes: a draw of 30
  // against a parameter of 30 gives the kind.
  if (SaigaiDraw(key + 1) <= GetParam(ParamId::SAIGAI_HOUSAKU_KAKURITSU)) {
    return kSaigaiGoodHarvest;
  }
  if (SaigaiDraw(key + 2) <= GetParam(ParamId::SAIGAI_KYOUSAKU_KAKURITSU)) {
    return kSaigaiBadHarvest;
  }
  if (SaigaiDraw(key + 3) <= GetParam(ParamId::SAIGAI_GOUSETSU_KAKURITSU)) {
    return kSaigaiHeavySnow;
  }
  return kSaigaiNone;
}

// Decides one province for the year's kind. The province index is part of the key, so each
// province has its own draw, and the offsets 0, 1 and 2 follow the kind.
bool IsKuniStruck(const CKuni* province, std::int32_t kind, std::int32_t key) {
  const std::int32_t index = province->GetIndex();
  switch (kind) {
    case kSaigaiGoodHarvest:
      return SaigaiDraw(index + key) <= GetParam(ParamId::SAIGAI_HOUSAKU_KAKURITSU_KUNI);
    case kSaigaiBadHarvest:
      return SaigaiDraw(index + key + 1) <= GetParam(ParamId::SAIGAI_KYOUSAKU_KAKURITSU_KUNI);
    case kSaigaiHeavySnow:
      // The region is tested first, so no draw is made for a province outside the snow regions.
      return SaigaiSnowRegion(province) &&
             SaigaiDraw(index + key + 2) <= GetParam(ParamId::SAIGAI_GOUSETSU_KAKURITSU_KUNI);
    default:
      return false;
  }
}

// Two provinces are linked when each lists the other as neighbour.
bool IsSaigaiKuniLinked(const CKuni* a, const CKuni* b) {
  // Only b's list is searched here. The spreading loop takes b from a's own list, and the two
  // checks together make the link mutual. A province counts as linked to itself.
  if (a == nullptr || b == nullptr) return false;
  if (a == b) return true;
  const auto& list = b->Neighbours();
  return std::find(list.begin(), list.end(), a) != list.end();
}

// What tells one kind of disaster apart in its notice.
struct SaigaiNotice {
  std::int32_t kind;
  // Every listed month applies the disaster; only months[0] also posts the notice.
  std::array<std::int32_t, 3> months;  // the season's months, the first one first
  std::int32_t logMsg;
  // The province flag by which ReportSaigai finds the stricken provinces, read after
  // CollectSaigaiKyoten has applied the kind.
  std::int32_t kuniFlag;
  std::int32_t localMsg;
  std::int32_t allMsg;  // 0: always told locally
  std::int32_t picture;
  std::int32_t sound;
  std::int32_t mapEffect;
};

constexpr SaigaiNotice kHousakuNotice = {
    kSaigaiGoodHarvest, {9, 10, 11}, 19208, kKuniSaigaiGoodHarvest, 19209, 19271, 14108, 9, 49};
constexpr SaigaiNotice kKyousakuNotice = {
    kSaigaiBadHarvest, {9, 10, 11}, 19210, kKuniSaigaiBadHarvest, 19211, 19272, 14109, 10, 50};
// The season crosses the year's end, which is why months are looked up in a list and not compared
// as a range. With allMsg 0 the snow message is shown only when the player holds a base in a
// stricken province.
constexpr SaigaiNotice kGousetsuNotice = {
    kSaigaiHeavySnow, {12, 1, 2}, 19212, kKuniSaigaiHeavySnow, 19213, 0, 14110, 11, 50};

constexpr std::int32_t kSaigaiLogValue = 4;
constexpr std::int32_t kSaigaiSoundMode = 3;
constexpr std::int32_t kNoticeZoomLevel = 5;
constexpr std::int32_t kNoticeZoomLength = 500;
constexpr float kNoticePauseSeconds = 0.5f;

bool SaigaiKuniHoldsClanBase(const CKuni* province, const CSeiryoku* clan) {
  for (const CKyoten* base : province->Bases()) {
    if (base != nullptr && base->GetSeiryoku() == clan) return true;
  }
  return false;
}

// Does the monthly work of a season first and the first-month notice after it. The result tells
// the caller whether this call reached the map display, not whether a disaster exists.
bool ReportSaigai(const SaigaiNotice& notice, bool cameraSaved) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  CSeiryoku* player = GetPlayerSeiryoku();
  // Leaving here also skips the collection below, so without a player clan this call applies
  // nothing to the provinces.
  if (state == nullptr || player == nullptr) return false;
  const std::int32_t month = state->CurrentDate.month;
  if (std::find(notice.months.begin(), notice.months.end(), month) == notice.months.end()) {
    return false;
  }
  std::vector<CKyoten*> bases;
  // Called for its effect as well as its list: it applies the kind to the provinces. It must stay
  // ahead of the first-month check, or a harvest would act in month 9 but not in 10 and 11.
  const bool found = CollectSaigaiKyoten(bases, notice.kind);
  if (notice.kind == kSaigaiBadHarvest) {
    const std::int32_t loss = GetParam(ParamId::SAIGAI_TAMICHUU_SUB);
    for (CKyoten* base : bases) base->SubtractTamichuu(loss);
  }
  if (!found || month != notice.months[0]) return false;

  ISimPresentation& ui = GetSimPresentation();
  CGameDate yesterday;
  // The log entry is posted before the player's concern is examined, so it appears even when no
  // message follows.
  PostActionLogDatedText(GetYesterdayDate(yesterday), kSaigaiLogValue, 0,
                         ui.GetMsg(notice.logMsg, nullptr, 0));

  // The stricken provinces, and the main castles that show the map effect.
  std::int32_t count = 0;
  bool playerConcerned = false;
  std::vector<CKyoten*> castles;
  for (CKuni* province : world->GetKuniList()) {
    if (province == nullptr || !province->IsValid() || !province->GetFlag(notice.kuniFlag)) {
      continue;
    }
    ++count;
    if (SaigaiKuniHoldsClanBase(province, player)) playerConcerned = true;
    CKyoten* castle = province->GetMainCastle();
    // The limit holds for the castle list alone; count goes on for every stricken province, with
    // or without a main castle.
    if (castle != nullptr && castles.size() < static_cast<std::size_t>(kSaigaiKuniLimit)) {
      castles.push_back(castle);
    }
  }
  // With a parameter of 10, nine stricken provinces give the local message and ten the general
  // one. The general message is shown even if none of the player's bases is affected.
  const bool local =
      notice.allMsg == 0 || count < GetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI);
  if (local && !playerConcerned) return false;

  ui.PlaySe(notice.sound, 0, kSaigaiSoundMode);
  const std::string text = ui.GetMsg(local ? notice.localMsg : notice.allMsg, nullptr, 0);
  // The sound has already played at this point. False tells the caller that the camera was neither
  // saved nor moved.
  if (IsKaisenActive()) {
    ui.ShowPictureMessage(text.c_str(), notice.picture);
    return false;
  }
  // Skipped when an earlier notice saved the camera, so that the saved state stays the view from
  // before the first notice.
  if (!cameraSaved) SaveCameraForNotice();
  for (CKyoten* base : bases) ui.ShowMapObjectEffect(base, 0);
  ui.ShowPictureMessage(text.c_str(), notice.picture);
  ui.PlayKyotenEffects(notice.mapEffect, castles);
  ui.RefreshHud();
  return true;
}

}  // namespace

std::int32_t GetKuniSaigaiKind(const CKuni* province) {
  if (province == nullptr) return kSaigaiNone;
  // The signed cast turns the stored byte 255 back into -1; without it the value would never equal
  // kSaigaiNone.
  return static_cast<std::int8_t>(province->GetCondition());
}

void SetKuniSaigaiKind(CKuni* province, std::int32_t kind) {
  if (province != nullptr) province->SetCondition(static_cast<std::uint8_t>(kind));
}

// Works in three passes: clear all kinds, choose the struck provinces, then mark and spread.
// Before the starting month it returns without touching any province.
bool MonthStepSaigai(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return true;
  if (state->ElapsedMonths < GetParam(ParamId::H07_SAIGAI_KAISHI_MONTH_CNT)) return true;
  // The key comes from the elapsed time and the size of the clan list, so a change to either
  // shifts all draws of the year.
  const std::int32_t key =
      state->ElapsedTenDays + static_cast<std::int32_t>(world->GetSeiryokuList().size());

  // Clearing comes before the year's draw because a year without disaster returns right after it
  // and must not keep the previous kinds.
  for (CKuni* province : world->GetKuniList()) {
    if (province != nullptr && province->IsValid()) SetKuniSaigaiKind(province, kSaigaiNone);
  }
  const std::int32_t kind = DrawSaigaiYearKind(key);
  if (kind == kSaigaiNone) return true;

  // The struck provinces are decided first, then marked in list order, so that a province
  // reached by spreading never spreads itself.
  std::vector<CKuni*> struck;
  for (CKuni* province : world->GetKuniList()) {
    if (province == nullptr || !province->IsValid()) continue;
    if (province->GetIndex() >= kSaigaiKuniLimit) continue;
    if (IsKuniStruck(province, kind, key)) struck.push_back(province);
  }
  const std::int32_t spread = GetParam(ParamId::SAIGAI_KAKURITSU_DENPAN);
  for (CKuni* province : struck) {
    SetKuniSaigaiKind(province, kind);
    // Heavy snow stays in the provinces drawn for it; only harvests go on to the neighbours.
    if (kind == kSaigaiHeavySnow) continue;
    for (CKuni* neighbour : province->Neighbours()) {
      if (neighbour == nullptr || !neighbour->IsValid()) continue;
      if (!IsSaigaiKuniLinked(province, neighbour)) continue;
      // The key has no part for the source province, so a neighbour reached from two struck
      // provinces is drawn with the same key both times. It is also the key IsKuniStruck used for
      // that neighbour: index + key for kind 0, index + key + 1 for kind 1.
      if (SaigaiDraw(neighbour->GetIndex() + kind + key) <= spread) {
        SetKuniSaigaiKind(neighbour, kind);
      }
    }
  }
  return true;
}

// Appends without clearing, so the caller passes an empty list if it wants only this kind's bases.
// The result reports what this call found, not whether the list holds anything.
bool CollectSaigaiKyoten(std::vector<CKyoten*>& bases, std::int32_t kind) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  bool found = false;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || !IsActiveMapObject(base)) continue;
    CKuni* province = base->GetKuni();
    if (province == nullptr || GetKuniSaigaiKind(province) != kind) continue;
    bases.push_back(base);
    ApplyKuniSaigai(province, kind);
    found = true;
  }
  return found;
}

void SaveCameraForNotice() {
  const CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // Pushed before the zoom so that the state kept is the view from before the notice. Without a
  // game state the push is skipped, but the zoom and pause still run.
  if (state != nullptr) state->PushCameraState();
  ISimPresentation& ui = GetSimPresentation();
  ui.StartMapCameraZoom(kNoticeZoomLevel, kNoticeZoomLength);
  ui.WaitSeconds(kNoticePauseSeconds);
}

// Each of these returns false when it shows nothing on the map, even if cameraSaved was true, so a
// caller that chains them must combine the results and not overwrite the earlier one.
bool ReportHousaku(bool cameraSaved) { return ReportSaigai(kHousakuNotice, cameraSaved); }
bool ReportKyousaku(bool cameraSaved) { return ReportSaigai(kKyousakuNotice, cameraSaved); }
bool ReportGousetsu(bool cameraSaved) { return ReportSaigai(kGousetsuNotice, cameraSaved); }
