// The load lists and the three drawable tables of the battle resources.
#include <array>
#include <cstdint>

#include "game/units/presentation/resources/battle_resources.h"

namespace {

// The soldier sprites' base scales: entries 0..7 the base, entry 8 the base x 1.2 and the
// map's small sprites a third of it.
constexpr float kSoldierSpriteScale = 0.0108f;
constexpr float kSoldierSpriteHeight = 0.012f;
constexpr float kMapSpriteWidth = kSoldierSpriteScale / 3;
constexpr float kMapSpriteHeight = 0.004f;
constexpr float kFlagSpriteScale = 0.007f;

// The animation row each sprite takes its UV rectangle from.
constexpr std::array<std::uint8_t, kBattleSpriteDrawables> kBattleSpriteAnimRows = {
    0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 0, 1, 4};
// Indexed by animation row, not by sprite entry. Sprite 8 uses row 10, whose column is 2.
constexpr std::array<std::int32_t, 13> kBattleSpriteAnimColumns = {0, 1, 2, 3, 4, 5, 3,
                                                                   0, 0, 1, 2, 1, 1};

// Builds the sprite rows at compile time. Each entry names the model of its own number, so no two
// sprites share a mesh; BuildSpriteQuad relies on that when it resizes the mesh for one sprite.
constexpr std::array<BattleSpriteDesc, kBattleSpriteDrawables> MakeBattleSpriteRows() {
  std::array<BattleSpriteDesc, kBattleSpriteDrawables> t{};
  for (std::uint8_t e = 0; e < 8; ++e)
    t[e] = {kBattleMaskField, 6144, 0, e, e, kSoldierSpriteScale, kSoldierSpriteHeight, 0};
  constexpr float kStandardWidth = kSoldierSpriteScale * 1.2f;
  constexpr float kStandardHeight = kSoldierSpriteHeight * 1.2f;
  t[8] = {kBattleMaskField, 256, 1, 8, 8, kStandardWidth, kStandardHeight, 0};
  t[9] = {kBattleMaskMap, 256, 4, 9, 9, kFlagSpriteScale, kFlagSpriteScale, 0};
  t[10] = {kBattleMaskMap, 256, 4, 10, 10, kFlagSpriteScale, kFlagSpriteScale, 0};
  // The map's small sprites 11, 12 and 13 reuse the textures of sprites 0, 1 and 4, and their
  // animation rows are the same three numbers.
  constexpr std::uint8_t kMapSpriteTextures[3] = {0, 1, 4};
  for (std::uint8_t i = 0; i < 3; ++i) {
    const auto entry = static_cast<std::uint8_t>(11 + i);
    const std::uint8_t texture = kMapSpriteTextures[i];
    t[entry] = {kBattleMaskMap, 2048, 2, texture, entry, kMapSpriteWidth, kMapSpriteHeight, 0};
  }
  // Replaces the 0 that each row above left in its last field.
  for (std::size_t e = 0; e < t.size(); ++e) t[e].animRow = kBattleSpriteAnimRows[e];
  return t;
}

// Each row gives kind, mask, most instances, pool, texture index, model index. The mask has to
// agree with BattleModelPoolMask for the row's pool, because pools are created by the pool's mask
// and drawables are built by the row's.
constexpr std::array<BattleModelDesc, kBattleModelDrawables> kBattleModelRows = {{
    {kBattleKindSkinned, kBattleMaskField, 2048, 0, 11, 14},
    {kBattleKindSkinned, kBattleMaskField, 2048, 0, 11, 15},
    {kBattleKindSkinned, kBattleMaskField, 2048, 0, 11, 16},
    {kBattleKindSkinned, kBattleMaskField, 2048, 0, 11, 17},
    {kBattleKindModel, kBattleMaskField, 2048, 0, 11, 18},
    {kBattleKindModel, kBattleMaskField, 1024, 0, 11, 19},
    {kBattleKindModel, kBattleMaskField, 3072, 1, 11, 20},
    {kBattleKindSkinned, kBattleMaskField, 2048, 2, 12, 21},
    {kBattleKindModel, kBattleMaskField, 4, 3, 18, 41},
    {kBattleKindSkinned, kBattleMaskMap, 1024, 4, 19, 42},
    {kBattleKindSkinned, kBattleMaskMap, 64, 5, 20, 43},
    {kBattleKindSkinned, kBattleMaskMap, 64, 5, 21, 44},
}};

// Builds the figure rows in the same field order as the model rows, with the motion index last.
// The entry number is what callers pass to ReserveFigure and PushFigureRecord, so moving a row
// changes which figure they get.
constexpr std::array<BattleFigureDesc, kBattleFigureDrawables> MakeBattleFigureRows() {
  std::array<BattleFigureDesc, kBattleFigureDrawables> t{};
  constexpr std::uint8_t kSoldierMotions[4] = {0, 1, 3, 4};
  for (std::uint8_t i = 0; i < 4; ++i) {
    t[i] = {kBattleKindSkinned, kBattleMaskField, 204, 9, 17, 40, kSoldierMotions[i]};
    // Entries 0 to 3 and 4 to 7 differ only in their pool, so each set of four has 204 records to
    // share.
    t[4 + i] = {kBattleKindSkinned, kBattleMaskField, 204, 10, 17, 40, kSoldierMotions[i]};
  }
  t[8] = {kBattleKindSkinned, kBattleMaskField, 848, 11, 16, 45, kBattleNoMotion};
  t[9] = {kBattleKindSkinned, kBattleMaskField, 128, 12, 17, 40, 2};
  // Read in parallel with kMapMotions: entry 10 is skinned with motion 8, entry 11 is a plain
  // model with no motion.
  constexpr std::uint8_t kMapKinds[8] = {kBattleKindSkinned, kBattleKindModel,   kBattleKindSkinned,
                                         kBattleKindModel,   kBattleKindSkinned, kBattleKindSkinned,
                                         kBattleKindModel,   kBattleKindSkinned};
  constexpr std::uint8_t kMapMotions[8] = {
      8, kBattleNoMotion, 9, kBattleNoMotion, kBattleNoMotion, kBattleNoMotion, kBattleNoMotion,
      10};
  for (std::uint8_t i = 0; i < 8; ++i) {
    const auto model = static_cast<std::uint8_t>(22 + i);
    // Entry 11 alone may have 128 instances. As the pool's capacity is its largest maximum, all
    // eight entries share 128 records.
    const std::uint16_t most = i == 1 ? 128 : 64;
    t[10 + i] = {kMapKinds[i], kBattleMaskMap, most, 7, 13, model, kMapMotions[i]};
  }
  for (std::uint8_t i = 0; i < 6; ++i) {
    const auto model = static_cast<std::uint8_t>(30 + i);
    t[18 + i] = {kBattleKindSkinned, kBattleMaskMap, 4, 8, 14, model, kBattleNoMotion};
  }
  for (std::uint8_t i = 0; i < 3; ++i) {
    const auto model = static_cast<std::uint8_t>(36 + i);
    const auto motion = static_cast<std::uint8_t>(5 + i);
    t[24 + i] = {kBattleKindSkinned, kBattleMaskMap, 1024, 6, 15, model, motion};
  }
  // Ten groups of eight, pools 13 to 22, each group playing motions 11 to 18.
  for (std::uint8_t e = 27; e < kBattleFigureDrawables; ++e) {
    // Entry 42 is 15 past the first, so it gets pool 13 + 1 = 14 and motion 11 + 7 = 18.
    const auto pool = static_cast<std::uint8_t>(13 + (e - 27) / 8);
    const auto motion = static_cast<std::uint8_t>(11 + (e - 27) % 8);
    t[e] = {kBattleKindSkinned, kBattleMaskField, 360, pool, 16, 39, motion};
  }
  return t;
}

constexpr std::array<BattleSpriteDesc, kBattleSpriteDrawables> kBattleSpriteRows =
    MakeBattleSpriteRows();
constexpr std::array<BattleFigureDesc, kBattleFigureDrawables> kBattleFigureRows =
    MakeBattleFigureRows();

}  // namespace

// The position is the model index used by the tables. The first fourteen positions repeat one
// file, so each sprite gets a model object of its own.
const std::array<std::uint32_t, kBattleModelFileCount> kBattleModelFileIds = {
    416, 416, 416, 416, 416, 416, 416, 416, 416, 416, 416, 416, 416, 416, 419, 420,
    421, 422, 423, 424, 425, 426, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439,
    440, 441, 442, 443, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455};
const std::array<std::uint32_t, kBattleTextureCount> kBattleTextureFileIds = {
    354, 355, 356, 357, 358,  359, 360, 361, 365, 370, 371,
    458, 459, 460, 461, 2422, 464, 465, 466, 467, 468, 469};
// The position is the motion index, so the order must stay as it is: motion 17 is file 486,
// although 487 to 489 come before it. Sorting the list would give figures other motions.
const std::array<std::uint32_t, kBattleMotionCount> kBattleMotionFileIds = {
    470, 471, 472, 474, 475, 476, 477, 478, 479, 480, 481, 483, 484, 485, 487, 488, 489, 486, 490};

const std::array<BattleSpriteDesc, kBattleSpriteDrawables>& BattleSpriteTable() {
  return kBattleSpriteRows;
}
const std::array<BattleModelDesc, kBattleModelDrawables>& BattleModelTable() {
  return kBattleModelRows;
}
const std::array<BattleFigureDesc, kBattleFigureDrawables>& BattleFigureTable() {
  return kBattleFigureRows;
}

// Has to match the masks in the sprite rows: pools 0 and 1 hold entries 0 to 8, which are the
// field's, and the map's entries use pools 2 and 4.
std::uint32_t BattleSpritePoolMask(std::uint32_t pool) {
  return pool < 2 ? kBattleMaskField : kBattleMaskMap;
}

// Pools 4 to 8 serve the map's models and figures; those below and above serve the field.
std::uint32_t BattleModelPoolMask(std::uint32_t pool) {
  return pool >= 4 && pool <= 8 ? kBattleMaskMap : kBattleMaskField;
}

// Gives -1 for a row past the table. A negative row cast to unsigned lands there too.
std::int32_t BattleSpriteAnimColumn(std::uint32_t row) {
  return row < kBattleSpriteAnimColumns.size() ? kBattleSpriteAnimColumns[row] : -1;
}
