// CMapNodeMarker: the two-part marker (a sprite and an icon) that floats over a node of the
// strategy map, lifted above the ground by the camera's zoom level and kept at the node's
// screen point every frame. It is the map plate manager's node plate (kind 4), taken from its
// pool for the running quests' target nodes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/screens/mapplate/map_plate.h"

class CMapNode;
class image_element;

namespace map_node_marker {
inline constexpr std::int32_t kKind = 4;
inline constexpr std::int32_t kIcon = 31796;
// The type value under which the marker refreshes and draws.
inline constexpr std::int32_t kShownType = 27;
inline constexpr CSize kSpriteSize{28, 48};
// By the camera's zoom level 0..5: world units above the ground, and pixels on the screen.
inline constexpr std::array<float, 6> kWorldLift = {3.0f, 4.0f, 6.0f, 7.5f, 0.0f, 0.0f};
inline constexpr std::array<std::int32_t, 6> kScreenLift = {-26, -26, -26, -32, -32, 0};
}  // namespace map_node_marker

class CMapNodeMarker : public CMapPlate {
 public:
  CMapNodeMarker();
  ~CMapNodeMarker() override;

  std::int32_t Kind() const override { return map_node_marker::kKind; }
  bool AcceptsCategory(std::int32_t category) const override {
    return category == map_node_marker::kShownType;
  }
  // As a plate: the category is the type value, then the refresh below.
  void Refresh(CMapPlateManager& manager) override;
  // The node's point (its occupant's when it has one) on the ground, lifted by the zoom
  // level, as a screen point; false without a node.
  bool ComputeScreenPosition(IMapMarkerView& view, CPoint* point) override;

  // Nothing when the node is already set; a node refreshes the marker and makes it live, null
  // makes it not live.
  void SetNode(CMapNode* node);
  CMapNode* Node() const { return node_; }
  // Shown, then with an occupied node and the shown type: the icon's picture, the parts at
  // their place, the sprite only while highlighted.
  void Refresh(IMapMarkerView& view);
  // Every frame: with an occupied node and the shown type, the parts placed and drawn; a
  // marker not placed or not visible draws only while the screen effects focus the map.
  void Update(IMapMarkerView& view);
  bool IsPartShown(std::int32_t index) const { return partShown_[std::size_t(index & 1)] != 0; }
  // The node's occupant is the base the current game view's information panels are about.
  bool IsOnSelectedBase() const;

 protected:
  std::span<PlateElementSlot> SlotStorage() override { return slots_; }
  draw_element* HitElement() const override;

 private:
  bool HasOccupiedNode() const;

  std::unique_ptr<image_element> sprite_;
  std::unique_ptr<image_element> icon_;
  std::array<std::int32_t, 2> partShown_ = {1, 1};
  CMapNode* node_ = nullptr;
  std::array<PlateElementSlot, 2> slots_;
};
