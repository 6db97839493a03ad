// CKaisenMarkerSource: what the battle's marker layer and its two command trays show of a
// running field battle, read from the battle unit manager and the battle's selection
// controller: the objects to mark (the units standing in the occupancy grid, then the
// castle cores), their screen points through the battle camera, the selected, hovered and
// highlighted units, each unit's look, the trays' units and their commands, which go out
// through the battle command queue or the controller's order, as the player's clicks do.
// It reads the battle and posts orders only; it draws from no random sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/map/battle_markers.h"

class CKaisenButai;
class CKaisenObject;
class CSenpou;
class IBoxSelectView;

namespace kaisen_marker {
// The trays: 0 the own unit's commands, 1 the command target's two attack buttons.
inline constexpr std::int32_t kOwnTray = 0;
inline constexpr std::int32_t kTargetTray = 1;
// The special commands' unit flags and tactics: the flag 0x800 button gives tactic 69, the
// flag 0x400 button tactic 68, as their availability tests read the same flags.
inline constexpr std::uint32_t kFirstCommandFlag = 0x800;
inline constexpr std::uint32_t kSecondCommandFlag = 0x400;
inline constexpr std::int32_t kFirstCommandTactic = 69;
inline constexpr std::int32_t kSecondCommandTactic = 68;
// An object with this flag starts the highlight when its marker is entered.
inline constexpr std::uint32_t kHighlightFlag = 0x40;
// The selected unit's marker draws above every other.
inline constexpr std::int32_t kSelectedMarkerLayer = 127;
// The portrait size of the trays' and markers' squad faces.
inline constexpr std::int32_t kPortraitSize = 0;
// The command icon of a unit with a special command.
inline constexpr std::int32_t kCommandIcon = 32266;
}  // namespace kaisen_marker

// What a tray button of mode 0 stands for.
struct KaisenTrayCommand {
  enum class Kind : std::int32_t { kNone, kSquad, kFirst, kSecond };
  Kind kind = Kind::kNone;
  // The squad's officer slot for kSquad.
  std::int32_t slot = -1;
};

class CKaisenMarkerSource final : public battle_marker_source {
 public:
  // The camera and viewport the markers are projected with: the view's (null: the game
  // view's, which drives the battle camera while a battle runs).
  explicit CKaisenMarkerSource(IBoxSelectView* view = nullptr) : view_(view) {}
  void SetView(IBoxSelectView* view) { view_ = view; }

  void CollectMarkObjects(std::vector<battle_mark_object>& out) override;
  CPoint Project(const gfx9::D3DXVECTOR3& point) override;
  const void* GetSelectedUnit() override;
  battle_unit_look DescribeUnit(const void* unit) override;
  void SetHoverTarget(const void* object) override;
  bool IsSelectionToolFree() override;
  bool HasHighlightFlag(const void* object) override;
  void StartHighlight(const void* object) override;
  void ReleaseSelectionTool() override;
  int32_t SelectedMarkerLayer() override { return kaisen_marker::kSelectedMarkerLayer; }
  const void* GetHoveredOfficerUnit() override;
  CPoint GetMousePosition() override;
  battle_tray_unit DescribeTrayUnit(const void* unit) override;
  bool IsTrayCommandAvailable(const void* unit, int32_t mode, int32_t button) override;
  void IssueTrayCommand(const void* unit, int32_t mode, int32_t button) override;

  // The controller's objects as units of this battle, read once a frame (at the collection)
  // by address against the live units' blocks: an object the controller kept from a battle
  // that is over, or one that left the field, is never read.
  struct ControllerUnits {
    const CKaisenButai* selected = nullptr;
    const CKaisenButai* hovered = nullptr;
    const CKaisenButai* commandTarget = nullptr;
    // The unit whose officer block the controller hovers.
    const CKaisenButai* hoveredOfficer = nullptr;
  };
  void ReadController();
  const ControllerUnits& Controller() const { return controller_; }

  // The battle unit an object stands for while it is on the field (active, in play, in the
  // manager's live list), else null: a marker or tray bound to a unit that left is let go.
  static CKaisenButai* UnitOnField(const void* object);
  // Whether the object is one the layer may still read: a unit on the field or an active
  // castle core of the battle.
  static bool IsOnField(const void* object);
  // What button `button` of a mode-0 tray stands for, as the tray lays its buttons out:
  // the squads with a valid officer, then the flag 0x800 and flag 0x400 commands.
  static KaisenTrayCommand TrayCommandOf(const CKaisenButai& unit, std::int32_t button);
  // The tactic a mode-0 button shows while hovered: mode 1 with the squad officer's first
  // tactic, 3 and 2 for the two special commands, 0 for none.
  static std::int32_t TacticModeOf(const KaisenTrayCommand& command);
  static const CSenpou* TacticOf(const CKaisenButai& unit, const KaisenTrayCommand& command);

 private:
  IBoxSelectView& View() const;

  IBoxSelectView* view_ = nullptr;
  ControllerUnits controller_;
};
