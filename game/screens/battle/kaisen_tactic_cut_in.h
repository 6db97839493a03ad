// CKaisenTacticCutIn: the field battle's cut-in, a short modal show about one unit. The
// camera flies to the unit and closes in, a panel slides in with the officer's portrait and
// name plate and a line plate with his words, and the camera goes back to where it was. For
// a tactic use (an event of kind 0 with a tactic) the plate shows the tactic's battle line,
// then its description and effect icons beside the tactic's picture, which zooms in, and a
// map effect plays at the unit; any other event shows its own text. The box saves the camera
// at its construction for its caller to restore. Without a camera the box ends at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/dialogs/message_box.h"
#include "game/world/sim_presentation.h"

class CBushou;
class CKaisenSubUnit;
class CSenpou;
class CTacEffIcon;
class framed_text_widget;
class picture_widget;
class transition_widget;

namespace kaisen_cut_in {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr CSize kPanelSize{1008, 436};
// The officer whose cut-ins stand on the player's side of the panel.
inline constexpr std::int32_t kNarratorOfficer = 2332;
inline constexpr std::int32_t kMaxIcons = 10;
inline constexpr std::int32_t kIconPitch = 32;
// The camera's three moves: to the unit, closer (a tactic use comes closer and stays
// longer), back to the saved view.
inline constexpr std::int32_t kApproachMs = 300;
inline constexpr float kApproachDistance = 7.0f;
inline constexpr std::int32_t kCloseMs = 2900;
inline constexpr std::int32_t kEventCloseMs = 1600;
inline constexpr float kCloseDistance = 5.0f;
inline constexpr float kKeepDistance = -1.0f;
inline constexpr std::int32_t kReturnMs = 500;
inline constexpr std::int32_t kCameraDone = 4;
inline constexpr std::int32_t kSpecialEffect = 303;
// The map effect of a tactic's level 0..5.
inline constexpr std::array<std::int32_t, 6> kLevelEffects = {106, 107, 108, 106, 106, 106};
// The name plate by the unit's type byte (0, 1, 2, other) and for the narrator.
inline constexpr std::int32_t kPlateOwn = 32087;
inline constexpr std::int32_t kPlateOther = 32085;
inline constexpr std::int32_t kPlateType1 = 32086;
inline constexpr std::int32_t kPlateType3 = 32088;
inline constexpr std::int32_t kLinePlate = 29979;
inline constexpr std::int32_t kTextColour = 35;

// The battle line's message and the tactic's picture by tactic id 0..102 (0 and -1: none).
std::int32_t TacticLineMessage(std::int32_t tacticId);
std::int32_t TacticPicture(std::int32_t tacticId);
// The map effect a tactic use plays: 303 for a tactic with a special show, else by level.
std::int32_t TacticEffect(const CSenpou& tactic);
}  // namespace kaisen_cut_in

// What the cut-in is about.
struct KaisenCutInEvent {
  // 0 for an officer event or a tactic use, 1 or 2 for a message.
  std::int32_t kind = 0;
  const CKaisenSubUnit* unit = nullptr;
  const CSenpou* tactic = nullptr;
  const CBushou* officer = nullptr;
  std::string text;
  bool IsTacticUse() const { return tactic != nullptr && kind == 0; }
};

// The camera the cut-in flies, and the map effect it plays at the unit.
class IKaisenCutInCamera {
 public:
  virtual ISimBattleView::SceneCameraState Save() = 0;
  // A distance of -1 keeps the camera's.
  virtual void MoveTo(const WorldPoint& at, std::int32_t ms, float distance) = 0;
  virtual void MoveBack(const ISimBattleView::SceneCameraState& saved, std::int32_t ms) = 0;
  virtual bool IsMoving() = 0;
  virtual void PlayMapEffect(std::int32_t effect, const WorldPoint& at) = 0;

 protected:
  ~IKaisenCutInCamera() = default;
};

// The battle camera of the installed battle view.
class CKaisenViewCutInCamera final : public IKaisenCutInCamera {
 public:
  explicit CKaisenViewCutInCamera(ISimBattleView& view) : view_(view) {}
  ISimBattleView::SceneCameraState Save() override;
  void MoveTo(const WorldPoint& at, std::int32_t ms, float distance) override;
  void MoveBack(const ISimBattleView::SceneCameraState& saved, std::int32_t ms) override;
  bool IsMoving() override;
  void PlayMapEffect(std::int32_t effect, const WorldPoint& at) override;

 private:
  ISimBattleView& view_;
};

class CKaisenTacticCutIn final : public message_box {
 public:
  // The camera may be null.
  CKaisenTacticCutIn(KaisenCutInEvent event, IKaisenCutInCamera* camera);

  std::int32_t GetTypeId() const override { return kaisen_cut_in::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == kaisen_cut_in::kTypeId || message_box::IsKindOf(id);
  }
  void Initialize() override;
  // The box's own update and the HUD's refresh, then the camera's and the show's steps.
  void Update() override;

  const ISimBattleView::SceneCameraState& SavedCamera() const { return saved_; }
  bool SideFlag() const { return side_ != 0; }
  std::int32_t CameraStep() const { return cameraStep_; }
  std::int32_t ShowStep() const { return showStep_; }
  transition_widget* Frame(std::int32_t index) const;
  std::int32_t IconCount() const { return iconCount_; }
  CTacEffIcon* Icon(std::int32_t index) const;
  framed_text_widget* LineText() const { return line_; }
  framed_text_widget* SecondText() const { return second_; }
  std::int32_t PlateImage() const { return plateImage_; }

 private:
  void BuildLinePlate();
  void StepCamera();
  void StepShow();
  WorldPoint UnitPoint() const;

  KaisenCutInEvent event_;
  IKaisenCutInCamera* camera_;
  ISimBattleView::SceneCameraState saved_{};
  std::int32_t side_ = 0;
  WorldPoint unitAt_{0.0f, 0.0f, 0.0f, 1.0f};
  std::array<transition_widget*, 4> frames_{};
  std::array<CTacEffIcon*, kaisen_cut_in::kMaxIcons> icons_{};
  std::int32_t iconCount_ = 0;
  framed_text_widget* line_ = nullptr;
  framed_text_widget* second_ = nullptr;
  picture_widget* plate_ = nullptr;
  std::int32_t plateImage_ = kaisen_cut_in::kPlateOwn;
  picture_widget* tacticPicture_ = nullptr;
  transition_widget* zoom_ = nullptr;
  std::int32_t cameraStep_ = 0;
  std::int32_t showStep_ = 0;
  bool built_ = false;
};
