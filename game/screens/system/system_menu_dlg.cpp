// The in-game system menu.
#include "game/screens/system/system_menu_dlg.h"

#include "game/core/param_table.h"
#include "game/resource/get_msg.h"
#include "game/resource/label_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/first_time_help.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/data_view_dlg.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/screens/system/difficulty_ctrl.h"
#include "game/screens/system/game_edit_menu_dlg.h"
#include "game/screens/system/game_setting_ctrl.h"
#include "game/screens/system/system_menu_services.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/rules/clans/hand_over.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"

namespace sm = system_menu;

namespace {

using K = dialog_part_kind;

// A main entry: its label, its place in the frame and its hint.
struct SystemMenuEntry {
  const char* label;
  std::int32_t y;
  std::int32_t hint;
};
// Rows stand in the order of the index constants, since buttons, hints and side menu positions
// look them up by index: row 7 must be Demo Play because kDemoPlay is 7. Entries sit 36 apart,
// except for a step of 48 before Main Menu that leaves room for the separator line at y 413.
constexpr SystemMenuEntry kSystemMenuEntries[sm::kEntryCount] = {
    {"Save", 90, 17297},       {"Load", 126, 17298},      {"In-Game Edit", 162, 17754},
    {"Settings", 198, 17299},  {"Options", 234, 17300},   {"Feats", 270, 17301},
    {"Help", 306, 17302},      {"Demo Play", 342, 17305}, {"Post to Facebook", 378, 17596},
    {"Main Menu", 426, 17303}, {"Exit", 462, 17309},
};
constexpr std::int32_t kSystemMenuEntryX = 79;
constexpr CSize kSystemMenuEntrySize{230, 26};
constexpr button_record kSystemMenuEntryImages = {29400, 29401, 29402, 29403, 29403, ""};
constexpr button_record kSystemMenuCloseImages = {31031, 31032, 31033, 31034, 31034, ""};
constexpr CSize kSystemMenuCloseSize{104, 48};
constexpr std::int32_t kSystemMenuCloseBelow = 526;
constexpr std::int32_t kSystemMenuCloseSound = 35;
constexpr std::int32_t kSystemMenuHoverSound = 57;
constexpr CPoint kSystemMenuLabelOffset{0, -2};
// The frame stands this far left of and above the screen's middle.
constexpr CPoint kSystemMenuFrameFromMiddle{-194, -287};
// The three small pictures share their y with Settings, Help and the photo entry (198, 306, 378),
// the entries that have side menus; if one of those entries moves, its picture has to move with
// it.
constexpr dialog_part kSystemMenuParts[] = {
    {K::kPicture, {125, 9, 138, 32}, 29183},
    {K::kPicture, {284, 198, 20, 20}, 29416},
    {K::kPicture, {284, 306, 20, 20}, 29416},
    {K::kPicture, {284, 378, 20, 20}, 29416},
    {K::kLine, {14, 41, 360, 2}},
    {K::kLine, {20, 413, 348, 2}},
};
constexpr layout_rect kSystemMenuHintRect = {14, 46, 360, 40};
constexpr label_record kSystemMenuHintLook = {"", 12, 0};
constexpr std::int32_t kSystemMenuWrapSize = 18;
// The demo play's hint is wrapped to the entry's width.
constexpr std::int32_t kDemoPlayHintWidth = 230;

// The hints of disabled entries.
constexpr std::int32_t kSaveBlockedHint = 17580;
constexpr std::int32_t kDemoPlayBlockedHint = 17306;
constexpr std::int32_t kPhotoBlockedHint = 17604;
constexpr std::int32_t kEditInBattleHint = 17757;
constexpr std::int32_t kEditLockedHint = 17756;

bool IsEditTurnedOff() {
  return CSystemConfig::GetInstance().GetOptions().Get(system_menu::kInGameEditOption) == 0;
}
// The questions and notices of the entries that end the menu.
constexpr std::int32_t kDemoPlayNotice = 17565;
constexpr std::int32_t kDemoPlayQuestion = 17308;
constexpr std::int32_t kMainMenuQuestion = 17304;
constexpr std::int32_t kExitQuestion = 17310;
// The main menu's fade and scene.
constexpr std::int32_t kMainMenuFadeColour = 34;
constexpr std::int32_t kMainMenuScene = 2;
// The side menus stand right of the frame, a little above their entry.
constexpr CPoint kSubMenuFromEntry{393, -36};
constexpr std::int32_t kSubMenuWidth = 280;
constexpr std::int32_t kPhotoLeaveHint = 19533;

// A side menu's sub-button: its label and its hint (-1: the hint stays).
struct SubMenuButtonRow {
  const char* label;
  std::int32_t hint;
};
struct SubMenuRow {
  std::int32_t kind;
  std::int32_t height;
  std::int32_t count;
  std::array<SubMenuButtonRow, CSystemSubMenu::kMaxButtons> buttons;
  // The hint the menu shows again when the cursor leaves a sub-button (-1: unchanged).
  std::int32_t leaveHint;
};
constexpr SubMenuRow kSubMenus[] = {
    {sm::kSettings, 172, 2, {{{"Difficulty", 17912}, {"Scenario Settings", 17913}}}, -1},
    {sm::kHelp,
     210,
     4,
     {{{GetUiText(2), 17456}, {GetUiText(3), -1}, {"Data", 17457}, {"Version Info", 17458}}},
     17302},
    {sm::kPhotoPosting,
     172,
     2,
     {{{"Creation Map", 17448}, {"Advance Map", 17447}}},
     kPhotoLeaveHint},
};
constexpr std::int32_t kSubMenuFrameHeightTwo = 134;
constexpr std::int32_t kSubMenuFrameHeightFour = 210;
constexpr CPoint kSubButtonAt{26, 36};
constexpr std::int32_t kSubButtonPitch = 38;
constexpr std::int32_t kSubButtonClickSound = 35;

const SubMenuRow* FindSubMenu(std::int32_t kind) {
  for (const SubMenuRow& row : kSubMenus)
    if (row.kind == kind) return &row;
  return nullptr;
}

CPoint FrameOrigin() {
  const CSize screen = GetUiHost().GetScreenSize();
  return {screen.cx / 2 + kSystemMenuFrameFromMiddle.x,
          screen.cy / 2 + kSystemMenuFrameFromMiddle.y};
}

// The close button also gets a side menu, but its index 11 lies past the entry table, so y falls
// back to 0 there. The -36 here and the sub-buttons' own y of 36 cancel out, which puts the first
// sub-button level with its entry.
CPoint SubMenuOrigin(std::int32_t kind) {
  const CPoint origin = FrameOrigin();
  const std::int32_t entryY = kind < sm::kEntryCount ? kSystemMenuEntries[kind].y : 0;
  return {origin.x + kSubMenuFromEntry.x, origin.y + entryY + kSubMenuFromEntry.y};
}

CPoint CloseButtonOrigin() {
  const CSize screen = GetUiHost().GetScreenSize();
  return {screen.cx / 2 - kSystemMenuCloseSize.cx / 2, FrameOrigin().y + kSystemMenuCloseBelow};
}

// The cast is unchecked, so the widget has to be an image_button whose user_value was set by the
// menu. Null gives -1, which the handlers treat as no entry.
std::int32_t SystemMenuIndexOf(const widget* button) {
  return button != nullptr ? static_cast<const image_button*>(button)->user_value : -1;
}

void RunHelpDialog(std::int32_t tabSet) {
  CMainMenuHelpDlg help;
  help.tabSet = tabSet;
  RunModalDialog(help);
}

}  // namespace

// ---- CSystemSubMenu ----------------------------------------------------------------------------

CSystemSubMenu::CSystemSubMenu(CSystemMenuDlg* owner, std::int32_t kind, std::int32_t x,
                               std::int32_t y)
    : transition_widget(owner->GetFramePanel(), x, y, 0, 0, 1), owner_(owner), kind_(kind) {
  if (const SubMenuRow* row = FindSubMenu(kind)) SetSizeAndHome({kSubMenuWidth, row->height});
}

void CSystemSubMenu::Initialize() {
  const SubMenuRow* row = FindSubMenu(kind_);
  if (row == nullptr) {
    has_content_ = false;
    return;
  }
  // The parts are built on the first call only; a later call finds buttons_[0] set and just sets
  // has_content_ again, which undoes an earlier ClearContent.
  if (buttons_[0] == nullptr) {
    MakeDialogPart(this, {K::kFrame,
                          {0, 0, kSubMenuWidth,
                           row->count > 2 ? kSubMenuFrameHeightFour : kSubMenuFrameHeightTwo},
                          sm::kFrameImage});
    for (std::int32_t i = 0; i < row->count; ++i) {
      button_record look = kSystemMenuEntryImages;
      look.label = row->buttons[std::size_t(i)].label;
      image_button* button =
          HitWholeButton(CreateImageButton3(this, look,
                                            {kSubButtonAt.x, kSubButtonAt.y + kSubButtonPitch * i,
                                             kSystemMenuEntrySize.cx, kSystemMenuEntrySize.cy}));
      button->user_value = i;
      button->SetTextOffset(kSystemMenuLabelOffset);
      button->click_sound = kSubButtonClickSound;
      button->enter_sound = kSystemMenuHoverSound;
      button->sig_click.Connect([this, i](widget*) { owner_->OnSubButtonClicked(*this, i); });
      button->sig_enter.Connect([this, i](widget*) { owner_->OnSubButtonEnter(*this, i); });
      button->sig_leave.Connect([this](widget*) { owner_->OnSubButtonLeave(*this); });
      buttons_[std::size_t(i)] = button;
    }
  }
  has_content_ = true;
  transition_widget::Initialize();
}

void CSystemSubMenu::Show() {
  // Here kind is the transition's kind from the base, not the entry index kind_. Entering the same
  // entry again while its menu is shown or fading in must not restart the fade; a menu that is
  // fading out gets past this test and fades back in.
  if (!HasState(widget_state::kHidden) && kind == transition_kind::kFadeIn) return;
  StartTransition(transition_kind::kFadeIn, sm::kSubMenuFadeMs, sm::kSubMenuShowParameter);
}

void CSystemSubMenu::Hide() {
  StartTransition(transition_kind::kFadeOut, sm::kSubMenuFadeMs, sm::kSubMenuHideParameter);
}

// ---- CSystemMenuDlg ----------------------------------------------------------------------------

CSystemMenuDlg::CSystemMenuDlg()
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false) {}

void CSystemMenuDlg::Initialize() {
  if (frame_ == nullptr) {
    widget* panel = GetFramePanel();
    const CPoint origin = FrameOrigin();
    frame_ = new widget(panel, origin.x, origin.y, sm::kFrameWidth, sm::kFrameHeight, 1);
    frame_->SetPassEventsToParent(true);
    MakeDialogPart(frame_, {K::kFrame, {0, 0, sm::kFrameWidth, sm::kFrameHeight}, sm::kFrameImage});
    // Shared by the entries and the close button. SystemMenuIndexOf reads user_value back in the
    // handlers, so it must equal the button's slot in buttons_.
    const auto bind = [this](image_button* button, std::int32_t index) {
      HitWholeButton(button)->user_value = index;
      button->SetTextOffset(kSystemMenuLabelOffset);
      button->sig_click.Connect([this](widget* w) { OnButtonClicked(w); });
      button->sig_enter.Connect([this](widget* w) { OnButtonEnter(w); });
      button->sig_leave.Connect([this](widget* w) { OnButtonLeave(w); });
      buttons_[std::size_t(index)] = button;
    };
    for (std::int32_t i = 0; i < sm::kEntryCount; ++i) {
      button_record look = kSystemMenuEntryImages;
      look.label = kSystemMenuEntries[i].label;
      image_button* button = CreateImageButton3(frame_, look,
                                                {kSystemMenuEntryX, kSystemMenuEntries[i].y,
                                                 kSystemMenuEntrySize.cx, kSystemMenuEntrySize.cy});
      button->enter_sound = kSystemMenuHoverSound;
      bind(button, i);
    }
    const CPoint closeAt = CloseButtonOrigin();
    image_button* close = CreateImageButton3(
        panel, kSystemMenuCloseImages,
        {closeAt.x, closeAt.y, kSystemMenuCloseSize.cx, kSystemMenuCloseSize.cy});
    close->click_sound = kSystemMenuCloseSound;
    bind(close, sm::kClose);
    // Has to follow the binding, as it reaches the buttons through buttons_, whose slots are null
    // until then.
    ApplyAvailability();
    for (const dialog_part& part : kSystemMenuParts) MakeDialogPart(frame_, part);
    hint_label_ = CreateTextLabel(frame_, kSystemMenuHintLook, kSystemMenuHintRect);
    // All twelve indices get a side menu, even those without content, so that the handlers can
    // index sub_menus_ without a null test and ask HasContent instead.
    for (std::int32_t i = 0; i < sm::kButtonCount; ++i) {
      const CPoint at = SubMenuOrigin(i);
      sub_menus_[std::size_t(i)] = new CSystemSubMenu(this, i, at.x, at.y);
    }
  }
  ShowHint(sm::kIdleHint);
  dialog_base::Initialize();
  for (CSystemSubMenu* menu : sub_menus_) menu->SetDisabled(true);
  // CSystemSubMenu::Initialize sets has_content_ to true, so the content is cleared after
  // dialog_base::Initialize and not before it. Without content the photo menu no longer opens when
  // the cursor enters its disabled entry.
  if (IsTutorialRunning() || IsRecordBlocked()) sub_menus_[sm::kPhotoPosting]->ClearContent();
}

// Only ever disables, so the conditions may overlap in any order. A blocked record leaves the
// in-game edit usable, while a running tutorial takes it away too.
void CSystemMenuDlg::ApplyAvailability() {
  const auto disable = [this](std::int32_t index) {
    buttons_[std::size_t(index)]->SetEnabled(false);
  };
  if (IsTutorialRunning()) {
    for (std::int32_t index : {sm::kSave, sm::kDemoPlay, sm::kPhotoPosting, sm::kGameEdit})
      disable(index);
  }
  if (IsRecordBlocked()) {
    for (std::int32_t index : {sm::kSave, sm::kDemoPlay, sm::kPhotoPosting}) disable(index);
  }
  if (IsKaisenActive() || IsEditTurnedOff()) disable(sm::kGameEdit);
}

void CSystemMenuDlg::Update() {
  if (open_sub_menu_ >= 0) {
    CSystemSubMenu* menu = sub_menus_[std::size_t(open_sub_menu_)];
    // While the menu fades out its index stays in open_sub_menu_, so OnButtonLeave still counts it
    // as open; the index is released here once the 200 ms fade has run.
    if (menu->HasContent() && menu->kind == transition_kind::kFadeOut && !menu->IsRunning()) {
      menu->SetDisabled(true);
      open_sub_menu_ = -1;
    }
  }
  dialog_base::Update();
}

void CSystemMenuDlg::ShowHint(std::int32_t message, std::int32_t wrapWidth) {
  // Recorded before the null test, so GetHintMessage is right even while the label does not exist
  // yet.
  hint_message_ = message;
  if (hint_label_ == nullptr) return;
  const char* text = GetMsg(message);
  hint_label_->SetText(wrapWidth > 0 ? WrapTextToScratch(text, wrapWidth, kSystemMenuWrapSize)
                                     : text);
}

// The order of the tests decides which reason is shown. The close button comes first because the
// entry table has no row for it. An entry disabled by the tutorial alone keeps its normal hint:
// Save then gives 17297, but 17580 when the record is blocked. For the in-game edit,
// IsKaisenActive is asked before the option, so 17757 wins when both apply.
std::int32_t CSystemMenuDlg::HintOf(std::int32_t index) const {
  const image_button* button = buttons_[std::size_t(index)];
  if (index == sm::kClose) return sm::kIdleHint;
  if (button->IsEnabled()) return kSystemMenuEntries[index].hint;
  if (IsRecordBlocked()) {
    if (index == sm::kSave) return kSaveBlockedHint;
    if (index == sm::kDemoPlay) return kDemoPlayBlockedHint;
    if (index == sm::kPhotoPosting) return kPhotoBlockedHint;
  }
  if (index == sm::kGameEdit) {
    if (IsKaisenActive()) return kEditInBattleHint;
    if (IsEditTurnedOff()) return kEditLockedHint;
  }
  return kSystemMenuEntries[index].hint;
}

void CSystemMenuDlg::OnButtonEnter(widget* button) {
  const std::int32_t index = SystemMenuIndexOf(button);
  if (index < 0 || index >= sm::kButtonCount) return;
  hint_label_->SetDisabled(false);
  ShowHint(HintOf(index), index == sm::kDemoPlay ? kDemoPlayHintWidth : 0);
  // Moving from Settings (3) to Help (6) fades menu 3 out, shows menu 6 and sets open_sub_menu_ to
  // 6. Moving from Settings to Save (0) also fades menu 3 out, but Save has no content, so
  // open_sub_menu_ stays 3 until Update sees the fade end.
  if (open_sub_menu_ >= 0 && open_sub_menu_ != index) {
    CSystemSubMenu* open = sub_menus_[std::size_t(open_sub_menu_)];
    if (open->HasContent()) open->Hide();
  }
  CSystemSubMenu* menu = sub_menus_[std::size_t(index)];
  if (menu->HasContent()) {
    menu->Show();
    open_sub_menu_ = index;
  }
}

void CSystemMenuDlg::OnButtonLeave(widget* button) {
  const std::int32_t index = SystemMenuIndexOf(button);
  // The cursor may be on its way into the side menu, so with one open the hint of Help or the
  // photo entry stays. Settings is not in the test and goes back to the idle hint.
  if ((index == sm::kHelp || index == sm::kPhotoPosting) && open_sub_menu_ >= 0) return;
  ShowHint(sm::kIdleHint);
}

void CSystemMenuDlg::OnSubButtonEnter(CSystemSubMenu& menu, std::int32_t index) {
  const SubMenuRow* row = FindSubMenu(menu.GetKind());
  if (row == nullptr || index < 0 || index >= row->count) return;
  const std::int32_t hint = row->buttons[std::size_t(index)].hint;
  if (hint >= 0) ShowHint(hint);
}

void CSystemMenuDlg::OnSubButtonLeave(CSystemSubMenu& menu) {
  const SubMenuRow* row = FindSubMenu(menu.GetKind());
  if (row != nullptr && row->leaveHint >= 0) ShowHint(row->leaveHint);
}

// Disables the side menu at once, with no fade, unlike Hide. The index is reset here because
// Update would do so only after a fade-out.
void CSystemMenuDlg::CloseSubMenu() {
  if (open_sub_menu_ >= 0) {
    CSystemSubMenu* menu = sub_menus_[std::size_t(open_sub_menu_)];
    if (menu->HasContent()) menu->SetDisabled(true);
  }
  open_sub_menu_ = -1;
}

void CSystemMenuDlg::CloseSubMenuAndResetHint() {
  CloseSubMenu();
  ShowHint(sm::kIdleHint);
}

// The argument is a plain function pointer, so only lambdas without captures fit; that is why the
// callers fetch the services again inside the lambda. It must not return before its dialog has
// ended, because the menu is enabled again right after it.
void CSystemMenuDlg::RunWithMenuDisabled(void (*run)()) {
  SetDisabled(true);
  run();
  SetDisabled(false);
}

void CSystemMenuDlg::OnSubButtonClicked(CSystemSubMenu& menu, std::int32_t index) {
  using Run = void (*)();
  // Same order as the Help row of kSubMenus: index 2 is Data and opens the data view, index 3 is
  // Version Info.
  static constexpr Run kHelpRuns[] = {
      [] { RunHelpDialog(1); },
      [] { RunHelpDialog(0); },
      [] { RunDataViewDlg(); },
      [] { GetSystemMenuServices().RunVersionInfo(); },
  };
  static constexpr Run kSettingsRuns[] = {&OpenDifficultyView, &OpenGameSettingView};
  switch (menu.GetKind()) {
    case sm::kSettings:
      if (index < 0 || index >= std::int32_t(std::size(kSettingsRuns))) return;
      RunWithMenuDisabled(kSettingsRuns[index]);
      CloseSubMenuAndResetHint();
      return;
    case sm::kHelp:
      if (index < 0 || index >= std::int32_t(std::size(kHelpRuns))) return;
      RunWithMenuDisabled(kHelpRuns[index]);
      CloseSubMenuAndResetHint();
      return;
    case sm::kPhotoPosting:
      // The button order is the reverse of the choice values: button 0, Creation Map, passes 1,
      // and button 1, Advance Map, passes 0.
      if (index == 0 || index == 1) PostPhoto(index == 0 ? 1 : 0);
      return;
    default:
      return;
  }
}

void CSystemMenuDlg::PostPhoto(std::int32_t mapChoice) {
  if (photo_posting == nullptr) return;
  ShowFirstTimeHelp(sm::kPhotoHelpPage, this);
  // The menu is closed before the posting starts. Using a member after Close is possible because
  // the dialog object lives in RunSystemMenu until the modal run returns.
  Close();
  photo_posting->SetMapChoice(mapChoice);
  photo_posting->StartPosting();
}

// Settings, Help and the photo entry have no case: they act through their side menus, which open
// on hover. An index of -1 also ends in the default.
void CSystemMenuDlg::OnButtonClicked(widget* button) {
  ISystemMenuServices& services = GetSystemMenuServices();
  switch (SystemMenuIndexOf(button)) {
    case sm::kSave:
      RunWithMenuDisabled([] { GetSystemMenuServices().RunSaveScreen(); });
      return;
    case sm::kLoad: {
      SetDisabled(true);
      const bool loaded = services.RunLoadScreen();
      SetDisabled(false);
      if (loaded) Close();
      return;
    }
    case sm::kGameEdit:
      RunWithMenuDisabled([] { RunGameEditMenu(); });
      return;
    case sm::kOptions: {
      const CSize before = GetUiHost().GetScreenSize();
      RunWithMenuDisabled([] { GetSystemMenuServices().RunOptionsDialog(); });
      const CSize after = GetUiHost().GetScreenSize();
      if (after.cx != before.cx || after.cy != before.cy) OnScreenSizeChanged();
      return;
    }
    case sm::kFeats:
      RunWithMenuDisabled([] { GetSystemMenuServices().RunPlayRecords(); });
      return;
    case sm::kDemoPlay:
      StartDemoPlay();
      return;
    case sm::kMainMenu:
      if (AskYesNo(GetMsg(kMainMenuQuestion))) ReturnToMainMenu();
      return;
    case sm::kExit:
      if (!AskYesNo(GetMsg(kExitQuestion))) return;
      // Set so that RunSystemMenu can return it after the modal run; closing alone would look like
      // an ordinary return to the game.
      quit_requested = true;
      Close();
      return;
    case sm::kClose:
      Close();
      return;
    default:
      return;
  }
}

void CSystemMenuDlg::StartDemoPlay() {
  ShowMessage(GetMsg(kDemoPlayNotice));
  if (!AskYesNo(GetMsg(kDemoPlayQuestion))) return;
  HandOverToComputer();
  GetUiHost().SetScreenBlur(false);
  GetUiHost().SetScreenBlurPower(0.0f);
  Close();
}

// The options are saved right after the wait, which always waits the requests out, so no
// answer of it can leave them unsaved.
void CSystemMenuDlg::ReturnToMainMenu() {
  ISystemMenuServices& services = GetSystemMenuServices();
  services.WaitWorkerRequests();
  services.SaveSystemConfig();
  services.FinishPendingSave();
  // The parameter is in hundredths of a second: 35 gives a fade of 0.35 seconds. With wait true,
  // the sounds are stopped and the scene is changed only after the fade has ended.
  services.StartFade(kMainMenuFadeColour,
                     static_cast<float>(GetParam(ParamId::game_view_fadeout)) / 100.0f, true);
  services.StopSoundEffects();
  services.StopSoundStreams();
  // The state is set only if the scene given is the one asked for; with -1 or another type it is
  // left alone, and the menu closes either way.
  if (services.ChangeScene(kMainMenuScene) == kMainMenuScene) services.SetSceneState(0);
  Close();
}

void CSystemMenuDlg::OnScreenSizeChanged() {
  const CSize screen = GetUiHost().GetScreenSize();
  // The frame's children move with it; the side menus and the close button hang on the panel and
  // so are placed one by one. From 1024 by 768 to 1280 by 1024 the frame goes from (318, 97) to
  // (446, 225).
  GetFramePanel()->SetSizeAndHome(screen);
  const CPoint origin = FrameOrigin();
  frame_->MoveTo(origin.x, origin.y);
  for (CSystemSubMenu* menu : sub_menus_) {
    const CPoint at = SubMenuOrigin(menu->GetKind());
    menu->SetPositionAndHome(at);
  }
  const CPoint closeAt = CloseButtonOrigin();
  buttons_[sm::kClose]->MoveTo(closeAt.x, closeAt.y);
}

bool RunSystemMenu(ISystemMenuPhotoPosting* photoPosting) {
  CSystemMenuDlg menu;
  menu.photo_posting = photoPosting;
  RunModalDialog(menu);
  return menu.quit_requested;
}
