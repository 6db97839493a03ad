// Scene 26.
#include "game/scenes/photo_post_scene.h"

#include "game/core/scene_types.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_requests.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/ui/core/widget.h"

namespace {

// Initialised, neither finalised nor hidden.
bool IsPhotoPageActive(IPhotoPage* page) {
  // An empty slot counts as inactive, so CloseCurrentPage needs no null check of its own.
  if (page == nullptr) return false;
  const widget& w = page->GetPageWidget();
  return w.HasState(widget_state::kInitialized) &&
         (w.state & (widget_state::kFinalized | widget_state::kHidden)) == 0;
}

}  // namespace

CPhotoPostScene::CPhotoPostScene() : CGameScene(scene_type::kPhotoPost) {}

void CPhotoPostScene::OnActivate() {
  EnsureStartupScreenRoot();
  // GetUiRoot answers with a root still waiting to be installed, so the pages can be built under
  // it before the manager's next update.
  CreatePages(CSceneManager::Instance().GetUiRoot());
  pageIndex_ = 0;
  done_ = 0;
}

void CPhotoPostScene::CreatePages(widget* root) {
  for (std::int32_t i = 0; i < kPageCount; ++i) {
    IPhotoPage*& slot = pages_[static_cast<std::size_t>(i)];
    if (slot != nullptr) continue;
    slot = GetSceneScreenSeams().CreatePhotoPage(i, root, *this);
    // A hidden page fails IsPhotoPageActive, which makes the next Update open page 0 and leaves
    // page 1 waiting until the index selects it.
    if (slot != nullptr) slot->GetPageWidget().SetHidden(true);
  }
}

void CPhotoPostScene::Update() {
  if (done_ != 0) {
    EndScene();
    return;
  }
  IPhotoPage* page = GetPage(pageIndex_);
  if (page == nullptr) {
    // Only the flag is set here, so a missing page ends the scene one update later than a page
    // that sets the flag itself.
    done_ = 1;
    return;
  }
  if (!IsPhotoPageActive(page)) page->OpenPage(1);
}

void CPhotoPostScene::CloseCurrentPage() {
  IPhotoPage* page = GetPage(pageIndex_);
  if (IsPhotoPageActive(page)) page->ClosePage(0);
}

// The slots are plain pointers. One left on a destroyed page would dangle, and CreatePages would
// take it for filled and skip it.
void CPhotoPostScene::ForgetPage(const IPhotoPage* page) {
  for (IPhotoPage*& slot : pages_)
    if (slot == page) slot = nullptr;
}

bool CPhotoPostScene::SetPageIndex(std::int32_t index) {
  if (index < 0 || index >= kPageCount) return false;
  pageIndex_ = index;
  return true;
}

IPhotoPage* CPhotoPostScene::GetPage(std::int32_t index) const {
  // The index is -1 until the first activation, and the range check turns that into null.
  return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

CPhotoPostScene* GetPhotoPostScene() {
  CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
  if (scene == nullptr || scene->GetType() != scene_type::kPhotoPost) return nullptr;
  return dynamic_cast<CPhotoPostScene*>(scene);
}
