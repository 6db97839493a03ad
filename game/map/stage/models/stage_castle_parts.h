// The castle's part rules: which model, if any, each of a castle's 37 parts shows for the
// castle's kind, category, development levels, feature flags, layout variant and level of
// detail; the packed appearance code; footprints by kind; the banner models of the wall
// parts. Pure functions, so that every caller (the castle model, its spawner, the renderer)
// answers from one place.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr int32_t kCastlePartCount = 37;
inline constexpr int32_t kCastleKindCount = 9;
// The model id that names no model.
inline constexpr int32_t kNoCastleModel = 273;
// The highest model id a part can bind.
inline constexpr int32_t kLastCastleModelId = 272;
// The parts that carry banner anchors: 21..35.
inline constexpr int32_t kCastleFirstBannerPart = 21;
inline constexpr int32_t kCastleBannerAnchors = 15;

// Display categories of a castle.
enum class CastleCategory : int32_t {
  kFull = 0,       // the whole castle
  kMarker = 1,     // part 0 only, model 88 or 89
  kFullAlt = 2,    // the whole castle
  kPoolModel = 3,  // part 0 only, model 6 + level of detail from the part model pool
  kMainOnly = 4,   // part 0 only, matrices and models
};

// The bits of a castle's feature flags.
enum class CastleFeature : uint8_t {
  kPart1Alternate = 0,
  kPart2Alternate = 1,
  kPart4Shown = 2,
  kParts5And6Alternate = 3,
  kParts10To20Alternate = 4,
  kParts7And8SecondColumn = 5,
  kPart9Alternate = 6,
  kPart36Shown = 7,
};

// What the part rules read of a castle. The level defaults are those a freshly placed
// castle takes: parts 1, 2, 3 and 4 at level 0, the others not shown.
struct CastleAppearance {
  int32_t kind = 0;
  int32_t category = 0;
  int32_t lodLevel = 0;
  uint8_t part1Level = 0;   // part 1: 0..5
  uint8_t part3Level = 0;   // parts 3 and 4: 0..2
  uint8_t part2Level = 0;   // part 2: 0..4
  uint8_t part5Level = 4;   // parts 5 and 6: 0..3
  uint8_t part10Level = 4;  // parts 10..20: 0..3
  uint8_t part7Level = 3;   // parts 7 and 8: 0..2
  uint8_t part9Level = 10;  // part 9: 0..9
  uint8_t featureFlags = 0;
  uint8_t layoutVariant = 0;  // 0..3

  bool Has(CastleFeature feature) const { return (featureFlags >> uint8_t(feature) & 1u) != 0; }
};

// The style variant of a kind (0 or 1); kinds outside 0..8 count as 0.
int32_t CastleStyleVariant(int32_t kind);
// The row group of the part 3 and 4 tables: 2 for kinds 7 and 8, else 0, plus the style
// variant.
int32_t CastlePartGroup(int32_t kind);

// The model a part shows, or none. Parts outside 0..36 show none.
std::optional<int32_t> CastlePartModelId(const CastleAppearance& castle, int32_t part);
// The main part's model id: for category 1 or kinds 0..2 part 0's, otherwise part 3's, or
// part 4's when part 3 shows none; 273 when none of them shows one.
int32_t CastleMainModelId(const CastleAppearance& castle);
// Whether the part's model gives the castle its fixed box: part 0 for kinds 0..2, part 3 or
// part 0 for the others.
bool IsCastleBoundingPart(int32_t kind, int32_t part);
// Ids whose parts stand on the terrain under them (parts 7, 8, 9 and 36).
constexpr bool IsGroundedCastleModelId(int32_t id) { return id >= 214 && id <= 223; }

// Footprint of a kind in spatial cells: 4 x 4 for kinds 0..2, 3 x 3 for 3..6, else 2 x 2.
struct CastleFootprint {
  int32_t x = 0;
  int32_t z = 0;
};
CastleFootprint CastleFootprintOfKind(int32_t kind);

// The packed appearance code: byte 0 part1Level, byte 1 part3Level, byte 2 part2Level,
// byte 3 featureFlags.
uint32_t PackCastleAppearance(const CastleAppearance& castle);
void UnpackCastleAppearance(uint32_t code, CastleAppearance& castle);

// The model-library slot of a wall part's banner model (ids 184..191), or none.
std::optional<int32_t> CastleBannerModelSlot(int32_t modelId);
