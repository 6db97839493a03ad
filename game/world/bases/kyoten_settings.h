// A snapshot of a base's settings: what the lord-shuffle rebuild takes of two bases before
// it exchanges their roles, so that each keeps the town the player saw.
#pragma once

#include <array>
#include <cstdint>

class CKaishuuDesign;
class CKyoten;

class CKyotenSettings {
 public:
  static constexpr std::int32_t kDistricts = 10;
  static constexpr std::int32_t kDesignSlots = 7;
  static constexpr std::uint8_t kNoCellKind = 255;

  struct District {
    // The use byte of the district's first cell (CKukaku::GetUse); 255 for an invalid
    // district, one without cells or with its first cell outside 0..511.
    std::uint8_t cellKind = kNoCellKind;
    std::uint8_t kind = 255;  // the district's facility kind byte
    bool built = false;
    bool operator==(const District&) const = default;
  };

  CKyotenSettings() = default;
  // The snapshot of the base; the empty snapshot for a null base.
  explicit CKyotenSettings(const CKyoten* base);

  std::int32_t castleLevel = 0;  // the low two bits of the level
  std::int32_t population = 0;
  std::int8_t popularSupport = 0;
  std::array<std::int16_t, 3> development{};
  std::array<District, kDistricts> districts{};
  std::array<CKaishuuDesign*, kDesignSlots> designs{};
  std::array<CKaishuuDesign*, kDesignSlots> plannedDesigns{};
  std::array<std::int16_t, kDesignSlots> designProgress{};

  bool operator==(const CKyotenSettings&) const = default;
};
