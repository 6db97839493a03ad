// Banner designs of units and the choice of design for each banner of a unit.
//
// A design id 0..110 names a picture in the banner atlas (1,024 texels wide) and the figure
// drawable that carries it. Units show their commander's personal design on the first
// banner and their clan's design (or an alternate pattern) on the others; without valid
// designs of their own, officers and clans fall back on fixed patterns. The selection reads
// plain values that the display takes from the unit, officer, clan and tribe records.
#pragma once

#include <cstdint>
#include <limits>

inline constexpr std::int32_t kBannerDesignCount = 111;
// The figure drawable of a design that has none.
inline constexpr std::int32_t kNoBannerDrawable = std::numeric_limits<std::int32_t>::max();
// The drawable of an alternate banner, for designs that have one.
inline constexpr std::int32_t kAlternateBannerDrawable = 24;

struct BannerDesign {
  float u;  // offsets into the atlas, as fractions of its width
  float v;
  std::int32_t drawable;
  std::int32_t alternate;
};

// Personal and clan designs are valid in 1..110.
constexpr bool IsValidBannerDesign(std::int32_t design) { return design >= 1 && design <= 110; }

// What the selection reads of a clan (or of a tribe, whose id alone counts).
struct BannerClan {
  std::int32_t id = 0;
  std::int32_t crest = 0;
  std::int8_t bannerDesign = 0;  // 0 = none
};

// What the selection reads of an officer: his designs as stored (any value).
struct BannerOfficer {
  std::int32_t id = 0;
  std::int32_t personalDesign = 0;
  std::int32_t firstDesign = 0;
  std::int32_t secondDesign = 0;
};

// What the selection reads of an army unit.
struct BannerUnit {
  std::int32_t id = 0;
  bool active = false;
  const BannerOfficer* commander = nullptr;  // null when the commander is not valid
  const BannerClan* clan = nullptr;
  const BannerClan* tribe = nullptr;
  std::int32_t soldiers = 0;
};

// The record of a design; ids outside 0..110 read the record of 0 (no picture).
const BannerDesign& BannerDesignOf(std::int32_t design);

// A clan's design: 11 for crest 182, else its own design byte when set, else the clan
// default by id; a tribe's clan default by id; 0 for neither.
std::int32_t ClanBannerDesign(const BannerClan* clan, const BannerClan* tribe);

// The design of banner `stripe` of a row of kind `kind` (see the source for the patterns).
std::int32_t StripeBannerDesign(std::int32_t kind, const BannerOfficer* officer, bool personal,
                                std::uint32_t stripe, std::int32_t clanDesign);

// The design of banner `stripe` of a unit; 0 unless the unit is active with a commander.
std::int32_t UnitBannerDesign(const BannerUnit& unit, std::uint32_t stripe, bool alternate);

// The size of a unit's troop marker: 2 when forced, 0 for an inactive unit, else 3 plus the
// thousands of soldiers (0..9).
std::int32_t TroopMarkerSize(const BannerUnit& unit, bool forced);

// The figure drawable of a design: the alternate drawable when asked and the design has one.
std::int32_t BannerDrawable(std::int32_t design, bool alternate);
float BannerOffsetU(std::int32_t design);
float BannerOffsetV(std::int32_t design);
