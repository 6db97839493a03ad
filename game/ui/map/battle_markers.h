// The field battle's on-screen pieces: a clickable marker over every unit on the 3D
// battlefield (battle_marker_layer and its battle_marker_button), and per side a command tray
// for the selected battle unit with up to five command buttons and their charge pips
// (battle_cmd_tray, battle_cmd_button). The battle scene builds, feeds and ticks them; what
// they show of the battle it answers through battle_marker_source.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/controls/overlay_image_buttons.h"
#include "game/ui/controls/transition_widget.h"
#include "platform/gfx9/d3dx_math.h"

class CBushou;
class CSenpou;
class CTacticInfoPanel;
class battle_marker_layer;
class fill_element;
class image_element;
class part_widget;
class picture_widget;
class text_element;

// The battle's object kinds that carry markers.
namespace battle_object_kind {
inline constexpr int32_t kUnit = 3;
inline constexpr int32_t kMarkedObject = 7;
}  // namespace battle_object_kind

// A battle object the markers may stand for, as the battle scene sees it this frame.
struct battle_mark_object {
  const void* object = nullptr;
  int32_t kind = battle_object_kind::kUnit;
  // A unit: shown on the battlefield; another object: visible.
  bool shown = true;
  // The distances from the camera point (the sort) and from the camera target (the cut-off).
  float camera_distance = 0.0f;
  float target_distance = 0.0f;
  gfx9::D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
};

// What a marker shows of a battle unit.
struct battle_unit_look {
  // Some unit is focused, this one is it, a selection exists, it is hovered or commanded.
  bool any_focused = false;
  bool focused = false;
  bool selection_exists = false;
  bool hovered_or_commanded = false;
  int32_t troops = 0;
  // Bit 1 of the unit's flags; the battle units' side test.
  bool flag_bit1 = false;
  bool side_test = false;
  bool commands_available = false;
  // The picture of the unit's commands (-1: none) and each squad's officer portrait (-1: no
  // officer) with its squad command's availability.
  int32_t command_icon = -1;
  std::array<int32_t, 3> squad_portraits{-1, -1, -1};
  std::array<bool, 3> squad_commands{false, false, false};
};

// One squad of a tray's unit.
struct battle_tray_squad {
  bool officer_valid = false;
  int32_t portrait_image = -1;
  int32_t troops = 0;
};

struct battle_tray_unit {
  std::array<battle_tray_squad, 3> squads{};
  uint32_t flags = 0;
};

class battle_marker_source {
 public:
  // The battle units whose engagement cell is marked in the occupancy grid, and every other
  // active object of the object chain, in the chain's order.
  virtual void CollectMarkObjects(std::vector<battle_mark_object>& out) = 0;
  virtual CPoint Project(const gfx9::D3DXVECTOR3& point) = 0;
  virtual const void* GetSelectedUnit() = 0;
  virtual battle_unit_look DescribeUnit(const void* unit) = 0;
  virtual void SetHoverTarget(const void* object) = 0;
  // The battle selection tool: free, a highlight started, released at teardown; the layer it
  // gives the selected unit's marker (-1: none).
  virtual bool IsSelectionToolFree() = 0;
  virtual bool HasHighlightFlag(const void* object) = 0;
  virtual void StartHighlight(const void* object) = 0;
  virtual void ReleaseSelectionTool() = 0;
  virtual int32_t SelectedMarkerLayer() = 0;
  // The unit that holds the hovered officer, null when none.
  virtual const void* GetHoveredOfficerUnit() = 0;
  virtual CPoint GetMousePosition() = 0;
  // The trays' units.
  virtual battle_tray_unit DescribeTrayUnit(const void* unit) = 0;
  virtual bool IsTrayCommandAvailable(const void* unit, int32_t mode, int32_t button) = 0;
  virtual void IssueTrayCommand(const void* unit, int32_t mode, int32_t button) = 0;

 protected:
  ~battle_marker_source() = default;
};

// A unit's icon on the battlefield: its picture by whose unit it is, what its command can do
// and whether it is lit, with a mark picture and a glow picture over it.
namespace battle_icon_side {
inline constexpr int32_t kOwn = 0;
inline constexpr int32_t kOther = 1;
inline constexpr int32_t kCount = 2;
}  // namespace battle_icon_side
namespace battle_icon_command {
inline constexpr int32_t kReady = 0;
inline constexpr int32_t kCharging = 1;
inline constexpr int32_t kUnavailable = 2;
inline constexpr int32_t kCount = 3;
}  // namespace battle_icon_command

// The rest, hover and lit pictures of one icon state.
struct battle_icon_images {
  int32_t rest = -1;
  int32_t hover = -1;
  int32_t lit = -1;
};

class battle_icon_button : public overlay_image_button {
 public:
  static constexpr int32_t kMarkPicture = 29854;
  static constexpr int32_t kGlowPicture = 29855;
  static constexpr uint32_t kMarkShownFlag = 0x1;
  static constexpr uint32_t kLitFlag = 0x2;
  static constexpr int32_t kStateCount = battle_icon_side::kCount * battle_icon_command::kCount * 2;

  battle_icon_button(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height);

  void Initialize() override;

  // The kind of battle object the icon stands for (battle_object_kind).
  void SetObjectKind(int32_t kind) { object_kind_ = kind; }
  // Takes the pictures of (side, command, lit); a battle unit's icon keeps its pictures when
  // the state did not change. False when nothing was changed or the state is unknown.
  bool SetIconState(int32_t side, int32_t command, int32_t lit);
  // The pictures of a state, null for one outside the table.
  static const battle_icon_images* IconImages(int32_t side, int32_t command, int32_t lit);

  void ShowMark(bool on);
  void SetLit(bool on);
  uint32_t GetFlags() const { return flags_; }
  picture_widget* GetMarkPicture() const { return mark_; }
  picture_widget* GetGlowPicture() const { return glow_; }
  // Negative: drawn at its own size.
  void SetScale(float scale);
  float GetScale() const { return scale_; }

 private:
  int32_t object_kind_ = 0;
  std::array<int32_t, 3> last_state_{-1, -1, -1};
  picture_widget* mark_ = nullptr;
  picture_widget* glow_ = nullptr;
  uint32_t flags_ = 0;
  float scale_ = -1.0f;
};

class battle_marker_button : public image_button {
 public:
  static constexpr int32_t kStateImage = 32242;
  static constexpr int32_t kFaceImage = 21271;
  static constexpr int32_t kWidth = 38;
  static constexpr int32_t kHeight = 32;

  battle_marker_button(widget* parent, int32_t index, battle_marker_layer* owner,
                       battle_marker_source* source);

  void Update() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  void Bind(const battle_mark_object* object);
  const void* GetObject() const { return object_; }
  int32_t GetIndex() const { return index_; }
  part_widget* GetFace() const { return face_; }
  image_element* GetFaceImage() const { return face_image_; }
  text_element* GetFaceText() const { return face_text_; }
  // The face colour and alpha of the last update.
  uint32_t GetFaceColour() const { return face_colour_; }
  image_element* GetCommandIcon() const { return command_icon_; }
  image_element* GetSquadIcon(int32_t squad) const;
  // The command icon's and each squad icon's colour of the last update.
  uint32_t GetCommandIconColour() const { return command_colour_; }
  uint32_t GetSquadIconColour(int32_t squad) const;
  // The pictures asked for in the last update (-1: none).
  int32_t GetCommandIconImage() const { return command_image_; }
  int32_t GetSquadPortrait(int32_t squad) const;
  static constexpr int32_t kSquadCount = 3;

 private:
  int32_t index_ = 0;
  battle_marker_layer* owner_ = nullptr;
  battle_marker_source* source_ = nullptr;
  const void* object_ = nullptr;
  int32_t object_kind_ = 0;
  part_widget* face_ = nullptr;
  image_element* face_image_ = nullptr;
  text_element* face_text_ = nullptr;
  uint32_t face_colour_ = 0;
  image_element* command_icon_ = nullptr;
  std::array<image_element*, kSquadCount> squad_icons_{};
  uint32_t command_colour_ = 0;
  std::array<uint32_t, kSquadCount> squad_colours_{};
  int32_t command_image_ = -1;
  std::array<int32_t, kSquadCount> squad_images_{-1, -1, -1};
};

class battle_marker_layer {
 public:
  static constexpr int32_t kMarkerCount = 54;
  static constexpr float kMarkerRange = 30.0f;
  static constexpr float kSelectedMarkerRange = 50.0f;
  static constexpr int32_t kFirstLayer = 64;

  // Under the HUD's widget, with the display's size.
  void Build(widget* hud, int32_t displayWidth, int32_t displayHeight,
             battle_marker_source* source);
  void Tick();
  void Teardown();
  void Show(bool on);
  void Reset();
  void SetFrozen(bool on) { frozen_ = on ? 1 : 0; }
  bool IsFrozen() const { return frozen_ != 0; }
  bool IsPanelEnabled() const { return panel_enabled_ != 0; }
  battle_marker_button* FindMarker(const void* object) const;
  battle_marker_button* GetMarker(int32_t index) const;
  // Opens the selected-unit panel at the unit's marker; null hides it.
  void ShowSelected(const void* unit, const void* other);
  transition_widget* GetRoot() const { return root_; }
  transition_widget* GetSelectedPanel() const { return selected_panel_; }
  // The tactic panel shows the officer's tactic (null: his first); no officer hides it.
  void ShowTactic(const CBushou* officer, const CSenpou* tactic);
  CTacticInfoPanel* GetTacticPanel() const { return tactic_panel_; }

  void RefreshMarkers();
  void UpdateSelectedPanel();

 private:
  void PlaceSelectedPanel(CPoint markerAt);

  transition_widget* root_ = nullptr;
  std::array<battle_marker_button*, kMarkerCount> markers_{};
  transition_widget* selected_panel_ = nullptr;
  CTacticInfoPanel* tactic_panel_ = nullptr;
  int32_t panel_enabled_ = 0;
  int32_t frozen_ = 0;
  battle_marker_source* source_ = nullptr;
  std::vector<battle_mark_object> objects_;
};

// The tray buttons' fill: its colour and its rectangle for a charge fraction.
class battle_cmd_button : public button_widget {
 public:
  static constexpr int32_t kSize = 36;
  static constexpr int32_t kPipImage = 32250;
  static constexpr int32_t kPipCount = 5;

  battle_cmd_button(widget* parent, int32_t index);
  int32_t GetTypeId() const override { return widget_type::kButton; }
  void Draw() override;

  void SetFace(int32_t imageId);
  void SetPips(int32_t count);
  int32_t GetPips() const { return pips_; }
  void SetCharge(float fraction) { charge_ = fraction; }
  // Full height grey (bright when enabled) without charge; with charge the fill starts lower
  // and is shorter, in the charging colour.
  uint32_t FillColour() const;
  CRect FillRect() const;
  int32_t GetFaceImage() const { return face_id_; }

 private:
  part_widget* face_ = nullptr;
  image_element* face_image_ = nullptr;
  fill_element* fill_ = nullptr;
  std::array<picture_widget*, kPipCount> pips_widgets_{};
  int32_t pips_ = 0;
  int32_t face_id_ = -1;
  float charge_ = 0.0f;
};

class battle_cmd_tray : public transition_widget {
 public:
  static constexpr int32_t kWidth = 148;
  static constexpr int32_t kHeight = 44;
  static constexpr int32_t kButtonCount = 5;
  static constexpr int32_t kButtonPitch = 40;
  static constexpr int32_t kSelectionImage = 30023;
  static constexpr int32_t kSquadTroopsPerPip = 500;
  static constexpr int32_t kSquadModeWidth = 84;

  battle_cmd_tray(widget* parent, int32_t x, int32_t y, battle_marker_source* source);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || transition_widget::IsKindOf(id); }

  void SetMode(int32_t mode) { mode_ = mode; }
  int32_t GetMode() const { return mode_; }
  // Builds the buttons for the unit and shows the tray; null hides it.
  void SetUnit(const void* unit);
  const void* GetUnit() const { return unit_; }
  // Enables each shown button by its command's availability.
  void RefreshEnabled();
  battle_cmd_button* GetButton(int32_t index) const;
  int32_t ShownButtons() const { return shown_; }
  void Click(int32_t index);

 private:
  static void OnButtonClick(void* self, widget* sender);

  const void* unit_ = nullptr;
  int32_t mode_ = 0;
  std::array<battle_cmd_button*, kButtonCount> buttons_{};
  picture_widget* selection_ = nullptr;
  battle_marker_source* source_ = nullptr;
  int32_t shown_ = 0;
};

// The two trays, one per side.
using battle_tray_table = std::array<battle_cmd_tray*, 2>;
battle_tray_table& GetBattleTrays();
void SetTray(battle_tray_table& table, battle_cmd_tray* tray, int32_t side);
void SetTrayUnit(battle_tray_table& table, const void* unit, int32_t side);
// side < 0: both.
void ShowTrays(battle_tray_table& table, bool on, int32_t side);
void UpdateTrays(battle_tray_table& table);
