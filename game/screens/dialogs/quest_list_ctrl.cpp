// The quest list controls and their rows.
#include "game/screens/dialogs/quest_list_ctrl.h"

#include <algorithm>
#include <utility>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace ql = quest_list;

// ---- the open quest dialog -------------------------------------------------------------------

namespace {
// Only the scope class below writes this pointer. It is not owned: each scope keeps the value it
// replaced, so nested dialogs form a stack.
IQuestInfoDlg* g_openQuestInfoDlg = nullptr;
}  // namespace

IQuestInfoDlg* GetOpenQuestInfoDlg() { return g_openQuestInfoDlg; }

// The exchange installs the dialog and saves the one before it in a single step. Scopes must end
// in the reverse order of their start: if A opens, then B, and A ends first, the pointer becomes
// null while B is still open, and B's end then brings back A, which is already closed.
OpenQuestInfoDlgScope::OpenQuestInfoDlgScope(IQuestInfoDlg& dialog)
    : previous_(std::exchange(g_openQuestInfoDlg, &dialog)) {}

OpenQuestInfoDlgScope::~OpenQuestInfoDlgScope() { g_openQuestInfoDlg = previous_; }

// ---- layout ----------------------------------------------------------------------------------

namespace {

// The quest row's parts. The body and the highlight are three-piece bars (each state's
// picture and the two after it); the track button's states are single pictures.
constexpr button_record kQuestRowButton{29261, 29270, 29261, 29267, 29267, nullptr};
constexpr layout_rect kQuestRowButtonRect{28, 2, 258, 48};
// Measured from the button's corner: 28 + 36 puts the name at row x 64, just where the type icon
// ends (34 + 30).
constexpr CPoint kQuestRowLabelOffset{36, 4};
constexpr std::uint32_t kQuestRowLabelFlags = text_flag::kAlignLeft | text_flag::kTop;
constexpr std::int32_t kQuestRowLabelStyle = 44;
// The name wraps to the button's width less the label's indent and margin.
constexpr std::int32_t kQuestRowWrapWidth = 258 - 38;
// The body's normal and hovered bars, plain and selected.
constexpr std::int32_t kQuestRowBody = 29261;
// Three above the plain body, because each bar takes three consecutive pictures: 29261 to 29263
// plain, 29264 to 29266 selected.
constexpr std::int32_t kQuestRowBodySelected = 29264;
constexpr layout_rect kQuestRowOpenBadge{0, 4, 24, 24};
constexpr layout_rect kQuestRowSeparator{30, 5, 2, 42};
constexpr std::int32_t kQuestRowSeparatorImage = 29273;
// A row without a quest still shows a separator picture, this one, while its type icon is hidden
// altogether.
constexpr std::int32_t kQuestRowSeparatorEmpty = 29274;
constexpr layout_rect kQuestRowTypeIcon{34, 6, 30, 20};
// The type icons of quest types 0..3; other types show none.
constexpr std::int32_t kQuestTypeIcons[] = {29602, 29601, 29609, 29604};
// Same left edge and width as the button, but two pixels taller above and below it (0 to 52 around
// 2 to 50).
constexpr layout_rect kQuestRowHighlight{28, 0, 258, 52};
struct HighlightImages {
  std::int32_t start, middle, end;
};
constexpr HighlightImages kQuestRowHighlightPlain{29255, 29256, 29257};
constexpr HighlightImages kQuestRowHighlightSelected{29258, 29259, 29260};

// The detail row's parts.
constexpr button_record kDetailRowTrackButton{29614, 29615, 29616, 29617, 29617, nullptr};
constexpr layout_rect kDetailRowTrackRect{492, 2, 40, 28};
constexpr layout_rect kDetailRowOpenBadge{72, 4, 24, 24};
// The columns run left to right with gaps of 4: special icon 28 to 68, open badge 72 to 96, this
// icon 100 to 120, text from 124.
constexpr layout_rect kDetailRowStateIcon{100, 5, 20, 20};
// State 2 (accomplished) shows its own icon; states 1 and 3 share one; others none.
constexpr std::int32_t kDetailStateIcons[] = {-1, 29607, 29608, 29607};
constexpr layout_rect kDetailRowSpecialIcon{28, 6, 40, 20};
constexpr std::int32_t kDetailSpecialIconImage = 29605;
// The quest type that shows the special icon.
constexpr std::int32_t kDetailSpecialQuestType = 4;
// Shares the state icon's place. The two do not meet, as text lines are bound with state -1 and
// sub-quest rows hide the bullet.
constexpr layout_rect kDetailRowLineBullet{100, 5, 20, 20};
constexpr std::int32_t kDetailLineBulletImage = 29603;
// The same rectangle as the track button, so the mark of a tracked quest lies on the button; it
// passes its events on, which keeps the button clickable.
constexpr layout_rect kDetailRowTrackedMark{492, 2, 40, 28};
constexpr std::int32_t kDetailTrackedMarkImage = 29618;
constexpr CPoint kDetailRowText{124, 6};
constexpr std::int32_t kDetailRowTextHeight = 40;
// Mode 0's text leaves room for the track button.
constexpr std::int32_t kDetailSubQuestTextWidth = 360;
// 124 + 400 reaches x 524, across the track button's place at 492. That works because line rows
// bind no quest, which hides the button; a sub-quest's text ends at 484.
constexpr std::int32_t kDetailLineTextWidth = 400;
constexpr std::int32_t kDetailRowTextStyle = 65;
constexpr std::uint32_t kDetailRowTextFlags = text_flag::kAlignLeft | text_flag::kTop;

constexpr std::int32_t kOpenBadgeImage = 29606;

// A hidden picture of the row that passes its events on.
picture_widget* MakeRowPicture(widget* row, const layout_rect& rect, std::int32_t imageId) {
  picture_widget* picture =
      CreatePictureWidget(row, rect.x, rect.y, rect.width, rect.height, 0, true, imageId);
  // In these rows SetDisabled(true) hides a part, so a new picture stays unseen until a Set call
  // shows it.
  picture->SetDisabled(true);
  return picture;
}

// Shows the picture with the image, or hides it for -1; the image shown.
std::int32_t ShowRowPicture(picture_widget& picture, std::int32_t imageId) {
  // A negative id must not reach SetImage; the picture keeps its last image and is just hidden.
  if (imageId >= 0) picture.SetImage(imageId);
  picture.SetDisabled(imageId < 0);
  return imageId;
}

// The body's normal and hovered bar; its other states stay the record's.
void SetQuestRowBody(image_button& button, std::int32_t body) {
  // Starting from the record each time means nothing is left over from an earlier binding when a
  // pooled row changes from a selected quest to a plain one.
  state_image_ids images = ButtonRecordStates(kQuestRowButton);
  images[0] = body;
  images[2] = body;
  button.SetStateImages(images);
}

// The whole button answers the mouse, also where its pictures are transparent.
void HitOnRectangle(image_button& button) { button.state |= widget_state::kRectangleHit; }

// Null text counts as empty. The flags must be those the label is drawn with, since the font size
// used for measuring comes from them.
std::string WrappedRowText(const char* text, std::int32_t width, std::uint32_t flags) {
  std::string out;
  WrapText(text != nullptr ? text : "", out, width, TextMetricsOf(flags).size);
  return out;
}

std::int32_t QuestTypeIcon(const CQuest& quest) {
  const std::int32_t type = quest.GetQuestKind();
  // Both ends are checked before the table is read: kind 2 gives 29609, while kind 4 or a negative
  // kind gives -1, which hides the icon.
  return type >= 0 && type < std::int32_t(std::size(kQuestTypeIcons))
             ? kQuestTypeIcons[std::size_t(type)]
             : -1;
}

std::int32_t DetailStateIcon(std::int32_t state) {
  // State 2 gives 29608. State 0 gets -1 from the table itself, and a state outside 0 to 3, such
  // as the -1 of a text line, gets it from the range check.
  return state >= 0 && state < std::int32_t(std::size(kDetailStateIcons))
             ? kDetailStateIcons[std::size_t(state)]
             : -1;
}

// Also asked about null, since empty rows are bound with no quest.
bool IsShownQuest(const CQuest* quest) { return IsValidRecord(quest); }

}  // namespace

// ---- the shared list -------------------------------------------------------------------------

CQuestScrollList::CQuestScrollList(widget* parent, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height, std::int32_t rowHeight)
    : widget(parent, x, y, width, height, 1), rowHeight_(std::max(rowHeight, 1)) {}

// The row pool and the binding are virtual calls, so they are made here and not in the
// constructor, where the derived list does not exist yet. Binding comes last because a row's Set
// returns at once until the row's own Initialize has built its parts.
void CQuestScrollList::Initialize() {
  // A second pass would add another scroll bar and another pool of rows.
  if (HasState(widget_state::kInitialized)) return;
  scrollBar_ = new scrollbar(this, width - ql::kListLayout.scrollBarWidth, 0);
  scrollBar_->Create(height, 0, 0, 0);
  // One line step of the bar moves the list by exactly one row, as the scroll position is in
  // pixels.
  scrollBar_->line_step = rowHeight_;
  scrollBar_->sig_changed.Connect([this](widget*) { OnScrolled(); });
  // The spare rows fill the strip that opens at the bottom when the rows slide up by part of a
  // row.
  visibleRows_ = ql::RowPoolSize(height, rowHeight_);
  MakeRows(visibleRows_, width - ql::kListLayout.rowInset);
  widget::Initialize();
  RefreshRows();
}

// The pool is taller than the list, so its outer rows reach past the edge and need the clip. The
// old clip is put back afterwards, or widgets handled later would be cut to this list's rectangle.
void CQuestScrollList::PostUpdate() {
  const CPoint at = GetAbsolutePosition();
  CRect previous;
  SetClipRect(CRect(at.x, at.y, at.x + width, at.y + height), &previous);
  widget::PostUpdate();
  SetClipRect(previous, nullptr);
}

// The list does not scroll by itself: the bar moves, and its change signal leads to OnScrolled.
// There is no bar before Initialize.
void CQuestScrollList::OnMouseWheel(const input_event& event) {
  if (scrollBar_ != nullptr) scrollBar_->OnMouseWheel(event);
}

// Here i is the place in the pool, not the item. With rows of 52 and a scroll position of 120, the
// remainder is 16, so row 0 lies at -16 and row 1 at 36.
void CQuestScrollList::PlaceRow(widget& row, std::int32_t i) const {
  row.MoveTo(0, ql::RowY(i, rowHeight_, scrollPos_));
}

void CQuestScrollList::SetScrollRange(std::int32_t count) {
  // Counted in pixels: ten rows of 52 give a range of 520, with the list's height as the page.
  if (scrollBar_ != nullptr) scrollBar_->SetRange(0, count * rowHeight_, height);
}

void CQuestScrollList::OnScrolled() {
  scrollPos_ = scrollBar_->GetPosition();
  // Position 120 with rows of 52 gives item 2 as the first one. The constructor keeps the row
  // height at 1 or more, so the division is defined. Both values must be updated before the
  // refresh, which places rows by one and binds them by the other.
  firstVisible_ = scrollPos_ / rowHeight_;
  RefreshRows();
}

// ---- the quest list --------------------------------------------------------------------------

CQuestListRowWidget::CQuestListRowWidget(CQuestListCtrl* owner, std::int32_t x, std::int32_t y,
                                         std::int32_t width, std::int32_t height)
    : widget(owner, x, y, width, height, 1), owner_(owner) {
  // Rows cover the list, so wheel events have to pass through them to reach the list's handler.
  SetPassEventsToParent(true);
}

void CQuestListRowWidget::Initialize() {
  if (HasState(widget_state::kInitialized)) return;
  button_ = CreateImageButton(this, kQuestRowButton, kQuestRowButtonRect);
  button_->SetText("");
  button_->SetTextOffset(kQuestRowLabelOffset);
  // The same style for all states keeps the name's look unchanged while the button is hovered or
  // pressed.
  button_->SetLabelStyles({kQuestRowLabelStyle, kQuestRowLabelStyle, kQuestRowLabelStyle,
                           kQuestRowLabelStyle, kQuestRowLabelStyle, kQuestRowLabelStyle});
  button_->GetTextElement()->SetTextFlags(kQuestRowLabelFlags);
  button_->SetPassEventsToParent(true);
  HitOnRectangle(*button_);
  button_->sig_click.Connect([this](widget*) {
    // Checked again at the click, because the row may be empty or its record may have stopped
    // being valid since it was bound.
    if (IsShownQuest(quest_)) owner_->OnRowClicked(*this);
  });
  openBadge_ = MakeRowPicture(this, kQuestRowOpenBadge, kOpenBadgeImage);
  separator_ = MakeRowPicture(this, kQuestRowSeparator, kQuestRowSeparatorImage);
  typeIcon_ = MakeRowPicture(this, kQuestRowTypeIcon, kQuestTypeIcons[0]);
  highlight_ =
      CreateBarFrameWidget(this, kQuestRowHighlightPlain.start, kQuestRowHighlightPlain.middle,
                           kQuestRowHighlightPlain.end, true, kQuestRowHighlight);
  // The frame lies over the body: hit, it would take the hover from the button it lights.
  highlight_->SetVisibleBit(false);
  // Hidden until Update finds the button hovered.
  highlight_->SetDisabled(true);
  widget::Initialize();
}

bool CQuestListRowWidget::IsHovered() const {
  // The enabled test leaves out empty rows, so they neither light up nor cause the hover sound.
  // The button is null before Initialize.
  return button_ != nullptr && button_->IsEnabled() && button_->HasState(widget_state::kHover);
}

void CQuestListRowWidget::Update() {
  if (highlight_ != nullptr) highlight_->SetDisabled(!IsHovered());
  widget::Update();
}

void CQuestListRowWidget::Set(const CQuest* quest, bool selected) {
  if (button_ == nullptr) return;
  // An invalid record is stored as null, so later code can treat it like an empty row.
  quest_ = IsShownQuest(quest) ? quest : nullptr;
  if (quest_ == nullptr) {
    button_->SetText("");
    button_->SetEnabled(false);
    // Pooled rows are reused: without this reset, a row that showed the selected quest would keep
    // the selected bar after scrolling. The highlight needs no reset, since a button that is not
    // enabled does not count as hovered.
    SetQuestRowBody(*button_, kQuestRowBody);
    openBadge_->SetDisabled(true);
    shownSeparator_ = ShowRowPicture(*separator_, kQuestRowSeparatorEmpty);
    shownTypeIcon_ = ShowRowPicture(*typeIcon_, -1);
    return;
  }
  button_->SetText(
      WrappedRowText(quest_->GetName(), kQuestRowWrapWidth, kQuestRowLabelFlags).c_str());
  button_->SetEnabled(true);
  SetQuestRowBody(*button_, selected ? kQuestRowBodySelected : kQuestRowBody);
  const CGameState* state = GetGameState();
  // The badge marks a quest whose closed bit is not yet set.
  openBadge_->SetDisabled(state != nullptr && state->IsQuestClosedBit(quest_->GetIndex()));
  shownSeparator_ = ShowRowPicture(*separator_, kQuestRowSeparatorImage);
  shownTypeIcon_ = ShowRowPicture(*typeIcon_, QuestTypeIcon(*quest_));
  const HighlightImages& frame = selected ? kQuestRowHighlightSelected : kQuestRowHighlightPlain;
  highlight_->SetBarImages(frame.start, frame.middle, frame.end);
}

CQuestListCtrl::CQuestListCtrl(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t rowHeight)
    : CQuestScrollList(parent, x, y, width, height, rowHeight) {}

// Clearing the vector drops the row pointers without deleting the rows, which are child widgets;
// it is done first so that no pointer to them remains after the base's cleanup.
void CQuestListCtrl::Finalize() {
  items_.clear();
  rows_.clear();
  widget::Finalize();
}

// The owner passed is also the parent widget. Vector order is top to bottom, and the other methods
// rely on it: rows_[i] shows item FirstVisible() + i.
void CQuestListCtrl::MakeRows(std::int32_t count, std::int32_t rowWidth) {
  for (std::int32_t i = 0; i < count; ++i)
    rows_.push_back(new CQuestListRowWidget(this, 0, i * RowHeight(), rowWidth, RowHeight()));
}

void CQuestListCtrl::Update() {
  std::int32_t hovered = -1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i]->IsHovered()) continue;
    // Hover is kept as an item index, so scrolling under a resting mouse counts as reaching
    // another item: pool row 3 with first item 5 is item 8.
    hovered = FirstVisible() + std::int32_t(i);
    break;
  }
  if (hover_.Move(hovered)) GetUiHost().PlaySe(ql::kHoverSound, 0, ql::kHoverSoundMode);
  widget::Update();
}

// The open dialog is not told that the selection was cleared, so whoever refills the list must
// reset its own idea of the selected quest. Calling this before Initialize is fine: there are no
// rows yet, and Initialize binds the stored items.
void CQuestListCtrl::SetItems(std::vector<const CQuest*> items) {
  items_ = std::move(items);
  selected_ = nullptr;
  RefreshRows();
}

void CQuestListCtrl::OnRowClicked(const CQuestListRowWidget& row) {
  // Clicking A selects it, a second click on A clears the selection, and a click on B moves it
  // there. The dialog is told after the change and the rows are bound last, so they show whatever
  // selection holds after the dialog has reacted.
  selected_ = row.Quest() == selected_ ? nullptr : row.Quest();
  if (IQuestInfoDlg* dialog = GetOpenQuestInfoDlg()) dialog->SelectQuest(selected_);
  RefreshRows();
}

void CQuestListCtrl::RefreshRows() {
  const std::int32_t count = std::int32_t(items_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    CQuestListRowWidget& row = *rows_[i];
    PlaceRow(row, std::int32_t(i));
    const std::int32_t index = FirstVisible() + std::int32_t(i);
    // Rows past the last item are bound to null: with 3 items and 8 rows, rows 3 to 7 are empty.
    const CQuest* quest = index < count ? items_[std::size_t(index)] : nullptr;
    // The null test matters because selected_ is null when nothing is selected and would otherwise
    // equal an empty row's quest.
    row.Set(quest, quest != nullptr && quest == selected_);
  }
  SetScrollRange(count);
}

// ---- the detail list -------------------------------------------------------------------------

CQuestDetailListRowWidget::CQuestDetailListRowWidget(CQuestDetailListCtrl* owner, std::int32_t x,
                                                     std::int32_t y, std::int32_t width,
                                                     std::int32_t height, ql::DetailMode mode)
    : widget(owner, x, y, width, height, 1), mode_(mode), owner_(owner) {
  SetPassEventsToParent(true);
}

void CQuestDetailListRowWidget::Initialize() {
  if (HasState(widget_state::kInitialized)) return;
  trackButton_ = CreateImageButton3(this, kDetailRowTrackButton, kDetailRowTrackRect);
  trackButton_->SetPassEventsToParent(true);
  HitOnRectangle(*trackButton_);
  trackButton_->SetDisabled(true);
  trackButton_->sig_click.Connect([this](widget*) {
    // Goes through the list, not the row, because the list binds its rows again after the change.
    if (IsShownQuest(quest_)) owner_->ToggleTracked(quest_);
  });
  openBadge_ = MakeRowPicture(this, kDetailRowOpenBadge, kOpenBadgeImage);
  // Entry 1 is the first real picture, as entry 0 holds -1.
  stateIcon_ = MakeRowPicture(this, kDetailRowStateIcon, kDetailStateIcons[1]);
  specialIcon_ = MakeRowPicture(this, kDetailRowSpecialIcon, kDetailSpecialIconImage);
  lineBullet_ = MakeRowPicture(this, kDetailRowLineBullet, kDetailLineBulletImage);
  trackedMark_ = MakeRowPicture(this, kDetailRowTrackedMark, kDetailTrackedMarkImage);
  // Must match the width that Set wraps the text to for the same mode.
  const std::int32_t textWidth =
      mode_ == ql::DetailMode::SubQuests ? kDetailSubQuestTextWidth : kDetailLineTextWidth;
  label_ = new framed_text_widget(this, "", kDetailRowText.x, kDetailRowText.y, textWidth,
                                  kDetailRowTextHeight, kDetailRowTextFlags, kDetailRowTextStyle,
                                  kNoLabelIcon);
  widget::Initialize();
}

void CQuestDetailListRowWidget::Set(bool open, std::int32_t state, const char* text,
                                    const CQuest* quest) {
  if (label_ == nullptr) return;
  quest_ = IsShownQuest(quest) ? quest : nullptr;
  const bool lines = mode_ != ql::DetailMode::SubQuests;
  text_ = WrappedRowText(text, lines ? kDetailLineTextWidth : kDetailSubQuestTextWidth,
                         kDetailRowTextFlags);
  label_->SetText(text_);
  // Rows after the last line have empty text and so no bullet.
  lineBullet_->SetDisabled(!lines || text_.empty());
  openBadge_->SetDisabled(!open);
  shownStateIcon_ = ShowRowPicture(*stateIcon_, DetailStateIcon(state));
  const CGameState* game = GetGameState();
  // True only when both the quest and the game state exist, which is why the tracked mark below
  // can read the state without another null check.
  const bool trackable = quest_ != nullptr && game != nullptr && ql::IsTrackable(*game, quest_);
  // Two separate switches: without a quest the button is hidden, while a sub-quest that cannot be
  // tracked keeps it visible but not clickable.
  trackButton_->SetDisabled(quest_ == nullptr);
  trackButton_->SetEnabled(trackable);
  specialIcon_->SetDisabled(quest_ == nullptr || quest_->GetQuestKind() != kDetailSpecialQuestType);
  trackedMark_->SetDisabled(!trackable || !game->IsQuestShownBit(quest_->GetIndex()));
}

CQuestDetailListCtrl::CQuestDetailListCtrl(widget* parent, std::int32_t x, std::int32_t y,
                                           std::int32_t width, std::int32_t height,
                                           std::int32_t rowHeight, ql::DetailMode mode)
    : CQuestScrollList(parent, x, y, width, height, rowHeight), mode_(mode) {}

void CQuestDetailListCtrl::Finalize() {
  items_.clear();
  rows_.clear();
  widget::Finalize();
}

void CQuestDetailListCtrl::MakeRows(std::int32_t count, std::int32_t rowWidth) {
  for (std::int32_t i = 0; i < count; ++i) {
    rows_.push_back(
        new CQuestDetailListRowWidget(this, 0, i * RowHeight(), rowWidth, RowHeight(), mode_));
  }
}

std::int32_t CQuestDetailListCtrl::ItemCount() const {
  return ql::DetailItemCount(mode_, lineQuest_, items_);
}

// The order matters: the line quest is chosen with the help of the collected sub-quests, and the
// refresh reads all three fields. Clearing first leaves the page without old sub-quests when there
// is no game state.
void CQuestDetailListCtrl::SetQuest(const CQuest* quest) {
  parentQuest_ = quest;
  items_.clear();
  if (const CGameState* state = GetGameState()) items_ = ql::CollectSubQuests(*state, quest);
  lineQuest_ = ql::ChooseLineQuest(mode_, quest, items_);
  RefreshRows();
}

void CQuestDetailListCtrl::ToggleTracked(const CQuest* quest) {
  CGameState* state = GetGameState();
  // The ql:: prefix is needed, since the plain name would find this member function. A false
  // result means nothing to redraw.
  if (state == nullptr || !ql::ToggleTracked(*state, quest)) return;
  RefreshRows();
}

// The index counts items and may lie past the last one, as the pool is usually larger than what is
// left to show. Each path calls Set, so no row keeps what it showed before.
void CQuestDetailListCtrl::BindRow(CQuestDetailListRowWidget& row, std::int32_t index,
                                   const CGameState* state) const {
  if (mode_ != ql::DetailMode::SubQuests) {
    row.Set(false, -1, ql::DetailLine(mode_, lineQuest_, index), nullptr);
    return;
  }
  // Tested before the item range, so the message appears even when the quest has no sub-quests.
  if (state != nullptr && ql::IsFinishedQuest(*state, parentQuest_)) {
    // A finished quest shows one line, on the third row.
    row.Set(false, -1, index == ql::kFinishedQuestRow ? GetMsg(ql::kFinishedQuestMessage) : "",
            nullptr);
    return;
  }
  // Also catches a missing game state, so the code below can use it freely.
  if (state == nullptr || index >= std::int32_t(items_.size())) {
    row.Set(false, -1, "", nullptr);
    return;
  }
  const CQuest* sub = items_[std::size_t(index)];
  const std::int32_t id = sub->GetIndex();
  // Passing the sub-quest itself is what gives the row its track button; the paths above pass
  // null.
  row.Set(!state->IsQuestClosedBit(id), state->GetQuestState(id), sub->GetName(), sub);
}

// The game state is read anew on each refresh, so a changed tracked bit shows without being stored
// in the rows.
void CQuestDetailListCtrl::RefreshRows() {
  const CGameState* state = GetGameState();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    CQuestDetailListRowWidget& row = *rows_[i];
    PlaceRow(row, std::int32_t(i));
    BindRow(row, FirstVisible() + std::int32_t(i), state);
  }
  SetScrollRange(ItemCount());
}
