// The presentation seam's officer choice and disposition confirmation, and the headless
// recorder's scripts for them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

namespace {

// A presentation that answers nothing itself: the seam's own defaults.
class SeamDefaultsPresentation final : public ISimPresentation {
 public:
  // ChooseOfficers and ConfirmDisposition are not overridden in this class, so calls to them run
  // the bodies in ISimPresentation.
  const char* GetMsg(std::int32_t, const MsgArg*, std::int32_t) override { return ""; }
  void PlaySe(std::int32_t, std::int32_t, std::int32_t) override {}
  void PlaySystemVoice(std::int32_t) override {}
  void ShowBushouMessageAt(const char*, const CBushou*, const MapPoint*) override {}
  void PlayMapEffect(std::int32_t, MapPoint) override {}
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb; }
};

class SimOfficerChoiceTest : public ::testing::Test {
 protected:
  SimOfficerChoiceTest() {
    // The pointers lead into the fixture's own array, which does not move, so they hold for the
    // whole test.
    for (CBushou& b : officers_) candidates_.push_back(&b);
  }

  std::array<CBushou, 5> officers_{};
  std::vector<CBushou*> candidates_;
  CRecordingPresentation recorder_;
};

TEST_F(SimOfficerChoiceTest, WithoutAScriptThePreselectedCandidatesAreConfirmedInListOrder) {
  SeamDefaultsPresentation seam;
  // Candidates 3 and 1 are given in reverse with a null between them. The answer has to be 1, 3:
  // the order comes from the candidate list, and the null is dropped.
  const std::vector<CBushou*> preselected = {candidates_[3], nullptr, candidates_[1]};
  OfficerChoiceRequest request;
  // A recorder without a script has to answer just as the seam's defaults do.
  for (ISimPresentation* presentation :
       {static_cast<ISimPresentation*>(&seam), static_cast<ISimPresentation*>(&recorder_)}) {
    const OfficerChoice choice = presentation->ChooseOfficers(request, candidates_, preselected);
    EXPECT_TRUE(choice.confirmed);
    EXPECT_EQ(choice.officers, (std::vector<CBushou*>{candidates_[1], candidates_[3]}));
  }
  // An officer preselected but not offered is not chosen.
  CBushou stranger;
  const std::vector<CBushou*> notOffered = {&stranger};
  EXPECT_TRUE(recorder_.ChooseOfficers(request, candidates_, notOffered).officers.empty());
  EXPECT_TRUE(seam.ConfirmDisposition({}));
}

TEST_F(SimOfficerChoiceTest, ScriptedChoicesKeepToTheRequestAndAreRecorded) {
  struct Case {
    const char* name;
    // 0 means no limit: the first row keeps two officers under it.
    std::int32_t selectLimit;
    bool singleChoice;
    CRecordingPresentation::ScriptedOfficerChoice scripted;
    bool confirmed;
    std::vector<std::int32_t> chosen;  // candidate indices
  };
  // With five candidates the valid indices are 0 to 4, so {4, 0, 4, 9, -1} leaves 0 and 4. The
  // limit applies after sorting into list order: {3, 1, 2} with a limit of 2 gives 1 and 2, where
  // cutting first would give 1 and 3.
  const Case cases[] = {
      {"list order, repeats and out of range dropped",
       0,
       false,
       {true, {4, 0, 4, 9, -1}},
       true,
       {0, 4}},
      {"select limit keeps the first in list order", 2, false, {true, {3, 1, 2}}, true, {1, 2}},
      {"single choice keeps one", 0, true, {true, {2, 0}}, true, {0}},
      {"back chooses nobody", 0, false, {false, {1, 2}}, false, {}},
      {"confirmed with nobody", 0, false, {true, {}}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Records of the row before have to go, since exactly one recorded choice is expected below.
    recorder_.Clear();
    recorder_.scriptedChoices.push_back(c.scripted);
    OfficerChoiceRequest request;
    request.variant = OfficerChoiceVariant::kEmploy;
    request.headerPicture = 29241;
    request.promptText = 18633;
    request.selectLimit = c.selectLimit;
    request.singleChoice = c.singleChoice;
    // A scripted answer takes the place of the preselection: candidate 2 is missing from the
    // result wherever the script and the limits do not yield him.
    const std::vector<CBushou*> preselected = {candidates_[2]};
    const OfficerChoice choice = recorder_.ChooseOfficers(request, candidates_, preselected);
    std::vector<CBushou*> expected;
    for (const std::int32_t i : c.chosen)
      expected.push_back(candidates_[static_cast<std::size_t>(i)]);
    EXPECT_EQ(choice.confirmed, c.confirmed);
    EXPECT_EQ(choice.officers, expected);
    // Each call uses up one scripted choice.
    EXPECT_TRUE(recorder_.scriptedChoices.empty());
    ASSERT_EQ(recorder_.officerChoices.size(), 1u);
    const auto& asked = recorder_.officerChoices[0];
    EXPECT_EQ(asked.request.variant, OfficerChoiceVariant::kEmploy);
    EXPECT_EQ(asked.request.headerPicture, 29241);
    EXPECT_EQ(asked.request.promptText, 18633);
    EXPECT_EQ(asked.candidates, candidates_);
    EXPECT_EQ(asked.preselected, preselected);
    // The record keeps the answer as returned, after sorting and limiting, not the raw script.
    EXPECT_EQ(asked.answer.officers, expected);
  }
}

TEST_F(SimOfficerChoiceTest, DispositionAnswersComeFromTheScriptThenYes) {
  // One answer is scripted for two calls: the first uses it up and gets no, the second finds the
  // script empty and gets yes.
  recorder_.scriptedDispositionAnswers = {false};
  DispositionConfirmation rows;
  rows.kind = DispositionConfirmation::Kind::kTraits;
  rows.employed = 2;
  rows.executed = 1;
  rows.released = 3;
  // The second number is the after value, which is checked through last.after below.
  rows.last = {10, 11};
  rows.speaker = candidates_[0];
  rows.messageText = 15806;
  rows.backQuestion = 18768;
  EXPECT_FALSE(recorder_.ConfirmDisposition(rows));
  EXPECT_TRUE(recorder_.ConfirmDisposition(rows));
  ASSERT_EQ(recorder_.dispositionConfirmations.size(), 2u);
  // A refused confirmation is recorded like an accepted one, so entry 0 is the call that got no.
  const DispositionConfirmation& seen = recorder_.dispositionConfirmations[0];
  EXPECT_EQ(seen.kind, DispositionConfirmation::Kind::kTraits);
  EXPECT_EQ(seen.executed, 1);
  EXPECT_EQ(seen.released, 3);
  EXPECT_EQ(seen.last.after, 11);
  EXPECT_EQ(seen.speaker, candidates_[0]);
  // Clear empties the list that seen refers into, so seen must not be read after this line.
  recorder_.Clear();
  EXPECT_TRUE(recorder_.dispositionConfirmations.empty());
  EXPECT_TRUE(recorder_.officerChoices.empty());
}

}  // namespace
