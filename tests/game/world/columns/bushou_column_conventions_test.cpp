// What the officer columns share: the shown bits of the list word, the gallery lock, the name
// key with its macron fold and single-name rule, the comparison tiers, and the context's start
// values.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_conventions.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// Gives each test a fresh world, but the achievements and the column context live outside it and
// outlast a test. Tests therefore unlock officers through Register, which remembers what the
// destructor has to undo.
class BushouColumnConventionsTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ended the test early. It clears the registrations and resets the
  // context, whose target_clan could otherwise keep pointing into a world that is gone.
  ~BushouColumnConventionsTest() override {
    for (std::int32_t id : registered_)
      CSystemConfig::GetInstance().GetAchievements().SetOfficerRegistered(id, false);
    ResetBushouColumnContext();
  }
  // Overwrites the names of a world officer and returns him for direct use. The texts are copied
  // without a length check, so they must fit the officer's name fields, closing zero included.
  CBushou& Named(std::int32_t id, const char* given, const char* family, bool single = false) {
    CBushou& officer = world_.Bushou(id);
    std::strcpy(officer.givenName, given);
    std::strcpy(officer.familyName, family);
    officer.SetSingleWordName(single ? 1 : 0);
    return officer;
  }
  void Register(std::int32_t id) {
    CSystemConfig::GetInstance().GetAchievements().SetOfficerRegistered(id, true);
    registered_.push_back(id);
  }

  fixtures::TestWorld world_;
  std::vector<std::int32_t> registered_;
};

TEST_F(BushouColumnConventionsTest, AnOfficerIsShownOnlyWithAllThreeLowBitsOfHisListWord) {
  struct shown_case {
    std::uint16_t word;
    bool shown;
  };
  // The failing words each lack at least one low bit: 0xFFFE lacks bit 0, 0xFFFD bit 1 and 0xFFFB
  // bit 2. Higher bits have no say, so 0x0007 and 0x0047 both count as shown.
  constexpr shown_case kCases[] = {
      {0xFFFF, true},  {0x0007, true},  {0xFFF8, false}, {0xFFFE, false},
      {0xFFFB, false}, {0xFFFD, false}, {0x0000, false}, {0x0047, true},
  };
  CBushou& officer = world_.Bushou(10);
  for (const shown_case& c : kCases) {
    // The word is stored signed, so 0xFFFF becomes -1, but the bit pattern that the check reads
    // stays the same.
    officer.revealMask = static_cast<std::int16_t>(c.word);
    EXPECT_EQ(IsBushouShown(officer), c.shown) << std::hex << c.word;
  }
}

TEST_F(BushouColumnConventionsTest, TheNameKeyIsTheGivenNameOrTheWholeSingleName) {
  CBushou& two = Named(1, "Nobunaga", "Oda");
  // For a single name the key is the family part followed by the given part, without a space:
  // Hoshi and maru give Hoshimaru.
  CBushou& single = Named(2, "maru", "Hoshi", true);
  EXPECT_STREQ(GetBushouNameKeyText(two), "Nobunaga");
  EXPECT_STREQ(GetBushouNameKeyText(single), "Hoshimaru");
}

TEST_F(BushouColumnConventionsTest, NameKeysFoldMacronsAndCompareAsUnsignedBytes) {
  // 0xAA is the font's o with a macron: it folds to a plain o.
  CBushou& macron = Named(1, "Y\xAAichi", "A");
  CBushou& plain = Named(2, "Yoichi", "B");
  CBushou& later = Named(3, "Yoshi", "C");
  // As a signed char 0xF0 would be -16 and sort before every letter; as an unsigned byte it is 240
  // and sorts after the o, which is 111.
  CBushou& high = Named(4, "Y\xF0", "D");
  EXPECT_EQ(CompareBushouNameKeys(macron, plain), 0);
  EXPECT_LT(CompareBushouNameKeys(plain, later), 0);
  // Without the fold the second byte would decide, 0xAA against o, and put the macron name last.
  // Folded, the third letter decides, s after i.
  EXPECT_GT(CompareBushouNameKeys(later, macron), 0);
  // A byte above 0x7F sorts after the letters, as an unsigned byte.
  EXPECT_GT(CompareBushouNameKeys(high, later), 0);
}

TEST_F(BushouColumnConventionsTest, ComparingNameKeysLeavesTheCallersScratchTextsAlone) {
  CBushou& a = Named(1, "Aki", "X");
  // A single name is the harder case, as its key has to be joined from two parts and so needs room
  // of its own.
  CBushou& b = Named(2, "Bun", "Y", true);
  char* mine = GetScratchText();
  std::strcpy(mine, "kept");
  // Enough comparisons to go round the ring several times if keys came from it.
  for (int i = 0; i < 50; ++i) EXPECT_LT(CompareBushouNameKeys(a, b), 0);
  EXPECT_STREQ(mine, "kept");
}

TEST_F(BushouColumnConventionsTest, ShownFirstPutsOfficersNotShownFirstBothWays) {
  CBushou& shown = world_.Bushou(1);
  CBushou& hidden = world_.Bushou(2);
  CBushou& alsoHidden = world_.Bushou(3);
  // A value of -1 has every bit set, so this officer is shown. The other two lack all three low
  // bits and tie with each other although their words differ.
  shown.revealMask = -1;
  hidden.revealMask = static_cast<std::int16_t>(0xFFF8);
  alsoHidden.revealMask = 0;
  EXPECT_EQ(ShownFirstTier(hidden, shown), column_tier::kBefore);
  EXPECT_EQ(ShownFirstTier(shown, hidden), column_tier::kAfter);
  EXPECT_EQ(ShownFirstTier(hidden, alsoHidden), column_tier::kTied);
  EXPECT_EQ(ShownFirstTier(shown, shown), column_tier::kTied);
  // The tier decides before the key: a descending key order does not move the hidden officer.
  EXPECT_TRUE(TierLess(ShownFirstTier(hidden, shown), false));
  // kAfter answers false even though the key says true. Only a tie passes the key's answer
  // through, as the next line shows.
  EXPECT_FALSE(TierLess(ShownFirstTier(shown, hidden), true));
  EXPECT_TRUE(TierLess(ShownFirstTier(shown, shown), true));
}

TEST_F(BushouColumnConventionsTest, ViewingFirstOrdersUnlockedOfficersOnlyInViewingMode) {
  CBushou& unlocked = world_.Bushou(5);
  CBushou& locked = world_.Bushou(6);
  Register(5);
  EXPECT_TRUE(IsBushouUnlocked(unlocked));
  EXPECT_FALSE(IsBushouUnlocked(locked));
  // The two officers differ in their lock, yet they tie until viewing mode is switched on. This
  // relies on the context starting in its normal state.
  EXPECT_EQ(ViewingFirstTier(locked, unlocked), column_tier::kTied);
  BushouColumnContext().viewing_mode = true;
  EXPECT_EQ(ViewingFirstTier(unlocked, locked), column_tier::kBefore);
  EXPECT_EQ(ViewingFirstTier(locked, unlocked), column_tier::kAfter);
}

TEST_F(BushouColumnConventionsTest, KeyTiersKeepMissingAndNegativeKeysAtTheirEnd) {
  struct tier_case {
    std::int32_t a;
    std::int32_t b;
    column_tier minusOneLast;
    column_tier negativeFirst;
    column_tier negativeLast;
  };
  using enum column_tier;
  // Only exactly -1 counts as missing for the first tier, so -2 ties with 5 and comes before -1.
  // The other two treat every value below zero alike, so -2 and -1 tie there, while 0 counts as an
  // ordinary key.
  constexpr tier_case kCases[] = {
      {-1, 5, kAfter, kBefore, kAfter}, {5, -1, kBefore, kAfter, kBefore},
      {-1, -1, kTied, kTied, kTied},    {3, 5, kTied, kTied, kTied},
      {-2, 5, kTied, kBefore, kAfter},  {-2, -1, kBefore, kTied, kTied},
      {0, -2, kTied, kAfter, kBefore},
  };
  for (const tier_case& c : kCases) {
    EXPECT_EQ(MinusOneLastTier(c.a, c.b), c.minusOneLast) << c.a << " " << c.b;
    EXPECT_EQ(NegativeFirstTier(c.a, c.b), c.negativeFirst) << c.a << " " << c.b;
    EXPECT_EQ(NegativeLastTier(c.a, c.b), c.negativeLast) << c.a << " " << c.b;
  }
  EXPECT_TRUE(MarkLess(true, false));
  EXPECT_FALSE(MarkLess(false, true));
  EXPECT_FALSE(MarkLess(true, true));
  // The first tier that is not a tie decides, so a later one matters only when those before it are
  // tied.
  EXPECT_EQ(FirstTier(kTied, kAfter), kAfter);
  EXPECT_EQ(FirstTier(kBefore, kAfter), kBefore);
}

TEST_F(BushouColumnConventionsTest, TheContextStartsEmptyInTheNormalModeAndResetsToIt) {
  // The reference is taken once and read again after the reset, so the reset has to restore this
  // same object in place.
  bushou_column_context& context = BushouColumnContext();
  EXPECT_EQ(context.list_mode, 69);
  context.list_mode = 9;
  context.viewing_mode = true;
  context.station_mode = true;
  context.term_flag_a = 1;
  context.target_clan = &world_.Seiryoku(1);
  ResetBushouColumnContext();
  EXPECT_EQ(context.list_mode, kBushouListModeNormal);
  EXPECT_FALSE(context.viewing_mode);
  EXPECT_FALSE(context.station_mode);
  EXPECT_EQ(context.term_flag_a, 0);
  EXPECT_EQ(context.target_clan, nullptr);
}

TEST_F(BushouColumnConventionsTest, AfterTheScreenClosesTheTermColumnFallsBackToZero) {
  CBushou& officer = world_.Bushou(9);
  // In list mode 6 the Term column reads the list word above its six low bits.
  officer.revealMask = static_cast<std::int16_t>((5 << 6) | 7);
  const column_desc& term = *GetBushouColumn(138);
  // With the word (5 << 6) | 7 = 327, mode 6 reads 327 >> 6 = 5. The officer is not changed
  // afterwards, so the later 0 comes from the reset mode alone.
  BushouColumnContext().list_mode = 6;
  EXPECT_EQ(term.value_getter(&officer), 5);
  ResetBushouColumnContext();
  EXPECT_EQ(term.value_getter(&officer), 0);
  EXPECT_STREQ(GetColumnCellText(term, &officer), "0");
}

TEST_F(BushouColumnConventionsTest, TheEditorSlotsAreTheStoresTheEditorsMakeActive) {
  // The test activates no store itself and compares both slots with whatever is active at that
  // moment.
  EXPECT_EQ(BushouColumnEditorRegistry(), g_activeEditBushouStore);
  EXPECT_EQ(BushouColumnEditStore(), ActiveHistEditStore);
}

TEST_F(BushouColumnConventionsTest, TheTreasureAndTraitContextsHoldWhatTheScreensSet) {
  EXPECT_EQ(KahouColumnReceiver(), nullptr);
  SetKahouColumnReceiver(&world_.Bushou(7));
  EXPECT_EQ(KahouColumnReceiver(), &world_.Bushou(7));
  // The fixture's destructor resets only the officer context, so the receiver is cleared here
  // before the world that holds the officer goes away. The trait context below needs its own reset
  // for the same reason.
  SetKahouColumnReceiver(nullptr);
  EXPECT_EQ(TokuseiColumnContext().profile, nullptr);
  TokuseiColumnContext().allow = 3;
  ResetTokuseiColumnContext();
  EXPECT_EQ(TokuseiColumnContext().allow, 0);
}

}  // namespace
