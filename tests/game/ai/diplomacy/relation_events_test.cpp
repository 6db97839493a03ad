// Relation events: the start of hostilities, the attitude refresh with its notice, and the
// record of an act of aggression.
#include "game/ai/diplomacy/relation_events.h"

#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Shared ground for the hostility, attitude and aggression tests, and base class of the vassal
// absorption fixture. Its constructor leaves a running game with clan 0 as the player, so a test
// sets just the relation values its case depends on.
class RelationEventsTest : public ::testing::Test {
 protected:
  // The player's clan 0 (lord personality 1) and computer clans 1..3 (lord personality 4);
  // every lord stands at a base of his clan.
  RelationEventsTest() {
    // Clans are stored in id order, so the index in clans_ equals the clan id and Clan(id) can
    // look it up directly.
    for (std::int32_t id = 0; id < 4; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 10, 8));
    // The player's clan is found through this corps. Tests that need a world without a player set
    // it back to null.
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(0)));
    // Clearing the slots lets the aggression test expect its record in slot 0.
    for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i)
      world_.GameState().ResetClanPairSlot(i);
    for (std::int32_t id = 0; id < 4; ++id) {
      // Base ids equal clan ids here. VassalBase() relies on that when it fetches base 1 for clan
      // 1, and further bases must start at id 4.
      CKyoten* base = world_.PlaceKyoten(id, &Clan(id));
      base->GetGundan()->AddMemberBase(base);
      Clan(id).AddGundan(base->GetGundan(), false);
      CBushou* lord = Clan(id).GetDaimyou();
      lord->SetLocationKyoten(base);
      // The personality selects which KOUSEN_KIKAN and KOUSEN_POINT parameter applies, so the
      // player's side reads the _1 value and computer clans the _4 values.
      lord->SetPersonality(id == 0 ? 1 : 4);
    }
    // Fixed values keep the expected numbers independent of the game's own balance data. The
    // attitude period is added to the hostility period: 10 + 3 = 13 months for personality 1 and
    // 18 + 3 = 21 for personality 4.
    params_.Set(ParamId::GAIKOU_H07_KOUSEN_KIKAN_1, 10)
        .Set(ParamId::GAIKOU_H07_KOUSEN_KIKAN_4, 18)
        .Set(ParamId::GAIKOU_H07_KOUSEN_POINT_4, 20)
        .Set(ParamId::GAIKOU_H07_SHISEI_IKOU_KIKAN, 3)
        .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_0, 500)
        .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_OVER, 100);
  }

  CSeiryoku& Clan(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  // A log that does not exist counts as empty, so an expected 0 holds in either case.
  std::int32_t LogCount() { return GetKoudouLog() != nullptr ? GetKoudouLog()->GetCount() : 0; }

  // Members are constructed in this order and destroyed in reverse, so the world exists before the
  // overrides and the message double and outlives them. The pointers in clans_ refer to clans of
  // this world and own nothing.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation messages_;
  std::vector<CSeiryoku*> clans_;
};

TEST_F(RelationEventsTest, HostilitiesBetweenComputerClansSetFourMonthEntriesOnly) {
  Clan(1).GetRelation(2)->friendship = 50;
  Clan(2).GetRelation(1)->friendship = 50;
  // Giving the two lords different personalities shows whose lord decides the length: clan 2's own
  // entry becomes 10 and clan 1's becomes 18.
  Clan(2).GetDaimyou()->SetPersonality(1);
  StartHostilities(&Clan(1), &Clan(2));
  EXPECT_EQ(Clan(2).GetKousenMonths(&Clan(1)), 10);
  EXPECT_EQ(Clan(1).GetKousenMonths(&Clan(2)), 18);
  EXPECT_EQ(Clan(2).GetShiseiIkouMonths(&Clan(1)), 13);
  EXPECT_EQ(Clan(1).GetShiseiIkouMonths(&Clan(2)), 21);
  // Friendship stays at 50 on both sides because neither clan is the player's.
  EXPECT_EQ(Clan(1).GetRelation(2)->friendship, 50);
  EXPECT_EQ(Clan(2).GetRelation(1)->friendship, 50);
  EXPECT_EQ(LogCount(), 0);
}

TEST_F(RelationEventsTest, HostilitiesWithThePlayerCostTheOtherSidesFriendship) {
  Clan(1).GetRelation(0)->friendship = 60;
  RaiseCooperationMonths(&Clan(1), 12);
  // Counted after the cooperation was raised, so the difference below covers just what
  // StartHostilities logs.
  const std::int32_t before = LogCount();
  StartHostilities(&Clan(1), &Clan(0));  // the player is either argument
  EXPECT_EQ(Clan(1).GetKousenMonths(&Clan(0)), 18);
  EXPECT_EQ(Clan(0).GetKousenMonths(&Clan(1)), 10);
  // 60 less the 20 points for personality 4 leaves 40. The loss falls on the computer clan's view
  // of the player, and the cooperation months drop to 0 as well.
  EXPECT_EQ(Clan(1).GetRelation(0)->friendship, 40);
  EXPECT_EQ(GetCooperationMonths(&Clan(1)), 0);
  // The hostility factor now makes the clan break off, with a notice and a sound.
  EXPECT_EQ(Clan(1).GetAttitude(), static_cast<std::int32_t>(GaikouStance::Danzetsu));
  EXPECT_STREQ(Clan(1).GetAttitudeReason(0), "msg 18246");
  EXPECT_EQ(LogCount(), before + 1);
  EXPECT_EQ(messages_.sounds, std::vector<std::int32_t>{12});
  // A second start while hostile costs nothing more.
  StartHostilities(&Clan(0), &Clan(1));
  // The arguments are swapped in the second call, so the check for running hostilities has to work
  // in both directions. A repeated charge would give 20 here.
  EXPECT_EQ(Clan(1).GetRelation(0)->friendship, 40);
  EXPECT_EQ(LogCount(), before + 1);
}

TEST_F(RelationEventsTest, AnUnchangedStanceStoresNewReasonsAndPostsNothing) {
  Clan(1).SetAttitude(0);
  // Both reason slots are filled beforehand to show that a refresh overwrites the first and blanks
  // the second, even when the stance itself stays at 0.
  Clan(1).SetAttitudeReason(0, "old");
  Clan(1).SetAttitudeReason(1, "older");
  RefreshAttitudeToPlayer(&Clan(1), true, true, false);
  EXPECT_EQ(Clan(1).GetAttitude(), 0);
  EXPECT_STREQ(Clan(1).GetAttitudeReason(0), "msg 18241");
  EXPECT_STREQ(Clan(1).GetAttitudeReason(1), "");
  EXPECT_EQ(LogCount(), 0);
  EXPECT_TRUE(messages_.sounds.empty());
}

TEST_F(RelationEventsTest, NoPlayerOrNoClanChangesNothing) {
  // A nonzero stance is used so that a refresh falling through to a default of 0 would be noticed.
  Clan(1).SetAttitude(5);
  world_.GameState().SetPlayerGundan(nullptr);
  RefreshAttitudeToPlayer(&Clan(1), true, true, false);
  EXPECT_EQ(Clan(1).GetAttitude(), 5);
  // The null call has no expectation of its own; returning without a crash is the pass.
  RefreshAttitudeToPlayer(nullptr, true, true, false);
}

TEST_F(RelationEventsTest, AggressionIsRecordedWithEveryServingOfficersValue) {
  CGundan* corps = Clan(1).GetGundan(0);
  const std::int32_t personalities[] = {0, 1, 2, 3, 4, 5, 6, 7};
  // Indexed by personality: an officer of personality 4 gets -5, one of personality 1 gets -3.
  // Officer 100 + i has personality i, so a failure message names the personality.
  const std::int8_t expected[] = {-4, -3, -2, -2, -5, -2, -2, -4};
  for (std::int32_t i = 0; i < 8; ++i) {
    CBushou& b = world_.Bushou(100 + i);
    b.SetStatus(BushouStatus::General);
    b.SetPersonality(personalities[i]);
    b.SetGundan(corps);
    corps->AddOfficer(&b);
  }
  // The prisoner is in the same corps as the officers, so his status is what must keep his factor
  // at 0.
  CBushou& prisoner = world_.Bushou(120);
  prisoner.SetStatus(BushouStatus::Prisoner);
  prisoner.SetGundan(corps);
  corps->AddOfficer(&prisoner);
  CBushou* lord = Clan(1).GetDaimyou();
  // The lord gets an officer's status and a place in the corps, which leaves his being the lord as
  // the reason he is skipped. With personality 4 he would otherwise show -5.
  lord->SetStatus(BushouStatus::General);
  lord->SetGundan(corps);
  corps->AddOfficer(lord);
  RecordAggression(&Clan(1), &Clan(2));
  const CGameState::ClanPairSlot& slot = world_.GameState().GetClanPairSlot(0);
  EXPECT_EQ(slot.first, &Clan(1));
  EXPECT_EQ(slot.second, &Clan(2));
  EXPECT_EQ(slot.value, 0);
  EXPECT_EQ(slot.date.ToHours(), world_.GameState().GetCurrentDate().ToHours());
  // The aggressor also keeps the date himself, in his date entry 3, apart from the pair slot.
  EXPECT_EQ(Clan(1).GetDate(3).ToHours(), world_.GameState().GetCurrentDate().ToHours());
  for (std::int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(world_.Bushou(100 + i).chuuseiFactors[18], expected[i]) << i;
  EXPECT_EQ(prisoner.chuuseiFactors[18], 0);
  EXPECT_EQ(lord->chuuseiFactors[18], 0);
}

// The player's clan 0 holds three main castles (power 900), its vassal clan 1 one (300);
// the thresholds are set so that each case sits at an edge.
class VassalAbsorptionTest : public RelationEventsTest {
 protected:
  // The base fixture has already given each clan one castle. Two more bring the player to 3 x 300
  // = 900 against the vassal's 300, a gap of exactly the 600 required.
  VassalAbsorptionTest() {
    for (const std::int32_t id : {4, 5}) {
      CKyoten* base = world_.PlaceKyoten(id, &Clan(0));
      base->GetGundan()->AddMemberBase(base);
    }
    params_.Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, 300)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU, 40)
        .Set(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA, 600)
        .Set(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KAKUDUKE, 100)
        .Set(ParamId::GAIKOU_H07ZV_JUUZOKU_KYUUSHUU_KEISUU, 1);
    Vassal().SetAttitude(static_cast<std::int32_t>(GaikouStance::Ifu));
    Vassal().SetSmallValue2(6);  // standing 6: needs 6 x 100 + 300 x 1 = 900
  }
  CSeiryoku& Vassal() { return Clan(1); }
  CKyoten* VassalBase() { return world_.World().GetKyoten(1); }

  fixtures::GaikouRulesDouble rules_;
};

TEST_F(VassalAbsorptionTest, ThePowerTestNeedsGoodWillContactAndPower) {
  struct Case {
    const char* name;
    std::int32_t attitude;
    std::int32_t friendship;
    bool contact;
    std::int32_t powerGap;  // GAIKOU_H07_JUUZOKU_KOKURYOKUSA
    std::int32_t standing;
    bool absorbs;
  };
  // The first row meets both limits exactly. A required gap of 601 fails against 600, and standing
  // 7 needs 7 x 100 + 300 = 1000, more than the player's 900. Stance 0 passes from friendship 100
  // on, while stances 3, 5 and 6 pass at friendship 0.
  const Case cases[] = {
      {"IFU at both edges", 3, 0, true, 600, 6, true},
      {"KANSHIN", 5, 0, true, 600, 6, true},
      {"SHINRAI", 6, 0, true, 600, 6, true},
      {"KEIBU", 4, 0, true, 600, 6, false},
      {"FUTSUU with friendship 99", 0, 99, true, 600, 6, false},
      {"FUTSUU with friendship 100", 0, 100, true, 600, 6, true},
      {"out of contact", 3, 0, false, 600, 6, false},
      {"power gap one short", 3, 0, true, 601, 6, false},
      {"standing one too high", 3, 0, true, 600, 7, false},
  };
  // Each pass sets all five inputs again, so no case inherits a value from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vassal().SetAttitude(c.attitude);
    Vassal().GetRelation(0)->friendship = static_cast<std::int16_t>(c.friendship);
    rules_.inContact = c.contact;
    params_.Set(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA, c.powerGap);
    Vassal().SetSmallValue2(c.standing);
    EXPECT_EQ(CanAbsorbVassal(&Vassal()), c.absorbs);
  }
  EXPECT_FALSE(CanAbsorbVassal(nullptr));
}

TEST_F(VassalAbsorptionTest, AnyBusinessUnderWayKeepsTheVassal) {
  CSeiryoku* player = &Clan(0);
  CSeiryoku* vassal = &Vassal();
  // The vassal must be free at the start, or the refusals below would prove nothing about the
  // business each case begins.
  ASSERT_TRUE(IsFreeForAbsorption(vassal));
  struct Case {
    const char* name;
    std::function<void()> start;
    std::function<void()> undo;
  };
  CButai* unit = world_.PlaceButai(3, vassal);
  // The unit exists through all the cases, so it stays inactive and unattached until its own case
  // needs it.
  world_.SetInactive(unit);
  const Case cases[] = {
      {"the player's reinforcement for the vassal", [&] { player->SetEngunMonths(vassal, 2); },
       [&] { player->SetEngunMonths(vassal, 0); }},
      {"the vassal's reinforcement for the player", [&] { vassal->SetEngunMonths(player, 2); },
       [&] { vassal->SetEngunMonths(player, 0); }},
      {"a ceasefire of the player", [&] { player->SetTeisenMonths(vassal, 3); },
       [&] { player->SetTeisenMonths(vassal, 0); }},
      {"a gift on its way", [&] { vassal->SetGiftShort(1); }, [&] { vassal->SetGiftShort(0); }},
      {"a proposal of the player on its way", [&] { SetNegotiationDays(vassal, player, 5); },
       [&] { SetNegotiationDays(vassal, player, 0); }},
      {"a court petition", [&] { vassal->SetCourtValue(0, 0, 1); },
       [&] { vassal->SetCourtValue(0, 0, 0); }},
      {"a title grant", [&] { vassal->SetCourtValue(1, 0, 1); },
       [&] { vassal->SetCourtValue(1, 0, 0); }},
      {"a base under siege", [&] { VassalBase()->SetFlag(2, 1); },
       [&] { VassalBase()->SetFlag(2, 0); }},
      {"an army out",
       [&] {
         // An army counts once it is both listed at the base and active. The undo step merely
         // takes it off the base, and the vassal is free again although the unit is still active.
         VassalBase()->AddButai(unit);
         world_.SetActive(unit);
       },
       [&] { VassalBase()->RemoveButai(unit); }},
  };
  // Checking after the undo as well ties each refusal to its own case and keeps leftovers out of
  // the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start();
    EXPECT_FALSE(IsFreeForAbsorption(vassal));
    c.undo();
    EXPECT_TRUE(IsFreeForAbsorption(vassal));
  }
  // An inactive unit of the base is no business.
  VassalBase()->AddButai(unit);
  world_.SetInactive(unit);
  EXPECT_TRUE(IsFreeForAbsorption(vassal));
  // Without a player clan neither test holds.
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_FALSE(IsFreeForAbsorption(vassal));
  EXPECT_FALSE(CanAbsorbVassal(vassal));
}

}  // namespace
