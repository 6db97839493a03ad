// The daimyou shuffle panel.
#include "game/screens/startup/daimyou_shuffle_ctrl.h"

#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/save/edit_bushou_store.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/map/map_info_display.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/lifecycle/registered_bushou.h"
#include "game/world/rules/start/daimyou_shuffle_state.h"
#include "game/world/turn/lord_shuffle_memory.h"
#include "game/world/world.h"

namespace {

namespace dshuffle = daimyou_shuffle;

constexpr int32_t kDshTitlePicture = 31431;
constexpr int32_t kDshTitleWidth = 130;
constexpr CPoint kDshGuideBarAt{18, 48};
constexpr int32_t kDshPortraitSize = 2;
// Indexed by the value of GetStance(), so the ids run downwards: stance 0 shows 30125 and stance 2
// shows 30123.
constexpr int32_t kDshStancePictures[] = {30125, 30124, 30123};
constexpr int32_t kDshDecideGuides[] = {19929, 19537};
constexpr int32_t kDshBackGuides[] = {19928, 19537};

struct ShuffleButtonRow {
  const char* caption;
  layout_rect rect;
  int32_t enabledGuide;
  int32_t disabledGuide;
};
// A button's position here is the index its click passes to OnButton() and the slot it takes in
// RefreshButtons(), so the order must follow kSwitchButton to kRemoveAllButton.
constexpr std::array<ShuffleButtonRow, dshuffle::kButtonCount> kDshButtons = {{
    {"Switch", {237, 13, 92, 26}, 19922, 19923},
    {"Reset", {337, 13, 92, 26}, 19924, 19925},
    {"Lock All", {457, 13, 92, 26}, 19926, 19923},
    {"Remove All", {557, 13, 112, 26}, 19927, 19944},
}};
constexpr state_image_ids kDshButtonImages = {31569, 31570, 31571, 31572, 31570, 31572};
constexpr uint32_t kDshPushButton = 1;

// The summary rows: caption, place, value width and the clan column (-1: a sum of bases).
struct SummaryRow {
  const char* caption;
  CPoint at;
  int32_t valueWidth;
  int32_t clanColumn;
};
constexpr int32_t kDshCaptionWidth = 62;
constexpr int32_t kDshTenetRow = 0;
// This and kDshCropsRow are positions in kDshRows. Moving either row in the table means changing
// its constant as well, or the two sums land in the wrong rows.
constexpr int32_t kDshPopulationRow = 5;
constexpr int32_t kDshCropsRow = 6;
constexpr std::array<SummaryRow, dshuffle::kInfoRowCount> kDshRows = {{
    {"Tenet", {613, 90}, 128, -1},
    {"Castle", {255, 126}, 86, 60},
    {"Fortress", {255, 154}, 86, 61},
    {"Officer", {255, 182}, 86, 25},
    {"Maiden", {255, 210}, 86, 31},
    {"Population", {413, 126}, 128, -1},
    {"Crops", {413, 154}, 128, -1},
    {"Soldiers", {413, 182}, 128, 4},
    {"Gold", {613, 126}, 128, 9},
    {"Supplies", {613, 154}, 128, 15},
    {"Horses", {613, 182}, 128, 22},
    {"Muskets", {613, 210}, 128, 23},
}};
constexpr int32_t kDshClanNameColumn = 0;

}  // namespace

CDaimyouShuffleCtrl::CDaimyouShuffleCtrl(widget* parent)
    : CStartupBaseCtrl(parent, dshuffle::kButtonFlags) {
  // The locks live in the shared shuffle state and not in the panel, so locks left by an earlier
  // panel are dropped here. PrepareShow() drops them again at every opening.
  GetDaimyouShuffleState().lockedClans.clear();
}

DaimyouShuffleState& CDaimyouShuffleCtrl::State() const { return GetDaimyouShuffleState(); }

void CDaimyouShuffleCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  const ClanSummaryPanel panel = MakeClanSummaryPanel(Backdrop(), startup_base::kFramePanelImage,
                                                      kDshTitlePicture, kDshTitleWidth, "");
  frame_ = panel.frame;
  crestPicture_ = panel.crest;
  stancePicture_ = panel.stance;
  portrait_ = panel.portrait;
  clanName_ = panel.clanName;
  lordName_ = panel.lordName;
  for (int32_t i = 0; i < dshuffle::kButtonCount; ++i) {
    const ShuffleButtonRow& row = kDshButtons[std::size_t(i)];
    auto* button = new image_button(frame_, row.caption, row.rect.x, row.rect.y, row.rect.width,
                                    row.rect.height, kDshButtonImages, kDshPushButton, i);
    button->SetPassEventsToParent(true);
    // The index is captured by value: each button keeps its own number after the loop has ended.
    button->sig_click.Connect([this, i](widget*) { OnButton(i); });
    AttachGuideTexts(button, row.enabledGuide, row.disabledGuide);
    buttons_[std::size_t(i)] = button;
  }
  for (std::size_t r = 0; r < kDshRows.size(); ++r) {
    info_row_layout layout;
    layout.x = kDshRows[r].at.x;
    layout.y = kDshRows[r].at.y;
    layout.captionWidth = kDshCaptionWidth;
    layout.captionText = kDshRows[r].caption;
    layout.valueWidth = kDshRows[r].valueWidth;
    layout.hasValue = 1;
    infoRows_[r] = new CInfoRowWidget(frame_, layout);
    infoRows_[r]->SetPassEventsToParent(true);
  }
  frame_->Initialize();
  summaryEnabled_ = 1;
  if (CStartupButton* decide = Button(startup_base::kForwardSlot)) {
    AttachGuideTexts(decide, kDshDecideGuides[0], kDshDecideGuides[1]);
    decide->sig_click.Connect([this](widget*) { OnDecide(); });
  }
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    AttachGuideTexts(back, kDshBackGuides[0], kDshBackGuides[1]);
    back->sig_click.Connect([this](widget*) { OnBack(); });
  }
  CreateGuideBar(kDshGuideBarAt.x, kDshGuideBarAt.y, GetMsg(dshuffle::kDefaultGuide), frame_);
}

// The pointer is polled at each update while the panel shows. The summary is rebuilt only when the
// hovered clan differs from the one shown, and with no clan under the pointer the last summary
// stays up.
void CDaimyouShuffleCtrl::Update() {
  CStartupBaseCtrl::Update();
  if (!IsShowing()) return;
  RefreshButtons();
  if (CStartupScreen* screen = CStartupScreen::Current()) {
    // Tracking comes first, so that GetHoveredClan() answers for the present pointer position and
    // not for that of the previous update.
    screen->TrackHoveredClan();
    if (CSeiryoku* hovered = screen->GetHoveredClan(); hovered != nullptr && hovered != shownClan_)
      ShowClanSummary(hovered, true);
  }
}

void CDaimyouShuffleCtrl::RefreshButtons() {
  const DaimyouShuffleState& state = State();
  const bool canSwitch = CanSwitchShuffle(state);
  // In button order. Switch and Lock All share one condition, Reset needs an applied dealing, and
  // Remove All follows the locks.
  const bool enabled[] = {canSwitch, state.applied == 1, canSwitch, CanRemoveLocks(state)};
  for (int32_t i = 0; i < dshuffle::kButtonCount; ++i)
    if (image_button* button = buttons_[std::size_t(i)]) button->SetEnabled(enabled[i]);
}

void CDaimyouShuffleCtrl::Finalize() {
  CMapInfoDisplay::Get().SetThirdFlag(false);
  CStartupBaseCtrl::Finalize();
}

void CDaimyouShuffleCtrl::Deactivate() {
  // Undoes the 0 written by OnCloseStart(). If it stayed 0, ShowClanSummary() would return at once
  // and a reopened panel would show no clan.
  summaryEnabled_ = 1;
  CMapInfoDisplay& display = CMapInfoDisplay::Get();
  display.SetSecondFlag(false);
  display.SetThirdFlag(false);
  display.SetHoverInfo(true);
  CStartupBaseCtrl::Deactivate();
}

void CDaimyouShuffleCtrl::OnCloseStart() {
  // From here on ShowClanSummary() does nothing, so moving the pointer over other castles no
  // longer changes the panel while it closes.
  summaryEnabled_ = 0;
  CStartupBaseCtrl::OnCloseStart();
}

void CDaimyouShuffleCtrl::OnCloseDone() {
  // Two ways lead to a reload: the panel's own flag, set by a confirmed reset, and the request in
  // the shared state. OnBack() clears the shared request, so after a confirmed back the panel's
  // flag alone carries the reload to this point.
  const bool reload = resetOnClose_ != 0 || State().resetRequest != 0;
  SetScreenId(reload ? dshuffle::kReloadScreenId : startup_screen_id::kDone);
  CStartupBaseCtrl::OnCloseDone();
  State().viewActive = 1;
}

void CDaimyouShuffleCtrl::RequestNextStep() {
  SetScreenId(startup_screen_id::kDone);
  State().viewActive = 1;
}

// Prepares the panel first and then picks the clan to show: the set-up's own clan, else the first
// valid one in the world. If neither exists, start stays null and ShowClanSummary() ignores it.
// Passing false leaves the default guide text in place.
void CDaimyouShuffleCtrl::Open(bool animate) {
  PrepareShow(animate);
  CSeiryoku* start = nullptr;
  if (INewGameSetupScene* scene = GetNewGameSetupScene()) start = scene->GetSetupRecord().clan;
  if (start == nullptr)
    if (const CWorld* world = GetWorld())
      for (CSeiryoku* clan : world->GetSeiryokuList())
        if (IsValidRecord(clan)) {
          start = clan;
          break;
        }
  ShowClanSummary(start, false);
}

void CDaimyouShuffleCtrl::PrepareShow(bool animate) {
  // Both flags belong to a single opening. An old resetOnClose_ would make the next close reload
  // the scenario, and an old summaryShown_ would replace the default guide before any clan was
  // pointed at.
  resetOnClose_ = 0;
  summaryShown_ = 0;
  State().validClanCount = CountValidClans();
  INewGameSetupScene* scene = GetNewGameSetupScene();
  // Runs once per panel, and only counts as done when a set-up scene exists, so an opening without
  // one leaves the work to a later opening. Every valid clan gets an entry of 0; later openings
  // keep whatever the flags hold by then.
  if (!firstShowDone_ && scene != nullptr) {
    firstShowDone_ = true;
    StartupSetupRecord& setup = scene->GetSetupRecord();
    setup.clanFlags.clear();
    if (const CWorld* world = GetWorld())
      for (const CSeiryoku* clan : world->GetSeiryokuList())
        if (IsValidRecord(clan)) setup.clanFlags[clan] = 0;
  }
  CMapInfoDisplay::Get().SetSecondFlag(true);
  CStartupBaseCtrl::Open(animate);
  if (frame_ != nullptr) frame_->SetDisabled(false);
  Layout();
  CMapInfoDisplay::Get().SetHoverInfo(true);
  // The locks must be emptied before RefreshButtons(), which derives the enabled state of Remove
  // All from them.
  State().lockedClans.clear();
  RefreshButtons();
}

// Fills every part of the panel from the clan's present data, so callers use it again for the same
// clan after its lands or its lock have changed. An invalid clan leaves the previous summary and
// shownClan_ as they were.
void CDaimyouShuffleCtrl::ShowClanSummary(CSeiryoku* clan, bool fromHover) {
  if (summaryEnabled_ == 0 || !IsValidRecord(clan)) return;
  shownClan_ = clan;
  // The guide bar keeps its default text until the first hover. After that summaryShown_ is 1, and
  // calls with fromHover false, such as the one from Switch(), renew the lock text too.
  if (GuideBar() != nullptr && (fromHover || summaryShown_ == 1)) {
    GuideBar()->SetText(
        GetMsg(IsClanLocked(State(), clan) ? dshuffle::kLockedGuide : dshuffle::kUnlockedGuide), 0);
    summaryShown_ = 1;
  }
  int32_t population = 0;
  int32_t crops = 0;
  // A clan's bases are reached through its corps, so the totals add up over both levels: corps
  // with bases of 100 and 200 and another with one of 50 give 350.
  for (const CGundan* corps : clan->GetGundanList())
    for (const CKyoten* base : corps->MemberBases()) {
      population += base->GetJinkou();
      crops += base->GetKokudaka();
    }
  const CBushou* lord = clan->GetDaimyou();
  if (crestPicture_ != nullptr) crestPicture_->SetImage(clan->GetKamonPictureId(0));
  // A clan without a lord keeps the portrait of the clan shown before it.
  if (portrait_ != nullptr && lord != nullptr)
    portrait_->SetImage(lord->GetKaoPictureId(kDshPortraitSize));
  if (clanName_ != nullptr)
    clanName_->SetText(GetColumnCellText(*GetClanColumn(kDshClanNameColumn), clan));
  if (lordName_ != nullptr) lordName_->SetText(clan->GetDaimyouNameText());
  for (std::size_t r = 0; r < kDshRows.size(); ++r) {
    CInfoRowWidget* row = infoRows_[r];
    if (row == nullptr || int32_t(r) == kDshTenetRow) continue;
    // A row with a column number takes the text of that clan column; the summed rows have none and
    // print the totals gathered above.
    if (kDshRows[r].clanColumn >= 0)
      row->SetValueText(GetColumnCellText(*GetClanColumn(kDshRows[r].clanColumn), clan));
    else
      row->SetValueText(NumToText(int32_t(r) == kDshPopulationRow ? population : crops));
  }
  // The loop recognises only the population row by its index and takes the other summed row for
  // crops. The assertion holds the two constants side by side.
  static_assert(kDshCropsRow == kDshPopulationRow + 1);
  if (stancePicture_ != nullptr) {
    const int32_t stance = GetStance(clan);
    // A stance outside 0 to 2 has no picture: the widget is disabled and the table is not read.
    const bool known = stance >= 0 && stance < int32_t(std::size(kDshStancePictures));
    stancePicture_->SetDisabled(!known);
    if (known) stancePicture_->SetImage(kDshStancePictures[stance]);
  }
}

void CDaimyouShuffleCtrl::ToggleLock(CSeiryoku* clan) {
  ToggleClanLock(State(), clan);
  // Update() skips a clan that is already shown, so without this call the guide bar would go on
  // showing the text for the old lock state.
  if (clan != nullptr && clan == shownClan_) ShowClanSummary(clan, true);
}

// Returns true only when a lock was toggled. During the opening and closing phases state_ is not
// kShown and the click is refused without a sound.
bool CDaimyouShuffleCtrl::ToggleHoveredClan() {
  if (!IsShowing() || state_ != startup_state::kShown) return false;
  CStartupScreen* screen = CStartupScreen::Current();
  CSeiryoku* clan = screen != nullptr ? screen->GetHoveredClan() : nullptr;
  if (!IsValidRecord(clan)) return false;
  GetUiHost().PlaySe(dshuffle::kLockSound, 0, 3);
  ToggleLock(clan);
  return true;
}

void CDaimyouShuffleCtrl::OnButton(int32_t index) {
  switch (index) {
    case dshuffle::kSwitchButton:
      Switch();
      return;
    case dshuffle::kResetButton:
      // The answer is kept for OnCloseDone(): 1 makes the close report the reload screen, while 0
      // means there was nothing to reset or the player declined.
      resetOnClose_ = ResetShuffle(false);
      return;
    case dshuffle::kLockAllButton:
      LockAll();
      return;
    case dshuffle::kRemoveAllButton:
      RemoveAllLocks();
      return;
    default:
      return;
  }
}

// Shared by Switch(), which makes a new dealing, and OnBack(), which repeats the committed one.
// When the scenario fails to load, the error text is shown and deal is not called, so the shuffle
// state stays as it was.
void CDaimyouShuffleCtrl::DealOnTheScenario(void (*deal)(DaimyouShuffleState&)) {
  INewGameSetupScene* scene = GetNewGameSetupScene();
  CWorld* world = GetWorld();
  // Every dealing starts from the scenario as the game's start loads it and the registered
  // officers join after it, as at the start, so that the start's repeat of the stored
  // dealing gives the lands shown here. Outside a set-up the world is dealt as it is.
  const bool reload = scene != nullptr && world != nullptr && scene->GetSetupRecord().scenario > 0;
  if (reload && !world->LoadScenario(scene->GetSetupRecord().scenario)) {
    const std::string text = world->GetLastErrorText();
    ShowMessage(text.c_str());
    return;
  }
  deal(State());
  // Only a world loaded again above needs the registered officers put back. When it was dealt as
  // it stood, this step is skipped.
  if (reload && CEditBushouStore::Instance().GetEntryCount() > 0) {
    PrepareSpecialBushou();
    AddRegisteredBushou();
  }
}

void CDaimyouShuffleCtrl::Switch() {
  DealOnTheScenario(&SwitchShuffle);
  GetUiHost().PlaySe(dshuffle::kSwitchSound, 0, 3);
  // The dealing may have changed the shown clan's lands, and Update() would not redraw a clan that
  // is already on the panel.
  if (shownClan_ != nullptr) ShowClanSummary(shownClan_, false);
}

// Returns 0 without asking when no dealing is applied. From the Reset button it also starts the
// close itself; called with fromBack it leaves the closing to OnBack(), which goes on only after a
// 1.
int32_t CDaimyouShuffleCtrl::ResetShuffle(bool fromBack) {
  DaimyouShuffleState& state = State();
  if (state.applied == 0) return 0;
  if (!AskYesNo(GetMsg(fromBack ? dshuffle::kBackQuestion : dshuffle::kResetQuestion))) return 0;
  if (!fromBack && !IsClosing()) {
    GetUiHost().PlaySe(dshuffle::kCloseSound, 0, 3);
    BeginClose();
  }
  ::ResetShuffle(state);
  return 1;
}

void CDaimyouShuffleCtrl::LockAll() { LockAllClans(State()); }

// The leading :: is needed: the plain name would find this member, which takes no argument, and
// not the free function.
void CDaimyouShuffleCtrl::RemoveAllLocks() { ::RemoveAllLocks(State()); }

void CDaimyouShuffleCtrl::OnDecide() {
  DaimyouShuffleState& state = State();
  // The question is asked only when there are registered officers and a dealing is applied. In
  // every other case the 0 set here is stored, which also replaces the answer of an earlier
  // decide.
  state.confirmAnswer = 0;
  if (CEditBushouStore::Instance().GetEntryCount() > 0 && state.applied == 1)
    state.confirmAnswer = AskYesNo(GetMsg(dshuffle::kConfirmQuestion)) ? 1 : 0;
  CLordShuffleMemory::Get().SetEditPlacementAnswer(state.confirmAnswer);
  if (!IsClosing()) {
    RequestNextStep();
    BeginClose();
  }
  CommitShuffleState(state);
}

// Without an applied dealing the panel simply closes. With one the player must confirm, and a
// refusal returns early with the panel still open and the state unchanged.
void CDaimyouShuffleCtrl::OnBack() {
  DaimyouShuffleState& state = State();
  if (state.applied == 1) {
    if (HasCommittedShuffle(state)) {
      if (!AskYesNo(GetMsg(dshuffle::kBackQuestion))) return;
      // A committed dealing survives going back: it is dealt again over whatever was switched
      // since, so no reload may follow and the flag is cleared.
      resetOnClose_ = 0;
      DealOnTheScenario(&RepeatCommittedShuffle);
    } else {
      resetOnClose_ = ResetShuffle(true);
      if (resetOnClose_ == 0) return;
    }
  }
  if (!IsClosing()) BeginClose();
  state.resetRequest = 0;
  state.viewActive = 0;
}

CStartupBaseCtrl* MakeDaimyouShufflePanel(widget* screen) {
  return new CDaimyouShuffleCtrl(screen);
}
