/*
 * Puts the battle HUD's clickable pieces over the battlefield: markers that follow units and
 * marked objects, a panel placed beside a marker, and trays of command buttons. Game state comes
 * in through battle_marker_source, which also receives hovers and tray commands; units travel as
 * opaque pointers that are handed back to it. On each Tick the layer collects the objects, sorts
 * them by distance and binds them to a fixed pool of markers, then moves the panel; a unit marker
 * fetches its own look in Update. Trays are filled by SetUnit and reached by side through one
 * shared table.
 */
#include "game/ui/map/battle_markers.h"

#include <algorithm>
#include <string>

#include "game/screens/battle/tactic_info_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/fill_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"

namespace {

// Where a marker hangs off its object's projected point: units lifted by 3.0 and moved by
// (-19, -32), other marked objects lifted by 4.5 and moved by (-10, -20).
constexpr float kMarkerUnitLift = 3.0f;
constexpr CPoint kMarkerUnitShift{-19, -32};
constexpr float kMarkerObjectLift = 4.5f;
constexpr CPoint kMarkerObjectShift{-10, -20};
constexpr CPoint kMarkerParked{-100, -100};
// This mask is kMarkerDisableSetBits plus 0x20000. The shared 0x280 part is set both when a widget
// is enabled and when it is disabled, so it does not tell the two states apart.
constexpr uint32_t kMarkerEnableBits = 0x20280;
constexpr uint32_t kMarkerDisableSetBits = 0x280;
constexpr CPoint kMarkerFaceImageAt{4, 1};
constexpr uint8_t kMarkerBright = 255;
constexpr uint8_t kMarkerDim = 31;
constexpr uint32_t kMarkerFlaggedColour = 0x404040;
constexpr uint32_t kMarkerSideColour = 0x0000FF;
constexpr uint32_t kMarkerPlainColour = 0x808080;
constexpr int32_t kMarkerTextFlags = 0x804;
constexpr int32_t kMarkerTextColour = 0;
constexpr int32_t kMarkerSortScale = 8;
// The command icon at the face's top right, the squads' portraits in a row under the face;
// bright while their command can be given, dark otherwise.
constexpr CPoint kMarkerCommandIconAt{26, 1};
constexpr int32_t kMarkerSquadIconSize = 12;
constexpr uint32_t kMarkerIconBright = 0x808080;
constexpr uint32_t kMarkerIconDark = 0x202020;
// The face parts: picture, troops, command icon, then the squads.
constexpr int32_t kMarkerCommandPart = 2;
// Part numbers follow the order of the AddPart calls in the marker's constructor, so a part
// inserted there shifts these two constants.
constexpr int32_t kMarkerFirstSquadPart = 3;
// The selected-unit panel: above the marker by 22 px, below it by 44 px; its slide out.
constexpr int32_t kSelectedPanelAbove = 22;
constexpr int32_t kSelectedPanelBelow = 44;
constexpr int32_t kTacticPanelX = 16;
constexpr int32_t kTacticPanelBottom = 140;
constexpr int32_t kSelectedPanelWidth = 200;
constexpr int32_t kSelectedPanelHeight = 80;
constexpr int32_t kSelectedPanelSlideMs = 150;
constexpr int32_t kSelectedPanelSlideDistance = 10;

// The tray buttons' extra faces.
constexpr int32_t kTrayFirstCommandImage = 32266;
constexpr int32_t kTraySecondCommandImage = 32269;
constexpr std::array<int32_t, 2> kTraySquadModeImages = {32267, 32268};
constexpr uint32_t kTrayFirstCommandFlag = 0x800;
constexpr uint32_t kTraySecondCommandFlag = 0x400;
constexpr int32_t kTrayButtonLeft = 3;
constexpr int32_t kTrayWidthPad = 4;
constexpr int32_t kTraySelectionWidth = 36;
constexpr int32_t kTraySelectionHeight = 40;

// The tray button's face: the dark ground, the charge fill, the highlight.
constexpr int32_t kCmdButtonGroundImage = 21271;
constexpr uint32_t kCmdButtonGroundColour = 0x10101010;
constexpr int32_t kCmdButtonHighlightImage = 30067;
constexpr CPoint kCmdButtonFillAt{3, 3};
constexpr int32_t kCmdButtonFillSize = 30;
// Listed from right to left, so the first pip shown is the rightmost one. The pitch is 7 px for a
// width of 8 px, which makes neighbours overlap by one pixel.
constexpr std::array<int32_t, battle_cmd_button::kPipCount> kCmdButtonPipX = {28, 21, 14, 7, 0};
constexpr int32_t kCmdButtonPipY = 28;
constexpr int32_t kCmdButtonPipWidth = 8;
constexpr int32_t kCmdButtonPipHeight = 12;
constexpr uint32_t kCmdButtonFillEnabled = 0xFF7F7F7F;
constexpr uint32_t kCmdButtonFillDisabled = 0x0F7F7F7F;
constexpr uint32_t kCmdButtonFillCharging = 0xFF00004F;

// The icon states' pictures, by side, then command state, then lit: the own side's rest
// pictures 32237..32239 and the other side's 32240..32242, both lit by their side's glow
// picture; an icon that cannot be ordered shows no hover look.
constexpr int32_t kIconOwnGlow = 32259;
constexpr int32_t kIconOtherGlow = 32260;
// Rows come in pairs, unlit then lit, with three command states to a side; the columns are rest,
// hover and lit. IconImages computes the row from this order, so rows must not be moved on their
// own.
constexpr std::array<battle_icon_images, battle_icon_button::kStateCount> kBattleIconStates = {{
    {32237, kIconOwnGlow, 32237},
    {32237, kIconOwnGlow, kIconOwnGlow},
    {32238, kIconOwnGlow, 32238},
    {32238, kIconOwnGlow, kIconOwnGlow},
    {32239, 32239, 32239},
    {32239, 32239, kIconOwnGlow},
    {32240, kIconOtherGlow, 32240},
    {32240, kIconOtherGlow, kIconOtherGlow},
    {32241, kIconOtherGlow, 32241},
    {32241, kIconOtherGlow, kIconOtherGlow},
    {32242, 32242, 32242},
    {32242, 32242, kIconOtherGlow},
}};

// Cuts the distance to whole units: 12.9 becomes 103 eighths and then 12. Objects inside the same
// unit compare equal, and the stable sort leaves them in collection order, so small camera
// movements there do not swap their markers.
int32_t MarkerSortKey(float distance) {
  return int32_t(distance * float(kMarkerSortScale)) / kMarkerSortScale;
}

// Leaves the state word alone when the widget is already enabled, so the other bits are written
// only on a real change.
void MarkerEnable(widget* w) {
  if ((w->state & widget_state::kEnabled) == 0) w->state |= kMarkerEnableBits;
}

}  // namespace

// ---- battle_marker_button -----------------------------------------------------------------------

battle_marker_button::battle_marker_button(widget* parentWidget, int32_t index,
                                           battle_marker_layer* owner, battle_marker_source* source)
    : image_button(parentWidget, "", 0, 0, kWidth, kHeight,
                   state_image_ids{kStateImage, kStateImage, kStateImage, kStateImage, -1, -1}, 0,
                   index),
      index_(index),
      owner_(owner),
      source_(source) {
  layer = 32;
  // The parts added below are later addressed by number: picture 0, troop text 1, command icon 2,
  // squads from 3 on.
  face_ = new part_widget(this, 0, 0, kWidth, kHeight);
  face_image_ = new image_element(kFaceImage);
  face_->AddPart(face_image_, &kMarkerFaceImageAt, true, true);
  face_text_ = new text_element("", 0.0f, float(kHeight / 2), float(kWidth), float(kHeight / 2),
                                kMarkerTextFlags, kMarkerTextColour);
  const CPoint textAt{0, kHeight / 2};
  face_->AddPart(face_text_, &textAt, true, true);
  // The icons start with image -1; Update gives them pictures and shows or hides their parts.
  command_icon_ = new image_element(-1);
  face_->AddPart(command_icon_, &kMarkerCommandIconAt, false, true);
  for (size_t squad = 0; squad < squad_icons_.size(); ++squad) {
    squad_icons_[squad] = new image_element(-1);
    // Icons start at x 1, 13, 25 and so on, and their y equals the button's height, so the row
    // hangs just under it.
    const CPoint at{1 + kMarkerSquadIconSize * int32_t(squad), kHeight};
    face_->AddPart(squad_icons_[squad], &at, false, true);
  }
}

// The three squad getters accept any index; outside the range they answer nullptr, -1 and 0 in
// turn.
image_element* battle_marker_button::GetSquadIcon(int32_t squad) const {
  return squad >= 0 && squad < kSquadCount ? squad_icons_[size_t(squad)] : nullptr;
}

int32_t battle_marker_button::GetSquadPortrait(int32_t squad) const {
  return squad >= 0 && squad < kSquadCount ? squad_images_[size_t(squad)] : -1;
}

uint32_t battle_marker_button::GetSquadIconColour(int32_t squad) const {
  return squad >= 0 && squad < kSquadCount ? squad_colours_[size_t(squad)] : 0;
}

// Copies just the object pointer and the kind. The record itself lives in the layer's list, which
// is cleared at the next refresh, so its address must not be kept. Null frees the marker.
void battle_marker_button::Bind(const battle_mark_object* object) {
  object_ = object != nullptr ? object->object : nullptr;
  object_kind_ = object != nullptr ? object->kind : 0;
}

// The look is fetched anew on each update, for markers bound to a unit; the base update runs in
// every case.
void battle_marker_button::Update() {
  if (object_ != nullptr && object_kind_ == battle_object_kind::kUnit && source_ != nullptr) {
    const battle_unit_look look = source_->DescribeUnit(object_);
    // With nothing focused, all unit markers are bright. Once something is focused, a marker stays
    // bright if it is the focused one while a selection exists, or if it is hovered or commanded;
    // the others dim.
    const bool bright =
        !look.any_focused || (look.focused && look.selection_exists) || look.hovered_or_commanded;
    const uint32_t alpha = bright ? kMarkerBright : kMarkerDim;
    // The flag outranks the side test, so a flagged unit gets the flagged colour on either side.
    const uint32_t colour = look.flag_bit1   ? kMarkerFlaggedColour
                            : look.side_test ? kMarkerSideColour
                                             : kMarkerPlainColour;
    // The alpha goes into the top byte: a bright marker in the side colour is 0xFF0000FF, a dim
    // plain one 0x1F808080.
    face_colour_ = (alpha << 24) | colour;
    face_image_->SetColour(face_colour_);
    // Shown in whole hundreds, rounded down: 5250 troops read "52", and fewer than 100 read "0".
    const std::string troops = std::to_string(look.troops / 100);
    face_text_->SetText(troops.c_str());
    command_colour_ =
        (alpha << 24) | (look.commands_available ? kMarkerIconBright : kMarkerIconDark);
    // The picture is set only when its id changes, while the colour below is written on each
    // update because brightness can change alone.
    if (look.command_icon != command_image_) {
      command_image_ = look.command_icon;
      command_icon_->SetImage(command_image_);
    }
    command_icon_->SetColour(command_colour_);
    face_->SetPartVisible(kMarkerCommandPart, look.command_icon >= 0);
    for (size_t squad = 0; squad < squad_icons_.size(); ++squad) {
      const int32_t portrait = look.squad_portraits[squad];
      image_element* icon = squad_icons_[squad];
      // A negative portrait hides the part further down but leaves the remembered id in place, so
      // the same portrait can return without being set again.
      if (portrait >= 0 && portrait != squad_images_[squad]) {
        squad_images_[squad] = portrait;
        icon->SetImage(portrait);
        icon->SetSize(kMarkerSquadIconSize, kMarkerSquadIconSize);
      }
      squad_colours_[squad] =
          (alpha << 24) | (look.squad_commands[squad] ? kMarkerIconBright : kMarkerIconDark);
      icon->SetColour(squad_colours_[squad]);
      face_->SetPartVisible(kMarkerFirstSquadPart + int32_t(squad), portrait >= 0);
    }
  }
  image_button::Update();
}

// The source learns of the hover first; a highlight follows only for an object that carries the
// highlight flag, and only while the selection tool is free.
void battle_marker_button::OnMouseEnter() {
  if (source_ != nullptr && object_ != nullptr) {
    source_->SetHoverTarget(object_);
    if (source_->HasHighlightFlag(object_) && source_->IsSelectionToolFree())
      source_->StartHighlight(object_);
  }
  image_button::OnMouseEnter();
}

// Sends the layer's selected panel away to the right. If the panel is already in a transition,
// that one is finished instead of a second being started. The hover target is cleared whether or
// not there is a panel.
void battle_marker_button::OnMouseLeave() {
  if (owner_ != nullptr && owner_->GetSelectedPanel() != nullptr) {
    transition_widget* panel = owner_->GetSelectedPanel();
    if (panel->IsRunning())
      panel->FinishTransition();
    else
      panel->StartTransition(transition_kind::kSlideOutRight, kSelectedPanelSlideMs,
                             kSelectedPanelSlideDistance);
  }
  if (source_ != nullptr) source_->SetHoverTarget(nullptr);
  image_button::OnMouseLeave();
}

// ---- battle_icon_button -------------------------------------------------------------------------

battle_icon_button::battle_icon_button(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                       int32_t h)
    : overlay_image_button({kBattleIconStates[0].rest, kBattleIconStates[0].rest,
                            kBattleIconStates[0].hover, kBattleIconStates[0].lit},
                           parentWidget, nullptr, px, py, w, h, image_button_kind::kSingle, 0) {}

// The overlays are created on the first call only, with mark_ standing for both, and before the
// base set-up. ShowMark and SetLit may be called earlier: they store their flags, which are
// applied to the new pictures here.
void battle_icon_button::Initialize() {
  if (mark_ == nullptr) {
    // Drawn over the face only: clicks reach the button.
    for (auto [picture, id] : {std::pair{&mark_, kMarkPicture}, std::pair{&glow_, kGlowPicture}}) {
      *picture = new picture_widget(this, id, 0, 0, width, height, nullptr);
      (*picture)->SetVisibleBit(false);
      (*picture)->SetPassEventsToParent(true);
    }
  }
  overlay_image_button::Initialize();
  mark_->SetHidden((flags_ & kMarkShownFlag) == 0);
  glow_->SetHidden((flags_ & kLitFlag) == 0);
}

// Returns nullptr if any argument is out of range. Side 1, command 2, lit 1 gives (1 * 3 + 2) * 2
// + 1 = 11, the last row of the table.
const battle_icon_images* battle_icon_button::IconImages(int32_t side, int32_t command,
                                                         int32_t lit) {
  if (side < 0 || side >= battle_icon_side::kCount || command < 0 ||
      command >= battle_icon_command::kCount || lit < 0 || lit > 1)
    return nullptr;
  return &kBattleIconStates[size_t((side * battle_icon_command::kCount + command) * 2 + lit)];
}

// Returns true when pictures were set. For a unit, repeating the last state does nothing and
// returns false; for other kinds the pictures are set again on each call. An invalid state changes
// nothing.
bool battle_icon_button::SetIconState(int32_t side, int32_t command, int32_t lit) {
  const battle_icon_images* images = IconImages(side, command, lit);
  if (images == nullptr) return false;
  const std::array<int32_t, 3> wanted{side, command, lit};
  if (object_kind_ == battle_object_kind::kUnit && wanted == last_state_) return false;
  last_state_ = wanted;
  SetStateImages({images->rest, images->rest, images->hover, images->lit, -1, -1});
  // The stored scale is put on the elements again after the pictures change; a negative value
  // means there is none to apply.
  if (scale_ >= 0.0f) SetScale(scale_);
  return true;
}

void battle_icon_button::ShowMark(bool on) {
  flags_ = on ? flags_ | kMarkShownFlag : flags_ & ~kMarkShownFlag;
  if (mark_ != nullptr) mark_->SetHidden(!on);
}

// Toggles the glow overlay alone. The lit argument of SetIconState is separate: it picks the
// button's pictures and leaves this flag untouched.
void battle_icon_button::SetLit(bool on) {
  flags_ = on ? flags_ | kLitFlag : flags_ & ~kLitFlag;
  if (glow_ != nullptr) glow_->SetHidden(!on);
}

// A negative scale is remembered, which stops SetIconState from applying one later, but the
// elements keep the size they have now.
void battle_icon_button::SetScale(float scale) {
  scale_ = scale;
  if (scale < 0.0f) return;
  for (const auto& element : Elements())
    if (element != nullptr) element->SetScale(scale, scale);
}

// ---- battle_marker_layer ------------------------------------------------------------------------

void battle_marker_layer::Build(widget* hud, int32_t displayWidth, int32_t displayHeight,
                                battle_marker_source* source) {
  // Has to be set before the RefreshMarkers call below, which returns at once without a source.
  source_ = source;
  // Hit through its markers only: the mouse reaches a marker under it, and the battlefield
  // everywhere else.
  root_ = new transition_widget(hud, 0, 0, displayWidth, displayHeight, 1);
  root_->hit_options |= widget_hit::kViaChildren;
  root_->layer = 32;
  root_->SetPassEventsToParent(true);
  for (int32_t i = 0; i < kMarkerCount; ++i) {
    auto* marker = new battle_marker_button(root_, i, this, source);
    markers_[size_t(i)] = marker;
  }
  root_->Initialize();
  // All markers start hidden; the refresh that follows shows those that have a visible object.
  for (battle_marker_button* marker : markers_) marker->SetHidden(true);
  RefreshMarkers();
  selected_panel_ =
      new transition_widget(root_, 0, 0, kSelectedPanelWidth, kSelectedPanelHeight, 0);
  // The two panels join root_ after its own Initialize has run, so each is initialized separately.
  selected_panel_->Initialize();
  selected_panel_->SetHidden(true);
  // The tactic panel at the lower left, above the command trays.
  tactic_panel_ = new CTacticInfoPanel(
      root_, kTacticPanelX, displayHeight - tactic_info_panel::kSize.cy - kTacticPanelBottom);
  tactic_panel_->Initialize();
  tactic_panel_->SetHidden(true);
  panel_enabled_ = 1;
  frozen_ = 0;
}

// Markers move first because the panel takes its place from a marker's new position. While frozen,
// both stay where they are.
void battle_marker_layer::Tick() {
  if (frozen_ != 0 || root_ == nullptr) return;
  RefreshMarkers();
  UpdateSelectedPanel();
}

// Calls into the source before anything else, so the source must still exist at this point. The
// root is detached from the HUD before it is finalized and deleted.
void battle_marker_layer::Teardown() {
  if (source_ != nullptr) source_->ReleaseSelectionTool();
  panel_enabled_ = 0;
  frozen_ = 0;
  if (root_ != nullptr) {
    root_->Reparent(nullptr);
    root_->Finalize();
    delete root_;
  }
  root_ = nullptr;
  markers_.fill(nullptr);
  selected_panel_ = nullptr;
}

void battle_marker_layer::Show(bool on) {
  if (root_ != nullptr) root_->SetHidden(!on);
}

void battle_marker_layer::ShowTactic(const CBushou* officer, const CSenpou* tactic) {
  if (tactic_panel_ == nullptr) return;
  if (officer == nullptr) {
    tactic_panel_->SetHidden(true);
    return;
  }
  // The subject is set while the panel may still be hidden, so it does not appear with the
  // previous officer.
  tactic_panel_->SetSubject(officer, tactic);
  tactic_panel_->SetHidden(false);
}

// Forgets the widgets without hiding, detaching or deleting them, unlike Teardown. Call it only
// when the tree is gone or is destroyed elsewhere, since the layer's pointers to it are lost here.
void battle_marker_layer::Reset() {
  root_ = nullptr;
  markers_.fill(nullptr);
  selected_panel_ = nullptr;
  tactic_panel_ = nullptr;
  panel_enabled_ = 0;
  frozen_ = 0;
  source_ = nullptr;
  objects_.clear();
}

battle_marker_button* battle_marker_layer::GetMarker(int32_t index) const {
  return index >= 0 && index < kMarkerCount ? markers_[size_t(index)] : nullptr;
}

battle_marker_button* battle_marker_layer::FindMarker(const void* object) const {
  // Needed because spare markers are bound to null: without this test a null argument would match
  // the first of them.
  if (object == nullptr) return nullptr;
  for (battle_marker_button* marker : markers_)
    if (marker != nullptr && marker->GetObject() == object) return marker;
  return nullptr;
}

// Reassigns the pool from scratch, so a marker may stand for a different object after each call.
// Outside code should look markers up with FindMarker instead of remembering an index.
void battle_marker_layer::RefreshMarkers() {
  if (source_ == nullptr || root_ == nullptr) return;
  objects_.clear();
  source_->CollectMarkObjects(objects_);
  if (objects_.size() > 1)
    std::stable_sort(objects_.begin(), objects_.end(),
                     [](const battle_mark_object& a, const battle_mark_object& b) {
                       // Farthest first: a nearer object gets a higher rank and with it a higher
                       // layer.
                       return MarkerSortKey(a.camera_distance) > MarkerSortKey(b.camera_distance);
                     });
  const void* selected = source_->GetSelectedUnit();
  int32_t used = 0;
  int32_t firstVisible = -1;
  // The rank counts every collected object, while used counts only those given a marker; the loop
  // also ends when the pool runs out.
  for (size_t rank = 0; rank < objects_.size() && used < kMarkerCount; ++rank) {
    const battle_mark_object& o = objects_[rank];
    CPoint at = kMarkerParked;
    bool visible = false;
    if (o.kind == battle_object_kind::kUnit) {
      // The selected unit has a distance limit of its own; the limit applies to units only, not to
      // marked objects.
      const float limit = o.object == selected ? kSelectedMarkerRange : kMarkerRange;
      if (o.shown && o.target_distance <= limit) {
        // The lift is added to the world height before projection, so its size on screen depends
        // on the view. The shift is added afterwards in pixels and is the same at any distance.
        at = source_->Project({o.position.x, o.position.y + kMarkerUnitLift, o.position.z});
        at = CPoint(at.x + kMarkerUnitShift.x, at.y + kMarkerUnitShift.y);
        visible = true;
      }
    } else if (o.kind == battle_object_kind::kMarkedObject) {
      if (o.shown) {
        at = source_->Project({o.position.x, o.position.y + kMarkerObjectLift, o.position.z});
        at = CPoint(at.x + kMarkerObjectShift.x, at.y + kMarkerObjectShift.y);
        visible = true;
      }
    } else {
      // Objects of other kinds use up no marker, though they still count in the rank.
      continue;
    }
    battle_marker_button* marker = markers_[size_t(used++)];
    if (visible && firstVisible < 0) firstVisible = int32_t(rank);
    // A marker out of sight is parked off the screen and takes no input.
    marker->SetHidden(!visible);
    MarkerEnable(marker);
    marker->MoveTo(at.x, at.y);
    marker->Bind(&o);
    // Layers count from the farthest visible object. If ranks 2, 3 and 5 are visible, they get
    // kFirstLayer, kFirstLayer + 1 and kFirstLayer + 3: gaps are allowed, only the order matters.
    int32_t wanted = visible ? kFirstLayer + (int32_t(rank) - firstVisible) : kFirstLayer;
    // The source may override the selected unit's layer; a negative answer keeps the one from the
    // distance order. The null test stops an object without a pointer from matching when nothing
    // is selected.
    if (o.object == selected && selected != nullptr) {
      const int32_t tool = source_->SelectedMarkerLayer();
      if (tool >= 0) wanted = tool;
    }
    // Only a changed layer causes a detach. The new value is written while the marker is out of
    // the tree, so root_ takes it back with the layer already set. Both sides are compared as
    // int8_t, the stored type.
    if (marker->layer != int8_t(wanted)) {
      root_->RemoveChild(marker);
      marker->layer = int8_t(wanted);
      root_->AddChild(marker);
    }
  }
  // Leftover markers are unbound as well as hidden, so FindMarker cannot return one for an object
  // it showed earlier.
  for (int32_t i = used; i < kMarkerCount; ++i) {
    battle_marker_button* marker = markers_[size_t(i)];
    marker->SetHidden(true);
    marker->Bind(nullptr);
  }
}

void battle_marker_layer::PlaceSelectedPanel(CPoint markerAt) {
  const int32_t screenW = root_->width;
  const int32_t screenH = root_->height;
  const int32_t h = selected_panel_->height;
  // Above the marker is preferred. With a panel 80 px high, a marker at y 300 puts it at 198; a
  // marker at y 60 would give -42, so the panel goes below, to 104.
  int32_t y = markerAt.y - kSelectedPanelAbove - h;
  if (y < 0) y = markerAt.y + kSelectedPanelBelow;
  // The inner max keeps the upper bound from dropping under 0 when the panel is larger than the
  // screen; std::clamp requires ordered bounds.
  y = std::clamp(y, 0, std::max(0, screenH - h));
  const int32_t x = std::clamp(markerAt.x, 0, std::max(0, screenW - selected_panel_->width));
  selected_panel_->SetPositionAndHome(CPoint(x, y));
}

// Only moves the panel and never shows it. With no hovered officer it stays put, so a slide begun
// by OnMouseLeave is not repositioned here. A unit without an active marker sends the panel to the
// mouse.
void battle_marker_layer::UpdateSelectedPanel() {
  if (selected_panel_ == nullptr || source_ == nullptr) return;
  const void* unit = source_->GetHoveredOfficerUnit();
  if (unit == nullptr) return;
  const battle_marker_button* marker = FindMarker(unit);
  PlaceSelectedPanel(marker != nullptr && marker->IsActive() ? CPoint(marker->x, marker->y)
                                                             : source_->GetMousePosition());
}

// A null unit hides the panel. Otherwise it is placed before it is shown, so it does not appear at
// its old spot.
void battle_marker_layer::ShowSelected(const void* unit, const void* other) {
  static_cast<void>(other);
  if (selected_panel_ == nullptr) return;
  if (unit == nullptr) {
    selected_panel_->SetHidden(true);
    return;
  }
  const battle_marker_button* marker = FindMarker(unit);
  PlaceSelectedPanel(marker != nullptr ? CPoint(marker->x, marker->y)
                                       : source_->GetMousePosition());
  selected_panel_->SetHidden(false);
}

// ---- battle_cmd_button --------------------------------------------------------------------------

battle_cmd_button::battle_cmd_button(widget* parentWidget, int32_t index)
    : button_widget(parentWidget, 0, 0, kSize, kSize, 0, index) {
  SetPassEventsToParent(true);
  // The order of the parts matters: ground 0, fill 1, picture 2, highlight 3. SetFace uses number
  // 2 and Draw uses number 1.
  face_ = new part_widget(this, 0, 0, kSize, kSize);
  auto* ground = new image_element(kCmdButtonGroundImage);
  ground->SetColour(kCmdButtonGroundColour);
  face_->AddPart(ground, &kCmdButtonFillAt, true, true);
  fill_ =
      new fill_element(0.0f, 0.0f, kCmdButtonFillSize, kCmdButtonFillSize, kCmdButtonFillEnabled);
  face_->AddPart(fill_, &kCmdButtonFillAt, true, true);
  face_image_ = new image_element(-1);
  face_->AddPart(face_image_, &kCmdButtonFillAt, false, true);
  const CPoint highlightAt{-2, -2};
  face_->AddPart(new image_element(kCmdButtonHighlightImage), &highlightAt, false, true);
  for (size_t i = 0; i < pips_widgets_.size(); ++i) {
    pips_widgets_[i] = new picture_widget(this, kPipImage, kCmdButtonPipX[i], kCmdButtonPipY,
                                          kCmdButtonPipWidth, kCmdButtonPipHeight, nullptr);
    pips_widgets_[i]->SetHidden(true);
  }
}

// A negative id hides the picture part and leaves the ground and the fill in view.
void battle_cmd_button::SetFace(int32_t imageId) {
  face_id_ = imageId;
  face_image_->SetImage(imageId);
  face_->SetPartVisible(2, imageId >= 0);
}

// Counts outside 0..kPipCount are clamped. Three pips show the first three entries, at x 28, 21
// and 14.
void battle_cmd_button::SetPips(int32_t count) {
  pips_ = std::clamp(count, 0, kPipCount);
  for (size_t i = 0; i < pips_widgets_.size(); ++i)
    pips_widgets_[i]->SetHidden(int32_t(i) >= pips_);
}

// A running charge decides the colour first; the enabled state counts only once the charge is zero
// or less.
uint32_t battle_cmd_button::FillColour() const {
  if (charge_ > 0.0f) return kCmdButtonFillCharging;
  return IsEnabled() ? kCmdButtonFillEnabled : kCmdButtonFillDisabled;
}

// Without a charge this is the full 30 x 30 square. At 0.25 the rest is 0.75, and 22.5 is cut to
// 22: the rectangle runs from (3, 25) to (25, 33), 22 wide and 8 high. Its bottom edge stays
// fixed, and charges above 1 count as 1.
CRect battle_cmd_button::FillRect() const {
  const int32_t left = kCmdButtonFillAt.x;
  const int32_t top = kCmdButtonFillAt.y;
  if (charge_ <= 0.0f) return CRect(left, top, left + kCmdButtonFillSize, top + kCmdButtonFillSize);
  const float rest = 1.0f - std::min(charge_, 1.0f);
  const int32_t drop = int32_t(float(kCmdButtonFillSize) * rest);
  const int32_t length = int32_t(float(kCmdButtonFillSize) * rest);
  return CRect(left, top + drop, left + length, top + kCmdButtonFillSize);
}

// Colour, size and offset are derived again before each draw, so a change of charge or enabled
// state needs no call of its own.
void battle_cmd_button::Draw() {
  const CRect r = FillRect();
  fill_->SetColour(FillColour());
  fill_->SetSize(r.Width(), r.Height());
  if (CPoint* offset = face_->GetPartOffset(1); offset != nullptr) *offset = CPoint(r.left, r.top);
  button_widget::Draw();
}

// ---- battle_cmd_tray ----------------------------------------------------------------------------

battle_cmd_tray::battle_cmd_tray(widget* parentWidget, int32_t px, int32_t py,
                                 battle_marker_source* source)
    : transition_widget(parentWidget, px, py, kWidth, kHeight, 1), source_(source) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    auto* button = new battle_cmd_button(this, int32_t(i));
    button->MoveTo(kTrayButtonLeft + kButtonPitch * int32_t(i), 0);
    // The tray passes itself as the callback's context, which the static OnButtonClick casts back.
    button->SetCallback(button_signal::kClick, &battle_cmd_tray::OnButtonClick, this);
    buttons_[i] = button;
  }
  selection_ = new picture_widget(this, kSelectionImage, kTrayButtonLeft, 0, kTraySelectionWidth,
                                  kTraySelectionHeight, nullptr);
  selection_->SetHidden(true);
}

battle_cmd_button* battle_cmd_tray::GetButton(int32_t index) const {
  return index >= 0 && index < kButtonCount ? buttons_[size_t(index)] : nullptr;
}

// Fills the buttons from the left. A null unit hides the tray, and the stored null also turns
// later clicks and refreshes into no-ops.
void battle_cmd_tray::SetUnit(const void* unit) {
  unit_ = unit;
  if (unit == nullptr || source_ == nullptr) {
    SetHidden(true);
    return;
  }
  int32_t shown = 0;
  // Does not check the limit itself, so each caller must make sure that shown is below
  // kButtonCount; the fixed list of the other mode relies on the tray having at least two buttons.
  const auto showButton = [&](int32_t face, int32_t pips) {
    battle_cmd_button* button = buttons_[size_t(shown++)];
    button->SetFace(face);
    button->SetPips(pips);
    button->SetHidden(false);
  };
  int32_t trayWidth = kSquadModeWidth;
  if (mode_ == 0) {
    const battle_tray_unit info = source_->DescribeTrayUnit(unit);
    // Squads without a valid officer leave no gap, so a button's index is its place in the tray,
    // not the squad's number. A squad too small for a whole pip still shows one, and SetPips caps
    // the large ones.
    for (const battle_tray_squad& squad : info.squads)
      if (squad.officer_valid && shown < kButtonCount)
        showButton(squad.portrait_image, std::max(1, squad.troops / kSquadTroopsPerPip));
    if ((info.flags & kTrayFirstCommandFlag) != 0 && shown < kButtonCount)
      showButton(kTrayFirstCommandImage, 0);
    if ((info.flags & kTraySecondCommandFlag) != 0 && shown < kButtonCount)
      showButton(kTraySecondCommandImage, 0);
    trayWidth = kButtonPitch * shown + kTrayWidthPad;
  } else {
    for (int32_t face : kTraySquadModeImages) showButton(face, 0);
  }
  for (int32_t i = shown; i < kButtonCount; ++i) buttons_[size_t(i)]->SetHidden(true);
  // Must be stored before RefreshEnabled, which visits only the first shown_ buttons. The tray is
  // unhidden last, when its size and button states are up to date.
  shown_ = shown;
  SetSizeAndHome(CSize(trayWidth, kHeight));
  RefreshEnabled();
  SetHidden(false);
}

// Asks the source about each shown button and touches the state word only when the answer differs
// from the current state.
void battle_cmd_tray::RefreshEnabled() {
  if (unit_ == nullptr || source_ == nullptr) return;
  for (int32_t i = 0; i < shown_; ++i) {
    battle_cmd_button* button = buttons_[size_t(i)];
    const bool on = source_->IsTrayCommandAvailable(unit_, mode_, i);
    if (on == button->IsEnabled()) continue;
    if (on)
      button->state |= kMarkerEnableBits;
    else
      button->state = (button->state & ~widget_state::kEnabled) | kMarkerDisableSetBits;
  }
}

// The sender must be a button of this tray, with its tray index in user_value.
void battle_cmd_tray::OnButtonClick(void* self, widget* sender) {
  static_cast<battle_cmd_tray*>(self)->Click(static_cast<button_widget*>(sender)->user_value);
}

void battle_cmd_tray::Click(int32_t index) {
  // Ignores indices past the buttons now shown, as well as clicks that arrive when no unit is set.
  if (unit_ == nullptr || source_ == nullptr || index < 0 || index >= shown_) return;
  source_->IssueTrayCommand(unit_, mode_, index);
}

// ---- the tray table -----------------------------------------------------------------------------

battle_tray_table& GetBattleTrays() {
  // Created on the first call with all entries null, and shared by all callers afterwards.
  static battle_tray_table trays{};
  return trays;
}

// Stores the pointer without taking ownership: a replaced tray is not deleted, and a slot must be
// set to null before its tray is destroyed. A side out of range is ignored.
void SetTray(battle_tray_table& table, battle_cmd_tray* tray, int32_t side) {
  if (side >= 0 && side < int32_t(table.size())) table[size_t(side)] = tray;
}

void SetTrayUnit(battle_tray_table& table, const void* unit, int32_t side) {
  if (side < 0 || side >= int32_t(table.size()) || table[size_t(side)] == nullptr) return;
  table[size_t(side)]->SetUnit(unit);
}

// A negative side addresses all trays; otherwise only the matching slot changes. The tray's unit
// is neither checked nor altered.
void ShowTrays(battle_tray_table& table, bool on, int32_t side) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] != nullptr && (side < 0 || int32_t(i) == side)) table[i]->SetHidden(!on);
}

void UpdateTrays(battle_tray_table& table) {
  for (battle_cmd_tray* tray : table)
    if (tray != nullptr) tray->RefreshEnabled();
}
