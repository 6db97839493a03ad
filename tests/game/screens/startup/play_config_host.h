// A recording stand-in for the program's answers to the play configuration: the stage, the
// sound, the display and the world's background requests, each call one journal line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/save/system_config.h"
#include "game/screens/startup/play_config_dlg.h"

namespace startup_test {

// Journals every call; the display answers from its fields.
class RecordingConfigHost final : public IPlayConfigHost {
 public:
  void ReleaseEffects() override { Note("ReleaseEffects"); }
  void ReloadStageSettings() override { Note("ReloadStageSettings"); }
  void RecreateEffects() override { Note("RecreateEffects"); }
  void RebuildStageLayers() override { Note("RebuildStageLayers"); }
  void RecreateRenderTargets() override { Note("RecreateRenderTargets"); }
  void RefreshEnvironment() override { Note("RefreshEnvironment"); }
  // The journal text holds the arguments in call order, so a volume of 50 with a fade of 0 gives
  // "SetBgmVolume 50 0". Tests match this text exactly.
  void SetBgmVolume(int32_t volume, int32_t fadeMs) override {
    Note("SetBgmVolume " + std::to_string(volume) + " " + std::to_string(fadeMs));
  }
  void SetSeVolume(int32_t volume) override { Note("SetSeVolume " + std::to_string(volume)); }
  void SetVoiceVolume(int32_t volume) override { Note("SetVoiceVolume " + std::to_string(volume)); }
  // The stored value of option 68 is read from the shared configuration during the call, so the
  // line shows whether the options were stored before or after the reload was asked for.
  void ReloadVoiceLanguage(bool japanese) override {
    // What the stored options say at the reload.
    Note("ReloadVoiceLanguage " + std::to_string(int(japanese)) + " stored " +
         std::to_string(CSystemConfig::GetInstance().GetStoredOptions().Get(68)));
  }
  void PlayVoiceClip(int32_t clip, int32_t speaker) override {
    Note("PlayVoiceClip " + std::to_string(clip) + " " + std::to_string(speaker));
  }
  // The wait is journalled whichever way it ends; clear requestsSucceed beforehand to take the
  // caller down its failure path.
  bool WaitWorkerRequests() override {
    Note("WaitWorkerRequests");
    return requestsSucceed;
  }
  void SaveConfiguration() override { Note("SaveConfiguration"); }
  bool IsWindowed() override { return windowed; }
  bool IsMinimised() override { return false; }
  // A size equal to the area still fits. With the default fields 1920x1080 fits the monitor but
  // not the work area, since 1080 > 1040.
  bool IsScreenTooSmall(int32_t width, int32_t height, bool monitor) override {
    const CSize area = monitor ? monitorSize : workArea;
    return width > area.cx || height > area.cy;
  }
  // Width and height must both match one entry, so an empty list refuses every size.
  bool HasFullScreenMode(int32_t width, int32_t height) override {
    for (const ResolutionPair& mode : modes)
      if (mode.width == width && mode.height == height) return true;
    return false;
  }
  bool IsDeviceUsable() override { return true; }
  // The flip changes what IsWindowed and ApplyDisplaySize answer from here on; the line itself
  // does not say which way it went.
  void ToggleFullScreen() override {
    windowed = !windowed;
    Note("ToggleFullScreen");
  }
  void SetFrameStyle(bool noFrame) override {
    Note("SetFrameStyle " + std::to_string(int(noFrame)));
  }
  void ResizeWindow(int32_t width, int32_t height, bool noFrame) override {
    Note("ResizeWindow " + Size(width, height) + " " + std::to_string(int(noFrame)));
  }
  void ResetDevice() override { Note("ResetDevice"); }
  void SetMinimizeEnabled(bool) override {}
  // In a window any size is accepted; in full screen only a listed mode is, so 1600x900 fails by
  // default. The attempt is journalled either way.
  bool ApplyDisplaySize(int32_t width, int32_t height) override {
    Note("ApplyDisplaySize " + Size(width, height));
    return windowed || HasFullScreenMode(width, height);
  }
  void StoreScreenSize(int32_t width, int32_t height) override {
    Note("StoreScreenSize " + Size(width, height));
  }
  void RelayoutGame(int32_t width, int32_t height) override {
    Note("RelayoutGame " + Size(width, height));
  }
  // Reading clears the flag: a test that sets it gets true once, then false until it is set again.
  bool TakeDisplayChanged() override { return std::exchange(displayChanged, false); }
  bool TakeModeSwitched() override { return std::exchange(modeSwitched, false); }

  // Compares whole lines: "SetSeVolume" does not find "SetSeVolume 30".
  bool Has(const std::string& line) const {
    return std::find(journal.begin(), journal.end(), line) != journal.end();
  }
  // Gives the first match, or journal.size() when there is none. A missing line therefore sorts
  // after every present one, so check Has before comparing positions.
  std::ptrdiff_t IndexOf(const std::string& line) const {
    return std::find(journal.begin(), journal.end(), line) - journal.begin();
  }

  // Oldest call first; the host never empties it.
  std::vector<std::string> journal;
  bool windowed = true;
  bool requestsSucceed = true;
  bool displayChanged = false;
  bool modeSwitched = false;
  CSize workArea{1920, 1040};
  CSize monitorSize{1920, 1080};
  std::vector<ResolutionPair> modes = {{1920, 1080}, {1280, 720}};

 private:
  static std::string Size(int32_t w, int32_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
  }
  void Note(std::string line) { journal.push_back(std::move(line)); }
};

}  // namespace startup_test
