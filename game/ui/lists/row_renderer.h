// Row renderers: the picture half of a row of the toolkit's row lists. The list keeps one
// renderer per visible line, binds each to the record that scrolls into its line and asks it
// to lay out and draw itself. row_renderer is the interface the list calls;
// layered_row_renderer is the base of every concrete renderer: it owns draw elements and
// files them in layers, one set per column, so that a row shows a frame per state, a
// restylable text, decorations and overlays, each clipped per column.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/ui/elements/draw_element.h"
#include "lib/owinsys/types/geometry.h"

class row_ctrl_widget;
class row_record;

// An element filed in a layer, at an offset from the row's top-left corner.
struct row_layer_entry {
  draw_element* element = nullptr;
  int32_t x = 0;
  int32_t y = 0;
};
using row_layer_list = std::vector<row_layer_entry>;

// The layers of a renderer and the flags of AddElement that file an element in them.
namespace row_layer {
inline constexpr int32_t kCount = 8;
// Layers 0..4 hold the frame of the frame state of the same number.
inline constexpr int32_t kText = 5;
inline constexpr int32_t kDecoration = 6;
// Filed by frame state (index 0..4) instead of by column.
inline constexpr int32_t kOverlay = 7;
// DrawLayer's argument for the layer of the current frame state.
inline constexpr int32_t kCurrentState = -1;

inline constexpr uint32_t kFlagNormal = 0x2;
inline constexpr uint32_t kFlagSelected = 0x8;
inline constexpr uint32_t kFlagGreyed = 0x10;
inline constexpr uint32_t kFlagMarked = 0x20;
inline constexpr uint32_t kFlagEmpty = 0x40;
inline constexpr uint32_t kFlagText = 0x80;
inline constexpr uint32_t kFlagDecoration = 0x100;
inline constexpr uint32_t kFlagOverlay = 0x200;
// The flag of each layer as BuildFromTemplate files it (layer 7 has none of its own).
inline constexpr std::array<uint32_t, kCount> kFlagOfLayer = {
    kFlagNormal, kFlagSelected, kFlagGreyed,     kFlagMarked,
    kFlagEmpty,  kFlagText,     kFlagDecoration, 0};
// The state flags in frame-state order 0..4.
inline constexpr std::array<uint32_t, 5> kStateFlags = {kFlagNormal, kFlagSelected, kFlagGreyed,
                                                        kFlagMarked, kFlagEmpty};
}  // namespace row_layer

// Frame states of a renderer.
namespace row_frame_state {
inline constexpr int32_t kUnknown = -1;  // bound, not laid out since
inline constexpr int32_t kNormal = 0;
inline constexpr int32_t kSelected = 1;
inline constexpr int32_t kGreyed = 2;
inline constexpr int32_t kMarked = 3;
inline constexpr int32_t kEmpty = 4;
inline constexpr int32_t kCount = 5;
}  // namespace row_frame_state

// The text styles of a row by style state (StyleState): normal, greyed or locked, cursor
// line, selected, marked.
inline constexpr int32_t kRowTextStyleNormal = 44;

// Three-slice bar images {left, middle, right} per layer; a left id of 0 builds nothing.
struct row_frame_template {
  std::array<std::array<int32_t, 3>, row_layer::kCount> layers;
};
inline constexpr row_frame_template kStandardRowFrames = {{{
    {29261, 29262, 29263},
    {29264, 29265, 29266},
    {29261, 29262, 29263},
    {29267, 29268, 29269},
    {29270, 29271, 29272},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
}}};
inline constexpr row_frame_template kEmptyRowFrames = {};

class row_renderer {
 public:
  row_renderer() = default;
  virtual ~row_renderer() = default;
  row_renderer(const row_renderer&) = delete;
  row_renderer& operator=(const row_renderer&) = delete;

  virtual bool IsActive() const = 0;
  // Builds what does not depend on the row, once, right after creation.
  virtual void Build(row_ctrl_widget& list) = 0;
  // Binds a record (null: the line is empty).
  virtual void BindRow(row_record* row, row_ctrl_widget& list) = 0;
  // The bound record, or null.
  virtual row_record* GetRow() const = 0;
  // x: screen x of the row's left edge.
  virtual void LayoutColumns(int32_t x, row_ctrl_widget& list) {
    static_cast<void>(x);
    static_cast<void>(list);
  }
  // y: screen y of the row's top edge.
  virtual void SetTop(int32_t y, row_ctrl_widget& list) {
    static_cast<void>(y);
    static_cast<void>(list);
  }
  virtual void MoveBy(CPoint delta) { static_cast<void>(delta); }
  virtual void SetAlpha(uint8_t alpha) { static_cast<void>(alpha); }
  // cursor: the line shows the list's hover row while the list is the hovered widget.
  virtual void Layout(row_ctrl_widget& list, const CRect& clip, bool cursor) {
    static_cast<void>(list);
    static_cast<void>(clip);
    static_cast<void>(cursor);
  }
  virtual void SetGreyed(bool greyed) { static_cast<void>(greyed); }
  virtual bool IsGreyed() const { return false; }
  // layer row_layer::kCurrentState: the frame of the current state.
  virtual void DrawLayer(row_ctrl_widget& list, int32_t layer) {
    static_cast<void>(list);
    static_cast<void>(layer);
  }
  virtual void SetFrameSize(int32_t width, int32_t height) {
    static_cast<void>(width);
    static_cast<void>(height);
  }
  virtual void Rescale(CSize size, CPoint origin, row_ctrl_widget& list) {
    static_cast<void>(size);
    static_cast<void>(origin);
    static_cast<void>(list);
  }
  // (Re)builds the content for the bound row.
  virtual void Populate(row_ctrl_widget& list) = 0;
};

// Layer lists by (layer, index), made empty on first use; a store for the subclasses of
// layered_row_renderer. Layer 7 is indexed by frame state.
class row_layer_table {
 public:
  row_layer_list& At(int32_t layer, int32_t index);
  // Empties every list; the lists keep their storage.
  void ClearAll();
  // Columns with lists (at least index + 1 of the largest index used).
  int32_t ColumnCapacity() const { return columns_; }

 private:
  std::vector<row_layer_list> lists_;
  int32_t columns_ = 0;
};

class layered_row_renderer : public row_renderer {
 public:
  layered_row_renderer() = default;
  ~layered_row_renderer() override = default;

  bool IsActive() const override { return true; }
  void BindRow(row_record* row, row_ctrl_widget& list) override;
  row_record* GetRow() const override { return row_; }
  void LayoutColumns(int32_t x, row_ctrl_widget& list) override;
  void SetTop(int32_t y, row_ctrl_widget& list) override;
  void MoveBy(CPoint delta) override;
  void SetAlpha(uint8_t alpha) override;
  void Layout(row_ctrl_widget& list, const CRect& clip, bool cursor) override;
  void SetGreyed(bool greyed) override { greyed_ = greyed; }
  bool IsGreyed() const override { return greyed_; }
  void DrawLayer(row_ctrl_widget& list, int32_t layer) override;
  // Only for renderers whose state layers hold bar elements.
  void SetFrameSize(int32_t width, int32_t height) override;

  // The text style of a style state: 1 → 45, 2 → 46, 3 → 47, 4 → 48, else 44.
  virtual int32_t StyleForState(int32_t styleState) const;
  virtual void ApplyStyle(row_ctrl_widget& list, bool cursor);
  virtual void DrawLayerOf(int32_t layer, row_ctrl_widget& list);
  // Deletes every owned element (subclasses empty their layer lists first).
  virtual void Clear();
  // The horizontal scroll offset in pixels.
  virtual int32_t ScrollOffset(const row_ctrl_widget& list) const {
    static_cast<void>(list);
    return 0;
  }
  virtual row_layer_list& Layer(int32_t layer, int32_t index) = 0;

  // Files the element at the offset in the layers the flags name and takes ownership: 0x80
  // text layer, else 0x100 decoration layer, else 0x200 overlay lists of the state bits, else
  // the state layers of the state bits; flags 0 file it nowhere.
  void AddElement(std::unique_ptr<draw_element> element, CPoint offset, uint32_t flags,
                  int32_t column);
  // The template's bars, sized to the list's row rectangle, in column 0's empty layers.
  void BuildFromTemplate(row_ctrl_widget& list, const row_frame_template& frames);
  // Gives up ownership of the element (it stays in any layer list).
  std::unique_ptr<draw_element> RemoveOwned(draw_element* element);
  void UpdateState(row_ctrl_widget& list, bool cursor);
  // 0 normal, 1 greyed or locked, 2 cursor line, 3 selected, 4 marked.
  int32_t StyleState(const row_ctrl_widget& list, bool cursor) const;

  int32_t GetState() const { return state_; }
  int32_t GetColumnCount() const { return column_count_; }
  int32_t GetFirstVisibleColumn() const { return first_visible_column_; }
  int32_t GetLastVisibleColumn() const { return last_visible_column_; }
  int32_t GetTextStyle() const { return text_style_; }
  size_t OwnedCount() const { return owned_.size(); }
  void RequestRestyle() { restyle_ = true; }

 protected:
  // The number of columns that do not scroll sideways under the list's style.
  static int32_t FrozenColumnCount(const row_ctrl_widget& list);

  row_record* row_ = nullptr;
  std::vector<std::unique_ptr<draw_element>> owned_;
  int32_t column_count_ = 0;
  int32_t first_visible_column_ = -1;
  int32_t last_visible_column_ = -1;
  int32_t state_ = row_frame_state::kEmpty;
  int32_t previous_state_ = row_frame_state::kEmpty;
  bool cursor_ = false;
  int32_t text_style_ = kRowTextStyleNormal;
  bool greyed_ = false;
  bool restyle_ = false;
};
