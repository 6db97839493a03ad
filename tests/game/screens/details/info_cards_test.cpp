// The selection preview cards on the playable fixture world: an officer card does nothing for
// the officer it shows already, a maiden reads "-" on a card with the maiden dash, the raised
// card lowers its parts, and the unit leader card shows the group's commander with the group's
// best abilities or empties without one.
#include "game/screens/details/info_cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "game/army/combat_formulas.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_desc.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

// Builds preview cards on the fixture world and checks what they show as their officer or officer
// list changes. An officer card compares the new subject with the one it holds and refreshes only
// when they differ, so tests change an officer's fields before handing him over. The leader card
// instead searches its list for the commander by the role bits that SetRole writes, then compares
// his abilities with the group's best.
class InfoCardsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    data_list_test::BuildDataListWorld(world_);
    root_ = MakeRoot();
  }
  // The officer's formation role (bits 3..5 of his list word).
  static void SetRole(CBushou& officer, std::int32_t role) {
    // The field is a signed 16-bit value; going through the unsigned type keeps a set top bit from
    // being sign-extended in the arithmetic below.
    auto word = static_cast<std::uint16_t>(officer.revealMask);
    // Clears bits 3 to 5 and leaves the others: for role 2, 0xFFC0 becomes 0xFFC0 & ~0x38 | 0x10 =
    // 0xFFD0. The role is not masked, so it must be 0 to 7; 8 would spill into bit 6.
    word = static_cast<std::uint16_t>((word & ~(7u << 3)) | (std::uint32_t(role) << 3));
    officer.revealMask = static_cast<std::int16_t>(word);
  }

  fixtures::TestWorld world_;
  widget* root_ = nullptr;
};

TEST_F(InfoCardsTest, AnOfficerCardShowsItsOfficerOnceAndEmptiesForNone) {
  CBushou& officer = world_.Bushou(1);
  auto* card = new CBushouCard(root_, info_card::kX, 64, info_card::kWidth, 325, nullptr, nullptr,
                               false, false, false);
  UpdateWidgets(0);
  EXPECT_EQ(card->GetTypeId(), info_card::kTypeId);
  EXPECT_EQ(card->x, 622);
  EXPECT_EQ(card->width, 152);
  // The card was made without an officer, so its picture starts hidden until a subject is set.
  EXPECT_TRUE(card->GetFace()->HasState(widget_state::kHidden));
  card->SetSubject(&officer);
  EXPECT_FALSE(card->GetFace()->HasState(widget_state::kHidden));
  EXPECT_FALSE(card->GetCrest()->HasState(widget_state::kHidden));
  EXPECT_EQ(std::string(card->GetName()->GetText()), officer.GetNameTwoLines());
  EXPECT_STRNE(card->GetRow(0)->GetValueLabel()->GetText(), "");
  // The same officer again (a list whose cursor stays on him): nothing is set anew.
  card->GetName()->SetText("kept");
  card->GetRow(0)->SetValueText("kept");
  card->SetSubject(&officer);
  // The pass gives a postponed refresh the chance to run too, so the markers show that neither the
  // call nor the pass wrote to the labels.
  UpdateWidgets(0);
  EXPECT_STREQ(card->GetName()->GetText(), "kept");
  EXPECT_STREQ(card->GetRow(0)->GetValueLabel()->GetText(), "kept");
  // Null empties this card, unlike the details host, where a null subject leaves the panel as it
  // is.
  card->SetSubject(nullptr);
  EXPECT_STREQ(card->GetName()->GetText(), "");
  EXPECT_TRUE(card->GetFace()->HasState(widget_state::kHidden));
  for (std::int32_t i = 0; i < CBushouCard::kRows; ++i)
    EXPECT_STREQ(card->GetRow(i)->GetValueLabel()->GetText(), "") << i;
}

TEST_F(InfoCardsTest, AMaidenReadsDashesOnACardWithTheMaidenDash) {
  CBushou& officer = world_.Bushou(1);
  CBushou& maiden = world_.Bushou(2);
  // Set before she is handed to a card, because a card does not look again at an officer it
  // already shows.
  maiden.status = BushouStatus::Hime;
  auto* dashed = new CBushouCard(root_, info_card::kX, 59, info_card::kWidth, 348, &officer,
                                 nullptr, true, false, true);
  auto* plain = new CBushouCard(root_, info_card::kX, 59, info_card::kWidth, 348, &officer, nullptr,
                                false, false, false);
  // Only this card has the second of the three closing flags set. It has no rows at all, so GetRow
  // gives null for each index below.
  auto* bare = new CBushouCard(root_, info_card::kX, 59, info_card::kWidth, 355, &officer, nullptr,
                               false, true, true);
  UpdateWidgets(0);
  for (std::int32_t i = 0; i < CBushouCard::kRows; ++i) {
    SCOPED_TRACE(i);
    // Row i shows officer column 14 + i, so row 0 is column 14 and row 2 is column 16.
    const std::string ability = GetColumnCellText(*GetBushouColumn(14 + i), &officer);
    // The officer's own text must not be a dash, or the dashes expected for the maiden would not
    // prove a change.
    EXPECT_NE(ability, "-");
    EXPECT_EQ(dashed->GetRow(i)->GetValueLabel()->GetText(), ability);
    EXPECT_EQ(plain->GetRow(i)->GetValueLabel()->GetText(), ability);
    EXPECT_EQ(bare->GetRow(i), nullptr);
  }
  dashed->SetSubject(&maiden);
  for (std::int32_t i = 0; i < CBushouCard::kRows; ++i)
    EXPECT_STREQ(dashed->GetRow(i)->GetValueLabel()->GetText(), "-") << i;
  EXPECT_EQ(std::string(dashed->GetName()->GetText()), maiden.GetNameTwoLines());
  // Raised: the parts stand 16 pixels lower.
  EXPECT_EQ(dashed->GetFace()->y - plain->GetFace()->y, 16);
  EXPECT_EQ(dashed->GetRow(0)->y - plain->GetRow(0)->y, 16);
  // Fixes the unraised position as well, so with the difference of 16 the raised row stands at
  // 224.
  EXPECT_EQ(plain->GetRow(0)->y, 208);
}

TEST_F(InfoCardsTest, TheLeaderCardShowsTheCommanderAndTheGroupsBestOrEmpties) {
  CBushou& leader = world_.Bushou(1);
  CBushou& member = world_.Bushou(2);
  SetRole(leader, 1);
  SetRole(member, 1);
  auto* card = new CButaiLeaderCard(root_, info_card::kX, 59, info_card::kWidth, 306, nullptr, 7);
  UpdateWidgets(0);
  // The leader card has no type id of its own to compare, so code that looks for cards has to ask
  // IsKindOf, which also accepts derived classes.
  EXPECT_EQ(card->GetTypeId(), -1);
  EXPECT_TRUE(card->IsKindOf(info_card::kTypeId));
  EXPECT_EQ(card->GetValue(), 7);
  // Both officers hold role 1 here, so the card finds no commander and stays empty although the
  // list is not.
  card->SetOfficerList({&member, &leader});
  EXPECT_STREQ(card->GetName()->GetText(), "") << "no commander among them";
  EXPECT_TRUE(card->GetFace()->HasState(widget_state::kHidden));

  SetRole(leader, 2);
  // The role changed inside the officer, so the list is passed again to make the card search anew.
  // The leader stands second in it: he is found by role, not by position.
  card->SetOfficerList({&member, &leader});
  EXPECT_EQ(std::string(card->GetName()->GetText()), leader.GetNameTwoLines());
  EXPECT_FALSE(card->GetFace()->HasState(widget_state::kHidden));
  const BushouGroup group = {&leader, &member};
  // Same order as the ability index i in the loop: 0, 1, 2. kRows must not exceed these three
  // entries.
  const std::int32_t own[3] = {leader.GetTousotsu(), leader.GetBuyuu(), leader.GetChiryaku()};
  for (std::int32_t i = 0; i < CButaiLeaderCard::kRows; ++i) {
    SCOPED_TRACE(i);
    const std::int32_t best = SelectBestBushou(group, i, AbilityLists{});
    EXPECT_EQ(std::string(card->GetRow(i)->GetValueLabel()->GetText()), std::to_string(best));
    // Style 6 marks a value that comes from someone other than the commander: 60 against a best of
    // 75 gives 6, while a tie at 75 keeps 0.
    EXPECT_EQ(card->GetRow(i)->GetValueLabel()->GetTextStyle(), own[i] < best ? 6 : 0);
  }

  // Role 7 has all three bits set, including the one that makes up role 2. The card must therefore
  // compare the whole field; testing that single bit would still take him for the commander.
  SetRole(leader, 7);
  card->SetOfficerList({&member, &leader});
  EXPECT_STREQ(card->GetName()->GetText(), "");
  EXPECT_STREQ(card->GetRow(0)->GetValueLabel()->GetText(), "");
}

}  // namespace
