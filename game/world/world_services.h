// What the world's whole-world passes ask of the subsystems around it: the game's UI
// state, the save folder, the map's 3D object lists, the route search, the
// engagement registry, the map graph, the corps remark board, the deferred base refresh,
// the province state, the fader and the message box.
//
// Each subsystem's part is filled in as that subsystem exists; the program installs one
// object that forwards to them. Every operation does nothing by default, which is also
// what runs while none is installed.
#pragma once

class CKuni;
class CKyoten;
class CShisetsuObj;

class IWorldServices {
 public:
  // ---- life of the world
  // With the tables: the engagement registry's allocator, the map graph from its data
  // file, the route search's working memory.
  virtual void AllocateServices() {}
  // With the tables, in reverse: route search, map graph, engagement registry.
  virtual void ReleaseServices() {}
  // Closes the game's open panels and resets the game's UI state.
  virtual void ResetGameUi() {}
  // The save-folder set-up of the save subsystem.
  virtual void SetUpSaveFolder() {}

  // ---- clearing
  // Switches the deferred base refresh off (true) or back on (false).
  virtual void SetRefreshSuppressed(bool) {}
  // Empties the 3D map's object lists.
  virtual void ClearMapObjectLists() {}
  // The per-game state outside the world: the field-battle placement counters, the
  // engagement registry, the map graph's dynamic state and the corps remark board.
  virtual void ResetPerGameState() {}

  // ---- loading
  // Resets the route search's working state.
  virtual void ResetRouteSearch() {}
  // Hands a building under construction to the map's construction-site display.
  virtual void RegisterConstructionSite(CShisetsuObj*) {}
  // Gives a base on the map its auxiliary object when it has none.
  virtual void EnsureKyotenAuxObject(CKyoten*) {}
  // Rebuilds each province's cached list.
  virtual void RebuildKuniLists() {}
  // Rebuilds the 3D object display manager's lists and the map graph's caches.
  virtual void RebuildMapDisplay() {}
  // Refreshes the state of one province.
  virtual void RefreshKuni(CKuni*) {}
  // The post-load repair of the links between bases and corps.
  virtual void RepairKyotenGundanLinks() {}
  // Applies the custom portrait assignments to the officers.
  virtual void ApplyPortraitAssignments() {}

  // ---- reporting a failed background save
  // Lets a running fade of the screen fader finish.
  virtual void WaitForFader() {}
  virtual void ShowMessageBox(const char*) {}

 protected:
  ~IWorldServices() = default;
};

// Installs the services (null restores the defaults); returns the previous ones.
IWorldServices* SetWorldServices(IWorldServices* services);
IWorldServices& GetWorldServices();
