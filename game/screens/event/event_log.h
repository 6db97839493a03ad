// The event log: the backlog of the event that plays. CEventLogDlg, opened from the event
// window's "Log" button, lists the name and the whole text of every line played so far that
// has a text (the current line too, the newest at the bottom) in CEventLogListCtrl, a list
// of 120-px rows that scrolls by pixels and opens at its end. It closes with its button, a
// right click or Backspace.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/dialogs/dialog_base.h"

class CH07EventWindow;
class fill_element;
class framed_text_widget;
class frame_widget;
class image_button;
class part_widget;
class scrollbar;

class CEventLogRow final : public widget {
 public:
  CEventLogRow(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t GetTypeId() const override { return widget_type::kDialogBase; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kDialogBase || widget::IsKindOf(id);
  }
  void Initialize() override;
  // The text is wrapped to 780 px at size 18.
  void SetTexts(const char* name, const char* text);
  framed_text_widget* GetName() const { return name_; }
  framed_text_widget* GetText() const { return text_; }

 private:
  framed_text_widget* name_ = nullptr;
  framed_text_widget* text_ = nullptr;
};

class CEventLogListCtrl final : public widget {
 public:
  CEventLogListCtrl(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rowHeight,
                    const CH07EventWindow* window);
  int32_t GetTypeId() const override { return widget_type::kDialogBase; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kDialogBase || widget::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void OnMouseWheel(const input_event& event) override;

  void FillRows();
  void OnScroll();

  int32_t GetLineCount() const { return count_; }
  int32_t GetListedLine(int32_t i) const { return lines_[size_t(i)]; }
  int32_t GetFirstRow() const { return firstRow_; }
  int32_t GetScrollPosition() const { return position_; }
  int32_t GetRowHeight() const { return rowHeight_; }
  scrollbar* GetScrollBar() const { return bar_; }
  const std::vector<CEventLogRow*>& Rows() const { return rows_; }

 private:
  const CH07EventWindow* window_;
  std::array<int32_t, 256> lines_{};
  int32_t count_ = 0;
  std::vector<CEventLogRow*> rows_;
  scrollbar* bar_ = nullptr;
  int32_t rowHeight_;
  int32_t firstRow_ = 0;
  int32_t position_ = 0;
};

class CEventLogDlg final : public dialog_base {
 public:
  explicit CEventLogDlg(const CH07EventWindow* window);
  ~CEventLogDlg() override;
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;

  CEventLogListCtrl* GetList() const { return list_; }
  image_button* GetCloseButton() const { return close_; }

 private:
  const CH07EventWindow* window_;
  std::unique_ptr<fill_element> backdrop_;
  part_widget* panel_ = nullptr;
  frame_widget* frame_ = nullptr;
  CEventLogListCtrl* list_ = nullptr;
  image_button* close_ = nullptr;
};
