// The two pages of the photo-posting scene, which take turns: the thumbnail browser lists the
// screenshot folder's pictures six at a time on four tabs ("All", "Creation", "Advance",
// "Screenshot") with a preview, the file name and the head of its side file; the photo page
// shows the chosen picture under the photo mode in its posting kind. The scene that owns
// them answers IPhotoPostFlow: the picture chosen, the page to show and the end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/save/screenshot_files.h"
#include "game/screens/photo/screenshot_browser_list.h"
#include "game/screens/startup/startup_base_ctrl.h"

class CSnsCtrl;
class frame_widget;
class framed_text_widget;
class image_button;
class photo_element;
class scrollbar;
class tab_widget;

// The chosen picture, handed from the browser to the photo page.
struct PhotoPostSelection {
  std::string folder;
  std::string fileName;
  std::string sideFile;
  bool hasSideFile = false;
};

class IPhotoPostFlow {
 public:
  virtual PhotoPostSelection& Selection() = 0;
  virtual bool HasSelection() = 0;
  // 0 the browser, 1 the photo page.
  virtual void ShowPage(std::int32_t index) = 0;
  // Ends the scene with the return code.
  virtual void Leave(std::int32_t returnCode) = 0;

 protected:
  ~IPhotoPostFlow() = default;
};

namespace photo_pages {
// The return code of a scene ended by the browser (an empty folder or Back).
inline constexpr std::int32_t kLeaveCode = 31;
inline constexpr std::int32_t kGuideMsg = 19533;
inline constexpr std::int32_t kFirstTabLabel = 186;
inline constexpr std::int32_t kPanelImage = 30168;
inline constexpr std::int32_t kRuleImage = 30127;
inline constexpr std::int32_t kTitleImage = 31439;
inline constexpr std::int32_t kThumbnailLabelStyle = 57;
// Pictures fill their box keeping their aspect; the bands stay transparent.
inline constexpr std::uint32_t kClearBands = 0x000000FFu;
}  // namespace photo_pages

// "%d/%02d/%02d %02d:%02d:%02d" of a file time (a thumbnail's label).
std::string FormatThumbnailStamp(const CalendarTime& time);
// The name part of a path (after the last '/', '\' or ':', at most 256 characters).
std::string PictureFileName(const std::string& path);

class CPostFacebookThumbnailCtrl : public CStartupBaseCtrl {
 public:
  CPostFacebookThumbnailCtrl(widget* parent, IPhotoPostFlow& flow, std::string folder);
  ~CPostFacebookThumbnailCtrl() override;

  void Initialize() override;
  void Update() override;
  void Draw() override;
  void OnMouseWheel(const input_event& event) override;
  void Open(bool animate) override;
  void OnCloseDone() override;
  // The back command: closes the page and ends the scene. The start-up screen's back (a
  // right click with option 43, Backspace) is the page's back.
  void Back(bool playSound);
  void Cancel() override { Back(true); }
  bool FollowsScreenBack() const override { return true; }

  // The thumbnail of the slot was clicked.
  void ChooseSlot(std::int32_t slot);
  // Shows the slot's picture in the preview (forced: also when it is current).
  void SelectSlot(std::int32_t slot, bool forced);
  void SelectTab(std::int32_t tab);
  void ScrollTo(std::int32_t position);

  const std::vector<ScreenshotEntry>& Entries() const { return entries_; }
  const ScreenshotEntryList& Filtered() const { return filtered_; }
  const VisibleScreenshots& Visible() const { return visible_; }
  const ScreenshotScrollRange& Range() const { return range_; }
  const ScreenshotEntry* Current() const { return current_; }
  std::string GetName() const;
  std::string GetDescription() const;
  image_button* GetThumbnailButton(std::int32_t slot) const { return buttons_[std::size_t(slot)]; }

 private:
  bool Rescan();
  void Refilter();
  void RefreshThumbnails();
  void ReleaseThumbnails();
  void ShowEntry(const ScreenshotEntry* entry);

  IPhotoPostFlow& flow_;
  std::string folder_;
  CPoint panelAt_{0, 0};
  frame_widget* panel_ = nullptr;
  tab_widget* tabs_ = nullptr;
  scrollbar* scroll_ = nullptr;
  framed_text_widget* name_ = nullptr;
  framed_text_widget* description_ = nullptr;
  std::unique_ptr<photo_element> preview_;
  std::array<image_button*, screenshot_browser::kVisibleEntries> buttons_{};
  std::array<std::unique_ptr<photo_element>, screenshot_browser::kVisibleEntries> thumbnails_;
  std::vector<ScreenshotEntry> entries_;
  ScreenshotEntryList filtered_;
  VisibleScreenshots visible_{};
  ScreenshotScrollRange range_;
  const ScreenshotEntry* current_ = nullptr;
  std::int32_t selectedSlot_ = 0;
  std::int32_t lastTab_ = 0;
  std::int32_t lastScroll_ = 0;
  bool built_ = false;
};

class CPostFacebookPhotoCtrl : public CStartupBaseCtrl {
 public:
  CPostFacebookPhotoCtrl(widget* parent, IPhotoPostFlow& flow);
  ~CPostFacebookPhotoCtrl() override;

  void Initialize() override;
  void Update() override;
  void Draw() override;
  void Open(bool animate) override;
  // The back command: the photo mode closes and the browser shows again; also the start-up
  // screen's back.
  void Back(bool playSound);
  void Cancel() override { Back(true); }
  bool FollowsScreenBack() const override { return true; }

  CSnsCtrl* GetPhotoMode() const { return photo_; }
  bool IsPictureLoaded() const { return loaded_; }

 private:
  IPhotoPostFlow& flow_;
  CSnsCtrl* photo_ = nullptr;
  std::unique_ptr<photo_element> picture_;
  PhotoPostSelection selection_;
  bool loaded_ = false;
  bool cancelled_ = false;
};
