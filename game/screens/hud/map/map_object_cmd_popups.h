// The map-object command popups: while certain strategy commands are open, a pair of small
// buttons floats over each map object the player may act on (usually his army units) and
// follows it as the camera moves. CMapObjectCmdPopups is the one container of up to 32 such
// pairs (CMapObjectCmdPopup), each bound to one target with up to two commands; the command
// panels show and hide them, the HUD creates the container with the main screen, drops the
// popups of targets that are gone in its update and destroys it with itself.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/map/map_marker_view.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget.h"

class CMapObject;

namespace map_object_popups {
inline constexpr std::int32_t kPopups = 32;
inline constexpr std::int8_t kLayer = 32;
inline constexpr CSize kPopupSize{80, 24};
inline constexpr std::int32_t kButtonWidth = 40;
// The help page shown the first time a popup with command A appears.
inline constexpr std::int32_t kFirstTimeHelpPage = 26;
struct ButtonRow {
  CPoint at;
  CSize size;
  state_image_ids images;
  std::int32_t hoverText;  // message id
  std::int32_t clickSound;
};
inline constexpr std::array<ButtonRow, 2> kButtons = {
    ButtonRow{{0, 0}, {40, 24}, {29040, 29041, 29042, 29043, 29043, -1}, 18997, 35},
    ButtonRow{{40, 0}, {40, 24}, {29036, 29037, 29038, 29039, 29039, -1}, 18998, 35},
};
}  // namespace map_object_popups

// A command of a popup button: the calling panel's callback with its context and the target.
using MapObjectCommand = void (*)(void* context, CMapObject* target);

class CMapObjectCmdPopup final : public widget {
 public:
  explicit CMapObjectCmdPopup(widget* parent);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  // The buttons are shown exactly when they have a command, then the widget's update.
  void Update() override;

  // Takes the target with its commands (a null command disables its button) and shows.
  void Take(CMapObject* target, MapObjectCommand a, MapObjectCommand b, void* context);
  // Forgets the target and the commands, and hides.
  void Release();
  // Over the target's screen point, as wide as its enabled buttons; a target that is gone
  // hides the popup.
  void Reposition(IMapMarkerView& view);
  void ShowButtons();
  CMapObject* Target() const { return target_; }
  image_button* Button(std::int32_t i) const { return buttons_[std::size_t(i & 1)]; }
  // 40 pixels for every button with a command.
  std::int32_t EnabledWidth() const;

 private:
  struct Command {
    MapObjectCommand callback = nullptr;
    void* context = nullptr;
  };
  void OnClicked(std::int32_t button);

  std::array<image_button*, 2> buttons_{};
  std::array<Command, 2> commands_{};
  CMapObject* target_ = nullptr;
};

class CMapObjectCmdPopups final : public widget {
 public:
  // The container, made and initialized once; true when it was made now.
  static bool Create();
  static void Destroy();
  static CMapObjectCmdPopups* Get();

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  void Initialize() override;
  // DropDeadTargets: the toolkit's update of the HUD drops what is gone within a frame.
  void Update() override { DropDeadTargets(); }
  // The popups follow their targets on the game view's screen.
  void PostUpdate() override;

  // Under the screen, at the same screen position; out of its parent.
  void Attach(widget* screen);
  void Detach();
  // A popup for a usable target of the player's lord corps that has none: the first free one
  // takes it; nothing when all 32 hold targets.
  void ShowFor(CMapObject* target, MapObjectCommand a, MapObjectCommand b, void* context);
  bool HideFor(const CMapObject* target);
  // False for an index outside 0..31 or a popup without a target.
  bool HideIndex(std::int32_t index);
  void HideAll();
  CMapObjectCmdPopup* Find(const CMapObject* target) const;
  // The popups of targets that are gone hide, then the widget's update.
  void DropDeadTargets();
  void RepositionAll(IMapMarkerView& view);
  CMapObjectCmdPopup* Popup(std::int32_t index) const {
    return index >= 0 && index < map_object_popups::kPopups ? popups_[std::size_t(index)] : nullptr;
  }
  std::int32_t ShownCount() const;

 private:
  CMapObjectCmdPopups();
  std::array<CMapObjectCmdPopup*, map_object_popups::kPopups> popups_{};
};
