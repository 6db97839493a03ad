// CDaimyouShuffleCtrl (toolkit type 357): the new-game panel of the daimyou shuffle. Over the
// strategy map it shows the summary of the clan under the pointer; a click on the map locks
// or unlocks that clan (a locked clan keeps its lands); "Switch" deals the other clans out
// anew, "Reset" goes back to the scenario's arrangement (the set-up loads it again), "Lock
// All" and "Remove All" set every lock. Decide keeps the dealing shown: it is committed and
// travels to the game's start as a repeat of the stored dealing.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/startup/startup_base_ctrl.h"

class CInfoRowWidget;
class CSeiryoku;
class image_button;
class part_widget;
class picture_widget;
struct DaimyouShuffleState;

namespace daimyou_shuffle {
inline constexpr int32_t kTypeId = 357;
inline constexpr uint32_t kButtonFlags = 0x48;  // decide and back
inline constexpr int32_t kButtonCount = 4;
inline constexpr int32_t kSwitchButton = 0;
inline constexpr int32_t kResetButton = 1;
inline constexpr int32_t kLockAllButton = 2;
inline constexpr int32_t kRemoveAllButton = 3;
inline constexpr int32_t kInfoRowCount = 12;
inline constexpr int32_t kDefaultGuide = 19921;
inline constexpr int32_t kConfirmQuestion = 19920;
inline constexpr int32_t kResetQuestion = 19931;
inline constexpr int32_t kBackQuestion = 19945;
inline constexpr int32_t kUnlockedGuide = 19946;
inline constexpr int32_t kLockedGuide = 19947;
inline constexpr int32_t kSwitchSound = 12;
inline constexpr int32_t kLockSound = 35;
inline constexpr int32_t kCloseSound = 37;
// The set-up's screen id of a reset: the scenario is loaded again.
inline constexpr int32_t kReloadScreenId = 24;
}  // namespace daimyou_shuffle

class CDaimyouShuffleCtrl final : public CStartupBaseCtrl {
 public:
  explicit CDaimyouShuffleCtrl(widget* parent);

  int32_t GetTypeId() const override { return daimyou_shuffle::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == daimyou_shuffle::kTypeId || CStartupBaseCtrl::IsKindOf(id);
  }
  void Initialize() override;
  // The map's third display flag goes with the panel.
  void Finalize() override;
  void Update() override;
  // Also the map's hover information back on and its second and third display flags clear.
  void Deactivate() override;
  void OnCloseStart() override;
  void OnCloseDone() override;
  // PrepareShow, then the summary of the set-up's clan (or the first valid one).
  void Open(bool animate) override;
  void Cancel() override { OnBack(); }

  void RequestNextStep();
  void PrepareShow(bool animate);
  void ShowClanSummary(CSeiryoku* clan, bool fromHover);
  void ToggleLock(CSeiryoku* clan);
  // A left click on the map: the clan of the castle under the pointer is locked or unlocked.
  bool ToggleHoveredClan();
  void OnButton(int32_t index);
  void Switch();
  // 1 when the player confirmed the reset.
  int32_t ResetShuffle(bool fromBack);
  void LockAll();
  void RemoveAllLocks();
  void OnDecide();
  void OnBack();
  // The four buttons' enabled state from the locks.
  void RefreshButtons();

  image_button* PanelButton(int32_t index) const { return buttons_[std::size_t(index)]; }
  CInfoRowWidget* InfoRow(int32_t index) const { return infoRows_[std::size_t(index)]; }
  picture_widget* StancePicture() const { return stancePicture_; }
  CSeiryoku* GetShownClan() const { return shownClan_; }
  bool IsResetOnClose() const { return resetOnClose_ != 0; }

 private:
  // A dealing on the set-up's scenario loaded again (on the world as it is outside a set-up).
  void DealOnTheScenario(void (*deal)(DaimyouShuffleState&));
  DaimyouShuffleState& State() const;

  part_widget* frame_ = nullptr;
  picture_widget* crestPicture_ = nullptr;
  picture_widget* stancePicture_ = nullptr;
  picture_widget* portrait_ = nullptr;
  framed_text_widget* clanName_ = nullptr;
  framed_text_widget* lordName_ = nullptr;
  std::array<image_button*, daimyou_shuffle::kButtonCount> buttons_{};
  std::array<CInfoRowWidget*, daimyou_shuffle::kInfoRowCount> infoRows_{};
  int32_t summaryEnabled_ = 1;
  int32_t resetOnClose_ = 0;
  int32_t summaryShown_ = 0;
  bool firstShowDone_ = false;
  CSeiryoku* shownClan_ = nullptr;
};

CStartupBaseCtrl* MakeDaimyouShufflePanel(widget* screen);
