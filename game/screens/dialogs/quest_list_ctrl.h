// The quest dialogs' two scrolling lists: CQuestListCtrl lists quests and lets the player
// select one (the open quest dialog is told); CQuestDetailListCtrl shows one page of a quest:
// its running sub-quests (with their track buttons), its failure lines or its completion
// lines. Each list pools as many row widgets as its height holds plus two and binds them to
// other items while scrolling, the rows sliding by the remainder of the scroll position under
// the list's clip. The data rules are quest_list's (quest_list_model.h); the rows bind what
// they answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/dialogs/quest_list_model.h"
#include "game/ui/core/widget.h"

class bar_frame_widget;
class CQuest;
class framed_text_widget;
class image_button;
class picture_widget;
class scrollbar;

namespace quest_list {
inline constexpr std::int32_t kListTypeId = 415;
inline constexpr std::int32_t kRowTypeId = 414;
}  // namespace quest_list

// The quest dialog the quest lists tell of a new selection.
class IQuestInfoDlg {
 public:
  // The quest selected in a quest list, null when the selected row was clicked again.
  virtual void SelectQuest(const CQuest* quest) = 0;

 protected:
  ~IQuestInfoDlg() = default;
};

// The open quest dialog; null while none is open.
IQuestInfoDlg* GetOpenQuestInfoDlg();

// Held by a quest dialog while it is open: the dialog is the open one until the scope ends,
// then the one open before it again.
class OpenQuestInfoDlgScope {
 public:
  explicit OpenQuestInfoDlgScope(IQuestInfoDlg& dialog);
  ~OpenQuestInfoDlgScope();
  OpenQuestInfoDlgScope(const OpenQuestInfoDlgScope&) = delete;
  OpenQuestInfoDlgScope& operator=(const OpenQuestInfoDlgScope&) = delete;

 private:
  IQuestInfoDlg* previous_;
};

// What both lists share: the scroll bar at the right edge, the row pool's geometry, the
// scroll position, the clip of the rows' second pass and the wheel.
class CQuestScrollList : public widget {
 public:
  std::int32_t GetTypeId() const override { return quest_list::kListTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == quest_list::kListTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  // The rows and the scroll bar lay out inside the list's screen rectangle.
  void PostUpdate() override;
  void OnMouseWheel(const input_event& event) override;

  scrollbar* ScrollBar() const { return scrollBar_; }
  std::int32_t RowHeight() const { return rowHeight_; }
  std::int32_t VisibleRows() const { return visibleRows_; }
  std::int32_t FirstVisible() const { return firstVisible_; }
  std::int32_t ScrollPos() const { return scrollPos_; }

 protected:
  CQuestScrollList(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t rowHeight);

  // The pool's rows, made as children at (0, i x row height), (width - 22) x row height.
  virtual void MakeRows(std::int32_t count, std::int32_t rowWidth) = 0;
  // Binds every row to its item and sets the scroll range.
  virtual void RefreshRows() = 0;
  // Row i's place at the current scroll position.
  void PlaceRow(widget& row, std::int32_t i) const;
  // The range 0..count x row height with a page of the list's height.
  void SetScrollRange(std::int32_t count);

 private:
  void OnScrolled();

  scrollbar* scrollBar_ = nullptr;
  std::int32_t rowHeight_;
  std::int32_t visibleRows_ = 0;
  std::int32_t firstVisible_ = 0;
  std::int32_t scrollPos_ = 0;
};

class CQuestListCtrl;

// A quest list's row: the quest's name on a button, its open badge, separator and type icon,
// and the highlight frame while the button is hovered.
class CQuestListRowWidget : public widget {
 public:
  CQuestListRowWidget(CQuestListCtrl* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height);

  std::int32_t GetTypeId() const override { return quest_list::kRowTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == quest_list::kRowTypeId || widget::IsKindOf(id);
  }
  // Builds the parts.
  void Initialize() override;
  // The highlight shows while the button is hovered and enabled.
  void Update() override;

  // Binds the quest (empty for null or a slot that is not valid).
  void Set(const CQuest* quest, bool selected);

  const CQuest* Quest() const { return quest_; }
  // The button is hovered and takes clicks.
  bool IsHovered() const;
  image_button* Button() const { return button_; }
  picture_widget* OpenBadge() const { return openBadge_; }
  picture_widget* Separator() const { return separator_; }
  picture_widget* TypeIcon() const { return typeIcon_; }
  bar_frame_widget* Highlight() const { return highlight_; }
  // The separator's and the type icon's pictures as bound (-1: the type icon is hidden).
  std::int32_t ShownSeparator() const { return shownSeparator_; }
  std::int32_t ShownTypeIcon() const { return shownTypeIcon_; }

 private:
  image_button* button_ = nullptr;
  picture_widget* openBadge_ = nullptr;
  picture_widget* separator_ = nullptr;
  picture_widget* typeIcon_ = nullptr;
  bar_frame_widget* highlight_ = nullptr;
  const CQuest* quest_ = nullptr;
  std::int32_t shownSeparator_ = -1;
  std::int32_t shownTypeIcon_ = -1;
  CQuestListCtrl* owner_;
};

class CQuestListCtrl : public CQuestScrollList {
 public:
  CQuestListCtrl(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                 std::int32_t height, std::int32_t rowHeight);

  // The items and the rows go, then the base's.
  void Finalize() override;
  // The hovered item (and the hover sound when it changes to another), then the base's.
  void Update() override;

  // Replaces the items, clears the selection and binds the rows.
  void SetItems(std::vector<const CQuest*> items);
  // A row's button was clicked: its quest becomes selected, or the selection is cleared when
  // it was the selected one; the open quest dialog is told.
  void OnRowClicked(const CQuestListRowWidget& row);

  const std::vector<const CQuest*>& Items() const { return items_; }
  const std::vector<CQuestListRowWidget*>& Rows() const { return rows_; }
  const CQuest* Selected() const { return selected_; }
  std::int32_t Hovered() const { return hover_.Hovered(); }

 protected:
  void MakeRows(std::int32_t count, std::int32_t rowWidth) override;
  void RefreshRows() override;

 private:
  std::vector<const CQuest*> items_;
  std::vector<CQuestListRowWidget*> rows_;
  const CQuest* selected_ = nullptr;
  quest_list::HoverTracker hover_;
};

class CQuestDetailListCtrl;

// A detail list's row: a sub-quest (open badge, state icon, special icon, name, track button
// and tracked mark) or a bulleted text line.
class CQuestDetailListRowWidget : public widget {
 public:
  CQuestDetailListRowWidget(CQuestDetailListCtrl* owner, std::int32_t x, std::int32_t y,
                            std::int32_t width, std::int32_t height, quest_list::DetailMode mode);

  std::int32_t GetTypeId() const override { return quest_list::kRowTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == quest_list::kRowTypeId || widget::IsKindOf(id);
  }
  // Builds the parts.
  void Initialize() override;

  // Binds the row: the open badge, the state icon (state -1: none), the text and the
  // sub-quest (null for a text line or an empty row).
  void Set(bool open, std::int32_t state, const char* text, const CQuest* quest);

  const CQuest* Quest() const { return quest_; }
  // The wrapped text as bound.
  const std::string& Text() const { return text_; }
  image_button* TrackButton() const { return trackButton_; }
  picture_widget* OpenBadge() const { return openBadge_; }
  picture_widget* StateIcon() const { return stateIcon_; }
  picture_widget* SpecialIcon() const { return specialIcon_; }
  picture_widget* LineBullet() const { return lineBullet_; }
  picture_widget* TrackedMark() const { return trackedMark_; }
  framed_text_widget* TextLabel() const { return label_; }
  // The state icon's picture as bound; -1 while hidden.
  std::int32_t ShownStateIcon() const { return shownStateIcon_; }

 private:
  image_button* trackButton_ = nullptr;
  picture_widget* openBadge_ = nullptr;
  picture_widget* stateIcon_ = nullptr;
  picture_widget* specialIcon_ = nullptr;
  picture_widget* lineBullet_ = nullptr;
  picture_widget* trackedMark_ = nullptr;
  framed_text_widget* label_ = nullptr;
  quest_list::DetailMode mode_;
  const CQuest* quest_ = nullptr;
  std::string text_;
  std::int32_t shownStateIcon_ = -1;
  CQuestDetailListCtrl* owner_;
};

class CQuestDetailListCtrl : public CQuestScrollList {
 public:
  CQuestDetailListCtrl(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t rowHeight, quest_list::DetailMode mode);

  // The items and the rows go, then the base's.
  void Finalize() override;

  // Shows the quest's page (null: none): its running and ended sub-quests, or the lines of
  // the quest the page reads.
  void SetQuest(const CQuest* quest);
  // Flips the sub-quest's tracked bit in the game state and binds the rows again.
  void ToggleTracked(const CQuest* quest);

  quest_list::DetailMode Mode() const { return mode_; }
  const CQuest* ParentQuest() const { return parentQuest_; }
  const CQuest* LineQuest() const { return lineQuest_; }
  const std::vector<const CQuest*>& Items() const { return items_; }
  const std::vector<CQuestDetailListRowWidget*>& Rows() const { return rows_; }
  // The rows the page has: sub-quests, or lines of the line quest.
  std::int32_t ItemCount() const;

 protected:
  void MakeRows(std::int32_t count, std::int32_t rowWidth) override;
  void RefreshRows() override;

 private:
  void BindRow(CQuestDetailListRowWidget& row, std::int32_t index, const CGameState* state) const;

  std::vector<const CQuest*> items_;
  std::vector<CQuestDetailListRowWidget*> rows_;
  const CQuest* parentQuest_ = nullptr;
  const CQuest* lineQuest_ = nullptr;
  quest_list::DetailMode mode_;
};
