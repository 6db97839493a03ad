// CCloseScene: ends the program.
#include "game/scenes/close_scene.h"

#include "game/core/scene_types.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/win/window.h"

// Entering the scene runs the base entry first, then destroys the application's window; without an
// application object or live window, nothing more happens.
CCloseScene::CCloseScene() : CGameScene(scene_type::kClose) {}

void CCloseScene::OnEnter() {
  CGameScene::OnEnter();
  od3d_app* app = od3d_app::GetInstance();
  if (app != nullptr && app->m_hwnd != nullptr && plat::win::IsWindow(app->m_hwnd))
    plat::win::DestroyWindow(app->m_hwnd);
}
