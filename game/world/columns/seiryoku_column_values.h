// The quantities of the clan columns computed over a clan's bases and corps, the clan figure the
// save header keeps, and the seam through which the title sequence's set-up data changes which
// bases some of those sums count.
#pragma once

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"

#include <cstdint>

// The set-up data of the title sequence (scene 2): its override flag and its override map from a
// clan to a value (1 marks the clan). The start-up scenes answer it; without an answer there is
// no override.
class IClanSetupOverride {
 public:
  virtual bool IsOverrideSet() const = 0;
  virtual std::int32_t GetOverrideValue(const CSeiryoku* clan) const = 0;

 protected:
  ~IClanSetupOverride() = default;
};
// Installs the answer (null removes it); returns the previous one.
const IClanSetupOverride* SetClanSetupOverride(const IClanSetupOverride* source);
// The answer while scene 2 is current and its override flag is set; null otherwise.
const IClanSetupOverride* ActiveClanSetupOverride();

// Sums above this are shown, compared and returned as it.
inline constexpr std::int32_t kClanColumnSumCap = 99999999;
std::int32_t CapClanColumnSum(std::int64_t sum);

// Whether a base counts in the overridden sums: main castles always; another base not when the
// override marks the clan owning the main castle of the base's country.
bool CountsUnderSetupOverride(const IClanSetupOverride& setup, const CKyoten& base);

// Calls visit for every base of the clan, corps by corps in member order.
template <class Visit>
void ForEachClanBase(const CSeiryoku& clan, Visit visit) {
  for (const CGundan* corps : clan.GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases())
      if (base != nullptr) visit(*base);
  }
}

// The growth figure of the coming autumn harvest: the clan's stored harvest value plus its
// effect 3 for every month left until the harvest (8 - month + 1 up to July, else 20 - month + 1).
std::int32_t ClanHarvestGrowthFigure(const CSeiryoku* clan);

// The column values the clan figure and the message texts read.
std::int32_t ClanTroopTotal(const CSeiryoku& clan);
std::int32_t ClanIncome(const CSeiryoku& clan);
std::int32_t ClanHarvest(const CSeiryoku& clan, std::int32_t season);
std::int32_t ClanComingHarvest(const CSeiryoku& clan);
// The officers the clan's officer cursor reaches (filter 0).
std::int32_t ClanOfficerCount(const CSeiryoku& clan);
