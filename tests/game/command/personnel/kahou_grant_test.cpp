// Treasure grant: the recipient takes the new treasure and his old one goes back to the
// clan, his treasure factor follows (never the lord's), the predicted loyalty is the
// loyalty after, the player's reports, refused grants, and the command's availability.
#include "game/command/personnel/kahou_grant.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/records/kahou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The fixture sets up the three places a treasure can be: held_ with the officer, stored_ with
// clan A and free_ with nobody. Their values differ, so each gives another affinity, in each case
// the value plus 2 for taste 0, and a mix-up between them shows in the loyalty.
class KahouGrantTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  KahouGrantTest() {
    officer_ = Serve(50, baseA);
    // Keeps the sum inside the scale: 10 - 8 + 12 is 14, while 10 + 12 would be 22, above the 20
    // at which the marriage tests see loyalty stop.
    officer_->chuuseiFactors[0] = -8;
    held_ = Treasure(1, 3);     // affinity 5 for taste 0
    stored_ = Treasure(2, 10);  // affinity 12
    free_ = Treasure(3, 6);     // affinity 8, neither owned nor held
    // This direct call sets the holder but leaves loyalty factor 12 at 0, which the refused grants
    // check later.
    GiveKahouToBushou(officer_, held_);
    GiveKahou(clanA, stored_);
  }

  // A named treasure of category 0 in play.
  CKahou* Treasure(std::int32_t id, std::int32_t value) {
    CKahou* treasure = world_.World().GetKahou(id);
    // The record comes from the world's table, so it is reset before its fields are set; a reset
    // afterwards would wipe them.
    treasure->Reset();
    treasure->SetNameHead("Tea bowl");
    treasure->SetValue(value);
    treasure->SetCategory(0);
    treasure->SetState(CKahou::kStateUnowned);
    world_.World().AddKahou(treasure);
    return treasure;
  }
  static KahouGrantParams Params(CBushou* recipient, CKahou* treasure) {
    KahouGrantParams params;
    params.recipients.push_back(recipient);
    params.treasures.push_back(treasure);
    return params;
  }
  static std::int32_t LogCount(const std::string& text) {
    const CKoudouLog* log = GetKoudouLog();
    // A missing log counts as no entries, so callers can compare counts without checking for it.
    if (log == nullptr) return 0;
    std::int32_t n = 0;
    for (const KoudouLogEntry* entry : log->Entries()) n += text == entry->text ? 1 : 0;
    return n;
  }

  fixtures::MessageIdPresentation ui_;
  CBushou* officer_ = nullptr;
  CKahou* held_ = nullptr;
  CKahou* stored_ = nullptr;
  CKahou* free_ = nullptr;
};

TEST_F(KahouGrantTest, TheRecipientTakesTheTreasureAndHisOldOneGoesBackToTheClan) {
  // Has to be asked before the grant, because the grant changes the factors it is calculated from.
  const std::int32_t predicted = PredictLoyaltyWithKahou(officer_, stored_);
  EXPECT_EQ(predicted, 10 - 8 + 12);
  ExecuteKahouGrant(Params(officer_, stored_), false);
  EXPECT_EQ(officer_->GetKahou(), stored_);
  EXPECT_EQ(stored_->GetHolder(), officer_);
  EXPECT_EQ(held_->GetHolder(), nullptr);
  EXPECT_EQ(held_->GetOwnerClan(), clanA);
  // One stored treasure went out and the officer's old one came in: 1 - 1 + 1 = 1.
  EXPECT_EQ(clanA->CountKahou(), 1);
  EXPECT_EQ(officer_->chuuseiFactors[12], CalcKahouAffinity(officer_, stored_));
  EXPECT_EQ(officer_->GetLoyaltyScore(), predicted);
  EXPECT_EQ(ui_.hudRefreshes, 1);

  // Without a treasure to give back the storehouse holds one fewer; a free treasure may go
  // to an officer as well.
  CBushou* second = Serve(51, baseA);
  // This officer holds nothing yet, so the count falls from 1 to 0. The next grant takes free_,
  // which was never in the storehouse, and returns held_, so the count is 1 again.
  ExecuteKahouGrant(Params(second, held_), false);
  EXPECT_EQ(clanA->CountKahou(), 0);
  ExecuteKahouGrant(Params(second, free_), false);
  EXPECT_EQ(second->GetKahou(), free_);
  EXPECT_EQ(clanA->CountKahou(), 1);
}

TEST_F(KahouGrantTest, TheLordsLoyaltyFactorsNeverChange) {
  CBushou* lord = &world_.Bushou(90);
  // Set to 2 on purpose: stored_ would bring another value, so a write to factor 12 could not pass
  // unnoticed.
  lord->chuuseiFactors[12] = 2;
  std::array<std::int8_t, 26> before{};
  // Copies the values, as the live array is compared with this snapshot after the grant.
  std::copy_n(lord->chuuseiFactors, 26, before.begin());
  ExecuteKahouGrant(Params(lord, stored_), false);
  EXPECT_EQ(lord->GetKahou(), stored_);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), lord->chuuseiFactors));
}

TEST_F(KahouGrantTest, ThePlayersGrantIsReportedWithMessagesOnly) {
  struct Case {
    const char* name;
    bool player;
    bool messages;
    bool reported;
  };
  const Case cases[] = {
      {"the player's clan with messages", true, true, true},
      {"the player's clan without messages", true, false, false},
      {"a computer clan with messages", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clanA->SetPlayer(c.player);
    ui_.sounds.clear();
    ui_.boxes.clear();
    // The log is not cleared between the cases, so each case measures the growth from its own
    // starting count.
    const std::int32_t logs = LogCount("msg 18643");
    // Takes whichever of the two he does not hold: stored_, then held_, then stored_ again. Each
    // case is therefore a real exchange, and silence cannot come from a grant that did nothing.
    ExecuteKahouGrant(Params(officer_, officer_->GetKahou() == stored_ ? held_ : stored_),
                      c.messages);
    EXPECT_EQ(LogCount("msg 18643") - logs, c.reported ? 1 : 0);
    EXPECT_EQ(ui_.sounds, c.reported ? std::vector<std::int32_t>{14} : std::vector<std::int32_t>{});
    // An assertion that ends the test, because the box is read by index below.
    ASSERT_EQ(ui_.boxes.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(ui_.boxes[0].first, "msg 16423");
      EXPECT_EQ(ui_.boxes[0].second, officer_);
    }
  }
}

TEST_F(KahouGrantTest, AGrantWithoutExactlyOneRecipientAndOneTreasureChangesNothing) {
  CBushou* ronin = Ronin(60, baseA);
  KahouGrantParams two = Params(officer_, stored_);
  // Both recipients are valid on their own; it is their number that has the grant refused.
  two.recipients.push_back(Serve(51, baseA));
  KahouGrantParams noTreasure;
  noTreasure.recipients.push_back(officer_);
  CKahou* gone = Treasure(4, 5);
  // Taken out of play only after Treasure() has set it up, so its state is what sets it apart from
  // a grantable one.
  SetKahouState(gone, CKahou::kStateNotInPlay);
  const KahouGrantParams refused[] = {two, noTreasure, Params(ronin, stored_),
                                      Params(officer_, gone), Params(nullptr, stored_)};
  for (const KahouGrantParams& params : refused) {
    ExecuteKahouGrant(params, true);
    EXPECT_EQ(officer_->GetKahou(), held_);
    EXPECT_EQ(stored_->GetOwnerClan(), clanA);
    EXPECT_EQ(ronin->GetKahou(), nullptr);
    EXPECT_EQ(officer_->chuuseiFactors[12], 0);
  }
  // A completed grant refreshes the display once, so zero shows that none of the five got that
  // far.
  EXPECT_EQ(ui_.hudRefreshes, 0);
}

TEST_F(KahouGrantTest, TheCommandNeedsAnOfficerATreasureAndSomeoneWhoGains) {
  // The rule hook captures this by reference, so assigning to it later changes the answer without
  // installing a new hook.
  std::int32_t better = 0;
  world_.Contract().listRules.betterKahou = [&](const CBushou*, std::int32_t, bool) {
    return better;
  };
  EXPECT_EQ(CheckKahouGrantAvailable(corpsA).msgId, 16497);
  better = 1;
  EXPECT_TRUE(CheckKahouGrantAvailable(corpsA).IsAvailable());

  GiveKahouToBushou(officer_, stored_);  // the storehouse is empty now
  EXPECT_EQ(CheckKahouGrantAvailable(corpsA).msgId, 16445);

  // The storehouse is still empty here, so the changed id shows that the missing officer is
  // checked before the missing treasure.
  baseA->Residents(0)->remove(officer_);
  EXPECT_EQ(CheckKahouGrantAvailable(corpsA).msgId, 16516);

  // The two earlier faults remain, and the battle at the base is reported ahead of both.
  world_.Contract().JoinKaisen(baseA, 0);
  EXPECT_EQ(CheckKahouGrantAvailable(corpsA).msgId, 16432);
  EXPECT_EQ(CheckKahouGrantAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

}  // namespace
