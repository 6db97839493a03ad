/*
 * Turns one scenery entry into model placements, either a block of houses in columns or a single
 * row. Both generators derive a frame from the entry, then a seed from its position, and count a
 * key up from that seed for their random choices. They use no running stream, and the detail level
 * changes only the model type, so a rebuild at another level keeps the same houses in the same
 * places. The order and size of the key steps are therefore part of the layout: an added draw
 * would rearrange what follows it. The caller's span limits how many placements are written.
 */
#include "game/map/scenery/town_generators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/math/fast_trig.h"
#include "lib/owinsys/system/random.h"

namespace {

// One house of a pattern: id in the style's house table (-1 ends the pattern), fraction of
// the block's depth (0 back, 1 front) and turn relative to the block in degrees.
struct TownSlot {
  // Slots that a pattern does not list keep -1, so a pattern of two houses ends at its third slot
  // and an empty pattern places nothing.
  std::int8_t house = -1;
  float depth = 0.0f;
  // Sixteen bits because turns up to 355 are stored, and those do not fit in a signed byte.
  std::int16_t degrees = 0;
};
using TownPattern = std::array<TownSlot, 4>;
// Pattern choices by level 0..5, six per level, drawn by key.
using TownPatternChoices = std::array<std::array<std::uint8_t, 6>, 6>;

// A house with a second model has it at type + 1, so that number must belong to the same house.
struct TownHouse {
  std::int16_t type;
  bool secondModel;
};

// The position in the table is the id the patterns use, so an insertion in the middle would change
// the houses of the style A patterns. Types 192 and 193 are neighbours without second models:
// adding 1 to 192 would show the other house.
constexpr std::array<TownHouse, 12> kTownHousesA{{{158, true},
                                                  {160, true},
                                                  {162, true},
                                                  {164, true},
                                                  {166, true},
                                                  {168, true},
                                                  {170, true},
                                                  {192, false},
                                                  {193, false},
                                                  {172, true},
                                                  {174, true},
                                                  {176, true}}};
// Shares some types with style A but under other ids: type 172 is id 0 here and id 9 there. A
// pattern is therefore only meaningful with its own style's table.
constexpr std::array<TownHouse, 8> kTownHousesB{{{172, true},
                                                 {174, true},
                                                 {176, true},
                                                 {178, true},
                                                 {180, true},
                                                 {182, true},
                                                 {192, false},
                                                 {193, false}}};

// Style A, 1 row(s) of depth.
constexpr TownPatternChoices kTownChoicesA1{{
    {0, 0, 1, 1, 2, 2},
    {3, 3, 4, 4, 5, 5},
    {6, 6, 7, 7, 8, 8},
    {9, 9, 10, 10, 11, 11},
    {12, 12, 13, 13, 14, 14},
    {15, 15, 16, 16, 17, 17},
}};
// Used for blocks one unit deep, where depth 1/2 puts the house on the block's middle line. At
// level 3 a draw of 4 picks pattern 11 from the choices above, which holds house 8, type 193.
constexpr std::array<TownPattern, 18> kTownPatternsA1{{
    {{{0, 1.0f / 2.0f, 0}}},  // 0
    {{{7, 1.0f / 2.0f, 0}}},  // 1
    {{{8, 1.0f / 2.0f, 0}}},  // 2
    {{{1, 1.0f / 2.0f, 0}}},  // 3
    {{{7, 1.0f / 2.0f, 0}}},  // 4
    {{{8, 1.0f / 2.0f, 0}}},  // 5
    {{{2, 1.0f / 2.0f, 0}}},  // 6
    {{{0, 1.0f / 2.0f, 0}}},  // 7
    {{{8, 1.0f / 2.0f, 0}}},  // 8
    {{{3, 1.0f / 2.0f, 0}}},  // 9
    {{{1, 1.0f / 2.0f, 0}}},  // 10
    {{{8, 1.0f / 2.0f, 0}}},  // 11
    {{{4, 1.0f / 2.0f, 0}}},  // 12
    {{{2, 1.0f / 2.0f, 0}}},  // 13
    {{{8, 1.0f / 2.0f, 0}}},  // 14
    {{{4, 1.0f / 2.0f, 0}}},  // 15
    {{{3, 1.0f / 2.0f, 0}}},  // 16
    {{{2, 1.0f / 2.0f, 0}}},  // 17
}};
// Style A, 2 row(s) of depth.
constexpr TownPatternChoices kTownChoicesA2{{
    {0, 0, 0, 1, 1, 1},
    {2, 2, 2, 3, 3, 3},
    {4, 4, 4, 5, 5, 5},
    {6, 6, 6, 7, 7, 7},
    {8, 8, 8, 9, 9, 9},
    {10, 10, 10, 11, 11, 11},
}};
// Blocks two units deep: depths 1/4 and 3/4 are the middles of the two units. Pattern 10 instead
// puts one house in the centre of the column.
constexpr std::array<TownPattern, 12> kTownPatternsA2{{
    {{{0, 1.0f / 4.0f, 0}, {8, 3.0f / 4.0f, 0}}},  // 0
    {{{1, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 1
    {{{1, 1.0f / 4.0f, 0}, {8, 3.0f / 4.0f, 0}}},  // 2
    {{{2, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 3
    {{{2, 1.0f / 4.0f, 0}, {8, 3.0f / 4.0f, 0}}},  // 4
    {{{3, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 5
    {{{3, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 6
    {{{4, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 7
    {{{4, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 8
    {{{3, 1.0f / 4.0f, 0}, {2, 3.0f / 4.0f, 0}}},  // 9
    {{{5, 1.0f / 2.0f, 0}}},                       // 10
    {{{4, 1.0f / 4.0f, 0}, {2, 3.0f / 4.0f, 0}}},  // 11
}};
// Style A, 3 row(s) of depth.
constexpr TownPatternChoices kTownChoicesA3{{
    {0, 0, 0, 3, 3, 3},
    {6, 6, 6, 9, 9, 9},
    {12, 12, 12, 15, 15, 15},
    {18, 18, 18, 21, 21, 21},
    {24, 24, 24, 27, 27, 27},
    {30, 30, 30, 33, 33, 33},
}};
// Read in two ways. Blocks one or two units wide go through the choices above, which name
// multiples of 3 from 0 to 33. Blocks three units wide take three neighbouring patterns, one per
// column, starting at 0, 3, 6, 9, 12 or 15. Removing an empty pattern would shift the numbers that
// both ways rely on.
constexpr std::array<TownPattern, 34> kTownPatternsA3{{
    {{{1, 1.0f / 8.0f, 180},
      {0, 3.0f / 8.0f, 90},
      {0, 5.0f / 8.0f, 180},
      {9, 7.0f / 8.0f, 0}}},                                                                 // 0
    {{{7, 1.0f / 6.0f, 0}, {8, 1.0f / 2.0f, 0}, {0, 5.0f / 6.0f, 90}}},                      // 1
    {{{0, 1.0f / 8.0f, 0}, {7, 3.0f / 8.0f, 0}, {7, 5.0f / 8.0f, 0}, {1, 7.0f / 8.0f, 0}}},  // 2
    {{{0, 1.0f / 8.0f, 180},
      {6, 3.0f / 8.0f, 0},
      {7, 5.0f / 8.0f, 355},
      {9, 7.0f / 8.0f, 0}}},                                                                 // 3
    {{{9, 1.0f / 6.0f, 90}, {7, 1.0f / 2.0f, 0}, {8, 5.0f / 6.0f, 0}}},                      // 4
    {{{0, 1.0f / 6.0f, 0}, {9, 1.0f / 2.0f, 0}, {0, 5.0f / 6.0f, 0}}},                       // 5
    {{{2, 1.0f / 6.0f, 0}, {1, 1.0f / 2.0f, 180}, {10, 5.0f / 6.0f, 90}}},                   // 6
    {{{0, 1.0f / 6.0f, 270}, {8, 1.0f / 2.0f, 0}, {9, 5.0f / 6.0f, 90}}},                    // 7
    {{{0, 1.0f / 8.0f, 0}, {1, 3.0f / 8.0f, 0}, {6, 5.0f / 8.0f, 0}, {1, 7.0f / 8.0f, 0}}},  // 8
    {{{2, 1.0f / 8.0f, 180},
      {6, 3.0f / 8.0f, 0},
      {1, 5.0f / 8.0f, 180},
      {0, 7.0f / 8.0f, 0}}},                                                // 9
    {{{0, 1.0f / 6.0f, 270}, {8, 1.0f / 2.0f, 0}, {1, 5.0f / 6.0f, 90}}},   // 10
    {{{0, 1.0f / 6.0f, 0}, {1, 1.0f / 2.0f, 0}, {2, 5.0f / 6.0f, 0}}},      // 11
    {{{2, 1.0f / 6.0f, 0}, {3, 1.0f / 2.0f, 0}, {2, 5.0f / 6.0f, 180}}},    // 12
    {{{11, 1.0f / 6.0f, 270}, {8, 1.0f / 2.0f, 0}, {1, 5.0f / 6.0f, 90}}},  // 13
    {{{2, 1.0f / 6.0f, 0}, {6, 1.0f / 2.0f, 0}, {3, 5.0f / 6.0f, 0}}},      // 14
    {{{2, 1.0f / 8.0f, 0},
      {1, 3.0f / 8.0f, 180},
      {6, 5.0f / 8.0f, 0},
      {2, 7.0f / 8.0f, 180}}},  // 15
    {{{10, 1.0f / 8.0f, 270},
      {7, 3.0f / 8.0f, 0},
      {9, 5.0f / 8.0f, 90},
      {3, 7.0f / 8.0f, 90}}},                                                 // 16
    {{{2, 1.0f / 6.0f, 0}, {3, 1.0f / 2.0f, 0}, {2, 5.0f / 6.0f, 180}}},      // 17
    {{{3, 1.0f / 6.0f, 180}, {2, 1.0f / 2.0f, 180}, {3, 5.0f / 6.0f, 180}}},  // 18
    {},                                                                       // 19: not reachable
    {},                                                                       // 20: not reachable
    {{{4, 1.0f / 6.0f, 180}, {6, 1.0f / 2.0f, 0}, {3, 5.0f / 6.0f, 180}}},    // 21
    {},                                                                       // 22: not reachable
    {},                                                                       // 23: not reachable
    {{{4, 1.0f / 4.0f, 180}, {5, 3.0f / 4.0f, 180}}},                         // 24
    {},                                                                       // 25: not reachable
    {},                                                                       // 26: not reachable
    {{{4, 1.0f / 6.0f, 180}, {2, 1.0f / 2.0f, 180}, {3, 5.0f / 6.0f, 180}}},  // 27
    {},                                                                       // 28: not reachable
    {},                                                                       // 29: not reachable
    {{{3, 1.0f / 4.0f, 180}, {5, 3.0f / 4.0f, 180}}},                         // 30
    {},                                                                       // 31: not reachable
    {},                                                                       // 32: not reachable
    {{{4, 1.0f / 4.0f, 180}, {5, 3.0f / 4.0f, 0}}},                           // 33
}};
// Style B, 1 row(s) of depth.
constexpr TownPatternChoices kTownChoicesB1{{
    {0, 0, 1, 1, 2, 2},
    {3, 3, 4, 4, 5, 5},
    {6, 6, 7, 7, 8, 8},
    {9, 9, 10, 10, 11, 12},
    {13, 13, 14, 14, 15, 15},
    {16, 16, 17, 17, 18, 19},
}};
// Levels 3 and 5 choose among four patterns: the first two have two of the six draws each, the
// last two one each. The other levels give each of their three patterns two draws.
constexpr std::array<TownPattern, 20> kTownPatternsB1{{
    {{{0, 1.0f / 2.0f, 0}}},  // 0
    {{{6, 1.0f / 2.0f, 0}}},  // 1
    {{{7, 1.0f / 2.0f, 0}}},  // 2
    {{{1, 1.0f / 2.0f, 0}}},  // 3
    {{{6, 1.0f / 2.0f, 0}}},  // 4
    {{{7, 1.0f / 2.0f, 0}}},  // 5
    {{{2, 1.0f / 2.0f, 0}}},  // 6
    {{{6, 1.0f / 2.0f, 0}}},  // 7
    {{{7, 1.0f / 2.0f, 0}}},  // 8
    {{{3, 1.0f / 2.0f, 0}}},  // 9
    {{{2, 1.0f / 2.0f, 0}}},  // 10
    {{{6, 1.0f / 2.0f, 0}}},  // 11
    {{{7, 1.0f / 2.0f, 0}}},  // 12
    {{{4, 1.0f / 2.0f, 0}}},  // 13
    {{{3, 1.0f / 2.0f, 0}}},  // 14
    {{{6, 1.0f / 2.0f, 0}}},  // 15
    {{{7, 1.0f / 2.0f, 0}}},  // 16
    {{{5, 1.0f / 2.0f, 0}}},  // 17
    {{{4, 1.0f / 2.0f, 0}}},  // 18
    {{{6, 1.0f / 2.0f, 0}}},  // 19
}};
// Style B, 2 row(s) of depth.
constexpr TownPatternChoices kTownChoicesB2{{
    {0, 0, 0, 1, 1, 1},
    {2, 2, 2, 3, 3, 3},
    {4, 4, 4, 5, 5, 5},
    {6, 6, 6, 7, 7, 7},
    {8, 8, 8, 9, 9, 9},
    {10, 10, 10, 11, 11, 11},
}};
// Patterns 0 and 3 hold the same houses but serve levels 0 and 1. The choices name patterns by
// position, so merging the two would mean renumbering them.
constexpr std::array<TownPattern, 12> kTownPatternsB2{{
    {{{0, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 0
    {{{7, 1.0f / 4.0f, 0}, {6, 3.0f / 4.0f, 0}}},  // 1
    {{{1, 1.0f / 4.0f, 0}, {6, 3.0f / 4.0f, 0}}},  // 2
    {{{0, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 3
    {{{2, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 4
    {{{1, 1.0f / 4.0f, 0}, {6, 3.0f / 4.0f, 0}}},  // 5
    {{{3, 1.0f / 4.0f, 0}, {6, 3.0f / 4.0f, 0}}},  // 6
    {{{2, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 7
    {{{4, 1.0f / 4.0f, 0}, {6, 3.0f / 4.0f, 0}}},  // 8
    {{{3, 1.0f / 4.0f, 0}, {7, 3.0f / 4.0f, 0}}},  // 9
    {{{5, 1.0f / 2.0f, 0}}},                       // 10
    {{{4, 1.0f / 4.0f, 0}, {2, 3.0f / 4.0f, 0}}},  // 11
}};
// Style B, 3 row(s) of depth.
constexpr TownPatternChoices kTownChoicesB3{{
    {0, 0, 0, 2, 2, 2},
    {4, 4, 4, 6, 6, 6},
    {8, 8, 8, 10, 10, 10},
    {12, 12, 12, 14, 14, 14},
    {16, 16, 16, 18, 18, 18},
    {20, 20, 20, 22, 22, 22},
}};
// Also read in two ways, with pairs instead of triples: the choices name the even numbers up to
// 22, while blocks three units wide take two neighbouring patterns from a base of 0, 2, 4, 6, 8 or
// 10.
constexpr std::array<TownPattern, 23> kTownPatternsB3{{
    {{{2, 1.0f / 4.0f, 90}, {1, 3.0f / 4.0f, 0}}},                        // 0
    {{{0, 1.0f / 6.0f, 90}, {7, 1.0f / 2.0f, 0}, {1, 5.0f / 6.0f, 90}}},  // 1
    {{{0, 1.0f / 6.0f, 0}, {6, 1.0f / 2.0f, 0}, {7, 5.0f / 6.0f, 0}}},    // 2
    {{{7, 1.0f / 6.0f, 0}, {0, 1.0f / 2.0f, 0}, {0, 5.0f / 6.0f, 90}}},   // 3
    {{{0, 1.0f / 6.0f, 90}, {2, 1.0f / 2.0f, 0}, {2, 5.0f / 6.0f, 90}}},  // 4
    {{{7, 1.0f / 4.0f, 0}, {1, 3.0f / 4.0f, 0}}},                         // 5
    {{{1, 1.0f / 6.0f, 90}, {2, 1.0f / 2.0f, 0}, {7, 5.0f / 6.0f, 90}}},  // 6
    {{{0, 1.0f / 6.0f, 0}, {2, 1.0f / 2.0f, 0}, {7, 5.0f / 6.0f, 0}}},    // 7
    {{{1, 1.0f / 6.0f, 90}, {7, 1.0f / 2.0f, 0}, {2, 5.0f / 6.0f, 0}}},   // 8
    {{{2, 1.0f / 6.0f, 0}, {0, 1.0f / 2.0f, 0}, {3, 5.0f / 6.0f, 90}}},   // 9
    {{{2, 1.0f / 8.0f, 90},
      {2, 3.0f / 8.0f, 90},
      {6, 5.0f / 8.0f, 0},
      {1, 7.0f / 8.0f, 90}}},                                             // 10
    {{{7, 1.0f / 6.0f, 0}, {0, 1.0f / 2.0f, 0}, {3, 5.0f / 6.0f, 0}}},    // 11
    {{{4, 1.0f / 6.0f, 90}, {2, 1.0f / 2.0f, 0}, {2, 5.0f / 6.0f, 90}}},  // 12
    {},                                                                   // 13: not reachable
    {{{4, 1.0f / 6.0f, 0}, {0, 1.0f / 2.0f, 0}, {7, 5.0f / 6.0f, 0}}},    // 14
    {},                                                                   // 15: not reachable
    {{{1, 1.0f / 6.0f, 90}, {1, 1.0f / 2.0f, 90}, {5, 5.0f / 6.0f, 0}}},  // 16
    {},                                                                   // 17: not reachable
    {{{3, 1.0f / 6.0f, 90}, {3, 1.0f / 2.0f, 90}, {4, 5.0f / 6.0f, 0}}},  // 18
    {},                                                                   // 19: not reachable
    {{{5, 1.0f / 4.0f, 0}, {3, 3.0f / 4.0f, 0}}},                         // 20
    {},                                                                   // 21: not reachable
    {{{5, 1.0f / 6.0f, 90}, {5, 1.0f / 2.0f, 90}, {2, 5.0f / 6.0f, 0}}},  // 22
}};

// Everything in which the two styles differ. The last two arrays are indexed by the block's depth
// in units less one, and a choice row must only name patterns of the same depth and style.
struct TownStyleTables {
  std::span<const TownHouse> houses;
  // Stands alone in place of all the houses of a full-size block; its second model is at type + 1.
  std::int16_t specialType;
  // Equals the number of columns a block three units wide has in this style, so that the pattern
  // groups of neighbouring levels do not overlap.
  std::uint32_t fixedBaseStep;
  // In radians. With 0 the jitter comes out as 0 whatever the key.
  float jitterBound;
  std::array<const TownPatternChoices*, 3> choices;
  std::array<std::span<const TownPattern>, 3> patterns;
};

// Style A has no jitter; style B turns its houses by up to 5 degrees.
constexpr float kTownJitterB = 0.08726647f;

// The tables are built on the first call and live to the end of the program, so the reference can
// be kept. A style other than kA gets the tables of B.
const TownStyleTables& TownTables(TownStyle style) {
  static const TownStyleTables a{kTownHousesA,
                                 190,
                                 3,
                                 0.0f,
                                 {&kTownChoicesA1, &kTownChoicesA2, &kTownChoicesA3},
                                 {kTownPatternsA1, kTownPatternsA2, kTownPatternsA3}};
  static const TownStyleTables b{kTownHousesB,
                                 188,
                                 2,
                                 kTownJitterB,
                                 {&kTownChoicesB1, &kTownChoicesB2, &kTownChoicesB3},
                                 {kTownPatternsB1, kTownPatternsB2, kTownPatternsB3}};
  return style == TownStyle::kA ? a : b;
}

struct RowPiece {
  float widthShare;  // of the block size e
  std::int16_t type;
  bool secondModel;
};
// The second and third pieces are equal, which gives type 192 two of the three draws and type 172
// one.
constexpr std::array<RowPiece, 3> kRowPieces{
    {{0.3f, 172, true}, {0.25f, 192, false}, {0.25f, 192, false}}};
// 5 degrees in radians, the same bound as for style B blocks.
constexpr float kRowJitter = 0.08726647f;

// What every generator computes from the entry: position, direction, scale and the first
// key.
struct TownFrame {
  float x;
  float y;
  float z;
  float angle;  // radians in [-pi, pi)
  // The sine of pi - angle equals that of the angle, while the cosine has the opposite sign; that
  // sets the direction in which depth runs.
  float sine;   // of pi - angle
  float cosine;
  float scale;
  float size;  // e: twice the kind's footprint radius

  // The ground point at distance t along the depth axis and offset o across it.
  SceneryInstanceDesc At(float t, float o) const {
    SceneryInstanceDesc desc;
    // At angle 0 the cosine is about -1 and the sine about 0, so t = 10 moves the point 10 towards
    // lower x and o = 10 moves it 10 towards lower z.
    desc.x = x + t * cosine - o * sine;
    desc.z = z + t * sine + o * cosine;
    // Sampled under the house itself, after x and z are known, so that the houses of one block
    // follow a slope. Type and rotation are left to the caller.
    desc.y = SceneryGroundHeight(desc.x, desc.z);
    desc.scale = scale;
    return desc;
  }
};

TownFrame MakeTownFrame(const SceneryEntry& entry) {
  TownFrame frame{};
  frame.x = entry.x;
  frame.y = entry.y;
  frame.z = entry.z;
  frame.angle = entry.RotationRadians();
  SinCos(std::numbers::pi_v<float> - frame.angle, &frame.sine, &frame.cosine);
  // A stored 100 gives 1.0. The scale goes to the models only; the spacing comes from size, which
  // does not include it.
  frame.scale = static_cast<float>(entry.scale) * 0.01f;
  frame.size = 2.0f * SceneryKindRadius(entry.kind);
  return frame;
}

// A turn of up to bound either way, from the key.
float TownJitter(float bound, std::uint32_t key) {
  // r runs from 0 to 99, so 0 gives -bound, 50 gives 0 and 99 gives 0.98 of bound; the full
  // positive bound is not reached.
  const auto r = static_cast<float>(RandomFromKey(100, key));
  return r * 2.0f * bound / 100.0f - bound;
}

// A house with a second model uses type at detail 0 and type + 1 at detail 1 or above: 158 becomes
// 159 and goes no further. Without one, the type stays the same at any detail.
std::int32_t TownModelType(std::int32_t type, bool secondModel, std::uint32_t detail) {
  return type + static_cast<std::int32_t>(std::min<std::uint32_t>(secondModel ? 1 : 0, detail));
}

// Size codes beyond 8 have no tables: n and m stay within 1..3.
std::uint32_t TownSizeCode(std::uint32_t param) { return std::min<std::uint32_t>(param, 8); }

}  // namespace

std::uint32_t TownSeed(const SceneryEntry& entry) {
  // Steps of a hundredth count, and the unequal weights tell (x, z) from (z, x). For x = 10, y =
  // 0, z = 5 the seed is 100 * 35 = 3500. The terrain height takes part, so an entry filled at
  // another height gets another layout.
  const float value = 100.0f * (3.0f * entry.x + 2.0f * entry.y + entry.z);
  if (!std::isfinite(value)) return 0;
  // Within the range of a 64-bit integer, then its low 32 bits.
  const float limited = std::clamp(value, -9.0e18f, 9.0e18f);
  // Goes through a signed integer because a negative float has no defined conversion to an
  // unsigned one. -300 becomes 4,294,966,996.
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(limited));
}

// Lays out the block column by column, each with one pattern running along its depth, and returns
// the number of placements written from the start of out.
std::uint32_t GenerateTownBlock(const SceneryEntry& entry, std::span<SceneryInstanceDesc> out,
                                std::uint32_t detail, std::uint32_t param, TownStyle style) {
  const TownStyleTables& tables = TownTables(style);
  const TownFrame frame = MakeTownFrame(entry);
  const std::uint32_t size = TownSizeCode(param);
  // The size code holds depth and width in units: code 5 gives n = 2 and m = 3, code 8 gives 3 and
  // 3.
  const std::uint32_t n = size / 3 + 1;
  const std::uint32_t m = size % 3 + 1;
  // The choice tables have six rows, so levels above 5 share the last one.
  const std::uint32_t level = std::min<std::uint32_t>(entry.level, 5);
  const float unit = frame.size / 3.0f;
  const float depth = static_cast<float>(n) * unit;
  const float width = static_cast<float>(m) * unit;
  // Style A has one column per unit of width. Style B has at most two, so at m = 3 each of its
  // columns is 1.5 units wide.
  const std::uint32_t columns = style == TownStyle::kA ? m : (m == 1 ? 1 : 2);
  const float step = width / static_cast<float>(columns);
  std::uint32_t key = TownSeed(entry);
  std::uint32_t count = 0;
  const bool fixedPatterns = n == 3 && m == 3;
  std::uint32_t fixedBase = 0;
  if (fixedPatterns) {
    // Only here does a full-size block draw for the special model. The key moves on whether or not
    // it comes up, so level 5 draws the rest from keys one further than other levels do.
    if (level == 5) {
      const bool special = RandomChanceFromKey(20, key);
      key += 1;
      if (special) {
        if (out.empty()) return 0;
        SceneryInstanceDesc& desc = out[0];
        desc.type = TownModelType(tables.specialType, true, detail);
        desc.x = frame.x;
        // The special model stands on the entry's own point, so the stored height and angle serve
        // without sampling or jitter.
        desc.y = frame.y;
        desc.z = frame.z;
        desc.rotation = frame.angle;
        desc.scale = frame.scale;
        return 1;
      }
    }
    const auto r = static_cast<std::uint32_t>(RandomFromKey(2, key));
    key += 1;
    // r is 0 or 1, so the block takes either the first group or the group of its level. Style A at
    // level 4 with r = 1 gives 1 * 4 * 3 = 12, thus patterns 12, 13 and 14. At level 0 both draws
    // give the first group.
    fixedBase = r * level * tables.fixedBaseStep;
  }
  // n is 1 to 3 because the size code was limited to 8, so n - 1 stays inside the arrays.
  const TownPatternChoices& choices = *tables.choices[n - 1];
  const std::span<const TownPattern> patterns = tables.patterns[n - 1];
  for (std::uint32_t k = 0; k < columns; ++k) {
    const std::uint32_t index =
        fixedPatterns ? k + fixedBase
                      : choices[level][static_cast<std::size_t>(RandomFromKey(6, key))];
    // Moves on even when the pattern was fixed and nothing was drawn, which keeps the key steps
    // alike in both cases.
    key += 1;
    // With the present tables the largest index is 33 of 34 patterns in style A and 22 of 23 in
    // style B; one past the end would leave its column empty.
    if (index >= patterns.size()) continue;
    // Centres the columns on the entry. Three columns of one unit stand at -1, 0 and 1 units, two
    // columns of 1.5 units at -0.75 and 0.75.
    const float offset = step / 2.0f - width / 2.0f + static_cast<float>(k) * step;
    for (const TownSlot& slot : patterns[index]) {
      if (slot.house < 0) break;
      // A full span ends the whole block and keeps the houses placed so far. Three columns of four
      // slots never need more than 12 places.
      if (count >= out.size()) return count;
      const TownHouse& house = tables.houses[static_cast<std::size_t>(slot.house)];
      // The fraction is measured from the middle: at a depth of three units, 1/6 gives -1 unit and
      // 5/6 gives 1 unit.
      SceneryInstanceDesc desc = frame.At((slot.depth - 0.5f) * depth, offset);
      // The sum can leave the half-turn range, so it is wrapped: a slot of 270 degrees on an entry
      // at angle 0 ends at about -90, plus the jitter.
      desc.rotation = WrapSceneryRotation(static_cast<float>(slot.degrees) *
                                              std::numbers::pi_v<float> / 180.0f +
                                          frame.angle + TownJitter(tables.jitterBound, key));
      desc.type = TownModelType(house.type, house.secondModel, detail);
      out[count++] = desc;
      // Two steps per house, though the jitter is the only draw. Houses and columns that follow
      // depend on this, so a step of one would change existing blocks.
      key += 2;
    }
  }
  return count;
}

// Sets pieces end to end along the depth axis until the next one does not fit, and returns the
// number of placements written.
std::uint32_t GenerateRow(const SceneryEntry& entry, std::span<SceneryInstanceDesc> out,
                          std::uint32_t detail, std::uint32_t param) {
  const TownFrame frame = MakeTownFrame(entry);
  const std::uint32_t size = TownSizeCode(param);
  const std::uint32_t n = size / 3 + 1;
  const std::uint32_t m = size % 3 + 1;
  const float length = static_cast<float>(n) * frame.size / 3.0f;
  // Puts the row in the first unit of the width, where a style A block has its first column: 0 for
  // m = 1, -size / 6 for m = 2 and -size / 3 for m = 3.
  const float offset = (1.0f - static_cast<float>(m)) * frame.size / 6.0f;
  float cursor = -length / 2.0f;
  const float end = length / 2.0f;
  std::uint32_t key = TownSeed(entry);
  std::uint32_t count = 0;
  // A footprint of 0 makes both ends equal, so the loop does not start and the row is empty.
  while (end > cursor && count < out.size()) {
    const RowPiece& piece = kRowPieces[static_cast<std::size_t>(RandomFromKey(3, key))];
    key += 1;
    const float w = piece.widthShare * frame.size;
    // No narrower piece is tried, so the rest stays open at the far end. With size 30 and n = 1
    // the row runs from -5 to 5: a piece of 7.5 ends at 2.5, and even another of 7.5 would reach
    // 10. Touching the end counts as not fitting.
    if (cursor + w >= end) break;
    SceneryInstanceDesc desc = frame.At(cursor + w / 2.0f, offset);
    desc.rotation = WrapSceneryRotation(frame.angle + TownJitter(kRowJitter, key));
    desc.type = TownModelType(piece.type, piece.secondModel, detail);
    out[count++] = desc;
    // A placed house uses two keys, one for the piece and one for its jitter, so the next piece is
    // drawn from a fresh key.
    key += 1;
    cursor += w;
  }
  return count;
}
