/*
 * Combines lower-level officer and clan setters into three rules: settling an officer at a base,
 * renaming and re-cresting a clan under a new lord, and testing an officer's trait count against
 * the limit. Enlisting is a fixed sequence in which the corps is set first and the posts and
 * loyalty factors are worked out from the result. Renaming settles the crest before the house
 * code, because the code is looked up from the crest. The two lookups at the top tell which crests
 * and codes valid clans already hold.
 */
#include "game/world/rules/clans/clan_rules.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"
#include "game/world/world_record.h"
#include "lib/owinsys/system/random.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kLastTableCrest = 250;
constexpr std::int32_t kLastLineageCrest = 240;
constexpr std::int32_t kFirstFreeCrest = 241;
constexpr std::int32_t kHouseCodes = 251;

// Without a world no crest counts as held. Records that are not valid are passed over, so a fallen
// clan's crest is free again.
bool IsCrestHeld(std::int32_t crest, const CSeiryoku* except) {
  CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    if (clan != except && IsValidRecord(clan) && clan->GetKamon() == crest) return true;
  }
  return false;
}

bool IsHouseCodeHeld(std::int32_t code) {
  CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CSeiryoku* clan : world->GetSeiryokuList()) {
    if (IsValidRecord(clan) && clan->GetHouseCode() == code) return true;
  }
  return false;
}

}  // namespace

void EnlistBushouAtKyoten(CBushou* officer, CKyoten* base) {
  if (officer == nullptr || base == nullptr) return;
  // The transfer has to come first, since the posts and the clan-status factors below are read
  // from the officer in his new place.
  SetBushouGundan(officer, base->GetGundan());
  officer->SetJoinDate(GetTodayDate());
  SyncKahouOwner(officer);
  GrowTokusei(GrowTokuseiRequest{.officer = officer});
  if (base->GetSeiryoku() != nullptr) {
    PickKaihatsuBushou(base);
    PickJoushu(base, nullptr);
  }
  SetClanStatusLoyaltyFactors(officer, officer->GetSeiryoku(), false);
  // The call above uses the form for existing members, which leaves the Castellan factor alone. An
  // officer who now holds the castle gets it here, unless he is the lord.
  if (officer->IsJoushu() && !officer->IsDaimyou())
    SetChuuseiHosei(officer, ChuuseiHosei::Castellan, GetParam(ParamId::CHUUSEI_H07_JOUSHU_HOSEI));
}

void UpdateSeiryokuNameAndKamon(CBushou* oldLord, CBushou* newLord, CSeiryoku* clan) {
  if (newLord == nullptr || clan == nullptr) return;
  if (oldLord == nullptr ||
      std::strcmp(oldLord->GetFamilyNameText(), newLord->GetFamilyNameText()) != 0) {
    clan->SetNameFromDaimyou();
  }
  const std::int32_t oldCrest = clan->GetKamon();
  std::int32_t crest = oldCrest;
  // Crests up to 250 are left alone. A clan with crest 300 takes crest 37 from a lord of lineage
  // 37, while a lord of lineage 600 sends it to the free crests 241 to 250.
  if (oldCrest > kLastTableCrest) {
    if (newLord->lineage <= kLastLineageCrest) {
      crest = newLord->lineage;
    } else {
      std::vector<std::int32_t> free;
      for (std::int32_t c = kFirstFreeCrest; c <= kLastTableCrest; ++c) {
        if (!IsCrestHeld(c, nullptr)) free.push_back(c);
      }
      // With every free crest taken the clan keeps the crest it has.
      if (!free.empty()) {
        const std::int32_t n = static_cast<std::int32_t>(free.size());
        crest = free[static_cast<std::size_t>(
            RandomKeyed(n, 1, oldCrest, newLord->lineage, clan->GetIndex(), 0))];
      }
    }
  }
  clan->SetKamon(crest);
  IBushouRuleHooks* hooks = GetBushouRuleHooks();
  // The range test keeps a crest above 250, possible when no free one was left, away from the
  // table. The result is then -1 and a code is drawn instead.
  const std::int32_t tableCode = hooks != nullptr && crest >= 0 && crest <= kLastTableCrest
                                     ? hooks->GetCrestHouseCode(crest)
                                     : -1;
  if (tableCode >= 0) {
    clan->SetHouseCode(tableCode);
    return;
  }
  // A drawn code that no live clan holds; when all 251 are held the last draw stands.
  std::int32_t code = RandomInt(kHouseCodes);
  // The redraws stop after 2510 tries, so the loop ends even with every code taken. The clan's own
  // present code counts as held too when the clan is in the world's list.
  for (std::int32_t tries = 0; tries < 10 * kHouseCodes && IsHouseCodeHeld(code); ++tries)
    code = RandomInt(kHouseCodes);
  clan->SetHouseCode(code);
}

bool CanLearnMoreTokusei(const CBushou* officer) {
  if (officer == nullptr) return false;
  CWorld* world = GetWorld();
  if (world == nullptr) return true;
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (!IsValidRecord(trait) || officer->HasTokusei(id) == 0) continue;
    const std::int32_t category = trait->GetCategory();
    // Traits of the rank and office categories do not use up the limit. An officer with 19 others
    // may learn one more, and one with 20 may not, however many rank or office traits he has.
    if (category != CTokusei::kCategoryRank && category != CTokusei::kCategoryOffice) ++count;
  }
  return count < kMaxOrdinaryTokusei;
}
