// CStartupMenuCtrl (toolkit type 355): the start menu over the start-up screen's map, a
// column of nine picture buttons at the upper left, a title picture and a guide bar. A
// choice closes the menu and reports the item's start-up step as its screen id (new game 8,
// load 6, the extras' and settings' scenes 17..22, quit 23). The load item is active only
// while cloud storage holds a readable save of play mode 0..2 (the scan runs when the menu
// is built and at each Open), the photo item only while a screenshot exists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/screens/startup/startup_base_ctrl.h"

class CStartupButton;
class part_widget;

namespace startup_menu_ctrl {
inline constexpr int32_t kTypeId = 355;
inline constexpr int32_t kItemCount = 9;
inline constexpr int32_t kNewGameItem = 0;
inline constexpr int32_t kLoadItem = 1;
inline constexpr int32_t kPhotoItem = 6;
inline constexpr int32_t kQuitItem = 8;
inline constexpr int32_t kItemWidth = 412;
inline constexpr int32_t kItemHeight = 56;
inline constexpr int32_t kItemTop = 71;
inline constexpr int32_t kItemPitch = 50;
// The entrance ends by this time after its start, every item in place.
inline constexpr uint32_t kEntranceMs = 920;
// Cloud storage's save slots the scan asks for: 50 saves and the autosave.
inline constexpr int32_t kScanSlots = 51;
inline constexpr int32_t kAutosaveSlot = 255;
}  // namespace startup_menu_ctrl

struct StartupMenuItem {
  // What maintainers' scripts and logs call the item (its caption is in its pictures).
  const char* name;
  int32_t imageBase;  // normal; disabled, hover and lit follow
  int32_t guideText;
  int32_t inactiveGuideText;  // -1: none
  int32_t step;
};
inline constexpr std::array<StartupMenuItem, startup_menu_ctrl::kItemCount> kStartupMenuItems = {{
    {"New game", 31522, 19523, -1, 8},
    {"Load", 31514, 19524, 19525, 6},
    {"Historical data", 31530, 19911, -1, 20},
    {"Officer editor", 31538, 19529, -1, 17},
    {"Officer directory", 31518, 19530, -1, 21},
    {"Play records", 31510, 19531, -1, 19},
    {"Photos", 31534, 19533, 19740, 22},
    {"Settings", 31526, 19526, -1, 18},
    {"Quit", 31707, 19534, -1, 23},
}};

// An item's place and alpha percent t ms into the entrance.
struct EntrancePose {
  int32_t x;
  int32_t alpha;
};
EntrancePose EntranceCurve(int32_t item, uint32_t t);

// Whether cloud storage holds a save the load item offers: one of the 50 save slots or the
// autosave that opens, whose header reads at a version before 35 and whose play mode is 0, 1
// or 2.
bool AnyLoadableSave();

class CStartupMenuCtrl final : public CStartupBaseCtrl {
 public:
  explicit CStartupMenuCtrl(widget* parent);

  int32_t GetTypeId() const override { return startup_menu_ctrl::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == startup_menu_ctrl::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void OnRelayout() override;
  // The save scan made due and the items refreshed, then shown without a fade.
  void Open(bool animate) override;
  void OnOpenDone() override;

  // The item chosen as by its click (no sound): its step reported after the close.
  void Choose(int32_t item);
  // Whether the items take a choice now: shown, no entrance running.
  bool TakesChoice() const;

  void StartEntrance();
  void StepEntrance();
  void FinishEntrance();
  // The save scan when due, the load item from it; the photo item asked again unless kept.
  void RefreshItems(bool keepPhotoState);
  // Scans the saves when due (once after each Open), then not again until the next Open.
  void ScanSaves();

  CStartupButton* Item(int32_t index) const { return items_[std::size_t(index)]; }
  part_widget* Panel() const { return panel_; }
  int32_t GetChosenItem() const { return chosenItem_; }
  bool SavesExist() const { return savesExist_ != 0; }
  bool IsScanDue() const { return scanDue_; }
  bool IsEntranceRunning() const { return entranceRunning_ != 0; }
  // The scan and the screenshot test, replaceable by tests (the real ones by default).
  std::function<bool()> saveScan = &AnyLoadableSave;
  std::function<bool()> screenshotTest;

 private:
  void BuildItems();
  void OnItemClicked(widget* button);

  std::array<CStartupButton*, startup_menu_ctrl::kItemCount> items_{};
  int32_t savesExist_ = 0;
  int32_t screenshotsExist_ = 0;
  // The scan runs when due: a flag of its own, not a time, so that it never comes due by the
  // clock running past a "not due" value.
  bool scanDue_ = true;
  part_widget* panel_ = nullptr;
  int32_t chosenItem_ = -1;
  uint32_t entranceStart_ = 0;
  uint32_t entranceElapsed_ = 0;
  int32_t entranceRunning_ = 0;
};
