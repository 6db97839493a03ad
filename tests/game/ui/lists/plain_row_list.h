// A plain row list for the row list's tests: records with spelled-out cell texts, a layered
// renderer with the standard frames and one text element per column, and a list of the
// column list's normal metrics (pitch 32, drawing height 28, header 32) that counts the
// renderers it makes and can make none.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/elements/text_element.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/ui/lists/row_renderer.h"

namespace row_list_test {

// Distance between the left edges of neighbouring columns. Populate makes each text 6 pixels
// narrower, so column 0 covers x 2 to 96 and column 1 starts at 102.
inline constexpr int32_t kPlainColumnWidth = 100;

class plain_row : public row_record {
 public:
  plain_row(void* rowData, std::vector<std::string> cellTexts, uint32_t rowFlags = 0)
      : row_record(rowFlags, rowData), texts(std::move(cellTexts)) {}
  // The pointer refers to the string inside texts, so it holds only while the row lives and texts
  // is unchanged. A column out of range gives an empty string, not null.
  const char* GetColumnText(int32_t column) const override {
    return column >= 0 && size_t(column) < texts.size() ? texts[size_t(column)].c_str() : "";
  }
  uint32_t GetTextFlags(int32_t column) const override {
    static_cast<void>(column);
    return 1;
  }
  std::vector<std::string> texts;
};

class plain_renderer : public layered_row_renderer {
 public:
  explicit plain_renderer(int32_t* populates) : populates_(populates) {}
  // Has to run before Populate, which loops over the column count cached here.
  void Build(row_ctrl_widget& list) override {
    column_count_ = list.GetColumnCount();
    BuildFromTemplate(list, kStandardRowFrames);
  }
  // The first call adds one text element per column; later calls find the layer filled and only
  // replace its text. With no row bound, the texts become empty.
  void Populate(row_ctrl_widget& list) override {
    ++*populates_;
    for (int32_t c = 0; c < column_count_; ++c) {
      const char* text = row_ != nullptr ? row_->GetColumnText(c) : "";
      row_layer_list& layer = Layer(row_layer::kText, c);
      if (layer.empty()) {
        AddElement(std::make_unique<text_element>(text, 0.f, 0.f, float(kPlainColumnWidth - 6),
                                                  float(list.GetRowHeight()), 1u, 35),
                   CPoint(c * kPlainColumnWidth + 2, 4), row_layer::kFlagText, c);
      } else {
        static_cast<text_element*>(layer.front().element)->SetText(text);
      }
    }
  }
  row_layer_list& Layer(int32_t layer, int32_t index) override { return table_.At(layer, index); }
  // Null until Populate has filled the column's layer.
  text_element* Text(int32_t column) {
    row_layer_list& layer = Layer(row_layer::kText, column);
    return layer.empty() ? nullptr : static_cast<text_element*>(layer.front().element);
  }
  using layered_row_renderer::column_count_;

 private:
  row_layer_table table_;
  int32_t* populates_;
};

class plain_row_list : public row_ctrl_widget {
 public:
  plain_row_list(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h, int32_t columns = 2)
      : row_ctrl_widget(parent, px, py, w, h), columns_(columns) {}
  ~plain_row_list() override = default;

  int32_t GetRowPitch() const override { return 32; }
  int32_t GetRowHeight() const override { return 28; }
  int32_t GetHeaderHeight() const override { return 32; }
  int32_t GetHeaderBarHeight() const override { return 26; }
  int32_t GetLeftMargin() const override { return 0; }
  int32_t GetRightMargin() const override { return 0; }
  int32_t GetColumnCount() const override { return columns_; }
  // The count goes up before the refusal, so created also includes requests answered with null.
  std::unique_ptr<row_renderer> CreateRenderer() override {
    ++created;
    if (no_renderers) return nullptr;
    return std::make_unique<plain_renderer>(&populates);
  }
  // The new record copies the texts and flags but shares the data pointer. The cast requires that
  // the source is a plain_row.
  row_record* CloneRow(const row_record& row) override {
    return new plain_row(row.data, static_cast<const plain_row&>(row).texts, row.flags);
  }
  // Rows {data = &values[i], texts "r<i>", "<i>"}.
  void AddPlainRows(std::vector<int>& values) {
    // Each row points into the caller's vector, which must therefore not reallocate while the rows
    // are in use. The second text is the value when added, not the index: values of 0 all read
    // "0".
    for (size_t i = 0; i < values.size(); ++i)
      AddRow(new plain_row(&values[i], {"r" + std::to_string(i), std::to_string(values[i])}));
  }
  // Takes a ring slot, not a visible line; the two differ once the list has scrolled.
  plain_renderer* Plain(int32_t slot) const {
    return static_cast<plain_renderer*>(GetRenderer(slot));
  }

  using row_ctrl_widget::AllRows;
  using row_ctrl_widget::DrainRows;

  int32_t created = 0;
  int32_t populates = 0;
  bool no_renderers = false;

 private:
  int32_t columns_;
};

}  // namespace row_list_test
