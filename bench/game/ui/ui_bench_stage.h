// The toolkit benchmarks' stage: the recording device, the fixture UI packs mounted in a fresh
// folder and catalogued, and the fixture font with every printable glyph cached, installed as
// the UI font; all of it let go in reverse when the stage goes.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/game/ui/bench_allocation_count.h"
#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

// The fixture font on `device` with the printable ASCII glyphs cached; null when it cannot be
// made.
inline std::unique_ptr<ui_font> MakeUiBenchFont(obgl::CDX9GraphicsDevice* device) {
  std::array<std::vector<uint8_t>, 3> files;
  std::array<obgl::CFontset*, 3> sets{};
  for (size_t p = 0; p < 3; ++p) {
    files[p] = fixtures::BuildUiFontPage(fixtures::kUiFontPageSizes[p]);
    obgl::CByteArrayInputStream stream;
    if (stream.Open(files[p].data(), 0, uint32_t(files[p].size())))
      sets[p] = obgl::CFontset::Create(stream, nullptr);
  }
  std::unique_ptr<ui_font> font;
  if (device && sets[0] && sets[1] && sets[2]) font = ui_font::Create(device, sets);
  for (obgl::CFontset* set : sets)
    if (set) set->Release();
  if (!font) return nullptr;
  std::string all;
  for (int b = 0x20; b < 0x7F; ++b) all.push_back(char(b));
  font->RegisterUsedChars(all.c_str());
  font->RenderGlyphs();
  return font;
}

// One frame on the device: the screen's own step, the widget update and the drawing into the
// 2D batch; what they allocate (all but the recording device's frame) is added to
// toolkitNews.
template <class Step>
void RunUiBenchFrame(obgl::CDX9GraphicsDevice* device, uint64_t& toolkitNews, Step step) {
  uint64_t news = BenchAllocationCount();
  step();
  UpdateWidgets(0);
  toolkitNews += BenchAllocationCount() - news;
  device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  device->Begin2D();
  news = BenchAllocationCount();
  DrawWidgets();
  device->Flush2DBatch();
  toolkitNews += BenchAllocationCount() - news;
  device->End2D();
  device->EndFrame();
}

class UiBenchStage {
 public:
  // `name` keeps the folders of different benchmarks apart; `entries` adds archive entries
  // (global id -> bytes).
  explicit UiBenchStage(const char* name,
                        const std::map<uint32_t, std::vector<uint8_t>>& entries = {}) {
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_ui_" + std::string(name) + "_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!fixtures::WriteUiResourceArchives(folder_.string(), entries)) return;
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    SetImageCatalogue(&catalogue_);
    catalogue_.Build();
    font_ = MakeUiBenchFont(host_.Device());
    if (!font_) return;
    SetUiFont(font_.get());
    ready_ = true;
  }
  ~UiBenchStage() {
    ShutdownWidgets();
    SetUiFont(nullptr);
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  UiBenchStage(const UiBenchStage&) = delete;
  UiBenchStage& operator=(const UiBenchStage&) = delete;

  bool IsReady() const { return ready_; }
  obgl::CDX9GraphicsDevice* Device() { return host_.Device(); }
  fixtures::RecordingDeviceHost& Host() { return host_; }

 private:
  std::filesystem::path folder_;
  fixtures::RecordingDeviceHost host_;
  image_catalogue catalogue_;
  std::unique_ptr<ui_font> font_;
  bool ready_ = false;
};
