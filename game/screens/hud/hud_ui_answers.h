// The program's answers, from the game view and the HUD, to the seams the map's interface
// pieces and the dialogs declare; each layer sits over the answers installed before it and
// answers only its own requests:
//
//  - CGameViewMapUiSeams (IMapUiSeams): the game view, its camera and projection, its
//    selection and hover targets, the scene type, the HUD's modal state and the input lock,
//    the top bar's bottom, the command menu's top, whether the war council is open (its
//    popup band), the base panel's quick command, the pending unit order (one army-unit
//    command slot) and the council's selection and order notes; the map models go on to the
//    layer below;
//  - CGameViewDialogSeams (IDialogSeams): the main game screen and its camera (distance, moves,
//    zoom, a stack of saved states) and map points on the stage's ground;
//  - CGameViewDataListSeams (IDataListSeams): the HUD's disabling and refresh, the map
//    highlight (the display mode record's subject clan and corps) and the map view the data
//    list picks on (its active sub-panel, its hover target, its overlay mode, its frame and its
//    input); the details and log panels and the selection flags go on.
#pragma once

#include <vector>

#include "game/map/view/map_camera.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/hud/pending_unit_order.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/map/map_ui_seams.h"

class CGameViewMapUiSeams final : public CForwardingMapUiSeams {
 public:
  using CForwardingMapUiSeams::CForwardingMapUiSeams;

  bool HasGameView() override;
  map_camera_view GetCamera() override;
  CPoint WorldToScreen(const gfx9::D3DXVECTOR3& point) override;
  // The view's map target, and the object its selection holds now.
  CMapObject* GetSelectedObject() override;
  CMapObject* GetCurrentObject() override;
  // The hover manager's unit and base are the current scene's command target, which a click
  // on the map selects (the running month hides the information panels, so the mouse alone
  // moves no hover target there); clearing them releases that target.
  CButai* GetHoveredUnit() override;
  CKyoten* GetHoveredBase() override;
  void ClearHoverTargets() override;
  int32_t GetCurrentSceneType() override;
  // The map's name plates: an object's plate rectangle on the screen, and the hover manager
  // as the receiver of a click on the plate of the base it holds (it registers every frame
  // the base stays its base with the base panel closed).
  bool GetNamePlate(const CMapObject* object, CRect* out) override;
  void RegisterPlateClick(const CKyoten* base) override;
  // A left click at the point on the registered base's plate, while that base is still the
  // manager's and its base panel is closed, shows the base panel for it; false otherwise.
  bool ClickNamePlate(CPoint point);
  // The top bar's screen bottom (0 while it is not shown) and whether its tutorial line
  // pushes what stands under it further down.
  int32_t GetHudTopBarBottom() override;
  bool IsHudTopBarPushed() override;
  // A HUD popup list is open.
  bool IsHudModal() override;
  // A game dialog locks the map, or a command's map pick (or a march route's) takes its
  // input: the pick then sets the mouse cursor itself, and the hover rule leaves it.
  bool IsScreenInputLocked() override;
  // The screen top of the HUD's command menu once the HUD is built.
  int32_t GetHudCommandMenuTop() override;
  // The war council panel is the active command: the popup's band is its.
  bool IsWarCouncilOpen(CRect* bounds) override;
  // The council hears the base panel close (its pending sortie goes out), the unit the base's
  // quick command sent out (the scene's command target), and a movement order given to the
  // selected unit (its planned route is dropped).
  void ResetWarCouncilSelection() override;
  void UpdateWarCouncilSelection(const CKyoten* base) override;
  void TellWarCouncilOrder(int32_t kind) override;
  // The base panel's quick command is the sortie menu's: its test is the sortie's at the
  // troop share of option 36, its kinds the menu's items.
  int32_t TestBaseQuickCommand(const CKyoten* base) override;
  void RunBaseQuickCommand(int32_t kind, CKyoten* base, std::vector<CBushou*>& officers) override;
  // The base panel's list is the category data list of officers, on the panel's officers.
  void RunBaseOfficerList(CKyoten* base, const std::vector<CBushou*>& officers) override;
  // The pending unit order: kinds are the army-unit commands.
  bool IsOrderAllowed(const CButai* unit, int32_t kind) override;
  void StartPendingOrder(int32_t kind, const CButai* unit) override;
  void CancelPendingOrder() override;
  bool AdvancePendingOrder(int32_t kind, const CButai* unit) override;
  const CPendingUnitOrder& PendingOrder() const { return pending_; }

 private:
  CPendingUnitOrder pending_;
  const CKyoten* plateClickBase_ = nullptr;
};

class CGameViewDialogSeams final : public CForwardingDialogSeams {
 public:
  using CForwardingDialogSeams::CForwardingDialogSeams;

  bool HasMainGameScreen() override;
  float GetCameraDistance() override;
  // Frames of 60 a second; an angle below 0 keeps the yaw, a distance below 0 the distance.
  void StartCameraMoveTo(int32_t frames, const gfx9::D3DXVECTOR3& position, float distance,
                         float angle, bool flag) override;
  void StartCameraZoom(int32_t frames, float distance, bool flag) override;
  bool IsCameraMoving() override;
  void PushCameraState() override;
  // The camera glides back to the state last pushed over ms milliseconds.
  void PopCameraState(int32_t ms, int32_t flag) override;
  // On the stage's ground (its surface with flag set); (x, 0, z) without a stage.
  gfx9::D3DXVECTOR3 MapPointToWorld(MapPoint point, bool flag) override;

 private:
  std::vector<MapCameraState> saved_;
};

class CGameViewDataListSeams final : public CForwardingDataListSeams {
 public:
  using CForwardingDataListSeams::CForwardingDataListSeams;

  // The HUD's root layer hidden or shown.
  void SetMainHudDisabled(bool disabled) override;
  // Every HUD part rebuilds what it shows.
  void RefreshHudWidgets() override;
  // The display mode record's subjects (the layer below without the record).
  void SetHighlightedClan(CSeiryoku* clan) override;
  CSeiryoku* GetHighlightedClan() override;
  void SetHighlightedCorps(CGundan* corps) override;
  CGundan* GetHighlightedCorps() override;
  void SetMapActivePanel(CGameViewSubPanel* panel) override;
  CGameViewSubPanel* GetMapActivePanel() override;
  CMapObject* GetMapHoveredObject() override;
  void SetMapOverlay(bool on) override;
  // While the list's modal loop runs, the game view's frame runs from here.
  void UpdateMapView() override;
  void HandleMapInput(map_view_input kind, const input_event& event) override;
};

// Puts the three layers over the installed answers (once) and takes them away again.
void InstallGameViewUiAnswers();
void RemoveGameViewUiAnswers();
// The installed answers' ClickNamePlate; false while none are installed.
bool ClickMapNamePlate(CPoint point);
