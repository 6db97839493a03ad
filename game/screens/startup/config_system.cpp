// The system settings page.
#include "game/screens/startup/config_system.h"

#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/save/system_config.h"
#include "game/screens/photo/facebook_wait_dlg.h"
#include "game/screens/startup/kaizoudo_dialog.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/social/social_service.h"
#include "lib/owinsys/tables/option_caption_table.h"

namespace {

namespace cs = config_system_page;

constexpr CSize kCsRootSize{702, 515};
constexpr int32_t kCsRootImage = 30168;
constexpr layout_rect kCsTitlePictureRect{255, 9, 192, 32};
constexpr int32_t kCsTitlePicture = 31429;
constexpr layout_rect kCsSizePictureRect{284, 192, 48, 20};
constexpr int32_t kCsSizePicture = 31682;
constexpr int32_t kCsHeaderImage = 29065;
constexpr CSize kCsHeaderSize{240, 24};
// Two columns by five rows give the ten group headers. Each header sits 27 above its row of
// buttons, so buttons at y 258 belong to the header at 231; moving a row in kCsRows means moving
// its header here too.
constexpr std::array<int32_t, 2> kCsHeaderColumns = {14, 363};
constexpr std::array<int32_t, 5> kCsHeaderRows = {91, 161, 231, 301, 371};
constexpr layout_rect kCsPageFrameRect{311, 470, 80, 22};
constexpr layout_rect kCsSizeBarRect{176, 190, 163, 24};
constexpr std::array<int32_t, 3> kCsSizeBarImages = {29080, 29081, 29082};
constexpr layout_rect kCsWidthRect{184, 192, 40, 20};
constexpr layout_rect kCsSeparatorRect{224, 192, 20, 20};
constexpr layout_rect kCsHeightRect{244, 192, 40, 20};
constexpr layout_rect kCsPageNumberRect{336, 471, 30, 20};
constexpr CPoint kCsGuideBarAt{153, 47};
// The title's place in its header frame, and the label styles.
constexpr CPoint kCsTitleOffset{10, 2};
constexpr CSize kCsTitleSize{220, 20};
constexpr int32_t kCsLabelStyle = 12;
constexpr int32_t kCsTitleColour = 19;
constexpr int32_t kCsPageStyle = 1;
// The font's multiplication sign.
constexpr char kCsSeparatorText[] = "\xC6";
// The screen size has no entry in kCsRows and so gets no title position from the table. This is
// the second header row, 27 above the Change button at y 188.
constexpr int32_t kCsScreenSizeTitleY = 161;

// The three pictures sets of option buttons by their place in the group (normal, hover,
// pressed, disabled, selected, selected-hover), the page buttons', Mute's and a step's.
using CsImages = std::array<int32_t, 6>;
constexpr CsImages kCsFirstImages = {31252, 31255, 31258, 31261, 31267, 31264};
constexpr CsImages kCsMiddleImages = {31234, 31237, 31240, 31243, 31249, 31246};
constexpr CsImages kCsLastImages = {31270, 31273, 31276, 31279, 31285, 31282};
// A page button has no selected look of its own, so the disabled picture also fills both selected
// places.
constexpr CsImages kCsNextImages = {30005, 30006, 30007, 30008, 30008, 30008};
constexpr CsImages kCsPreviousImages = {30001, 30002, 30003, 30004, 30004, 30004};
constexpr CsImages kCsMuteImages = {31655, 31658, 31661, 31664, 31670, 31667};
constexpr CsImages kCsStepImages = {31673, 31674, 31675, 31676, 31678, 31677};

// One group of option buttons as the table lists it.
struct CsRow {
  // Index of the row's first button in the page-wide numbering; the row covers first to first +
  // count - 1. The rows leave 3, 46 and 47 free, and no two rows may overlap, since the later one
  // would overwrite the earlier one's buttons.
  int32_t first;
  int32_t count;
  // Index into the per-group arrays. Groups 19 to 21 are treated as volume rows throughout the
  // page, so a new ordinary group must not take one of those numbers.
  int32_t group;
  int32_t option;
  int32_t subPage;
  // Only the first count places are read, here and in the three arrays below. Volume rows leave
  // all four empty because CsButtonTable computes their buttons.
  std::array<int32_t, 5> xs;
  int32_t y;
  int32_t width;
  // The option value each button stands for, which need not be its position: group 3 offers 0, 2,
  // 3, 4 and 5, so its second button sets 2. An option holding a value no button has leaves the
  // group without a selection.
  std::array<int32_t, 5> values;
  // Caption indexes, kept apart from the values because the two can differ: in group 16 the button
  // for value 1 shows caption 0.
  std::array<int32_t, 5> captions;
  std::array<int32_t, 5> help;
};
constexpr int32_t kCsWide = 162;
constexpr int32_t kCsHigh = 26;
constexpr std::array<int32_t, 5> kCsLeftPair = {14, 176};
constexpr std::array<int32_t, 5> kCsRightPair = {364, 526};
constexpr std::array<CsRow, 22> kCsRows = {{
    {0, 3, 0, 30, 1, {14, 123, 232}, 118, 109, {1, 0, 2}, {0, 1, 2}, {19551, 19552, 19978}},
    {4, 3, 1, 13, 1, {14, 123, 232}, 258, 109, {2, 1, 0}, {2, 1, 0}, {19557, 19556, 19555}},
    {7,
     4,
     2,
     7,
     1,
     {14, 96, 177, 258},
     328,
     82,
     {3, 0, 1, 2},
     {3, 0, 1, 2},
     {19558, 19559, 19560, 19561}},
    {11,
     5,
     3,
     2,
     1,
     {14, 79, 144, 209, 274},
     398,
     65,
     {0, 2, 3, 4, 5},
     {0, 1, 2, 3, 4},
     {19538, 19540, 19541, 19542, 19543}},
    {16, 2, 11, 56, 1, kCsRightPair, 118, kCsWide, {1, 0}, {1, 0}, {19813, 19814}},
    {18, 2, 18, 68, 1, kCsRightPair, 188, kCsWide, {0, 1}, {0, 1}, {19992, 19993}},
    {20, 2, 4, 43, 2, kCsLeftPair, 118, kCsWide, {1, 0}, {1, 0}, {19562, 19563}},
    {22, 2, 5, 54, 2, kCsLeftPair, 188, kCsWide, {0, 1}, {0, 1}, {19788, 19789}},
    {24, 2, 7, 40, 2, kCsLeftPair, 258, kCsWide, {0, 1}, {0, 1}, {19545, 19544}},
    {26, 2, 8, 44, 2, kCsLeftPair, 328, kCsWide, {1, 0}, {1, 0}, {19565, 19564}},
    {28, 2, 9, 48, 2, kCsLeftPair, 398, kCsWide, {1, 0}, {1, 0}, {19671, 19672}},
    {30, 2, 6, 32, 2, kCsRightPair, 118, kCsWide, {0, 1}, {0, 1}, {19669, 19670}},
    {32, 2, 12, 61, 2, kCsRightPair, 188, kCsWide, {1, 0}, {1, 0}, {19876, 19877}},
    {34, 2, 13, 66, 2, kCsRightPair, 258, kCsWide, {1, 0}, {1, 0}, {19936, 19937}},
    {36, 2, 14, 55, 2, kCsRightPair, 328, kCsWide, {1, 0}, {1, 0}, {19820, 19821}},
    {38, 2, 15, 62, 2, kCsRightPair, 398, kCsWide, {1, 0}, {1, 0}, {19878, 19879}},
    {40, 2, 16, 64, 3, kCsLeftPair, 118, kCsWide, {1, 0}, {0, 1}, {19934, 19933}},
    {42, 2, 17, 67, 3, kCsLeftPair, 188, kCsWide, {1, 0}, {1, 0}, {19976, 19977}},
    {44, 2, 10, 53, 3, kCsLeftPair, 258, kCsWide, {1, 0}, {1, 0}, {19677, 19678}},
    {48, 11, 19, 10, 1, {}, 258, 26, {}, {}, {}},
    {59, 11, 20, 11, 1, {}, 328, 26, {}, {}, {}},
    {70, 11, 21, 12, 1, {}, 398, 26, {}, {}, {}},
}};
constexpr std::array<int32_t, 3> kCsVolumeHelp = {19548, 19549, 19550};
constexpr CPoint kCsMuteAt{363, 0};
constexpr CSize kCsMuteSize{65, 26};
// The steps begin where Mute ends, at 363 + 65. The tenth starts at 428 + 9 * 26 = 662 and ends at
// 688, level with the right edge of the option pairs in this column (526 + 162).
constexpr int32_t kCsFirstStepX = 428;
constexpr int32_t kCsStepPitch = 26;

// The rows of kCsRows spread out, so that a button or a group can be looked up by its index alone.
struct CsTable {
  std::array<ConfigButtonDesc, cs::kButtonCount> buttons{};
  std::array<CsImages, cs::kButtonCount> images{};
  std::array<int32_t, cs::kGroupCount> groupOptions{};
  std::array<int32_t, cs::kGroupCount> groupSubPages{};
  std::array<CPoint, cs::kGroupCount> titleFrames{};
};

// Built on the first call and shared from then on. Initialize, the selection code and the public
// getters all read this one table, so a button's picture, place and value cannot drift apart.
const CsTable& CsButtonTable() {
  static const CsTable table = [] {
    CsTable t;
    for (const CsRow& row : kCsRows) {
      t.groupOptions[std::size_t(row.group)] = row.option;
      t.groupSubPages[std::size_t(row.group)] = row.subPage;
      const bool volume = row.group >= 19;
      // The column follows from the first button's x: 364 is over 300 and goes right, 14 goes
      // left. A volume row has no xs, so its zero would put it on the left without the separate
      // test.
      const int32_t titleX = volume || row.xs[0] > 300 ? kCsHeaderColumns[1] : kCsHeaderColumns[0];
      t.titleFrames[std::size_t(row.group)] = CPoint(titleX, row.y - 27);
      for (int32_t j = 0; j < row.count; ++j) {
        const std::size_t i = std::size_t(row.first + j);
        ConfigButtonDesc& b = t.buttons[i];
        b.group = row.group;
        b.option = row.option;
        b.subPage = row.subPage;
        b.y = row.y;
        b.height = kCsHigh;
        if (volume) {
          // Mute is position 0 and stands for volume 0; step j stands for 10 * j, up to 100 for
          // the tenth.
          b.value = 10 * j;
          b.helpMsg = kCsVolumeHelp[std::size_t(row.group - 19)];
          if (j == 0) {
            b.x = kCsMuteAt.x;
            b.width = kCsMuteSize.cx;
            b.label = "Mute";
            t.images[i] = kCsMuteImages;
          } else {
            b.x = kCsFirstStepX + kCsStepPitch * (j - 1);
            b.width = kCsStepPitch;
            t.images[i] = kCsStepImages;
          }
          // The per-button arrays are empty for a volume row, and reading on would replace the
          // computed place and value with zeros.
          continue;
        }
        b.x = row.xs[std::size_t(j)];
        b.width = row.width;
        b.value = row.values[std::size_t(j)];
        b.labelIndex = row.captions[std::size_t(j)];
        b.helpMsg = row.help[std::size_t(j)];
        // The first button is tested before the last, and anything between takes the middle
        // pictures. A pair therefore gets first and last with no middle.
        t.images[i] = j == 0               ? kCsFirstImages
                      : j == row.count - 1 ? kCsLastImages
                                           : kCsMiddleImages;
      }
    }
    // "Full Screen" wears the last pictures in the middle of its group.
    t.images[cs::kFullScreenButton] = kCsLastImages;
    // Group -1 keeps this button out of the option groups and of SelectGroups: it opens a dialog
    // and holds no choice. Label index -1 makes Initialize use the fixed text in place of an
    // option caption.
    t.buttons[cs::kChangeButton] = {
        -1, cs::kScreenSizeOption, 0, 1, 14, 188, 162, 26, -1, "Change", 19553};
    t.images[cs::kChangeButton] = kCsFirstImages;
    // Sub-page 0 matches none of the sub-pages 1 to 3, so ShowSubPage decides by itself when the
    // two page buttons are visible.
    t.buttons[cs::kNextPageButton] = {
        -1, -1, 0, 0, 396, 470, 70, 28, -1, nullptr, cs::kDefaultHelpMsg};
    t.images[cs::kNextPageButton] = kCsNextImages;
    t.buttons[cs::kPreviousPageButton] = {
        -1, -1, 0, 0, 236, 470, 70, 28, -1, nullptr, cs::kDefaultHelpMsg};
    t.images[cs::kPreviousPageButton] = kCsPreviousImages;
    return t;
  }();
  return table;
}

// One comparison is enough because the volume rows hold the highest button indexes; a button added
// after them would be taken for a volume button.
bool CsIsVolumeButton(int32_t index) { return index >= cs::kVolumeRowFirst[0]; }
// Tests the highest start first, since an index in the last row also lies past the starts of the
// other two. Meaningful only for an index that CsIsVolumeButton accepts.
int32_t CsVolumeRowOf(int32_t index) {
  return index >= cs::kVolumeRowFirst[2] ? 2 : index >= cs::kVolumeRowFirst[1] ? 1 : 0;
}

}  // namespace

// The index is not checked here: it must lie in 0 to kButtonCount - 1. GetConfigGroupOption, by
// contrast, answers -1 for a group out of range.
const ConfigButtonDesc& GetConfigButton(int32_t index) {
  return CsButtonTable().buttons[std::size_t(index)];
}

std::array<int32_t, 6> GetConfigButtonImages(int32_t index) {
  return CsButtonTable().images[std::size_t(index)];
}

int32_t GetConfigGroupOption(int32_t group) {
  return group >= 0 && group < cs::kGroupCount ? CsButtonTable().groupOptions[std::size_t(group)]
                                               : -1;
}

int32_t GetSocialAccountState() {
  // A linked service is asked through the enable-application box, whose outcome is the state.
  if (!GetSocialService().IsAvailable()) return 1;
  return RunFacebookEnableAppDlg(nullptr, 1, 1);
}

config_system::config_system(widget* parentWidget, CSystemOptions* options, CPlayConfigCtrl* owner,
                             bool firstBoot)
    : config_page_base(parentWidget, options, owner, firstBoot) {
  // The cursors start from the active volumes, each holding the index of the highest lit button in
  // its row. Volume 70 gives the seventh button past the row's first, and 75 gives the same one
  // because the division drops the remainder.
  const CSystemOptions& active = CSystemConfig::GetInstance().GetOptions();
  for (std::size_t row = 0; row < cursors_.size(); ++row)
    cursors_[row] = active.Get(cs::kVolumeOptions[row]) / 10 + cs::kVolumeRowFirst[row];
}

IPlayConfigHost& config_system::Host() const { return owner_->Host(); }

void config_system::Initialize() {
  // A second call returns here, before it could create all the widgets again.
  if ((state & widget_state::kInitialized) != 0) return;
  part_widget::Initialize();
  SetHidden(false);
  // The page spans the screen from the panel's corner: it takes input where its frame's
  // widgets are, and leaves the rest of the screen to the control's own buttons.
  state |= widget_state::kInput;
  hit_options |= widget_hit::kViaChildren;
  SetPassEventsToParent(true);
  root_ = new frame_widget(this, kCsRootImage, 0, 0, kCsRootSize.cx, kCsRootSize.cy);
  root_->SetPassEventsToParent(true);
  // Frames run down the left column and then the right: number 7 is column 1, row 2, at (363,
  // 231). ShowSubPage relies on this numbering when it keeps frames 0 to 2.
  for (std::size_t i = 0; i < 10; ++i) {
    headers_[i] = new frame_widget(root_, kCsHeaderImage, kCsHeaderColumns[i / 5],
                                   kCsHeaderRows[i % 5], kCsHeaderSize.cx, kCsHeaderSize.cy);
    headers_[i]->SetPassEventsToParent(true);
  }
  // The frame behind the page number, the one header besides the first three that stays visible on
  // sub-page 3.
  headers_[10] = new frame_widget(root_, kCsHeaderImage, kCsPageFrameRect.x, kCsPageFrameRect.y,
                                  kCsPageFrameRect.width, kCsPageFrameRect.height);
  headers_[10]->SetPassEventsToParent(true);
  sizeBar_ = CreateBarFrameWidget(root_, kCsSizeBarImages[0], kCsSizeBarImages[1],
                                  kCsSizeBarImages[2], true, kCsSizeBarRect);
  CreatePictureWidgetInRect(root_, kCsTitlePictureRect, 1, true, kCsTitlePicture);
  sizePicture_ = CreatePictureWidgetInRect(root_, kCsSizePictureRect, 1, true, kCsSizePicture);

  for (int32_t g = 0; g < cs::kGroupCount; ++g) {
    // An ordinary group holds one choice. A volume row needs several buttons selected together,
    // because volume 40 lights steps 1 to 4.
    auto* group = new group_button(root_, 0, 0, 0, 0, g >= 19 ? kGroupMultiple : 0);
    if (g >= 19) group->SetMaxCount(kGroupMultipleDefaultMax);
    groups_[std::size_t(g)] = group;
  }
  const CsTable& table = CsButtonTable();
  for (int32_t i = 0; i < cs::kButtonCount; ++i) {
    const ConfigButtonDesc& desc = table.buttons[std::size_t(i)];
    const CsImages& s = table.images[std::size_t(i)];
    // The factory's order: normal, disabled, hover, selected, selected-hover, selected-disabled.
    button_record_ex record{s[0], s[3], s[1], s[4], s[5], s[3], ""};
    // The record below holds only a pointer to the text, so this string must outlive the button's
    // creation and must not change after c_str() is taken.
    std::string label;
    if (desc.labelIndex >= 0)
      label = GetOptionCaption(desc.option, uint32_t(desc.labelIndex));
    else if (desc.label != nullptr)
      label = desc.label;
    record.label = label.c_str();
    const layout_rect rect{desc.x, desc.y, desc.width, desc.height};
    // Buttons 0 to 45 and the three Mutes (48, 59 and 70) carry text; the page buttons and the
    // volume steps are pictures only.
    const bool labelled = i <= 45 || i == 48 || i == 59 || i == 70;
    image_button* button = labelled ? CreateStartupLabelButton(root_, record, rect)
                                    : CreateStartupPlainButton(root_, record, rect);
    // The handlers find a button's table entry through this index, so it must equal the button's
    // place in buttons_.
    button->user_value = i;
    button->SetPassEventsToParent(true);
    // Volume buttons make no click sound of their own because OnVolumeButton plays it, after the
    // new volume has been handed to the host.
    if (CsIsVolumeButton(i))
      button->click_sound = -1;
    else if (i != cs::kChangeButton)
      button->click_sound = cs::kClickSound;
    button->sig_click.Connect([this, button](widget*) { OnClick(button); });
    // A click that leaves a choice selected reports itself through the checked signal.
    button->sig_click_checked.Connect([this, button](widget*) { OnClick(button); });
    button->sig_enter.Connect([this, button](widget*) { OnButtonEnter(button); });
    button->sig_leave.Connect([this, button](widget*) { OnButtonLeave(button); });
    buttons_[std::size_t(i)] = button;
  }
  // A separate pass that runs once the buttons exist. Buttons with group -1, such as Change and
  // the page buttons, are left out.
  for (int32_t i = 0; i < cs::kButtonCount; ++i)
    if (const int32_t g = table.buttons[std::size_t(i)].group; g >= 0)
      groups_[std::size_t(g)]->AddButton(buttons_[std::size_t(i)]);
  // The page opens on sub-page 1. Buttons 20 to 45 belong to sub-pages 2 and 3, and there is no
  // page before the first.
  for (int32_t i = 20; i <= cs::kPreviousPageButton; ++i)
    if (i <= 45 || i == cs::kPreviousPageButton) buttons_[std::size_t(i)]->SetHidden(true);

  const auto label = [this](const char* text, const CPoint& at, const CSize& size, int32_t style,
                            int32_t colour) {
    framed_text_widget* made =
        CreateTextLabel(root_, {text, 0, style}, {at.x, at.y, size.cx, size.cy});
    made->SetTextColour(colour);
    made->SetPassEventsToParent(true);
    return made;
  };
  for (int32_t g = 0; g < cs::kGroupCount; ++g) {
    const CPoint frame = table.titleFrames[std::size_t(g)];
    titles_[std::size_t(g)] =
        label(GetOptionName(table.groupOptions[std::size_t(g)]), frame + kCsTitleOffset,
              kCsTitleSize, kCsLabelStyle, kCsTitleColour);
    titles_[std::size_t(g)]->SetHidden(table.groupSubPages[std::size_t(g)] != 1);
  }
  sizeTitle_ = label(GetOptionName(cs::kScreenSizeOption),
                     CPoint(kCsHeaderColumns[0], kCsScreenSizeTitleY) + kCsTitleOffset,
                     kCsTitleSize, kCsLabelStyle, kCsTitleColour);
  const auto at = [](const layout_rect& r) { return CPoint(r.x, r.y); };
  const auto size = [](const layout_rect& r) { return CSize(r.width, r.height); };
  widthLabel_ = label("", at(kCsWidthRect), size(kCsWidthRect), kCsLabelStyle, 0);
  separator_ =
      label(kCsSeparatorText, at(kCsSeparatorRect), size(kCsSeparatorRect), kCsLabelStyle, 0);
  heightLabel_ = label("", at(kCsHeightRect), size(kCsHeightRect), kCsLabelStyle, 0);
  pageLabel_ = label("1", at(kCsPageNumberRect), size(kCsPageNumberRect), kCsPageStyle, 0);
  // The two size labels were made empty above and are filled here, so this has to follow their
  // creation.
  const CSize configured = GetConfiguredScreenSize();
  WriteSizeLabels(configured.cx, configured.cy);

  CreateGuideBar(kCsGuideBarAt.x, kCsGuideBarAt.y, root_);
  // Comes last because it selects and disables through groups_ and buttons_, which must be
  // complete by now.
  SelectFromOptions();
}

// The null tests let this be called before Initialize has made the labels.
void config_system::WriteSizeLabels(int32_t w, int32_t h) {
  if (widthLabel_ != nullptr) widthLabel_->SetText(std::to_string(w).c_str());
  if (heightLabel_ != nullptr) heightLabel_->SetText(std::to_string(h).c_str());
}

// Selects every non-volume button whose value equals its option's current value. It clears
// nothing, so a caller that may find an older selection must clear the groups first, as Refresh
// does.
void config_system::SelectGroups(const CSystemOptions& from) {
  const CsTable& table = CsButtonTable();
  for (int32_t i = 0; i < cs::kVolumeRowFirst[0]; ++i) {
    const ConfigButtonDesc& desc = table.buttons[std::size_t(i)];
    if (desc.group < 0 || from.Get(desc.option) != desc.value) continue;
    groups_[std::size_t(desc.group)]->Select(buttons_[std::size_t(i)], false);
  }
  SetWindowModeAvailability();
}

// Greys out the window modes that the configured size does not allow. The last argument of
// IsScreenTooSmall tells the frameless window from the framed one, and full screen needs a
// matching display mode.
void config_system::SetWindowModeAvailability() {
  const CSize size = GetConfiguredScreenSize();
  IPlayConfigHost& host = Host();
  buttons_[cs::kWindowButton]->SetEnabled(!host.IsScreenTooSmall(size.cx, size.cy, false));
  buttons_[cs::kFullScreenButton]->SetEnabled(host.HasFullScreenMode(size.cx, size.cy));
  buttons_[cs::kNoFrameButton]->SetEnabled(!host.IsScreenTooSmall(size.cx, size.cy, true));
}

// Lights a volume row like a level meter: steps 3 selects buttons 1 to 3 and leaves Mute dark,
// while 0 or less selects Mute alone. Steps beyond kVolumeSteps are cut off, so the loop cannot
// run into the next row's buttons.
void config_system::SelectVolumeRow(int32_t row, int32_t steps) {
  group_button* group = groups_[std::size_t(19 + row)];
  // Needed when the volume goes down: from 7 to 3, steps 4 to 7 would otherwise stay lit.
  group->ClearSelection();
  const int32_t first = cs::kVolumeRowFirst[std::size_t(row)];
  if (steps <= 0) {
    group->Select(buttons_[std::size_t(first)], false);
    return;
  }
  for (int32_t k = 1; k <= steps && k <= cs::kVolumeSteps; ++k)
    group->Select(buttons_[std::size_t(first + k)], false);
}

void config_system::SelectFromOptions() {
  const CSystemOptions& active = CSystemConfig::GetInstance().GetOptions();
  SelectGroups(active);
  for (int32_t row = 0; row < 3; ++row) {
    SelectVolumeRow(row, active.Get(cs::kVolumeOptions[std::size_t(row)]) / 10);
    // A sound whose switch is off still shows its level, but the whole row is disabled, Mute
    // included.
    if (active.Get(cs::kVolumeSwitchOptions[std::size_t(row)]) != 0) continue;
    const int32_t first = cs::kVolumeRowFirst[std::size_t(row)];
    for (int32_t k = 0; k <= cs::kVolumeSteps; ++k)
      buttons_[std::size_t(first + k)]->SetEnabled(false);
  }
}

// Shows the page's own options_, which can hold choices the active configuration does not have
// yet. The first test covers a call before Initialize, and the volume groups from 19 on are left
// alone.
void config_system::Refresh() {
  if (buttons_[0] == nullptr) return;
  for (int32_t g = 0; g < 19; ++g) groups_[std::size_t(g)]->ClearSelection();
  SelectGroups(*options_);
}

void config_system::RedrawVolumes() {
  const CSystemOptions& active = CSystemConfig::GetInstance().GetOptions();
  for (int32_t row = 0; row < 3; ++row) {
    if (active.Get(cs::kVolumeSwitchOptions[std::size_t(row)]) == 0) continue;
    // The level comes from the cursor and not from the active options, which OnVolumeButton does
    // not change.
    SelectVolumeRow(row, cursors_[std::size_t(row)] - cs::kVolumeRowFirst[std::size_t(row)]);
  }
}

void config_system::ShowSubPage() {
  const CsTable& table = CsButtonTable();
  // Sub-page 3 has three groups, all in the left column, so only their frames and the page
  // number's stay. Sub-pages 1 and 2 fill all ten places.
  for (std::size_t i = 0; i < headers_.size(); ++i)
    headers_[i]->SetHidden(subPage_ == 3 && !(i <= 2 || i == 10));
  for (int32_t i = 0; i < cs::kButtonCount; ++i) {
    const ConfigButtonDesc& desc = table.buttons[std::size_t(i)];
    bool shown = desc.subPage == subPage_;
    // Hiding Next on sub-page 3 and Previous on 1 is what keeps subPage_ within 1 to 3, since
    // OnClick adds or subtracts without a check.
    if (i == cs::kNextPageButton) shown = subPage_ != 3;
    if (i == cs::kPreviousPageButton) shown = subPage_ != 1;
    buttons_[std::size_t(i)]->SetHidden(!shown);
  }
  for (int32_t g = 0; g < cs::kGroupCount; ++g)
    titles_[std::size_t(g)]->SetHidden(table.groupSubPages[std::size_t(g)] != subPage_);
  const bool first = subPage_ == 1;
  for (framed_text_widget* text : {sizeTitle_, widthLabel_, separator_, heightLabel_})
    text->SetHidden(!first);
  sizeBar_->SetHidden(!first);
  sizePicture_->SetHidden(!first);
  pageLabel_->SetText(std::to_string(subPage_).c_str());
  if (first) RedrawVolumes();
}

// Compares the page's choices with the stored options, for the listed options only. A new window
// mode does not count, because OnWindowMode has already written it to the stored options.
bool config_system::IsModified() const {
  constexpr std::array kCompared = {13, 7, 2, 43, 54, 10, 11, 12, 32, 48, 44, 40, 53, 56};
  const CSystemOptions& stored = CSystemConfig::GetInstance().GetStoredOptions();
  for (const int32_t option : kCompared)
    if (options_->Get(option) != stored.Get(option)) return true;
  return false;
}

// Answers 0 for a value the page already holds, otherwise a code chosen by the option. It has to
// be asked before the value goes into options_, or the answer is 0.
int32_t config_system::GetChangeEffect(int32_t option, int32_t value) const {
  if (options_->Get(option) == value) return 0;
  switch (option) {
    case 17:
      return 3;
    case 21:
      return 17;
    case 22:
    case 23:
      return 5;
    case 24:
      return 21;
    default:
      return 1;
  }
}

// The save depends on the wait: if WaitWorkerRequests answers false, nothing is written.
void config_system::SaveWhenRequestsEnd() {
  if (Host().WaitWorkerRequests()) Host().SaveConfiguration();
}

// The buttons with their own handling are tested before the general range, which would otherwise
// take them in. A volume button matches no branch of the chain and is handled after it.
void config_system::OnClick(image_button* button) {
  const int32_t index = button->user_value;
  if (index <= cs::kNoFrameButton) {
    OnWindowMode(index);
  } else if (index == cs::kChangeButton) {
    OnChangeSize();
  } else if (index == cs::kFacebookOnButton) {
    options_->Set(cs::kFacebookOption, 1);
    OnFacebookOn();
  } else if (index < cs::kNextPageButton) {
    const ConfigButtonDesc& desc = GetConfigButton(index);
    // Only the page's copy changes here. Button 12, the second of group 3, puts value 2 into
    // option 2.
    options_->Set(desc.option, desc.value);
  } else if (index == cs::kNextPageButton || index == cs::kPreviousPageButton) {
    subPage_ += index == cs::kNextPageButton ? 1 : -1;
    ShowSubPage();
    Refresh();
  }
  if (CsIsVolumeButton(index)) OnVolumeButton(index);
}

void config_system::OnWindowMode(int32_t index) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  IPlayConfigHost& host = Host();
  // Read before the new mode is written to the configuration below, because the choice between
  // switching and restyling depends on the mode being left.
  const bool fullScreen = !config.IsWindowed();
  const int32_t mode = GetConfigButton(index).value;
  options_->Set(cs::kWindowModeOption, mode);
  // The mode goes into the page's copy, the active options and the stored options together, so it
  // takes effect without waiting for the page to be decided.
  CSystemOptions active = config.GetOptions();
  active.Set(cs::kWindowModeOption, mode);
  config.SetOptions(active);
  CSystemOptions stored = config.GetStoredOptions();
  stored.Set(cs::kWindowModeOption, mode);
  config.SetStoredOptions(stored);
  const bool wantWindow = mode != 0;
  // True only when the change crosses between full screen and a window. Full screen to window
  // gives true == true, and window to full screen false == false; framed to frameless gives true
  // == false, so only the frame style changes.
  const bool toggles = wantWindow == fullScreen;
  if (toggles) {
    host.ToggleFullScreen();
  } else if (wantWindow) {
    host.SetFrameStyle(mode == 2);
  }
  const CSize size = GetConfiguredScreenSize();
  if (wantWindow) host.ResizeWindow(size.cx, size.cy, mode == 2);
  // Choosing full screen while already in it neither toggles nor wants a window, so the device is
  // left as it is.
  if (toggles || wantWindow) host.ResetDevice();
  Refresh();
  SaveWhenRequestsEnd();
}

void config_system::OnChangeSize() {
  IPlayConfigHost& host = Host();
  // Kept so that a refused size can be put back after the display has already changed.
  const CSize previous = GetConfiguredScreenSize();
  SetHidden(true);
  owner_->SetHidden(true);
  bool chosen = false;
  {
    // The inner block destroys the dialog before the display size changes; only the outcome is
    // carried out of it.
    CKaizoudoDialog dialog;
    chosen = dialog.DoModal() == 1 && dialog.IsDecided();
  }
  if (chosen) {
    const ResolutionPair pick = GetPendingResolution();
    WriteSizeLabels(pick.width, pick.height);
    const bool windowed = host.IsWindowed();
    // In full screen with an unusable device the chosen size is dropped, and the labels return to
    // the configured size at the end.
    if (windowed || host.IsDeviceUsable()) {
      const bool full = CSystemConfig::GetInstance().GetOptions().Get(cs::kWindowModeOption) != 1;
      // In a window the size is kept at once; otherwise only a yes within 15 s keeps it.
      ApplyScreenSize(pick.width, pick.height, !full);
      PumpRegisteredWidgets();
      if (full) {
        // The first call changed the display without storing anything. Yes applies the same size
        // again and stores it; no returns to the previous size, and the stored configuration has
        // not been touched.
        if (AskYesNo(GetMsg(cs::kKeepSizeQuestion), nullptr, nullptr, true, false, true)) {
          ApplyScreenSize(pick.width, pick.height, true);
        } else {
          ApplyScreenSize(previous.cx, previous.cy, false);
        }
      }
      // Takes the size from the active options, so the page's copy is right whether the new size
      // was kept or refused.
      options_->Set(cs::kScreenSizeOption,
                    CSystemConfig::GetInstance().GetOptions().Get(cs::kScreenSizeOption));
      const CSize now = GetConfiguredScreenSize();
      PumpRegisteredWidgets();
      host.RelayoutGame(now.cx, now.cy);
      SaveWhenRequestsEnd();
    }
  }
  SetHidden(false);
  owner_->SetHidden(false);
  const CSize configured = GetConfiguredScreenSize();
  // Replaces the size written right after the dialog, which may have been refused or not applied.
  WriteSizeLabels(configured.cx, configured.cy);
  Refresh();
}

// Changes the display and, when store is set and the change succeeded, records the size and
// windowed flag. Minimising is off meanwhile, so an early return added here would have to turn it
// on again.
void config_system::ApplyScreenSize(int32_t w, int32_t h, bool store) {
  IPlayConfigHost& host = Host();
  host.SetMinimizeEnabled(false);
  if (host.ApplyDisplaySize(w, h) && store) {
    host.StoreScreenSize(w, h);
    CSystemConfig& config = CSystemConfig::GetInstance();
    const bool windowed = host.IsWindowed();
    // Width in the low 16 bits, height in the high 16: 1280 x 720 becomes 0x02D00500.
    const int32_t sizeWord = int32_t(uint32_t(w) | uint32_t(h) << 16);
    options_->SetFlag(option_flag::kWindowed, windowed);
    CSystemOptions active = config.GetOptions();
    active.SetFlag(option_flag::kWindowed, windowed);
    active.Set(cs::kScreenSizeOption, sizeWord);
    active.GetLegacyMap().clear();
    config.SetOptions(active);
    CSystemOptions stored = config.GetStoredOptions();
    stored.SetFlag(option_flag::kWindowed, windowed);
    stored.Set(cs::kScreenSizeOption, sizeWord);
    stored.GetLegacyMap().clear();
    config.SetStoredOptions(stored);
  }
  if (owner_->Dialog() != nullptr) owner_->Dialog()->SetDisplayChanged();
  host.SetMinimizeEnabled(true);
}

// Applies the volume at once: the fourth step gives 40 to the host and to the page's options, but
// the active configuration is not written.
void config_system::OnVolumeButton(int32_t index) {
  const int32_t row = CsVolumeRowOf(index);
  const int32_t first = cs::kVolumeRowFirst[std::size_t(row)];
  const int32_t k = index - first;
  // Makes the next Update light the rows again from cursors_, so the cursor must hold the new
  // index by then.
  volumeRedraw_ = true;
  cursors_[std::size_t(row)] = index;
  SelectVolumeRow(row, k);
  const int32_t volume = 10 * k;
  options_->Set(cs::kVolumeOptions[std::size_t(row)], volume);
  IPlayConfigHost& host = Host();
  if (row == 0) host.SetBgmVolume(volume, 0);
  if (row == 1) host.SetSeVolume(volume);
  if (row == 2) host.SetVoiceVolume(volume);
  GetUiHost().PlaySe(cs::kClickSound, 0, 3);
  // The voice row also plays a sample, giving the player something to judge the new level by.
  if (row == 2) host.PlayVoiceClip(cs::kVoiceSampleClip, 0);
}

// State 0 confirms the choice; any other state shows a message, with 17520 for a state the switch
// does not list. OnClick has already set the option to 1, so a failure also has to undo that.
void config_system::OnFacebookOn() {
  const int32_t socialState = GetSocialState();
  if (socialState == 0) {
    SetFacebookChoice(true);
    return;
  }
  int32_t msg = 17520;
  switch (socialState) {
    case 1:
    case 5:
      msg = 19433;
      break;
    case 2:
      msg = 19432;
      break;
    case 3:
      msg = 17599;
      break;
    case 4:
      msg = 17517;
      break;
    case 6:
      msg = 17518;
      break;
    default:
      break;
  }
  ShowMessage(GetMsg(msg));
  // The return to Off is left to Update, which does it after the base class's update.
  facebookFallback_ = true;
}

// Sets the group's selection and the option together, so the buttons and the saved value agree.
void config_system::SetFacebookChoice(bool on) {
  group_button* group = groups_[10];
  group->ClearSelection();
  group->Select(buttons_[on ? cs::kFacebookOnButton : cs::kFacebookOffButton], false);
  options_->Set(cs::kFacebookOption, on ? 1 : 0);
  buttons_[cs::kFacebookOnButton]->PostUpdate();
  buttons_[cs::kFacebookOffButton]->PostUpdate();
}

void config_system::ShowHelp(int32_t msg) {
  if (guideBar_ != nullptr) guideBar_->SetText(GetMsg(msg), -1);
}

void config_system::OnButtonEnter(image_button* button) {
  ShowHelp(GetConfigButton(button->user_value).helpMsg);
}

void config_system::OnButtonLeave(image_button*) { ShowHelp(cs::kDefaultHelpMsg); }

void config_system::Update() {
  if (volumeRedraw_) {
    volumeRedraw_ = false;
    RedrawVolumes();
  }
  // Waits until the owner has finished opening and then shows the default help once; later help
  // texts come from the enter and leave handlers.
  if (!firstGuideShown_ && owner_->GetState() == startup_state::kShown) {
    ShowHelp(cs::kDefaultHelpMsg);
    firstGuideShown_ = true;
  }
  IPlayConfigHost& host = Host();
  // While the page is hidden, as during OnChangeSize, or the game is minimised, the Take calls
  // below are not made.
  const bool live = (state & widget_state::kInitialized) != 0 &&
                    (state & widget_state::kHidden) == 0 && !host.IsMinimised();
  if (live) {
    // Kept in a variable because it is needed twice, for the buttons and for the save further
    // down.
    const bool displayChanged = host.TakeDisplayChanged();
    if (displayChanged) SetWindowModeAvailability();
    // The host reports a switch of mode, so the options and the selected button follow it. Only 1
    // or 0 is written here, so a frameless window is recorded as a plain one.
    if (host.TakeModeSwitched()) {
      CSystemConfig& config = CSystemConfig::GetInstance();
      const bool windowed = host.IsWindowed();
      options_->SetFlag(option_flag::kWindowed, windowed);
      CSystemOptions active = config.GetOptions();
      active.Set(cs::kWindowModeOption, windowed ? 1 : 0);
      config.SetOptions(active);
      CSystemOptions stored = config.GetStoredOptions();
      stored.Set(cs::kWindowModeOption, windowed ? 1 : 0);
      config.SetStoredOptions(stored);
      groups_[0]->ClearSelection();
      groups_[0]->Select(buttons_[windowed ? cs::kWindowButton : cs::kFullScreenButton], false);
      SaveWhenRequestsEnd();
    } else if (displayChanged) {
      SaveWhenRequestsEnd();
    }
  }
  part_widget::Update();
  // Runs after the base update, so Off is the selection that remains at the end of this pass.
  if (facebookFallback_) {
    SetFacebookChoice(false);
    facebookFallback_ = false;
  }
}
