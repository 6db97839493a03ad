// The map plates' base.
#include "game/screens/mapplate/map_plate.h"

#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world_record.h"

// Builds a plate's draw elements from a layout table and keeps each one's image, place and pending
// change in a slot beside it. A refresh starts with ResetElements, which hides the parts, and then
// shows, places and resizes the ones it wants; new places are only recorded in the slots.
// CommitChanges later moves the changed, visible elements to the plate point plus their offsets,
// so it has to run before Draw for a move to be seen. The owned and slot spans must be at least as
// long as the layout.
void BuildPlateElements(std::span<const PlateElementDesc> layout,
                        std::span<std::unique_ptr<draw_element>> owned,
                        std::span<PlateElementSlot> slots) {
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const PlateElementDesc& desc = layout[i];
    std::unique_ptr<draw_element> element;
    switch (desc.type) {
      case PlateElementType::kImage:
        element = std::make_unique<image_element>(desc.image);
        // Both sizes must be positive to override the element's own: a 48 by 0 entry leaves it as
        // constructed.
        if (desc.width > 0 && desc.height > 0) element->SetSize(desc.width, desc.height);
        break;
      case PlateElementType::kFrame:
        element = std::make_unique<frame_element>(desc.image, desc.width, desc.height, false);
        break;
      case PlateElementType::kText: {
        auto text = std::make_unique<text_element>("", 0.0f, 0.0f, float(desc.width),
                                                   float(desc.height), 0u, desc.textColour);
        ApplyTextStyle(text.get(), desc.textStyle, false);
        element = std::move(text);
        break;
      }
    }
    element->SetHidden(true);
    // The slot borrows the raw pointer, so it is filled before the move below empties the
    // unique_ptr. It starts as changed so that the first commit after showing places it.
    slots[i] =
        PlateElementSlot{element.get(), desc.image, CPoint(desc.x, desc.y), CPoint(0, 0), true};
    owned[i] = std::move(element);
  }
}

std::int32_t TribeKindPicture(const CKokujin* tribe) {
  return tribe != nullptr ? tribe->GetStatusTextId(0) : map_plate::kNoImage;
}

std::int32_t PlateCrestPicture(const CMapObject& target) {
  // A valid clan record wins; the tribe's picture is used only when there is none.
  if (CSeiryoku* clan = target.GetSeiryoku(); IsValidRecord(clan))
    return clan->GetKamonPictureId(0);
  if (target.IsKokujinSide()) return TribeKindPicture(target.GetKokujin());
  return map_plate::kNoImage;
}

bool PlateWorldPosition(IMapMarkerView& view, const CMapObject* object, Vector4* out) {
  if (object == nullptr) return false;
  // A butai supplies its own world position and can fail to, which leaves the output untouched.
  // Other objects are converted from their map point.
  if (object->IsButai()) {
    WorldPoint at;
    if (!object->GetWorldPosition(at)) return false;
    *out = Vector4{at.x, at.y, at.z, 1.0f};
    return true;
  }
  *out = view.MapPointToWorld(object->GetPosition());
  return true;
}

draw_element* CMapPlate::Part(std::int32_t index) const {
  // Out-of-range indices give null here, whereas the slot helpers below index unchecked.
  return index >= 0 && index < PartCount() ? Element(index) : nullptr;
}

bool CMapPlate::ComputeScreenPosition(IMapMarkerView& view, CPoint* point) {
  Vector4 world;
  if (!PlateWorldPosition(view, target_, &world)) return false;
  MeasureDistance(view, world);
  *point = view.WorldToScreen(world);
  return true;
}

void CMapPlate::SetTarget(CMapObject* target) {
  if (target == target_) return;
  target_ = target;
  // ResetElements refills these only for a non-null target, so without clearing them here a plate
  // set to null would keep the old owner.
  clan_ = nullptr;
  tribe_ = nullptr;
}

void CMapPlate::SetScreenPoint(CPoint point) {
  if (point == platePoint_) return;
  platePoint_ = point;
  // Every element's position derives from the plate point, so all must be placed again.
  for (PlateElementSlot& slot : Slots()) slot.changed = true;
}

void CMapPlate::CommitChanges() {
  for (PlateElementSlot& slot : Slots()) {
    if (!slot.changed || slot.element == nullptr) continue;
    slot.changed = false;
    if (slot.element->IsHidden()) {
      // Placed again when it shows.
      slot.changed = true;
      continue;
    }
    // With the plate at x 100, an offset of 20 and an extra of 5, the element lands at 125.
    slot.element->SetPosition(float(platePoint_.x + slot.offset.x + slot.extra.x),
                              float(platePoint_.y + slot.offset.y + slot.extra.y));
    slot.element->Layout(nullptr);
  }
}

void CMapPlate::Draw() const {
  for (const PlateElementSlot& slot : Slots())
    if (slot.element != nullptr && !slot.element->IsHidden()) slot.element->Draw();
}

// Right and bottom edges are exclusive: a left of 10 and a width of 20 cover x 10 to 29.
bool CMapPlate::HitTest(CPoint point) const {
  CRect rect;
  return HitRect(&rect) && rect.left <= point.x && point.x < rect.right && rect.top <= point.y &&
         point.y < rect.bottom;
}

// Reads the element's current position, so a new screen point counts only after CommitChanges.
bool CMapPlate::HitRect(CRect* out) const {
  const draw_element* hit = HitElement();
  if (hit == nullptr || hit->IsHidden()) return false;
  const std::int32_t x = std::int32_t(hit->GetX());
  const std::int32_t y = std::int32_t(hit->GetY());
  *out = CRect(x, y, x + hit->GetWidth(), y + hit->GetHeight());
  return true;
}

bool CMapPlate::IsShown(std::int32_t index) const {
  const draw_element* element = Element(index);
  return element != nullptr && !element->IsHidden();
}

std::int32_t CMapPlate::ImageOf(std::int32_t index) const {
  return Slots()[std::size_t(index)].image;
}

bool CMapPlate::ResetElements(const CMapPlateManager& manager) {
  if (target_ != nullptr) {
    clan_ = target_->GetSeiryoku();
    tribe_ = target_->GetKokujin();
  }
  const bool faded = manager.IsFaded(target_);
  const std::uint8_t alpha = faded ? map_plate::kFadedAlpha : map_plate::kAlpha;
  std::int32_t index = 0;
  for (PlateElementSlot& slot : Slots()) {
    if (slot.element != nullptr) {
      slot.element->SetHidden(true);
      if (!KeepsAlpha(index)) slot.element->SetAlpha(alpha);
    }
    // Counts slots without an element too, keeping the index given to KeepsAlpha equal to the slot
    // number.
    ++index;
  }
  return faded;
}

void CMapPlate::ShowImage(std::int32_t index, std::int32_t image) {
  PlateElementSlot& slot = Slots()[std::size_t(index)];
  if (slot.image != image) {
    slot.image = image;
    // The cast is unchecked, so the index must name a slot holding an image_element.
    static_cast<image_element*>(slot.element)->SetImage(image);
    slot.changed = true;
  }
  Show(index);
}

void CMapPlate::Show(std::int32_t index) {
  PlateElementSlot& slot = Slots()[std::size_t(index)];
  // A hidden element may have missed commits, so becoming visible forces a new placement; one
  // already visible needs none.
  if (slot.element->IsHidden()) slot.changed = true;
  slot.element->SetHidden(false);
}

void CMapPlate::Hide(std::int32_t index) { Slots()[std::size_t(index)].element->SetHidden(true); }

void CMapPlate::Place(std::int32_t index, CPoint offset) {
  PlateElementSlot& slot = Slots()[std::size_t(index)];
  if (slot.offset == offset) return;
  slot.offset = offset;
  slot.changed = true;
}

// Kept apart from the offset, so a temporary shift can be changed or zeroed without losing the
// layout place.
void CMapPlate::SetExtra(std::int32_t index, CPoint extra) {
  PlateElementSlot& slot = Slots()[std::size_t(index)];
  if (slot.extra == extra) return;
  slot.extra = extra;
  slot.changed = true;
}

void CMapPlate::Resize(std::int32_t index, std::int32_t width, std::int32_t height) {
  PlateElementSlot& slot = Slots()[std::size_t(index)];
  // Compares with the element's live size, as the slot stores none.
  if (slot.element->GetWidth() == width && slot.element->GetHeight() == height) return;
  slot.element->SetSize(width, height);
  slot.changed = true;
}
