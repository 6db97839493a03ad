// A recording double of the time-running scenes' callees: its own clock (2-hour steps,
// false at a new month, like the game clock), a count of marked map objects that refreshes
// take down, switches for every question, and two logs: the step's calls in order
// ("think", "refresh 15", "row UpdateWeather", "clock", ...) and the hour rows' callees
// with the day ("d5 GrantAlliedSupplies", "d1 MonthlyClanUpdate 2").
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/month/main_game_callees.h"
#include "game/month/main_game_hour_passes.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_passes.h"
#include "game/world/record_table.h"

namespace main_game_test {

// Tests set the public fields to answer the driver's questions and read the logs and counters
// afterwards. The step log holds the order of work within frames, the pass log what the hour rows
// called; keeping them apart lets a row appear once in the first and once per clan in the second.
class RecordingCallees : public IMainGameCallees {
 public:
  RecordingCallees() { date.Set(1560, 4, 1, 0); }

  CGameDate CurrentDate() override { return date; }
  bool IsStrategyTimeRunning() override { return timeRunning; }
  bool IsKaisenRunning() override { return kaisenRunning; }
  bool IsKaisenTimeAllowed() override { return kaisenTimeAllowed; }
  std::int32_t KaisenState() override { return kaisenState; }
  bool IsWatchMode() override { return watchMode; }
  bool HasPlayerClan() override { return playerClan; }
  std::int32_t GameSpeed() override { return speed; }
  std::uint64_t NowMs() override { return nowMs; }

  // The state is stored besides being logged, so a test can set it again before each frame and see
  // it cleared.
  void SetRefreshSuspended(bool suspended) override {
    refreshSuspended = suspended;
    Step(suspended ? "suspend" : "unsuspend");
  }
  std::int32_t CountMarked() override { return marked; }
  // Takes down at most what is there, so the count does not fall below zero: 60 with limit 35
  // leaves 25 and returns true, 3 with limit 22 leaves 0 and returns false.
  bool RefreshMarked(std::int32_t limit) override {
    Step("refresh " + std::to_string(limit));
    marked -= std::min(limit, marked);
    return marked > 0;
  }

  // Counted apart from the step log, which lists a step's work.
  void TickEngagement() override { ++engagementTicks; }
  void UpdateKaisenScene(bool paused) override { kaisenUpdates.push_back(paused); }
  // Leaves the battle's state as if none were running, so later questions in the same test see it
  // gone.
  void AbandonKaisenScene() override {
    ++kaisenAbandons;
    kaisenState = 0;
    kaisenRunning = false;
  }
  void ThinkQueueSlice() override {
    Step("think");
    // Thinking adds to the marked objects before the step's refresh, which is how a test makes
    // that refresh's limit grow.
    marked += markedByThink;
  }
  void ButaiStep() override { Step("butai"); }
  void OrderRegistryUpdate() override { Step("registry"); }
  void TribesStep() override { Step("tribes"); }
  void CorpsPasses(const CGameDate& now) override {
    Step("corps");
    if (realCorpsPasses) RunGundanPasses(now);
  }
  // The row's name is logged before it runs. The row gets this double as its callees, so its calls
  // come back to the Pass methods below; without runRows only the name is kept.
  void RunHourPass(const HourPassRow& row, const CGameDate& now) override {
    Step(std::string("row ") + row.name);
    if (runRows) row.run(*this, now);
  }
  std::int32_t ConfirmMonthEnd() override {
    Step("confirm");
    return confirmation;
  }
  bool AdvanceClock() override {
    Step("clock");
    ++clockSteps;
    // The sum is an int, so it is cast back to the date's small field. Hour 22 gives 24, which
    // becomes hour 0 of the next day.
    date.hour = static_cast<std::int8_t>(date.hour + 2);
    if (date.hour < 24) return true;
    date.hour = 0;
    date.day = static_cast<std::int8_t>(date.day + 1);
    if (date.day <= 30) return true;
    date.day = 1;
    // All months have 30 days here. Month 4 gives 4 % 12 + 1 = 5, and month 12 wraps to 1.
    date.month = static_cast<std::int8_t>(date.month % 12 + 1);
    return false;
  }

  // Logged so that a test can prove the step driver itself does not send it.
  void NotifyMonthOver() override { Step("month over"); }
  void PlaySe(std::int32_t id) override { sounds.push_back(id); }
  void ShowMainScreen() override { Step("show screen"); }
  void SetHudShown(bool shown) override { Step(shown ? "show hud" : "hide hud"); }
  void PostPhaseNoticePass() override { Step("notice pass"); }

  void UpdateButaiDailyTraits() override { Pass("UpdateButaiDailyTraits"); }
  void UpdateDailySupplyAndSiege() override { Pass("UpdateDailySupplyAndSiege"); }
  void UpdateWeather() override { Pass("UpdateWeather"); }
  void MonthlyClanUpdate(CSeiryoku* clan) override { Pass("MonthlyClanUpdate", clan); }
  void CheckReinforcements(CSeiryoku* clan) override { Pass("CheckReinforcements", clan); }
  void GrantAlliedSupplies() override { Pass("GrantAlliedSupplies"); }
  void DeliverGift(CSeiryoku* clan) override { Pass("DeliverGift", clan); }
  void ProcessCourtPetition(CSeiryoku* clan) override { Pass("ProcessCourtPetition", clan); }
  void ProcessTitleGrant(CSeiryoku* clan) override { Pass("ProcessTitleGrant", clan); }
  void ProcessNegotiations(CSeiryoku* clan) override { Pass("ProcessNegotiations", clan); }
  void ResetMitsudanNeglect() override { Pass("ResetMitsudanNeglect"); }
  void MikkokuPass() override { Pass("MikkokuPass"); }
  void FormRengou() override { Pass("FormRengou"); }
  void RecruitIntoRengou() override { Pass("RecruitIntoRengou"); }
  void RunDiplomaticEvents() override { Pass("RunDiplomaticEvents"); }
  void ShownCorpsPass(std::int32_t slot) override {
    // Built by hand because the number at the end is a slot and not a clan's record id; the shape
    // stays the same, as in "d20 ShownCorpsPass 0".
    passes.push_back("d" + std::to_string(date.day) + " ShownCorpsPass " + std::to_string(slot));
  }

  // How many entries of the step log are exactly the text.
  std::int32_t CountSteps(const std::string& text) const {
    return static_cast<std::int32_t>(std::count(steps.begin(), steps.end(), text));
  }
  // How many entries of the pass log end with " name" or hold " name ".
  std::int32_t CountPasses(const std::string& name) const {
    std::int32_t n = 0;
    for (const std::string& line : passes) {
      // The space in front ties the name to the start of a word, right after the day.
      const size_t at = line.find(' ' + name);
      if (at == std::string::npos) continue;
      const size_t end = at + 1 + name.size();
      // Refuses a name that goes on: "Update" does not count "d10 UpdateWeather", as a "W"
      // follows. In "d1 MonthlyClanUpdate 2" the name ends at index 20, which is a space, so it
      // counts.
      if (end == line.size() || line[end] == ' ') ++n;
    }
    return n;
  }

  CGameDate date;
  bool timeRunning = true;
  bool kaisenRunning = false;
  bool kaisenTimeAllowed = true;
  std::int32_t kaisenState = 0;
  bool watchMode = false;
  bool playerClan = true;
  // Without a battle this speed means one frame per step, so tests that leave it alone step on
  // each frame that is free to.
  std::int32_t speed = 3;
  std::uint64_t nowMs = 0;
  // Starts suspended, so a frame that failed to clear it would show.
  bool refreshSuspended = true;
  std::int32_t marked = 0;
  std::int32_t markedByThink = 0;
  // With the player clan present and watch mode off, this default lets the month's last step move
  // the units a second time.
  std::int32_t confirmation = 1;
  bool runRows = true;
  bool realCorpsPasses = false;
  std::int32_t clockSteps = 0;
  std::int32_t engagementTicks = 0;
  std::int32_t kaisenAbandons = 0;
  std::vector<bool> kaisenUpdates;
  std::vector<std::string> steps;
  std::vector<std::string> passes;
  std::vector<std::int32_t> sounds;

 private:
  void Step(const std::string& text) { steps.push_back(text); }
  void Pass(const char* name, const CSeiryoku* clan = nullptr) {
    // The rows run before the clock of their step, so the day is the one the step belongs to.
    std::string line = "d" + std::to_string(date.day) + " " + name;
    if (clan != nullptr) line += " " + std::to_string(RecordIdOf(clan));
    passes.push_back(line);
  }
};

// Installs the double as the scenes' callees for the life of the object.
class InstalledCallees {
 public:
  // The setter hands back the callees it replaces, and the destructor installs those again. Nested
  // objects therefore have to end in reverse order, and the double must live at least as long as
  // this object.
  explicit InstalledCallees(IMainGameCallees& callees) : previous_(SetMainGameCallees(&callees)) {}
  ~InstalledCallees() { SetMainGameCallees(previous_); }
  // A copy would put the previous callees back a second time, possibly while the original still
  // needs its own installed.
  InstalledCallees(const InstalledCallees&) = delete;
  InstalledCallees& operator=(const InstalledCallees&) = delete;

 private:
  IMainGameCallees* previous_;
};

}  // namespace main_game_test
