// The map display mode's state: which display mode (0..24) the strategy map under the HUD
// is in, the player's overlay switch with the copy a command holds while it hides the
// overlay, and the clan and corps that list screens leave for the map. One record for the
// process, created at start-up; the game state saves its overlay word with every game.
// Applying the mode to the information panels, markers and lines each frame is the HUD's
// (game/screens/hud/map_display_mode_apply.h, which defines the frame and those members).
#pragma once

#include <cstdint>

class CGundan;
class CSeiryoku;
struct MapDisplayFrame;

class CMapDisplayMode {
 public:
  // Modes 0..24 have a handler; any other mode applies none.
  static constexpr std::int32_t kModeCount = 25;

  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t mode) { mode_ = mode; }
  bool IsOverlayOn() const { return overlayOn_ != 0; }
  void SetOverlayOn(bool on) { overlayOn_ = on ? 1 : 0; }
  bool IsOverlayHeld() const { return overlayHeld_ != 0; }
  bool AreMarkersBuilt() const { return markersBuilt_ != 0; }
  void SetMarkersBuilt(bool on) { markersBuilt_ = on ? 1 : 0; }

  // Whether the time-running screen lists the provinces: the common bar's province toggle
  // with system option 64 sets it (not saved).
  bool IsProvinceInfoShown() const { return provinceInfo_; }
  void SetProvinceInfoShown(bool on) { provinceInfo_ = on; }
  // The province list's switch from the active system option 64: on while the option is on
  // and the mode is one of the province modes 16..19. The common bar applies it as its
  // toggles change the mode, the play configuration as it closes.
  static constexpr std::int32_t kProvinceInfoOption = 64;
  static constexpr std::int32_t kFirstProvinceMode = 16;
  static constexpr std::int32_t kLastProvinceMode = 19;
  void ApplyProvinceInfoOption();

  CSeiryoku* GetSubjectClan() const { return subjectClan_; }
  void SetSubjectClan(CSeiryoku* clan) { subjectClan_ = clan; }
  CGundan* GetSubjectCorps() const { return subjectCorps_; }
  void SetSubjectCorps(CGundan* corps) { subjectCorps_ = corps; }

  // The overlay off and the markers taken down (rebuilt by the next application).
  void Reset();
  // A command that hides the overlay while it is open: with the overlay on, the held word
  // flips and the overlay goes off.
  void HoldOverlay();
  // The command closes: a held overlay comes back on.
  void ReleaseOverlay();

  // The saved word (the game state transfers it right before the saved display mode).
  std::int32_t* OverlayWord() { return &overlayOn_; }

  // ---- the per-frame application (the HUD's)
  // The current mode's handler at the frame's zoom level, then the marker layer's show
  // switch from system option 62.
  void Apply(const MapDisplayFrame& frame);
  // With on: the base markers built, the marker layer on and the markers built; otherwise
  // the layer cleared and off and the markers not built.
  void CommitMarkers(const MapDisplayFrame& frame, bool on);
  // At zoom level 4 outside mode 2: every base on the map by its owner's relation to the
  // player (enemy, other, own), scaled by its soldiers; else the marker layer cleared.
  void BuildBaseMarkers(const MapDisplayFrame& frame) const;

 private:
  std::int32_t overlayOn_ = 0;
  std::int32_t overlayHeld_ = 0;
  std::int32_t markersBuilt_ = 0;
  std::int32_t mode_ = 0;
  CSeiryoku* subjectClan_ = nullptr;
  CGundan* subjectCorps_ = nullptr;
  bool provinceInfo_ = false;
};

// At start-up: creates the record with every field 0 and hands its overlay word to the game
// state's saver; nothing when it exists. Returns true when this call created it.
bool CreateMapDisplayMode();
// At shutdown: frees the record; the game state saves 0 for the word again.
void DeleteMapDisplayMode();
// The record; null before CreateMapDisplayMode and after DeleteMapDisplayMode.
CMapDisplayMode* GetMapDisplayMode();
