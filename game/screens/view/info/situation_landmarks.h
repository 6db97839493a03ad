// The situation landmarks: while the tactical situation view is on, each entry of the
// tactical situation panel (a battle or another situation with a map point, a kind, a name and
// a description) gets a small button over the strategy map at its place, shown only when the
// camera is close enough for the zoom level. A click on a landmark, or choosing the entry in
// the panel, flies the camera there and opens a popup with the situation's name, description
// and kind that follows the place on the screen until the player clicks it away. One manager
// owns the 192 buttons and the popup; the HUD creates it, each HUD screen attaches it and steps
// it once a frame.
//
// The entries come from the situation panel through ISituationSource, and the camera and the
// stage the buttons follow through ISituationView (the program's answers by default), so that
// the manager runs alike over the program and over test doubles.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/math/matrix_builders.h"
#include "game/core/map_point.h"
#include "game/ui/controls/transition_widget.h"

class continue_indicator;
class frame_widget;
class image_button;
class picture_widget;
class text_widget;
class framed_text_widget;

namespace situation_landmark {
inline constexpr std::int32_t kTypeId = 10;
inline constexpr std::int32_t kMarkerCount = 192;
inline constexpr std::int32_t kLayer = 32;
inline constexpr std::int32_t kMoveMs = 500;
// From this zoom level on the map shows no landmark and no popup.
inline constexpr std::int32_t kHiddenZoomLevel = 5;
// The farthest a landmark shows from the camera's eye, by zoom level 0..4 (unlimited beyond).
inline constexpr std::array<float, 5> kReach = {200.0f, 250.0f, 300.0f, 600.0f, 1500.0f};
// How far a landmark's place is raised by zoom level 0..4, and the button lifted on the screen
// at levels 0..3.
inline constexpr std::array<float, 5> kRaise = {3.0f, 0.0f, 6.0f, 6.5f, 0.0f};
inline constexpr std::int32_t kLift = 32;
inline constexpr std::int32_t kLiftLevels = 4;
inline constexpr std::int32_t kPopupLift = 64;
// A request whose place is within this of the camera's focus (x and z) opens nothing.
inline constexpr float kFocusTolerance = 0.01f;
inline constexpr std::int32_t kPopupWidth = 436;
inline constexpr std::int32_t kPopupHeight = 114;
inline constexpr std::int32_t kPopupFrame = 30168;
inline constexpr std::int32_t kKindIcons[] = {29937, 29938, 29936};  // kinds 3, 4, 5
inline constexpr std::int32_t kFirstIconKind = 3;
inline constexpr std::array<std::int32_t, 6> kButtonImages = {30158, 30158, 30159,
                                                              30160, 30160, -1};
inline constexpr std::uint32_t kCursorMs = 50;
inline constexpr std::int32_t kTimerId = 538118165;
inline constexpr std::int32_t kCloseOption = 43;
inline constexpr std::int32_t kWrapWidth = 400;
inline constexpr std::int32_t kWrapSize = 18;
}  // namespace situation_landmark

// One entry of the tactical situation panel; a kind of -1 marks an entry that is gone.
struct SituationLandmarkEntry {
  std::int32_t kind = -1;
  MapPoint point{};
  std::string name;
  std::string description;
};

class ISituationSource {
 public:
  virtual ~ISituationSource() = default;
  virtual std::int32_t SituationCount() const = 0;
  // The entry at the index; null outside.
  virtual const SituationLandmarkEntry* Situation(std::int32_t index) const = 0;
};

class ISituationView {
 public:
  virtual ~ISituationView() = default;
  // False while no game view is there to follow.
  virtual bool HasView() const = 0;
  virtual std::int32_t ZoomLevel() const = 0;
  virtual Vector4 Focus() const = 0;
  virtual bool IsMoving() const = 0;
  virtual void StopMove() = 0;
  // A move of the camera's focus to the point, the angles and the distance kept.
  virtual void StartMoveTo(std::int32_t ms, const Vector4& target) = 0;
  // The point on the screen; false when it lies behind the camera or off the screen.
  virtual bool Project(const Vector4& world, CPoint* screen) const = 0;
  virtual float EyeDistance(const Vector4& world) const = 0;
  // The world point of a map point, on the ground.
  virtual Vector4 WorldPoint(MapPoint point) const = 0;
  // Whether the popup may be clicked away (with the right button: option 43 on as well).
  virtual bool AcceptsPopupClose(bool rightButton) const = 0;
};

// The program's view: the current game view's camera and the stage.
ISituationView& ProgramSituationView();

// The farthest a landmark shows at the zoom level.
float SituationReach(std::int32_t zoomLevel);

class CSituationLandmarkManager;

class CSituationLandmark final : public widget {
 public:
  explicit CSituationLandmark(CSituationLandmarkManager& manager);
  ~CSituationLandmark() override;

  std::int32_t GetTypeId() const override { return situation_landmark::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == situation_landmark::kTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  // The button hides and shows with the landmark.
  void SetHidden(bool hidden) override;

  // Moves the button and the landmark so that their screen positions become the point.
  void MoveToScreenPoint(CPoint point);
  // Takes the situation when its place is on the screen within reach; false leaves it free.
  bool Assign(std::int32_t index, const SituationLandmarkEntry& entry, const ISituationView& view);
  // Follows the camera; a place gone off the screen or out of reach frees the landmark.
  void Follow(const SituationLandmarkEntry* entry, bool markersHidden, const ISituationView& view);
  void Release();

  bool IsAssigned() const { return assigned_; }
  std::int32_t SituationIndex() const { return index_; }
  image_button* Button() const { return button_; }

 private:
  CSituationLandmarkManager& manager_;
  image_button* button_ = nullptr;
  Vector4 world_{0.0f, 0.0f, 0.0f, 1.0f};
  std::int32_t index_ = -1;
  bool assigned_ = false;
};

// The popup's states.
enum class SituationPopupState : std::int32_t { kEmpty = 0, kShowing = 1, kClosing = 2 };

class CSituationLandmarkPopup final : public transition_widget {
 public:
  explicit CSituationLandmarkPopup(const CSituationLandmarkManager& manager);
  ~CSituationLandmarkPopup() override;

  std::int32_t GetTypeId() const override { return situation_landmark::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == situation_landmark::kTypeId || transition_widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  std::int32_t OnTimer(std::int32_t timerId, std::uint32_t count) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  // Fills the name, description and kind icon of the entry.
  void Fill(const SituationLandmarkEntry& entry);

  SituationPopupState PopupState() const { return popupState_; }
  void SetPopupState(SituationPopupState state) { popupState_ = state; }
  framed_text_widget* Title() const { return title_; }
  text_widget* Description() const { return description_; }
  widget* KindIconBox() const { return iconBox_; }
  picture_widget* KindIcon() const { return icon_; }
  continue_indicator* Cursor() const { return cursor_; }

 private:
  const CSituationLandmarkManager& manager_;
  SituationPopupState popupState_ = SituationPopupState::kEmpty;
  widget* box_ = nullptr;
  framed_text_widget* title_ = nullptr;
  text_widget* description_ = nullptr;
  widget* iconBox_ = nullptr;
  picture_widget* icon_ = nullptr;
  continue_indicator* cursor_ = nullptr;
  std::int32_t timer_ = -1;
};

enum class SituationLandmarkState : std::int32_t { kIdle = 0, kMoving = 1, kPopup = 2 };

class CSituationLandmarkManager {
 public:
  CSituationLandmarkManager();
  ~CSituationLandmarkManager();
  CSituationLandmarkManager(const CSituationLandmarkManager&) = delete;
  CSituationLandmarkManager& operator=(const CSituationLandmarkManager&) = delete;

  // The landmarks and the popup go under the parent, hidden.
  void AttachTo(widget* parent);
  // Unless the popup is up the current situation is asked for again later; all leave.
  void Detach();
  // Closes the popup and asks for the situation.
  void RequestFocus(std::int32_t index);
  void ClosePopup();
  // Every landmark hidden and freed (the panel refreshes its entries).
  void HideAll();
  // The top bar's commands: an open popup closes, the landmarks show again.
  void ResetForCommand();
  bool IsPopupShown() const;
  // Once a frame: the landmarks follow the camera and free ones take the new entries; a
  // request flies the camera, the move's end opens the popup.
  void Update();

  // The strategy screen sets it while the tactical situation view is on.
  void SetEnabled(bool on) { enabled_ = on; }
  void SetSource(const ISituationSource* source) { source_ = source; }
  // Null: the program's view.
  void SetView(ISituationView* view) { view_ = view != nullptr ? view : &ProgramSituationView(); }
  ISituationView& View() const { return *view_; }

  SituationLandmarkState State() const { return state_; }
  std::int32_t RequestedIndex() const { return requested_; }
  std::int32_t CurrentIndex() const { return current_; }
  bool IsHiddenAll() const { return hiddenAll_; }
  bool AreMarkersHidden() const { return markersHidden_; }
  widget* Parent() const { return parent_; }
  CSituationLandmarkPopup* Popup() const { return popup_; }
  CSituationLandmark* Marker(std::int32_t slot) const { return markers_[std::size_t(slot)]; }
  std::int32_t AssignedCount() const;
  const Vector4& Target() const { return target_; }

 private:
  const SituationLandmarkEntry* Entry(std::int32_t index) const;
  bool IsLive(std::int32_t index) const;
  void UpdateMarkers();
  void StepState();
  void ShowAssignedMarkers();

  SituationLandmarkState state_ = SituationLandmarkState::kIdle;
  widget* parent_ = nullptr;
  std::int32_t requested_ = -1;
  std::int32_t current_ = -1;
  bool hiddenAll_ = false;
  bool markersHidden_ = false;
  bool enabled_ = false;
  const ISituationSource* source_ = nullptr;
  ISituationView* view_ = nullptr;
  CSituationLandmarkPopup* popup_ = nullptr;
  Vector4 target_{0.0f, 0.0f, 0.0f, 1.0f};
  std::array<CSituationLandmark*, situation_landmark::kMarkerCount> markers_{};
};

// The one manager: made with its popup and landmarks when none exists (true then).
bool CreateSituationLandmarks();
void DestroySituationLandmarks();
CSituationLandmarkManager* GetSituationLandmarks();
