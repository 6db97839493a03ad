// The sort-trait slots of the configuration and the question in front of the in-game edit.
#include "game/world/decisions/game_edit.h"
#include "game/world/decisions/sort_traits.h"

#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The presentation is a process-wide setting, so SetUp keeps the one it replaces and TearDown puts
// it back. Without that, later tests would reach presentation_ after this fixture is gone.
class SettingsDecisionsTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetSimPresentation(&presentation_); }
  void TearDown() override { SetSimPresentation(previous_); }

  // Returns the world's own record rather than a copy, so the name written here is the one
  // GetSortTraitName finds by id. strcpy does no length check: the name must fit the record's
  // buffer.
  CTokusei& Trait(std::int32_t id, const char* name) {
    CTokusei& t = *world_.Record<CTokusei>(id);
    std::strcpy(t.name, name);
    return t;
  }

  fixtures::TestWorld world_;
  CRecordingPresentation presentation_;
  ISimPresentation* previous_ = nullptr;
  CSystemConfig config_;
};

TEST_F(SettingsDecisionsTest, WritingSlotTwoChangesOnlyIndexTwoInBothOptions) {
  // The two option sets start with different numbers in each slot, so a write to the wrong slot or
  // set shows. Slot 2 goes from 12 and 22 to 77 in both.
  for (std::int32_t i = 0; i < CSystemOptions::kSortSettings; ++i) {
    config_.GetOptions().SetSortTrait(i, static_cast<std::uint16_t>(10 + i));
    config_.GetStoredOptions().SetSortTrait(i, static_cast<std::uint16_t>(20 + i));
  }
  // Cleared after the setup writes, so the dirty check below can only be met by WriteSortTrait.
  config_.ClearDirty();
  WriteSortTrait(config_, 2, &Trait(77, "Brave"));
  for (std::int32_t i = 0; i < CSystemOptions::kSortSettings; ++i) {
    EXPECT_EQ(config_.GetOptions().GetSortTrait(i), i == 2 ? 77 : 10 + i) << i;
    EXPECT_EQ(config_.GetStoredOptions().GetSortTrait(i), i == 2 ? 77 : 20 + i) << i;
  }
  EXPECT_TRUE(config_.IsDirty());
  EXPECT_STREQ(GetSortTraitName(config_, 2), world_.Record<CTokusei>(77)->GetName());
  // Other slots, or no trait, write nothing.
  WriteSortTrait(config_, 3, &Trait(78, "Calm"));
  WriteSortTrait(config_, 0, nullptr);
  // 13 is the setup value 10 + 3, still there after the refused write of 78.
  EXPECT_EQ(config_.GetOptions().GetSortTrait(3), 13);
  EXPECT_EQ(config_.GetOptions().GetSortTrait(0), 10);
}

TEST_F(SettingsDecisionsTest, AStoredIdBeyondTheTraitTableReadsAsNoTrait) {
  Trait(246, "Last");
  const struct {
    std::uint16_t id;
    // Id 0 is a real trait, not a mark for none. 246 is the last id with a record and 247 the
    // first without.
    bool trait;
  } cases[] = {{0, true}, {246, true}, {247, false}, {300, false}, {0xFFFF, false}};
  for (const auto& c : cases) {
    config_.GetOptions().SetSortTrait(1, c.id);
    EXPECT_EQ(GetSortTraitRecord(config_, 1) != nullptr, c.trait) << c.id;
    if (!c.trait) {
      EXPECT_EQ(std::string(GetSortTraitName(config_, 1)), "") << c.id;
    }
  }
  // A slot index past the last sort-trait slot also gives an empty name.
  EXPECT_EQ(std::string(GetSortTraitName(config_, 1 + kSortTraitSlots)), "");
}

TEST_F(SettingsDecisionsTest, AYesMarksTheGameEditedBeforeTheEditANoLeavesItClear) {
  world_.StartGame(CGameDate{}.Set(1570, 1, 1, 0));
  // Answer 0 is the no: the call returns false and the flag stays 0, so the next call has to ask
  // again.
  presentation_.ScriptAnswer(kGameEditQuestionMsg, 0);
  EXPECT_FALSE(ConfirmGameEdit());
  EXPECT_EQ(world_.GameState().GetInGameEditFlag(), 0);
  presentation_.ScriptAnswer(kGameEditQuestionMsg, 1);
  EXPECT_TRUE(ConfirmGameEdit());
  EXPECT_EQ(world_.GameState().GetInGameEditFlag(), 1);
  // Once edited the edit opens without a question.
  EXPECT_TRUE(ConfirmGameEdit());
  // Three confirmations but two questions: the third found the flag set.
  EXPECT_EQ(presentation_.questions.size(), 2u);
  EXPECT_TRUE(presentation_.questionFailures.empty());
}

}  // namespace
