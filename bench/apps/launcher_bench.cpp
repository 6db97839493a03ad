// The launcher's start window and settings dialog: the six buttons blended over the
// background (goal: at most 0.5 ms for all six) beside a plain copy of their pixels, and the
// dialog's opening with two displays of 40 modes each (goal: at most 150 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/launcher/model/config_dialog_model.h"
#include "apps/launcher/model/launcher_view_model.h"
#include "apps/launcher/model/outer_config.h"
#include "bench/support/bench_fixture.h"
#include "platform/registry/registry.h"

namespace {

using namespace h07launcher;

// Times the launcher's two screens on made-up data. Both button benchmarks walk the same fixture
// of noise pictures, one blending each over the background and the other only copying its bytes,
// so the gap between them is the price of blending. The dialog benchmark first points the registry
// at a private store, then builds and opens a new dialog model in each iteration on a fixed
// snapshot of displays.
BgraImage NoiseImage(int32_t width, int32_t height, uint32_t seed) {
  BgraImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (uint8_t& byte : image.pixels) {
    // The sum wraps at 32 bits, and the top byte is taken because the low bits of such a generator
    // repeat quickly: the lowest merely alternates.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return image;
}

struct StartWindowPictures {
  BgraImage background = NoiseImage(kLauncherWidth, kLauncherHeight, 1);
  std::vector<std::pair<LauncherButtonRow, BgraImage>> buttons;
  StartWindowPictures() {
    for (const LauncherButtonRow& row : LauncherButtons()) {
      // The row's id seeds its noise, so a button gets the same pixels on each run; rows not shown
      // are left out of both benchmarks.
      if (row.shown) buttons.emplace_back(row, NoiseImage(row.width, row.height, row.id));
    }
  }
};

void BM_LauncherBlendSixButtons(benchmark::State& state) {
  auto& pictures = hzbench::Fixture<StartWindowPictures>();
  BgraImage out;
  for (auto _ : state) {
    for (const auto& [row, image] : pictures.buttons) {
      BlendButton(image, &pictures.background, row.x, row.y, 32, out);
      benchmark::DoNotOptimize(out.pixels.data());
    }
  }
}
BENCHMARK(BM_LauncherBlendSixButtons)->Unit(benchmark::kMicrosecond);

void BM_LauncherCopySixButtons(benchmark::State& state) {
  auto& pictures = hzbench::Fixture<StartWindowPictures>();
  // Room for one 222 x 46 picture, 40,848 bytes. The copy takes its length from the picture, so a
  // larger shown button needs this raised.
  std::vector<uint8_t> out(222 * 46 * 4);
  for (auto _ : state) {
    for (const auto& [row, image] : pictures.buttons) {
      std::memcpy(out.data(), image.pixels.data(), image.pixels.size());
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_LauncherCopySixButtons)->Unit(benchmark::kMicrosecond);

// A private registry store for the dialog's load.
struct PrivateRegistry {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("hz_launcher_bench_" + std::to_string(getpid()));
  PrivateRegistry() {
    std::filesystem::create_directories(folder);
    // The path is set before the settings are reset and saved, so the save goes to this process's
    // own folder.
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (folder / "user.reg").string());
    COuterConfig::GetInstance().ResetToDefaults();
    COuterConfig::GetInstance().Save();
  }
  ~PrivateRegistry() {
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
    std::filesystem::remove_all(folder);
  }
};

DisplaySnapshot TwoDisplaysOfFortyModes() {
  DisplaySnapshot snapshot;
  for (int d = 0; d < 2; ++d) {
    LauncherDisplay display{DisplayDeviceName(d), "Screen", {1920, 1040}, {}};
    for (int m = 0; m < 40; ++m) {
      // Twenty sizes, 1024 x 720 to 1632 x 1176, each listed twice: m = 5 and m = 25 both give
      // 1184 x 840, at 60 and at 75.
      display.modes.push_back({1024 + 32 * (m % 20), 720 + 24 * (m % 20), m < 20 ? 60 : 75});
    }
    snapshot.displays.push_back(display);
  }
  return snapshot;
}

void BM_LauncherSettingsDialogOpening(benchmark::State& state) {
  // Called for its side effect: the private store must be in place before a dialog opens.
  hzbench::Fixture<PrivateRegistry>();
  const DisplaySnapshot screens = TwoDisplaysOfFortyModes();
  for (auto _ : state) {
    // The first callback returns the snapshot by value, so copying it is part of the measured
    // time.
    CConfigH07DlgModel dialog(
        COuterConfig::GetInstance(), [&screens] { return screens; },
        [](const std::string&) { return true; });
    dialog.Open();
    benchmark::DoNotOptimize(dialog.SizeList().entries.data());
  }
}
BENCHMARK(BM_LauncherSettingsDialogOpening)->Unit(benchmark::kMillisecond);

}  // namespace
