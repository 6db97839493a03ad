// log_list_widget: a scrolling one-column list of the newest messages of a running log, each a
// line of text with an optional icon. The entries live in a fixed ring owned by the list:
// adding beyond the capacity reuses the oldest slot (whose line leaves the display first), and
// the view follows the newest line. Abstract: the concrete panel answers the icon of an entry
// and the row height. Each line is drawn by a log_row_renderer without state frames.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/lists/row_ctrl_widget.h"

namespace widget_type {
inline constexpr int32_t kLogListWidget = 30;
}  // namespace widget_type

// The style of a bound log line, the offsets of its text after an icon (first build, later
// builds) and the icon's place.
inline constexpr int32_t kLogLineTextStyle = 22;
inline constexpr int32_t kLogTextOffsetFirst = 20;
inline constexpr int32_t kLogTextOffsetRefresh = 18;
inline constexpr CPoint kLogIconOffset{0, 2};

class log_entry : public row_record {
 public:
  log_entry() : row_record(0, nullptr, 1) {}
  const char* GetColumnText(int32_t) const override { return text.c_str(); }
  uint32_t GetTextFlags(int32_t) const override { return 1; }

  std::string text;
};

class log_row_renderer : public layered_row_renderer {
 public:
  log_row_renderer() { column_count_ = 1; }
  ~log_row_renderer() override;

  void Build(row_ctrl_widget& list) override;
  void Populate(row_ctrl_widget& list) override;
  int32_t StyleForState(int32_t styleState) const override;
  void ApplyStyle(row_ctrl_widget& list, bool cursor) override;
  // Decorations are drawn only while they show an image.
  void DrawLayerOf(int32_t layer, row_ctrl_widget& list) override;
  void Clear() override;
  // One list per layer, whatever the column.
  row_layer_list& Layer(int32_t layer, int32_t index) override;
  // Reduces each frame layer to its first element.
  void TrimFrames();

 private:
  std::array<row_layer_list, row_layer::kCount> layers_;
};

class log_list_widget : public row_ctrl_widget {
 public:
  log_list_widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t capacity);
  ~log_list_widget() override;

  int32_t GetTypeId() const override { return widget_type::kLogListWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kLogListWidget || row_ctrl_widget::IsKindOf(id);
  }
  void Finalize() override;
  void Update() override;
  void Refresh() override;
  int32_t GetRowWidth() const override;
  int32_t GetRowPitch() const override { return 20; }
  int32_t GetHeaderHeight() const override { return 0; }
  int32_t GetLeftMargin() const override { return 16; }
  int32_t GetRightMargin() const override { return 16; }
  int32_t GetColumnCount() const override { return 1; }
  std::unique_ptr<row_renderer> CreateRenderer() override;
  // Log entries are not copied into other lists.
  row_record* CloneRow(const row_record& row) override;
  // The ring's entries are never freed by the row-list paths: the removal paths only take
  // the rows off the display, and a destroyed row stays in its slot.
  void DestroyRow(row_record* record, bool silent) override;
  void RemoveRowAt(int32_t index) override;
  void RemoveRowsOfData(const void* data) override;

  // Empties the list and creates it anew without selection, its bar hidden, taking no mouse
  // input, at the end of the log.
  virtual void Restart(uint32_t style);
  virtual int32_t IconForData(void* data) = 0;

  // Shows the text as the newest line; data is what IconForData receives for it.
  void AddEntry(const char* text, int32_t value, void* data);
  uint32_t GetEntryCount() const { return entry_count_; }
  int32_t GetCapacity() const { return capacity_; }
  const log_entry& GetRingEntry(int32_t slot) const { return ring_[size_t(slot)]; }

 private:
  bool OwnsEntry(const row_record* record) const;
  // Takes the oldest lines off the display while more are shown than the ring holds.
  bool TrimToCapacity();

  uint32_t entry_count_ = 0;
  int32_t capacity_ = 0;
  std::unique_ptr<log_entry[]> ring_;
};
