/*
 * Runs the two pages of the photo-posting screen: a browser over the saved screenshots, and a page
 * that shows the chosen picture behind the posting controls. The browser narrows entries_ to
 * filtered_ by tab and to visible_ by scroll position, reloading the thumbnails each time. A click
 * fills the flow's selection, which the photo page reads when it opens. Both pages tell the flow
 * where to go before they close. Widgets sit relative to their parent, while pictures are
 * photo_elements drawn by the pages themselves.
 */
#include "game/screens/photo/post_facebook_pages.h"

#include <cstdio>

#include "game/resource/get_msg.h"
#include "game/resource/label_tables.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/elements/photo_element.h"
#include "game/ui/lists/scrollbar.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

constexpr CSize kPbPanelSize{788, 430};
constexpr CSize kPbHeaderSize{788, 76};
constexpr std::int32_t kPbHeaderY = 46;
constexpr CPoint kPbRuleAt{14, 39};
constexpr CSize kPbRuleSize{760, 2};
constexpr CPoint kPbTitleAt{14, 7};
constexpr CSize kPbTitleSize{372, 32};
constexpr std::int32_t kPbGuideY = 95;
constexpr CPoint kPbTabsAt{14, 27};
constexpr CSize kPbTabsSize{396, 28};
constexpr std::int32_t kPbTabHeight = 28;
struct PbTabRow {
  std::int32_t pageWidth;
  std::int32_t buttonWidth;
};
constexpr PbTabRow kPbTabs[screenshot_browser::kTabCount] = {
    {60, 77}, {100, 117}, {60, 77}, {100, 117}};
constexpr CPoint kPbCells[screenshot_browser::kVisibleEntries] = {
    {18, 62}, {208, 62}, {18, 182}, {208, 182}, {18, 302}, {208, 302}};
constexpr CSize kPbCellSize{174, 120};
constexpr state_image_ids kPbCellImages{31470, 31470, 31471, 31472, 31472, -1};
constexpr CPoint kPbThumbnailInset{15, 4};
constexpr CSize kPbThumbnailSize{142, 58};
constexpr CPoint kPbThumbnailLabelOffset{0, 30};
constexpr CPoint kPbScrollAt{392, 62};
constexpr CPoint kPbNameAt{420, 62};
constexpr CSize kPbNameSize{352, 24};
constexpr CPoint kPbPreviewAt{420, 88};
constexpr CSize kPbPreviewSize{352, 198};
constexpr CPoint kPbDescriptionFrameAt{420, 289};
constexpr CPoint kPbDescriptionAt{426, 289};
constexpr CSize kPbDescriptionSize{352, 132};
constexpr std::int32_t kPbTextStyle = 1;
constexpr std::size_t kPbMaxNameChars = 256;

}  // namespace

// Month, day and time are padded to two digits, so 9:07:02 shows as 09:07:02; snprintf keeps the
// text within the buffer.
std::string FormatThumbnailStamp(const CalendarTime& time) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

std::string PictureFileName(const std::string& path) {
  // A colon separates too, so "c:a.png" gives "a.png"; a path without a separator is taken whole
  // as the name.
  const std::size_t cut = path.find_last_of("/\\:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.size() > kPbMaxNameChars) name.resize(kPbMaxNameChars);
  return name;
}

// ---- the browser

CPostFacebookThumbnailCtrl::CPostFacebookThumbnailCtrl(widget* parent, IPhotoPostFlow& flow,
                                                       std::string folder)
    : CStartupBaseCtrl(parent, 0), flow_(flow), folder_(std::move(folder)) {
  entries_.reserve(32);
  filtered_.reserve(32);
}

CPostFacebookThumbnailCtrl::~CPostFacebookThumbnailCtrl() = default;

// False means the flow has already been told to leave, so a caller must return at once and build
// or show nothing.
bool CPostFacebookThumbnailCtrl::Rescan() {
  ScanScreenshots(folder_, entries_);
  if (!entries_.empty()) return true;
  // Nothing to show: the scene ends before anything is drawn.
  flow_.Leave(photo_pages::kLeaveCode);
  return false;
}

void CPostFacebookThumbnailCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  // built_ stays false on this return; Open, Update and Draw test it before they touch widgets and
  // elements that were never made.
  if (!Rescan()) return;
  const ScreenSizeRecord screen = GetScreenSize();
  // Centres the panel: a 1280 by 720 screen gives (1280 - 788) / 2 = 246 and (720 - 430) / 2 =
  // 145. The thumbnails and the preview add this corner themselves.
  panelAt_ = {(screen.width - kPbPanelSize.cx) / 2, (screen.height - kPbPanelSize.cy) / 2};
  auto* header = new frame_widget(this, photo_pages::kPanelImage, panelAt_.x, kPbHeaderY,
                                  kPbHeaderSize.cx, kPbHeaderSize.cy);
  // A right click anywhere on the page reaches the start-up screen, whose back is the page's.
  header->SetPassEventsToParent(true);
  new picture_widget(header, photo_pages::kRuleImage, kPbRuleAt.x, kPbRuleAt.y, kPbRuleSize.cx,
                     kPbRuleSize.cy, nullptr);
  new picture_widget(header, photo_pages::kTitleImage, kPbTitleAt.x, kPbTitleAt.y, kPbTitleSize.cx,
                     kPbTitleSize.cy, nullptr);
  CreateGuideBar(panelAt_.x + 18, kPbGuideY, GetMsg(photo_pages::kGuideMsg), this);
  panel_ = new frame_widget(this, photo_pages::kPanelImage, panelAt_.x, panelAt_.y, kPbPanelSize.cx,
                            kPbPanelSize.cy);
  panel_->SetPassEventsToParent(true);
  tabs_ = new tab_widget(panel_, kPbTabsAt.x, kPbTabsAt.y, kPbTabsSize.cx, kPbTabsSize.cy, 0);
  for (std::int32_t t = 0; t < screenshot_browser::kTabCount; ++t) {
    auto* page = new widget(tabs_, 0, 0, kPbTabs[t].pageWidth, kPbTabHeight, 1);
    AddStandardTab(*tabs_, page, GetLabelText(photo_pages::kFirstTabLabel + t),
                   kPbTabs[t].buttonWidth, kPbTabHeight);
  }
  for (std::int32_t i = 0; i < screenshot_browser::kVisibleEntries; ++i) {
    auto* button = new image_button(panel_, "", kPbCells[i].x, kPbCells[i].y, kPbCellSize.cx,
                                    kPbCellSize.cy, kPbCellImages, 0, i);
    button->SetTextOffset(kPbThumbnailLabelOffset);
    button->SetLabelStyles({photo_pages::kThumbnailLabelStyle, photo_pages::kThumbnailLabelStyle,
                            photo_pages::kThumbnailLabelStyle, photo_pages::kThumbnailLabelStyle,
                            photo_pages::kThumbnailLabelStyle, photo_pages::kThumbnailLabelStyle});
    // The slot number is captured, not an entry, because the entry behind a slot changes with the
    // tab and the scroll position.
    button->sig_click.Connect([this, i](widget*) { ChooseSlot(i); });
    button->hit_options |= widget_hit::kRightUpBubbles;
    buttons_[std::size_t(i)] = button;
    auto thumbnail = std::make_unique<photo_element>(kPbThumbnailSize.cx, kPbThumbnailSize.cy);
    thumbnail->SetBackgroundColour(photo_pages::kClearBands);
    thumbnails_[std::size_t(i)] = std::move(thumbnail);
  }
  scroll_ = new scrollbar(panel_, kPbScrollAt.x, kPbScrollAt.y);
  scroll_->Create(screenshot_browser::kScrollLength, 0, 0, screenshot_browser::kScrollLength);
  auto* nameFrame = new frame_widget(panel_, photo_pages::kPanelImage, kPbNameAt.x, kPbNameAt.y,
                                     kPbNameSize.cx, kPbNameSize.cy);
  nameFrame->SetPassEventsToParent(true);
  name_ = new framed_text_widget(panel_, "", kPbNameAt.x, kPbNameAt.y, kPbNameSize.cx,
                                 kPbNameSize.cy, 0, kPbTextStyle, -1);
  auto* descriptionFrame =
      new frame_widget(panel_, photo_pages::kPanelImage, kPbDescriptionFrameAt.x,
                       kPbDescriptionFrameAt.y, kPbDescriptionSize.cx, kPbDescriptionSize.cy);
  descriptionFrame->SetPassEventsToParent(true);
  description_ =
      new framed_text_widget(panel_, "", kPbDescriptionAt.x, kPbDescriptionAt.y,
                             kPbDescriptionSize.cx, kPbDescriptionSize.cy, 0, kPbTextStyle, -1);
  preview_ = std::make_unique<photo_element>(kPbPreviewSize.cx, kPbPreviewSize.cy);
  preview_->SetBackgroundColour(photo_pages::kClearBands);
  preview_->SetPosition(float(panelAt_.x + kPbPreviewAt.x), float(panelAt_.y + kPbPreviewAt.y));
  // Set only now that the buttons, thumbnails and preview exist, since the two calls below fill
  // them.
  built_ = true;
  Refilter();
  SelectSlot(0, true);
}

// Rebuilds everything derived from entries_ for the tab in lastTab_. The scroll bar and
// lastScroll_ return to 0 together, so the next ScrollTo from Update finds no change and does not
// load the same pictures twice. The preview, name and description are left as they were, which is
// why each caller goes on to SelectSlot(0, true).
void CPostFacebookThumbnailCtrl::Refilter() {
  ReleaseThumbnails();
  filtered_ = FilterScreenshots(entries_, lastTab_);
  range_ = ScreenshotScrollRangeFor(filtered_.size());
  if (scroll_ != nullptr) {
    scroll_->SetRange(0, range_.maximum, range_.step);
    scroll_->SetScrollPosQuiet(0);
  }
  lastScroll_ = 0;
  visible_ = VisibleScreenshotsAt(filtered_, 0);
  RefreshThumbnails();
  selectedSlot_ = 0;
}

void CPostFacebookThumbnailCtrl::ReleaseThumbnails() {
  for (std::unique_ptr<photo_element>& thumbnail : thumbnails_)
    if (thumbnail != nullptr) thumbnail->ReleasePicture();
}

void CPostFacebookThumbnailCtrl::RefreshThumbnails() {
  for (std::int32_t i = 0; i < screenshot_browser::kVisibleEntries; ++i) {
    image_button* button = buttons_[std::size_t(i)];
    const ScreenshotEntry* entry = visible_[std::size_t(i)];
    if (button == nullptr) continue;
    button->SetText(entry != nullptr ? FormatThumbnailStamp(entry->status.creation).c_str() : "");
    button->SetHidden(entry == nullptr);
    button->SetEnabled(entry != nullptr);
    if (entry == nullptr) continue;
    photo_element& thumbnail = *thumbnails_[std::size_t(i)];
    // The thumbnail is not placed by its button, so its position is summed in screen coordinates:
    // with the panel at (246, 145), slot 1 gives x = 246 + 208 + 15 = 469 and y = 145 + 62 + 4 =
    // 211.
    thumbnail.SetPosition(float(panelAt_.x + kPbCells[i].x + kPbThumbnailInset.x),
                          float(panelAt_.y + kPbCells[i].y + kPbThumbnailInset.y));
    // A picture that cannot be read keeps its cell, which then does nothing.
    if (!thumbnail.LoadPicture(entry->status.fullName)) visible_[std::size_t(i)] = nullptr;
  }
}

void CPostFacebookThumbnailCtrl::ShowEntry(const ScreenshotEntry* entry) {
  current_ = entry;
  if (entry == nullptr) return;
  if (preview_ != nullptr) {
    preview_->ReleasePicture();
    preview_->LoadPicture(entry->status.fullName);
  }
  if (description_ != nullptr) {
    std::string head;
    if (!entry->hasSideFile)
      description_->SetText("");
    else if (ReadScreenshotHead(entry->status.fullName, &head))
      description_->SetText(head);
  }
  if (name_ != nullptr) name_->SetText(PictureFileName(entry->status.fullName));
}

// Entries are compared by address. Unforced, the entry already shown is skipped, so Update can
// call this on every frame of a hover without reloading the preview. Forcing is for rebuilt lists,
// where the same address may hold another picture. A slot without an entry leaves the selection
// alone.
void CPostFacebookThumbnailCtrl::SelectSlot(std::int32_t slot, bool forced) {
  if (slot < 0 || slot >= screenshot_browser::kVisibleEntries) return;
  const ScreenshotEntry* entry = visible_[std::size_t(slot)];
  if (entry == nullptr || (!forced && entry == current_)) return;
  selectedSlot_ = slot;
  ShowEntry(entry);
}

void CPostFacebookThumbnailCtrl::SelectTab(std::int32_t tab) {
  if (tab < 0 || tab >= screenshot_browser::kTabCount) return;
  // After a click the tab control has already moved, so it is only moved here when the call came
  // from elsewhere.
  if (tabs_ != nullptr && tabs_->GetCurSel() != tab) tabs_->SelectTab(tab);
  // Refilter filters by lastTab_, so it is set first; it also stops Update from seeing the same
  // tab change again next frame.
  lastTab_ = tab;
  Refilter();
  SelectSlot(0, true);
}

void CPostFacebookThumbnailCtrl::ScrollTo(std::int32_t position) {
  if (position == lastScroll_) return;
  lastScroll_ = position;
  // Only the cells change on a scroll. The preview keeps its picture until the pointer is over a
  // cell with another entry.
  ReleaseThumbnails();
  visible_ = VisibleScreenshotsAt(filtered_, ScreenshotScrollRow(position, range_));
  RefreshThumbnails();
}

void CPostFacebookThumbnailCtrl::Open(bool animate) {
  // Rescan rewrites entries_, so the Refilter below has to run before visible_ is used again. With
  // no pictures left, the page does not open at all.
  if (built_ && !Rescan()) return;
  CStartupBaseCtrl::Open(animate);
  if (!built_) return;
  Refilter();
  SelectSlot(0, true);
}

void CPostFacebookThumbnailCtrl::Update() {
  CStartupBaseCtrl::Update();
  if (!built_ || !IsShowing() || IsClosing()) return;
  // The tab is polled before the scroll bar: a tab change puts the bar back to 0, and the ScrollTo
  // after it then has nothing to do.
  if (tabs_ != nullptr && tabs_->GetCurSel() >= 0 && tabs_->GetCurSel() != lastTab_)
    SelectTab(tabs_->GetCurSel());
  if (scroll_ != nullptr) ScrollTo(scroll_->GetPosition());
  for (std::int32_t i = 0; i < screenshot_browser::kVisibleEntries; ++i)
    if (buttons_[std::size_t(i)] != nullptr &&
        buttons_[std::size_t(i)]->HasState(widget_state::kHover)) {
      SelectSlot(i, false);
      break;
    }
}

void CPostFacebookThumbnailCtrl::Draw() {
  // The base draws the widgets first, so the pictures come out on top of the panel and buttons.
  CStartupBaseCtrl::Draw();
  if (!built_ || !IsShowing()) return;
  for (std::int32_t i = 0; i < screenshot_browser::kVisibleEntries; ++i)
    if (visible_[std::size_t(i)] != nullptr && thumbnails_[std::size_t(i)]->HasPicture()) {
      thumbnails_[std::size_t(i)]->Layout(nullptr);
      thumbnails_[std::size_t(i)]->Draw();
    }
  if (preview_ != nullptr && preview_->HasPicture()) {
    preview_->Layout(nullptr);
    preview_->Draw();
  }
}

void CPostFacebookThumbnailCtrl::OnMouseWheel(const input_event& event) {
  if (scroll_ != nullptr) scroll_->OnMouseWheel(event);
}

void CPostFacebookThumbnailCtrl::ChooseSlot(std::int32_t slot) {
  if (slot < 0 || slot >= screenshot_browser::kVisibleEntries) return;
  const ScreenshotEntry* entry = visible_[std::size_t(slot)];
  if (entry == nullptr) return;
  const ScreenshotPathParts parts = SplitScreenshotPath(entry->status.fullName);
  PhotoPostSelection& selection = flow_.Selection();
  // The selection has to be complete before ShowPage(1), since the photo page copies it when it
  // opens.
  selection.folder = parts.folder;
  selection.fileName = parts.fileName;
  selection.sideFile = parts.sideFilePath;
  selection.hasSideFile = entry->hasSideFile;
  flow_.ShowPage(1);
  Close(false);
}

void CPostFacebookThumbnailCtrl::Back(bool playSound) {
  if (IsClosing()) return;
  // The scene learns where it goes before the page hides: it opens its current page again
  // as soon as that page no longer shows.
  flow_.Leave(photo_pages::kLeaveCode);
  Close(playSound);
}

void CPostFacebookThumbnailCtrl::OnCloseDone() {
  // The pictures stay loaded until the close has finished, so a page still showing can draw them;
  // the next Open loads them again through Refilter.
  ReleaseThumbnails();
  if (preview_ != nullptr) preview_->ReleasePicture();
  CStartupBaseCtrl::OnCloseDone();
}

std::string CPostFacebookThumbnailCtrl::GetName() const {
  return name_ != nullptr ? name_->GetText() : std::string();
}

std::string CPostFacebookThumbnailCtrl::GetDescription() const {
  return description_ != nullptr ? description_->GetText() : std::string();
}

// ---- the photo page

CPostFacebookPhotoCtrl::CPostFacebookPhotoCtrl(widget* parent, IPhotoPostFlow& flow)
    : CStartupBaseCtrl(parent, 0), flow_(flow) {}

CPostFacebookPhotoCtrl::~CPostFacebookPhotoCtrl() = default;

void CPostFacebookPhotoCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  const ScreenSizeRecord screen = GetScreenSize();
  // The element is made once, at full screen size, as the backdrop for the posting controls.
  if (picture_ == nullptr) picture_ = std::make_unique<photo_element>(screen.width, screen.height);
  photo_ = new CSnsCtrl(this, screen.width, screen.height);
  photo_->Initialize();
}

void CPostFacebookPhotoCtrl::Open(bool animate) {
  CStartupBaseCtrl::Open(animate);
  if (photo_ == nullptr) return;
  photo_->SetKind(sns_ctrl::kPosting);
  // Without a chosen picture there is nothing to post, so the page goes straight back to the
  // browser.
  if (!flow_.HasSelection()) {
    Back(false);
    return;
  }
  selection_ = flow_.Selection();
  // Only the name handed to the posting controls is cut to 64 characters; the picture is loaded by
  // its full name below.
  photo_->SetPictureName(selection_.fileName.substr(0, 64));
  std::string comment;
  if (!selection_.hasSideFile || !ReadScreenshotComment(selection_.sideFile, &comment))
    comment.clear();
  // Set even when empty, so that a picture without a readable comment does not show the previous
  // picture's text.
  photo_->SetComment(comment);
  std::string path = selection_.folder;
  // "shots" and "a.png" join as "shots\a.png". An empty folder gets no separator, which would turn
  // a relative name into one at the drive's root.
  if (!path.empty() && path.back() != '\\') path += '\\';
  loaded_ = picture_ != nullptr && picture_->LoadPicture(path + selection_.fileName);
  photo_->Open();
  // Cleared once photo_ has been opened, because from here Update takes a closed photo_ as the
  // sign to go back.
  cancelled_ = false;
}

void CPostFacebookPhotoCtrl::Update() {
  CStartupBaseCtrl::Update();
  // The photo mode's close button (or a finished post) leads back to the browser.
  if (photo_ != nullptr && IsShowing() && !IsClosing() && !cancelled_ && !photo_->IsOpen())
    Back(false);
}

void CPostFacebookPhotoCtrl::Draw() {
  // Drawn before the base, the reverse of the browser, so that the controls lie over the picture.
  if (loaded_ && picture_ != nullptr && IsShowing()) {
    picture_->Layout(nullptr);
    picture_->Draw();
  }
  CStartupBaseCtrl::Draw();
}

// Serves a missing selection as well as photo_ closing by itself. cancelled_ keeps Update from
// taking the closed photo_ as another reason to go back, and it stays set until an Open that has a
// selection. loaded_ falls with the released picture, so Draw skips it while the page closes.
void CPostFacebookPhotoCtrl::Back(bool playSound) {
  if (IsClosing()) return;
  if (photo_ != nullptr) photo_->Close();
  cancelled_ = true;
  if (picture_ != nullptr) picture_->ReleasePicture();
  loaded_ = false;
  // As the browser's choice: the scene shows the browser once this page no longer shows.
  flow_.ShowPage(0);
  Close(playSound);
}
