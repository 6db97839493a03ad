// The attitude toward the player: the choice of the stance and its reasons, and each factor
// kind on a small world of its own, with the personality exceptions of the parameter keys.
#include "game/ai/diplomacy/attitude.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/clans/rengou.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Personality numbers in the form SetPersonality and GetAttitudeParamKey take them. Number 1 has
// no constant here, and no case below uses it.
constexpr std::int32_t kAttMei = 0;
constexpr std::int32_t kAttSai = 2;
constexpr std::int32_t kAttRi = 3;
constexpr std::int32_t kAttGi = 4;
constexpr std::int32_t kAttSouzou = 5;
constexpr std::int32_t kAttDou = 6;
constexpr std::int32_t kAttShi = 7;

// The tests set up the clan values that a factor reads, then ask either for that one factor
// through Factor or for the final choice through CalcAttitudeToPlayer. Points come from
// parameters, so a test that needs exact numbers overrides them in params_, and the others compare
// with GetParam.
class AttitudeTest : public ::testing::Test {
 protected:
  // The player's clan 0 and computer clans 1..5; clan 1 (C) has a lord of personality MEI.
  AttitudeTest() {
    for (std::int32_t id = 0; id < 6; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&P()));
    // Factor 6 scores from the clan-pair slots, so they are emptied first. A used slot could add
    // Konwaku or Danzetsu points to a test that expects none.
    for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i)
      world_.GameState().ResetClanPairSlot(i);
    SetPersonality(kAttMei);
    // The total a stance needs to replace the ordinary one. With 100 fixed here, scripted points
    // can be read directly against it: 99 falls short and 100 is enough.
    params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_OVER, 100);
  }

  CSeiryoku& P() { return *clans_[0]; }
  CSeiryoku& C() { return *clans_[1]; }
  CSeiryoku& X(std::int32_t id) { return *clans_[static_cast<std::size_t>(id)]; }
  // The personality is kept on the lord, not on the clan, so clan 1 must have a lord when this is
  // called.
  void SetPersonality(std::int32_t p) { C().GetDaimyou()->SetPersonality(p); }
  // Scripted points for a stance (factor 11).
  void Script(GaikouStance s, std::int32_t points) {
    // The script is stored on clan 1 and a later call replaces the earlier one, so a test can try
    // several stances in turn without their points adding up.
    SetScriptedAttitude(&C(), static_cast<std::int32_t>(s), points, 1, "");
  }
  // FUTSUU points from a running gift record not yet old enough to count (factor 3).
  void Futsuu(std::int32_t points) {
    C().SetGiftPoints(points);
    // The month count decides where the gift points go: at 1 they score for Futsuu, while the test
    // of the three largest reasons sets 10 and gets them for Shinrai.
    C().SetGiftMonths(1);
  }
  AttitudeFactorRecord Factor(std::int32_t kind) {
    // A new record for each call keeps the points and the reason of an earlier factor out of the
    // result.
    AttitudeFactorRecord record;
    AttitudeFactor(&P(), &C(), kind, record);
    return record;
  }
  // Clan c gets n main castles in its corps.
  void GiveBases(CSeiryoku& clan, std::int32_t firstId, std::int32_t n) {
    // Castle ids run from firstId to firstId + n - 1, so GiveBases(C(), 10, 5) uses 10 to 14. A
    // second call in the same test would need a separate range.
    for (std::int32_t i = 0; i < n; ++i) {
      CKyoten* base = world_.PlaceKyoten(firstId + i, &clan);
      base->GetGundan()->AddMemberBase(base);
      clan.AddGundan(base->GetGundan(), false);
    }
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation messages_;
  // Filled in id order, so the index is the clan id; P, C and X rely on that.
  std::vector<CSeiryoku*> clans_;
};

TEST_F(AttitudeTest, EveryTotalBelowOverGivesTheOrdinaryStanceWithReason18241) {
  Script(GaikouStance::Tekishi, 99);
  const AttitudeResult r = CalcAttitudeToPlayer(&P(), &C());
  EXPECT_EQ(r.stance, GaikouStance::Futsuu);
  // The ordinary stance carries a reason of its own, so the count is 1 and not 0 even though no
  // total reached the limit.
  EXPECT_EQ(r.reasonCount, 1);
  EXPECT_EQ(r.reasonMsgs[0], 18241);
  EXPECT_EQ(r.reasons[0], "msg 18241");
  Script(GaikouStance::Tekishi, 100);
  EXPECT_EQ(CalcAttitudeToPlayer(&P(), &C()).stance, GaikouStance::Tekishi);
}

TEST_F(AttitudeTest, DanzetsuWinsATieWithShinrai) {
  // POINT_0 scores for Danzetsu and POINT_1 for Shinrai, so one factor gives both stances 500. The
  // reason message is the same for either, which leaves the stance check to tell who won the tie.
  params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_0, 500)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_1, 500)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_2, 0);
  C().SetKousenMonths(&P(), 2);
  const AttitudeResult r = CalcAttitudeToPlayer(&P(), &C());
  EXPECT_EQ(r.stance, GaikouStance::Danzetsu);
  ASSERT_EQ(r.reasonCount, 1);
  EXPECT_EQ(r.reasonMsgs[0], 18246);
}

TEST_F(AttitudeTest, AWinnerEqualToTheOrdinaryTotalStays) {
  Script(GaikouStance::Tekishi, 300);
  // The ordinary total has to be strictly larger to take over: 300 against 300 leaves Tekishi, 301
  // against 300 gives Futsuu.
  Futsuu(300);
  EXPECT_EQ(CalcAttitudeToPlayer(&P(), &C()).stance, GaikouStance::Tekishi);
  Futsuu(301);
  EXPECT_EQ(CalcAttitudeToPlayer(&P(), &C()).stance, GaikouStance::Futsuu);
}

TEST_F(AttitudeTest, TiedClansIgnoreDanzetsuToKanshin) {
  const struct {
    GaikouStance scripted;
    GaikouStance expected;
  } cases[] = {
      {GaikouStance::Danzetsu, GaikouStance::Futsuu},
      {GaikouStance::Tekishi, GaikouStance::Futsuu},
      {GaikouStance::Kanshin, GaikouStance::Futsuu},
      {GaikouStance::Shinrai, GaikouStance::Shinrai},
      {GaikouStance::Konwaku, GaikouStance::Konwaku},
  };
  // The alliance is set once, on the player's side, and holds for all cases. Each case scripts 500
  // points, far over the limit of 100, so a result of Futsuu means the stance was passed over and
  // not that it scored too little.
  P().SetDoumeiMonths(&C(), 12);
  for (const auto& c : cases) {
    Script(c.scripted, 500);
    EXPECT_EQ(CalcAttitudeToPlayer(&P(), &C()).stance, c.expected) << static_cast<int>(c.scripted);
  }
}

TEST_F(AttitudeTest, FourScoringFactorsGiveTheThreeLargestReasons) {
  // The five sources below all score for Shinrai: 200 + 400 + 300 + 100 + 500 = 1500. Their values
  // differ so that the order of the reasons is certain: 500, 400 and 300 are listed, largest
  // first, while 200 and 100 drop out.
  params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_0, 0)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_1, 200)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_KOUSEN_POINT_2, 0)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_ON_MEI_POINT_0, 300)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_RIYUUPOINT_RENGOU_MIKATA, 500);
  C().SetKousenMonths(&P(), 2);  // 200, reason 18246
  C().SetGiftPoints(400);        // 400, reason 18252
  C().SetGiftMonths(10);
  SetFavour(&C(), &P(), -10);                      // 300, reason 18254
  Script(GaikouStance::Shinrai, 100);              // 100, reason 18261
  CRengou* coalition = world_.Record<CRengou>(0);  // 500, reason 18568
  world_.MakeRengouValid(coalition, &P());
  // Both clans must point to the same record to get the friendly score. CoalitionFactor gives them
  // different records and gets Tekishi instead.
  P().SetRengou(coalition);
  C().SetRengou(coalition);
  const AttitudeResult r = CalcAttitudeToPlayer(&P(), &C());
  EXPECT_EQ(r.stance, GaikouStance::Shinrai);
  ASSERT_EQ(r.reasonCount, 3);
  EXPECT_EQ(r.reasonMsgs[0], 18568);
  EXPECT_EQ(r.reasonMsgs[1], 18252);
  EXPECT_EQ(r.reasonMsgs[2], 18254);
  EXPECT_EQ(r.reasons[1], "msg 18252");
}

TEST_F(AttitudeTest, FewerPositiveFactorsGiveFewerReasons) {
  Script(GaikouStance::Konwaku, 150);
  const AttitudeResult r = CalcAttitudeToPlayer(&P(), &C());
  EXPECT_EQ(r.stance, GaikouStance::Konwaku);
  // The list is not filled up to three; one scoring factor gives one reason. The scripted factor
  // picks its message by stance, 18262 for Konwaku here and 18261 for Shinrai above.
  ASSERT_EQ(r.reasonCount, 1);
  EXPECT_EQ(r.reasonMsgs[0], 18262);
}

TEST_F(AttitudeTest, AGiLordCountsTwoFriendsOfThePlayer) {
  SetPersonality(kAttGi);
  // A friend counts when both clan 1 and the player are allied with it. Clan 1 has both alliances
  // from the start and the player gains them one at a time, so the first call finds one shared
  // friend and the second finds two.
  C().SetDoumeiMonths(&X(2), 12);
  C().SetDoumeiMonths(&X(3), 12);
  P().SetDoumeiMonths(&X(2), 12);
  AttitudeFactorRecord one = Factor(7);
  EXPECT_EQ(one.Get(GaikouStance::Shinrai),
            GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_MIKATANOMIKATA_GI_POINT_0));
  EXPECT_EQ(one.reasonMsg, 18248);
  EXPECT_EQ(one.reasonClan, &X(2));
  P().SetDoumeiMonths(&X(3), 12);
  AttitudeFactorRecord two = Factor(7);
  EXPECT_EQ(two.Get(GaikouStance::Shinrai),
            GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_MIKATANOMIKATA_GI_POINT_1));
  EXPECT_EQ(two.reasonMsg, 18249);
  // Any other personality stops at the first friend.
  SetPersonality(kAttMei);
  // Both shared friends are still there, so clan 2 as the reason shows that the scan ended at the
  // lower id.
  EXPECT_EQ(Factor(7).reasonClan, &X(2));
}

// Favour owed: DOU and SHI compare with the SOUZOU thresholds and score their own points.
TEST_F(AttitudeTest, DouAndShiUseTheSouzouFavourThresholds) {
  // The DOU and SHI thresholds of -10 and 10 are set only to show that they are not read. Favour
  // -12 would pass -10 but misses the SOUZOU limit of -15, so it scores 0; favour 8 would miss 10
  // but passes 6, so it scores. The limits are inclusive: -15 gives 71 and 6 gives 82.
  params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_ON_SOUZOU_0, -15)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_ON_SOUZOU_1, 6)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_DOU_0, -10)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_DOU_1, 10)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_DOU_POINT_0, 71)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_DOU_POINT_1, 72)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_SHI_0, -10)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_SHI_1, 10)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_SHI_POINT_0, 81)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_ON_SHI_POINT_1, 82);
  const struct {
    std::int32_t personality, favour;
    GaikouStance stance;
    std::int32_t points;
  } cases[] = {
      {kAttDou, -12, GaikouStance::Shinrai, 0},  {kAttDou, -15, GaikouStance::Shinrai, 71},
      {kAttDou, 8, GaikouStance::Konwaku, 72},   {kAttShi, -12, GaikouStance::Shinrai, 0},
      {kAttShi, -16, GaikouStance::Shinrai, 81}, {kAttShi, 6, GaikouStance::Konwaku, 82},
  };
  for (const auto& c : cases) {
    SetPersonality(c.personality);
    SetFavour(&C(), &P(), c.favour);
    EXPECT_EQ(Factor(5).Get(c.stance), c.points) << c.personality << " " << c.favour;
  }
}

TEST_F(AttitudeTest, SaiTakesItsFavourPointsInTheOppositeOrder) {
  SetPersonality(kAttSai);
  params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_ON_SAI_POINT_0, 11)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_ON_SAI_POINT_1, 22);
  // The thresholds are not overridden, so the ends of the favour range are used to get past them.
  // Low favour takes POINT_1 (22) and high favour POINT_0 (11), while DOU and SHI above pair them
  // the other way round.
  SetFavour(&C(), &P(), -100);
  EXPECT_EQ(Factor(5).Get(GaikouStance::Shinrai), 22);
  SetFavour(&C(), &P(), 100);
  EXPECT_EQ(Factor(5).Get(GaikouStance::Konwaku), 11);
}

// Power difference: RI and GI have no lower branch.
TEST_F(AttitudeTest, RiAndGiHaveNoLowerPowerBranch) {
  GiveBases(C(), 10, 5);  // C far stronger than the player: g well below every lower limit
  const struct {
    std::int32_t personality;
    bool scoresKeibu;
  } cases[] = {
      {kAttSai, true}, {kAttSouzou, true}, {kAttDou, true}, {kAttRi, false}, {kAttGi, false}};
  for (const auto& c : cases) {
    SetPersonality(c.personality);
    const AttitudeFactorRecord r = Factor(0);
    // Only zero or non-zero is compared, because the points come from the parameter table. A
    // factor that scores nothing leaves the message at 0.
    EXPECT_EQ(r.Get(GaikouStance::Keibu) != 0, c.scoresKeibu) << c.personality;
    EXPECT_EQ(r.reasonMsg != 0, c.scoresKeibu) << c.personality;
    if (c.scoresKeibu) {
      EXPECT_EQ(r.reasonMsg, 18245);
    }
  }
}

// Enemy of an enemy: SHI reads the DOU key.
TEST_F(AttitudeTest, ShiReadsTheDouKeyForTheEnemyOfAnEnemy) {
  // The two values differ so that the result names the key that was read: 77 for both
  // personalities, and 99 if SHI ever took its own key.
  params_.Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_TEKINOTEKI_DOU_POINT, 77)
      .Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_TEKINOTEKI_SHI_POINT, 99);
  // Clan 3 has to be at war with both sides to count, and it is then named as the reason clan.
  X(3).SetKousenMonths(&C(), 2);
  X(3).SetKousenMonths(&P(), 2);
  SetPersonality(kAttShi);
  AttitudeFactorRecord r = Factor(9);
  EXPECT_EQ(r.Get(GaikouStance::Kanshin), 77);
  EXPECT_EQ(r.reasonMsg, 18263);
  EXPECT_EQ(r.reasonClan, &X(3));
  SetPersonality(kAttDou);
  EXPECT_EQ(Factor(9).Get(GaikouStance::Kanshin), 77);
}

TEST_F(AttitudeTest, TwoRefusalSlotsAddTheBetrayalScoreTwice) {
  // The score is the product of the three values with the last as a percentage: 40 * 16 * 130 /
  // 100 = 832 for one slot. The 130 applies because the lord is MEI.
  params_.Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_NAIYOU_6, 40)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_URAGIRARETASEIRYOKU_0, 16)
      .Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_SHIDOU_MEI, 130);
  P().SetDoumeiMonths(&C(), 12);  // P may not attack C
  CGameDate day;
  day.Set(1560, 1, 1, 0);
  AddClanPairSlot(day, &P(), &C(), kClanPairPlayerRefused);
  // The 6 given to BetrayalScore goes with the NAIYOU_6 value, while the 6 given to Factor is the
  // factor kind; they are separate numberings.
  const std::int32_t once = BetrayalScore(&P(), &C(), 6);
  EXPECT_EQ(once, 40 * 16 * 130 / 100);
  EXPECT_EQ(Factor(6).Get(GaikouStance::Konwaku), once);
  AddClanPairSlot(day, &P(), &C(), kClanPairPlayerRefused);
  EXPECT_EQ(BetrayalScore(&P(), &C(), 6), 2 * 40 * 16 * 130 / 100);
  // Each slot adds the score of every slot: 2 x (2 x one slot's weight).
  const AttitudeFactorRecord r = Factor(6);
  // In numbers: two slots make BetrayalScore 1664, and the factor adds that once per slot, which
  // gives 3328.
  EXPECT_EQ(r.Get(GaikouStance::Konwaku), 2 * BetrayalScore(&P(), &C(), 6));
  EXPECT_EQ(r.reasonMsg, 18266);
}

TEST_F(AttitudeTest, AnOwnBreakOffGivesDanzetsu) {
  CGameDate day;
  day.Set(1560, 1, 1, 0);
  // The order of the clans matters: the one that broke the alliance comes first, here clan 1
  // itself.
  AddClanPairSlot(day, &C(), &P(), kClanPairAllianceBroken);
  const AttitudeFactorRecord r = Factor(6);
  EXPECT_EQ(r.Get(GaikouStance::Danzetsu),
            GetParam(ParamId::GAIKOU_H07_SHISEI_KEISAN_URAGIRI_DANZETSU_JIHATSU));
  EXPECT_EQ(r.reasonMsg, 18267);
}

TEST_F(AttitudeTest, CoalitionFactor) {
  CRengou* mine = world_.Record<CRengou>(0);
  CRengou* theirs = world_.Record<CRengou>(1);
  world_.MakeRengouValid(mine, &P());
  world_.MakeRengouValid(theirs, &C());
  P().SetRengou(mine);
  C().SetRengou(theirs);
  AttitudeFactorRecord r = Factor(12);
  EXPECT_EQ(r.Get(GaikouStance::Tekishi),
            GetParam(ParamId::GAIKOU_H07ZV_SHISEI_RIYUUPOINT_RENGOU_TEKI));
  EXPECT_EQ(r.reasonMsg, 18569);
  C().SetRengou(nullptr);
  // Both clans need a coalition for this factor. With none on clan 1's side there is no score, so
  // no message is set.
  EXPECT_EQ(Factor(12).reasonMsg, 0);
}

TEST_F(AttitudeTest, KeysFollowTheScheme) {
  // The personality word stands before the index. MEI and SOUZOU keys begin with GAIKOU_H07, DOU
  // and SHI keys with GAIKOU_H07ZV, so a key put together with the wrong prefix would not match
  // its entry.
  EXPECT_EQ(GetAttitudeParamKey(AttitudeKey::On0, kAttMei), "GAIKOU_H07_SHISEI_KEISAN_ON_MEI_0");
  EXPECT_EQ(GetAttitudeParamKey(AttitudeKey::OnPoint0, kAttDou),
            "GAIKOU_H07ZV_SHISEI_KEISAN_ON_DOU_POINT_0");
  EXPECT_EQ(GetAttitudeParamKey(AttitudeKey::UragiriShidou, kAttShi),
            "GAIKOU_H07ZV_SHISEI_KEISAN_URAGIRI_SHIDOU_SHI");
  EXPECT_EQ(GetAttitudeParamKey(AttitudeKey::KokuryokusaLimit, kAttSouzou),
            "GAIKOU_H07_SHISEI_KEISAN_KOKURYOKUSA_SOUZOU");
  params_.Set(ParamId::GAIKOU_H07ZV_SHISEI_KEISAN_URAGIRI_SHIDOU_SHI, 321);
  // The value was set through the enum and is read back through the composed name, which shows
  // that both lead to the same entry.
  EXPECT_EQ(GetAttitudeParam(AttitudeKey::UragiriShidou, kAttShi), 321);
  // RI scores nothing for cooperation: the table has no such key.
  EXPECT_EQ(GetAttitudeParam(AttitudeKey::KyouryokuPoint, kAttRi), 0);
}

TEST_F(AttitudeTest, StoredAttitudeAndReasons) {
  C().SetAttitude(static_cast<std::int32_t>(GaikouStance::Keibu));
  C().SetAttitudeReason(0, "first");
  // Slot 1 is skipped on purpose: the third text must stay in its own slot and not move up.
  C().SetAttitudeReason(2, "third");
  std::string texts[3];
  EXPECT_EQ(GetAttitudeToPlayer(&C(), texts), GaikouStance::Keibu);
  EXPECT_EQ(texts[0], "first");
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[2], "third");
}

}  // namespace
