// What the time-running scenes (the real-time month, scene 10, and the field battle on the
// strategy map, scene 8) call of the simulation at a game step, and the questions they ask
// of it between steps. The program uses CMainGameCallees, which calls the simulation; tests
// install a recording double (derived from it to keep the real calls they want).
//
// The operations whose subsystems have no code yet do nothing here until their issues
// replace them with the real call.
#pragma once

#include <cstdint>

#include "game/world/turn/game_date.h"

class CSeiryoku;
struct HourPassRow;

class IMainGameCallees {
 public:
  virtual ~IMainGameCallees() = default;

  // ---- state read between steps
  // The current date of the game state; the zero date without one.
  virtual CGameDate CurrentDate() = 0;
  virtual bool IsStrategyTimeRunning() = 0;
  virtual bool IsKaisenRunning() = 0;
  // Whether a running field battle lets game time go on: not while a battle prepared from a
  // setup record (a script's, or the offer's from an engagement) runs.
  virtual bool IsKaisenTimeAllowed() = 0;
  // The field-battle mode's state (0: no field battle).
  virtual std::int32_t KaisenState() = 0;
  virtual bool IsWatchMode() = 0;
  virtual bool HasPlayerClan() = 0;
  // The game-speed option (system option 3), unclamped.
  virtual std::int32_t GameSpeed() = 0;
  // The millisecond clock of the start-up wait and the countdown.
  virtual std::uint64_t NowMs() = 0;

  // ---- the deferred front-line refresh
  virtual void SetRefreshSuspended(bool suspended) = 0;
  virtual std::int32_t CountMarked() = 0;
  // Refreshes up to limit marked map objects; true when more remain.
  virtual bool RefreshMarked(std::int32_t limit) = 0;

  // Every unblocked frame of running strategy time: a running field battle takes in the
  // engagement's arrivals and departures.
  virtual void TickEngagement() = 0;
  // Once per frame of the month (scenes 8 and 10): the field-battle scene's update, paused
  // while the month's own pause conditions hold.
  virtual void UpdateKaisenScene(bool paused) = 0;
  // A field battle its game left running (the game went to the main menu or to a load): the
  // battle is let go and the HUD comes back in the map's mode.
  virtual void AbandonKaisenScene() = 0;

  // ---- the step's work, in the order the step calls it
  virtual void ThinkQueueSlice() = 0;
  virtual void ButaiStep() = 0;
  virtual void OrderRegistryUpdate() = 0;
  virtual void TribesStep() = 0;
  virtual void CorpsPasses(const CGameDate& now) = 0;
  // One row of the hour-pass table whose days and hour the date matches.
  virtual void RunHourPass(const HourPassRow& row, const CGameDate& now) = 0;
  // The month-end confirmation before the month's last step moves the units again.
  virtual std::int32_t ConfirmMonthEnd() = 0;
  // AdvanceGameClock: false when the step ended the month.
  virtual bool AdvanceClock() = 0;

  // ---- what the scenes show
  // Tells the time-running screen that the month is over.
  virtual void NotifyMonthOver() = 0;
  virtual void PlaySe(std::int32_t id) = 0;
  // The month-start turn's scene: the main in-game screen (when not shown yet), the HUD,
  // and the world's notice pass after a phase.
  virtual void ShowMainScreen() = 0;
  virtual void SetHudShown(bool shown) = 0;
  virtual void PostPhaseNoticePass() = 0;

  // ---- the per-clan passes of the hour-pass table (seams until their issues land)
  virtual void UpdateButaiDailyTraits() = 0;
  virtual void UpdateDailySupplyAndSiege() = 0;
  virtual void UpdateWeather() = 0;
  virtual void MonthlyClanUpdate(CSeiryoku* clan) = 0;
  virtual void CheckReinforcements(CSeiryoku* clan) = 0;
  virtual void GrantAlliedSupplies() = 0;
  virtual void DeliverGift(CSeiryoku* clan) = 0;
  virtual void ProcessCourtPetition(CSeiryoku* clan) = 0;
  virtual void ProcessTitleGrant(CSeiryoku* clan) = 0;
  virtual void ProcessNegotiations(CSeiryoku* clan) = 0;
  virtual void ResetMitsudanNeglect() = 0;
  virtual void MikkokuPass() = 0;
  virtual void FormRengou() = 0;
  virtual void RecruitIntoRengou() = 0;
  virtual void RunDiplomaticEvents() = 0;
  // The pass of the corps the time-running screen shows in its corps slot (0..8) at 16:00:
  // the commander's experience and one of the corps' remarks for the screen's report row.
  virtual void ShownCorpsPass(std::int32_t slot) = 0;
};

// The program's callees.
class CMainGameCallees : public IMainGameCallees {
 public:
  CGameDate CurrentDate() override;
  bool IsStrategyTimeRunning() override;
  bool IsKaisenRunning() override;
  bool IsKaisenTimeAllowed() override;
  std::int32_t KaisenState() override;
  bool IsWatchMode() override;
  bool HasPlayerClan() override;
  std::int32_t GameSpeed() override;
  std::uint64_t NowMs() override;

  void SetRefreshSuspended(bool suspended) override;
  std::int32_t CountMarked() override;
  bool RefreshMarked(std::int32_t limit) override;

  void TickEngagement() override;
  void UpdateKaisenScene(bool paused) override;
  void AbandonKaisenScene() override;

  void ThinkQueueSlice() override;
  // The unit step driver.
  void ButaiStep() override;
  void OrderRegistryUpdate() override;
  void TribesStep() override;
  void CorpsPasses(const CGameDate& now) override;
  void RunHourPass(const HourPassRow& row, const CGameDate& now) override;
  // The field battle's end question for the commander of the player clan's main corps.
  std::int32_t ConfirmMonthEnd() override;
  bool AdvanceClock() override;

  // The time-running screen does not exist yet.
  void NotifyMonthOver() override {}
  void PlaySe(std::int32_t id) override;
  // The screens and the notice pass do not exist yet.
  void ShowMainScreen() override {}
  void SetHudShown(bool) override {}
  void PostPhaseNoticePass() override {}

  void UpdateButaiDailyTraits() override;
  void UpdateDailySupplyAndSiege() override;
  void UpdateWeather() override;
  void MonthlyClanUpdate(CSeiryoku* clan) override;
  void CheckReinforcements(CSeiryoku* clan) override;
  void GrantAlliedSupplies() override;
  void DeliverGift(CSeiryoku* clan) override;
  void ProcessCourtPetition(CSeiryoku* clan) override;
  void ProcessTitleGrant(CSeiryoku* clan) override;
  void ResetMitsudanNeglect() override;
  void MikkokuPass() override;
  void FormRengou() override;
  void ProcessNegotiations(CSeiryoku* clan) override;
  void RecruitIntoRengou() override;
  void RunDiplomaticEvents() override;
  // The shown corps' commander gains his experience and one of its remarks is taken, as the
  // screen's row takes it; the time-running screen that shows the remark does not exist yet.
  void ShownCorpsPass(std::int32_t slot) override;
};

// The callees the scenes use: the installed ones, else the program's.
IMainGameCallees& GetMainGameCallees();
// Installs callees (null: the program's again); returns the previous installed ones.
IMainGameCallees* SetMainGameCallees(IMainGameCallees* callees);
