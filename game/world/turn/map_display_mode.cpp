// The process-wide map display mode record.
#include "game/world/turn/map_display_mode.h"

#include "game/save/system_config.h"
#include "game/world/turn/game_state.h"

#include <memory>

namespace {

// Owns the single display mode record in a function-local slot, which creation fills and deletion
// empties, and moves the overlay's state between its on and held words.
std::unique_ptr<CMapDisplayMode>& MapDisplayModeSlot() {
  static std::unique_ptr<CMapDisplayMode> record;
  return record;
}

}  // namespace

void CMapDisplayMode::ApplyProvinceInfoOption() {
  const bool option = CSystemConfig::GetInstance().GetOptions().Get(kProvinceInfoOption) != 0;
  provinceInfo_ = option && mode_ >= kFirstProvinceMode && mode_ <= kLastProvinceMode;
}

void CMapDisplayMode::Reset() {
  overlayOn_ = 0;
  markersBuilt_ = 0;
}

void CMapDisplayMode::HoldOverlay() {
  if (overlayOn_ != 1) return;
  // Normally 0 becomes 1 and ReleaseOverlay turns the overlay back on. If it was switched on again
  // during a hold, a second hold flips 1 to 0 and the release does nothing.
  overlayHeld_ ^= 1;
  overlayOn_ = 0;
}

void CMapDisplayMode::ReleaseOverlay() {
  if (overlayHeld_ != 1) return;
  overlayHeld_ = 0;
  overlayOn_ = 1;
}

bool CreateMapDisplayMode() {
  std::unique_ptr<CMapDisplayMode>& slot = MapDisplayModeSlot();
  if (slot) return false;
  slot = std::make_unique<CMapDisplayMode>();
  SetSavedOverlayWord(slot->OverlayWord());
  return true;
}

void DeleteMapDisplayMode() {
  std::unique_ptr<CMapDisplayMode>& slot = MapDisplayModeSlot();
  if (!slot) return;
  // The saver's pointer leads into the record, so it is withdrawn before the record is freed.
  SetSavedOverlayWord(nullptr);
  slot.reset();
}

CMapDisplayMode* GetMapDisplayMode() { return MapDisplayModeSlot().get(); }
