// Test doubles of the start-up background's owner and of the map effect system it plays on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/map/startup_background_data.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/map/render/startup_background.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace startuptest {

// The map effect system's calls, in order; effects run until stopped.
class RecordingStartupEffects final : public IStartupEffects {
 public:
  void StopAll() override { calls.push_back("StopAll"); }
  int32_t Start(int32_t effectId, int32_t layer) override {
    calls.push_back("Start:" + std::to_string(effectId) + ":" + std::to_string(layer));
    running.push_back(++next);
    return next;
  }
  void Stop(int32_t handle) override {
    calls.push_back("Stop:" + std::to_string(handle));
    std::erase(running, handle);
  }
  bool IsRunning(int32_t handle) const override {
    return std::find(running.begin(), running.end(), handle) != running.end();
  }
  void Advance(uint32_t mask, float seconds) override {
    calls.push_back("Advance:" + std::to_string(mask));
    lastSeconds = seconds;
  }
  void Draw(uint32_t mask, const obgl::S_CAMERA& view) override {
    calls.push_back("Draw:" + std::to_string(mask));
    lastView = view;
  }

  std::vector<std::string> calls;
  std::vector<int32_t> running;
  int32_t next = 0;
  float lastSeconds = 0.0f;
  obgl::S_CAMERA lastView{};
};

class TestOwner final : public IStartupBackgroundOwner {
 public:
  IStartupEffects* Effects() override { return &effects; }
  float FrameSeconds() const override { return 0.016f; }
  obgl::CDX9HLPixelShader* ScreenShader() const override { return shader; }
  gfx9::D3DXHANDLE ScreenShaderParam() const override { return param; }

  RecordingStartupEffects effects;
  obgl::CDX9HLPixelShader* shader = nullptr;
  gfx9::D3DXHANDLE param = nullptr;
};

// The interface's archives with the background's pictures (pack 656), written once for the
// test program (the folder goes at exit).
inline const owtest::TempDir& PictureArchives() {
  static std::unique_ptr<owtest::TempDir> folder;
  if (!folder) {
    folder = std::make_unique<owtest::TempDir>();
    std::map<uint32_t, std::vector<uint8_t>> entries;
    fixtures::AddStartupBackgroundData(entries);
    EXPECT_TRUE(fixtures::WriteUiResourceArchives(folder->Path().string(), entries));
  }
  return *folder;
}

}  // namespace startuptest
