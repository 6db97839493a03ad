// CMapPlate: the base of the plates that stand over the strategy map's army units, bases and
// tribes. On top of the map marker base (its screen point and camera distance) a plate holds
// its target with the target's clan and tribe, the category the mode table gives it, the
// detail flag, the highlight flags, the draw-order key, the pool links, and per draw element
// its offset in the plate, the extra offset a refresh adds and a changed flag. The kinds build
// their elements from a constexpr layout table (BuildPlateElements) and refresh them each
// frame; the base places, commits and draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "game/screens/hud/map/map_marker_base.h"

class CKokujin;
class CMapObject;
class CMapPlateManager;
class CSeiryoku;
class draw_element;
class image_element;
class frame_element;
class text_element;
class IMapPlateHost;

namespace map_plate {
inline constexpr std::int32_t kUnitKind = 0;
inline constexpr std::int32_t kBaseKind = 1;
inline constexpr std::int32_t kTribeKind = 2;
inline constexpr std::int32_t kKindCount = 3;
inline constexpr std::uint8_t kAlpha = 128;
inline constexpr std::uint8_t kFadedAlpha = 32;
// No picture.
inline constexpr std::int32_t kNoImage = -1;
}  // namespace map_plate

// One row of a plate's layout: what the element is, its first picture (a frame's first of
// nine), its offset from the plate's anchor, its size (0: natural) and, for texts, the box and
// style.
enum class PlateElementType : std::uint8_t { kImage, kFrame, kText };
struct PlateElementDesc {
  PlateElementType type = PlateElementType::kImage;
  std::int32_t image = map_plate::kNoImage;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t textStyle = 0;
  std::int16_t textColour = 0;
};

// What a plate keeps of each element.
struct PlateElementSlot {
  draw_element* element = nullptr;
  // The picture the plate asked for (an image missing from the catalogue draws nothing).
  std::int32_t image = -1;
  CPoint offset{0, 0};
  CPoint extra{0, 0};
  bool changed = true;
};

// The elements of a layout, built once: owned by `owned`, listed in `slots` (same length as
// the layout), all hidden.
void BuildPlateElements(std::span<const PlateElementDesc> layout,
                        std::span<std::unique_ptr<draw_element>> owned,
                        std::span<PlateElementSlot> slots);

// The picture of a tribe's kind (29024 + kind, kind 7 29035, kind 11 29031); none for null.
std::int32_t TribeKindPicture(const CKokujin* tribe);
// The clan's crest, or the tribe's kind picture for an object of a tribe; none otherwise.
std::int32_t PlateCrestPicture(const CMapObject& target);

// Where the object stands in the world: a unit at its figure (or its map point), a base or a
// tribe on the ground under its map point; false for null or a unit without a position.
bool PlateWorldPosition(IMapMarkerView& view, const CMapObject* object, Vector4* out);

class CMapPlate : public CMapMarkerBase {
 public:
  CMapPlate() = default;
  ~CMapPlate() override = default;

  std::int32_t PartCount() const override { return std::int32_t(Slots().size()); }
  draw_element* Part(std::int32_t index) const override;
  // The target's world position projected; false without a target or a place.
  bool ComputeScreenPosition(IMapMarkerView& view, CPoint* point) override;

  // Whether the category is one this kind shows.
  virtual bool AcceptsCategory(std::int32_t category) const = 0;
  // The per-frame look: every element hidden, then shown and set by the category.
  virtual void Refresh(CMapPlateManager& manager) = 0;

  // A different target clears what the plate knew of the old one.
  void SetTarget(CMapObject* target);
  CMapObject* Target() const { return target_; }
  CSeiryoku* TargetClan() const { return clan_; }
  CKokujin* TargetTribe() const { return tribe_; }
  void SetCategory(std::int32_t category) { category_ = category; }
  std::int32_t Category() const { return category_; }

  // Moves the plate's elements to the screen point (they keep their offsets).
  void SetScreenPoint(CPoint point);
  CPoint PlatePoint() const { return platePoint_; }
  // The elements that changed or moved get their quads again.
  void CommitChanges();
  // Every shown element, in layout order.
  void Draw() const;
  // The point lies in the hit element's rectangle (a shown element).
  bool HitTest(CPoint point) const;
  // The hit element's rectangle on the screen; false while it is hidden.
  bool HitRect(CRect* out) const;

  std::span<PlateElementSlot> Slots() { return SlotStorage(); }
  std::span<const PlateElementSlot> Slots() const {
    return const_cast<CMapPlate*>(this)->SlotStorage();
  }
  draw_element* Element(std::int32_t index) const { return Slots()[std::size_t(index)].element; }
  bool IsShown(std::int32_t index) const;
  std::int32_t ImageOf(std::int32_t index) const;

  // ---- what the manager sets
  bool detail = false;
  bool candidate = false;
  bool marked = false;
  bool strong = false;
  bool emphasised = false;
  bool flagged = false;
  std::uint32_t sortKey = 0;

  // ---- the pool's links
  CMapPlate* poolNext = nullptr;
  CMapPlate* poolPrev = nullptr;

 protected:
  virtual std::span<PlateElementSlot> SlotStorage() = 0;
  // The element whose rectangle the hit test reads; null: none.
  virtual draw_element* HitElement() const = 0;
  // Elements that keep their own alpha when the plate resets them.
  virtual bool KeepsAlpha(std::int32_t index) const {
    static_cast<void>(index);
    return false;
  }

  // Step 1 of every refresh: the target's clan and tribe again; every element hidden and at
  // the faded alpha for a faded target, else 128. Returns whether the target is faded.
  bool ResetElements(const CMapPlateManager& manager);
  // Shows the element, with a new picture when it differs (marked changed).
  void ShowImage(std::int32_t index, std::int32_t image);
  void Show(std::int32_t index);
  void Hide(std::int32_t index);
  // The element's offset from the plate's anchor (marked changed when it moved).
  void Place(std::int32_t index, CPoint offset);
  void SetExtra(std::int32_t index, CPoint extra);
  void Resize(std::int32_t index, std::int32_t width, std::int32_t height);

 private:
  CMapObject* target_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CKokujin* tribe_ = nullptr;
  std::int32_t category_ = -1;
  CPoint platePoint_{0, 0};
};
