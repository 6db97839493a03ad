// CKaisenHudPanel: the field battle's HUD panel over the battlefield: the marker layer (a
// marker over every unit and castle core in sight), the two command trays (KaisenUnitPanels:
// tray 0 the player's highlighted unit with its squads' tactics and special commands, tray 1
// the command target with its two attack buttons), the officer message line and the range
// selection over the battle's units. The battle's HUD switches build it, show and hide its
// parts, reset the trays' rows and take it away; the battle's view update ticks it every
// drawn frame. It reads the battle, posts through the command queue and the selection
// controller, and writes nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/battle/scene/hud/kaisen_box_select_battle.h"
#include "game/battle/scene/hud/kaisen_marker_source.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/ui/map/battle_markers.h"
#include "game/world/sim_presentation.h"

class CBushou;
class CMapBoxSelect;
class fill_element;
class image_element;
class part_widget;
class text_element;
class widget;

namespace kaisen_hud {
// The trays at the lower corners, the message line above the lower edge's middle.
inline constexpr std::int32_t kTrayMargin = 16;
inline constexpr std::int32_t kTrayBottom = 60;
// The message line: its frame, its portrait and its text, and how long it stays.
inline constexpr std::int32_t kMessageWidth = 360;
inline constexpr std::int32_t kMessageHeight = 40;
inline constexpr std::int32_t kMessageBorder = 2;
inline constexpr CPoint kMessagePortraitAt{4, 4};
inline constexpr std::int32_t kMessagePortraitSize = 32;
inline constexpr std::int32_t kMessagePortraitStyle = 0;
inline constexpr CPoint kMessageTextAt{42, 0};
inline constexpr std::int32_t kMessageFrames = 180;
inline constexpr std::int32_t kMessageBottom = 120;
// The line stands this far above the point it speaks for.
inline constexpr std::int32_t kMessageLift = 48;
inline constexpr std::uint32_t kMessageFrameColour = 0xFFC8A050;
inline constexpr std::uint32_t kMessageGroundColour = 0xE0201810;
inline constexpr std::int32_t kMessageTextColour = 20;
inline constexpr std::uint32_t kMessageTextFlags = 0x4;
}  // namespace kaisen_hud

// The officer message line: a framed line with the speaker's portrait, shown for 180 drawn
// frames at the place it speaks for.
class CKaisenMessageLine {
 public:
  void Build(widget* parent);
  void Teardown();
  // The text with the speaker's portrait (none without a speaker) at a screen point (its
  // lower middle), clamped to the screen; a new line replaces the one shown.
  void Post(const CBushou* speaker, const std::string& text, CPoint at);
  // One drawn frame: the line hides when its frames are over.
  void Tick();
  bool IsShown() const { return framesLeft_ > 0; }
  const std::string& Text() const { return text_; }
  const CBushou* Speaker() const { return speaker_; }
  std::int32_t FramesLeft() const { return framesLeft_; }
  part_widget* Widget() const { return widget_; }
  std::int32_t PortraitImage() const { return portraitImage_; }

 private:
  part_widget* widget_ = nullptr;
  image_element* portrait_ = nullptr;
  text_element* textElement_ = nullptr;
  std::string text_;
  const CBushou* speaker_ = nullptr;
  std::int32_t portraitImage_ = -1;
  std::int32_t framesLeft_ = 0;
};

class CKaisenHudPanel;

// The battle's two unit panels as the selection controller sees them: the trays.
class KaisenUnitPanels final : public IKaisenUnitPanels {
 public:
  explicit KaisenUnitPanels(CKaisenHudPanel& owner) : owner_(owner) {}

  void ShowUnit(std::int32_t panel, const CKaisenButai* unit) override;
  void RefreshCommands(const CKaisenButai* unit) override;
  void ShowInformation(const CKaisenButai* unit, const CMapObject* base) override;
  void RefreshInformation() override;
  bool IsCommandWindowOpen() override { return commandWindowOpen_; }
  void SetCommandWindowOpen(bool open) override { commandWindowOpen_ = open; }

  // The panel shows the unit (null: hides); both panels' buttons re-read their commands.
  void SetUnit(const CKaisenButai* unit, std::int32_t panel) { ShowUnit(panel, unit); }
  void RefreshButtons() { RefreshCommands(nullptr); }
  // The own tray's buttons while hovered: the controller's tactic mode and record.
  void HoverButton(std::int32_t button);
  void LeaveButton();

 private:
  CKaisenHudPanel& owner_;
  bool commandWindowOpen_ = false;
};

class CKaisenHudPanel {
 public:
  CKaisenHudPanel() : panels_(*this) {}
  CKaisenHudPanel(const CKaisenHudPanel&) = delete;
  CKaisenHudPanel& operator=(const CKaisenHudPanel&) = delete;
  // The widgets belong to the HUD's tree, which takes them down (the HUD's teardown dismantles
  // the panel first); the panel never deletes them on its own at the process's end.
  ~CKaisenHudPanel() = default;

  // Under the HUD's widget with the screen's size: the marker layer, the trays (hidden until
  // a unit is shown), the message line; the panels go to the selection controller and the
  // range selection to the box selection (`box`; null: the program's). A built panel builds
  // nothing.
  void Build(widget* hud, std::int32_t width, std::int32_t height, CMapBoxSelect* box = nullptr);
  // Everything goes; the controller and the box selection get their defaults back.
  void Dismantle();
  bool IsBuilt() const { return built_; }

  // The marker layer; the trays; the trays' command-button rows.
  void Show(bool on);
  void ShowTrays(bool on);
  void ShowCommandRows(bool on);
  // Both rows empty: the trays forget their units and the hovered tactic goes.
  void ResetCommandRows();
  // One drawn frame: what left the field is let go, the markers and the selected panel, the
  // trays' enabled buttons and the message line.
  void Update();
  // The markers and trays bound to a unit that left the field (or an object that went) are
  // unbound.
  void DropGoneObjects();

  // The battle's messages: the line at a world point, over a block (by id) or at the point's
  // screen place; the alerts name their officer (by id).
  void PostMessage(const WorldPoint& at, const CBushou* speaker, const char* text);
  void PostBlockMessage(std::uint16_t block, const CBushou* speaker, const char* text);
  void SetTutorialFlag(bool on) { tutorial_ = on; }
  bool TutorialFlag() const { return tutorial_; }

  battle_marker_layer& Layer() { return layer_; }
  CKaisenMarkerSource& Source() { return source_; }
  KaisenUnitPanels& Panels() { return panels_; }
  CKaisenBoxSelectBattle& BoxBattle() { return boxBattle_; }
  CKaisenMessageLine& MessageLine() { return message_; }
  battle_cmd_tray* Tray(std::int32_t side) const;
  bool TraysShown() const { return traysShown_; }
  bool RowsShown() const { return rowsShown_; }
  // A tray with a unit shows while the trays and their rows are shown.
  void ApplyTrayVisibility();

 private:
  static void OnOwnButtonEnter(void* self, widget* sender);
  static void OnOwnButtonLeave(void* self, widget* sender);
  // A world point's place for the message line; off the screen, the line's resting place
  // above the lower edge's middle.
  CPoint ScreenPoint(const WorldPoint& at);
  CPoint RestingMessagePoint() const;

  CKaisenMarkerSource source_;
  battle_marker_layer layer_;
  KaisenUnitPanels panels_;
  CKaisenBoxSelectBattle boxBattle_;
  CKaisenMessageLine message_;
  std::array<battle_cmd_tray*, 2> trays_{};
  IKaisenUnitPanels* previousPanels_ = nullptr;
  CMapBoxSelect* box_ = nullptr;
  widget* hud_ = nullptr;
  bool built_ = false;
  bool traysShown_ = false;
  bool rowsShown_ = false;
  bool tutorial_ = false;
};

// The one battle HUD panel.
CKaisenHudPanel& GetKaisenHudPanel();

// What the HUD's switches and the battle's view call: the panel built under the HUD's root
// (nothing without one), shown, its trays and rows, reset, ticked and taken away.
void BuildKaisenHudPanel();
void DismantleKaisenHudPanel();
void ShowKaisenHudPanel(bool on);
void ShowKaisenHudTrays(bool on);
void ShowKaisenHudCommandRows(bool on);
void ResetKaisenHudCommandRows();
void UpdateKaisenHudPanel();
