// National power, diplomatic income and diplomacy targets.
#include "game/ai/kokuryoku.h"

#include "game/ai/attitude.h"
#include "game/ai/clan_relations.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// Rates a clan's power from its bases, lists the clans near enough for diplomacy and adds up the
// income the player's clan draws from the others. The total asks every other valid clan for its
// share, which joins that clan's friendship, its power and a reach percentage in one formula. Clan
// effect 32 replaces the distance test in both the target list and the income, unless the list is
// called with force. Results are computed afresh on each call; only the ledger entry is kept.
constexpr std::int32_t kKokuryokuReachEffect = 32;
constexpr std::int32_t kGaikouIncomeEffect = 27;
constexpr std::int32_t kGaikouIncomeTotal = 3;
constexpr std::int32_t kGaikouIncomeMinFriendship = 20;

// One base of any corps is enough. The limit is a squared distance and is inclusive: with a reach
// of 5, an offset of (3, 4) gives 25 <= 25 and counts as near.
bool IsGaikouObjectNear(const CMapObject& object, const CSeiryoku& clan, std::int64_t limit) {
  const MapPoint p = object.GetPosition();
  for (const CGundan* corps : clan.GetGundanList()) {
    for (const CKyoten* base : corps->MemberBases()) {
      const MapPoint q = base->GetPosition();
      const std::int64_t dx = std::int64_t{p.x} - q.x;
      const std::int64_t dy = std::int64_t{p.y} - q.y;
      if (dx * dx + dy * dy <= limit) return true;
    }
  }
  return false;
}

}  // namespace

std::int32_t CalcKokuryoku(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  const std::int32_t all = clan->CountKyoten(false);
  const std::int32_t honjou = clan->CountHonjou();
  // The full count is taken to include the honjou, so they are subtracted before the second
  // weight: 5 bases with 2 honjou give 2 of the first weight and 3 of the second.
  return honjou * GetParam(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU) +
         (all - honjou) * GetParam(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU);
}

void CollectGaikouTargetClans(GameList<CSeiryoku*>& out, const CSeiryoku* clan, bool force) {
  out.clear();
  if (clan == nullptr) return;
  const std::int64_t reach = GetParam(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI);
  const std::int64_t limit = reach * reach;
  const bool everywhere = GetClanEffect(clan, kKokuryokuReachEffect, false) != 0 && !force;
  // A clan is listed at most once: a flag per clan id keeps the walk linear.
  bool listed[CSeiryoku::kCount] = {};
  auto visit = [&](const CMapObject* object) {
    if (object == nullptr) return;
    CSeiryoku* owner = object->GetSeiryoku();
    if (owner == nullptr || owner == clan) return;
    const std::int32_t id = owner->GetIndex();
    // Only a near object marks its owner, so a clan whose first base is too far can still enter
    // through a later base, tribe or unit.
    if (id < 0 || id >= CSeiryoku::kCount || listed[id]) return;
    if (everywhere || IsGaikouObjectNear(*object, *clan, limit)) {
      listed[id] = true;
      out.push_back(owner);
    }
  };
  const CWorld& world = *GetWorld();
  for (const CKyoten* base : world.GetKyotenList()) visit(base);
  for (const CKokujin* tribe : world.GetKokujinList()) visit(tribe);
  for (const CButai* unit : world.GetButaiList()) visit(unit);
}

std::int32_t GaikouIncomeFormula(std::int32_t friendship, std::int32_t power, std::int32_t reach,
                                 bool liveEffect) {
  const std::int32_t effect = GetClanEffect(GetPlayerSeiryoku(), kGaikouIncomeEffect, liveEffect);
  if (friendship < kGaikouIncomeMinFriendship) return 0;
  // The divisor's legal range includes 0: the power multiplier is then 1.
  const std::int32_t divisor = GetParam(ParamId::GAIKOU_H07ZV_SHUUNYUU_KEISAN_3);
  std::int32_t m = divisor != 0 ? std::max(power / divisor, 1) : 1;
  m = std::min(m, GetParam(ParamId::GAIKOU_H07ZV_SHUUNYUU_KEISAN_2));
  std::int64_t v =
      (std::int64_t{GetParam(ParamId::GAIKOU_H07_SHUUNYUU_KEISAN_0)} * friendship / 100 +
       GetParam(ParamId::GAIKOU_H07_SHUUNYUU_KEISAN_1)) *
      m;
  // Each division truncates, so the order matters. With KEISAN_0 at 200, KEISAN_1 at 10,
  // friendship 50 and m 3, v is 330; an effect of 20 makes it 396, and a reach of 50 leaves 198.
  v = v * (effect + 100) / 100;
  return static_cast<std::int32_t>(v * reach / 100);
}

std::int32_t CalcGaikouIncomeFrom(const CSeiryoku* p, const CSeiryoku* x, bool liveEffect) {
  if (x == nullptr || x->GetAttitude() == static_cast<std::int32_t>(GaikouStance::Danzetsu))
    return 0;
  bool inReach = false;
  if (p != nullptr && p != x) {
    inReach = GetClanEffect(p, kKokuryokuReachEffect, false) != 0 ||
              IsWithinReach(p, x, GetParam(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI));
  }
  // Distance lowers or raises the share by this percentage but does not cut it off; a null p also
  // takes this branch.
  const std::int32_t r = inReach ? 100 : GetParam(ParamId::GAIKOU_H07ZV_SHUUNYUU_RANGE_LIMIT);
  return GaikouIncomeFormula(GetFriendship(x, p), CalcKokuryoku(x), r, liveEffect);
}

std::int32_t CalcGaikouIncome(CExpenseLedger* ledger, bool liveEffect) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr) return 0;
  std::int32_t total = 0;
  for (const CSeiryoku* x : GetWorld()->GetSeiryokuList())
    if (x != player && IsValidRecord(x)) total += CalcGaikouIncomeFrom(player, x, liveEffect);
  // The total is booked even when it is 0; a null ledger gives the figure without booking it.
  if (ledger != nullptr) ledger->AddTotal(kGaikouIncomeTotal, total);
  return total;
}
