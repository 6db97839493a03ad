// The autumn harvest (see harvest.h).
#include "game/world/turn/harvest.h"

#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Credits each developable base's rice income to its corps, then clears the harvest byte of the
// clans and reports the player's total. The month step does the work in one pass over the bases
// and sums only what the player's lord corps gains; the report helper turns that sum into one
// action log entry. Both do nothing without a world.
constexpr std::int32_t kHarvestCurrentSeason = -1;
constexpr std::int32_t kHarvestLogCategory = 1;
constexpr std::int32_t kHarvestTitleMsg = 19238;
constexpr std::int32_t kHarvestTextMsg = 16803;
// The officer who reports when there is no game state to pick one from.
constexpr std::int32_t kHarvestFallbackReporter = 2328;

void ReportPlayerHarvest(std::int32_t total) {
  CWorld* world = GetWorld();
  CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || player == nullptr) return;
  CBushou* lord = player->GetDaimyou();
  // With a game state the reporter is picked from the player clan's corps 0; otherwise a fixed
  // officer id stands in.
  CBushou* reporter = world->GetGameState() != nullptr
                          ? PickBestOfficer(player->GetGundan(0), nullptr)
                          : world->GetBushou(kHarvestFallbackReporter);
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Number(total)};
  const std::string title = ui.GetMsg(kHarvestTitleMsg, titleArgs, 1);
  const MsgArg textArgs[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Number(total)};
  const std::string text = ui.GetMsg(kHarvestTextMsg, textArgs, 3);
  CGameDate yesterday;
  // The entry carries the date of the day before, not the day on which this step runs.
  PostActionLogDated(GetYesterdayDate(yesterday), kHarvestLogCategory, 0, text.c_str(), player,
                     lord, title.c_str());
}

}  // namespace

bool MonthStepShuukaku(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  if (world == nullptr) return true;
  // Summed in 64 bits, so that many large incomes cannot overflow before the clamp at the report.
  std::int64_t playerTotal = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    if (!KyotenCanDevelop(base)) continue;
    const std::int32_t amount = CalcRiceIncomeOfBase(base, kHarvestCurrentSeason, nullptr);
    if (amount <= 0) continue;
    CGundan* corps = base->GetGundan();
    AddGundanHyourou(corps, amount);
    // The sum and the harvest score exclude each other: a corps that fails this test, even one of
    // the player's clan, gets the score and stays out of the report.
    if (corps != nullptr && corps->IsPlayerLordCorps()) {
      playerTotal += amount;
    } else if (corps != nullptr) {
      corps->AddHarvestScore(amount);
    }
  }
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    if (clan != nullptr) clan->SetHarvestByte(0);
  }
  if (playerTotal >= 1) {
    // The report takes a 32-bit number, so a total of 3000000000 is shown as 2147483647 instead of
    // wrapping to a negative one.
    ReportPlayerHarvest(static_cast<std::int32_t>(
        std::min<std::int64_t>(playerTotal, std::numeric_limits<std::int32_t>::max())));
  }
  return true;
}
