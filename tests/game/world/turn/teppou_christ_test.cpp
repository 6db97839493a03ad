// Firearms and Christianity over a small map around province 74: where the flags are
// saved, the arrivals of a scenario that starts after both dates, the quarterly spread's
// limits, the clans and tribes that take them up (a tribe without a clan with a new
// leader), and the monthly news of step 8 (an uprising notice no longer hides the
// Christianity news).
#include "game/world/turn/teppou_christ.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/disasters.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/monthly_checks.h"
#include "game/world/turn/turn_predicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::vector<std::uint8_t> SaveTeppouRecordBytes(CWorldRecord& record) {
  std::vector<std::uint8_t> bytes(64 * 1024);
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeSave, false);
  EXPECT_TRUE(record.Serialize(archive));
  bytes.resize(static_cast<std::size_t>(archive.GetPosition()));
  return bytes;
}

// Province 74 in the middle, eight provinces around it, province 47 beyond the first.
constexpr std::array<std::int32_t, 8> kRingKuni = {60, 61, 62, 63, 64, 65, 66, 67};

class TeppouChristTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ParamId id : kTouchedParams) saved_.push_back(GetParam(id));
    GetHeadlessPresentation().Clear();
    CKaisenScene::Get().SetState(0);
    Today(1550, 1);
    world_.GameState().MonthTurnValueA = 0;
    world_.GameState().MonthTurnValueB = 0;
    player_ = &world_.Seiryoku(3);
    other_ = &world_.Seiryoku(4);
    world_.SetSeiryokuInPlay({player_, other_});
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);

    center_ = AddKuni(kTeppouSouthKuni, player_, 300);
    kii_ = AddKuni(kTeppouKiiKuni, other_, 301);
    for (std::size_t i = 0; i < kRingKuni.size(); ++i) {
      ring_[i] = AddKuni(kRingKuni[i], other_, 310 + static_cast<std::int32_t>(i));
    }
    world_.World().RelinkAllRecords();
    for (CKuni* province : ring_) Link(center_, province);
    Link(ring_[0], kii_);
    for (CKuni* province : world_.World().GetKuniList()) SetKuniSaigaiKind(province, kSaigaiNone);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kTouchedParams.size(); ++i) SetParam(kTouchedParams[i], saved_[i]);
    CKaisenScene::Get().SetState(0);
    GetHeadlessPresentation().Clear();
  }

  CKuni* AddKuni(std::int32_t index, CSeiryoku* clan, std::int32_t baseId) {
    CKuni* province = world_.World().GetKuni(index);
    CKyoten* base = world_.PlaceKyoten(baseId, clan);
    province->AddBase(base);
    world_.MakeKuniValid(province);
    base->SetNodeIndex(index);
    world_.World().GetMapNode(index)->SetKuni(province);
    bases_.push_back(base);
    return province;
  }
  static void Link(CKuni* a, CKuni* b) {
    a->Neighbours().push_back(b);
    b->Neighbours().push_back(a);
  }
  void Today(std::int32_t year, std::int32_t month) {
    CGameDate today;
    today.Set(year, month, 1, 0);
    world_.GameState().CurrentDate.Assign(today);
  }
  static bool Asked(std::int32_t msgId) {
    const auto& messages = GetHeadlessPresentation().messages;
    return std::any_of(messages.begin(), messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  std::int32_t RingWithTeppou() const {
    return static_cast<std::int32_t>(
        std::count_if(ring_.begin(), ring_.end(), [](const CKuni* k) { return KuniHasTeppou(k); }));
  }

  static constexpr std::array<ParamId, 6> kTouchedParams = {
      ParamId::H07ZV_TEPPOU_DENPA_KUNI1,        ParamId::H07ZV_TEPPOU_DENPA_PARAM1,
      ParamId::H07ZV_TEPPOU_DENPA_PARAM2,       ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR,
      ParamId::KOKUJIN_H07ZV_TEPPOU_DENPA_PACE, ParamId::H07ZV_CHRIST_DENPA_KUNI1};
  std::vector<std::int32_t> saved_;
  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CKuni* center_ = nullptr;
  CKuni* kii_ = nullptr;
  std::array<CKuni*, kRingKuni.size()> ring_{};
  std::vector<CKyoten*> bases_;
};

TEST_F(TeppouChristTest, TheFlagsSitAtTheirSavedPositions) {
  // A reset province: adjacency count, four flag bits with their count, base count,
  // region, the one byte, neighbour and node counts, the condition: then the two flags.
  CKuni* province = world_.World().GetKuni(10);
  SetKuniTeppou(province, true);
  std::vector<std::uint8_t> bytes = SaveTeppouRecordBytes(*province);
  constexpr std::size_t kFlagsAt = 4 + (4 + 4) + 4 + 2 + 1 + 4 + 4 + 1;
  ASSERT_EQ(bytes.size(), kFlagsAt + 2 + 9);
  EXPECT_EQ(bytes[kFlagsAt], 1);
  EXPECT_EQ(bytes[kFlagsAt + 1], 0);
  SetKuniTeppou(province, false);
  SetKuniChrist(province, true);
  bytes = SaveTeppouRecordBytes(*province);
  EXPECT_EQ(bytes[kFlagsAt], 0);
  EXPECT_EQ(bytes[kFlagsAt + 1], 1);

  // The game state: title, flag word, script pairs, plan date and corps slot flags come
  // before the extra bytes; the two setting words end the saved part.
  CGameState& state = world_.GameState();
  state.MonthTurnValueA = 0x01020304;
  state.MonthTurnValueB = 2;
  SetArrivalByte(state, ArrivalByte::TeppouSouth, true);
  SetArrivalByte(state, ArrivalByte::Christ, true);
  bytes = SaveTeppouRecordBytes(state);
  constexpr std::size_t kExtraAt = 28 + 4 + 16 * 8 + 5 + 22;
  EXPECT_EQ(bytes[kExtraAt + 0], 1);
  EXPECT_EQ(bytes[kExtraAt + 1], 0);
  EXPECT_EQ(bytes[kExtraAt + 2], 1);
  const std::size_t end = bytes.size();
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.end() - 8, bytes.end())),
            (std::vector<std::uint8_t>{4, 3, 2, 1, 2, 0, 0, 0}))
      << "saved part of " << end << " bytes";
  EXPECT_TRUE(IsTeppouHistoryOff(state));
  EXPECT_TRUE(IsChristHistoryOff(state));
}

TEST_F(TeppouChristTest, AScenarioAfterBothDatesGetsBothArrivalsInItsFirstTurn) {
  MonthTurn turn;
  EXPECT_TRUE(MonthStepTeppouChrist(turn));
  EXPECT_TRUE(KuniHasTeppou(center_));
  EXPECT_TRUE(KuniHasChrist(center_));
  EXPECT_FALSE(KuniHasTeppou(kii_)) << "Kii waits for 1584";
  EXPECT_EQ(GetHeadlessPresentation().eventScenes, (std::vector<std::int32_t>{148, 149}));
  EXPECT_TRUE(GetArrivalByte(world_.GameState(), ArrivalByte::TeppouSouth));
  EXPECT_FALSE(GetArrivalByte(world_.GameState(), ArrivalByte::TeppouKii));
  EXPECT_TRUE(GetArrivalByte(world_.GameState(), ArrivalByte::Christ));
  // The player holds province 74: he takes up both; the other clan neither.
  EXPECT_TRUE(SeiryokuHasTeppou(player_));
  EXPECT_TRUE(SeiryokuHasChrist(player_));
  EXPECT_FALSE(SeiryokuHasTeppou(other_));
  EXPECT_EQ(turn.firearmClans, (std::vector<CSeiryoku*>{player_}));
  EXPECT_EQ(turn.christianClans, (std::vector<CSeiryoku*>{player_}));

  // A second turn: nothing arrives again, the clans are not taken again.
  MonthTurn next;
  GetHeadlessPresentation().Clear();
  MonthStepTeppouChrist(next);
  EXPECT_TRUE(GetHeadlessPresentation().eventScenes.empty());
  EXPECT_TRUE(next.firearmClans.empty());
}

TEST_F(TeppouChristTest, NonZeroSettingWordsSkipTheirHalf) {
  world_.GameState().MonthTurnValueA = 2;
  MonthTurn turn;
  MonthStepTeppouChrist(turn);
  EXPECT_FALSE(KuniHasTeppou(center_));
  EXPECT_TRUE(KuniHasChrist(center_));
  world_.GameState().MonthTurnValueB = -1;
  SetKuniChrist(center_, false);
  MonthStepTeppouChrist(turn);
  EXPECT_FALSE(KuniHasChrist(center_));
}

TEST_F(TeppouChristTest, AQuarterSpreadsToAtMostTheLimitOfProvinces) {
  // Both arrivals are in, 2 provinces have firearms and the eight ring provinces are
  // candidates. Below DENPA_KUNI1 each candidate is tried at half chance up to 2; from it
  // on every candidate is tried up to 3, and one shared draw decides them all.
  SetParam(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR, 1500);
  struct Case {
    std::int32_t kuni1, param1, param2, expectedMax;
    bool alwaysMax;
  };
  const Case cases[] = {{25, 100, 0, 2, false}, {2, 0, 100, 3, true}};
  for (const Case& c : cases) {
    SetParam(ParamId::H07ZV_TEPPOU_DENPA_KUNI1, c.kuni1);
    SetParam(ParamId::H07ZV_TEPPOU_DENPA_PARAM1, c.param1);
    SetParam(ParamId::H07ZV_TEPPOU_DENPA_PARAM2, c.param2);
    std::array<std::int32_t, 4> counts{};
    for (std::int32_t day = 0; day < 400; ++day) {
      for (CKuni* province : ring_) SetKuniTeppou(province, false);
      SetKuniTeppou(center_, true);
      SetKuniTeppou(kii_, true);
      Today(1551, 3);
      world_.GameState().ElapsedDays = day * 7;
      MonthTurn turn;
      MonthStepTeppouChrist(turn);
      const std::int32_t added = RingWithTeppou();
      ASSERT_LE(added, c.expectedMax) << "day " << day;
      ++counts[static_cast<std::size_t>(added)];
    }
    if (c.alwaysMax) {
      EXPECT_EQ(counts[3], 400);
    } else {
      EXPECT_GT(counts[2], 0);
      EXPECT_GT(counts[0] + counts[1], 0) << "the half-chance trial passes some candidates by";
    }
  }
}

TEST_F(TeppouChristTest, NoSpreadOutsideTheQuarterMonthsOrBeforeKii) {
  SetParam(ParamId::H07ZV_TEPPOU_DENPA_PARAM1, 100);
  SetParam(ParamId::H07ZV_TEPPOU_DENPA_PARAM2, 100);
  for (std::int32_t day = 0; day < 50; ++day) {
    world_.GameState().ElapsedDays = day;
    Today(1551, 4);  // not a quarter month
    SetParam(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR, 1500);
    MonthTurn turn;
    MonthStepTeppouChrist(turn);
    Today(1551, 6);  // a quarter month, but Kii has not got firearms yet
    SetParam(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR, 1600);
    SetKuniTeppou(kii_, false);
    MonthStepTeppouChrist(turn);
  }
  EXPECT_EQ(RingWithTeppou(), 0);
}

TEST_F(TeppouChristTest, TribesTurnToMusketsByThePaceRuleAndByHistory) {
  SetParam(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR, 1500);
  SetParam(ParamId::KOKUJIN_H07ZV_TEPPOU_DENPA_PACE, 6);
  SetParam(ParamId::H07ZV_TEPPOU_DENPA_PARAM1, 0);
  SetParam(ParamId::H07ZV_TEPPOU_DENPA_PARAM2, 0);
  // Tribe 5 in ring province 0, whose neighbours (74 and Kii) all have firearms, and tribe
  // 6 there without the capability; tribe 7 in ring province 1, which lacks firearms itself. Tribe
  // 57 comes by history, without a clan.
  fixtures::MapDouble map(world_);
  CKokujin* surrounded = world_.PlaceKokujin(5, other_);
  CKokujin* incapable = world_.PlaceKokujin(6, other_);
  CKokujin* bare = world_.PlaceKokujin(7, other_);
  CKokujin* historical = world_.PlaceKokujin(57, nullptr);
  surrounded->SetNode(map.AddVertex(kRingKuni[0], {0, 0}));
  incapable->SetNode(map.AddVertex(kRingKuni[0], {1, 0}));
  bare->SetNode(map.AddVertex(kRingKuni[1], {2, 0}));
  historical->SetNode(map.AddVertex(kRingKuni[2], {3, 0}));
  surrounded->SetFlags16(1u << 3);
  bare->SetFlags16(1u << 3);
  for (CKuni* province : ring_) SetKuniTeppou(province, true);
  SetKuniTeppou(ring_[1], false);
  ASSERT_EQ(surrounded->GetKuni(), ring_[0]);
  // The tribe supports the player: its conversion is reported to him.
  surrounded->SetSupport(0, {other_, 0, 0});
  surrounded->SetSupport(1, {player_, 30, 0});
  // The clanless tribe's leader, and the template of a musket tribe's leader.
  CBushou* oldLeader = &world_.Bushou(2370);
  oldLeader->SetFamilyName("Old");
  oldLeader->SetGivenName("Leader");
  historical->SetHead(oldLeader);
  historical->SetName("Negoro");
  historical->SetHeadNamedFromTribe(true);
  CBushou* model = &world_.Bushou(2351 + kMusketKokujinKind);
  model->SetGivenName("Gunner");
  model->tousotsu = 61;
  CBushou* clanHead = &world_.Bushou(300);
  surrounded->SetHead(clanHead);

  Today(1551, 5);  // not a month of the pace
  MonthTurn turn;
  MonthStepTeppouChrist(turn);
  EXPECT_NE(surrounded->GetKind(), kMusketKokujinKind);
  EXPECT_EQ(historical->GetKind(), kMusketKokujinKind);
  // The old leader's record is wiped; the new one is the musket template in the first free
  // record of the tribe leaders' range, named after the tribe.
  EXPECT_FALSE(oldLeader->IsValid());
  CBushou* newLeader = historical->GetHead();
  ASSERT_NE(newLeader, nullptr);
  EXPECT_EQ(newLeader->GetIndex(), 2366);
  EXPECT_STREQ(newLeader->GetFamilyNameText(), "Negoro");
  EXPECT_STREQ(newLeader->GetGivenNameText(), "Gunner");
  EXPECT_EQ(newLeader->tousotsu, 61);
  EXPECT_TRUE(newLeader->IsGeneral());

  Today(1551, 6);
  const std::size_t logBefore = GetKoudouLog()->Entries().size();
  MonthStepTeppouChrist(turn);
  EXPECT_EQ(surrounded->GetKind(), kMusketKokujinKind);
  EXPECT_EQ(surrounded->GetHead(), clanHead) << "a tribe of a clan keeps its leader";
  EXPECT_NE(incapable->GetKind(), kMusketKokujinKind);
  EXPECT_NE(bare->GetKind(), kMusketKokujinKind);
  EXPECT_TRUE(Asked(17132));
  EXPECT_TRUE(Asked(15679)) << "the player's clan has firearms already";
  EXPECT_EQ(GetKoudouLog()->Entries().size(), logBefore + 1);
  // The other clan holds a musket tribe now, so it takes up firearms.
  EXPECT_EQ(CountBoundKokujin(other_, kMusketKokujinKind), 1);
  EXPECT_TRUE(SeiryokuHasTeppou(other_));
}

TEST_F(TeppouChristTest, AClanKeepsFirearmsAfterLosingItsProvince) {
  MonthTurn turn;
  MonthStepTeppouChrist(turn);
  ASSERT_TRUE(SeiryokuHasTeppou(player_));
  world_.SetMapObjectSeiryoku(bases_[0], other_);
  MonthStepTeppouChrist(turn);
  EXPECT_TRUE(SeiryokuHasTeppou(player_));
}

TEST_F(TeppouChristTest, AnUprisingNoticeNoLongerHidesTheChristianityNews) {
  // Firearms came long ago; this month Christianity arrives, and an uprising runs in the
  // player's province.
  SetKuniTeppou(center_, true);
  world_.GameState().MonthTurnValueA = 1;
  bases_[0]->SetBusyCounter(2);
  bases_[0]->SetBusyState2(2);
  player_->SetInnovation(800);  // progressive
  MonthTurn turn;
  MonthStepTeppouChrist(turn);
  ASSERT_EQ(turn.christianClans, (std::vector<CSeiryoku*>{player_}));
  const std::size_t logBefore = GetKoudouLog()->Entries().size();
  EXPECT_TRUE(MonthStepRunChecks(turn));
  const CRecordingPresentation& ui = GetHeadlessPresentation();
  EXPECT_TRUE(Asked(19215)) << "the uprising notice";
  EXPECT_TRUE(Asked(19214));
  EXPECT_TRUE(Asked(19335)) << "the Christianity title for the player";
  EXPECT_TRUE(Asked(16884)) << "stance 0 body";
  ASSERT_EQ(ui.eventMessages.size(), 1u);
  EXPECT_EQ(ui.eventMessages[0].picture, 14160);
  // One camera setup for both notices, restored once; the uprising sound faded out.
  EXPECT_EQ(ui.cameraZooms.size(), 1u);
  EXPECT_EQ(world_.GameState().GetCameraDepth(), 0);
  ASSERT_EQ(ui.stoppedChannels.size(), 1u);
  EXPECT_EQ(ui.stoppedChannels[0].fadeMs, 2000);
  // The uprising line, the player's Christianity entry and the uprising's own log.
  EXPECT_GE(GetKoudouLog()->Entries().size(), logBefore + 2);
  EXPECT_FALSE(GetArrivalByte(world_.GameState(), ArrivalByte::Christ)) << "told once";
}

TEST_F(TeppouChristTest, OtherClansNewsIsLoggedAndShownOnlyForANeighbour) {
  // The other clan holds province 74 and takes up firearms; the player is no neighbour.
  world_.SetMapObjectSeiryoku(bases_[0], other_);
  world_.GameState().MonthTurnValueB = 1;
  MonthTurn turn;
  MonthStepTeppouChrist(turn);
  ASSERT_EQ(turn.firearmClans, (std::vector<CSeiryoku*>{other_}));
  EXPECT_FALSE(ReportTeppou(turn, false));
  EXPECT_TRUE(Asked(19334));
  EXPECT_TRUE(GetHeadlessPresentation().eventMessages.empty());
  EXPECT_FALSE(GetArrivalByte(world_.GameState(), ArrivalByte::TeppouSouth));
  // Without an arrival and outside a quarter month there is nothing to tell.
  GetHeadlessPresentation().Clear();
  EXPECT_FALSE(ReportTeppou(turn, false));
  EXPECT_FALSE(Asked(19334));
}

}  // namespace
