// Fictional princesses and the rules' own choices for new officers: the inherited tactic,
// the growth type of the rule choices, which lords may father a princess, and the princess
// a lord fathers.
#include "game/world/rules/officers/bushou_creation.h"

#include "game/world/record_table.h"
#include "game/world/rules/people/life_steps.h"
#include "game/world/tactics/senpou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_start_choices.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Tests the making of a fictional daughter from its single choices up to the rule that lets the
// lords father one, in a world whose year is 1560. The constructor resets every tactic, because
// the inherited one is picked from the whole table and a valid record left there would change the
// pick. Draws follow the random key in the game state, so tests set the key and either repeat the
// draw or search for a key with the wanted result. Princesses take the officer records 1960 to
// 2099.
class KakuuHimeTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  KakuuHimeTest() {
    for (std::int32_t id = 0; id < RecordCountOf<CSenpou>(); ++id)
      LookupRecord<CSenpou>(id)->Reset();
    father_ = Serve(60, baseA);
    father_->SetFamilyName("Azai");
    father_->tousotsu = 80;
    father_->buyuu = 60;
    father_->chiryaku = 40;
    father_->seiji = 20;
    father_->aishou = 10;
    father_->SetPersonality(3);
  }
  // A valid tactic of the table with its unique flag and category.
  CSenpou* Tactic(std::int32_t id, bool unique = false, std::uint8_t category = 0) {
    CSenpou* tactic = LookupRecord<CSenpou>(id);
    tactic->SetBasics(0, 1, unique ? 1 : 0, category, 10, 10);
    return tactic;
  }
  static BushouTemplate Abilities(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    BushouTemplate description;
    description.tousotsu = a;
    description.buyuu = b;
    description.chiryaku = c;
    description.seiji = d;
    return description;
  }

  CBushou* father_ = nullptr;
};

TEST_F(KakuuHimeTest, TheInheritedTacticIsAKeyedPickAmongTheOrdinaryTactics) {
  const BushouTemplate description = Abilities(50, 40, 30, 20);
  // Without a first tactic of his own the father passes on none.
  Tactic(10);
  // Tactic 10 is a valid candidate at this point, so the null result comes from the father's empty
  // list alone.
  EXPECT_EQ(ChooseInheritedSenpou(father_, description), nullptr);
  father_->senpouList.push_back(Tactic(5));
  // Reserved ids, the unique flag and category 3 never pass on.
  for (const std::int32_t id : {9, 11, 17, 25, 62, 64, 70, 97}) Tactic(id);
  Tactic(20, true);
  Tactic(21, false, 3);
  // The candidates stand in ascending id order, which the expected index relies on; a pick that
  // gathered them in another order would return a different tactic for the same key.
  const std::vector<CSenpou*> candidates = {LookupRecord<CSenpou>(5), LookupRecord<CSenpou>(10),
                                            Tactic(98)};
  for (const std::int32_t key : {0, 3, 40000}) {
    SCOPED_TRACE(key);
    world_.GameState().SetGameRandomKey(key);
    // The expected tactic is found by repeating the draw under the same key. The first argument,
    // 3, is the number of candidates, so the index stays within 0 to 2.
    EXPECT_EQ(ChooseInheritedSenpou(father_, description),
              candidates[static_cast<std::size_t>(RandomKeyed(3, 30, 140, 0, 0, 0))]);
  }
  // Only tactics that never pass on: none.
  for (const std::int32_t id : {5, 10, 98}) LookupRecord<CSenpou>(id)->Reset();
  father_->senpouList.clear();
  // The father has a first tactic again, but the table now holds just reserved ids, the unique
  // tactic 20 and the category 3 tactic 21, so there is nothing to pick.
  father_->senpouList.push_back(Tactic(9));
  EXPECT_EQ(ChooseInheritedSenpou(father_, description), nullptr);
  EXPECT_EQ(ChooseInheritedSenpou(nullptr, description), nullptr);
}

TEST_F(KakuuHimeTest, TheRuleChoicesGiveTheGrowthTypeOfTheFourAbilities) {
  CRuleChildBushouChoices choices;
  BushouTemplate allRound = Abilities(80, 80, 80, 95);
  allRound.grade = 0;
  // Two nearly even sets of abilities fall into different types: 80, 80, 80, 95 gives 7, while the
  // lower 70, 70, 70, 71 gives 8.
  EXPECT_EQ(choices.ChooseSeichouType(allRound), 7);
  BushouTemplate even = Abilities(70, 70, 70, 71);
  even.grade = 0;
  EXPECT_EQ(choices.ChooseSeichouType(even), 8);
  EXPECT_EQ(choices.GivenNameCount(), 0);
}

TEST_F(KakuuHimeTest, WhichLordsMayFatherAPrincess) {
  struct Case {
    const char* what;
    std::int32_t id;
    std::int32_t age;
    bool female;
    std::int32_t playMode;
    std::int32_t startYear;
    bool may;
  };
  // Today is 1560; in modes 7 and 25 lord 60 (60 mod 4 = 0) is due in the start year + 5,
  // + 9, + 13 and + 17.
  const Case cases[] = {
      {"28 years old", 60, 28, false, 0, 1550, false},
      {"29 years old", 60, 29, false, 0, 1550, true},
      {"59 years old", 60, 59, false, 0, 1550, true},
      {"60 years old", 60, 60, false, 0, 1550, false},
      {"a woman", 60, 40, true, 0, 1550, false},
      {"lord 515", 515, 40, false, 0, 1550, false},
      {"lord 2200", 2200, 40, false, 0, 1550, false},
      {"scheduled year, old", 60, 70, false, 7, 1555, true},
      {"scheduled year, young", 60, 28, false, 7, 1555, false},
      {"fourth scheduled year", 60, 40, false, 25, 1543, true},
      {"after the fourth", 60, 40, false, 25, 1539, false},
      {"between two years", 60, 40, false, 7, 1554, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBushou* lord = &world_.Bushou(c.id);
    // Ages count the year of birth as the first year, hence the + 1: an age of 29 in 1560 means
    // birth in 1532, since 1560 - 1532 + 1 = 29. Without it the cases at the limits, 28 to 29 and
    // 59 to 60, would be off by one.
    lord->birthYear = static_cast<std::int16_t>(1560 - c.age + 1);
    lord->deathYear = 1600;
    lord->SetFemale(c.female ? 1 : 0);
    world_.GameState().PlayMode = c.playMode;
    CGameDate start;
    // The start year decides whether 1560 is a due year: 1555 + 5 and 1543 + 17 both give 1560,
    // 1554 gives 1559 and then 1563, and 1539 + 17 ended in 1556. In a due year a lord of 70 may
    // still father one, but the lower age limit holds.
    world_.GameState().SetStartDate(start.Set(c.startYear, 1, 1, 0));
    EXPECT_EQ(MayFatherKakuuHime(lord), c.may);
  }
}

TEST_F(KakuuHimeTest, ALordWhoWinsTheDrawFathersAPrincessWhoJoinsHisClan) {
  constexpr std::int32_t kFictionalMaidenOption = 8;
  const std::int32_t option = Options().Get(kFictionalMaidenOption);
  Options().Set(kFictionalMaidenOption, 1);
  world_.SetSeiryokuInPlay({clanA, clanB});
  CBushou* lord = &world_.Bushou(90);
  lord->SetFamilyName("Oda");
  lord->birthYear = 1520;
  lord->deathYear = 1600;
  // Clan B's lord is too old to father one.
  world_.Bushou(91).birthYear = 1490;
  // Collects the valid records of the princess range, so a princess made for either clan would be
  // counted.
  const auto princesses = [&] {
    std::vector<CBushou*> found;
    for (std::int32_t id = 1960; id < 2100; ++id)
      if (world_.Bushou(id).IsValid()) found.push_back(&world_.Bushou(id));
    return found;
  };
  // The losing pass has to come first: it leaves the range empty, so the single princess found
  // afterwards belongs to the winning pass.
  for (const bool wins : {false, true}) {
    SCOPED_TRACE(wins);
    std::int32_t key = 0;
    while (DrawKakuuHimeBirth(clanA, lord) != wins) world_.GameState().SetGameRandomKey(++key);
    // The key found by the loop is still set here, so the rule meets the same draw result for clan
    // A's lord that the loop looked for.
    FatherKakuuHime();
    const std::vector<CBushou*> found = princesses();
    ASSERT_EQ(found.size(), wins ? 1U : 0U);
    if (wins) {
      EXPECT_EQ(found.front()->father, lord);
      EXPECT_EQ(found.front()->GetSeiryoku(), clanA);
    }
  }
  Options().Set(kFictionalMaidenOption, option);
}

TEST_F(KakuuHimeTest, APrincessIsAnUnderageDaughterWithHalfHerFathersAbilities) {
  father_->senpouList.push_back(Tactic(5));
  CBushou* princess = CreateKakuuHime(father_);
  // Stops the test on a null princess, as the lines below read through the pointer.
  ASSERT_NE(princess, nullptr);
  EXPECT_GE(princess->GetIndex(), 1960);
  EXPECT_LT(princess->GetIndex(), 2100);
  EXPECT_TRUE(princess->IsFemale());
  EXPECT_TRUE(princess->IsUnderage());
  EXPECT_STREQ(princess->GetFamilyNameText(), "Azai");
  EXPECT_EQ(princess->father, father_);
  EXPECT_EQ(princess->GetGundan(), corpsA);
  // The corps lists her: its list and her record agree.
  EXPECT_NE(std::find(corpsA->Officers().begin(), corpsA->Officers().end(), princess),
            corpsA->Officers().end());
  // Born in 1549, she is 12 in 1560 when the year of birth counts as the first.
  EXPECT_EQ(princess->birthYear, 1560 - 11);
  EXPECT_GE(princess->deathYear, 1560 + 40);
  EXPECT_LT(princess->deathYear, 1560 + 80);
  const std::int32_t parents[4] = {80, 60, 40, 20};
  const std::int32_t own[4] = {princess->tousotsu, princess->buyuu, princess->chiryaku,
                               princess->seiji};
  for (std::int32_t i = 0; i < 4; ++i) {
    // Each ability is half the father's plus 10 to 39: his 80 gives 50 to 79, his 20 gives 20 to
    // 49.
    EXPECT_GE(own[i], parents[i] / 2 + 10) << i;
    EXPECT_LE(own[i], parents[i] / 2 + 39) << i;
  }
  EXPECT_GE(princess->aishou, 0);
  EXPECT_LT(princess->aishou, 100);
  EXPECT_LE(princess->GetAmbition(), 9);
  EXPECT_NE(princess->GetPersonality(), 5);
  // Tactic 5 is the only valid record after the constructor's reset, so the pick has one possible
  // result under any key.
  EXPECT_EQ(princess->GetFirstSenpou(), LookupRecord<CSenpou>(5));
  EXPECT_EQ(princess->GetAffinityA(), father_->GetAffinityA());
  EXPECT_EQ(princess->GetAffinityB(), father_->GetAffinityB());
  // No father, or every record of the range in use: none.
  EXPECT_EQ(CreateKakuuHime(nullptr), nullptr);
  // A given name alone is enough to make a record count as used. With all 140 taken, the creation
  // returns null and does not reuse one.
  for (std::int32_t id = 1960; id < 2100; ++id) world_.Bushou(id).SetGivenName("Taken");
  EXPECT_EQ(CreateKakuuHime(father_), nullptr);
}

}  // namespace
