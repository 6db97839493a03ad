// CPlayRecordDlg (type 360): the list of the 39 play records, each row with its title,
// description, grade, unlock stamp and date, and for some records a counter or a progress
// percent with a button to the record's item list (CPlayRecordListDlg). At every opening it
// first announces newly obtained extras and officers and saves the configuration when it
// announced anything. The caller reads the close result: 1 after the close button or a
// right click.
#pragma once

#include <array>
#include <cstdint>

#include "game/save/play_record_rules.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CGuideMessageBar;
class CPlayRecordDlg;
class CStartupButton;
class framed_text_widget;
class picture_widget;
class scrollbar;

namespace play_record_dlg {
inline constexpr int32_t kTypeId = 360;
inline constexpr int32_t kRowPitch = 86;
inline constexpr int32_t kFirstRowY = 78;
// A row shows while its y - 78, as an unsigned number, is at most this.
inline constexpr uint32_t kVisibleSpan = 276;
inline constexpr int32_t kLineStep = 7;
inline constexpr int32_t kHoverSound = 57;
inline constexpr int32_t kButtonGuide = 17546;
inline constexpr int32_t kCloseGuide = 17349;
inline constexpr int32_t kIdleGuide = 17547;
}  // namespace play_record_dlg

// One record's row: the record's parts over its plate; its pointer entry and exit go to the
// dialog.
class CPlayRecordRow final : public part_widget {
 public:
  CPlayRecordRow(CPlayRecordDlg* owner, widget* parent, int32_t record, int32_t x, int32_t y);

  void OnMouseEnter() override;
  void OnMouseLeave() override;

  int32_t Record() const { return record_; }

 private:
  CPlayRecordDlg* owner_ = nullptr;
  int32_t record_ = 0;
};

class CPlayRecordDlg final : public fade_dialog_base {
 public:
  CPlayRecordDlg();

  int32_t GetTypeId() const override { return play_record_dlg::kTypeId; }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnRButtonUp(const input_event& event) override;
  // Outside the list area no row keeps its hover lines.
  void OnMouseMove(const input_event& event) override;
  void OnMouseWheel(const input_event& event) override;

  // 1 after the close button or a right click (and after an item list closed by its own).
  int32_t GetCloseResult() const { return closeResult_; }
  // Runs record n's item list with this dialog hidden.
  void OpenItemList(int32_t n);
  void CloseByButton();
  void OnRowEnter(int32_t n);
  void OnRowLeave(int32_t n);
  void ScrollTo(int32_t position);

  const PlayRecordCounts& Counts() const { return counts_; }
  framed_text_widget* TotalLabel() const { return total_; }
  // A row's parts (null where the record has none).
  CPlayRecordRow* Row(int32_t n) const { return rows_[std::size_t(n)].row; }
  // Whether row n's two hover lines in the list are shown.
  bool HoverLinesShown(int32_t n) const;
  const part_widget* MainFrame() const { return main_; }
  picture_widget* Stamp(int32_t n) const { return rows_[std::size_t(n)].stamp; }
  framed_text_widget* DateLabel(int32_t n) const { return rows_[std::size_t(n)].date; }
  framed_text_widget* ValueLabel(int32_t n) const { return rows_[std::size_t(n)].value; }
  CStartupButton* ListButton(int32_t n) const { return rows_[std::size_t(n)].button; }
  CStartupButton* CloseButton() const { return close_; }
  CGuideMessageBar* GuideBar() const { return guide_; }
  int32_t FirstRow() const { return firstRow_; }

 private:
  // Whether the event's point lies in the list area; the point relative to the main frame.
  bool InListArea(const input_event& event, CPoint* inFrame) const;
  struct RowParts {
    CPlayRecordRow* row = nullptr;
    picture_widget* lineBelow = nullptr;
    picture_widget* lineAbove = nullptr;
    picture_widget* stamp = nullptr;
    framed_text_widget* date = nullptr;
    framed_text_widget* value = nullptr;
    CStartupButton* button = nullptr;
    bool soundPlayed = false;
    bool leftButton = false;
  };

  void Announce();
  void BuildRow(widget* frame, int32_t n);
  void ApplyVisibility();
  void ShowHoverLines(int32_t n, bool on);
  void SetGuide(int32_t message);

  std::array<RowParts, play_record::kRecords> rows_{};
  PlayRecordCounts counts_;
  part_widget* main_ = nullptr;
  scrollbar* scrollbar_ = nullptr;
  CGuideMessageBar* guide_ = nullptr;
  framed_text_widget* total_ = nullptr;
  CStartupButton* close_ = nullptr;
  int32_t firstRow_ = 0;
  bool buttonEntered_ = false;
  int32_t closeResult_ = 0;
};

// Runs the dialog modally; its close result.
int32_t ShowPlayRecordDialog();
