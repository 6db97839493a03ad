// A toolkit host that answers every call through the program's own host, for the program
// tests that put a step or a record in front of some of its calls: a test derives from it and
// overrides those.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/ui/core/ui_host.h"
#include "platform/os/clock.h"

namespace app_test {

class ForwardingUiHost : public IUiHost {
 public:
  explicit ForwardingUiHost(IUiHost& inner) : inner_(inner) {}
  void ModalDepthChanged(bool leaving) override { inner_.ModalDepthChanged(leaving); }
  std::int32_t GetModalDepth() const override { return inner_.GetModalDepth(); }
  std::int32_t GetCursorKind() override { return inner_.GetCursorKind(); }
  void SetCursorKind(std::int32_t kind) override { inner_.SetCursorKind(kind); }
  bool IsBusyCursor() override { return inner_.IsBusyCursor(); }
  void RequestInputFlush(bool flush) override { inner_.RequestInputFlush(flush); }
  void NotifyModalClosed() override { inner_.NotifyModalClosed(); }
  void RunMainLoopStep() override { inner_.RunMainLoopStep(); }
  CSize GetScreenSize() override { return inner_.GetScreenSize(); }
  std::uint32_t NowMs() override { return inner_.NowMs(); }
  bool IsClosing() override { return inner_.IsClosing(); }
  std::int32_t PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    return inner_.PlaySe(id, parameter, mode);
  }
  void BeginGlyphFrame() override { inner_.BeginGlyphFrame(); }
  void EndGlyphFrame() override { inner_.EndGlyphFrame(); }
  void SaveGlyphSet() override { inner_.SaveGlyphSet(); }
  void RestoreGlyphSet() override { inner_.RestoreGlyphSet(); }
  std::int32_t GetFaceState(std::int32_t faceIndex) override {
    return inner_.GetFaceState(faceIndex);
  }
  void SetScreenBlur(bool on) override { inner_.SetScreenBlur(on); }
  void SetScreenBlurPower(float power) override { inner_.SetScreenBlurPower(power); }
  void PresentWaitFrame(bool withMap) override { inner_.PresentWaitFrame(withMap); }
  bool IsFadeSkipped() override { return inner_.IsFadeSkipped(); }

 protected:
  ~ForwardingUiHost() = default;
  IUiHost& Inner() { return inner_; }

 private:
  IUiHost& inner_;
};

// The program's toolkit host with a test's step in front of each of its main-loop steps: a
// dialog opened outside a scene's update runs the application's own frames, which wait for
// the manual clock, so the step moves the clock a frame on first.
class SteppedUiHost final : public ForwardingUiHost {
 public:
  SteppedUiHost(IUiHost& inner, std::function<void()> step, std::function<void()> after)
      : ForwardingUiHost(inner), step_(std::move(step)), after_(std::move(after)) {}
  void RunMainLoopStep() override {
    plat::os::AdvanceTestClockMs(16);
    step_();
    Inner().RunMainLoopStep();
    after_();
  }

 private:
  std::function<void()> step_;
  std::function<void()> after_;
};

// The program's toolkit host with the interface sounds played through it recorded.
class SoundRecordingUiHost final : public ForwardingUiHost {
 public:
  using ForwardingUiHost::ForwardingUiHost;
  std::int32_t PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) override {
    played.push_back(id);
    return Inner().PlaySe(id, parameter, mode);
  }
  std::vector<std::int32_t> played;
};

}  // namespace app_test
