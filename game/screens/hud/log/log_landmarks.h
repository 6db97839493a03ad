// The log landmarks: the events of this month the player has not looked at yet, marked on the
// strategy map by a small button over each one's place. A click on a landmark, or on an
// entry's icon in the event log, flies the camera to the place in 500 ms and then opens a
// popup with the event's date and text; from then on the entry counts as viewed and its
// landmark is gone. One manager owns the 128 buttons and the popup: the HUD creates it when it
// is built, each HUD screen attaches it while it lives and drives it once a frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/math/matrix_builders.h"
#include "game/core/map_point.h"
#include "game/ui/controls/transition_widget.h"

struct KoudouLogEntry;
class CGameViewScreen;
class continue_indicator;
class frame_widget;
class image_button;
class picture_widget;
class text_widget;
class CAnimatedPictureWidget;

namespace log_landmark {
inline constexpr std::int32_t kTypeId = 10;
inline constexpr std::int32_t kButtonCount = 128;
inline constexpr std::int32_t kLayer = 32;
inline constexpr std::int32_t kMoveMs = 500;
// Beyond this zoom level the map shows no landmark.
inline constexpr std::int32_t kMaxZoomLevel = 4;
// The farthest a landmark is shown from the camera's eye, by zoom level 0..4.
inline constexpr float kDistanceLimits[] = {200.0f, 250.0f, 300.0f, 500.0f, 1300.0f};
// How far the place is raised by zoom level 0..3, and the button lifted on the screen.
inline constexpr float kRaiseByLevel[] = {3.0f, 4.0f, 6.0f, 7.5f};
inline constexpr std::int32_t kNearLift = 26;  // zoom levels 0..2
inline constexpr std::int32_t kFarLift = 32;   // levels 3 and 4
inline constexpr std::int32_t kPopupLift = 64;
// The relation-change entries' category: the popup's battle layout.
inline constexpr std::uint8_t kBattleCategory = 2;
inline constexpr std::int32_t kPopupWidth = 448;
inline constexpr std::int32_t kPopupHeight = 104;
inline constexpr std::int32_t kBattlePopupWidth = 429;
inline constexpr std::int32_t kBattlePopupHeight = 153;
inline constexpr std::int32_t kPopupFrame = 30168;
inline constexpr std::int32_t kCursorMs = 50;
inline constexpr std::int32_t kCloseOption = 43;
}  // namespace log_landmark

// The manager's states.
enum class LandmarkState : std::int32_t { kUnset = -1, kIdle = 0, kMoving = 1, kPopup = 2 };
// The popup's states.
enum class LandmarkPopupState : std::int32_t { kEmpty = 0, kShowing = 1, kClosing = 2 };

class CLogLandmarkButton final : public widget {
 public:
  CLogLandmarkButton();
  ~CLogLandmarkButton() override;

  std::int32_t GetTypeId() const override { return log_landmark::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == log_landmark::kTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  void SetHidden(bool hidden) override;

  // Takes the entry when its place is on the screen within the zoom level's distance; the
  // icon follows the entry's category. False leaves the button free.
  bool Assign(KoudouLogEntry* entry, std::int32_t zoomLevel);
  // Follows the camera (the place raised by the zoom level, the button lifted above it); a
  // place gone off the screen or out of reach, or a viewed entry, frees the button.
  void UpdatePosition(std::int32_t zoomLevel);
  void Release();

  bool IsActiveLandmark() const { return active_ != 0; }
  KoudouLogEntry* Entry() const { return entry_; }
  image_button* Icon() const { return icon_; }
  const Vector4& WorldPosition() const { return world_; }

 private:
  image_button* icon_ = nullptr;
  Vector4 world_{0.0f, 0.0f, 0.0f, 1.0f};
  KoudouLogEntry* entry_ = nullptr;
  std::int32_t active_ = 0;
};

class CLogLandmarkPopup final : public transition_widget {
 public:
  CLogLandmarkPopup();
  ~CLogLandmarkPopup() override;

  std::int32_t GetTypeId() const override { return log_landmark::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == log_landmark::kTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  std::int32_t OnTimer(std::int32_t timerId, std::uint32_t count) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  // Fills the date and text (the battle layout for a relation change); state showing.
  void SetEntry(const KoudouLogEntry& entry);
  // Empty again.
  void ClearEntry();

  LandmarkPopupState PopupState() const { return popupState_; }
  void SetPopupState(LandmarkPopupState state) { popupState_ = state; }
  text_widget* Text() const { return text_; }
  text_widget* ReasonText() const { return reasonText_; }
  text_widget* DayLabel() const { return day_; }
  // The emblem picture a side shows (its relation level's numbered image).
  std::int32_t EmblemImage(std::int32_t side) const { return emblemImages_[std::size_t(side)]; }
  continue_indicator* Cursor() const { return cursor_; }

 private:
  void ShowBattleParts(bool show);

  LandmarkPopupState popupState_ = LandmarkPopupState::kEmpty;
  frame_widget* frame_ = nullptr;
  text_widget* year_ = nullptr;
  text_widget* month_ = nullptr;
  text_widget* day_ = nullptr;
  text_widget* text_ = nullptr;
  text_widget* reasonCaption_ = nullptr;
  text_widget* reasonText_ = nullptr;
  std::array<picture_widget*, 2> emblemFrames_{};
  std::array<picture_widget*, 2> emblems_{};
  std::array<std::int32_t, 2> emblemImages_{-1, -1};
  CAnimatedPictureWidget* animation_ = nullptr;
  continue_indicator* cursor_ = nullptr;
  std::int32_t timer_ = -1;
};

class CLogLandmarkManager {
 public:
  CLogLandmarkManager();
  ~CLogLandmarkManager();
  CLogLandmarkManager(const CLogLandmarkManager&) = delete;
  CLogLandmarkManager& operator=(const CLogLandmarkManager&) = delete;

  // The buttons and the popup become the screen's children, disabled.
  void AttachToScreen(CGameViewScreen* screen);
  // Unless the popup is up the current entry is kept for later; everything leaves the screen.
  void Detach();
  // Everything cleared; the entry is shown next.
  void ShowEntry(KoudouLogEntry* entry);
  void Clear();
  void ClearIfShowing();
  // The current entry kept for later, the popup cleared.
  void ClosePopup();
  void HideAll();
  void Unhide() { hidden_ = 0; }
  void ReleaseButtons();
  bool IsPopupShown() const;
  // Once a frame: the landmarks follow the camera and the unviewed entries of the event log
  // take free buttons; a pending entry starts the camera's move, its end opens the popup.
  void Update();
  // The store deletes the entry: nothing keeps it.
  void ForgetEntry(const KoudouLogEntry* entry);
  // Whether the map may show landmarks now.
  bool CanShowLandmarks() const;

  LandmarkState State() const { return state_; }
  CGameViewScreen* Screen() const { return screen_; }
  KoudouLogEntry* PendingEntry() const { return pending_; }
  KoudouLogEntry* CurrentEntry() const { return current_; }
  bool IsHidden() const { return hidden_ != 0; }
  CLogLandmarkPopup* Popup() const { return popup_; }
  CLogLandmarkButton* Button(std::int32_t index) const { return buttons_[std::size_t(index)]; }
  std::int32_t ActiveButtonCount() const;
  const Vector4& Target() const { return target_; }

 private:
  void AssignFreeButtons(std::int32_t zoomLevel);
  void StepState();

  LandmarkState state_ = LandmarkState::kUnset;
  CGameViewScreen* screen_ = nullptr;
  KoudouLogEntry* pending_ = nullptr;
  KoudouLogEntry* current_ = nullptr;
  std::int32_t hidden_ = 0;
  CLogLandmarkPopup* popup_ = nullptr;
  Vector4 target_{0.0f, 0.0f, 0.0f, 1.0f};
  std::array<CLogLandmarkButton*, log_landmark::kButtonCount> buttons_{};
};

// The one manager: made with its popup and buttons when none exists (true then).
bool CreateLogLandmarks();
void DestroyLogLandmarks();
CLogLandmarkManager* GetLogLandmarks();
// The list owners' and the buttons' request; nothing without the manager.
void ShowLogLandmark(KoudouLogEntry* entry);
void ForgetLogLandmarkEntry(const KoudouLogEntry* entry);

// The world point of a map point (on the ground) and of an entry's map place, its screen point
// through the stage camera and whether that point lies in front of the camera and on the
// screen, and its distance from the camera's eye: what the map's landmarks are placed by.
Vector4 LandmarkWorldPointAt(MapPoint point);
Vector4 LandmarkWorldPoint(const KoudouLogEntry& entry);
bool ProjectLandmark(const Vector4& world, CPoint* screen);
float LandmarkEyeDistance(const Vector4& world);
// How far from the camera's eye a landmark shows at the zoom level (unlimited beyond 4).
float LandmarkReach(std::int32_t zoomLevel);
bool ProjectLandmark(const Vector4& world, CPoint* screen);
