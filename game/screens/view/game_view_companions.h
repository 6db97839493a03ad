// The parts that run with every game-view screen's frame but belong to other parts of the
// HUD: the on-map label overlay, the officers' speech balloons, the photo-posting control,
// the field battle's 2D layer, the two map-focus controllers of the command screens and the
// assistant list. Each is a small interface; a part that exists puts itself into the one
// table while it lives, and every step of the game view skips a missing one, so the frame
// runs the same with none of them.
#pragma once

#include <array>
#include <cstdint>

#include "lib/owinsys/types/geometry.h"

class CGameViewScreen;

// The labels over map objects.
class IMapLabelOverlay {
 public:
  virtual void OnScreenCreated(CGameViewScreen& screen) = 0;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  // The clicks the labels took this frame are forgotten (a drag ended over them).
  virtual void ClearClickList() = 0;

 protected:
  ~IMapLabelOverlay() = default;
};

// The officers' speech balloons over the map (CGaikouHentouManager).
class IReplyWindows {
 public:
  virtual void Update() = 0;
  virtual void PostUpdate() = 0;
  virtual void Draw() = 0;
  // A right-button release at the screen point.
  virtual void OnRightClick(CPoint point) = 0;
  virtual void CloseAll() = 0;

 protected:
  ~IReplyWindows() = default;
};

// The photo-posting control.
class IPhotoControl {
 public:
  virtual void Update() = 0;
  virtual void PreDraw() = 0;
  virtual void Draw() = 0;

 protected:
  ~IPhotoControl() = default;
};

// The field battle's layer over the map.
class IFieldBattleLayer {
 public:
  virtual void OnPostUpdate() = 0;
  virtual void Draw2D() = 0;

 protected:
  ~IFieldBattleLayer() = default;
};

// A command screen's map-focus controller.
class IMapFocusController {
 public:
  virtual void Attach(CGameViewScreen& screen) = 0;
  virtual void Detach() = 0;
  virtual void Update() = 0;

 protected:
  ~IMapFocusController() = default;
};

// The assistant's list of suggestions.
class IAssistList {
 public:
  // A popup of the list is open (a right release then goes to it, not to the map).
  virtual bool HasOpenPopup() = 0;

 protected:
  ~IAssistList() = default;
};

struct GameViewCompanions {
  IMapLabelOverlay* labels = nullptr;
  IReplyWindows* replies = nullptr;
  IPhotoControl* photo = nullptr;
  IFieldBattleLayer* battleLayer = nullptr;
  std::array<IMapFocusController*, 2> focus{nullptr, nullptr};
  IAssistList* assist = nullptr;
};

// The one table; every entry null until its part exists.
GameViewCompanions& GetGameViewCompanions();
