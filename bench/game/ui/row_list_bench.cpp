// Filling a row list: 3,622 records added to a created list of 400 pixels (12 lines) and the
// list initialized, so that the first page shows; the rest waits for the next update.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/lists/row_ctrl_widget.h"

namespace {

constexpr int32_t kRowListBenchRows = 3622;

// Every column gives an empty text and the same flags, so the benchmark measures the list's
// handling of records and not the making of texts.
class RowListBenchRecord : public row_record {
 public:
  explicit RowListBenchRecord(void* rowData) : row_record(0, rowData) {}
  const char* GetColumnText(int32_t column) const override {
    static_cast<void>(column);
    return "";
  }
  uint32_t GetTextFlags(int32_t column) const override {
    static_cast<void>(column);
    return 1;
  }
};

class RowListBenchList : public row_ctrl_widget {
 public:
  RowListBenchList(widget* parent) : row_ctrl_widget(parent, 0, 0, 600, 400) {}
  int32_t GetRowPitch() const override { return 32; }
  // A row fills 28 of its pitch of 32 pixels, which leaves a gap of 4 between rows.
  int32_t GetRowHeight() const override { return 28; }
  int32_t GetHeaderHeight() const override { return 32; }
  int32_t GetHeaderBarHeight() const override { return 26; }
  int32_t GetLeftMargin() const override { return 0; }
  int32_t GetRightMargin() const override { return 0; }
  int32_t GetColumnCount() const override { return 8; }
  std::unique_ptr<row_renderer> CreateRenderer() override { return nullptr; }
  // The copy is a new record that refers to the same object, since only the data pointer is
  // carried over.
  row_record* CloneRow(const row_record& row) override { return new RowListBenchRecord(row.data); }
};

void BM_RowListAdd3622RowsAndInitialize(benchmark::State& state) {
  // The numbers are never read; their addresses give each row its own data pointer, and the vector
  // outlives the lists of all iterations.
  std::vector<int> objects(kRowListBenchRows);
  for (auto _ : state) {
    // Each iteration needs an empty list, or the second would start with 3,622 rows; building it
    // stays out of the timing.
    state.PauseTiming();
    auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
    auto* list = new RowListBenchList(root.get());
    list->Create(0, 0);
    state.ResumeTiming();
    for (int& object : objects) list->AddRow(new RowListBenchRecord(&object));
    list->Initialize();
    benchmark::DoNotOptimize(list->GetRowCount());
    state.PauseTiming();
    // The tree is taken down while the clock is stopped, so only adding and initializing count.
    root.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RowListAdd3622RowsAndInitialize)->Unit(benchmark::kMicrosecond);

}  // namespace
