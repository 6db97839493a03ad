// The clan power score and the development room.
#include "game/world/turn/seiryoku_power.h"

#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::int32_t kPowerScoreMean = 50;
constexpr std::int32_t kPowerScoreSpread = 10;
constexpr std::uint32_t kDistrictLevelBits = 5;
constexpr std::uint32_t kDistrictLevelMask = (1u << kDistrictLevelBits) - 1;

// Reaches the bases through the clan's corps, so a base that belongs to none of them is not
// counted.
template <class F>
void ForEachClanKyoten(const CSeiryoku* clan, F&& f) {
  for (const CGundan* corps : clan->GetGundanList()) {
    for (const CKyoten* base : corps->MemberBases()) f(*base);
  }
}

std::int32_t DomesticTotal(const CSeiryoku* clan) {
  std::int32_t total = 0;
  ForEachClanKyoten(clan, [&total](const CKyoten& base) {
    total += base.GetShougyou() + base.GetKokudaka() + base.GetHeishitsu();
  });
  return total;
}

// Three five-bit levels are packed in flags at shifts 0, 5 and 10. With 3, 7 and 2 stored there,
// flags holds 3 + 224 + 2048 = 2275 and the result is 7.
std::int32_t HighestDistrictLevel(const CKukaku& district) {
  std::int32_t highest = 0;
  for (std::uint32_t shift = 0; shift < 3 * kDistrictLevelBits; shift += kDistrictLevelBits)
    highest =
        std::max(highest, static_cast<std::int32_t>(district.flags >> shift & kDistrictLevelMask));
  return highest;
}

}  // namespace

std::int32_t SeiryokuPowerScore(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  if (!IsValidRecord(clan) || world == nullptr) return 0;
  std::array<std::int32_t, CSeiryoku::kCount> totals{};
  std::array<std::int32_t, CSeiryoku::kCount> deviations{};
  std::int32_t validClans = 0;
  std::int32_t sum = 0;
  // An index out of range becomes kCount, one past the last slot, which the size checks below then
  // reject.
  auto slotOf = [](const CSeiryoku* c) {
    const std::int32_t id = c->GetIndex();
    return static_cast<std::size_t>(id >= 0 && id < CSeiryoku::kCount ? id : CSeiryoku::kCount);
  };
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    const std::size_t slot = slotOf(other);
    if (!IsValidRecord(other) || slot >= totals.size()) continue;
    totals[slot] = DomesticTotal(other);
    sum += totals[slot];
    ++validClans;
  }
  if (validClans == 0) return 0;
  const std::int32_t mean = sum / validClans;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    const std::size_t slot = slotOf(other);
    if (IsValidRecord(other) && slot < totals.size()) deviations[slot] = totals[slot] - mean;
  }
  std::int64_t squares = 0;
  // The squares are summed in 64 bits because a deviation above 46340 already overflows 32 bits
  // when squared. Slots without a valid clan stay 0 and add nothing.
  for (std::int32_t d : deviations) squares += static_cast<std::int64_t>(d) * d;
  const auto root = static_cast<std::int32_t>(std::sqrt(static_cast<double>(squares)));
  const std::size_t own = slotOf(clan);
  // The root is 0 when every clan equals the mean, for example when only one clan is left, and the
  // division below could not be done.
  if (root == 0 || own >= deviations.size()) return 0;
  // Totals 100, 200 and 300 give mean 200, deviations -100, 0 and 100 and a root of 141, so the
  // scores are 43, 50 and 57. No deviation exceeds the root, which keeps the score within 40 to
  // 60.
  return kPowerScoreMean + deviations[own] * kPowerScoreSpread / root;
}

std::int32_t SeiryokuDevelopmentRoom(const CSeiryoku* clan) {
  if (!IsValidRecord(clan)) return 0;
  std::int32_t room = 0;
  ForEachClanKyoten(clan, [&room](const CKyoten& base) {
    // Surpluses offset room: 200 below the kokudaka maximum, 100 below commerce and 50 above
    // barracks give 250.
    room += base.GetKokudakaMax() - base.GetKokudaka() + base.GetShougyouMax() -
            base.GetShougyou() + base.GetEffectiveHeishitsuMax() - base.GetHeishitsu();
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      const CKukaku& district = base.District(d);
      // An unbuilt district of 4 cells whose highest level is 6 adds 24; a built one adds nothing
      // here.
      if (!district.IsBuilt() && district.cellCount > 0)
        room += district.cellCount * HighestDistrictLevel(district);
    }
  });
  return room;
}
