// Message texts' column references over the column tables: which table each slot kind reads,
// how far, the text and the "#" value forms, on records of a hand-made world.
#include "game/world/columns/msg_column_tables.h"

#include "fixtures/world/test_world.h"
#include "game/resource/msg_args.h"
#include "game/resource/msg_data.h"
#include "game/world/columns/butai_columns.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/seiryoku_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MsgColumnTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMsgColumnSource(&GetWorldMsgColumnSource());
    clan_ = &world_.Seiryoku(5);
    world_.MakeSeiryokuValid(clan_);
    clan_->SetName("Oda");
    base_ = world_.PlaceKyoten(130, clan_);
    unit_ = world_.PlaceButai(7, clan_);
    tribe_ = world_.PlaceKokujin(9, clan_);
    ResetMsgArgs();
  }
  void TearDown() override {
    ResetMsgArgs();
    SetMsgColumnSource(previous_);
  }

  std::string Expand(const std::string& text) {
    char out[256];
    ExpandMsgText(text, out, sizeof out);
    return out;
  }

  fixtures::TestWorld world_;
  const IMsgColumnSource* previous_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
  CButai* unit_ = nullptr;
  CKokujin* tribe_ = nullptr;
};

TEST_F(MsgColumnTablesTest, BaseReferencesReachColumnSixtySeven) {
  ASSERT_TRUE(SetMsgEntityArg(MsgArgKind::Base, 1, base_));
  EXPECT_EQ(Expand("[{C1.Fnc67}][{C1.Fnc68}][{C1.Fnc67#}][{C1.Fnc3}]"), "[130][][130][Oda Clan]");
  EXPECT_EQ(Expand("<{C1.Fnc0119}>"), "<>");
}

TEST_F(MsgColumnTablesTest, ClanReferencesReachColumnSixtyThree) {
  ASSERT_TRUE(SetMsgEntityArg(MsgArgKind::Clan, 1, clan_));
  EXPECT_EQ(Expand("[{K1.Fnc63}][{K1.Fnc64}][{K1.Fnc63#}][{K1.Fnc0}][{K1.Fnc0#}]"),
            "[5][][5][Oda Clan][-1]");
}

TEST_F(MsgColumnTablesTest, UnitReferencesReachColumnTwentyFive) {
  ASSERT_TRUE(SetMsgEntityArg(MsgArgKind::Unit, 1, unit_));
  const std::string text = GetButaiColumn(25)->text_getter(unit_);
  const std::int32_t value = GetButaiColumn(25)->value_getter(unit_);
  EXPECT_EQ(Expand("[{U1.Fnc25}][{U1.Fnc26}][{U1.Fnc25#}]"),
            "[" + text + "][][" + std::to_string(value) + "]");
}

// A map object reads the table of its kind: a tribe its columns 0 to 4, a base and a unit theirs.
TEST_F(MsgColumnTablesTest, MapObjectsReadTheTableOfTheirKind) {
  ASSERT_TRUE(SetMsgEntityArg(MsgArgKind::MapObject, 1, tribe_));
  ASSERT_TRUE(SetMsgEntityArg(MsgArgKind::MapObject, 2, base_));
  ASSERT_TRUE(SetMsgEntityArg(MsgArgKind::MapObject, 3, unit_));
  EXPECT_EQ(Expand("[{M1.Fnc4}][{M1.Fnc4#}][{M1.Fnc5}][{M2.Fnc67}][{M3.Fnc26}]"),
            "[9][9][][130][]");
}

// Officers, lords and coalitions name no column table.
TEST_F(MsgColumnTablesTest, OtherKindsInsertNothing) {
  const IMsgColumnSource& source = GetWorldMsgColumnSource();
  EXPECT_FALSE(source.GetColumnValue(MsgArgKind::Officer, clan_->GetDaimyou(), 0));
  EXPECT_FALSE(source.GetColumnText(MsgArgKind::Coalition, clan_, 0));
  EXPECT_FALSE(source.GetColumnValue(MsgArgKind::Base, nullptr, 0));
  EXPECT_FALSE(source.GetColumnText(MsgArgKind::Clan, clan_, -1));
}

}  // namespace
