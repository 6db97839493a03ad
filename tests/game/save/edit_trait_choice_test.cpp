// The officer editor's trait choice: the ordinary traits it shows, the line rules of checking
// and unchecking (innate traits stay, a trait removes the rest of its line, a dropped higher
// form brings back the innate lower one), the lower forms of innate traits shown unavailable,
// the 20 stored places, the gauge counts and the growth types offered.
#include "game/save/edit_trait_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "fixtures/world/editor/edit_trait_lines.h"
#include "fixtures/world/test_world.h"
#include "game/save/edit_bushou_data.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

namespace {

using fixtures::kEditTraitGrowthType;

class EditTraitChoiceTest : public ::testing::Test {
 protected:
  EditTraitChoiceTest() {
    fixtures::BuildEditTraitLines(World());
    record_.growthType = kEditTraitGrowthType;
    record_.male = 1;
    record_.tokusei.fill(-1);
    record_.tokusei[0] = 10;
    record_.tokusei[1] = 12;
    record_.tokusei[2] = 14;
  }
  CWorld& World() { return world_.World(); }
  CTokuseiProfile* Profile() { return World().GetTokuseiProfile(kEditTraitGrowthType); }
  CTokusei* T(std::int32_t id) { return World().GetTokusei(id); }
  // The list's checked rows: the checked shown traits with one added or taken away.
  std::vector<CTokusei*> Rows(CTokusei* add, CTokusei* drop) const {
    std::vector<CTokusei*> rows;
    for (CTokusei* t : choice_.Checked())
      if (t != drop &&
          std::find(choice_.Shown().begin(), choice_.Shown().end(), t) != choice_.Shown().end())
        rows.push_back(t);
    if (add != nullptr) rows.push_back(add);
    return rows;
  }
  std::vector<std::int32_t> Slots() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t id : record_.tokusei)
      if (id >= 0) ids.push_back(id);
    return ids;
  }

  fixtures::TestWorld world_;
  CEditBushouData record_;
  CEditTraitChoice choice_;
};

TEST_F(EditTraitChoiceTest, TheLineRulesKeepInnateTraitsAndOneTraitPerLine) {
  choice_.Start(World(), record_);
  // Ordinary traits only, by sort byte (descending ids here); the post stays checked.
  std::vector<std::int32_t> shown;
  for (const CTokusei* t : choice_.Shown()) shown.push_back(t->GetIndex());
  EXPECT_EQ(shown, (std::vector<std::int32_t>{17, 16, 15, 13, 12, 11, 10}));
  EXPECT_TRUE(choice_.IsUnavailable(T(16)));
  EXPECT_FALSE(choice_.IsUnavailable(T(11)));

  // The higher form removes the lower one.
  choice_.ApplyChecked(Rows(T(11), nullptr), record_);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{12, 14, 11}));
  // Dropping the non-innate higher form brings back the innate lower one.
  choice_.ApplyChecked(Rows(nullptr, T(11)), record_);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{12, 14, 10}));
  // An innate trait stays checked.
  choice_.ApplyChecked(Rows(nullptr, T(12)), record_);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{12, 14, 10}));
  // A side-linked pair excludes each other too, both ways.
  choice_.ApplyChecked(Rows(T(13), nullptr), record_);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{14, 10, 13}));
  choice_.ApplyChecked(Rows(nullptr, T(13)), record_);
  EXPECT_EQ(Slots(), (std::vector<std::int32_t>{14, 10, 12}));
}

TEST_F(EditTraitChoiceTest, OnlyTheFirstTwentyCheckedTraitsAreStoredAndTheGaugeCounts) {
  for (std::int32_t id = 30; id < 52; ++id)
    fixtures::AddEditTrait(World(), id, 0, 4, CTokuseiProfile::kNotInProfile);
  record_.tokusei.fill(-1);
  choice_.Start(World(), record_);
  std::int32_t held = -1;
  std::int32_t learnable = -1;
  choice_.CountGauge(record_, held, learnable);
  // 12 and 17 come from nothing (10 is passed by the learnable 11); 11 and 13 need abilities.
  EXPECT_EQ(held, 2);
  EXPECT_EQ(learnable, 2);
  for (std::int32_t id = 30; id < 52; ++id) choice_.ApplyChecked(Rows(T(id), nullptr), record_);
  EXPECT_EQ(choice_.Checked().size(), 22u);
  std::vector<std::int32_t> first20;
  for (std::int32_t id = 30; id < 50; ++id) first20.push_back(id);
  EXPECT_EQ(Slots(), first20);
}

TEST_F(EditTraitChoiceTest, WithTwentyPlacesTakenTheUnreachableTraitsAreUnavailable) {
  // 18 more traits from nothing fill the places with 12, 17 and the learnable 11 and 13.
  for (std::int32_t id = 60; id < 78; ++id)
    fixtures::AddEditTrait(World(), id, 0, 4, fixtures::kEditInnateRule);
  // 15 lies outside the growth type; 80 too, but it is the side trait of the learnable 11.
  fixtures::AddEditTrait(World(), 80, 0, 5, CTokuseiProfile::kNotInProfile);
  T(11)->previous = T(80);
  record_.tokusei.fill(-1);
  choice_.Start(World(), record_);
  std::int32_t held = 0;
  std::int32_t learnable = 0;
  choice_.CountGauge(record_, held, learnable);
  ASSERT_GE(held + learnable, 20);
  EXPECT_TRUE(choice_.IsUnavailable(T(15)));
  EXPECT_FALSE(choice_.IsUnavailable(T(80)));
  EXPECT_FALSE(choice_.IsUnavailable(T(13)));
}

TEST_F(EditTraitChoiceTest, GrowthTypesAreTheValidOnesBySortByte) {
  std::strcpy(World().GetTokuseiProfile(3)->name, "Three");
  World().GetTokuseiProfile(3)->sortOrder = 5;
  Profile()->sortOrder = 1;
  std::vector<CTokuseiProfile*> types;
  ListEditGrowthTypes(World(), types);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0], Profile());
  EXPECT_EQ(types[1]->GetIndex(), 3);
  std::vector<CTokusei*> traits;
  ListGrowthTypeTraits(World(), *Profile(), traits);
  EXPECT_EQ(traits.size(), 5u);
  // A record never edited gets the growth type's default traits once.
  CEditBushouData fresh;
  fresh.growthType = kEditTraitGrowthType;
  fresh.tokuseiChosen = false;
  FixEditDefaultTraits(fresh);
  EXPECT_TRUE(fresh.tokuseiChosen);
  EXPECT_EQ(fresh.tokusei[0], 10);
}

}  // namespace
