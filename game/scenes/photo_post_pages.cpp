#include "game/scenes/photo_post_pages.h"

#include <utility>

#include "game/save/screenshot_files.h"
#include "game/scenes/photo_post_scene.h"
#include "game/screens/photo/post_facebook_pages.h"

namespace {

// The scene's side of the pages: the chosen picture lives in its texts (folder, file name,
// side file) and its number (has a side file).
class CScenePhotoPostFlow final : public IPhotoPostFlow {
 public:
  explicit CScenePhotoPostFlow(CPhotoPostScene& owner) : owner_(owner) {}

  PhotoPostSelection& Selection() override {
    const auto& texts = owner_.PageTexts();
    selection_ = {texts[0], texts[1], texts[2], owner_.GetPageValue() != 0};
    return selection_;
  }
  bool HasSelection() override { return !owner_.PageTexts()[1].empty(); }
  void ShowPage(std::int32_t index) override {
    // What the browser chose goes to the scene before the photo page asks for it.
    owner_.PageTexts() = {selection_.folder, selection_.fileName, selection_.sideFile};
    owner_.SetPageValue(selection_.hasSideFile ? 1 : 0);
    owner_.SetPageIndex(index);
  }
  void Leave(std::int32_t) override { owner_.SetDone(true); }

 private:
  CPhotoPostScene& owner_;
  PhotoPostSelection selection_;
};

template <class Page>
class CProgramPhotoPage final : public Page, public IPhotoPage {
 public:
  template <class... Args>
  CProgramPhotoPage(widget* root, CPhotoPostScene& owner, Args&&... args)
      : Page(root, flow_, std::forward<Args>(args)...), owner_(owner), flow_(owner) {}
  ~CProgramPhotoPage() override { owner_.ForgetPage(this); }

  widget& GetPageWidget() override { return *this; }
  void OpenPage(std::int32_t flag) override { Page::Open(flag != 0); }
  void ClosePage(std::int32_t flag) override { Page::Close(flag != 0); }

 private:
  CPhotoPostScene& owner_;
  CScenePhotoPostFlow flow_;
};

}  // namespace

IPhotoPage* CreateProgramPhotoPage(std::int32_t index, widget* root, CPhotoPostScene& owner) {
  if (index == 0) {
    auto* page =
        new CProgramPhotoPage<CPostFacebookThumbnailCtrl>(root, owner, BuildScreenshotPath(""));
    page->Initialize();
    return page;
  }
  if (index == 1) {
    auto* page = new CProgramPhotoPage<CPostFacebookPhotoCtrl>(root, owner);
    page->Initialize();
    return page;
  }
  return nullptr;
}
