// The officer columns' shared tests and comparison tiers.
#include "game/world/columns/bushou_column_conventions.h"

#include "game/resource/text_encoding.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint16_t kBushouShownBits = 0x7;

column_tier BushouColumnTierOf(bool aFirst, bool bFirst) {
  if (aFirst == bFirst) return column_tier::kTied;
  return aFirst ? column_tier::kBefore : column_tier::kAfter;
}

// The name key composed in the caller's buffer: a comparator takes no scratch text, so a
// getter's text that a caller holds survives any number of comparisons.
void BushouNameKeyInto(std::array<char, TextBufferRing::kChars>& key, const CBushou& officer) {
  if (officer.IsSingleWordName())
    StrPrintfN(key.data(), key.size(), "%s%s", officer.familyName, officer.givenName);
  else
    StrPrintfN(key.data(), key.size(), "%s", officer.givenName);
  CopyWithoutMacrons(key.data(), key.data());
}

}  // namespace

bool IsBushouShown(const CBushou& officer) {
  return (static_cast<std::uint16_t>(officer.revealMask) & kBushouShownBits) == kBushouShownBits;
}

bool IsBushouUnlocked(const CBushou& officer) {
  return CSystemConfig::GetInstance().GetAchievements().IsOfficerRegistered(officer.GetIndex());
}

const char* GetBushouNameKeyText(const CBushou& officer) { return officer.GetGivenNameText(); }

int CompareBushouNameKeys(const CBushou& a, const CBushou& b) {
  std::array<char, TextBufferRing::kChars> keyA;
  std::array<char, TextBufferRing::kChars> keyB;
  BushouNameKeyInto(keyA, a);
  BushouNameKeyInto(keyB, b);
  // strcmp compares as unsigned bytes; a lead byte and its trail in turn order a double-byte
  // character exactly as comparing it whole does.
  return std::strcmp(keyA.data(), keyB.data());
}

column_tier ShownFirstTier(const CBushou& a, const CBushou& b) {
  return BushouColumnTierOf(!IsBushouShown(a), !IsBushouShown(b));
}

column_tier ViewingFirstTier(const CBushou& a, const CBushou& b) {
  if (!BushouColumnContext().viewing_mode) return column_tier::kTied;
  return BushouColumnTierOf(IsBushouUnlocked(a), IsBushouUnlocked(b));
}

column_tier MinusOneLastTier(std::int32_t a, std::int32_t b) {
  return BushouColumnTierOf(b == -1, a == -1);
}

column_tier NegativeFirstTier(std::int32_t a, std::int32_t b) {
  return BushouColumnTierOf(a < 0, b < 0);
}

column_tier NegativeLastTier(std::int32_t a, std::int32_t b) {
  return BushouColumnTierOf(b < 0, a < 0);
}
