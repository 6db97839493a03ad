// A steady frame of an open message box (a question with its body, text and choice bar, and a
// plain message with its blinking indicator and running timers) beside one of an empty
// dimmed modal window of the screen's size, in the same run, on the recording device with the
// fixture font and the UI packs; allocations per frame are counted (the toolkit's part, which
// must make none, and the whole frame with the recording device's).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/game/ui/modal_bench_stage.h"
#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

enum class BoxBenchWindow { kEmpty, kQuestion, kMessage };

void RunBoxFrames(benchmark::State& state, BoxBenchWindow what) {
  ModalBenchStage stage("box", [what]() -> std::unique_ptr<modal_window> {
    const char* text =
        "The harvest is in. Shall the granaries of the castle town be opened\n"
        "to the people before the winter comes?";
    switch (what) {
      case BoxBenchWindow::kEmpty:
        return std::make_unique<modal_window>(0, 0, 1280, 720, true);
      case BoxBenchWindow::kQuestion:
        return std::make_unique<question_box>(text, nullptr, true, false, false, false);
      case BoxBenchWindow::kMessage:
        return std::make_unique<plain_message_box>(text, nullptr, true, false, false);
    }
    return nullptr;
  });
  RunModalBenchFrames(state, stage);
}

void BM_FrameOfAnEmptyModalWindow(benchmark::State& state) {
  RunBoxFrames(state, BoxBenchWindow::kEmpty);
}
BENCHMARK(BM_FrameOfAnEmptyModalWindow)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenQuestionBox(benchmark::State& state) {
  RunBoxFrames(state, BoxBenchWindow::kQuestion);
}
BENCHMARK(BM_FrameOfAnOpenQuestionBox)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAnOpenMessageBox(benchmark::State& state) {
  RunBoxFrames(state, BoxBenchWindow::kMessage);
}
BENCHMARK(BM_FrameOfAnOpenMessageBox)->Unit(benchmark::kMicrosecond);

}  // namespace
