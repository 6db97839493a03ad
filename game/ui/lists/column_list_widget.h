// column_list_widget: the toolkit's multi-column table. A row list whose rows are game objects
// and whose columns are records that turn an object into a cell text and order two rows. A
// header bar of column buttons sits above the rows: a click sorts the rows by that column, a
// second click reverses the order. The leading columns can be frozen so that they stay in
// place while the table scrolls sideways; every cell's text stays inside its column. The cells
// are drawn by column_row_renderer (column_row.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/lists/row_ctrl_widget.h"

class column_list_widget;
class image_button;
class bar_frame_widget;

namespace widget_type {
inline constexpr int32_t kColumnListWidget = 15;
}  // namespace widget_type

// Bits of list_column::flags.
namespace column_flag {
inline constexpr uint32_t kTextFlags2050 = 0x2;
// Tested before kTextFlags2050.
inline constexpr uint32_t kTextFlags2056 = 0x8;
inline constexpr uint32_t kImageHeader = 0x100000;
inline constexpr uint32_t kDefaultDescending = 0x20000000;
// Run time: the header is hidden because the column is scrolled out of view.
inline constexpr uint32_t kHeaderHidden = 0x40000000;
// Run time: the header must be (re)built.
inline constexpr uint32_t kHeaderPending = 0x80000000;
}  // namespace column_flag

// A sort key that keeps the row out of sorting, behind every sorted row.
inline constexpr int32_t kUnsortedRowKey = -2;

// The header bar: height, the picture of an image header, and the images of the buttons
// (normal, disabled, hover, lit, fifth state, lit and hovered) and of the filler.
inline constexpr int32_t kColumnHeaderBarHeight = 26;
inline constexpr int32_t kColumnHeaderImage = 29521;
inline constexpr int32_t kColumnHeaderImages[6] = {29246, 29246, 29249, 29252, 29246, 31088};
inline constexpr int32_t kColumnFillerImages[3] = {29246, 29247, 29248};
inline constexpr uint32_t kColumnHeaderTextFlags = 2060;
inline constexpr int32_t kColumnHeaderSound = 61;
// The space a last column may leave before the row's right edge without a filler.
inline constexpr int32_t kColumnFillerSlack = 16;

using column_text_getter = const char* (*)(void* data);
// Comparators read the row part that the column descriptors' comparators read.
using column_compare = column_less_fn;
using column_key_getter = int32_t (*)(void* data);
using column_caption_getter = const char* (*)();

class list_column {
 public:
  const char* GetCaption() const { return caption.c_str(); }
  int32_t GetLeft() const { return left; }
  int32_t GetRight() const { return right; }
  int32_t GetWidth() const { return width; }
  void GetSpan(CRect* out) const {
    out->left = left;
    out->right = right;
  }
  // 0 without a key getter.
  int32_t GetSortKey(void* data) const { return key_getter != nullptr ? key_getter(data) : 0; }
  bool IsDefaultDescending() const { return (flags & column_flag::kDefaultDescending) != 0; }
  void SetDefaultDescending(bool on) { SetFlag(column_flag::kDefaultDescending, on); }
  void SetTextFlag2(bool on) { SetFlag(column_flag::kTextFlags2050, on); }
  void SetTextFlag8(bool on) { SetFlag(column_flag::kTextFlags2056, on); }
  // Builds the header button once, or gives the existing one the caption; only while the
  // column is marked pending.
  void BuildHeader(column_list_widget& list, int32_t index);
  // Places the header under the horizontal offset and hides it when it is out of view.
  void LayoutHeader(column_list_widget& list);

  column_text_getter text_getter = nullptr;
  column_compare less = nullptr;
  // Null: descending uses less with the rows exchanged.
  column_compare greater = nullptr;
  // Null: every row takes part in sorting.
  column_key_getter key_getter = nullptr;
  // When set, its result replaces the caption at every header layout.
  column_caption_getter caption_getter = nullptr;
  uint32_t flags = column_flag::kHeaderPending;
  int32_t spare = -1;
  int32_t width = 0;
  int32_t left = 0;
  int32_t right = 0;
  std::string caption;
  // A child of the list; null until built.
  image_button* header = nullptr;

 private:
  void SetFlag(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
};

class column_list_widget : public row_ctrl_widget {
 public:
  // large: non-zero selects the large row metrics.
  column_list_widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t large);
  ~column_list_widget() override;

  int32_t GetTypeId() const override { return widget_type::kColumnListWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kColumnListWidget || row_ctrl_widget::IsKindOf(id);
  }
  void Update() override;
  void PostUpdate() override;
  void Refresh() override;
  void SetAlpha(int32_t alpha) override;
  void SetHoverRow(int32_t row) override;
  int32_t GetRowPitch() const override;
  int32_t GetRowHeight() const override;
  int32_t GetHeaderHeight() const override { return 32; }
  int32_t GetHeaderBarHeight() const override { return kColumnHeaderBarHeight; }
  int32_t GetLeftMargin() const override { return 0; }
  int32_t GetRightMargin() const override { return 0; }
  int32_t GetColumnCount() const override { return int32_t(columns_.size()); }
  // The caption of the column, "" outside the columns.
  const char* GetColumnKey(int32_t column) const override;
  void Reset() override;
  // None under style 0x8000.
  std::unique_ptr<row_renderer> CreateRenderer() override;
  row_record* CloneRow(const row_record& row) override;

  // ---- Columns --------------------------------------------------------------------------
  // Defines column index (records up to it are made with this call's functions; an existing
  // record keeps its own). Returns the index.
  int32_t SetColumn(int32_t index, uint32_t flags, int32_t spare, const char* caption,
                    int32_t width, column_key_getter keyGetter, column_text_getter textGetter,
                    column_compare less, column_compare greater,
                    column_caption_getter captionGetter);
  int32_t SetColumnSimple(int32_t index, uint32_t flags, int32_t spare, const char* caption,
                          int32_t width, column_key_getter keyGetter, column_text_getter textGetter,
                          column_compare less, column_caption_getter captionGetter);
  // Its header button stays a child of the list.
  void RemoveLastColumn();
  list_column* GetColumn(int32_t index) const;
  column_text_getter GetColumnTextGetter(int32_t index) const;
  uint32_t GetColumnFlags(int32_t index) const;
  int32_t GetTotalColumnWidth() const;
  // The right edge of the column before the given one; 0 for the first or an unknown column.
  int32_t GetLeftOf(const list_column* column) const;
  int32_t IsLarge() const { return large_; }

  // ---- Set-up and headers -------------------------------------------------------------
  // Empties the list, creates it with the style | 0x2, builds the headers and the filler.
  bool Setup(int32_t maxSelectionWeight, uint32_t style);
  bool SetupHeader(int32_t maxSelectionWeight, uint32_t style) {
    return Setup(maxSelectionWeight, style);
  }
  void LayoutHeaders();
  // The click callback of every header button (user data: the list).
  static void OnHeaderClicked(void* list, widget* header);
  bar_frame_widget* GetFillerHeader() const { return filler_; }
  // Pixels the scrolling columns are shifted to the left; the headers follow at the next Update.
  void SetHorizontalOffset(int32_t pixels);
  int32_t GetHorizontalOffset() const { return horizontal_offset_; }
  // The number of leading columns that do not scroll sideways under the style.
  int32_t GetFrozenColumnCount() const;

  // ---- Sorting --------------------------------------------------------------------------
  // The first sort by a column takes its default direction, the next on the same column
  // reverses it. Rows keyed kUnsortedRowKey stay last in their order.
  void SortByColumn(int32_t column);
  int32_t GetSortColumn() const { return sort_column_; }
  bool IsSortAscending() const { return ascending_ != 0; }

  // ---- Rows -----------------------------------------------------------------------------
  void AddRow(void* data, uint32_t flags);
  // Before the first row whose data is before.
  void InsertRowBefore(const void* before, void* data, uint32_t flags);
  // One row {item, flags 1} per item of the range.
  template <class Iterator>
  void AddRowsOfItems(Iterator first, Iterator last) {
    for (; first != last; ++first) AddRow(const_cast<void*>(static_cast<const void*>(*first)), 1);
  }
  // The data of every row (of the selected ones), in row order, appended to out.
  void CollectAllItems(std::vector<void*>& out);
  void CollectSelectedItems(std::vector<void*>& out);
  // Scrolls a displayed row into view and makes it the hover row.
  void SetCursorRow(int32_t index);
  void FocusRowOfData(const void* data);
  // Copies nothing for an invalid row.
  void CopyCellText(int32_t index, int32_t column, std::string* out) const;
  uint32_t GetRowFlags(int32_t index) const;

 private:
  void BuildFiller();
  void HeaderPass();

  std::vector<std::unique_ptr<list_column>> columns_;
  int32_t horizontal_offset_ = 0;
  int32_t sort_column_ = -1;
  uint8_t ascending_ = 0;
  uint8_t headers_dirty_ = 1;
  int32_t large_ = 0;
  bar_frame_widget* filler_ = nullptr;
};
