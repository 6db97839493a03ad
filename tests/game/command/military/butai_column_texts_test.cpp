// The army-unit list column texts: tactics by officer position, the commander's leadership,
// the musket mark and the target with what game setting 4 hides, as the unit table shows them.
#include "game/command/military/butai_column_texts.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/tactics/senpou.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Answers every lookup with the one officer set in leader, whatever reference it is given. While
// leader is null, no battle unit has a leader.
class FixedBattleUnitLeaders final : public IBattleUnitLeaders {
 public:
  CBushou* GetBattleUnitLeader(const CEntityRef&) override { return leader; }
  CBushou* leader = nullptr;
};

// The texts depend on two pieces of global state, the system options and the registered source of
// battle unit leaders. SetUp saves both and TearDown puts them back, so a test may change them
// freely. Each test works on unit_, placed for force 2, and builds its officers and target as
// needed.
class ButaiColumnTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
    // The setter returns the source that was registered before, which TearDown needs to restore
    // it.
    previousLeaders_ = SetBattleUnitLeaders(&leaders_);
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    unit_ = world_.PlaceButai(5, &world_.Seiryoku(2));
  }
  void TearDown() override {
    // leaders_ dies with the fixture, so leaving it registered would keep a dangling pointer in
    // global state.
    SetBattleUnitLeaders(previousLeaders_);
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
  }

  CBushou& Officer(std::int32_t id, const char* tactic) {
    CBushou& officer = world_.Bushou(id);
    officer.SetFamilyName("Family");
    officer.SetGivenName("Given");
    if (tactic != nullptr) {
      // The tactic record is chosen by id modulo 50, so officers 10 and 12 get records of their
      // own. Two ids that differ by 50 would share one, and the later call would rename both.
      CSenpou* senpou = world_.World().GetSenpou(id % 50);
      senpou->SetNames(tactic, "Art", "");
      officer.SetSenpou(senpou);
    }
    return officer;
  }
  void SetOption4(std::int32_t value) {
    // Option 4 is the 2-bit game setting 14.
    CSystemConfig::GetInstance().GetOptions().SetSetting2(14, value);
  }

  fixtures::TestWorld world_;
  FixedBattleUnitLeaders leaders_;
  IBattleUnitLeaders* previousLeaders_ = nullptr;
  // A copy by value, since the tests change the live options in place.
  CSystemOptions savedOptions_;
  CButai* unit_ = nullptr;
};

// Columns 12, 13 and 14 show the tactics of the first, second and third officer. Columns 35 and 36
// show the first two through the wrapped form. A position without an officer gives an empty text.
TEST_F(ButaiColumnTextsTest, TacticsByOfficerPosition) {
  unit_->Officers().push_back(&Officer(10, "Charge"));
  EXPECT_STREQ(GetButaiTacticText(unit_), "Charge Art");
  EXPECT_STREQ(GetButaiColumn(12)->text_getter(unit_), "Charge Art");
  EXPECT_STREQ(GetButaiColumn(13)->text_getter(unit_), "");
  EXPECT_STREQ(GetButaiColumn(14)->text_getter(unit_), "");
  EXPECT_STREQ(GetButaiColumn(35)->text_getter(unit_), "Charge Art");
  EXPECT_STREQ(GetButaiColumn(36)->text_getter(unit_), "");

  unit_->Officers().push_back(&Officer(11, nullptr));  // has learned no tactic
  EXPECT_STREQ(GetButaiColumn(13)->text_getter(unit_), "");
  // The third officer's tactic appears in column 14 although the second has none. Texts stay tied
  // to the position and do not move up.
  unit_->Officers().push_back(&Officer(12, "Volley"));
  EXPECT_STREQ(GetButaiColumn(14)->text_getter(unit_), "Volley Art");
  EXPECT_STREQ(GetButaiTacticText(nullptr), "");
  EXPECT_STREQ(GetButaiOfficerTacticTextWrapped(nullptr, 0), "");
}

TEST_F(ButaiColumnTextsTest, LeadershipOfTheCommanderAndTheMusketMark) {
  EXPECT_STREQ(GetButaiLeadershipText(unit_), "0");  // no commander
  // A default-constructed officer belongs to no world record. As commander it counts as invalid
  // and gives 0, like an empty officer list or a null unit.
  CBushou invalid;
  unit_->Officers().push_back(&invalid);
  EXPECT_STREQ(GetButaiLeadershipText(unit_), "0");
  // The commander is the first officer, so the invalid one has to go before the real one is added.
  unit_->Officers().clear();
  CBushou& commander = Officer(10, nullptr);
  commander.SetTousotsu(77);
  unit_->Officers().push_back(&commander);
  // The expected text comes from the getter and not from the literal 77, so the test follows
  // whatever value the getter reports.
  EXPECT_EQ(std::string(GetButaiLeadershipText(unit_)), std::to_string(commander.GetTousotsu()));
  EXPECT_STREQ(GetButaiLeadershipText(nullptr), "0");

  EXPECT_STREQ(GetButaiMusketText(unit_), "0");
  // Bit 29 of the unit flags alone turns the mark from 0 to 1.
  unit_->SetFlags(unit_->GetFlags() | (1U << 29));
  EXPECT_STREQ(GetButaiMusketText(unit_), "1");
}

TEST_F(ButaiColumnTextsTest, TargetNamesAndWhatSetting4Hides) {
  CKyoten* base = world_.PlaceKyoten(400, &world_.Seiryoku(1));
  CEntityRef ref;
  ref.SetKyoten(base);
  // With the goal cleared, the target text is taken from the destination set on the next line.
  static_cast<CMapObject&>(*unit_).ClearGoal();
  static_cast<CMapObject&>(*unit_).Destination() = ref;
  SetOption4(0);
  unit_->SetFlags(unit_->GetFlags() | (1U << 8));
  // Bit 8 is set here too, yet the name shows: under setting 0 the bit hides nothing.
  EXPECT_EQ(std::string(GetButaiTargetText(unit_, false)), ref.GetName());
  EXPECT_EQ(std::string(GetButaiTargetText(unit_, true)), ref.GetNameTwoLines());
  SetOption4(1);
  EXPECT_STREQ(GetButaiTargetText(unit_, false), "");  // a foreign unit with bit 8
  unit_->SetFlags(unit_->GetFlags() & ~(1U << 8));
  EXPECT_EQ(std::string(GetButaiTargetText(unit_, false)), ref.GetName());
}

TEST_F(ButaiColumnTextsTest, AFieldBattleTargetNamesItsLeaderWhenShown) {
  CEntityRef ref;
  // The address is not that of a real battle unit. It only makes the reference non-null, and the
  // leader double never looks at the reference, so it must not be read as a unit.
  ref.SetBattleUnit(reinterpret_cast<CKaisenButai*>(&leaders_));
  static_cast<CMapObject&>(*unit_).Goal() = ref;
  SetOption4(0);
  EXPECT_STREQ(GetButaiTargetText(unit_, false), "");  // no valid leader
  CBushou& leader = Officer(10, nullptr);
  leaders_.leader = &leader;
  // The hex escape stops at the s, which is no hex digit, so the text holds the single byte 0xD6
  // followed by "s Unit".
  const std::string expected = std::string(leader.GetName()) + "\xD6s Unit";
  EXPECT_EQ(GetButaiTargetText(unit_, false), expected);
  // Clearing the reveal mask replaces the leader's name with "New" in the target text.
  leader.revealMask = 0;
  EXPECT_STREQ(GetButaiTargetText(unit_, true), "New\xD6s Unit");
  // Setting 2 reverses the sense of the flag compared with setting 1: here the target is hidden
  // until bit 31 is set, while there bit 8 hides it.
  SetOption4(2);
  EXPECT_STREQ(GetButaiTargetText(unit_, false), "");  // bit 31 clear
  unit_->SetFlags(unit_->GetFlags() | (1U << 31));
  EXPECT_STREQ(GetButaiTargetText(unit_, false), "New\xD6s Unit");
}

TEST_F(ButaiColumnTextsTest, TheUnitTableShowsTheseTexts) {
  unit_->Officers().push_back(&Officer(10, "Charge"));
  unit_->SetFlags(unit_->GetFlags() | (1U << 29));
  CEntityRef ref;
  ref.SetKyoten(world_.PlaceKyoten(400, &world_.Seiryoku(1)));
  static_cast<CMapObject&>(*unit_).ClearGoal();
  static_cast<CMapObject&>(*unit_).Destination() = ref;
  SetOption4(0);
  const struct {
    std::int32_t column;
    // A std::string keeps its own copy of each expected text, so the later getter calls in the
    // table cannot change it.
    std::string text;
  } kColumns[] = {
      {6, GetButaiLeadershipText(unit_)},
      {11, GetButaiTacticText(unit_)},
      {12, GetButaiOfficerTacticText(unit_, 0)},
      {15, GetButaiTargetText(unit_, false)},
      {22, GetButaiMusketText(unit_)},
      {32, GetButaiTargetText(unit_, true)},
      {35, GetButaiOfficerTacticTextWrapped(unit_, 0)},
  };
  for (const auto& c : kColumns) {
    // Two empty texts would compare equal and prove nothing, which is why the unit gets a tactic,
    // a target and the musket flag first.
    EXPECT_FALSE(c.text.empty()) << c.column;
    EXPECT_EQ(GetButaiColumn(c.column)->text_getter(unit_), c.text) << c.column;
  }
}

}  // namespace
