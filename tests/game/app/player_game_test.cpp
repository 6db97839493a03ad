// A player's clan plays the small scenario headless with every rule real: the month cycle's
// scenes as the program runs them (the command phase with its upkeep, the computer turns
// until idle, the player's row and the phase's end; the delegated phase; the real-time
// month; the month-start turn), the player looking at each command phase for one frame and
// issuing nothing. After every month-start turn and every command phase the world is
// consistent and no corps holds a negative stock; every question goes to the answer script
// and is answered at once, and a question the script does not answer fails the run.
//
// Saves (suite PlayerGameSavesSoak, CTest label soak): two runs save the same bytes at every
// month start, and games saved in the command phase after the computer turns, in the middle
// of a month and in the middle of a month-start turn load into a fresh game, save the same
// bytes again and play on to the uninterrupted run's end save.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/tutorial_world.h"
#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/month/month_turn_scene.h"
#include "game/month/phase_hook_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_steps.h"
#include "game/world/world.h"

namespace {

// Far more frames than a month takes at the slowest game speed (12 frames a step).
constexpr std::int64_t kPlayedFramesPerMonth = 360 * 12 + 2000;
// The player's lord and his son in the small scenario.
constexpr std::int32_t kPlayerLord = 0;
constexpr std::int32_t kPlayerLordSon = 1;
// Answers enough for every question of the longest run.
constexpr std::int32_t kScriptedAnswers = 1000;
// The confirmation of the successor the player chose.
constexpr std::int32_t kSuccessionConfirmQuestion = 15806;

// One line per corps stock below zero.
std::vector<std::string> NegativeCorpsStocks() {
  std::vector<std::string> lines;
  for (const CGundan* corps : GetWorld()->GetGundanList()) {
    const std::int32_t stocks[] = {corps->GetGold(), corps->GetSupplies(), corps->GetMuskets(),
                                   corps->GetHorses()};
    for (std::int32_t i = 0; i < 4; ++i)
      if (stocks[i] < 0)
        lines.push_back("corps " + std::to_string(corps->GetIndex()) + " stock " +
                        std::to_string(i) + ": " + std::to_string(stocks[i]));
  }
  return lines;
}

std::string DateText(const CGameDate& date) {
  return std::to_string(date.year) + "/" + std::to_string(date.month) + "/" +
         std::to_string(date.day) + " h" + std::to_string(date.hour);
}

// The month-start turn's table with one pause: the first turn of the given month (1..12; 0
// none) ends its frame after step 20 once, so that the game can be saved there.
class MonthTurnPause {
 public:
  static constexpr std::int32_t kStep = 21;

  explicit MonthTurnPause(std::int32_t month) : table_(GetMonthStepTable()) {
    month_ = month;
    paused_ = false;
    reached_ = false;
    table_[kStep] = &PauseOnce;
  }
  const MonthTurn::StepTable& Table() const { return table_; }
  // Whether the last frame ended at the pause (cleared by the call).
  static bool TakeReached() {
    const bool reached = reached_;
    reached_ = false;
    return reached;
  }

 private:
  static bool PauseOnce(MonthTurn& turn) {
    if (!paused_ && GetWorld()->GetGameState()->GetCurrentDate().month == month_) {
      paused_ = reached_ = true;
      return false;
    }
    return GetMonthStepTable()[kStep](turn);
  }

  MonthTurn::StepTable table_;
  static inline std::int32_t month_ = 0;
  static inline bool paused_ = false;
  static inline bool reached_ = false;
};

class PlayerGameTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    // The player's lord is 110 years old and past his year of death: he falls ill and dies
    // once the game is past its first year, and his son succeeds him.
    CBushou* lord = GetWorld()->GetBushou(kPlayerLord);
    lord->birthYear -= 80;
    lord->deathYear = lord->birthYear + 100;
    GetWorld()->GetBushou(kPlayerLordSon)->SetFather(lord);
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path()));
    RestoreCommandPhaseHooks();
    RestoreDelegatedPhaseHooks();
    // The player looks at each command phase for one frame and issues nothing.
    SetCommandPhaseHook(CommandPhaseStep::kPlayerScript, [this] {
      looked_ = !looked_;
      return !looked_;
    });
  }
  void TearDown() override { HeadlessScenarioTest::TearDown(); }

  // The answer to every question: yes or no. A no to the successor's confirmation asks for
  // the successor again, so the no script says yes to it the second time.
  static void ScriptEveryAnswer(bool yes) {
    CRecordingPresentation& presentation = GetHeadlessPresentation();
    presentation.Clear();
    if (!yes) {
      presentation.ScriptAnswer(kSuccessionConfirmQuestion, 0);
      presentation.ScriptAnswer(kSuccessionConfirmQuestion, 1);
    }
    presentation.ScriptAnswer(CRecordingPresentation::kAnyQuestion, yes ? 1 : 0, kScriptedAnswers);
    if (yes) return;
    for (std::int32_t i = 0; i < 1000; ++i) {
      presentation.scriptedConfirmations.push_back(false);
      presentation.scriptedDispositionAnswers.push_back(false);
      presentation.acceptAnswers.push_back(false);
    }
  }

  // What a frame of the played months stands at.
  enum class Moment {
    kMonthStart,          // the command phase has opened: the month-start turn lies behind
    kAfterComputerTurns,  // the player's row of the command phase
    kPhaseEnd,            // the command phase is over
    kOther,
  };
  using MomentHook = std::function<void(Moment)>;

  // Plays until the command phase opens at or after the date (the month-start turn of that
  // date lies behind); after every month-start turn and command phase the world must be
  // consistent with no negative corps stock.
  void Play(CHeadlessGame& game, const CGameDate& until, const MomentHook& onMoment = {}) {
    const auto* command =
        static_cast<const CPhaseHookScene*>(game.Scenes().GetScene(scene_type::kStrategy));
    ASSERT_NE(command, nullptr);
    std::int32_t entries = command->GetEntryCount();
    bool over = command->IsPhaseOver();
    const std::int64_t months =
        (until.ToHours() - game.GetDate().ToHours()) / CGameDate::kHoursPerMonth + 1;
    for (std::int64_t i = 0; i < months * kPlayedFramesPerMonth; ++i) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError() << " on " << DateText(game.GetDate());
      Moment moment = Moment::kOther;
      if (command->GetEntryCount() != entries) {
        entries = command->GetEntryCount();
        over = command->IsPhaseOver();
        moment = Moment::kMonthStart;
      } else if (command->IsPhaseOver() != over) {
        over = command->IsPhaseOver();
        if (over) moment = Moment::kPhaseEnd;
      } else if (!over && game.GetCurrentSceneType() == scene_type::kStrategy &&
                 command->GetRow() == static_cast<std::int32_t>(CommandPhaseStep::kPlayerScript)) {
        moment = Moment::kAfterComputerTurns;
      }
      if (moment == Moment::kMonthStart || moment == Moment::kPhaseEnd) {
        const std::string when = DateText(game.GetDate());
        ASSERT_EQ(fixtures::DescribeWorldInconsistencies(), "") << when;
        ASSERT_EQ(NegativeCorpsStocks(), std::vector<std::string>{}) << when;
      }
      if (onMoment) onMoment(moment);
      if (HasFatalFailure()) return;
      if (moment == Moment::kMonthStart && game.GetDate().ToHours() >= until.ToHours()) return;
    }
    FAIL() << "the command phase of " << DateText(until) << " did not open";
  }

  // The date some months after another.
  static CGameDate MonthsAfter(const CGameDate& date, std::int32_t months) {
    CGameDate later;
    date.AddHoursTo(later, months * CGameDate::kHoursPerMonth);
    return later;
  }

  // The offsets where two saves differ, but for the header's save time (the wall clock's,
  // bytes 230..245) and slot number (byte 248).
  static std::vector<std::size_t> SaveDifferences(const std::vector<std::uint8_t>& a,
                                                  const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> differences;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      if ((i >= 230 && i < 246) || i == 248) continue;
      if (i >= a.size() || i >= b.size() || a[i] != b[i]) differences.push_back(i);
      if (differences.size() == 20) break;
    }
    return differences;
  }

  bool looked_ = false;
};

// A year under each script, and a second year under the yes script (the soak): the lord's
// death asks for his successor's confirmation, and a no asks again.
TEST_F(PlayerGameTest, APlayersYearUnderAYesAndANoScriptStaysConsistent) {
  struct Case {
    const char* name;
    bool yes;
    std::int32_t months;
    std::vector<std::int32_t> answers;  // of the successor's confirmations
  };
  const Case cases[] = {{"always yes", true, 24, {1}}, {"always no", false, 12, {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHeadlessGame game;
    ScriptEveryAnswer(c.yes);
    looked_ = false;
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    // A game a year old: its officers may die from the first month on. Not the tutorial that
    // Demo Land is, which would run out of months before the years are played.
    GetWorld()->GetGameState()->ElapsedMonths = 12;
    fixtures::SwitchOffTutorial(*GetWorld());
    const CGameDate end = MonthsAfter(game.GetDate(), c.months);
    Play(game, end);
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.GetDate().ToHours(), end.ToHours());
    const CRecordingPresentation& presentation = GetHeadlessPresentation();
    EXPECT_EQ(presentation.questionFailures, std::vector<std::string>{});
    std::vector<std::int32_t> confirmations;
    for (const CRecordingPresentation::Question& q : presentation.questions) {
      if (q.msgId == kSuccessionConfirmQuestion) {
        confirmations.push_back(q.answer);
        continue;
      }
      EXPECT_EQ(q.answer, q.choices == 0 ? (c.yes ? 1 : 0) : (c.yes ? 0 : -1)) << q.msgId;
    }
    EXPECT_EQ(confirmations, c.answers);
    // The successor was chosen each time he was asked for; the son rules.
    EXPECT_EQ(presentation.officerChoices.size(), c.answers.size());
    const CSeiryoku* clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
    EXPECT_EQ(clan->GetDaimyou(), GetWorld()->GetBushou(kPlayerLordSon));
    EXPECT_TRUE(clan->IsPlayer());
  }
}

// With nothing scripted, the successor's confirmation fails the run in the month-start turn
// of the lord's death.
TEST_F(PlayerGameTest, AnUnscriptedQuestionFailsTheRun) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
  GetWorld()->GetGameState()->ElapsedMonths = 12;
  const CGameDate end = MonthsAfter(game.GetDate(), 12);
  EXPECT_FALSE(game.RunUntilDate(end, 12 * kPlayedFramesPerMonth));
  EXPECT_EQ(game.GetError(), "question 15806: not scripted");
  ASSERT_EQ(GetHeadlessPresentation().questions.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().questions[0].answer, 0);
  EXPECT_FALSE(game.RunFrame());
}

// The saves of a played game: each save takes seconds under the sanitizers (the archive's
// compression), so these run with the soak tests.
class PlayerGameSavesSoak : public PlayerGameTest {
 protected:
  struct Run {
    // The saves at every month start (a loaded game's: only the last).
    std::vector<std::vector<std::uint8_t>> monthStarts;
    // The generator state the month-start turn of the pause keeps from its step 2.
    std::int32_t turnKeptSeed = 0;
  };
  static constexpr std::int32_t kMonths = 3;
  // The interruptions: in the command phase of the second month after the computer turns
  // (slot 3), on its day 15 at hour 10 (slot 4), and after step 20 of the third month's
  // month-start turn (slot 5). A game loaded from slot n saves into slot n + 3 at once.
  static constexpr std::int32_t kPhaseSlot = 3;
  static constexpr std::int32_t kMidMonthSlot = 4;
  static constexpr std::int32_t kTurnSlot = 5;

  // Plays from the scenario's start (slot 0, taking the three interrupting saves) or from a
  // save up to the command phase kMonths after the start, saving at every month start. The
  // save has no room for the generator state that the month-start turn keeps from its step
  // 2 and puts back at its end (the turn's saved part is its step and date flags), so a game
  // loaded inside the turn is given the uninterrupted run's kept state.
  void PlayAndSave(Run& run, std::int32_t fromSlot, std::int32_t turnKeptSeed = 0) {
    CHeadlessGame game;
    ScriptEveryAnswer(true);
    if (fromSlot == 0) {
      looked_ = false;
      ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
      GetWorld()->GetGameState()->ElapsedMonths = 12;
      start_ = game.GetDate();
    } else {
      // The player has looked at the phase saved in it.
      looked_ = fromSlot == kPhaseSlot;
      ASSERT_TRUE(game.StartFromSave(fromSlot)) << game.GetError();
      ASSERT_TRUE(game.SaveSlot(fromSlot + 3)) << game.GetError();
      EXPECT_EQ(SaveDifferences(SlotBytes(fromSlot), SlotBytes(fromSlot + 3)),
                std::vector<std::size_t>{});
    }
    const CGameDate second = MonthsAfter(start_, 1);
    // The pause lies behind a game loaded from the save taken there.
    const MonthTurnPause pause(fromSlot == kTurnSlot ? 0 : MonthsAfter(start_, 2).month);
    auto* scene = static_cast<CMonthTurnScene*>(game.Scenes().GetScene(scene_type::kMonthTurn));
    ASSERT_NE(scene, nullptr);
    // The game's table again however the run ends.
    const std::unique_ptr<CMonthTurnScene, void (*)(CMonthTurnScene*)> tableInUse(
        scene, [](CMonthTurnScene* s) { s->SetStepTable(nullptr); });
    scene->SetStepTable(&pause.Table());
    if (fromSlot == kTurnSlot) {
      ASSERT_TRUE(game.RunFrame()) << game.GetError();
      ASSERT_NE(scene->GetTurn(), nullptr);
      EXPECT_EQ(scene->GetTurn()->savedSeed, 0);
      scene->GetTurn()->savedSeed = turnKeptSeed;
    }
    const CGameDate end = MonthsAfter(start_, kMonths);
    bool midMonthSaved = false;
    Play(game, end, [&](Moment moment) {
      const CGameDate date = game.GetDate();
      if (moment == Moment::kMonthStart && (fromSlot == 0 || date.ToHours() >= end.ToHours())) {
        ASSERT_TRUE(game.SaveSlot(1)) << game.GetError();
        run.monthStarts.push_back(SlotBytes(1));
      }
      if (fromSlot != 0) return;
      if (moment == Moment::kAfterComputerTurns && date.ToHours() == second.ToHours()) {
        ASSERT_TRUE(game.SaveSlot(kPhaseSlot)) << game.GetError();
      }
      if (!midMonthSaved && date.month == second.month && date.day == 15 && date.hour == 10) {
        midMonthSaved = true;
        ASSERT_TRUE(game.SaveSlot(kMidMonthSlot)) << game.GetError();
      }
      if (MonthTurnPause::TakeReached()) {
        ASSERT_TRUE(game.SaveSlot(kTurnSlot)) << game.GetError();
        run.turnKeptSeed = scene->GetTurn()->savedSeed;
      }
    });
  }

  CGameDate start_;
};

TEST_F(PlayerGameSavesSoak, TwoRunsSaveTheSameBytesAtEveryMonthStart) {
  Run first;
  Run second;
  PlayAndSave(first, 0);
  ASSERT_FALSE(HasFatalFailure());
  PlayAndSave(second, 0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(first.monthStarts.size(), static_cast<std::size_t>(kMonths + 1));
  ASSERT_EQ(second.monthStarts.size(), first.monthStarts.size());
  for (std::size_t i = 0; i < first.monthStarts.size(); ++i)
    EXPECT_EQ(SaveDifferences(first.monthStarts[i], second.monthStarts[i]),
              std::vector<std::size_t>{})
        << "month start " << i;
  for (const std::int32_t slot : {kPhaseSlot, kMidMonthSlot, kTurnSlot})
    EXPECT_FALSE(SlotBytes(slot).empty()) << slot;
}

// Each loaded game saves its save's bytes again at once and plays on to the uninterrupted
// run's end save.
TEST_F(PlayerGameSavesSoak, MidPlaySavesLoadSaveAlikeAndPlayOnToTheSameEnd) {
  Run first;
  PlayAndSave(first, 0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(first.monthStarts.size(), static_cast<std::size_t>(kMonths + 1));
  ASSERT_NE(first.turnKeptSeed, 0);
  for (const std::int32_t slot : {kPhaseSlot, kMidMonthSlot, kTurnSlot}) {
    SCOPED_TRACE(slot);
    ASSERT_FALSE(SlotBytes(slot).empty());
    Run loaded;
    PlayAndSave(loaded, slot, first.turnKeptSeed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(loaded.monthStarts.empty());
    EXPECT_EQ(SaveDifferences(loaded.monthStarts.back(), first.monthStarts.back()),
              std::vector<std::size_t>{});
  }
}

}  // namespace
