/*
 * Builds the start menu's panel and item buttons, keeps the load and photo items' active state up
 * to date, and turns a click into a screen id that the base reports once its close sequence ends.
 * Initialize must run first, since the other methods work on the widgets it makes. Open rescans
 * the saves and shows the menu at once; StartEntrance may follow, and Update then moves the items
 * along by the clock until FinishEntrance. While the entrance runs, input is off and Choose does
 * nothing.
 */
#include "game/screens/startup/startup_menu_ctrl.h"

#include <string>

#include "game/resource/get_msg.h"
#include "game/save/save_header.h"
#include "game/save/save_list.h"
#include "game/save/screenshot_files.h"
#include "game/save/world_file_names.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"

namespace {

namespace smc = startup_menu_ctrl;

constexpr int32_t kTitlePicture = 31440;
constexpr layout_rect kTitleRect{28, 0, 256, 32};
constexpr layout_rect kRuleRect{28, 32, 360, 2};
constexpr CPoint kGuideBarAt{28, 42};
constexpr int32_t kDefaultGuideText = 17388;
constexpr int32_t kItemClickSound = 60;
constexpr int32_t kItemHoverSound = 57;
constexpr uint32_t kMenuPushButton = 1;

// One key of an item's entrance: time after the item's start, x and alpha percent.
struct EntranceKey {
  uint32_t time;
  int32_t x;
  int32_t alpha;
};
// Each item slides in from 90 to the left while its alpha rises, with x and alpha linear between
// keys.
constexpr std::array kEntranceKeys = {EntranceKey{0, -90, 0}, EntranceKey{67, -45, 20},
                                      EntranceKey{134, -15, 40}, EntranceKey{200, 0, 100}};
// Each item starts this long after the one above it.
constexpr uint32_t kEntranceItemDelay = 80;

// Both tests must pass: the header has to read, and it has to be one the save list would show.
bool SlotHoldsLoadableSave(const std::string& name) {
  CSaveHeader header;
  return ReadSaveHeader(name, header) && IsListedSaveHeader(header);
}

}  // namespace

// Item 2 starts at 160, so at t = 200 it is 40/67 into its first moving segment: x -63, alpha 11
// after truncation.
EntrancePose EntranceCurve(int32_t item, uint32_t t) {
  const uint32_t start = kEntranceItemDelay * uint32_t(item);
  // The first segment waits at the start key until the item's start.
  std::array<EntranceKey, kEntranceKeys.size() + 1> keys{};
  keys[0] = kEntranceKeys[0];
  for (std::size_t k = 0; k < kEntranceKeys.size(); ++k)
    keys[k + 1] = {kEntranceKeys[k].time + start, kEntranceKeys[k].x, kEntranceKeys[k].alpha};
  for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
    // For item 0 the waiting segment runs from 0 to 0; this test skips it, so the division below
    // never sees a zero length.
    if (keys[k].time > t || t >= keys[k + 1].time) continue;
    const float f = float(t - keys[k].time) / float(keys[k + 1].time - keys[k].time);
    return {int32_t(float(keys[k].x) + float(keys[k + 1].x - keys[k].x) * f),
            int32_t(float(keys[k].alpha) + float(keys[k + 1].alpha - keys[k].alpha) * f)};
  }
  // Past the item's last key it rests in place at full alpha.
  return {0, 100};
}

bool AnyLoadableSave() {
  for (int32_t slot = 0; slot < smc::kScanSlots; ++slot) {
    // The last pass of the loop, 50, stands for the autosave's slot 255; passes 0 to 49 are the
    // slot numbers themselves.
    const int32_t fileSlot = slot < smc::kScanSlots - 1 ? slot : smc::kAutosaveSlot;
    if (SlotHoldsLoadableSave(GetSaveFileName(fileSlot))) return true;
  }
  return false;
}

CStartupMenuCtrl::CStartupMenuCtrl(widget* parentWidget) : CStartupBaseCtrl(parentWidget, 0) {
  screenshotTest = [] { return HasScreenshots(); };
}

void CStartupMenuCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  const CSize size = GetUiHost().GetScreenSize();
  panel_ = new part_widget(Backdrop(), 0, 0, size.cx, size.cy);
  panel_->state |= widget_state::kInput;
  CreatePictureWidgetById(panel_, kTitlePicture, kTitleRect);
  CreatePictureWidgetInRect(panel_, kRuleRect, 1, false, -1);
  BuildItems();
  scanDue_ = true;
  RefreshItems(false);
  OnRelayout();
  CreateGuideBar(kGuideBarAt.x, kGuideBarAt.y, GetMsg(kDefaultGuideText), panel_);
}

void CStartupMenuCtrl::BuildItems() {
  for (int32_t i = 0; i < smc::kItemCount; ++i) {
    const StartupMenuItem& item = kStartupMenuItems[std::size_t(i)];
    const int32_t b = item.imageBase;
    // Pictures b to b + 3 are the button's four looks, 31514 to 31517 for Load. The index i comes
    // back as user_value on a click, so it must match the item's place in kStartupMenuItems.
    auto* button = new CStartupButton({b, b + 1, b + 2, b + 3}, panel_, "", 0,
                                      smc::kItemTop + smc::kItemPitch * i, smc::kItemWidth,
                                      smc::kItemHeight, kMenuPushButton, i);
    button->sig_click.Connect([this](widget* clicked) { OnItemClicked(clicked); });
    AttachGuideTexts(button, item.guideText, item.inactiveGuideText);
    button->click_sound = kItemClickSound;
    button->enter_sound = kItemHoverSound;
    items_[std::size_t(i)] = button;
  }
}

void CStartupMenuCtrl::OnRelayout() {
  CStartupBaseCtrl::OnRelayout();
  const CSize size = GetUiHost().GetScreenSize();
  // Replaces the base's placement with 5% of the screen plus a fixed offset: (174, 103) at 1920 x
  // 1080.
  if (Backdrop() != nullptr)
    Backdrop()->MoveToScreenPosition(CPoint(size.cx * 5 / 100 + 78, size.cy * 5 / 100 + 49));
}

void CStartupMenuCtrl::OnItemClicked(widget* clicked) {
  Choose(static_cast<CStartupButton*>(clicked)->user_value);
}

bool CStartupMenuCtrl::TakesChoice() const {
  // Once a close begins the state leaves kShown, so a second click cannot change the choice.
  return state_ == startup_state::kShown && entranceRunning_ == 0 && IsShowing();
}

void CStartupMenuCtrl::Choose(int32_t item) {
  if (!TakesChoice() || item < 0 || item >= smc::kItemCount) return;
  // An inactive item (no save to load, no photo) takes no choice.
  if (const CStartupButton* button = items_[std::size_t(item)];
      button != nullptr && !button->IsEnabled())
    return;
  chosenItem_ = item;
  // The id has to be set before BeginClose, because the end of the close reports whatever id is
  // held then.
  SetScreenId(kStartupMenuItems[std::size_t(chosenItem_)].step);
  if (chosenItem_ == smc::kQuitItem) pendingRequest_ = 0;
  BeginClose();
}

void CStartupMenuCtrl::RefreshItems(bool keepPhotoState) {
  ScanSaves();
  const auto setActive = [](CStartupButton* item, bool on) {
    // Update comes here every frame, so an unchanged item returns early and asks for no new
    // layout.
    if (item == nullptr || item->IsEnabled() == on) return;
    item->SetEnabled(on);
    item->state |= widget_state::kLayoutPending;
  };
  setActive(items_[smc::kLoadItem], savesExist_ != 0);
  // An empty test function counts as no screenshots. With keepPhotoState the last answer stands,
  // which spares the per-frame call the lookup.
  if (!keepPhotoState) screenshotsExist_ = screenshotTest && screenshotTest() ? 1 : 0;
  setActive(items_[smc::kPhotoItem], screenshotsExist_ != 0);
}

void CStartupMenuCtrl::ScanSaves() {
  if (!scanDue_) return;
  savesExist_ = saveScan && saveScan() ? 1 : 0;
  // Cleared whatever the scan found, so having no saves does not cause a scan each frame.
  scanDue_ = false;
}

void CStartupMenuCtrl::Open(bool) {
  scanDue_ = true;
  RefreshItems(false);
  // The animate argument is ignored: the base gets false and reaches the shown state within this
  // call, so StartEntrance can follow directly.
  CStartupBaseCtrl::Open(false);
}

void CStartupMenuCtrl::OnOpenDone() {
  CStartupBaseCtrl::OnOpenDone();
  if (panel_ != nullptr) panel_->SetDisabled(false);
}

void CStartupMenuCtrl::Update() {
  if ((state & widget_state::kInitialized) == 0 || (state & widget_state::kFinalized) != 0) return;
  // A fade out ends with the menu hidden: its close states still step then.
  if ((state & widget_state::kHidden) == 0) RefreshItems(true);
  CStartupBaseCtrl::Update();
  if (entranceRunning_ != 0) StepEntrance();
}

void CStartupMenuCtrl::StartEntrance() {
  if (panel_ != nullptr) panel_->SetDisabled(false);
  entranceStart_ = GetUiHost().NowMs();
  entranceElapsed_ = 0;
  entranceRunning_ = 1;
  for (CStartupButton* item : items_) {
    if (item == nullptr) break;
    item->state |= widget_state::kLayoutPending;
    item->Update();
    // Items and menu lose their input bit here and get it back only in FinishEntrance, so an
    // entrance must end there.
    item->state &= ~widget_state::kInput;
  }
  state &= ~widget_state::kInput;
  // Stepping at once puts the items at their start pose before the next frame is drawn.
  StepEntrance();
}

void CStartupMenuCtrl::StepEntrance() {
  entranceElapsed_ = GetUiHost().NowMs() - entranceStart_;
  // The last item starts at 640 and arrives at 840, so every item is in place before 920.
  if (entranceElapsed_ >= smc::kEntranceMs) {
    FinishEntrance();
    return;
  }
  for (int32_t i = 0; i < smc::kItemCount; ++i) {
    CStartupButton* item = items_[std::size_t(i)];
    if (item == nullptr) continue;
    const EntrancePose pose = EntranceCurve(i, entranceElapsed_);
    item->MoveTo(pose.x, smc::kItemTop + smc::kItemPitch * i);
    // Percent becomes the widget's 0 to 128 scale: 40 gives 51, 100 gives 128.
    item->SetAlpha(pose.alpha * 128 / 100);
  }
}

// Sets the final poses outright instead of relying on the last step, so it holds after a long
// frame or when called early.
void CStartupMenuCtrl::FinishEntrance() {
  if (panel_ != nullptr) panel_->SetDisabled(false);
  for (int32_t i = 0; i < smc::kItemCount; ++i) {
    CStartupButton* item = items_[std::size_t(i)];
    if (item == nullptr) continue;
    item->MoveTo(0, smc::kItemTop + smc::kItemPitch * i);
    item->state |= widget_state::kInput;
    item->SetAlpha(128);
  }
  state |= widget_state::kInput;
  entranceRunning_ = 0;
}
