// A photo-mode capture (the back buffer read back and encoded as a JPEG file, then the side
// file written) beside the read-back alone, on the recording device's back buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "game/save/screenshot_files.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/image_writer.h"
#include "platform/gfx9/resources.h"

namespace {

// Returns null when the host has no device, and also when GetBackBuffer fails, since its result is
// not checked and the pointer then stays null. A surface that is returned carries a reference
// which the caller must release.
gfx9::IDirect3DSurface9* BackBuffer(const fixtures::RecordingDeviceHost& host) {
  if (host.Device() == nullptr || host.Device()->D3DDevice() == nullptr) return nullptr;
  gfx9::IDirect3DSurface9* back = nullptr;
  host.Device()->D3DDevice()->GetBackBuffer(0, 0, gfx9::D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO,
                                            &back);
  return back;
}

void BM_ScreenshotReadback(benchmark::State& state) {
  fixtures::RecordingDeviceHost host;
  gfx9::IDirect3DSurface9* back = BackBuffer(host);
  if (back == nullptr) {
    state.SkipWithError("no back buffer");
    return;
  }
  gfx9::D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  // Allocated once, ahead of the timed loop, at four bytes a pixel: 1280 x 720 would take
  // 3,686,400 bytes.
  std::vector<std::uint8_t> pixels(std::size_t(desc.Width) * desc.Height * 4);
  gfx9::IDirect3DDevice9* device = host.Device()->D3DDevice();
  for (auto _ : state) {
    // As the capture reads the frame: into a system-memory copy, then locked.
    gfx9::IDirect3DSurface9* copy = nullptr;
    gfx9::D3DLOCKED_RECT locked{};
    // The calls run in order and stop at the first negative result, so the copy is locked only
    // once it holds the frame. GetRenderTargetData needs a system-memory surface of the source's
    // size and format.
    if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                            gfx9::D3DPOOL::D3DPOOL_SYSTEMMEM, &copy, nullptr) < 0 ||
        device->GetRenderTargetData(back, copy) < 0 || copy->LockRect(&locked, nullptr, 0) < 0) {
      // The copy is still null if its creation was the step that failed.
      if (copy != nullptr) copy->Release();
      state.SkipWithError("the back buffer cannot be read");
      // Leaves the loop instead of returning, so that the back buffer is still released below.
      break;
    }
    // Copied row by row because the pitch may be wider than the pixels: at width 100 and pitch
    // 512, row 2 is read from byte 1024 and written at byte 800.
    for (std::uint32_t y = 0; y < desc.Height; ++y)
      std::memcpy(pixels.data() + std::size_t(y) * desc.Width * 4,
                  static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(y) * locked.Pitch,
                  std::size_t(desc.Width) * 4);
    copy->UnlockRect();
    copy->Release();
    benchmark::DoNotOptimize(pixels.data());
  }
  back->Release();
}
BENCHMARK(BM_ScreenshotReadback)->Unit(benchmark::kMicrosecond);

void BM_ScreenshotCapture(benchmark::State& state) {
  fixtures::RecordingDeviceHost host;
  gfx9::IDirect3DSurface9* back = BackBuffer(host);
  if (back == nullptr) {
    state.SkipWithError("no back buffer");
    return;
  }
  // The process id keeps runs going on at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("hz_capture_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string picture = (folder / "S_2015_07_04-09-05-03-007.jpg").string();
  const std::string side = (folder / "S_2015_07_04-09-05-03-007.txt").string();
  const std::string text = "2015/7/4 09:05\nLord\n15603\x8C\x8E\nDemo Land\nNormal\nA comment\n";
  for (auto _ : state) {
    // Each pass starts without the two files, so it creates them anew; the removals count in the
    // measured time. On the first pass there is nothing to remove, which is no error.
    std::filesystem::remove(picture);
    std::filesystem::remove(side);
    if (gfx9::D3DXSaveSurfaceToFileA(picture.c_str(), gfx9::D3DXIMAGE_FILEFORMAT::D3DXIFF_JPG, back,
                                     nullptr, nullptr) < 0) {
      state.SkipWithError("the picture cannot be written");
      break;
    }
    if (!WriteScreenshotSidecar(side, text)) {
      state.SkipWithError("the side file cannot be written");
      break;
    }
  }
  back->Release();
  // Reached after a failed write too, as the loop is left by break.
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScreenshotCapture)->Unit(benchmark::kMicrosecond);

}  // namespace
