/*
 * Changes a clan's stock of a trait and marks districts whose facility can be upgraded, reporting
 * both to the player through a sound and the action log. GiveSeiryokuTokusei changes the stock
 * first and only then decides whether and how to report, so losses and computer clans' gains stay
 * silent. CheckKukakuConstruction asks IsKukakuReadyForUpgrade about each finished facility not
 * yet marked and keeps the mark in the district itself, which stops a later call from reporting it
 * again.
 */
#include "game/world/rules/clans/clan_tokusei_stock.h"

#include "game/command/domestic/kenchiku_candidates.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <string>

namespace {

constexpr std::int32_t kSeStockGained = 14;
constexpr std::int32_t kMsgStockTitle = 18831;
constexpr std::int32_t kMsgStockDetail = 16518;
constexpr std::int32_t kStockLogCategory = 4;
// Traits whose stock is always logged with the short entry.
constexpr std::int32_t kShortLogTokusei[] = {45, 47, 52};
constexpr std::int32_t kSeKukakuReady = 12;
constexpr std::int32_t kMsgKukakuReady = 19107;
// Facility kinds whose upgrade readiness needs only the first threshold and no upgrade kind.
constexpr std::int32_t kPlainUpgradeKinds[] = {9, 21, 33};
constexpr std::int32_t kKukakuReadyLevel = kenchiku_candidates::kUpgradeLevel;
constexpr std::int32_t kKukakuDevelopmentTypes = 3;

template <std::size_t N>
bool IsListedId(const std::int32_t (&ids)[N], std::int32_t id) {
  for (const std::int32_t listed : ids) {
    if (listed == id) return true;
  }
  return false;
}

// Without a world or game state the current date cannot be read, and the entry gets a
// default-constructed date.
CGameDate StockLogDate(bool past) {
  CGameDate date;
  if (past) return GetYesterdayDate(date);
  const CWorld* world = GetWorld();
  if (world != nullptr && world->GetGameState() != nullptr)
    date = world->GetGameState()->GetCurrentDate();
  return date;
}

// Goes by the current date even for a past change: at hour 0 of day 1 such a change takes the
// short entry although its date is the last day of the month before.
bool IsMonthFirstHour() {
  const CWorld* world = GetWorld();
  if (world == nullptr || world->GetGameState() == nullptr) return false;
  const CGameDate& today = world->GetGameState()->GetCurrentDate();
  return today.day == 1 && today.hour == 0;
}

// Whether the district's development reaches the share of its threshold that an upgrade
// needs.
bool IsKukakuReadyForUpgrade(const CKyoten* base, const CKukaku& district) {
  const CShisetsu* kind = district.facility.GetKindRecord();
  // The category of the first cell stands for the whole district; -1 means there is no usable
  // first cell.
  const std::int32_t type =
      district.cellCount > 0 && district.firstCell >= 0 && district.firstCell < CKyoten::kCellCount
          ? base->Cell(district.firstCell).category
          : -1;
  if (type >= kKukakuDevelopmentTypes) return false;
  const std::int32_t threshold = district.capacity[type == 0 ? 0 : type == 1 ? 1 : 2];
  // Also keeps the division below from dividing by zero.
  if (threshold <= 0) return false;
  std::int32_t points = 0;
  // The district's cells are one consecutive run; only those of the district's own type add their
  // value.
  for (std::int32_t i = 0; i < district.cellCount; ++i) {
    const std::int32_t cell = district.firstCell + i;
    if (cell < 0 || cell >= CKyoten::kCellCount) continue;
    if (base->Cell(cell).category == type) points += base->Cell(cell).value;
  }
  // Integer division rounds down: 119 points of 150 give 79 percent, which misses a requirement of
  // 80.
  const std::int32_t percent = points * 100 / threshold;
  if (IsListedId(kPlainUpgradeKinds, district.facility.kind))
    return percent >= GetParam(ParamId::NAISEI_H07_KENSETSU_IKICHI1);
  if (percent < GetParam(ParamId::NAISEI_H07_KENSETSU_IKICHI2)) return false;
  GameList<CShisetsu*> upgrades;
  ListShisetsuUpgrades(kind, &upgrades, base, nullptr);
  const std::int32_t region = GetKukakuRegion(&district);
  // One fitting upgrade is enough; an upgrade whose region is -1 fits every district.
  for (const CShisetsu* upgrade : upgrades) {
    const std::int32_t needed = GetShisetsuRegion(upgrade);
    if (needed == -1 || needed == region) return true;
  }
  return false;
}

}  // namespace

void GiveSeiryokuTokusei(CSeiryoku* clan, std::int32_t id, std::int32_t amount, bool past) {
  if (!IsValidRecord(clan)) return;
  const CTokusei* trait = LookupRecord<CTokusei>(id);
  if (trait == nullptr || id < 0 || id >= kTokuseiCount) return;
  // Read before the change, since the choice of log entry depends on what the clan held until now.
  const std::int32_t old = clan->GetTokuseiValue(id);
  clan->AddTokuseiValue(id, amount);
  if (!clan->IsPlayer() || amount <= 0) return;
  const std::int32_t category = trait->GetCategory();
  if (category == CTokusei::kCategoryRank || category == CTokusei::kCategoryOffice) return;
  ISimPresentation& ui = GetSimPresentation();
  if (!past) ui.PlaySe(kSeStockGained, 0, 3);
  CBushou* speaker = PickBestOfficer(clan->GetGundan(0), nullptr);
  const CGameDate date = StockLogDate(past);
  const MsgArg titleArgs[] = {MsgArg::Of(clan->GetDaimyou()), MsgArg::Text(trait->GetName())};
  const std::string title = ui.GetMsg(kMsgStockTitle, titleArgs, 2);
  // One condition is enough for the short entry. An unlisted trait gained on day 5 with none in
  // stock gets the detailed entry; a second gain while some is still held gets the short one.
  if (IsListedId(kShortLogTokusei, id) || old > 0 || IsMonthFirstHour()) {
    PostActionLogDated2(date, kStockLogCategory, 0, title.c_str(), clan);
    return;
  }
  const MsgArg detailArgs[] = {MsgArg::Of(speaker), MsgArg::Of(clan->GetDaimyou()),
                               MsgArg::Of(clan), MsgArg::Text(trait->GetName())};
  const std::string detail = ui.GetMsg(kMsgStockDetail, detailArgs, 4);
  PostActionLogDated(date, kStockLogCategory, 0, detail.c_str(), clan, speaker, title.c_str());
}

void CheckKukakuConstruction(CKyoten* base, bool notify) {
  if (base == nullptr || !base->IsOnMap() || !KyotenCanDevelop(base)) return;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    if (!district.IsValid() || district.facility.GetKindRecord() == nullptr) continue;
    if (district.facility.state != CKukakuShisetsu::kStateComplete) continue;
    // An already marked district is skipped, so it is neither counted nor reported again.
    if (district.furtherByte >= kKukakuReadyLevel) continue;
    if (!IsKukakuReadyForUpgrade(base, district)) continue;
    // The mark is set before notify is looked at: a district marked by a silent call is not
    // reported by a later call with notify while the mark stands.
    district.furtherByte = static_cast<std::uint8_t>(kKukakuReadyLevel);
    const CSeiryoku* clan = base->GetSeiryoku();
    const CShisetsu* kind = district.facility.GetKindRecord();
    // Goes on to the next district instead of returning, because the others still need their
    // marks.
    if (!notify || clan == nullptr || !clan->IsPlayer() || kind == nullptr) continue;
    ISimPresentation& ui = GetSimPresentation();
    ui.PlaySe(kSeKukakuReady, 0, 3);
    const MsgArg args[] = {MsgArg::Of(static_cast<const CMapObject*>(base)),
                           MsgArg::Text(kind->GetName())};
    PostActionLog(0, 0, ui.GetMsg(kMsgKukakuReady, args, 2), clan);
  }
}
