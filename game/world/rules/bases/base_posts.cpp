/*
 * Keeps a base's development officer and castellan filled, reading mainly its residents of
 * category 0 and writing the result back into the base. The Pick functions make the choice but may
 * leave a fitting holder in place; the Ensure functions first test the holder against the resident
 * list and call a Pick function only when that fails. The Refresh functions run the development
 * post before the castellan's. A change of castellan also rewrites loyalty factors, for the old
 * and new holders and for the other residents.
 */
#include "game/world/rules/bases/base_posts.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kFloodControlTokusei = 24;
constexpr std::int32_t kAdministratorTokusei = 25;
constexpr std::int32_t kDiplomatTokusei = 27;

// Null gives false, which PickJoushu relies on when the clan has no lord.
bool StandsAtBase(const CBushou* officer, const CKyoten* base) {
  return officer != nullptr && officer->location.GetKyotenRaw() == base;
}

// The percentage is never divided out because only the order of scores matters. With a trait
// parameter of 20, politics 80 scores 80 * 120 = 9600 and beats politics 90 without traits at
// 9000.
std::int32_t DevelopmentScore(const CBushou* officer) {
  std::int32_t percent = 100;
  if (officer->HasTokusei(kFloodControlTokusei) != 0)
    percent += GetParam(ParamId::NAISEI_H07_BUGYO_CHISUIKOUSYA);
  if (officer->HasTokusei(kAdministratorTokusei) != 0)
    percent += GetParam(ParamId::NAISEI_H07_BUGYO_RISYOKUTATSUJIN);
  if (officer->HasTokusei(kDiplomatTokusei) != 0)
    percent -= GetParam(ParamId::NAISEI_H07_BUGYO_GAIKOUJYUTSU);
  return officer->GetSeiji() * percent;
}

std::int32_t CastellanTraitValue() {
  CWorld* world = GetWorld();
  const CTokusei* trait = world != nullptr ? world->GetTokusei(kCastleLordBonusTokusei) : nullptr;
  return trait != nullptr ? trait->GetValue(0) : 0;
}

}  // namespace

CBushou* PickKaihatsuBushou(CKyoten* base) {
  if (base == nullptr || base->GetSeiryoku() == nullptr) return nullptr;
  CBushou* current = base->GetKaihatsuBushou();
  // A fully developed base only stays vacant here; one that already has an officer goes on to the
  // checks below.
  if (current == nullptr && IsFullyDeveloped(base)) return nullptr;
  if (current != nullptr && StandsAtBase(current, base)) return current;
  const CBushou* lord = base->GetSeiryoku()->GetDaimyou();
  std::vector<CBushou*> candidates;
  for (CBushou* resident : *base->Residents(0)) {
    // The lord and officers tied to an order are passed over; the lord is considered again only
    // when no candidate is left.
    if (resident == nullptr || resident == lord || resident->GetMeirei() != nullptr ||
        resident->location.GetKind() == EntityKind::Meirei) {
      continue;
    }
    candidates.push_back(resident);
  }
  CBushou* chosen = nullptr;
  if (!candidates.empty()) {
    // The stable sort leaves equal scores in resident order, so the earlier resident wins a tie.
    std::stable_sort(candidates.begin(), candidates.end(), [](const CBushou* a, const CBushou* b) {
      return DevelopmentScore(a) > DevelopmentScore(b);
    });
    chosen = candidates.front();
  } else if (lord != nullptr && StandsAtBase(lord, base) && lord->GetMeirei() == nullptr &&
             lord->IsGeneral()) {
    chosen = const_cast<CBushou*>(lord);
  }
  // Stored even when null, so an absent officer loses the post if nobody can replace him.
  base->SetKaihatsuBushou(chosen);
  return chosen;
}

CBushou* PickKaihatsuBushou(const CKyoten* base, std::int32_t kind) {
  if (base == nullptr) return nullptr;
  GameList<CBushou*> officers;
  CollectObjectsAt(base, &officers, 0);
  CBushou* best = nullptr;
  std::int32_t bestAptitude = 0;
  for (CBushou* officer : officers) {
    if (officer == nullptr) continue;
    const std::int32_t aptitude = GetOfficerDevelopmentFactor(kind, officer);
    // The null test lets the first officer in whatever his aptitude, even zero; the id test makes
    // the result independent of list order.
    if (best == nullptr || aptitude > bestAptitude ||
        (aptitude == bestAptitude && officer->GetIndex() < best->GetIndex())) {
      best = officer;
      bestAptitude = aptitude;
    }
  }
  return best;
}

CBushou* EnsureKaihatsuBushou(CKyoten* base) {
  if (base == nullptr) return nullptr;
  CBushou* current = base->GetKaihatsuBushou();
  const GameList<CBushou*>& residents = *base->Residents(0);
  if (current != nullptr &&
      std::find(residents.begin(), residents.end(), current) != residents.end()) {
    return current;
  }
  return PickKaihatsuBushou(base);
}

CBushou* PickJoushu(CKyoten* base, CBushou* forced) {
  if (base == nullptr || !base->IsOnMap()) return nullptr;
  CBushou* current = base->GetJoushu();
  const CSeiryoku* clan = base->GetSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  CBushou* choice = forced;
  if (forced == nullptr) {
    // A present lord reopens the choice unless he is the castellan himself. A forced officer
    // bypasses this test.
    if (current != nullptr && current->IsGeneral() && StandsAtBase(current, base) &&
        (current == lord || !StandsAtBase(lord, base))) {
      return current;
    }
    std::vector<const CBushou*> serving;
    for (const CBushou* resident : *base->Residents(0)) {
      if (resident != nullptr && resident->IsGeneral()) serving.push_back(resident);
    }
    choice = const_cast<CBushou*>(FindSeiryokuNearestBushou(serving, false));
  }
  // An unchanged castellan returns before any loyalty factor is written.
  if (choice == current) return choice;
  // The post changes hands first, because the next test asks whether the former holder still
  // counts as a castellan.
  base->SetJoushu(choice);
  if (current != nullptr && !current->IsJoushu())
    SetChuuseiHosei(current, ChuuseiHosei::Castellan, 0);
  if (choice != nullptr && !choice->IsDaimyou())
    SetChuuseiHosei(choice, ChuuseiHosei::Castellan, GetParam(ParamId::CHUUSEI_H07_JOUSHU_HOSEI));
  const bool bonus = choice != nullptr && choice->HasTokusei(kCastleLordBonusTokusei) != 0;
  const std::int32_t value = bonus ? CastellanTraitValue() : 0;
  // Without the trait the value is 0, which overwrites what an earlier castellan's trait gave the
  // residents. A castellan with the trait is skipped, as is a lord.
  for (CBushou* resident : *base->Residents(0)) {
    if (resident == nullptr || resident->IsDaimyou() || (bonus && resident == choice)) continue;
    SetChuuseiHosei(resident, ChuuseiHosei::CastellanTrait, value);
  }
  return choice;
}

CBushou* EnsureBasePosts(CKyoten* base) {
  if (base == nullptr) return nullptr;
  EnsureKaihatsuBushou(base);
  CBushou* current = base->GetJoushu();
  const GameList<CBushou*>& residents = *base->Residents(0);
  if (IsValidRecord(current) &&
      std::find(residents.begin(), residents.end(), current) != residents.end()) {
    return current;
  }
  return PickJoushu(base, nullptr);
}

CBushou* RefreshBasePosts(CKyoten* base, CBushou* forced) {
  if (base == nullptr || base->GetSeiryoku() == nullptr) return nullptr;
  PickKaihatsuBushou(base);
  return PickJoushu(base, forced);
}

// A null base needs no test here, since both functions called return null for it.
CBushou* RefreshBasePostsKeepKaihatsu(CKyoten* base, CBushou* forced, bool keepDevelopment) {
  if (!keepDevelopment) EnsureKaihatsuBushou(base);
  return PickJoushu(base, forced);
}
