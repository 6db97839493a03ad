// Maidens over the two-clan rules world (clan 1 is the player's): becoming a maiden from each
// kind of status, the coming-of-age decision with and without the player's choice, its
// announcement, and the lord gathering the women of his lineage (also after a succession).
#include "game/world/rules/lifecycle/hime_rules.h"

#include "fixtures/world/checks/world_consistency.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using HimeStatus = BushouStatus;

class HimeRulesTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  HimeRulesTest() {
    world_.SetSeiryokuInPlay({clanA, clanB});
    clanA->SetPlayer(true);
    ui().Clear();
  }
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  static CRecordingPresentation& ui() { return GetHeadlessPresentation(); }
  static bool Showed(std::int32_t msgId) {
    return std::any_of(ui().messages.begin(), ui().messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  // A maiden in the clan's main corps and on its maiden list, or of nobody for null.
  CBushou* Maiden(std::int32_t id, CSeiryoku* clan) {
    CBushou* maiden = &world_.Bushou(id);
    maiden->SetStatus(HimeStatus::Hime);
    maiden->SetFemale(1);
    world_.World().AddBushou(maiden);
    if (clan != nullptr) {
      SetBushouGundan(maiden, clan->GetGundan(0));
      clan->AddHime(maiden);
    }
    return maiden;
  }
  static void Marry(CBushou* a, CBushou* b) {
    a->SetSpouse(b);
    b->SetSpouse(a);
  }
  static void Wide(bool on) { Options().Set(CWorld::kOptionUnwedWide, on ? 1 : 0); }

  rules_test::DeathRulesDouble deaths_;
};

TEST_F(HimeRulesTest, MakeHimeOfAClanListsHerThereAndClearsHerPlace) {
  CBushou* officer = Ronin(1935, baseA);
  MakeHime(officer, clanA);
  EXPECT_TRUE(officer->IsHime());
  EXPECT_TRUE(Holds(clanA->GetHime(), officer));
  EXPECT_EQ(CategoriesAt(baseA, officer), "");
  EXPECT_TRUE(officer->GetLocation().IsEmpty());
  // An officer without a tactic draws one.
  EXPECT_NE(officer->GetFirstSenpou(), nullptr);
}

TEST_F(HimeRulesTest, MakeHimeWithoutClanLeavesWhatHerStatusKeptHerIn) {
  // Outside the maiden ranges she becomes a ronin where she stands.
  CBushou* soldier = Serve(500, baseA);
  MakeHime(soldier, nullptr);
  EXPECT_TRUE(soldier->IsRonin());
  EXPECT_EQ(CategoriesAt(baseA, soldier), "2");
  EXPECT_EQ(soldier->GetLocationKyoten(), baseA);

  // A child of the clan leaves its children list and joins the live officers.
  CBushou* child = &world_.Bushou(1940);
  child->SetStatus(HimeStatus::Underage);
  JoinSeiryoku(child, clanA);
  MakeHime(child, nullptr);
  EXPECT_TRUE(child->IsHime());
  EXPECT_FALSE(Holds(clanA->GetUnderage(), child));
  EXPECT_TRUE(Holds(world_.World().GetBushouList(), child));

  // An undiscovered one leaves the base's list of undiscovered officers.
  CBushou* hidden = &world_.Bushou(1941);
  hidden->SetStatus(HimeStatus::NotFound);
  hidden->SetLocationKyoten(baseB);
  baseB->AddResident(3, hidden);
  MakeHime(hidden, nullptr);
  EXPECT_TRUE(hidden->IsHime());
  EXPECT_EQ(CategoriesAt(baseB, hidden), "");
  EXPECT_TRUE(hidden->GetLocation().IsEmpty());
}

TEST_F(HimeRulesTest, MakeHimeOnAGoneOfficerOnlyResetsHerDateAndPlace) {
  CBushou* gone = &world_.Bushou(1970);
  gone->SetStatus(HimeStatus::Gone);
  gone->SetCaptureDate(CGameDate{}.Set(1555, 3, 3, 0));
  gone->SetLocationKyoten(baseA);
  MakeHime(gone, nullptr);
  EXPECT_TRUE(gone->IsGone());
  EXPECT_EQ(gone->GetCaptureDate().year, 0);
  EXPECT_EQ(gone->GetCaptureDate().month, 1);
  EXPECT_TRUE(gone->GetLocation().IsEmpty());
}

TEST_F(HimeRulesTest, WithoutTheWideOptionAMaidenNobodyIsAskedAboutStaysAMaiden) {
  struct Case {
    const char* name;
    std::int32_t id;
    bool computerClan;  // a princess of clan 2, else a maiden of nobody whose father is 90
  };
  for (const Case& c : {Case{"computer princess", 1975, true},
                        Case{"player lord's daughter, range 3", 1945, false}}) {
    SCOPED_TRACE(c.name);
    ui().Clear();
    CBushou* maiden = Maiden(c.id, c.computerClan ? clanB : nullptr);
    if (!c.computerClan) maiden->SetFather(&world_.Bushou(90));
    EXPECT_TRUE(DecideHimeComingOfAge(maiden, true));
    EXPECT_TRUE(maiden->IsHime());
    EXPECT_TRUE(ui().himeChoiceDialogs.empty());
    EXPECT_TRUE(ui().eventMessages.empty());
  }
}

TEST_F(HimeRulesTest, ThePlayerDecidesAboutHisLordsDaughter) {
  Wide(true);
  CBushou* lord = &world_.Bushou(90);
  struct Case {
    std::int32_t id;
    std::int32_t choice;
    bool daughter;  // the lord is her father
    bool serves;
    std::int32_t lordWord;  // message the lord says; -1 for none
  };
  for (const Case& c : {Case{1946, 1, true, false, 16464}, Case{1947, 1, false, false, -1},
                        Case{1948, 0, true, true, 16524}}) {
    SCOPED_TRACE(c.id);
    ui().Clear();
    CBushou* maiden = Maiden(c.id, clanA);
    if (c.daughter) maiden->SetFather(lord);
    ui().scriptedHimeChoices.push_back(c.choice);
    EXPECT_TRUE(DecideHimeComingOfAge(maiden, true));
    ASSERT_EQ(ui().himeChoiceDialogs.size(), 1u);
    EXPECT_EQ(ui().himeChoiceDialogs[0], maiden);
    // The announcement came first, with her lord.
    ASSERT_EQ(ui().eventMessages.size(), 1u);
    EXPECT_EQ(ui().eventMessages[0].picture, 14105);
    EXPECT_TRUE(Showed(16462));
    EXPECT_EQ(maiden->IsGeneral(), c.serves);
    EXPECT_EQ(maiden->IsHime(), !c.serves);
    if (c.lordWord >= 0) {
      EXPECT_TRUE(Showed(c.lordWord));
      ASSERT_FALSE(ui().messageBoxes.empty());
      EXPECT_EQ(ui().messageBoxes.back().bushou, lord);
    } else {
      EXPECT_TRUE(ui().messageBoxes.empty());
    }
    if (c.serves) {
      EXPECT_EQ(maiden->GetLocationKyoten(), baseA);
      EXPECT_EQ(CategoriesAt(baseA, maiden), "0");
      EXPECT_EQ(maiden->GetGundan(), corpsA);
    }
  }
}

TEST_F(HimeRulesTest, AMaidenGoesToHerHusbandOrParentOrLeavesTheGame) {
  Wide(true);
  // A serving husband: she serves where he stands.
  CBushou* wife = Maiden(1950, nullptr);
  Marry(wife, Serve(50, baseB));
  EXPECT_TRUE(DecideHimeComingOfAge(wife, false));
  EXPECT_TRUE(wife->IsGeneral());
  EXPECT_EQ(wife->GetGundan(), corpsB);
  EXPECT_EQ(CategoriesAt(baseB, wife), "0");

  // A ronin husband: she joins him there as a free person.
  CBushou* roninWife = Maiden(1951, nullptr);
  Marry(roninWife, Ronin(51, baseA2));
  EXPECT_FALSE(DecideHimeComingOfAge(roninWife, false));
  EXPECT_TRUE(roninWife->IsRonin());
  EXPECT_EQ(CategoriesAt(baseA2, roninWife), "2");

  // A ronin mother takes her daughter along to where she stands.
  CBushou* daughter = Maiden(1952, nullptr);
  daughter->SetMother(Ronin(52, baseB));
  EXPECT_FALSE(DecideHimeComingOfAge(daughter, false));
  EXPECT_TRUE(daughter->IsRonin());
  EXPECT_EQ(daughter->GetLocationKyoten(), baseB);
  EXPECT_EQ(daughter->GetGundan(), nullptr);

  // Nobody to go to: she leaves the game.
  CBushou* alone = Maiden(1953, nullptr);
  EXPECT_FALSE(DecideHimeComingOfAge(alone, false));
  EXPECT_EQ(deaths_.killed, std::vector<std::int32_t>{1953});
  EXPECT_TRUE(alone->IsGone());
}

TEST_F(HimeRulesTest, TheAnnouncementNamesTheLordOnlyForThePlayersClan) {
  CBushou* servingWoman = Serve(60, baseA);
  CBushou* wife = Maiden(1955, nullptr);
  wife->SetSpouse(Serve(53, baseA));
  struct Case {
    const char* name;
    CBushou* officer;
    std::int32_t kind;
    std::int32_t message;  // -1: nothing shown
    std::int32_t picture;
  };
  const Case cases[] = {
      {"player princess", Maiden(1976, clanA), 3, 16462, 14105},
      {"computer princess", Maiden(1977, clanB), 3, -1, 0},
      {"officer of the player", servingWoman, 4, 16461, 14104},
      {"wife of a player officer", wife, 1, 16522, 14105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui().Clear();
    AnnounceHimeComingOfAge(c.officer, c.kind);
    ASSERT_EQ(ui().sounds.size(), 1u);
    EXPECT_EQ(ui().sounds[0].id, 15);
    if (c.message < 0) {
      EXPECT_TRUE(ui().eventMessages.empty());
      continue;
    }
    EXPECT_TRUE(Showed(c.message));
    ASSERT_EQ(ui().eventMessages.size(), 1u);
    EXPECT_EQ(ui().eventMessages[0].bushou, c.officer);
    EXPECT_EQ(ui().eventMessages[0].picture, c.picture);
  }
}

TEST_F(HimeRulesTest, TheLordGathersTheUnattachedWomenOfHisLineage) {
  CBushou* lord = &world_.Bushou(90);
  lord->SetLineage(7);
  CBushou* unattached = Maiden(1931, nullptr);
  CBushou* married = Maiden(1932, nullptr);
  Marry(married, Serve(54, baseB));
  CBushou* otherLineage = Maiden(1933, nullptr);
  CBushou* listed = Maiden(1934, clanA);
  CBushou* serving = Serve(61, baseA);
  CBushou* servingElsewhere = Serve(62, baseB);
  for (CBushou* woman : {unattached, married, listed, serving, servingElsewhere})
    woman->SetLineage(7);
  otherLineage->SetLineage(8);

  CollectLordHime(lord);
  EXPECT_TRUE(Holds(clanA->GetHime(), unattached));
  EXPECT_EQ(unattached->GetGundan(), corpsA);
  EXPECT_FALSE(Holds(clanA->GetHime(), married));
  EXPECT_FALSE(Holds(clanA->GetHime(), otherLineage));
  EXPECT_EQ(std::count(clanA->GetHime().begin(), clanA->GetHime().end(), listed), 1);
  EXPECT_FALSE(Holds(clanA->GetHime(), serving));

  // With the wide option, serving women of his clan join the list and keep their corps.
  Wide(true);
  CollectLordHime(lord);
  EXPECT_TRUE(Holds(clanA->GetHime(), serving));
  EXPECT_EQ(serving->GetGundan(), corpsA);
  EXPECT_FALSE(Holds(clanA->GetHime(), servingElsewhere));
  EXPECT_EQ(clanA->GetHime().size(), 3u);
}

TEST_F(HimeRulesTest, ANewLordGathersTheMaidensOfHisLineage) {
  CBushou* heir = Serve(63, baseA);
  heir->SetLineage(9);
  CBushou* sister = Maiden(1937, nullptr);
  sister->SetLineage(9);
  InstallSuccessor(&world_.Bushou(90), heir, false);
  EXPECT_EQ(clanA->GetDaimyou(), heir);
  EXPECT_TRUE(Holds(clanA->GetHime(), sister));
  EXPECT_EQ(sister->GetGundan(), corpsA);
}

}  // namespace
