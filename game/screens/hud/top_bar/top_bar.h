// CTopBar: the bar across the top left of the main screen, 840 x 82 at (20, 20). It keeps four
// parts consistent with the scene: the clan plate (the followed clan's crest, its lord's
// portrait, the label of the phase and, while time runs, a scrolling overlay), the speed
// control over the plate while game time can run, the information strip (date, lord, six
// figures, the tutorial's line) and the auto-council strip. Game code switches it into battle
// mode, locks its speed buttons, asks for the speed pop and writes the tutorial line; the HUD
// slides it in and out.
#pragma once

#include <cstdint>

#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar_layout.h"
#include "game/ui/controls/transition_widget.h"

class CSeiryoku;
class CTopBarCommand;
class CTopBarInfo2;
class CTopBarSpeed;
class image_element;
class part_widget;
class texture_range_image_element;

// The plate under the speed control: one part widget of its size with five pictures.
class CTopBarClanPlate final : public transition_widget {
 public:
  explicit CTopBarClanPlate(widget* parent);

  int32_t GetTypeId() const override { return top_bar::kPlateTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == top_bar::kPlateTypeId || transition_widget::IsKindOf(id);
  }
  part_widget* Parts() const { return parts_; }

 private:
  part_widget* parts_ = nullptr;
};

class CTopBar final : public transition_widget, public IHudPart {
 public:
  explicit CTopBar(widget* parent);

  int32_t GetTypeId() const override { return top_bar::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == top_bar::kTypeId || transition_widget::IsKindOf(id);
  }
  // The toolkit's test of a point against the bar: while the bar is shown, a point on the
  // plate slides the speed buttons in, any other point (or a sliding plate) slides them
  // out; then the children's test.
  bool ContainsPointViaChildren(CPoint point) const override;
  void Initialize() override;
  // While shown: the phase label, the followed clan; then the transitions.
  void Update() override;
  // A hide waits for every part's slide before the bar disables itself.
  void CompleteTransition() override;

  // The HUD's show and hide: the parts slide in or out (the strips not in battle mode).
  void Show();
  void Hide();
  void ShowPart() override { Show(); }
  void HidePart() override { Hide(); }

  // Battle mode (1) or normal (0); in scene 8 battle mode shows the speed control.
  void SetBattleMode(bool on);
  // Lock bit 2: the speed control's centre takes input only while no lock bit is set.
  void SetSpeedLock(bool on);
  // Locked mode (3, lock bit 3: the map's overview and the month-start turn) or normal (0).
  void SetLockedMode(bool on);
  void RequestSpeedPop();
  // The speed control, the portrait and the command strip as the scene wants them, while the
  // bar is shown.
  void RefreshIfShown();
  void SetTutorialText(const char* text);
  // The followed clan's figures at once (the officers of the player's clan changed).
  void RefreshClan();
  // What the bar shows now, as the player-view rules set it (a command panel's number or the
  // main screen's mode).
  void SetCommandState(std::int32_t state) { commandState_ = state; }
  std::int32_t CommandState() const { return commandState_; }

  // The screen bottom of the bar while it is shown, 0 while it is not; the tutorial's line
  // under the strip pushes what stands below the bar further down.
  std::int32_t ScreenBottom() const;
  bool IsPushed() const;

  CTopBarInfo2* Info() const { return info_; }
  CTopBarSpeed* Speed() const { return speed_; }
  CTopBarCommand* Command() const { return command_; }
  CTopBarClanPlate* Plate() const { return plate_; }
  image_element* Crest() const { return crest_; }
  image_element* Portrait() const { return portrait_; }
  texture_range_image_element* ScrollOverlay() const { return scroll_; }
  std::int32_t PhaseCode() const { return phaseCode_; }
  std::int32_t Mode() const { return mode_; }
  std::int32_t LockMask() const { return lockMask_; }
  CSeiryoku* FollowedClan() const { return followed_; }
  CSeiryoku* RankedClan() const { return ranked_; }

 private:
  void ApplyMode();
  // The parts' slides of a show or hide: the speed control (with onlyShownSpeed only when it
  // is shown) and the plate, and outside battle mode the two strips.
  void SlideParts(std::int32_t slide, std::int32_t plateDistance, std::int32_t stripDistance,
                  bool onlyShownSpeed);
  void RefreshPhaseLabel();
  CSeiryoku* ChooseClan();
  void ShowClan(CSeiryoku* clan);
  void Scroll();
  void ApplyLocks();

  CTopBarInfo2* info_ = nullptr;
  CTopBarSpeed* speed_ = nullptr;
  CTopBarCommand* command_ = nullptr;
  CTopBarClanPlate* plate_ = nullptr;
  image_element* crest_ = nullptr;
  image_element* portrait_ = nullptr;
  std::int32_t phaseCode_ = top_bar::kNoPhase;
  std::int32_t mode_ = top_bar::kNormalMode;
  CSeiryoku* ranked_ = nullptr;
  CSeiryoku* followed_ = nullptr;
  texture_range_image_element* scroll_ = nullptr;
  std::uint32_t scrollStart_ = 0;
  std::int32_t lockMask_ = 0;
  std::int32_t commandState_ = 0;
  // The pictures last given to the crest and the portrait (none yet: no picture has this id).
  static constexpr std::int32_t kNoPictureShown = -2;
  std::int32_t shownCrest_ = kNoPictureShown;
  std::int32_t shownPortrait_ = kNoPictureShown;
};
