// What learning a trait tells the player and records: the speech, sound and log entry by
// scene and trait kind, the past day's date, the trait collection with its groups, and the
// quest scripts' trait change.
#include "game/command/order_frame.h"
#include "game/save/system_config.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Names each message by its id and records the sounds and speech boxes.
class TokuseiReportPresentation final : public ISimPresentation {
 public:
  // Puts itself in as the presentation and keeps the one it replaced, which the destructor puts
  // back. Replacements therefore have to end in the reverse order of their start. A copy would
  // restore the old one a second time, so copying is deleted.
  TokuseiReportPresentation() : previous_(SetSimPresentation(this)) {}
  ~TokuseiReportPresentation() { SetSimPresentation(previous_); }
  TokuseiReportPresentation(const TokuseiReportPresentation&) = delete;
  TokuseiReportPresentation& operator=(const TokuseiReportPresentation&) = delete;

  const char* GetMsg(std::int32_t msgId, const MsgArg*, std::int32_t) override {
    // The returned pointer refers to text_ and holds only until the next GetMsg call overwrites
    // it. Id 16511, for example, comes back as "message 16511", so the tests compare ids and not
    // wording.
    text_ = "message " + std::to_string(msgId);
    return text_.c_str();
  }
  void PlaySe(std::int32_t id, std::int32_t, std::int32_t) override { sounds.push_back(id); }
  void PlaySystemVoice(std::int32_t) override {}
  void ShowBushouMessageAt(const char* text, const CBushou* bushou, const MapPoint*) override {
    // Box holds a std::string, so the text is copied here and outlives the next GetMsg.
    boxes.push_back({text, bushou});
  }
  void PlayMapEffect(std::int32_t, MapPoint) override {}
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb; }
  void Clear() {
    sounds.clear();
    boxes.clear();
  }

  struct Box {
    std::string text;
    const CBushou* bushou;
  };
  std::vector<std::int32_t> sounds;
  std::vector<Box> boxes;

 private:
  ISimPresentation* previous_;
  std::string text_;
};

// The scene source is a plain function without an object, so the scene it reports is kept in a
// global that the tests set directly.
std::int32_t gTokuseiReportScene = -1;
std::int32_t TokuseiReportScene() { return gTokuseiReportScene; }

class TokuseiReportsTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // The achievements belong to a singleton that outlives the test, so they are copied before the
  // body resets them and written back by the destructor.
  TokuseiReportsTest() : savedRecord_(CSystemConfig::GetInstance().GetAchievements()) {
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) Trait(id).Reset();
    // Reports depend on who the player is: clanA is his clan and corpsA his corps, so officer_ and
    // lord_ are on his side and an officer serving at baseB is not.
    clanA->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corpsA);
    lord_ = &world_.Bushou(90);
    officer_ = Serve(50, baseA);
    lord_->ClearTokusei();
    officer_->ClearTokusei();
    Record().Reset();
    previousScene_ = SetSceneTypeSource(&TokuseiReportScene);
    gTokuseiReportScene = 10;
    Ui().Clear();
  }
  ~TokuseiReportsTest() override {
    SetSceneTypeSource(previousScene_);
    CSystemConfig::GetInstance().GetAchievements() = savedRecord_;
    Ui().Clear();
  }

  TokuseiReportPresentation& Ui() { return ui_; }
  static CAchievementRecord& Record() { return CSystemConfig::GetInstance().GetAchievements(); }
  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  // Makes one trait usable after the constructor has reset them all. Category and grade are
  // written on each call, so the scene loop can ask for the same id again and get the same trait.
  CTokusei& Valid(std::int32_t id, std::int32_t category, std::int32_t level = 0) {
    CTokusei& trait = Trait(id);
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    trait.grade = static_cast<std::int8_t>(level);
    return trait;
  }
  static std::size_t LogCount() {
    // A missing log counts as zero entries, so a comparison of before and after also holds when
    // the log appears only with its first entry.
    return GetKoudouLog() != nullptr ? GetKoudouLog()->Entries().size() : 0;
  }
  // Needs a log with at least one entry, so call it only after something has been reported.
  static const KoudouLogEntry& LastLog() { return *GetKoudouLog()->Entries().back(); }
  std::vector<std::int32_t> SoundIds() { return ui_.sounds; }

  TokuseiReportPresentation ui_;
  CBushou* lord_ = nullptr;
  CBushou* officer_ = nullptr;

 private:
  CAchievementRecord savedRecord_;
  SceneTypeSource previousScene_ = nullptr;
};

TEST_F(TokuseiReportsTest, AnOrdinaryTraitIsSpokenInTheRunningScenesAndLogged) {
  const struct {
    std::int32_t scene;
    bool speech;
  } cases[] = {{10, true}, {6, true}, {8, false}, {-1, false}};
  for (const auto& c : cases) {
    gTokuseiReportScene = c.scene;
    // Forgets the trait learned in the previous pass, so that each scene starts with an officer
    // who does not hold it.
    officer_->ClearTokusei();
    Ui().Clear();
    const std::size_t before = LogCount();
    LearnTokusei(officer_, &Valid(30, 1), nullptr, LearnTokuseiOptions{.report = true});
    EXPECT_EQ(SoundIds(), std::vector<std::int32_t>{42}) << c.scene;
    // Scenes 10 and 6 open one box, scenes 8 and -1 open none, yet the sound and the log entry are
    // expected in all four.
    ASSERT_EQ(Ui().boxes.size(), c.speech ? 1U : 0U) << c.scene;
    if (c.speech) {
      EXPECT_EQ(Ui().boxes[0].text, "message 16511");
      EXPECT_EQ(Ui().boxes[0].bushou, officer_);
    }
    ASSERT_EQ(LogCount(), before + 1);
    EXPECT_STREQ(LastLog().text, "message 18666");
    EXPECT_EQ(LastLog().category, 4);
    EXPECT_EQ(LastLog().date.day, 10);
  }
}

TEST_F(TokuseiReportsTest, ThePastDayShowsNothingAndDatesTheLogTheDayBefore) {
  const std::size_t before = LogCount();
  LearnTokusei(officer_, &Valid(30, 1), nullptr,
               LearnTokuseiOptions{.report = true, .past = true, .logFlag = 1});
  EXPECT_TRUE(Ui().sounds.empty());
  EXPECT_TRUE(Ui().boxes.empty());
  ASSERT_EQ(LogCount(), before + 1);
  // The world stands on day 10, as the scene test shows for a report without past, so the day
  // before is 9.
  EXPECT_EQ(LastLog().date.day, 9);
  EXPECT_NE(LastLog().kind & KoudouLogEntry::kKindQuiet, 0);
}

TEST_F(TokuseiReportsTest, RanksAndPostsHaveTheirOwnSpeechAndATitledLogEntry) {
  const struct {
    CBushou* learner;
    std::int32_t category;
    const char* speech;
  } cases[] = {{nullptr, CTokusei::kCategoryRank, "message 16510"},
               {nullptr, CTokusei::kCategoryOffice, "message 16336"},
               {officer_, CTokusei::kCategoryOffice, "message 16528"}};
  for (const auto& c : cases) {
    // A null learner in the table stands for the lord. The same category gives different speech by
    // learner, 16336 for the lord and 16528 for an ordinary officer, while the log text stays
    // 16510.
    CBushou* learner = c.learner != nullptr ? c.learner : lord_;
    learner->ClearTokusei();
    Ui().Clear();
    LearnTokusei(learner, &Valid(200, c.category), nullptr, LearnTokuseiOptions{.report = true});
    EXPECT_EQ(SoundIds(), std::vector<std::int32_t>{14});
    ASSERT_EQ(Ui().boxes.size(), 1U);
    EXPECT_EQ(Ui().boxes[0].text, c.speech);
    EXPECT_STREQ(LastLog().title, "message 18844");
    EXPECT_STREQ(LastLog().text, "message 16510");
    EXPECT_EQ(LastLog().subject, learner);
  }
}

TEST_F(TokuseiReportsTest, OnlyAServingOfficerOfThePlayersClanIsReportedWhenAsked) {
  const std::size_t before = LogCount();
  // Three learners each miss one condition: no report asked, another clan, not serving. The count
  // taken above covers them all, since none may add an entry.
  LearnTokusei(officer_, &Valid(30, 1), nullptr);  // report not asked
  CBushou* other = Serve(60, baseB);
  other->ClearTokusei();
  LearnTokusei(other, &Valid(31, 1), nullptr, LearnTokuseiOptions{.report = true});
  officer_->SetStatus(BushouStatus::Prisoner);
  LearnTokusei(officer_, &Valid(32, 1), nullptr, LearnTokuseiOptions{.report = true});
  EXPECT_TRUE(Ui().sounds.empty());
  EXPECT_EQ(LogCount(), before);
  // Growth with a list of learners leaves the report to its caller.
  officer_->SetStatus(BushouStatus::General);
  std::vector<CBushou*> learners;
  CTokuseiProfile& profile = *world_.World().GetTokuseiProfile(0);
  profile.Reset();
  std::snprintf(profile.name, sizeof profile.name, "Growth");
  CTokuseiJouken& anyone = *world_.World().GetTokuseiJouken(1);
  anyone.Reset();
  // Requirement 1 with its minimums at zero admits the officer, and profile entry 33 points to it.
  // Growth therefore has something to teach, and the silence checked below is not just the result
  // of nothing being learned.
  anyone.minLea = anyone.minVal = anyone.minInt = anyone.minPol = 0;
  anyone.femaleOnly = 0;
  Valid(33, 1);
  profile.requirement[33] = 1;
  officer_->tokuseiProfile = 0;
  GrowTokusei(
      GrowTokuseiRequest{.officer = officer_, .learnedOfficers = &learners, .report = true});
  EXPECT_FALSE(learners.empty());
  EXPECT_TRUE(Ui().sounds.empty());
  EXPECT_EQ(LogCount(), before);
}

TEST_F(TokuseiReportsTest, TheCollectionMarksTheTraitAndItsWholeGroup) {
  // Trait 116 marks 115 to 117, and 118 shows where the group ends. The collection is filled
  // although no report was asked for.
  LearnTokusei(officer_, &Valid(116, 1), nullptr);
  EXPECT_TRUE(Record().HasTrait(115));
  EXPECT_TRUE(Record().HasTrait(116));
  EXPECT_TRUE(Record().HasTrait(117));
  EXPECT_FALSE(Record().HasTrait(118));
  LearnTokusei(officer_, &Valid(30, 1), nullptr, LearnTokuseiOptions{.noRecord = true});
  EXPECT_FALSE(Record().HasTrait(30));
  // Another clan's officer, or an edited game, collects nothing.
  CBushou* other = Serve(60, baseB);
  LearnTokusei(other, &Valid(31, 1), nullptr);
  EXPECT_FALSE(Record().HasTrait(31));
  // officer_ is on the player's side, so only the edit flag can keep trait 32 out of the
  // collection.
  world_.GameState().SetInGameEditFlag(1);
  LearnTokusei(officer_, &Valid(32, 1), nullptr);
  EXPECT_FALSE(Record().HasTrait(32));
  world_.GameState().SetInGameEditFlag(0);
}

TEST_F(TokuseiReportsTest, AScriptedRankReplacesTheHeldOneAndIsNoLongerOffered) {
  // Grade 1 is held and grade 3 granted, so the grant is a step up. Granting 202 also takes its
  // availability from 1 to 0. Going back to 200 afterwards would be a step down from 3 to 1, hence
  // the refusal.
  CTokusei& held = Valid(200, CTokusei::kCategoryOffice, 1);
  CTokusei& granted = Valid(202, CTokusei::kCategoryOffice, 3);
  lord_->SetTokusei(200, 1);
  SetKaniAvailability(&world_.GameState(), 202, 1);
  ChangeTokusei(lord_, &granted, true);
  EXPECT_EQ(lord_->HasTokusei(202), 1);
  EXPECT_EQ(lord_->HasTokusei(held.GetIndex()), 0);
  EXPECT_EQ(GetKaniAvailability(&world_.GameState(), 202), 0);
  // A rank he may not learn (no higher) changes nothing and goes to no stock.
  ChangeTokusei(lord_, &held, true);
  EXPECT_EQ(lord_->HasTokusei(200), 0);
  EXPECT_EQ(clanA->GetTokuseiValue(200), 0);
  // A post for a lord, its word in the post table.
  CTokusei& post = Valid(80, CTokusei::kCategoryRank, 1);
  SetYakushokuAvailability(&world_.GameState(), 80, 1);
  ChangeTokusei(lord_, &post, true);
  EXPECT_EQ(lord_->HasTokusei(80), 1);
  EXPECT_EQ(GetYakushokuAvailability(&world_.GameState(), 80), 0);
}

TEST_F(TokuseiReportsTest, AScriptedTraitTheOfficerCannotTakeGoesToHisClansStock) {
  CTokusei& femaleOnly = Valid(107, 1);
  ChangeTokusei(officer_, &femaleOnly, true);
  EXPECT_EQ(officer_->HasTokusei(107), 0);
  EXPECT_EQ(clanA->GetTokuseiValue(107), 1);
  // An ordinary trait is learned; learn false forgets it with a report.
  CTokusei& trait = Valid(30, 1);
  ChangeTokusei(officer_, &trait, true);
  EXPECT_EQ(officer_->HasTokusei(30), 1);
  Ui().Clear();
  // Forgetting has its own sound, 16 against 42 for learning an ordinary trait, and is reported
  // without any option being passed.
  ChangeTokusei(officer_, &trait, false);
  EXPECT_EQ(officer_->HasTokusei(30), 0);
  EXPECT_EQ(SoundIds(), std::vector<std::int32_t>{16});
  EXPECT_STREQ(LastLog().text, "message 18737");
}

TEST_F(TokuseiReportsTest, ClearingEveryTraitLeavesNoneHeld) {
  for (const std::int32_t id : {0, 31, 200, 246}) officer_->SetTokusei(id, 1);
  ClearAllTokusei(officer_);
  // A null officer must be accepted.
  ClearAllTokusei(nullptr);
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) EXPECT_EQ(officer_->HasTokusei(id), 0) << id;
}

}  // namespace
