// The officer directory's list screen and its picture helpers.
#include "game/screens/extras/bushou_directory_top_ctrl.h"

#include <cstdio>
#include <memory>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/portrait_variant_table.h"
#include "game/save/system_config.h"
#include "game/screens/extras/bushou_directory_dlgs.h"
#include "game/screens/label_tables.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

namespace bd = bushou_directory;

// The list screen's layout: the header, the body (placed by the screen's height) and the
// preview panel's parts in body coordinates.
constexpr layout_rect kDirHeaderRect{0, 0, bd::kPanelWidth, 76};
constexpr layout_rect kDirTitleRect{14, 8, 128, 32};
// The rule runs from x 14 to 14 + 976 = 990, leaving the same 14 px margin on both sides of the
// 1004 px panel.
constexpr layout_rect kDirHeaderRule{14, 39, 976, 2};
constexpr CPoint kDirGuideAt{18, 49};
constexpr layout_rect kDirInnerRect{12, 65, 796, 356};
constexpr layout_rect kDirRefineRect{16, 385, 94, 30};
constexpr layout_rect kDirResetRect{112, 385, 94, 30};
constexpr info_row_layout kDirCountRow{720, 20, 166, "Officers Retained", 104, 2, 1, 0};
constexpr layout_rect kDirPreviewRect{838, 65, 152, 348};
constexpr layout_rect kDirFaceRect{844, 93, 140, 140};
constexpr layout_rect kDirNameRect{844, 243, 120, 20};
constexpr layout_rect kDirPreviewRules[] = {{844, 239, 140, 2}, {844, 285, 140, 2}};
// The list ends at x 830 and y 381, which leaves 8 px before the preview frame at x 838 and 4 px
// above the two buttons at y 385. Resizing one of these means checking the others.
constexpr layout_rect kDirListRect{14, 65, 816, 316};
constexpr int32_t kDirListFlags = 1;

// The list's columns: officer, gender, born, died and the four abilities.
constexpr int32_t kDirNameColumn = 176;
// Matched by index with abilityRows_ and the ability row table, so the order here decides which
// ability each preview row shows.
constexpr int32_t kDirAbilityColumns[] = {14, 15, 16, 17};
constexpr int32_t kDirColumns[] = {176, 109, 58, 60, 14, 15, 16, 17, kColumnListEnd};
// The empty second entry closes the tab array, as kColumnListEnd closes the column array; the
// screen has a single tab.
constexpr ListDefinition kDirTabs[] = {{kDirColumns, "", list_cell_kind::kDefault, 1}, {}};

// The officers whose alternative faces the second and third portrait buttons show.
constexpr int32_t kDirSecondPortraitOfficers[] = {298, 338, 362, 453, 515, 770};
// 298 and 338 appear in both lists, so those two officers can show the second and the third button
// together.
constexpr int32_t kDirThirdPortraitOfficers[] = {298, 338, 591, 737};
// Of the third button's officers, these take the alternative one id further on.
constexpr int32_t kDirThirdPortraitShifted[] = {298, 338};

// The table the list screens hold while one exists.
struct VariantTableHolder {
  // Exists only while users is above zero: the first list screen creates and loads it, and the
  // last one to go releases it.
  std::unique_ptr<CPortraitVariantTable> table;
  int32_t users = 0;
};
// A function-local static, so every list screen and the free picture helpers reach the same
// holder, which is built on first use.
VariantTableHolder& DirVariantTables() {
  static VariantTableHolder holder;
  return holder;
}

template <std::size_t N>
bool DirIsOneOf(int32_t id, const int32_t (&ids)[N]) {
  for (int32_t each : ids)
    if (each == id) return true;
  return false;
}

// Strips the alternative offset so that an officer wearing an alternative still yields his base
// face: 9512 gives 12, while 12 stays 12.
int32_t DirBaseFace(const CBushou* officer) {
  const int32_t face = officer->kaoId;
  return face >= bd::kAlternativeFaceBase ? face - bd::kAlternativeFaceBase : face;
}

void DirAddLabelRule(widget* parent, const layout_rect& rect) {
  CreatePictureWidgetInRect(parent, rect, 1, true, -1);
}

}  // namespace

// With a screen height of 768 this gives 384 - 221 - 46 - 10 = 107. The result is relative to the
// panel, which itself sits at y 46, so the body starts at y 153 on the screen. The halves are
// integer divisions, hence 221 for a body height of 443.
int32_t DirectoryBodyY(CSize screen) {
  return screen.cy / 2 - bd::kBodyHeight / 2 - bd::kPanelY - 10;
}

// Null counts as not running, so callers can pass a control that has not been built yet. A hidden
// widget does not count either.
bool IsWidgetRunning(const widget* w) {
  return w != nullptr && w->HasState(widget_state::kInitialized) &&
         !w->HasState(widget_state::kFinalized) && !w->HasState(widget_state::kHidden);
}

// A table whose load failed is treated like no table at all. Callers should ask again each time
// and not keep the pointer, because it dies with the last list screen.
CPortraitVariantTable* GetKaoVariantTable() {
  CPortraitVariantTable* table = DirVariantTables().table.get();
  return table != nullptr && table->IsLoaded() ? table : nullptr;
}

int32_t GetDirectoryKaoPicture(const CBushou* officer) {
  if (officer == nullptr || !IsBushouRegistered(officer)) return bd::kUnregisteredFace;
  return GetKaoPictureId(DirBaseFace(officer), 3);
}

// The table is looked up by portrait number, so the base face is first turned into its picture id
// of size 1 and that id is mapped back to a portrait. The table test comes before the registration
// test: without a table even an unregistered officer gets -1.
int32_t GetDirectoryVariantPicture(const CBushou* officer, int32_t kind) {
  const CPortraitVariantTable* table = GetKaoVariantTable();
  if (table == nullptr) return -1;
  if (officer == nullptr || !IsBushouRegistered(officer)) return bd::kUnregisteredVariant;
  const int32_t portrait = GetKaoIdFromPictureId(GetKaoPictureId(DirBaseFace(officer), 1));
  const int32_t picture = table->GetVariantPicture(portrait, kind);
  // The table's own -1 is replaced here, so that a missing picture can be told apart from a
  // missing table.
  return picture == -1 ? bd::kMissingVariant : picture;
}

int32_t GetDirectoryPortraitFace(const CBushou* officer, int32_t button) {
  if (officer == nullptr || !IsBushouRegistered(officer)) return -1;
  const int32_t id = officer->GetIndex();
  const int32_t face = officer->kaoId;
  switch (button) {
    // This button depends on the officer's flag 49 and not on an id list, and it offers the base
    // face even when he wears an alternative.
    case 0:
      return officer->GetFlag49() != 0 ? DirBaseFace(officer) : -1;
    case 1:
      if (!DirIsOneOf(id, kDirSecondPortraitOfficers)) return -1;
      // An officer who already wears an alternative keeps that id, so the offset is not added
      // twice. A face of 453 becomes 9953, and 9953 stays 9953.
      return face < bd::kAlternativeFaceBase ? face + bd::kAlternativeFaceBase : face;
    case 2:
      if (!DirIsOneOf(id, kDirThirdPortraitOfficers)) return -1;
      if (face >= bd::kAlternativeFaceBase) return face;
      // For officer 298 with face 298 the second button gives 9798 and this one 298 + 9500 + 1 =
      // 9799, so the two show different pictures. An officer outside the shifted list, such as 591
      // with face 591, gets plain 10091.
      return face + bd::kAlternativeFaceBase + (DirIsOneOf(id, kDirThirdPortraitShifted) ? 1 : 0);
    case 3:
      // Passed on as stored, so an officer whose armoured face is -1 has no fourth button.
      return officer->armouredKaoId;
    default:
      return -1;
  }
}

// Centres the visible buttons as one row in the band and fills it from right to left. With buttons
// 0 and 2 visible, the row is 126 px wide, x starts at 180 + (280 - (60 - 66)) / 2 = 323, and the
// result is {323, -1, 257, -1}. All four give 389, 323, 257 and 191, which leaves 11 px free at
// either end of the band.
std::array<int32_t, bd::kPortraitButtons> LayOutPortraitButtons(
    const std::array<bool, bd::kPortraitButtons>& visible) {
  int32_t shown = 0;
  for (bool on : visible) shown += on ? 1 : 0;
  std::array<int32_t, bd::kPortraitButtons> xs{};
  xs.fill(-1);
  int32_t x =
      bd::kPortraitBandX + (bd::kPortraitBandWidth -
                            (bd::kPortraitButtonWidth - bd::kPortraitButtonStep * (shown - 1))) /
                               2;
  for (std::size_t k = 0; k < visible.size(); ++k) {
    // A hidden button is skipped without moving x, so it leaves no gap between its neighbours.
    if (!visible[k]) continue;
    xs[k] = x;
    x -= bd::kPortraitButtonStep;
  }
  return xs;
}

// ---- the list screen ---------------------------------------------------------------------

void CBushouDirectoryTopCtrl::LoadDirectoryScenario(CWorld& world) {
  // Opening the screen again on the same scenario neither reloads the world nor touches the
  // portrait assignment.
  if (world.GetScenarioNo() == bd::kScenario) return;
  // A failed load is not reported: the list shows what the world holds.
  if (world.LoadScenario(bd::kScenario)) ApplyPortraitOption();
}

CBushouDirectoryTopCtrl::CBushouDirectoryTopCtrl(IBushouDirectoryOwner* owner, widget* parent,
                                                 ScenarioLoader loader)
    : CStartupBaseCtrl(parent, bd::kButtonFlags), owner_(owner), loader_(loader) {
  VariantTableHolder& tables = DirVariantTables();
  // Only the step from 0 to 1 loads the table; later screens share it. The result of Load is not
  // kept, since GetKaoVariantTable asks the table itself whether it is loaded.
  if (tables.users++ == 0) {
    tables.table = std::make_unique<CPortraitVariantTable>();
    tables.table->Load();
  }
}

CBushouDirectoryTopCtrl::~CBushouDirectoryTopCtrl() {
  // The column context is shared with other lists, so the directory mode set in Initialize has to
  // end with this screen.
  BushouColumnContext().viewing_mode = false;
  if (owner_ != nullptr) owner_->ForgetDirectoryControl(this);
  list_.clear();
  VariantTableHolder& tables = DirVariantTables();
  if (--tables.users == 0) {
    tables.table->Release();
    tables.table.reset();
  }
}

// Builds the whole widget tree first and initializes the panel last. The list control made in
// BuildBody therefore waits for the panel's Initialize, whereas one rebuilt later is initialized
// in RebuildListControl. The officer list is filled here from the world as it stands; Open fills
// it again after the scenario loader has run.
void CBushouDirectoryTopCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  // The shared officer columns in directory mode: an unregistered officer's birth, death and
  // ability columns show nothing and sort after the registered officers.
  BushouColumnContext().viewing_mode = true;
  if (CWorld* world = GetWorld()) BuildDirectoryList(*world, list_, true);
  const CSize screen = GetUiHost().GetScreenSize();
  // The panel ends with the body, above the bottom buttons.
  auto* panel =
      new part_widget(Backdrop(), 0, 0, bd::kPanelWidth, DirectoryBodyY(screen) + bd::kBodyHeight);
  panel->state |= widget_state::kInput;
  panel->SetPassEventsToParent(true);
  panel->MoveToScreenPosition(CPoint((screen.cx - bd::kPanelWidth) / 2, bd::kPanelY));
  BuildHeader(panel);
  BuildBody(panel);
  panel->Initialize();
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    AttachGuideTexts(back, bd::kBackGuideText, bd::kGuideText);
    // The result is handed to the owner before the close begins, so it is already in place when
    // OnDirectoryClosed arrives.
    back->sig_click.Connect([this](widget*) {
      if (owner_ != nullptr) owner_->SetDirectoryResult(0);
      Close(false);
    });
  }
}

void CBushouDirectoryTopCtrl::BuildHeader(widget* panel) {
  MakeFramedPanel(panel, bd::kFrameImage, kDirHeaderRect);
  CreatePictureWidgetById(panel, bd::kTitleImage, kDirTitleRect);
  DirAddLabelRule(panel, kDirHeaderRule);
  CreateGuideBar(kDirGuideAt.x, kDirGuideAt.y, GetMsg(bd::kGuideText), panel);
}

void CBushouDirectoryTopCtrl::BuildBody(widget* panel) {
  const CSize screen = GetUiHost().GetScreenSize();
  // The same expression as DirectoryBodyY, which gave the panel its height. Change both together,
  // or the body no longer ends at the panel's lower edge.
  const int32_t bodyY = screen.cy / 2 - bd::kBodyHeight / 2 - bd::kPanelY - 10;
  part_widget* body =
      MakeFramedPanel(panel, bd::kFrameImage, {0, bodyY, bd::kPanelWidth, bd::kBodyHeight});
  body_ = body;
  auto* inner = new frame_widget(body, bd::kInnerFrameImage, kDirInnerRect.x, kDirInnerRect.y,
                                 kDirInnerRect.width, kDirInnerRect.height);
  inner->SetPassEventsToParent(true);
  refine_ = new CStartupButton(bd::kTextButtonImages, body, "Refine", kDirRefineRect.x,
                               kDirRefineRect.y, kDirRefineRect.width, kDirRefineRect.height, 0, 0);
  reset_ = new CStartupButton(bd::kTextButtonImages, body, "Reset", kDirResetRect.x,
                              kDirResetRect.y, kDirResetRect.width, kDirResetRect.height, 0, 0);
  AttachGuideTexts(refine_, bd::kRefineGuideText, bd::kRefineGuideText);
  AttachGuideTexts(reset_, bd::kResetGuideText, bd::kResetGuideText);
  refine_->sig_click.Connect([this](widget*) { Refine(); });
  reset_->sig_click.Connect([this](widget*) { Reset(); });
  countRow_ = new CInfoRowWidget(body, kDirCountRow);
  countRow_->SetPassEventsToParent(true);
  auto* preview =
      new frame_widget(body, bd::kPreviewFrameImage, kDirPreviewRect.x, kDirPreviewRect.y,
                       kDirPreviewRect.width, kDirPreviewRect.height);
  preview->SetPassEventsToParent(true);
  // The face and the placeholder share one rectangle. ShowPreview enables at most one of them, and
  // the placeholder starts disabled.
  face_ = CreatePictureWidgetById(body, -1, kDirFaceRect);
  placeholder_ = CreatePictureWidgetById(body, bd::kUnregisteredFace, kDirFaceRect);
  placeholder_->SetDisabled(true);
  name_ = CreateTextLabel(body, {"", 0, 0}, kDirNameRect);
  for (const layout_rect& rule : kDirPreviewRules) DirAddLabelRule(body, rule);
  for (std::size_t i = 0; i < abilityRows_.size(); ++i) {
    const label_tables::InfoRow& row = label_tables::kDirectoryPageAbilityRows[i];
    abilityRows_[i] = new CInfoRowWidget(
        body, info_row_layout{row.x, row.y, row.captionWidth, row.caption, row.valueWidth,
                              row.values[0], row.values[1], row.values[2]});
    abilityRows_[i]->SetPassEventsToParent(true);
  }
  RebuildListControl();
}

// Replaces the list control whenever list_ has changed, which also drops its cursor, scroll
// position and sort. The old control is hidden and marked for removal instead of being deleted
// here, and the member is cleared at once so that nothing else uses it.
void CBushouDirectoryTopCtrl::RebuildListControl() {
  if (body_ == nullptr) return;
  if (listCtrl_ != nullptr) {
    listCtrl_->SetHidden(true);
    listCtrl_->SetRemovePending(true);
    listCtrl_ = nullptr;
  }
  listCtrl_ = new CListCtrl<CBushou>(body_, kDirListRect.x, kDirListRect.y, kDirListRect.width,
                                     kDirListRect.height, 1, kDirListFlags, nullptr);
  listCtrl_->SetupWithItems(kDirTabs, list_.begin(), list_.end(), &GetOfficerColumn, 0, false,
                            false);
  // The click only sets a flag. Update opens the detail page later, so the modal dialog does not
  // run inside the list's own signal. The handler reads the member, and thus tests whichever
  // control is current.
  listCtrl_->Signal(list_signal::kClickEnd).Connect([this](widget*) {
    if (IsWidgetRunning(listCtrl_)) activationPending_ = true;
  });
  // When called from BuildBody the body is not initialized yet and the control is left to the
  // panel. After that no one else would do it, so a rebuilt control is initialized here.
  if (body_->HasState(widget_state::kInitialized)) listCtrl_->Initialize();
}

DirectoryList CBushouDirectoryTopCtrl::ShownOfficers() const {
  DirectoryList out;
  if (listCtrl_ == nullptr) return out;
  if (column_list_widget* list = listCtrl_->GetCurrentList()) {
    std::vector<void*> rows;
    list->CollectAllItems(rows);
    for (void* row : rows) out.push_back(static_cast<CBushou*>(row));
  }
  return out;
}

// Three cases: a registered officer shows his face and abilities, an unregistered one the
// placeholder with his name and empty abilities, and null leaves everything blank with both
// pictures disabled.
void CBushouDirectoryTopCtrl::ShowPreview(const CBushou* officer) {
  previewed_ = officer;
  const bool registered = IsBushouRegistered(officer);
  if (face_ != nullptr) {
    face_->SetImage(officer != nullptr ? GetDirectoryKaoPicture(officer) : -1);
    face_->SetDisabled(officer == nullptr || !registered);
  }
  if (placeholder_ != nullptr) placeholder_->SetDisabled(officer == nullptr || registered);
  void* record = const_cast<CBushou*>(officer);
  if (name_ != nullptr)
    name_->SetText(officer != nullptr ? GetColumnCellText(*GetOfficerColumn(kDirNameColumn), record)
                                      : "");
  for (std::size_t i = 0; i < abilityRows_.size(); ++i) {
    if (abilityRows_[i] == nullptr) continue;
    abilityRows_[i]->SetValueText(
        registered ? GetColumnCellText(*GetOfficerColumn(kDirAbilityColumns[i]), record) : "");
  }
}

// Called from Open only, while list_ still holds the full directory, so the figures stay the same
// when the list is refined. 12 registered of 670 reads "  12/ 670".
void CBushouDirectoryTopCtrl::ShowCount() {
  DirectoryList registered;
  const int32_t count = CountRegisteredBushou(registered, list_);
  char text[32];
  std::snprintf(text, sizeof text, "%4d/%4d", count, int32_t(list_.size()));
  if (countRow_ != nullptr) countRow_->SetValueText(text);
}

void CBushouDirectoryTopCtrl::Open(bool animate) {
  if (IsClosing()) return;
  leaving_ = false;
  if (CWorld* world = GetWorld()) {
    // The loader has to run before the list is built, because it may replace the scenario whose
    // officers list_ points to.
    if (loader_ != nullptr) loader_(*world);
    BuildDirectoryList(*world, list_, true);
  } else {
    list_.clear();
  }
  RebuildListControl();
  ShowPreview(list_.empty() ? nullptr : list_.front());
  SetDirectoryInitial(0);
  returnFocus_ = nullptr;
  ShowCount();
  CSystemConfig& config = CSystemConfig::GetInstance();
  // The explanation appears once: the byte is set in the live options and in the stored ones. The
  // stored set is read, changed in this one byte and written back, so other live options are not
  // stored along with it.
  if (config.GetOptions().GetDirectoryOptionByte() == 0) {
    ShowMessage(GetMsg(bd::kExplanation));
    config.GetOptions().SetDirectoryOptionByte(1);
    CSystemOptions stored = config.GetStoredOptions();
    stored.SetDirectoryOptionByte(1);
    config.SetStoredOptions(stored);
  }
  CStartupBaseCtrl::Open(animate);
}

void CBushouDirectoryTopCtrl::Refine() {
  CBushouDirectoryNarrowDownDlg dialog(&list_, 1);
  dialog.DoModal();
  // A cancelled dialog leaves the list control alone, so the player keeps his cursor, scroll
  // position and sort.
  if (!dialog.IsApplied()) return;
  RebuildListControl();
  ShowPreview(list_.empty() ? nullptr : list_.front());
}

// Restores the full list but leaves the filter letter as it is; only Open sets that back to 0.
// Without a world the current list is kept and merely shown again.
void CBushouDirectoryTopCtrl::Reset() {
  if (CWorld* world = GetWorld()) BuildDirectoryList(*world, list_, true);
  RebuildListControl();
  ShowPreview(list_.empty() ? nullptr : list_.front());
  returnFocus_ = nullptr;
}

void CBushouDirectoryTopCtrl::ActivateCursorRow() {
  // Cleared before any early return, so a click that finds no officer is dropped and not retried
  // on every update. It also keeps an Update that runs during the dialog from opening a second
  // one.
  activationPending_ = false;
  if (!IsWidgetRunning(listCtrl_)) return;
  CBushou* officer = listCtrl_->GetCursorRecord();
  if (officer == nullptr) return;
  column_list_widget* list = listCtrl_->GetCurrentList();
  const int32_t offset = list != nullptr ? list->GetScrollOffset() : 0;
  SetDisabled(true);
  // The detail page walks the rows in the order shown, a column sort included.
  list_ = ShownOfficers();
  CBushouDirectoryDetailDlg detail(list_, officer, offset, this);
  detail.DoModal();
  SetDisabled(false);
}

// Moves the cursor to the officer the detail page handed back through SetReturnFocus. The request
// is used up even if he has no row; it stays pending only while there is no list control.
void CBushouDirectoryTopCtrl::ConsumeReturnFocus() {
  if (returnFocus_ == nullptr || listCtrl_ == nullptr) return;
  column_list_widget* list = listCtrl_->GetCurrentList();
  if (list != nullptr && list->GetCurrentData() != returnFocus_)
    list->FocusRowsOfData(returnFocus_, true, false);
  returnFocus_ = nullptr;
}

void CBushouDirectoryTopCtrl::Update() {
  if (IsWidgetRunning(this)) {
    if (listCtrl_ != nullptr) {
      // With the pointer on no row the last preview stays. Comparing with previewed_ avoids
      // refilling the panel on each update.
      if (auto* pointed = static_cast<const CBushou*>(listCtrl_->GetPointedData()))
        if (pointed != previewed_) ShowPreview(pointed);
    }
    ConsumeReturnFocus();
    // The two buttons are enabled again on every update, so Close must set leaving_ for its
    // disabling to last.
    if (!leaving_) {
      if (refine_ != nullptr) refine_->SetDisabled(false);
      if (reset_ != nullptr) reset_->SetDisabled(false);
    }
  }
  CStartupBaseCtrl::Update();
  // Runs last because it can block in the modal detail page; by then this update's own work is
  // finished.
  if (activationPending_) ActivateCursorRow();
}

void CBushouDirectoryTopCtrl::PostUpdate() {
  CStartupBaseCtrl::PostUpdate();
  SetAlpha(alpha);
  if (CStartupGuideBar* bar = GuideBar()) bar->SetAlpha(bar->alpha);
}

int32_t CBushouDirectoryTopCtrl::Close(bool playSound) {
  // Refused (0) while a close runs.
  const int32_t accepted = CStartupBaseCtrl::Close(playSound);
  // A refused close must not set leaving_, or the buttons would stay disabled and OnCloseDone
  // would act on a close this call did not start.
  if (accepted == 0) return 0;
  leaving_ = true;
  if (refine_ != nullptr) refine_->SetDisabled(true);
  if (reset_ != nullptr) reset_->SetDisabled(true);
  if (listCtrl_ != nullptr) listCtrl_->SetVisible(false);
  return accepted;
}

void CBushouDirectoryTopCtrl::OnCloseDone() {
  // The start-up scene under the directory goes back to its menu.
  if (leaving_) SetScreenId(bd::kClosedRequest);
  CStartupBaseCtrl::OnCloseDone();
  // The owner hears of the close last, after the base class has finished, and no member is used
  // after the call.
  if (leaving_ && owner_ != nullptr) owner_->OnDirectoryClosed();
}
