// The mini maps of the main screen: mini_map_ctrl_base_widget holds what both share (the map
// picture under the outline of the ground the camera sees, a press or drag that moves the
// camera there, the north button, the slides in and out and the projector following the
// widget), mini_map_ctrl_widget is the strategy map's at the top right under the top bar. The
// field battle's is in battle_mini_map.h. Both draw and convert through the map view's one
// mini-map projector (CMiniMapProjector), which the HUD binds to the mini map in use.
#pragma once

#include <cstdint>
#include <span>

#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/map/mini_map_layout.h"
#include "game/ui/controls/transition_widget.h"
#include "platform/gfx9/types.h"

class image_button;
namespace obgl {
class CDX9GraphicsDevice;
}

class mini_map_ctrl_base_widget : public transition_widget, public IHudPart {
 public:
  mini_map_ctrl_base_widget(widget* parent, CSize size);

  bool IsKindOf(int32_t id) const override {
    return id == mini_map_layout::kTypeId || transition_widget::IsKindOf(id);
  }
  int32_t GetTypeId() const override { return mini_map_layout::kTypeId; }
  void Finalize() override;
  // Only while shown: the transition, then the projector follows the widget while it is
  // bound to it.
  void Update() override;
  void Draw() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnMouseMove(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  // The toolkit's hide runs only when the state changes (an uninitialized or finalized mini
  // map counts as hidden).
  void SetHidden(bool hidden) override;

  // The widget's place and home at its corner of the screen.
  virtual void ResetPosition() = 0;
  // The map squares the mini map covers {left, top, right, bottom}; a mini map without them
  // leaves the rectangle as it is.
  virtual void GetMapBounds(gfx9::RECT* bounds) = 0;

  // The absolute rectangle {left, top, right, bottom}.
  gfx9::RECT GetScreenRect() const;
  // The projector takes the widget's rectangle when it differs from the given one.
  void FollowScreenRect(const gfx9::RECT& rect);
  // Binds the projector to the widget (its owner) with the widget's rectangle and the map
  // bounds.
  void BindProjector();
  // In from the right (500 ms, 160 px) unless shown; out to the right (500 ms, 240 px), the
  // toolkit hiding it at the end, only while shown.
  void SlideIn();
  void SlideOut();
  void ShowPart() override { SlideIn(); }
  void HidePart() override { SlideOut(); }

  bool IsShownNow() const;
  bool IsDragging() const { return dragging_ != 0; }
  image_button* NorthButton() const { return north_; }

 protected:
  // The children of a table (pictures that pass their events to the mini map), then the north
  // button: what each mini map's Initialize builds after the toolkit's.
  void BuildChildren(std::span<const mini_map_layout::PictureRow> pictures);
  // Between the clip and its release: the view outline (the battle mini map draws its markers
  // first).
  virtual void DrawClipped(obgl::CDX9GraphicsDevice& device);
  // The camera's view outline in white at the widget's alpha.
  void DrawViewOutline() const;

 private:
  // Whether the mouse handlers may act: a game view whose input is not locked.
  static bool AcceptsInput();
  static bool IsCameraBusy();
  // The camera's target goes to the centre of the square under the screen point; nothing
  // outside the map bounds.
  static void JumpTo(CPoint point);
  void OnNorthClicked();

  std::uint8_t dragging_ = 0;
  image_button* north_ = nullptr;
};

// The strategy map's mini map.
class mini_map_ctrl_widget final : public mini_map_ctrl_base_widget {
 public:
  explicit mini_map_ctrl_widget(widget* parent);
  void Initialize() override;
  void ResetPosition() override;
  void GetMapBounds(gfx9::RECT* bounds) override;
};
