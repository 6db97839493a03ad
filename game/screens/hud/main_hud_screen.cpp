// The HUD screen base.
#include "game/screens/hud/main_hud_screen.h"

#include "game/screens/guide/shortcut_keys.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/view/info/situation_landmarks.h"
#include "game/ui/map/hover_manager.h"

namespace {

// The landmarks leave the screen before it goes: they never go with its children.
void DetachLandmarksFrom(const CGameViewScreen* screen) {
  CLogLandmarkManager* landmarks = GetLogLandmarks();
  // The manager may by now belong to another screen, so it is detached only while this screen
  // still holds it; a screen that goes late must not strip the one that took over.
  if (landmarks != nullptr && landmarks->Screen() == screen) landmarks->Detach();
  CSituationLandmarkManager* situations = GetSituationLandmarks();
  if (situations != nullptr && situations->Parent() == screen) situations->Detach();
}

}  // namespace

// Goes through the same steps as Finalize except the game view's own; each step first tests who
// the parent is, so nothing is taken from a screen that has attached the HUD since.
CMainHudScreen::~CMainHudScreen() {
  DetachLandmarksFrom(this);
  if (hover_manager* hover = GetHoverManager(); hover != nullptr && hover->GetParent() == this)
    hover->Detach();
  CMainHud& hud = GetMainHud();
  // IsBuilt has to come first: it keeps Root() from being dereferenced while there is no built
  // HUD.
  if (hud.IsBuilt() && hud.Root()->GetParent() == this) hud.AttachTo(nullptr);
}

// The game view is set up before anything is hung under it. The HUD is attached unconditionally,
// while the three managers are optional and skipped when null.
void CMainHudScreen::Initialize() {
  CGameViewScreen::Initialize();
  GetMainHud().AttachTo(this);
  if (hover_manager* hover = GetHoverManager()) hover->AttachTo(this);
  if (CLogLandmarkManager* landmarks = GetLogLandmarks()) landmarks->AttachToScreen(this);
  if (CSituationLandmarkManager* situations = GetSituationLandmarks()) situations->AttachTo(this);
}

void CMainHudScreen::Finalize() {
  DetachLandmarksFrom(this);
  // The hover manager outlives the screen: it never goes with the screen's children.
  if (hover_manager* hover = GetHoverManager(); hover != nullptr && hover->GetParent() == this)
    hover->Detach();
  CMainHud& hud = GetMainHud();
  if (hud.IsBuilt() && hud.Root()->GetParent() == this) hud.AttachTo(nullptr);
  // Comes last, so the shared pieces have already left when the game view finalizes itself.
  CGameViewScreen::Finalize();
}

void CMainHudScreen::Update() {
  GetMainHud().UpdateForceGauges();
  if (CTopBar* bar = GetMainHud().TopBar()) bar->RefreshIfShown();
  CGameViewScreen::Update();
  // The holder test keeps a screen from stepping landmarks that are attached to another one.
  if (CLogLandmarkManager* landmarks = GetLogLandmarks();
      landmarks != nullptr && landmarks->Screen() == this)
    landmarks->Update();
  if (CSituationLandmarkManager* situations = GetSituationLandmarks();
      situations != nullptr && situations->Parent() == this)
    situations->Update();
}

void CMainHudScreen::OnKey(const input_event& event, bool repeat) {
  // The shortcut handler sees only the event, not the repeat flag, and its outcome does not hold
  // the key back from the game view.
  HandleShortcutKey(event);
  CGameViewScreen::OnKey(event, repeat);
}
