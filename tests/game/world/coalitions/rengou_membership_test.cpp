// Coalitions: the saved form byte for byte (none in typed mode), names, membership with its
// vassals and penalties, leaving, dissolving and the two creation operations.
#include "game/world/coalitions/rengou_membership.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixtures::RecordBytes;
using fixtures::RecordPart;

class RengouMembershipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<CSeiryoku*> clans;
    for (std::int32_t id = 0; id < 8; ++id) clans.push_back(&C(id));
    world_.SetSeiryokuInPlay(clans);
    CGameDate today;
    today.Set(1560, 4, 1, 20);
    world_.StartGame(today);
  }
  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }
  // Sets the player's corps in the game state and the flag on the clan itself, so code that asks
  // either of them agrees on who the player is.
  void MakePlayer(std::int32_t id) {
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&C(id)));
    C(id).SetPlayer(true);
  }

  bool Shown(std::int32_t msg) const {
    return std::find(ui_.msgIds.begin(), ui_.msgIds.end(), msg) != ui_.msgIds.end();
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
};

TEST_F(RengouMembershipTest, SavedFormRoundTripsByteForByteAndTypedModeWritesNothing) {
  CRengou& rengou = *world_.Record<CRengou>(1);
  std::vector<std::uint8_t> saved;
  const std::string name = "Anti-Oda Coalition";
  for (char c : name) saved.push_back(static_cast<std::uint8_t>(c));
  // The name field is always 35 bytes, filled up with zeros. The comparison covers this padding,
  // so saving must write zeros there again.
  saved.resize(35, 0);
  // Leader 3, target 7, a count of 3, then the members 3, 5 and 0. Clan 0 is a real member here,
  // so an id of 0 must not be taken for an empty entry.
  const std::vector<std::uint8_t> rest = RecordBytes().Id(3).Id(7).U32(3).Id(3).Id(5).Id(0).Bytes();
  saved.insert(saved.end(), rest.begin(), rest.end());
  ASSERT_EQ(saved.size(), 35u + 2 + 2 + 4 + 6);
  EXPECT_EQ(fixtures::LoadThenSave(rengou, saved, RecordPart::Saved), saved);
  EXPECT_STREQ(rengou.GetName(), "Anti-Oda Coalition");
  EXPECT_EQ(rengou.GetLeader(), &C(3));
  EXPECT_EQ(rengou.GetTarget(), &C(7));
  ASSERT_EQ(rengou.Members().size(), 3u);
  EXPECT_EQ(rengou.Members().back(), &C(0));

  EXPECT_TRUE(fixtures::SaveRecordPart(rengou, true).empty());
  std::int32_t left = 0;
  CRengou& other = *world_.Record<CRengou>(0);
  EXPECT_TRUE(fixtures::LoadRecordPart(other, saved, true, &left));
  // Loading in typed mode succeeds without reading: all 49 bytes are left and the record stays
  // invalid.
  EXPECT_EQ(left, static_cast<std::int32_t>(saved.size()));
  EXPECT_FALSE(other.IsValid());

  // A member count beyond the clan table is refused without reading on.
  std::vector<std::uint8_t> bad = saved;
  // Byte 39 follows the name (35), the leader (2) and the target (2), so it is the low byte of the
  // member count, which turns from 3 into 255.
  bad[39] = 0xFF;
  EXPECT_FALSE(fixtures::LoadRecordPart(other, bad, false));
  EXPECT_TRUE(other.Members().empty());
}

TEST_F(RengouMembershipTest, NamesOfTheFourTypes) {
  CBushou& lord = *C(2).GetDaimyou();
  // The first two types are named after the family of the clan's lord; the other two have fixed
  // names that ignore the clan.
  lord.SetFamilyName("Takeda");
  EXPECT_STREQ(GetRengouTypeName(0, &C(2)), "Anti-Takeda Coalition");
  EXPECT_STREQ(GetRengouTypeName(1, &C(2)), "Pro-Takeda Coalition");
  EXPECT_STREQ(GetRengouTypeName(2, &C(2)), "Western Army");
  EXPECT_STREQ(GetRengouTypeName(3, &C(2)), "Eatern Army");
  // A missing clan or an unknown type gives an empty text and not a null pointer, so the result
  // can be used as a string directly.
  EXPECT_STREQ(GetRengouTypeName(0, nullptr), "");
  EXPECT_STREQ(GetRengouTypeName(4, &C(2)), "");

  CRengou rengou;
  rengou.SetName("A name that is much longer than thirty-five characters");
  // The limit equals the width of the saved name field. A name this long fills that field
  // completely, with no room for a closing zero.
  EXPECT_EQ(std::string(rengou.GetName()).size(), 35u);
}

TEST_F(RengouMembershipTest, AddingAClanTwiceKeepsOneEntry) {
  CRengou* rengou = CreateAntiRengou(&C(1), &C(7), false);
  ASSERT_NE(rengou, nullptr);
  EXPECT_TRUE(AddRengouMember(*rengou, &C(2), false));
  // Membership is kept twice, in the coalition's list and in the clan's own pointer. The second
  // call reports false and leaves one entry in the list.
  EXPECT_FALSE(AddRengouMember(*rengou, &C(2), false));
  EXPECT_EQ(std::count(rengou->MembersBegin(), rengou->MembersEnd(), &C(2)), 1);
  EXPECT_EQ(C(2).GetRengou(), rengou);
  // Creating the coalition already makes the leader its first member.
  EXPECT_EQ(rengou->Members().front(), &C(1));
}

TEST_F(RengouMembershipTest, JoiningEndsTrucesAndTiesWithTheTarget) {
  CRengou* rengou = CreateAntiRengou(&C(1), &C(7), false);
  // Truce and alliance months are kept by each clan for the other, so both directions are set and
  // both are checked afterwards.
  C(2).SetTeisenMonths(&C(1), 6);
  C(1).SetTeisenMonths(&C(2), 6);
  C(2).SetTeisenMonths(&C(4), 6);
  // Clan 2 is allied with the target, at a truce with it, and they owe each other favour.
  C(2).SetDoumeiMonths(&C(7), 12);
  C(7).SetDoumeiMonths(&C(2), 12);
  C(2).SetTeisenMonths(&C(7), 5);
  C(7).SetTeisenMonths(&C(2), 5);
  SetFavour(&C(2), &C(7), 30);
  // And with clan 4, outside the coalition's quarrel, the same.
  C(2).SetDoumeiMonths(&C(4), 12);
  C(4).SetDoumeiMonths(&C(2), 12);
  SetFavour(&C(2), &C(4), 30);
  ASSERT_TRUE(JoinRengou(0, &C(2), false));
  EXPECT_EQ(C(2).GetTeisenMonths(&C(1)), 0);
  EXPECT_EQ(C(1).GetTeisenMonths(&C(2)), 0);
  // Clan 4 is neither a member nor the target, so joining leaves its truce, alliance and favour
  // alone.
  EXPECT_EQ(C(2).GetTeisenMonths(&C(4)), 6);  // not a member
  for (const auto& [a, b] : {std::pair{&C(2), &C(7)}, std::pair{&C(7), &C(2)}}) {
    EXPECT_EQ(a->GetDoumeiMonths(b), 0);
    EXPECT_EQ(a->GetTeisenMonths(b), 0);
    EXPECT_EQ(GetFavour(a, b), 0);
  }
  EXPECT_EQ(C(2).GetDoumeiMonths(&C(4)), 12);
  EXPECT_EQ(GetFavour(&C(2), &C(4)), 30);
  EXPECT_TRUE(rengou->HasMember(&C(2)));
}

TEST_F(RengouMembershipTest, JoiningAgainstAClanKeepingVassalsEndsTheVassalTieWithIt) {
  CreateAntiRengou(&C(1), &C(7), false);
  C(2).SetSuzerain(&C(7));
  C(2).SetDoumeiMonths(&C(7), 12);
  C(7).SetDoumeiMonths(&C(2), 12);
  // The last argument keeps the joining clan's own vassals out. It does not protect the clan's tie
  // to its own suzerain when that is the target.
  ASSERT_TRUE(JoinRengou(0, &C(2), true));
  // The alliance is the tie the break-off ends first; the vassalage ends as well.
  EXPECT_EQ(C(2).GetDoumeiMonths(&C(7)), 0);
  EXPECT_EQ(C(2).GetSuzerain(), nullptr);
}

TEST_F(RengouMembershipTest, VassalsJoinUnlessKeptOutThePlayersOrAlreadyInACoalition) {
  CreateAntiRengou(&C(1), &C(7), false);
  CreateProRengou(-1);
  C(3).SetSuzerain(&C(2));
  C(4).SetSuzerain(&C(2));
  C(5).SetSuzerain(&C(2));
  MakePlayer(4);
  // Has to happen before clan 2 joins, because clan 5 is skipped only if it already belongs to the
  // other coalition by then.
  JoinRengouPlain(1, &C(5));  // already in the other coalition
  // Of the three vassals only clan 3 follows: clan 4 is the player's and clan 5 is taken.
  ASSERT_TRUE(JoinRengou(0, &C(2), false));
  EXPECT_TRUE(GetRengou(0)->HasMember(&C(3)));
  EXPECT_FALSE(GetRengou(0)->HasMember(&C(4)));
  EXPECT_FALSE(GetRengou(0)->HasMember(&C(5)));

  C(6).SetSuzerain(&C(0));
  // Clan 6 would be free to follow, so only the last argument keeps it out.
  ASSERT_TRUE(JoinRengou(0, &C(0), true));
  EXPECT_FALSE(GetRengou(0)->HasMember(&C(6)));
}

TEST_F(RengouMembershipTest, TheLeaderCannotLeaveAndAVassalLeavesWithItsSuzerain) {
  CRengou* rengou = CreateAntiRengou(&C(1), &C(7), false);
  // The tie is set before the join, so clan 3 enters along with its suzerain. The same tie takes
  // it out again later.
  C(3).SetSuzerain(&C(2));
  JoinRengou(0, &C(2), false);
  ASSERT_TRUE(rengou->HasMember(&C(3)));
  C(2).SetRengouValue(500);

  // A request from the leader is ignored without any change. A coalition without its leader can
  // only be dissolved.
  LeaveRengou(0, &C(1));
  EXPECT_TRUE(rengou->HasMember(&C(1)));
  EXPECT_TRUE(rengou->IsValid());

  LeaveRengou(0, &C(2));
  EXPECT_FALSE(rengou->HasMember(&C(2)));
  EXPECT_FALSE(rengou->HasMember(&C(3)));
  EXPECT_EQ(C(2).GetRengou(), nullptr);
  // The merit earned in the coalition is lost on leaving, here from 500 to 0.
  EXPECT_EQ(C(2).GetRengouValue(), 0);
  EXPECT_EQ(rengou->Members().size(), 1u);
}

TEST_F(RengouMembershipTest, ThePlayerLeavingIsPenalisedAndTiesToTheSuzerainEnd) {
  params_.Set(ParamId::GAIKOU_H07ZV_BASE_RENGOU, 20)
      .Set(ParamId::GAIKOU_H07ZV_RENGOU_DATTAI_PENALTY, 15);
  // Comes before the join, since raising the members' friendship depends on the joining clan being
  // the player's.
  MakePlayer(2);
  CRengou* rengou = CreateAntiRengou(&C(1), &C(7), false);
  JoinRengou(0, &C(3), false);
  SetFriendship(&C(1), &C(2), 5);
  SetFriendship(&C(3), &C(2), 70);
  JoinRengou(0, &C(2), false);
  // The members' friendship toward the joining player is raised to the coalition base.
  EXPECT_EQ(GetFriendship(&C(1), &C(2)), 20);
  EXPECT_EQ(GetFriendship(&C(3), &C(2)), 70);
  // The vassalage starts only after the join, so what happens to it below is the work of leaving.
  C(2).SetSuzerain(&C(3));
  ui_.msgIds.clear();

  LeaveRengou(0, &C(2));
  EXPECT_FALSE(rengou->HasMember(&C(2)));
  // The raise to 20 is not undone as such; the penalty is taken from the new value: 20 - 15 = 5.
  EXPECT_EQ(GetFriendship(&C(1), &C(2)), 5);
  // The suzerain loses friendship too, then its tie with the player ends with a report.
  EXPECT_EQ(GetFriendship(&C(3), &C(2)), 70 - 15);
  EXPECT_EQ(C(2).GetSuzerain(), nullptr);
  EXPECT_TRUE(Shown(18184));
  EXPECT_TRUE(Shown(18190));
  // Only the message ids were cleared above, not the sounds, so this also expects that joining
  // played none.
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{12});
}

TEST_F(RengouMembershipTest, CreationNeedsAFreeSlotAndTheCounterCoalitionAValidFirst) {
  EXPECT_EQ(CreateProRengou(-1), nullptr);  // slot 0 free
  // Set to 0 so that the 36 found below must come from creating the coalition.
  world_.GameState().CoalitionRecruitCounter = 0;
  C(7).GetDaimyou()->SetFamilyName("Oda");
  CRengou* anti = CreateAntiRengou(&C(1), &C(7), false);
  ASSERT_NE(anti, nullptr);
  EXPECT_STREQ(anti->GetName(), "Anti-Oda Coalition");
  EXPECT_EQ(world_.GameState().CoalitionRecruitCounter, 36);
  EXPECT_TRUE(world_.GameState().TestHelpFlag(10));
  EXPECT_EQ(CreateRengou(&C(2), &C(7), "x", 0, false), nullptr);  // slot taken
  // The slots are 0 and 1, so 2 is the first number that does not exist. Both failed calls return
  // null.
  EXPECT_EQ(CreateRengou(&C(2), &C(7), "x", 2, false), nullptr);  // no such slot

  CRengou* pro = CreateProRengou(-1);
  ASSERT_NE(pro, nullptr);
  EXPECT_STREQ(pro->GetName(), "Pro-Oda Coalition");
  // Leader and target are those of the first coalition exchanged, which is why the first must
  // exist.
  EXPECT_EQ(pro->GetLeader(), &C(7));
  EXPECT_EQ(pro->GetTarget(), &C(1));
  EXPECT_TRUE(BothRengouValid());
  EXPECT_EQ(CreateProRengou(2), nullptr);  // slot 1 taken
  // The refused call must not have touched the coalition that holds the slot.
  EXPECT_STREQ(pro->GetName(), "Pro-Oda Coalition");
}

TEST_F(RengouMembershipTest, DissolvingEmptiesTheSlotAndReleasesEveryMember) {
  CRengou* rengou = CreateAntiRengou(&C(1), &C(7), false);
  C(3).SetSuzerain(&C(2));
  JoinRengou(0, &C(2), false);
  CGundan* corps = world_.CorpsOf(&C(2));
  corps->SetOperationMode(4);
  DissolveRengou(0);
  // The record is emptied in place, so the old pointer can still be read. GetRengou is what
  // returns null for an invalid slot.
  EXPECT_FALSE(rengou->IsValid());
  EXPECT_TRUE(rengou->Members().empty());
  EXPECT_EQ(rengou->GetTarget(), nullptr);
  EXPECT_STREQ(rengou->GetName(), "");
  // Clan 3 never joined by itself but came in as clan 2's vassal, and it has to be released as
  // well.
  for (std::int32_t id : {1, 2, 3}) EXPECT_EQ(C(id).GetRengou(), nullptr) << id;
  EXPECT_EQ(GetRengou(0), nullptr);
}

TEST_F(RengouMembershipTest, TotalPowerSumsValidMembers) {
  world_.Contract().listRules.kokuryoku = [](const CSeiryoku* clan) {
    return 100 * (clan->GetIndex() + 1);
  };
  CRengou* rengou = CreateAntiRengou(&C(1), &C(7), false);
  JoinRengou(0, &C(2), false);
  // The rule above gives clan 1 a power of 200 and clan 2 one of 300. The target, clan 7, would be
  // worth 800 and must not be counted.
  EXPECT_EQ(rengou->GetTotalPower(), 200 + 300);
}

}  // namespace
