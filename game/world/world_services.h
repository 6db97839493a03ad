// What the world's whole-world passes show or leave to subsystems without code here: the
// game's UI state, the 3D map's object lists and displays, the field battle's placement
// counters, the post-load base-corps repair, the fader and the message box. The rules of
// those passes (route searches, province lists and reach, portrait assignments) are called
// directly.
//
// The UI and the map install one object that forwards to them. Every operation does
// nothing by default, which is also what runs while none is installed.
#pragma once

class CKyoten;
class CShisetsuObj;

class IWorldServices {
 public:
  // ---- life of the world
  // Closes the game's open panels and resets the game's UI state.
  virtual void ResetGameUi() {}

  // ---- clearing
  // Empties the 3D map's object lists.
  virtual void ClearMapObjectLists() {}
  // The per-game state of the field battle: its placement counters.
  virtual void ResetPerGameState() {}

  // ---- loading
  // Hands a building under construction to the map's construction-site display.
  virtual void RegisterConstructionSite(CShisetsuObj*) {}
  // Gives a base on the map its auxiliary object when it has none.
  virtual void EnsureKyotenAuxObject(CKyoten*) {}
  // Rebuilds the 3D object display manager's lists.
  virtual void RebuildMapDisplay() {}
  // The post-load repair of the links between bases and corps. No rule of this program
  // says what it mends: the corps of the independent bases (373..375) do not list their
  // bases, so a repair that makes every base's corps list it changes a loaded game.
  virtual void RepairKyotenGundanLinks() {}

  // ---- reporting a failed background save (the report itself is a message window of the
  // presentation seam)
  // Lets a running fade of the screen fader finish.
  virtual void WaitForFader() {}

 protected:
  ~IWorldServices() = default;
};

// Installs the services (null restores the defaults); returns the previous ones.
IWorldServices* SetWorldServices(IWorldServices* services);
IWorldServices& GetWorldServices();
