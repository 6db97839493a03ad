// The fate of beaten officers: deaths in battle over many keyed draws, captures, the capture
// counter, the commander's turn, units beaten by tribe units, and unit destruction.
#include "game/army/officer_fates.h"

#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/corps/gundan.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/army/army_end_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kTrials = 1000;

class OfficerFatesTest : public army_test::ArmyEndTest {
 protected:
  void SetUp() override {
    ArmyEndTest::SetUp();
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
    third_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(third_);
    playerUnit_ = Unit(40, player_, 61, 1000);
    otherUnit_ = Unit(41, other_, 62, 1000);
    thirdUnit_ = Unit(42, third_, 63, 1000);
  }
  void TearDown() override {
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    ArmyEndTest::TearDown();
  }
  void SetOptions(std::int32_t tutorial, std::int32_t battleDeath) {
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.Set(51, tutorial);
    options.Set(6, battleDeath);
    CSystemConfig::GetInstance().SetOptions(options);
  }
  // A unit of the clan on the map with one officer and the soldiers.
  CButai* Unit(std::int32_t id, CSeiryoku* clan, std::int32_t officer, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, clan);
    CBushou* commander = &world_.Bushou(officer);
    commander->SetGundan(unit->GetGundan());
    unit->Officers().push_back(commander);
    unit->SetSoldiers(soldiers);
    return unit;
  }
  // Deaths among kTrials officers (ids 100..) with the 3-value attribute g, beaten by the
  // victor.
  std::int32_t CountDeaths(CButai* defeated, CButai* victor, std::int32_t g) {
    std::int32_t deaths = 0;
    for (std::int32_t i = 0; i < kTrials; ++i) {
      CBushou* officer = &world_.Bushou(100 + i);
      officer->SetFlagField19(g);
      bool killedOut = false;
      if (DecideOfficerFate(officer, defeated, victor, killedOut) == OfficerFate::Killed) ++deaths;
      EXPECT_FALSE(killedOut);
    }
    return deaths;
  }

  CSystemOptions savedOptions_;
  CSeiryoku* third_ = nullptr;
  CButai* playerUnit_ = nullptr;
  CButai* otherUnit_ = nullptr;
  CButai* thirdUnit_ = nullptr;
};

TEST_F(OfficerFatesTest, DeathsInBattleFollowTheOptionsThePlayerAndTheAttribute) {
  struct Case {
    const char* what;
    std::int32_t tutorial, battleDeath;
    bool player;
    std::int32_t g;
    std::int32_t low, high;  // deaths among 1,000
  };
  const Case cases[] = {
      {"player involved, g = 0: about 5 %", 0, 1, true, 0, 25, 80},
      {"player involved, g = 1: about 3 %", 0, 1, true, 1, 12, 50},
      {"player involved, g = 2: about 1 %", 0, 1, true, 2, 2, 25},
      {"no player: none", 0, 1, false, 0, 0, 0},
      {"tutorial: none", 1, 1, true, 0, 0, 0},
      {"battle death off: none", 0, 0, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetOptions(c.tutorial, c.battleDeath);
    CButai* defeated = c.player ? playerUnit_ : thirdUnit_;
    const std::int32_t deaths = CountDeaths(defeated, otherUnit_, c.g);
    EXPECT_GE(deaths, c.low) << c.what;
    EXPECT_LE(deaths, c.high) << c.what;
  }
  // The draws are keyed: the same world gives the same deaths.
  SetOptions(0, 1);
  EXPECT_EQ(CountDeaths(playerUnit_, otherUnit_, 0), CountDeaths(playerUnit_, otherUnit_, 0));
}

TEST_F(OfficerFatesTest, HighValorAndCaptureResistanceAreNeverCapturedInTheField) {
  SetOptions(1, 0);
  // Effective valor stops at 140 here: (150 - 140) / 3 = 3, and resistance o = 3 from the
  // base where the officers stand leaves u = 0, as valor 150 with o = 0 would.
  SetBaseStat(baseA_, 24, 3);
  std::int32_t captured = 0;
  std::int32_t capturedWeak = 0;
  for (std::int32_t i = 0; i < kTrials; ++i) {
    CBushou* officer = Officer(100 + i, baseA_);
    officer->SetBuyuu(120);
    officer->AddBuyuuExp(6000);
    ASSERT_EQ(officer->GetBuyuu(), 140);
    bool killedOut = false;
    if (DecideOfficerFate(officer, thirdUnit_, otherUnit_, killedOut) == OfficerFate::Captured)
      ++captured;
    CBushou* weak = &world_.Bushou(1200 + i);
    weak->SetBuyuu(30);
    if (DecideOfficerFate(weak, thirdUnit_, otherUnit_, killedOut) == OfficerFate::Captured)
      ++capturedWeak;
  }
  EXPECT_EQ(captured, 0);
  // (150 - 30) / 3 = 40, capped at 30, over g + 2 = 2: about 15 %.
  EXPECT_GT(capturedWeak, 90);
  EXPECT_LT(capturedWeak, 220);
  // No victor, a victor base or a victor without soldiers lets him escape.
  bool killedOut = false;
  CBushou* weak = &world_.Bushou(1200);
  EXPECT_EQ(DecideOfficerFate(weak, thirdUnit_, nullptr, killedOut), OfficerFate::Escapes);
  EXPECT_EQ(DecideOfficerFate(weak, thirdUnit_, baseC_, killedOut), OfficerFate::Escapes);
  otherUnit_->SetSoldiers(0);
  EXPECT_EQ(DecideOfficerFate(weak, thirdUnit_, otherUnit_, killedOut), OfficerFate::Escapes);
}

TEST_F(OfficerFatesTest, TheLastBaseCapturesItsDefendersAndTheCounterStopsAt10) {
  SetOptions(1, 0);
  ButaiStepNotice notice;
  CBushou* veteran = Officer(70, baseC_);
  CBushou* novice = Officer(71, baseC_);
  veteran->SetCounter41(10);
  novice->SetCounter41(3);
  ResolveDefeatedOfficers(baseC_, playerUnit_, &notice);
  EXPECT_TRUE(veteran->IsPrisoner());
  EXPECT_TRUE(novice->IsPrisoner());
  EXPECT_EQ(veteran->GetCounter41(), 10);
  EXPECT_EQ(novice->GetCounter41(), 4);
  EXPECT_EQ(notice.kind, 2);
  const GameList<CBushou*>& held = playerUnit_->Members();
  EXPECT_NE(std::find(held.begin(), held.end(), veteran), held.end());
}

TEST_F(OfficerFatesTest, TheCommanderIsHandledLast) {
  // Officers of the seventh id range die with their clan's last base.
  CBushou* lord = Officer(2180, baseC_);
  CBushou* a = Officer(2181, baseC_);
  CBushou* b = Officer(2182, baseC_);
  baseC_->SetJoushu(lord);
  ResolveDefeatedOfficers(baseC_, playerUnit_, nullptr);
  EXPECT_EQ(deaths_.killed,
            (std::vector<std::int32_t>{a->GetIndex(), b->GetIndex(), lord->GetIndex()}));
}

// A clan's lord who falls with his unit leaves the lordship to his underage heir, who comes
// of age at his lord's place: the unit whose officers meet their fates. He meets his after
// them, as they do, and stands in no unit that is gone.
TEST_F(OfficerFatesTest, AnHeirWhoComesOfAgeInTheDefeatedUnitMeetsHisFateWithIt) {
  SetOptions(0, 1);
  // The officers whose keyed draws in a battle with the player's unit kill one and let the
  // other escape.
  const auto firstWithFate = [this](OfficerFate wanted, std::int32_t from) {
    for (std::int32_t id = from; id < from + kTrials; ++id) {
      bool killedOut = false;
      if (DecideOfficerFate(&world_.Bushou(id), otherUnit_, playerUnit_, killedOut) == wanted)
        return id;
    }
    return -1;
  };
  const std::int32_t lordId = firstWithFate(OfficerFate::Killed, 100);
  const std::int32_t heirId = firstWithFate(OfficerFate::Escapes, 1200);
  ASSERT_GE(lordId, 0);
  ASSERT_GE(heirId, 0);
  CBushou* lord = Officer(lordId, baseC_);
  other_->SetDaimyou(lord);
  CBushou* heir = &world_.Bushou(heirId);
  std::strcpy(heir->familyName, "Heir");
  heir->SetGundan(baseC_->GetGundan());
  CEntityRef home;
  home.SetKyoten(baseC_);
  heir->SetStatus(BushouStatus::NotBorn);
  SetBushouStatus(heir, BushouStatus::Underage, &home);
  ASSERT_TRUE(heir->IsUnderage());
  other_->AddUnderage(heir);
  baseC_->SetSoldiers(2000);
  CEntityRef to;
  to.SetKyoten(baseB_);
  CButai* unit = DispatchButaiFromKyoten({lord}, baseC_, 500, 0, 0, 50, to, true, true, true);
  ASSERT_NE(unit, nullptr);
  deaths_.beforeRemoval = [lord, heir](CBushou* dead) {
    if (dead == lord) InstallSuccessor(lord, heir, false);
  };

  DestroyButai(unit, playerUnit_, nullptr, false);
  EXPECT_EQ(deaths_.killed, std::vector<std::int32_t>{lordId});
  EXPECT_EQ(other_->GetDaimyou(), heir);
  EXPECT_TRUE(heir->IsGeneral());
  EXPECT_EQ(heir->location.GetButaiRaw(), nullptr) << "he is in no unit";
  EXPECT_EQ(heir->GetLocationKyoten(), baseC_) << "he escapes to the unit's home";
  const GameList<CBushou*>& residents = *baseC_->Residents(0);
  EXPECT_EQ(std::count(residents.begin(), residents.end(), heir), 1);
}

TEST_F(OfficerFatesTest, AUnitBeatenByATribeUnitLosesNoOfficer) {
  SetOptions(0, 1);
  CBushou* commander = Officer(75, baseA_);
  CBushou* member = Officer(76, baseA_);
  baseA_->SetSoldiers(2000);
  CEntityRef to;
  to.SetKyoten(baseB_);
  CButai* unit =
      DispatchButaiFromKyoten({commander, member}, baseA_, 500, 0, 0, 50, to, true, true, true);
  ASSERT_NE(unit, nullptr);
  CKokujin* tribe = world_.PlaceKokujin(3, other_);
  tribe->SetSoldierCap(2000);
  tribe->SetSoldiers(1000);
  CButai* tribeUnit =
      CreateKokujinButai(tribe, 300, {4000, 0}, {4100, 0}, nullptr, nullptr, nullptr);
  ASSERT_NE(tribeUnit, nullptr);
  ButaiStepNotice notice;
  DestroyButai(unit, tribeUnit, &notice, true);
  EXPECT_FALSE(unit->IsOnMap());
  EXPECT_TRUE(deaths_.killed.empty());
  EXPECT_FALSE(commander->IsPrisoner());
  EXPECT_FALSE(member->IsPrisoner());
  EXPECT_EQ(commander->GetLocationKyoten(), baseA_);
  EXPECT_EQ(member->GetLocationKyoten(), baseA_);
  // The player still hears that his unit is gone.
  EXPECT_EQ(notice.kind, 1);
}

TEST_F(OfficerFatesTest, ThePlayersDestroyedUnitIsNoticedAndItsHomeLosesSupport) {
  SetOptions(1, 0);
  CBushou* commander = Officer(75, baseA_);
  baseA_->SetSoldiers(3000);
  baseA_->SetTamichuu(80);
  CEntityRef to;
  to.SetKyoten(baseB_);
  CButai* unit = DispatchButaiFromKyoten({commander}, baseA_, 2000, 0, 0, 50, to, true, true, true);
  ASSERT_NE(unit, nullptr);
  ButaiStepNotice notice;
  DestroyButai(unit, nullptr, &notice, true);
  EXPECT_FALSE(unit->IsOnMap());
  // min(2000 x 150 / (1000 x 100), 30, 80) = 3.
  EXPECT_EQ(baseA_->GetTamichuu(), 77);
  EXPECT_EQ(notice.kind, 1);
  EXPECT_EQ(notice.officer, commander);
  EXPECT_EQ(commander->GetLocationKyoten(), baseA_);
  // A higher notice is not replaced by a lower one.
  notice.Offer(4, commander, nullptr);
  notice.Offer(1, nullptr, nullptr);
  EXPECT_EQ(notice.kind, 4);
  EXPECT_EQ(notice.officer, commander);
}

TEST_F(OfficerFatesTest, TheVictorsOfficersGrowAndTheWinningCorpsCommanderGainsExperience) {
  SetOptions(1, 0);
  CBushou* victor = playerUnit_->GetCommander();
  victor->SetStatus(BushouStatus::General);
  victor->battleVoice = 42;
  CGundan* corps = playerUnit_->GetGundan();
  ASSERT_TRUE(corps->IsPlayerLordCorps());
  CBushou* commander = &world_.Bushou(90);
  commander->SetGundan(corps);
  commander->SetStatus(BushouStatus::General);
  corps->SetCommander(commander);
  const std::int32_t leadership = victor->tousotsuExp;
  const std::int32_t valour = victor->buyuuExp;
  const std::int32_t corpsExp = commander->GetCommanderExp();
  CRecordingPresentation& ui = GetHeadlessPresentation();
  ui.Clear();
  ButaiStepNotice notice;
  DestroyButai(otherUnit_, playerUnit_, &notice, true);
  EXPECT_FALSE(otherUnit_->IsOnMap());
  EXPECT_GT(victor->tousotsuExp, leadership);
  EXPECT_GT(victor->buyuuExp, valour);
  EXPECT_EQ(commander->GetCommanderExp(),
            corpsExp + GetParam(ParamId::SEICHOU_GUNDANEXP_KAIMETSU_BUTAI));
  // The winner's battle voice: his own field-battle voice.
  ASSERT_EQ(ui.bushouVoices.size(), 1u);
  EXPECT_EQ(ui.bushouVoices[0].bushou, victor);
  EXPECT_EQ(ui.bushouVoices[0].voice, 42);
}

TEST_F(OfficerFatesTest, TheDestroyedUnitsMapEffectFollowsItsDisplayFlag) {
  SetOptions(1, 0);
  CRecordingMapView& view = GetHeadlessMapView();
  CRecordingPresentation& ui = GetHeadlessPresentation();
  for (const bool flagged : {false, true}) {
    CButai* unit = Unit(43, other_, 64, 500);
    view.Clear();
    ui.Clear();
    view.unitDisplays.push_back({unit, true, 0.0f, WorldPoint{}});
    if (flagged) view.flag3Displays.push_back(unit);
    DestroyButai(unit, nullptr, nullptr, true);
    ASSERT_EQ(ui.objectEffects.size(), 1u) << flagged;
    EXPECT_EQ(ui.objectEffects[0].kind, flagged ? 80 : 98);
  }
  // A unit without a shown display plays nothing.
  CButai* hidden = Unit(43, other_, 64, 500);
  view.Clear();
  ui.Clear();
  DestroyButai(hidden, nullptr, nullptr, true);
  EXPECT_TRUE(ui.objectEffects.empty());
  view.Clear();
}

}  // namespace
