// The officer editor's status and location page: a row's status switched by a click, "Set
// All" and a base picked on a scenario's map written into every slot, the editor's world
// loaded back after every pick, a cancelled one too, and the world-load flag the real map job
// keeps up while it runs.
#include "game/screens/editor/bushou_joutai_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/screens/editor/bushou_joutai_list.h"
#include "game/ui/controls/image_button.h"
#include "platform/os/thread.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::OfficerEditorTest;
namespace bj = bushou_joutai;

// Finishes each load after a number of polls; logs the scenarios and keeps the world-load
// flag up while a load runs, as the program's job does.
class MapJobDouble final : public IEditMapJob {
 public:
  MapJobDouble(std::vector<int32_t>& log, int32_t polls) : log_(log), polls_(polls) {}
  bool Start(int32_t scenario) override {
    log_.push_back(scenario);
    left_ = polls_;
    loading_.emplace();
    return true;
  }
  bool IsDone() override { return left_-- <= 0; }
  void Stop() override { loading_.reset(); }

 private:
  std::vector<int32_t>& log_;
  int32_t polls_;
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
                  const std::function<void(CBushouEditJoutaiDlg&, int32_t)>& drive) {
    page.SetScenarios(Scenarios());
    page.SetRecord(record);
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
        80);
    if (result == 1) page.Commit(record);
    return result;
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

TEST_F(BushouJoutaiDlgTest, TheMapJobKeepsTheWorldLoadFlagUpFromStartToStop) {
  CEditMapJob job;
  // Scenario 1 loads nothing: the job only runs and ends.
  ASSERT_TRUE(job.Start(1));
  EXPECT_NE(GetWorldLoadInProgress(), 0);
  for (int32_t i = 0; i < 10000 && !job.IsDone(); ++i) plat::os::SwitchToThread();
  EXPECT_TRUE(job.IsDone());
  EXPECT_NE(GetWorldLoadInProgress(), 0);
  job.Stop();
  EXPECT_EQ(GetWorldLoadInProgress(), 0);
}

}  // namespace
