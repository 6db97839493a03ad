// The recorder and the installers of the game-view screens' seams.
#include "game/screens/game_view_seams.h"

#include <string>

#include "game/ui/core/widget.h"

namespace {

// Keeps one replaceable pointer per seam interface and answers from a single shared recorder while
// none is installed. The Set functions swap a pointer and hand back the previous one; the Get
// functions look the pointer up on each call. The recorder's methods turn requests into journal
// lines and field changes, and its queries answer from those same fields.
template <class Seams>
Seams*& InstalledGameViewSeam() {
  // Each interface type gets its own static, so the four are installed independently. The slot is
  // returned by reference because the exchange writes through it.
  static Seams* installed = nullptr;
  return installed;
}

template <class Seams>
Seams* ExchangeGameViewSeam(Seams* seams) {
  // A null result means the recorder was answering; passing that null back in restores it.
  Seams* previous = InstalledGameViewSeam<Seams>();
  InstalledGameViewSeam<Seams>() = seams;
  return previous;
}

template <class Seams>
Seams& CurrentGameViewSeam() {
  Seams* installed = InstalledGameViewSeam<Seams>();
  // A reference taken before an exchange still names the old answers, so a caller that keeps one
  // does not see the change.
  return installed != nullptr ? *installed : GetGameViewSeamRecorder();
}

}  // namespace

void CGameViewSeamRecorder::SetZoomOutLimit(bool on) {
  zoom_out_limited = on;
  Note(on ? "zoom limit on" : "zoom limit off");
}

void CGameViewSeamRecorder::SetInfoPanelsVisible(bool visible) {
  info_panels_visible = visible;
  Note(visible ? "info panels shown" : "info panels hidden");
}

bool CGameViewSeamRecorder::IsMapCellValid(CPoint, CPoint* out) {
  // For an invalid cell the caller's point is left untouched.
  if (map_cell_valid && out != nullptr) *out = cell;
  return map_cell_valid;
}

void CGameViewSeamRecorder::HandleViewKey(std::uint32_t key, bool repeat) {
  // Key 32 held down is noted as "view key 32 repeat".
  Note("view key " + std::to_string(key) + (repeat ? " repeat" : ""));
}

void CGameViewSeamRecorder::RefreshParts(std::int32_t mask) {
  Note("hud refresh " + std::to_string(mask));
}

void CGameViewSeamRecorder::ShowParts(std::int32_t mask) {
  Note("hud show " + std::to_string(mask));
}

void CGameViewSeamRecorder::ClearCurrentCmdTarget() {
  base_target = nullptr;
  unit_target = nullptr;
  Note("target clear");
}

widget* CGameViewSeamRecorder::CreateCommandPanel(std::int32_t, widget* parent) {
  if (!make_panels) return nullptr;
  return new widget(parent, 0, 0, 0, 0, 0);
}

void CGameViewSeamRecorder::RegisterPanel(std::int32_t command, widget*) {
  registered.push_back(command);
}

void CGameViewSeamRecorder::ClearSelectedTarget() {
  // Changes the same fields as ClearCurrentCmdTarget; only the journal text tells which interface
  // was asked.
  base_target = nullptr;
  unit_target = nullptr;
  Note("context target clear");
}

void CGameViewSeamRecorder::SetBaseTarget(CKyoten* base) {
  base_target = base;
  // Setting one kind of target drops the other, so these setters never leave both a base and a
  // unit.
  unit_target = nullptr;
  Note("base target");
}

void CGameViewSeamRecorder::SetUnitTarget(CButai* unit) {
  unit_target = unit;
  base_target = nullptr;
  Note("unit target");
}

IGameViewSeams* SetGameViewSeams(IGameViewSeams* seams) { return ExchangeGameViewSeam(seams); }
IGameViewSeams& GetGameViewSeams() { return CurrentGameViewSeam<IGameViewSeams>(); }
IHudSeams* SetHudSeams(IHudSeams* seams) { return ExchangeGameViewSeam(seams); }
IHudSeams& GetHudSeams() { return CurrentGameViewSeam<IHudSeams>(); }
IPanelFactorySeams* SetPanelFactorySeams(IPanelFactorySeams* seams) {
  return ExchangeGameViewSeam(seams);
}
IPanelFactorySeams& GetPanelFactorySeams() { return CurrentGameViewSeam<IPanelFactorySeams>(); }
IRunSceneSeams* SetRunSceneSeams(IRunSceneSeams* seams) { return ExchangeGameViewSeam(seams); }
IRunSceneSeams& GetRunSceneSeams() { return CurrentGameViewSeam<IRunSceneSeams>(); }

CGameViewSeamRecorder& GetGameViewSeamRecorder() {
  static CGameViewSeamRecorder recorder;
  return recorder;
}
