// The discovery of gold and silver (see kingin_hakken.h).
#include "game/world/turn/kingin_hakken.h"

#include "game/ai/analysis/clan_ai_level.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include "lib/owinsys/system/random.h"

#include <string>
#include <vector>

namespace {

// Brings undiscovered mines to light at month start: the step gathers the linked buildings of the
// two mine kinds, passes over those already standing, and takes the base nearest to each of the
// rest. That base's flag, or failing it a keyed random draw, decides whether the mine is found. A
// find goes through FoundKinginMine, which completes the building, attaches it to the base and
// posts the report last. The mine's build state is the only record of an earlier find that the
// step consults.
constexpr std::int32_t kKinginGoldMine = 56;
constexpr std::int32_t kKinginDiscoveryFlag = 9;
constexpr std::int32_t kKinginDrawBound = 100;
constexpr std::int32_t kKinginDrawPeriod = 30;
constexpr std::int32_t kKinginMonthsPerYear = 12;
constexpr std::int32_t kKinginLogCategory = 0;

struct KinginTexts {
  std::int32_t title;
  std::int32_t body;
};
constexpr KinginTexts kKinginGoldTexts = {17469, 15899};
constexpr KinginTexts kKinginSilverTexts = {17470, 15900};

void LogKinginFind(const CShisetsuObj* mine, CKyoten* base) {
  CGundan* corps = base->GetGundan();
  // By now the mine is already completed and attached, so this test silences only the report. A
  // base without a corps gets none either.
  if (corps == nullptr || !corps->IsPlayerLordCorps()) return;
  CSeiryoku* clan = base->GetSeiryoku();
  const KinginTexts& texts =
      mine->IsKindId(kKinginGoldMine) ? kKinginGoldTexts : kKinginSilverTexts;
  CBushou* reporter = PickBestOfficer(corps, nullptr);
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  const auto* site = static_cast<const CMapObject*>(base);
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg titleArgs[] = {MsgArg::Of(site)};
  const std::string title = ui.GetMsg(texts.title, titleArgs, 1);
  const MsgArg bodyArgs[] = {MsgArg::Of(reporter), MsgArg::Of(lord), MsgArg::Of(site)};
  const std::string body = ui.GetMsg(texts.body, bodyArgs, 3);
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kKinginLogCategory, 0, body.c_str(), clan,
                     reporter, title.c_str());
}

// A mine that already stands has been found before: finding it again would only repeat
// its report every month.
bool IsKinginMineFound(const CShisetsuObj* mine) {
  return mine->GetBuildState() == CShisetsuObj::kStateStanding;
}

}  // namespace

std::int32_t KinginHakkenYears(std::int32_t option) {
  switch (option) {
    case 0:
      return 3;
    case 1:
      return 2;
    default:
      return 1;
  }
}

std::int32_t KinginHakkenChance(std::int32_t aiLevel) {
  // A negative level also lands in the default and so gets the same parameter as 3 and above.
  switch (aiLevel) {
    case 0:
      return GetParam(ParamId::H07_KINGIN_HAKKEN_KEISUU_C);
    case 1:
      return GetParam(ParamId::H07_KINGIN_HAKKEN_KEISUU_B);
    case 2:
      return GetParam(ParamId::H07_KINGIN_HAKKEN_KEISUU_A);
    default:
      return GetParam(ParamId::H07_KINGIN_HAKKEN_KEISUU_S);
  }
}

void FoundKinginMine(CShisetsuObj* mine, CKyoten* base) {
  if (mine == nullptr || base == nullptr) return;
  CompleteBuilding(mine);
  AttachShisetsuToKyoten(mine, base);
  LogKinginFind(mine, base);
}

bool MonthStepKinginHakken(MonthTurn& turn) {
  static_cast<void>(turn);
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return true;
  std::vector<CShisetsuObj*> mines;
  for (CShisetsuObj* building : world->GetShisetsuObjList()) {
    if (building != nullptr && building->IsKind56or57() && building->IsLinkedToKyoten()) {
      mines.push_back(building);
    }
  }
  if (mines.empty()) return true;
  const std::int32_t years = KinginHakkenYears(CSystemConfig::GetInstance().GetOption4());
  // Both divisions drop the remainder, so this turns true at exactly years * 12 months. With 3
  // years, 35 months give 35 / 12 = 2 and 2 / 3 = 0, while 36 give 3 / 3 = 1.
  const bool longEnough = state->ElapsedMonths / kKinginMonthsPerYear / years > 0;
  for (CShisetsuObj* mine : mines) {
    if (IsKinginMineFound(mine)) continue;
    CKyoten* base = FindNearestKyoten(mine->GetMapPoint());
    // The base is chosen by distance from the mine, and skipping it here leaves the mine for a
    // later month even if the base carries the flag.
    if (base == nullptr || IsInKaisen(base)) continue;
    // The flag settles the matter alone: neither the years played, nor the owner, nor the draw is
    // looked at. It is read here, not cleared.
    bool found = base->TestFlag(kKinginDiscoveryFlag);
    if (!found && !base->IsPlayerClan() && longEnough) {
      const std::int32_t chance = KinginHakkenChance(GetClanAiLevel(base->GetSeiryoku()));
      // The mine's index is part of the key, to tell the draws of different mines apart. A draw
      // equal to the chance misses: a chance of 5 needs a draw below 5.
      found = RandomKeyed(kKinginDrawBound, kKinginDrawPeriod, mine->GetIndex(), 0, 0, 0) < chance;
    }
    if (found) FoundKinginMine(mine, base);
  }
  return true;
}
