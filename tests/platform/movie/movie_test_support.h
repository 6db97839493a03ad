// Shared parts of the movie layer's tests: clips written into the test's own temporary
// folder, and colour checks of decoded RGB24 rows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/movie/movie_clip_builder.h"

namespace movie_test {

// A folder of its own for each test, removed afterwards.
class ClipFolder {
 public:
  ClipFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() / ("hz_movie_" + std::to_string(getpid()) + "_" +
                                                      info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~ClipFolder() { std::filesystem::remove_all(root_); }
  ClipFolder(const ClipFolder&) = delete;
  ClipFolder& operator=(const ClipFolder&) = delete;

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // Writes the clip and returns its path (empty when it could not be made).
  std::string Clip(const std::string& name, const fixtures::MovieClipDesc& desc) const {
    const std::string path = Path(name);
    return fixtures::WriteMovieClip(path, desc) ? path : std::string();
  }

 private:
  std::filesystem::path root_;
};

// The 64 × 48, 30-frame, 30 fps clip with a 1 kHz tone.
inline fixtures::MovieClipDesc ToneClip() {
  fixtures::MovieClipDesc desc;
  desc.tone_hz = 1'000.0;
  return desc;
}

// Whether the pixel (B, G, R bytes) is within `tolerance` of the colour 0xRRGGBB.
inline bool NearColour(const std::uint8_t* bgr, std::uint32_t colour, int tolerance = 8) {
  const int r = static_cast<int>(colour >> 16 & 0xFF);
  const int g = static_cast<int>(colour >> 8 & 0xFF);
  const int b = static_cast<int>(colour & 0xFF);
  return std::abs(bgr[2] - r) <= tolerance && std::abs(bgr[1] - g) <= tolerance &&
         std::abs(bgr[0] - b) <= tolerance;
}

// The frame of the clip whose colour the pixel shows, or -1.
inline int FrameOfColour(const fixtures::MovieClipDesc& desc, const std::uint8_t* bgr) {
  for (int i = 0; i < desc.frames; ++i) {
    if (NearColour(bgr, fixtures::ClipColoursOf(desc, i).top)) return i;
  }
  return -1;
}

}  // namespace movie_test
