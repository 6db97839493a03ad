// The district scenery lookups: facility codes to kinds, district states to modes, the tint
// rules, the overlay values and the tint a facility puts on a base's town blocks.
#include "game/map/scenery/scenery_lookups.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/map/scenery/scenery_table.h"

namespace {

// The tested codes without a facility answer -1, including the largest 32-bit value, so a code
// needs no range check before the call.
TEST(SceneryLookups, FacilityCodesMapToKindsAndEveryUnlistedCodeToNone) {
  const struct {
    std::uint32_t code;
    std::int32_t kind;
  } listed[] = {
      {9, 3},   {12, 6},  {13, 38}, {14, 12}, {17, 9},  {18, 34}, {20, 24},
      {24, 18}, {25, 23}, {27, 32}, {28, 22}, {30, 20}, {31, 13}, {33, 27},
      {34, 39}, {35, 33}, {37, 29}, {38, 10}, {40, 30}, {41, 21}, {42, 36},
      {44, 26}, {45, 37}, {48, 42}, {49, 44}, {50, 43}, {66, 45}, {74, 53},
  };
  for (const auto& c : listed) EXPECT_EQ(FacilityKindToSceneryKind(c.code), c.kind) << c.code;
  std::vector<std::uint32_t> none;
  for (std::uint32_t code = 0; code <= 8; ++code) none.push_back(code);
  for (std::uint32_t code = 51; code <= 65; ++code) none.push_back(code);
  for (std::uint32_t code : {75u, 76u, 255u, 0xFFFFFFFFu}) none.push_back(code);
  for (std::uint32_t code : none) EXPECT_EQ(FacilityKindToSceneryKind(code), -1) << code;
  // Every building kind 3..53 shows exactly one facility.
  std::array<int, 54> shown{};
  // Codes 9 to 50 and 66 to 74 are 42 + 9 = 51 codes, as many as the kinds 3 to 53. The tally
  // therefore fails when two codes share a kind or when a kind has no code, which the samples
  // above could miss. The array ends at kind 53 and has to grow if a code is ever mapped to a
  // higher kind.
  for (std::uint32_t code = 0; code < 80; ++code) {
    const std::int32_t kind = FacilityKindToSceneryKind(code);
    if (kind >= 0) ++shown[std::size_t(kind)];
  }
  for (std::uint32_t kind = 3; kind <= 53; ++kind) EXPECT_EQ(shown[kind], 1) << kind;
}

TEST(SceneryLookups, DistrictStatesSelectTheirModesAndStateIndicesStopAtTwo) {
  // Indexed by district state. The order is not the numeric one: state 0 selects mode 3, state 2
  // selects the plain mode 0, and state 3 shows nothing.
  const std::int32_t modes[] = {3, 1, 0, -1, 2};
  for (std::uint32_t state = 0; state < 5; ++state)
    EXPECT_EQ(SceneryModeOfDistrictState(state), modes[state]) << state;
  EXPECT_EQ(SceneryModeOfDistrictState(5), -1);
  // Indices 0 to 2 pass through unchanged and larger ones become -1, which keeps them from being
  // used as a position in a list of three.
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(SceneryStateIndex(i), std::int32_t(i));
  EXPECT_EQ(SceneryStateIndex(3), -1);
  EXPECT_EQ(SceneryStateIndex(0xFFFFFFFFu), -1);
}

// A null rule and a rule without a request differ. Kinds 3 to 44 all have a rule, with request -1
// and 0 percent where they tint nothing, while kinds outside that range get null.
TEST(SceneryLookups, TintRulesCoverTheDistrictKindsOnly) {
  const struct {
    std::uint32_t kind;
    std::int32_t request, percent;
  } cases[] = {
      {13, 2, 30}, {14, 2, 50}, {22, 1, 50}, {26, 3, 50}, {36, 4, 50}, {41, 4, 30},
      {3, -1, 0},  {43, -1, 0}, {44, -1, 0}, {12, -1, 0}, {23, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const SceneryTintRule* rule = SceneryKindTintRule(c.kind);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->request, c.request);
    EXPECT_EQ(rule->percent, c.percent);
  }
  for (std::uint32_t kind : {0u, 1u, 2u, 45u, 53u, 56u, 255u})
    EXPECT_EQ(SceneryKindTintRule(kind), nullptr) << kind;
  std::uint32_t tinting = 0;
  // Reads the rule without a null check, which relies on the whole range 3 to 44 having one.
  for (std::uint32_t kind = 3; kind <= 44; ++kind)
    tinting += SceneryKindTintRule(kind)->request > 0 ? 1 : 0;
  EXPECT_EQ(tinting, 13u);
}

TEST(SceneryLookups, OverlayValuesByKindAndLevel) {
  // For kind 0 the value rises with the level and stops at 5: levels 0 and 1 give 3, level 2 gives
  // 4, and level 9 still gives 5. District kinds give either 1 or 6, and from kind 45 on the value
  // is 0.
  const struct {
    std::uint32_t kind, level;
    std::int32_t value;
  } cases[] = {
      {0, 0, 3},  {0, 1, 3},  {0, 2, 4},  {0, 5, 5},   {0, 9, 5},  {1, 4, 1},  {2, 0, 2},
      {3, 0, 1},  {9, 0, 1},  {10, 0, 6}, {12, 3, 1},  {13, 0, 6}, {23, 0, 6}, {24, 0, 1},
      {33, 0, 6}, {35, 0, 1}, {37, 0, 6}, {38, 0, 1},  {39, 0, 6}, {41, 0, 1}, {44, 0, 6},
      {45, 0, 0}, {56, 0, 0}, {57, 0, 0}, {255, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SceneryKindOverlayValue(c.kind, c.level), c.value) << c.kind << " " << c.level;
}

TEST(SceneryLookups, AnObjectsOverlayValueFollowsItsTintRequestAndHiddenState) {
  SceneryEntry entry;
  entry.kind = 0;
  entry.level = 4;
  EXPECT_EQ(SceneryEntryOverlayValue(entry), 5);
  entry.flags = 0x21;  // dark cell and tint 5 are no tint requests
  EXPECT_EQ(SceneryEntryOverlayValue(entry), 5);
  // Bit 3 is a real tint request, so the tinted value replaces the one from kind and level.
  entry.flags = 0x08;
  EXPECT_EQ(SceneryEntryOverlayValue(entry), kSceneryOverlayValueTinted);
  // The request is still set, so this shows that the hidden state is tested before the tint.
  entry.detailState = kSceneryDetailHidden;
  EXPECT_EQ(SceneryEntryOverlayValue(entry), 0);
}

// The share is taken from the front of the range, here blocks 0, 1 and 2. Old requests are cleared
// from the remaining blocks too, so a base never mixes the tints of two facilities.
TEST(SceneryLookups, AFacilityTintsItsShareOfTheTownBlocksAndMarksThemForRebuilding) {
  std::array<SceneryEntry, 10> blocks{};
  std::vector<SceneryEntry*> range;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].kind = 1;
    blocks[i].detailState = 1;
    // Bit 0 (dark), an old request 2 and bits 5..7 on some.
    blocks[i].flags = std::uint8_t(i % 2 == 0 ? 0xE5 : 0x01);
    range.push_back(&blocks[i]);
  }
  blocks[4].detailState = kSceneryDetailHidden;
  range.push_back(nullptr);  // an absent object of the range
  // 30 percent of 11 is 3.
  ApplySceneryTint(range, SceneryTintRule{3, 30});
  // Clearing bits 1 to 4 turns 0xE5 into 0xE1, and request 3 then sets bit 3, which gives 0xE9.
  // Bit 0 and bits 5 to 7 have to survive. Block 4 is hidden, and it loses its old request like
  // the others but keeps its hidden state.
  const std::uint8_t expected[] = {0xE9, 0x09, 0xE9, 0x01, 0xE1, 0x01, 0xE1, 0x01, 0xE1, 0x01};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].flags, expected[i]) << i;
    EXPECT_EQ(blocks[i].detailState, i == 4 ? kSceneryDetailHidden : kSceneryDetailNone) << i;
  }
  // No request: nothing changes.
  blocks[0].detailState = 0;
  // The detail state was set to 0 first so that an unwanted rebuild mark would show. The earlier
  // tint stays, since a rule without a request does not clear old ones either.
  ApplySceneryTint(range, SceneryTintRule{});
  EXPECT_EQ(blocks[0].flags, 0xE9);
  EXPECT_EQ(blocks[0].detailState, 0);
}

}  // namespace
