// The officer editor's status and location page: a row's status switched by a click, "Set
// All" and a base picked on a scenario's map written into every slot, the editor's world
// loaded back after every pick, a cancelled one too, and the world-load flag the real map job
// keeps up while it runs.
#include "game/screens/editor/bushou_joutai_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "game/screens/editor/bushou_joutai_list.h"
#include "game/screens/editor/bushou_joutai_map_pick.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "platform/os/thread.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"
#include "tests/game/screens/startup/startup_test_host.h"

namespace {

using editor_test::OfficerEditorTest;
namespace bj = bushou_joutai;

// Finishes each load after a number of polls; logs the scenarios and keeps the world-load
// flag up while a load runs, as the program's job does. A load may stand for what the real
// one does to the world, and may take the world away until it is stopped: whatever reads it
// meanwhile finds none.
class MapJobDouble final : public IEditMapJob {
 public:
  MapJobDouble(std::vector<int32_t>& log, int32_t polls, std::function<void(int32_t)> load = {},
               bool takesWorld = false)
      : log_(log), polls_(polls), load_(std::move(load)), takesWorld_(takesWorld) {}
  ~MapJobDouble() override { Stop(); }
  bool Start(int32_t scenario) override {
    log_.push_back(scenario);
    if (load_) load_(scenario);
    left_ = polls_;
    loading_.emplace();
    if (takesWorld_) {
      taken_ = gCurrentWorld;
      gCurrentWorld = nullptr;
    }
    return true;
  }
  bool IsDone() override { return left_-- <= 0; }
  void Stop() override {
    loading_.reset();
    if (taken_ != nullptr) gCurrentWorld = taken_;
    taken_ = nullptr;
  }

 private:
  std::vector<int32_t>& log_;
  int32_t polls_;
  std::function<void(int32_t)> load_;
  bool takesWorld_;
  CWorld* taken_ = nullptr;
  int32_t left_ = 0;
  std::optional<CWorldLoadScope> loading_;
};

// Answers the scenario choice and the base picker from scripts, one poll open each.
class MapPickDouble final : public IJoutaiMapPick {
 public:
  std::vector<int32_t> scenarios;
  std::vector<int32_t> bases;
  void OpenScenarioChoice() override { open_ = true; }
  int32_t PollScenarioChoice() override { return Next(scenarios); }
  void OpenBasePicker() override { open_ = true; }
  int32_t PollBasePicker() override { return Next(bases); }

 private:
  int32_t Next(std::vector<int32_t>& script) {
    if (open_ || script.empty()) {
      open_ = false;
      return bj::kPickOpen;
    }
    const int32_t answer = script.front();
    script.erase(script.begin());
    return answer;
  }
  bool open_ = false;
};

class BushouJoutaiDlgTest : public OfficerEditorTest {
 protected:
  static std::vector<CScenarioHeader> Scenarios() {
    std::vector<CScenarioHeader> headers;
    for (int32_t n : {2, 5}) {
      CScenarioHeader header;
      header.scenarioNumber = n;
      header.startYear = static_cast<std::int16_t>(1540 + n);
      std::strncpy(header.title, n == 2 ? "Early" : "Late", sizeof header.title - 1);
      headers.push_back(header);
    }
    return headers;
  }
  // Runs the page on the record until it is idle after `drive`, then presses OK; the result.
  int32_t RunPage(CBushouEditJoutaiDlg& page, CEditBushouData& record,
                  const std::function<void(CBushouEditJoutaiDlg&, int32_t)>& drive,
                  bool inGame = false) {
    page.SetScenarios(Scenarios());
    page.SetRecord(record);
    page.SetInGameMode(inGame);
    int32_t phase = 0;
    int32_t result = Run(
        page,
        [&](int32_t step) {
          if (phase == 0 && step >= 6) {
            drive(page, step);
            if (page.GetState() == CBushouEditJoutaiDlg::State::kIdle && step >= 30) {
              phase = 1;
              ClickOn(*page.GetOkButton());
            }
          }
        },
        100);
    if (result == 1) page.Commit(record);
    return result;
  }
  // A panel of the map pick that has ended its opening fade.
  static bool Shown(const CStartupBaseCtrl* panel) {
    return panel != nullptr && panel->IsShowing() && panel->GetState() == startup_state::kShown;
  }
  // A left or right click on the map, away from the pick's panels.
  void ClickOnMap(bool right) {
    constexpr int32_t kX = 1270;
    constexpr int32_t kY = 710;
    if (right) {
      RightClick(kX, kY);
    } else {
      Click(kX, kY);
    }
  }
  int32_t PlayCount(int32_t id) const {
    int32_t n = 0;
    for (const auto& call : host_.soundCalls) n += call[0] == id ? 1 : 0;
    return n;
  }
};

TEST_F(BushouJoutaiDlgTest, SetAllAndABasePickedOnScenario5FillEverySlotThenScenario7Returns) {
  std::vector<int32_t> log;
  MapPickDouble pick;
  pick.scenarios = {5};
  pick.bases = {42};
  CBushouEditJoutaiDlg page;
  page.SetMapPick(&pick);
  page.SetMapJob(std::make_unique<MapJobDouble>(log, 3));
  CEditBushouData record;
  bool frameHiddenWhileLoading = false;
  bool flagWhileLoading = false;
  const int32_t result = RunPage(page, record, [&](CBushouEditJoutaiDlg& p, int32_t step) {
    if (step == 6) ClickOn(*p.GetButton(bj::kSetAll));
    if (p.GetState() == CBushouEditJoutaiDlg::State::kLoading) {
      frameHiddenWhileLoading = p.GetFrame()->HasState(widget_state::kHidden);
      flagWhileLoading = GetWorldLoadInProgress() != 0;
    }
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(log, (std::vector<int32_t>{5, 7}));
  EXPECT_TRUE(frameHiddenWhileLoading);
  EXPECT_TRUE(flagWhileLoading);
  EXPECT_EQ(GetWorldLoadInProgress(), 0);
  for (int32_t location : record.scenarioLocation) EXPECT_EQ(location, 42);
}

TEST_F(BushouJoutaiDlgTest, SetWritesOnlyTheChosenScenarioAndCancelledPicksStillReload7) {
  struct Case {
    std::vector<int32_t> scenarios;
    std::vector<int32_t> bases;
    std::vector<int32_t> loads;
    int32_t slot5;
  };
  const Case cases[] = {
      // The scenario choice closed without a choice.
      {{bj::kPickNone}, {}, {7}, 39},
      // The base picker closed without a base: the choice again, then closed.
      {{5, bj::kPickNone}, {bj::kPickNone}, {5, 7}, 39},
      // "Set" on scenario 5.
      {{5}, {42}, {5, 7}, 42},
      // A number outside 2..39 ends the pick with nothing loaded.
      {{1}, {}, {}, 39},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> log;
    MapPickDouble pick;
    pick.scenarios = c.scenarios;
    pick.bases = c.bases;
    CBushouEditJoutaiDlg page;
    page.SetMapPick(&pick);
    page.SetMapJob(std::make_unique<MapJobDouble>(log, 1));
    CEditBushouData record;
    RunPage(page, record, [&](CBushouEditJoutaiDlg& p, int32_t step) {
      if (step == 6) ClickOn(*p.GetButton(bj::kSet));
    });
    EXPECT_EQ(log, c.loads) << c.slot5;
    EXPECT_EQ(record.scenarioLocation[5], c.slot5);
    EXPECT_EQ(record.scenarioLocation[2], 39);
  }
}

TEST_F(BushouJoutaiDlgTest, AStatusClickSwitchesRetainerAndRoninAndAnyOtherValueBecomesRetainer) {
  CBushouEditJoutaiDlg page;
  CEditBushouData record;
  record.scenarioStatus[2] = 7;
  record.scenarioStatus[5] = 0;
  bool setOff = false;
  int32_t clicks = 0;
  int32_t afterFirst = -1;
  RunPage(page, record, [&](CBushouEditJoutaiDlg& p, int32_t step) {
    if (step == 6) setOff = !p.GetButton(bj::kSetAll)->IsEnabled();
    if (step == 8) afterFirst = p.GetRecord().scenarioStatus[2];
    // Row 0 is scenario 2, row 1 scenario 5; row 0 clicked twice.
    if (step == 7 || step == 9 || step == 11) {
      ClickOn(*p.GetList()->GetRow(step == 11 ? 1 : 0)->GetButton());
      ++clicks;
    }
  });
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(afterFirst, bj::kRoninStatus);
  // Without a map to pick on, "Set All" stays off.
  EXPECT_TRUE(setOff);
  EXPECT_EQ(record.scenarioStatus[2], 7);
  EXPECT_EQ(record.scenarioStatus[5], 7);
}

TEST_F(BushouJoutaiDlgTest, TheGuideTellsTheRowsWhileThePointerIsOverOne) {
  CBushouEditJoutaiDlg page;
  CEditBushouData record;
  std::vector<int32_t> guides;
  RunPage(page, record, [&](CBushouEditJoutaiDlg& p, int32_t step) {
    // The row's highlight follows the pointer in the frame after it moves.
    if (step == 6 || step == 9 || step == 12) guides.push_back(p.Guide().GetShown());
    if (step == 7) HoverOn(*p.GetList()->GetRow(0)->GetButton());
    if (step == 10) HoverOn(*p.GetFrame());
  });
  EXPECT_EQ(guides, (std::vector<int32_t>{bj::kGuideMsg, bj::kRowGuideMsg, bj::kGuideMsg}));
}

TEST_F(BushouJoutaiDlgTest, OnTheMapTheBaseUnderThePointerIsConfirmedByAClickIntoEverySlot) {
  // The start-up screen's map stands in as the base under the pointer.
  CSeiryoku& clan = world_.Seiryoku(1);
  const CKyoten* first = world_.PlaceKyoten(40, &clan);
  const CKyoten* second = world_.PlaceKyoten(42, &clan);
  const CKyoten* underPointer = nullptr;
  // The reload of the editor's world overwrites the content officer from the scenario; the
  // store fills him in again from his file.
  fixtures::EditRecordDesc content = Officer("Content", -1, false);
  fixtures::WriteEditBytes(home_.Root() / "bu_0.07P", fixtures::EditOfficerFile(content));
  store_.SetContentFileSource([this](std::int32_t j) -> std::optional<dlc::ContentFile> {
    if (j != 0) return std::nullopt;
    return dlc::ContentFile{(home_.Root() / "bu_0.07P").string(), 0};
  });
  LoadStore({});
  CBushou& contentOfficer = world_.Bushou(CEditBushouStore::kContentFirst);
  ASSERT_STREQ(contentOfficer.familyName, "Content");
  // A start-up scene stays installed under the editor: its new-game set-up is not the page's.
  startup_test::RecordingSetupScene scene;
  std::vector<int32_t> log;
  std::vector<std::string> namesAtLoad;
  CBushouEditJoutaiDlg page;
  CJoutaiStartupMapPick pick(&page, [&] { return underPointer; });
  page.SetMapPick(&pick);
  page.SetStore(&store_);
  // The world is away while a load runs: the page and the pick's panels read none of it.
  bool worldAwayWhileLoading = true;
  page.SetMapJob(std::make_unique<MapJobDouble>(
      log, 2,
      [&](int32_t) {
        std::strncpy(contentOfficer.familyName, "Scenario", sizeof contentOfficer.familyName - 1);
      },
      true));
  CEditBushouData record;
  int32_t phase = 0;
  // The sounds of the pick alone (the page's buttons have their own).
  std::vector<std::array<int32_t, 3>> pickSounds;
  const int32_t result = RunPage(page, record, [&](CBushouEditJoutaiDlg& p, int32_t step) {
    if (step == 6) ClickOn(*p.GetButton(bj::kSetAll));
    if (GetWorldLoadInProgress() != 0 && GetWorld() != nullptr) worldAwayWhileLoading = false;
    // A row of the scenario list chooses scenario 5.
    if (phase == 0 && Shown(pick.ScenarioChoice())) {
      pick.ScenarioChoice()->SelectScenario(nullptr, 5);
      phase = 1;
    } else if (phase == 1 && Shown(pick.BasePicker())) {
      // The pointer passes over one base onto the other, then clicks.
      host_.soundCalls.clear();
      underPointer = first;
      phase = 2;
    } else if (phase == 2) {
      underPointer = second;
      phase = 3;
    } else if (phase == 3) {
      ClickOnMap(false);
      phase = 4;
    } else if (phase == 4 && p.GetState() != CBushouEditJoutaiDlg::State::kPicking) {
      pickSounds = host_.soundCalls;
      phase = 5;
    }
  });
  EXPECT_EQ(phase, 5);
  host_.soundCalls = pickSounds;
  EXPECT_EQ(result, 1);
  EXPECT_EQ(log, (std::vector<int32_t>{5, 7}));
  for (int32_t location : record.scenarioLocation) EXPECT_EQ(location, 42);
  EXPECT_EQ(PlayCount(joutai_map_pick::kHoverSound), 2);
  EXPECT_EQ(PlayCount(joutai_map_pick::kConfirmSound), 1);
  EXPECT_STREQ(contentOfficer.familyName, "Content");
  EXPECT_TRUE(worldAwayWhileLoading);
  // The panels neither reported their steps to the scene nor touched its set-up, not even
  // with the close steps that run after their fades have hidden them.
  EXPECT_TRUE(scene.steps.empty());
  EXPECT_EQ(scene.setup.scenario, 0);
  EXPECT_TRUE(scene.setup.clanFlags.empty());
  EXPECT_EQ(GetNewGameSetupScene(), &scene);
}

TEST_F(BushouJoutaiDlgTest, RightClicksStepBackFromThePickerToTheChoiceAndCloseItWithoutAChange) {
  CSeiryoku& clan = world_.Seiryoku(1);
  const CKyoten* base = world_.PlaceKyoten(42, &clan);
  std::vector<int32_t> log;
  CBushouEditJoutaiDlg page;
  CJoutaiStartupMapPick pick(&page, [&] { return base; });
  page.SetMapPick(&pick);
  page.SetMapJob(std::make_unique<MapJobDouble>(log, 1));
  CEditBushouData record;
  int32_t phase = 0;
  bool choiceReopened = false;
  RunPage(page, record, [&](CBushouEditJoutaiDlg& p, int32_t step) {
    if (step == 6) ClickOn(*p.GetButton(bj::kSet));
    if (phase == 0 && Shown(pick.ScenarioChoice())) {
      pick.ScenarioChoice()->SelectScenario(nullptr, 5);
      phase = 1;
    } else if (phase == 1 && Shown(pick.BasePicker())) {
      ClickOnMap(true);
      phase = 2;
    } else if (phase == 2 && Shown(pick.ScenarioChoice())) {
      choiceReopened = p.GetState() == CBushouEditJoutaiDlg::State::kChoosing;
      ClickOnMap(true);
      phase = 3;
    }
  });
  EXPECT_EQ(phase, 3);
  EXPECT_TRUE(choiceReopened);
  EXPECT_EQ(log, (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(record.scenarioLocation[5], 39);
}

TEST_F(BushouJoutaiDlgTest,
       InTheRunningGameEitherArrowSwitchesTheStatusAndTheSelectionSetsTheBase) {
  CSeiryoku& clan = world_.Seiryoku(1);
  CKyoten* base = world_.PlaceKyoten(42, &clan);
  struct Case {
    std::vector<int32_t> arrows;
    bool chooseBase;
    int32_t status;
    int32_t location;
  };
  const Case cases[] = {
      {{bj::kStatusLeft}, false, bj::kRoninStatus, 39},
      {{bj::kStatusRight}, false, bj::kRoninStatus, 39},
      {{bj::kStatusLeft, bj::kStatusRight}, true, joutai_list::kRetainerStatus, 42},
  };
  for (const Case& c : cases) {
    CBushouEditJoutaiDlg page;
    int32_t chooserRuns = 0;
    page.SetBaseChooser([&]() -> CKyoten* {
      ++chooserRuns;
      return base;
    });
    CEditBushouData record;
    record.scenarioStatus.fill(joutai_list::kRetainerStatus);
    std::string label;
    std::string locationText;
    bool setOff = false;
    RunPage(
        page, record,
        [&](CBushouEditJoutaiDlg& p, int32_t step) {
          if (step == 6)
            setOff = !p.GetButton(bj::kSetAll)->IsEnabled() && !p.GetButton(bj::kSet)->IsEnabled();
          const int32_t at = step - 7;
          if (at >= 0 && at < int32_t(c.arrows.size()))
            ClickOn(*p.GetButton(c.arrows[std::size_t(at)]));
          if (step == 12 && c.chooseBase) ClickOn(*p.GetButton(bj::kLocation));
          if (step == 14) {
            label = p.GetStatusLabel()->GetText();
            locationText = p.GetButton(bj::kLocation)->GetTextElement()->GetText();
          }
        },
        true);
    EXPECT_TRUE(setOff);
    EXPECT_EQ(chooserRuns, c.chooseBase ? 1 : 0);
    EXPECT_EQ(record.currentStatus, c.status);
    EXPECT_EQ(record.currentLocation, c.location);
    EXPECT_EQ(label,
              c.status == bj::kRoninStatus ? joutai_list::kRoninText : joutai_list::kRetainerText);
    if (c.chooseBase) EXPECT_EQ(locationText, base->GetName());
    // The scenario slots are not the running game's: they stay as they were.
    EXPECT_EQ(record.scenarioStatus[2], joutai_list::kRetainerStatus);
    EXPECT_EQ(record.scenarioLocation[2], 39);
  }
}

TEST_F(BushouJoutaiDlgTest, TheMapJobKeepsTheWorldLoadFlagUpFromStartToStop) {
  CEditMapJob job;
  // Scenario 1 loads nothing: the job only runs and ends.
  ASSERT_TRUE(job.Start(1));
  EXPECT_NE(GetWorldLoadInProgress(), 0);
  // A loaded machine may not run the job's thread for a while: wait generously, by the clock.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!job.IsDone() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(job.IsDone());
  EXPECT_NE(GetWorldLoadInProgress(), 0);
  job.Stop();
  EXPECT_EQ(GetWorldLoadInProgress(), 0);
}

}  // namespace
