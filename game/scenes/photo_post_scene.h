// CPhotoPostScene, scene 26: the two-page photo-posting flow reached from the start menu.
// Activation makes the start-up screen the root, creates the missing pages hidden and starts
// at page 0; each update opens the current page again whenever it is closed, until a page
// sets the done flag, and the next update then ends the scene. Done is set from
// construction, so an update before the first activation ends the scene at once, and a
// missing current page (or an index above 1) ends it too. The scene keeps its pages across
// activations; a destroyed page forgets itself (ForgetPage) and is made again at the next
// activation. The two pages hand each other three texts and a number through the scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/scenes/game_scene.h"

class widget;

// A page of the photo-posting flow, as the scene drives it (the start-up screen's page base).
class IPhotoPage {
 public:
  virtual widget& GetPageWidget() = 0;
  virtual void OpenPage(std::int32_t flag) = 0;
  virtual void ClosePage(std::int32_t flag) = 0;

 protected:
  ~IPhotoPage() = default;
};

class CPhotoPostScene final : public CGameScene {
 public:
  static constexpr std::int32_t kPageCount = 2;

  CPhotoPostScene();

  void OnActivate() override;
  void Update() override;

  // Creates page 0 then page 1 under root where the slot is empty, each hidden.
  void CreatePages(widget* root);
  // The start-up screen closing its sub-screens: the current page, when active, is closed.
  void CloseCurrentPage();
  // Empties every slot that holds the page (a page's destructor calls it).
  void ForgetPage(const IPhotoPage* page);

  std::int32_t GetPageIndex() const { return pageIndex_; }
  // Only 0 or 1; another index is refused (false).
  bool SetPageIndex(std::int32_t index);
  bool IsDone() const { return done_ != 0; }
  void SetDone(bool on) { done_ = on ? 1 : 0; }
  IPhotoPage* GetPage(std::int32_t index) const;

  // What the pages hand to each other.
  std::array<std::string, 3>& PageTexts() { return texts_; }
  std::int32_t GetPageValue() const { return value_; }
  void SetPageValue(std::int32_t value) { value_ = value; }

 private:
  std::int32_t pageIndex_ = -1;
  std::int32_t done_ = 1;
  std::array<std::string, 3> texts_;
  std::int32_t value_ = 0;
  std::array<IPhotoPage*, kPageCount> pages_{};
};

// The current scene when it is the photo-posting scene, else null (also named
// GetSceneOfType26).
CPhotoPostScene* GetPhotoPostScene();
inline CPhotoPostScene* GetSceneOfType26() { return GetPhotoPostScene(); }
