// Golden cases of the clan columns on a hand-made world: names, sums and their cap, the
// relation columns toward the player's clan and in watch mode, the orders of the clan shape, and
// the title sequence's set-up override.
#include "game/world/columns/seiryoku_columns.h"

#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/world/columns/seiryoku_column_values.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/text/mbcs.h"
#include "tests/game/world/columns/record_table_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A base outside the world's table whose soldiers are set without the base's limit: the sums
// of a clan over its bases are what is tested.
class UnboundedBase final : public CKyoten {
 public:
  explicit UnboundedBase(std::int32_t soldiers) { StoreSoldiers(soldiers); }
};

class SeiryokuColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_table_test::StartTwoClanWorld(world_, player_, other_);
    castle_ = world_.PlaceKyotenAt(130, *player_, {40, 40});
    enemy_ = world_.PlaceKyotenAt(132, *other_, {80, 80});
    world_.GameState().SetPlayerGundan(castle_->GetGundan());
    free_ = &world_.Seiryoku(7);
  }

  std::string Text(std::int32_t column, CSeiryoku* clan) {
    return GetColumnCellText(*GetClanColumn(column), clan);
  }
  std::int32_t Value(std::int32_t column, CSeiryoku* clan) {
    return GetClanColumn(column)->value_getter(clan);
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CSeiryoku* free_ = nullptr;
  CKyoten* castle_ = nullptr;
  CKyoten* enemy_ = nullptr;
};

TEST_F(SeiryokuColumnsTest, GoldenTextsAndValues) {
  player_->SetDoumeiMonths(other_, 361);
  const struct {
    std::int32_t column;
    bool player;
    const char* text;
    std::int32_t value;
  } cases[] = {
      {0, true, "Oda Clan", -1},
      {2, true, "1", 1},
      {33, true, "1", 1},
      {38, true, "Daimy\xAA", -1},
      {39, true, "-", COLUMN_NO_VALUE},
      {40, false, "0", 0},
      {43, true, "-", COLUMN_NO_VALUE},
      {43, false, "Unlimited", 361},
      {48, false, "", 0},
      {50, false, "", 0},
      {52, true, "\xCC", 1},
      {52, false, "", 0},
      {56, false, "Asai Cl", -1},
      {60, true, "1", 1},
      {61, true, "0", 0},
      {62, true, "\xCC", 1},
      {63, false, "2", 2},
      {64, false, "", COLUMN_NO_VALUE},
      {66, false, "", COLUMN_NO_VALUE},
      {67, false, "", COLUMN_NO_VALUE},
      {73, false, "", -1},
      {75, false, "", -1},
  };
  for (const auto& c : cases) {
    CSeiryoku* clan = c.player ? player_ : other_;
    EXPECT_EQ(Text(c.column, clan), c.text) << "column " << c.column;
    EXPECT_EQ(Value(c.column, clan), c.value) << "column " << c.column;
  }
  player_->SetDoumeiMonths(other_, 14);
  EXPECT_EQ(Text(43, other_), "14 months");
  player_->SetDoumeiMonths(other_, 0);
  EXPECT_EQ(Text(43, other_), "");
}

TEST_F(SeiryokuColumnsTest, AnInvalidClanShowsNewAndNoValues) {
  const struct {
    std::int32_t column;
    const char* text;
    std::int32_t value;
  } cases[] = {
      {0, "New", -1}, {1, "", -1},  {3, "", -1},  {24, "", -1}, {25, "", -1},
      {68, "", -1},   {69, "", -1}, {70, "0", 0}, {80, "", -1}, {87, "New", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.column, free_), c.text) << "column " << c.column;
    EXPECT_EQ(Value(c.column, free_), c.value) << "column " << c.column;
  }
}

// Column 56 cuts the last two bytes of the name, never half a double-byte character.
TEST_F(SeiryokuColumnsTest, TheShortNameCutsWholeCharacters) {
  other_->SetName("Ab");
  const std::string full = other_->GetName();
  EXPECT_EQ(Text(56, other_), full.substr(0, full.size() - 2));
  if (IsLeadByte(0x82)) {
    // The name ends "x" + one double-byte character + "y": two bytes cut would split it.
    other_->SetName("x\x82\xA0y");
    const std::string wide = other_->GetName();
    const std::string shown = Text(56, other_);
    EXPECT_LE(shown.size(), wide.size() - 2);
    EXPECT_EQ(wide.compare(0, shown.size(), shown), 0);
  }
}

TEST_F(SeiryokuColumnsTest, WatchModeRelationColumnsShowDashOrNothing) {
  world_.GameState().SetPlayerGundan(nullptr);
  player_->SetPlayer(false);
  for (const std::int32_t column : {39, 41, 42, 43, 44, 45, 46, 47, 58, 65, 66, 67}) {
    for (CSeiryoku* clan : {player_, other_}) {
      const std::string text = Text(column, clan);
      EXPECT_TRUE(text == "-" || text.empty()) << "column " << column << ": " << text;
      EXPECT_EQ(Value(column, clan), COLUMN_NO_VALUE) << "column " << column;
    }
  }
}

TEST_F(SeiryokuColumnsTest, TroopTotalsAreCappedAtEightNines) {
  UnboundedBase first(75'000'000);
  UnboundedBase second(75'000'000);
  CGundan* corps = castle_->GetGundan();
  corps->AddMemberBase(&first);
  corps->AddMemberBase(&second);
  EXPECT_EQ(Text(6, player_), "99999999");
  EXPECT_EQ(Value(6, player_), 99999999);
  corps->RemoveMemberBase(&first);
  corps->RemoveMemberBase(&second);
}

// The player's clan first, the others by name (reversed descending), invalid clans last.
TEST_F(SeiryokuColumnsTest, TheClanOrderKeepsThePlayerFirstAndInvalidClansLast) {
  CSeiryoku* mori = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(mori);
  mori->SetName("Mori");
  const std::vector<CSeiryoku*> rows{free_, mori, other_, player_};
  EXPECT_EQ(record_column_sort::SortByColumn(rows, *GetClanColumn(0), false),
            (std::vector<CSeiryoku*>{player_, other_, mori, free_}));
  EXPECT_EQ(record_column_sort::SortByColumn(rows, *GetClanColumn(0), true),
            (std::vector<CSeiryoku*>{player_, mori, other_, free_}));
}

// The alliance term: the player's row first in the ascending order, then the longer terms.
TEST_F(SeiryokuColumnsTest, TheAllianceTermPutsThePlayerFirstThenLongerTerms) {
  CSeiryoku* mori = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(mori);
  player_->SetDoumeiMonths(other_, 6);
  player_->SetDoumeiMonths(mori, 30);
  const std::vector<CSeiryoku*> rows{other_, mori, player_};
  const column_desc& term = *GetClanColumn(43);
  const list_row_state self{0, player_, 1};
  const list_row_state longer{0, mori, 1};
  const list_row_state shorter{0, other_, 1};
  EXPECT_TRUE(term.less(self, longer));
  EXPECT_TRUE(term.less(longer, shorter));
  EXPECT_FALSE(term.less(shorter, longer));
  EXPECT_EQ(record_column_sort::SortByColumn(rows, term, false),
            (std::vector<CSeiryoku*>{mori, other_, player_}));
}

// Relief: the base of an order, else of a defence, named with its word; requests by whichever
// clan's months run; the truce term hidden where an alliance or a vassal tie stands.
TEST_F(SeiryokuColumnsTest, ReliefRequestAndTruceTowardThePlayer) {
  CSeiryoku* mori = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(mori);
  other_->SetEngunTarget(player_->GetIndex(), enemy_);
  mori->SetEngunDefence(player_->GetIndex(), castle_);
  EXPECT_EQ(Text(45, other_), std::string(enemy_->GetName()) + "Orders");
  EXPECT_EQ(Value(45, other_), enemy_->GetIndex());
  EXPECT_EQ(Text(45, mori), std::string(castle_->GetName()) + "Defend");
  EXPECT_EQ(Text(45, player_), "-");
  const column_desc& details = *GetClanColumn(45);
  const list_row_state orders{0, other_, 1};
  const list_row_state defend{0, mori, 1};
  EXPECT_TRUE(details.less(orders, defend));
  EXPECT_TRUE(details.less_desc(defend, orders));

  other_->SetEngunMonths(player_, 3);
  player_->SetEngunMonths(mori, 5);
  EXPECT_EQ(Text(46, other_), "3 months");
  EXPECT_EQ(Text(46, mori), "5 months");
  EXPECT_EQ(Text(47, other_), "Requesting");
  EXPECT_EQ(Value(47, other_), 2);
  EXPECT_EQ(Text(47, mori), "IWIWIW");
  EXPECT_EQ(Value(47, mori), 1);

  player_->SetTeisenMonths(other_, 4);
  EXPECT_EQ(Text(44, other_), "4 months");
  EXPECT_EQ(Value(44, other_), 4);
  other_->SetDoumeiMonths(player_, 12);
  EXPECT_EQ(Text(44, other_), "");
  EXPECT_EQ(Value(44, other_), 4);
}

class SetupOverride final : public IClanSetupOverride {
 public:
  bool IsOverrideSet() const override { return set; }
  std::int32_t GetOverrideValue(const CSeiryoku* clan) const override {
    const auto found = marks.find(clan);
    return found != marks.end() ? found->second : 0;
  }
  bool set = true;
  std::map<const CSeiryoku*, std::int32_t> marks;
};

std::int32_t SceneTwo() { return 2; }
std::int32_t SceneTen() { return 10; }

TEST_F(SeiryokuColumnsTest, TheSetupOverrideAppliesInSceneTwoOnly) {
  SetupOverride setup;
  const IClanSetupOverride* previous = SetClanSetupOverride(&setup);
  const SceneTypeSource previousScene = SetSceneTypeSource(SceneTen);
  EXPECT_EQ(ActiveClanSetupOverride(), nullptr);
  SetSceneTypeSource(SceneTwo);
  EXPECT_EQ(ActiveClanSetupOverride(), &setup);
  setup.set = false;
  EXPECT_EQ(ActiveClanSetupOverride(), nullptr);
  setup.set = true;
  // Main castles always count; another base not when its country's main castle belongs to a
  // marked clan. The player's other base (500 soldiers) stands in a country whose main castle is
  // the other clan's.
  CKuni* country = world_.World().GetKuni(4);
  country->SetName("Omi");
  country->AddBase(enemy_);
  world_.World().GetMapNode(201)->SetKuni(country);
  UnboundedBase outpost(500);
  outpost.SetNodeIndex(201);
  castle_->GetGundan()->AddMemberBase(&outpost);
  EXPECT_TRUE(CountsUnderSetupOverride(setup, *castle_));
  EXPECT_TRUE(CountsUnderSetupOverride(setup, outpost));
  const std::int32_t counted = Value(6, player_);
  setup.marks[other_] = 1;
  EXPECT_FALSE(CountsUnderSetupOverride(setup, outpost));
  EXPECT_TRUE(CountsUnderSetupOverride(setup, *castle_));
  EXPECT_EQ(Value(6, player_), counted - 500);
  SetSceneTypeSource(SceneTen);
  EXPECT_EQ(Value(6, player_), counted);
  castle_->GetGundan()->RemoveMemberBase(&outpost);
  SetSceneTypeSource(previousScene);
  SetClanSetupOverride(previous);
}

}  // namespace
