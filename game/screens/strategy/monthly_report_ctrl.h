// CMonthlyReportCtrl: the command phase's report of the past month. An officer of the player's
// corps speaks the opening line under a tabbed window: the Report tab lists last month's
// reports about the clan's officers, the Log tab every action-log entry of that month. A click
// on a Log row closes the window and shows the entry's landmark on the map; the return button
// at the bottom of the screen (or the screen's back action) brings the window back on the Log
// tab. Closing the window any other way ends the report.
//
// One control exists while a strategy screen has it (GetInstance); the screen starts it and
// steps it once a frame while it runs:
//
//   -1  made, never started
//   0   the window runs modally; then 4, unless a chosen entry set 1
//   1   the camera stops and zooms to level 1 in one frame; HUD parts 166 come in; the command
//       menu keeps its report mode's categories
//   2   waits for the camera; then 3 and the shade fades out
//   3   on the map: the return button can be clicked, the chosen entry's landmark is shown; a
//       return fades the shade in and goes to 0
//   4   finishing: map hover on again, the return button hidden; then 5
//   5   finished
//
// No state advances while the shade fades or the return button's click effect runs.
#pragma once

#include <cstdint>

#include "game/screens/hud/log/log_list.h"
#include "game/ui/core/widget.h"

class CGameViewScreen;
class CPhaseOverlay;
class CKoudouLog;
class GnrcButton;
class frame_widget;
class message_box;
class tab_widget;
class text_widget;

namespace monthly_report {
inline constexpr std::int32_t kTypeId = 34;
// The window's size: the origin centres it on the screen.
inline constexpr std::int32_t kWindowWidth = 646;
inline constexpr std::int32_t kWindowHeight = 591;
inline constexpr std::int32_t kSpeechMsg = 16779;
inline constexpr std::int32_t kEmptyReportMsg = 17394;
inline constexpr std::int32_t kEmptyLogMsg = 17523;
inline constexpr std::int32_t kSeniorVoice = 77;
inline constexpr std::int32_t kVoice = 76;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kTitleImage = 29184;
inline constexpr std::int32_t kBackgroundImage = 30129;
inline constexpr std::uint32_t kMapHudParts = 166;
inline constexpr std::int32_t kMapZoomLevel = 1;
inline constexpr std::int32_t kZoomMs = 16;
inline constexpr std::uint32_t kReturnButtonMask = 8;
// The shade's modes: fading in (the window comes back) and out (the map is looked at).
inline constexpr std::int32_t kShadeFadeIn = 1;
inline constexpr std::int32_t kShadeFadeOut = 3;
// The tabs.
inline constexpr std::int32_t kReportTab = 0;
inline constexpr std::int32_t kLogTab = 1;
// FillFromLog's modes.
inline constexpr std::int32_t kFillAll = 0;
inline constexpr std::int32_t kFillReports = 1;
}  // namespace monthly_report

enum class MonthlyReportState : std::int32_t {
  kNotStarted = -1,
  kWindow = 0,
  kZoom = 1,
  kCameraWait = 2,
  kOnMap = 3,
  kFinishing = 4,
  kFinished = 5,
};

// The store's entries of the month before the game's (December of the year before in
// January) into the list in date order: mode 1 only the reports about serving officers of the
// player's clan, mode 0 every entry.
void FillFromLog(CLogListWidget& list, const CKoudouLog& store, std::int32_t mode);

class CMonthlyReportCtrl final : public widget, public ILogEntryReceiver {
 public:
  // Of zero size: its one child is the return button.
  explicit CMonthlyReportCtrl(widget* parent);
  ~CMonthlyReportCtrl() override;
  // The control of the current strategy screen, or null.
  static CMonthlyReportCtrl* GetInstance();

  std::int32_t GetTypeId() const override { return monthly_report::kTypeId; }
  // The return button, hidden.
  void Initialize() override;
  // On the map the game view has the right button.
  void OnRButtonUp(const input_event& event) override;

  // The screen and its shade kept, the Report tab, state 0, map hover off.
  void Start(CGameViewScreen* screen, CPhaseOverlay* shade);
  bool IsRunning() const;
  void Step();
  // On the map only: the window comes back on the Log tab, the menu and the HUD as before the
  // map, the command targets released.
  void ReturnToReport();
  // A Log row's entry: remembered, the window ends, state 1.
  void TakeLogEntry(KoudouLogEntry* entry) override;
  // The tab change: the selected tab's list (and the background with the Log tab or an
  // empty Report list), the empty-list text when that list has no entries.
  void ApplyTab(std::int32_t tab);

  MonthlyReportState GetState() const { return state_; }
  std::int32_t TabToOpen() const { return tabToOpen_; }
  const KoudouLogEntry* ChosenEntry() const { return chosen_; }
  GnrcButton* ReturnButton() const { return return_; }
  // The window's parts while its box runs; null otherwise.
  message_box* Box() const { return box_; }
  tab_widget* Tabs() const { return tabs_; }
  CLogListWidget* LogList() const { return logList_; }
  CLogListWidget* ReportList() const { return reportList_; }
  frame_widget* Background() const { return background_; }
  text_widget* EmptyText() const { return emptyText_; }
  // The window's origin on a screen of the size.
  static CPoint WindowOrigin(CSize screen);

 private:
  void RunWindow();
  void LeaveForMap();
  void StepOnMap();
  void Finish();
  void SetReturnButtonShown(bool on);
  bool IsReturnButtonAnimating() const;
  void ForgetWindow();

  GnrcButton* return_ = nullptr;
  message_box* box_ = nullptr;
  tab_widget* tabs_ = nullptr;
  CLogListWidget* logList_ = nullptr;
  CLogListWidget* reportList_ = nullptr;
  frame_widget* background_ = nullptr;
  text_widget* emptyText_ = nullptr;
  CPhaseOverlay* shade_ = nullptr;
  CGameViewScreen* owner_ = nullptr;
  KoudouLogEntry* chosen_ = nullptr;
  MonthlyReportState state_ = MonthlyReportState::kNotStarted;
  bool returnRequested_ = false;
  std::int32_t tabToOpen_ = monthly_report::kReportTab;
};
