// The live corps services answer the soldier need, the rival, front and cooperation
// candidates, the strike evaluations, the travel distance test, the innovation change of a
// construction and the clan-policy innovation window from the AI evaluations, the world's
// provinces, the orders and the policy table.
#include "game/world/live/live_gundan_services.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/map/town_builder.h"
#include "game/ai/analysis/attack_judgement.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_passes.h"
#include "game/world/live/live_siege_services.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Tests in this fixture call services_ directly, and the object is not installed for the free
// functions; a test that needs the installed form sets it and restores it itself. Clan 1 starts
// with the single base 100 in province 0, so every further base, corps or rival comes from the
// test body.
class LiveGundanServicesTest : public ::testing::Test {
 protected:
  LiveGundanServicesTest() : world_(4) {
    own_ = world_.Clan(1);
    base_ = world_.PlaceIn(100, own_, 0);
  }
  // SetMarchDistances is a free function whose setting outlives the fixture, so the reset here
  // keeps one test's distances from reaching the next. It costs nothing for tests that never set
  // them.
  ~LiveGundanServicesTest() override { ResetMarchDistances(); }

  fixtures::AiProvinceWorld world_;
  CLiveGundanServices services_;
  CSeiryoku* own_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(LiveGundanServicesTest, SoldierNeedCountsTheCorpsBasesOfItsContestedProvinces) {
  world_.SetSoldiers(base_, 2000);
  CGundan* corps = base_->GetGundan();
  EXPECT_EQ(services_.CorpsSoldierNeed(corps, 1), 0) << "no enemy around: no province counts";
  // The base still holds 2,000 soldiers; only the arrival of an enemy in the neighbouring province
  // 1 changes. That turns province 0 into a contested one, and the need rises from 0 to the base's
  // 2,000.
  world_.PlaceIn(101, world_.Clan(2), 1);
  EXPECT_EQ(services_.CorpsSoldierNeed(corps, 1), 2000);
  // With 0 as the second argument the need is the most soldiers the base can hold, not the 2,000
  // it has now. The expected value is computed rather than written out because it follows from the
  // base's own data.
  EXPECT_EQ(services_.CorpsSoldierNeed(corps, 0), CKyoten::CalcMaxSoldiers(base_));
  // The free function asks whichever services are installed, and this fixture installs none. It
  // therefore answers 0 where services_ has just answered 2,000 for the same corps.
  EXPECT_EQ(CorpsSoldierNeed(corps, 1), 0) << "the null-safe form without installed services";
}

TEST_F(LiveGundanServicesTest, FartherThanComparesTheStraightLineWithDaysOfMarch) {
  // With 1,000 as the first argument a unit covers 1,000 map units a day, which is what the table
  // below relies on.
  SetMarchDistances(1000, 0);
  CButai* a = world_.AddUnit(base_, 100);
  CButai* b = world_.AddUnit(base_, 100);
  a->SetPosition({0, 0});
  struct Case {
    std::int32_t x, days;
    bool farther;
  };
  // The limit itself is still within reach: 3 days give 3,000, so x = 3,000 is not farther while
  // 3,001 is. The same 3,000 against 2 days, or 2,000, is farther. Zero distance in zero days is
  // not farther either.
  const Case cases[] = {{0, 0, false}, {3000, 3, false}, {3001, 3, true}, {3000, 2, true}};
  for (const Case& c : cases) {
    b->SetPosition({c.x, 0});
    EXPECT_EQ(services_.IsFartherThan(a, b, c.days), c.farther) << c.x << " in " << c.days;
  }
  // A missing unit on either side gives false, even with zero days, so a caller cannot read false
  // as proof that both units exist and stand close together.
  EXPECT_FALSE(services_.IsFartherThan(a, nullptr, 0));
  EXPECT_FALSE(services_.IsFartherThan(nullptr, b, 0));
}

TEST_F(LiveGundanServicesTest, PolicyInnovationBoundsComeFromThePolicyRecord) {
  CSeisaku* policy = world_.World().Record<CSeisaku>(32);
  policy->minInnovation = -200;
  policy->maxInnovation = 600;
  std::int32_t lower = 0;
  std::int32_t upper = 0;
  EXPECT_TRUE(services_.GetPolicyInnovationBounds(32, lower, upper));
  EXPECT_EQ(lower, -200);
  EXPECT_EQ(upper, 600);
  // Seven differs from both bounds read above, so a write to either output during the failed
  // lookup of record -1 would show.
  lower = upper = 7;
  EXPECT_FALSE(services_.GetPolicyInnovationBounds(-1, lower, upper));
  EXPECT_EQ(lower, 7) << "a missing record leaves the outputs alone";
  EXPECT_EQ(upper, 7);
}

// An officer names the corps his clan's lord leads the lord's province, another corps of his
// clan by its own name, and a corps of another clan by that clan's name.
TEST_F(LiveGundanServicesTest, AnOfficerNamesACorpsAsHisClanSeesIt) {
  own_->SetName("Oda");
  CBushou* lord = own_->GetDaimyou();
  CGundan* lordCorps = base_->GetGundan();
  // Officer and corps are linked from both ends, here and for the other officers with a command.
  // The lord's corps gets its special name because the clan's lord belongs to it and commands it,
  // so a half-made link would not describe the case.
  lord->SetGundan(lordCorps);
  lordCorps->SetCommander(lord);
  CGundan* second = world_.NewCorps(own_);
  CBushou* general = &world_.World().Bushou(300);
  general->SetFamilyName("Shibata");
  general->SetGivenName("Katsuie");
  general->SetGundan(second);
  second->SetCommander(general);
  CSeiryoku* rival = world_.Clan(2);
  CBushou* stranger = &world_.World().Bushou(301);
  stranger->SetGundan(world_.NewCorps(rival));
  struct Row {
    const char* what;
    const CBushou* officer;
    const CGundan* corps;
    // The type is std::string so that the comparisons below look at the text. With two character
    // pointers EXPECT_EQ would compare addresses.
    std::string expected;
  };
  // The hex escape in the first row ends at the space after it; a hexadecimal digit in that place
  // would be read as part of the escape. The last row shows that without an officer the name falls
  // back to the clan's, as it does for a stranger.
  for (const Row& row :
       {Row{"the lord's corps, to a man of his clan", general, lordCorps, "Daimy\xAA Province"},
        Row{"another corps of his clan", lord, second, "Katsuie Shibata Province"},
        Row{"a corps of another clan", stranger, lordCorps, "Oda Clan"},
        Row{"no officer", nullptr, second, "Oda Clan"}}) {
    // The service and the corps' own rule are each held to the same literal, so a mistake they
    // shared would still fail.
    EXPECT_EQ(services_.GetGundanNameFor(row.officer, row.corps), row.expected) << row.what;
    EXPECT_EQ(row.corps->GetNameFor(row.officer), row.expected) << row.what << " (the rule)";
  }
  EXPECT_STREQ(services_.GetGundanNameFor(lord, nullptr), "");
  // The installed services are global, and services_ dies with the fixture. The previous pointer
  // is put back at the end, and as the check between is an EXPECT, a failure there does not skip
  // that step.
  IGundanServices* previous = SetGundanServices(&services_);
  EXPECT_STREQ(GetGundanNameFor(general, lordCorps), "Daimy\xAA Province")
      << "the null-safe form asks the installed services";
  SetGundanServices(previous);
}

// The corps' questions of ready text reach the presentation, with the officer who asks; the
// headless script answers them.
TEST_F(LiveGundanServicesTest, TheCorpsQuestionsOfReadyTextAreAskedThroughThePresentation) {
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // The headless presentation is shared by all tests, so scripts and records left by an earlier
  // one must go before the counts below mean anything.
  ui.Clear();
  CBushou* commander = own_->GetDaimyou();
  // Answers scripted for one text are used up in the order given. The first question is answered
  // yes then no and the second no then yes, so a fixed answer, or a swap between the two
  // questions, would fail.
  ui.ScriptTextAnswer("Stop the works?", 1);
  ui.ScriptTextAnswer("Stop the works?", 0);
  ui.ScriptTextAnswer("Send the gold?", 0);
  ui.ScriptTextAnswer("Send the gold?", 1);
  EXPECT_TRUE(services_.AskBushouYesNo("Stop the works?", commander));
  EXPECT_FALSE(services_.AskBushouYesNo("Stop the works?", commander));
  EXPECT_FALSE(services_.AskYesNo("Send the gold?"));
  EXPECT_TRUE(services_.AskYesNo("Send the gold?"));
  EXPECT_TRUE(ui.questionFailures.empty());
  // This has to be an ASSERT because the lines below index the list up to entry 2.
  ASSERT_EQ(ui.textQuestions.size(), 4u);
  EXPECT_EQ(ui.textQuestions[0].speaker, commander);
  // The form without an officer passes no speaker; entry 2 is its first question, after the two
  // put to the commander.
  EXPECT_EQ(ui.textQuestions[2].speaker, nullptr);
  EXPECT_EQ(ui.textQuestions[2].text, "Send the gold?");
  EXPECT_FALSE(services_.AskYesNo("Unscripted?")) << "an unscripted question is a failure: no";
  EXPECT_EQ(ui.questionFailures.size(), 1u);
  // The failure recorded on purpose just above would otherwise stay in the shared presentation.
  ui.Clear();
}

// Provinces 0 - 1 - 2 - 3 in a chain; clan 1's main castle stands in province 0, and
// clan 2 is its enemy.
TEST_F(LiveGundanServicesTest, RivalsAreTheCorpsOfEnemyBasesAroundTheClansBases) {
  CGundan* corps = base_->GetGundan();
  CGundan* enemy = world_.NewCorps(world_.Clan(2));
  // Bases 200 and 201 share one corps in province 1, next to the clan's province 0. Base 202
  // stands in province 2, out of reach for now, so the count is 2 while the list receives one
  // corps.
  world_.PlaceIn(200, world_.Clan(2), 1, false, enemy);
  world_.PlaceIn(201, world_.Clan(2), 1, false, enemy);
  world_.PlaceIn(202, world_.Clan(2), 2, false);
  std::vector<CGundan*> out;
  EXPECT_EQ(services_.CollectRivalCandidates(corps, &out), 2) << "each base counts";
  EXPECT_EQ(out, std::vector<CGundan*>{enemy}) << "its corps once";
  // The list is optional; with null only the count is returned.
  EXPECT_EQ(services_.CollectRivalCandidates(corps, nullptr), 2);

  // A base of another corps of the clan widens the area to province 2's neighbours.
  world_.PlaceIn(101, own_, 3, false);
  EXPECT_EQ(services_.CollectRivalCandidates(corps, nullptr), 3);
  EXPECT_EQ(services_.CollectRivalCandidates(nullptr, &out), 0);
}

TEST_F(LiveGundanServicesTest, FrontRivalsStandAroundTheFrontLineBasesAndMainCastles) {
  CKyoten* branch = world_.PlaceIn(101, own_, 2, false, base_->GetGundan());
  CGundan* corps = base_->GetGundan();
  // Neither base is given a corps, so each gets its own, which the last check confirms. Without
  // that difference the one-entry lists could not tell which base had been found.
  CKyoten* atCastle = world_.PlaceIn(200, world_.Clan(2), 1, false);
  CKyoten* atBranch = world_.PlaceIn(201, world_.Clan(2), 2, false);
  std::vector<CGundan*> out;
  // The corps owns the branch in province 2 as well, yet base 201 standing beside it does not
  // count: a base that is neither a main castle nor on the front line adds no province.
  EXPECT_EQ(services_.CollectFrontRivals(corps, &out), 1) << "next to the main castle";
  EXPECT_EQ(out, std::vector<CGundan*>{atCastle->GetGundan()});
  world_.SetFrontLine(branch);
  // Province 1 lies beside both the castle and the branch, but the total is 2 and not 3, so base
  // 200 is counted once.
  EXPECT_EQ(services_.CollectFrontRivals(corps, nullptr), 2)
      << "the branch's own province, once it is on the front line";
  world_.SetFrontLine(branch, false);
  // The list still holds the corps from the first call, since it is not emptied on entry. A caller
  // that wants only fresh results has to clear it first.
  EXPECT_EQ(services_.CollectFrontRivals(corps, &out), 1)
      << "off the front line the branch adds no province";
  EXPECT_EQ(out, std::vector<CGundan*>{atCastle->GetGundan()}) << "what the list held is kept once";
  EXPECT_NE(atBranch->GetGundan(), atCastle->GetGundan());
}

TEST_F(LiveGundanServicesTest, CooperationCandidatesAreOtherControlledCorpsOfNoEnemy) {
  CGundan* corps = base_->GetGundan();
  CGundan* sister = world_.NewCorps(own_);
  world_.PlaceIn(101, own_, 1, false, sister);
  // This second base of the asking corps and the enemy's base 200 are there to be left out; only
  // base 101 of the sister corps can supply a candidate.
  world_.PlaceIn(102, own_, 0, false, corps);
  world_.PlaceIn(200, world_.Clan(2), 1, false);
  std::vector<CGundan*> out;
  EXPECT_EQ(services_.CollectCooperationCandidates(corps, &out), 0) << "an idle corps";
  sister->SetActive(true);
  EXPECT_EQ(services_.CollectCooperationCandidates(corps, &out), 1)
      << "the corps' own bases and the enemy's never count";
  EXPECT_EQ(out, std::vector<CGundan*>{sister});
  // The active flag is taken away again so that being led by the lord is the only thing left that
  // can make the sister corps count.
  sister->SetActive(false);
  CBushou* lord = own_->GetDaimyou();
  ASSERT_NE(lord, nullptr);
  lord->SetGundan(sister);
  sister->SetCommander(lord);
  EXPECT_EQ(services_.CollectCooperationCandidates(corps, nullptr), 1) << "led by the lord";
  EXPECT_EQ(services_.CollectCooperationCandidates(nullptr, nullptr), 0);
}

// Clan 2's base 200 in province 1, next to clan 1's main castle, on the front line; clan 1's
// corps follows a policy of type 3, which takes any enemy base on the front line.
class LiveGundanStrikeTest : public LiveGundanServicesTest {
 protected:
  static constexpr std::int32_t kPolicy = 5;

  LiveGundanStrikeTest() {
    corps_ = base_->GetGundan();
    corps_->SetPolicyById(kPolicy);
    world_.World().World().GetGundanHoushin(kPolicy)->militaryStyle = 3;
    enemy_ = world_.Clan(2);
    target_ = world_.PlaceIn(200, enemy_, 1);
    // The front-line mark is what makes the base a valid target under this policy, and the tests
    // take it away or leave it off to get a refusal.
    world_.SetFrontLine(target_);
    SetMarchDistances(1000, 0);
  }

  CGundan* corps_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CKyoten* target_ = nullptr;
};

TEST_F(LiveGundanStrikeTest, TheAgreedTargetsAndTheAttackTestAreTheCaptureModulesOwn) {
  CSeiryoku* ally = world_.Clan(3);
  own_->SetEngunTarget(ally->GetIndex(), target_);
  // The agreed base is listed only while the help between the two clans is rated poor, so this
  // rating is a precondition of the first list.
  world_.Peers().reinforcement[{own_, ally}] = kReinforcementPoor;
  GameList<CKyoten*> agreed = {base_};
  services_.ListAgreementTargetBases(own_, agreed);
  GameList<CKyoten*> expected;
  ListAgreementTargetBases(own_, expected);
  EXPECT_EQ(agreed, expected) << "the list is emptied first";
  EXPECT_EQ(agreed, GameList<CKyoten*>{target_});
  world_.Peers().reinforcement[{own_, ally}] = 0;
  // The list stays empty from here on. The attack checks below therefore allow target_ because of
  // the policy and not because it was agreed.
  services_.ListAgreementTargetBases(own_, agreed);
  EXPECT_TRUE(agreed.empty()) << "the help is not poor";

  // Same clan and same province as target_, but off the front line, so the refusal below can come
  // only from that difference.
  CKyoten* quiet = world_.PlaceIn(201, enemy_, 1, false);
  struct Case {
    const char* what;
    const CKyoten* base;
    bool allowed;
  };
  const Case cases[] = {{"an enemy base on the front line", target_, true},
                        {"the corps' own base", base_, false},
                        {"an enemy base off the front line", quiet, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(services_.IsAttackTargetAllowed(corps_, c.base, agreed), c.allowed) << c.what;
    EXPECT_EQ(IsAttackTargetAllowed(corps_, c.base, &agreed, 0, false), c.allowed) << c.what;
  }
}

TEST_F(LiveGundanStrikeTest, ACorpsStrikesWhenItsNearBasesMatchTheTargetsStrength) {
  world_.Params()
      .Set(ParamId::ALGO_H07ZV_KEIRYAKU_YOSOKU_PARAM, 100)
      .Set(ParamId::ALGO_H07ZV_KEIRYAKU_YOSOKU_DAY, 15);
  // PredictCorpsStrike takes no services as arguments, so both live sets are installed for its
  // duration. This one is a local object and must be uninstalled before the test returns; with
  // EXPECT checks only, the restoring lines are reached even after a failure.
  CLiveSiegeServices siege;
  ISiegeServices* previousSiege = SetSiegeServices(&siege);
  IGundanServices* previousCorps = SetGundanServices(&services_);
  // Equal strength is enough: 999 soldiers fail against these 1,000 and exactly 1,000 succeed. The
  // 500 given to the main building does not raise that threshold.
  world_.SetSoldiers(target_, 1000);
  target_->GetMainBuilding()->SetTaikyuu(500);
  world_.SetSoldiers(base_, 999);
  EXPECT_FALSE(PredictCorpsStrike(corps_, target_->GetGundan())) << "999 soldiers against 1,000";
  world_.SetSoldiers(base_, 1000);
  EXPECT_TRUE(PredictCorpsStrike(corps_, target_->GetGundan()));
  // The soldiers stay at 1,000, so the refusal comes from the lost front-line mark and not from
  // strength.
  world_.SetFrontLine(target_, false);
  EXPECT_FALSE(PredictCorpsStrike(corps_, target_->GetGundan())) << "no base to attack";
  SetGundanServices(previousCorps);
  SetSiegeServices(previousSiege);
}

// A construction of kind 13 (innovation +5) on district 1, which holds kind 12
// (innovation -3), at the player's base of the domestic-order world.
class LiveGundanConstructionTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    fixtures::LayOutTown(*base_, {{4, 0, 0, true}, {4, 1, 0, true}}, {0, 0}, 8, 64);
    for (const std::int32_t id : {12, 13}) {
      CShisetsu* kind = world_.World().GetShisetsu(id);
      std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
      kind->BuildAmount = 100;
      kind->Param8 = 100;
      // The parameter is stored in an unsigned byte, so -3 is kept as 253 and has to be read back
      // as signed. Read unsigned, the change tested below would be 5 - 253 = -248 instead of 8.
      kind->ByteParams[CShisetsu::kByteInnovation] = static_cast<std::uint8_t>(id == 12 ? -3 : 5);
    }
    SetDistrictFacility(base_, 1, 12, 2, 0);
  }
  // The order may come back null or unprepared. ASSERT cannot be used in a function that returns a
  // value, so the failure is recorded with EXPECT and each caller checks the pointer before using
  // it.
  CMeireiKenchiku* Build(std::int32_t kind, std::int32_t district) {
    auto* order = static_cast<CMeireiKenchiku*>(CreateAndRegisterMeirei(CMeireiKenchiku::kKind));
    KenchikuRequest request;
    request.Reset(base_);
    request.facility = world_.World().GetShisetsu(kind);
    request.officers.push_back(leader_);
    request.district = static_cast<std::int8_t>(district);
    EXPECT_TRUE(order != nullptr && order->InitFromRequest(request));
    return order;
  }

  CLiveGundanServices services_;
};

TEST_F(LiveGundanConstructionTest, AConstructionChangesTheInnovationByTheKindItReplaces) {
  CMeireiKenchiku* order = Build(13, 1);
  ASSERT_NE(order, nullptr);
  // The change is the new kind's value less the old one's: 5 - (-3) = 8.
  EXPECT_EQ(services_.GetConstructionInnovationChange(order), 8);
  EXPECT_EQ(order->GetInnovationChange(), 8);
  // Both constructions name the same base and the same leader_, so the first order is cancelled
  // and finished before the second is set up.
  order->Cancel();
  order->Finish();
  CMeireiKenchiku* onBasic = Build(12, 0);
  ASSERT_NE(onBasic, nullptr);
  // Kind 12 replaces itself here: the district already carries it once the work is set up, so -3 -
  // (-3) = 0, not -3.
  EXPECT_EQ(services_.GetConstructionInnovationChange(onBasic), 0)
      << "an empty district takes the kind it gets when the work is set up";
  auto* renovation = static_cast<CMeireiKaishuu*>(CreateAndRegisterMeirei(CMeireiKaishuu::kKind));
  ASSERT_NE(renovation, nullptr);
  // The renovation is registered but never set up; its order kind alone is enough to give 0.
  EXPECT_EQ(services_.GetConstructionInnovationChange(renovation), 0) << "not a construction";
  EXPECT_EQ(services_.GetConstructionInnovationChange(nullptr), 0);
}

}  // namespace
