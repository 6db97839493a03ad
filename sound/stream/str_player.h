// The stream player: one stream (music, voice, a long sound) through one streaming voice fed
// by one reader slot, with what the game needs on top: starts with a fade-in at a chosen
// position, stops with a fade-out, pause and resume with fades, volume, pitch, pan, aux
// level, layer volumes, filters, a speaker matrix and 3D placement. Callers post command
// records to a one-entry mailbox; the player's command thread carries them out and advances
// the player's ramps on the audio clock.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/os/critical_section.h"
#include "platform/os/sync.h"
#include "sound/emitter.h"
#include "sound/filter_design.h"
#include "sound/ramp.h"
#include "sound/stream/str_reader_slot.h"
#include "sound/stream/xa2_stream.h"

namespace obsl {

class CObslDeviceCore;
class CObslStrFile;

// Command bits, in the order the thread applies them (stop last).
inline constexpr std::uint32_t kStrCmdPlay = 0x1;
inline constexpr std::uint32_t kStrCmdStop = 0x2;
inline constexpr std::uint32_t kStrCmdPause = 0x4;
inline constexpr std::uint32_t kStrCmdResume = 0x8;
inline constexpr std::uint32_t kStrCmdMasterVolume = 0x10;
inline constexpr std::uint32_t kStrCmdVolume = 0x20;
inline constexpr std::uint32_t kStrCmdPitch = 0x40;
inline constexpr std::uint32_t kStrCmdPan = 0x80;
inline constexpr std::uint32_t kStrCmdLoopCount = 0x100;
inline constexpr std::uint32_t kStrCmdLayerVolumes = 0x200;
inline constexpr std::uint32_t kStrCmdAuxLevel = 0x400;
inline constexpr std::uint32_t kStrCmdFilters = 0x2000;
inline constexpr std::uint32_t kStrCmdSpeakerMatrix = 0x4000;
inline constexpr std::uint32_t kStrCmdQuit = 0x40000000;

// Start flags.
inline constexpr std::uint32_t kStrStartPaused = 0x1;
inline constexpr std::uint32_t kStrStartVoiceFlags = 0x6;  // passed on as play flags 2 and 4
inline constexpr std::uint32_t kStrStartVolume = 0x8;
inline constexpr std::uint32_t kStrStartPitch = 0x10;
inline constexpr std::uint32_t kStrStartAuxLevel = 0x20;
inline constexpr std::uint32_t kStrStartUnitShift = 14;  // 0 frames, 1 ms, 2 fraction, 3 none

// Player state flags.
inline constexpr std::uint32_t kStrStatePlaying = 0x1;
inline constexpr std::uint32_t kStrStateBusy = 0x3;
inline constexpr std::uint32_t kStrStateLooping = 0x4;
inline constexpr std::uint32_t kStrStatePaused = 0x8;
inline constexpr std::uint32_t kStrStateFadingIn = 0x100;
inline constexpr std::uint32_t kStrStateFadingOut = 0x200;
inline constexpr std::uint32_t kStrStateVolumeRamp = 0x400;
inline constexpr std::uint32_t kStrStatePitchRamp = 0x800;
inline constexpr std::uint32_t kStrStatePauseFade = 0x1000;
inline constexpr std::uint32_t kStrStateResumeFade = 0x2000;
inline constexpr std::uint32_t kStrStateError = 0x8000;

inline constexpr std::uint32_t kStrLayers = 6;

struct SStrRampTarget {
  float target = 1.0f;
  std::uint32_t time = 0;  // ms
};

struct SStrLayerVolume {
  std::uint32_t layer = 0;  // 0..5
  float volume = 1.0f;
};

// A command record; it is copied whole into the player's mailbox.
struct SStrPlayerCommand {
  std::uint32_t flags = 0;
  CObslStrFile* source = nullptr;  // one counted reference, released by the play step
  std::int32_t data_offset = 0;
  std::uint32_t start_flags = 0;
  std::uint8_t output = 0;  // 0: the player's default output
  union {
    std::int32_t frames_or_ms;
    float fraction;
  } start_position{0};
  std::uint32_t fade_in_time = 0;
  std::int32_t fade_in_curve = 1;
  float initial_volume = 1.0f;
  float initial_pitch = 0.0f;
  float initial_aux_level = 0.0f;
  std::int32_t loop_count = 0;
  std::uint32_t layer_count = 0;
  const SStrLayerVolume* layers = nullptr;
  std::uint32_t stop_time = 0;
  std::int32_t stop_curve = 1;
  std::uint32_t pause_fade_time = 0;
  std::uint32_t resume_fade_time = 0;
  SStrRampTarget master_volume;
  SStrRampTarget volume;
  std::uint32_t layer_mask = 0;
  float layer_targets[kStrLayers] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  std::uint32_t layer_times[kStrLayers] = {};
  SStrRampTarget pitch{0.0f, 0};
  float pan = 0.0f;
  std::int32_t loop_count_setting = 0;
  float aux_level = 0.0f;
  std::uint32_t filter_mask = 0;
  SFilterDescription filters[2] = {};
  float speaker_matrix[kSpeakerMatrixFloats] = {};
};

// What GetStatus reports, 15 words.
struct SStrPlayerStatus {
  std::uint32_t state = 0;
  float master_volume = 0.0f;
  float volume = 0.0f;
  float pitch = 0.0f;
  std::uint32_t looping = 0;
  float buffered = 0.0f;
  float progress = 0.0f;
  StreamInfo info;
  std::uint32_t position = 0;
  std::uint32_t samples_played = 0;
  std::uint32_t start_position = 0;
};
static_assert(sizeof(SStrPlayerStatus) == 60);

struct SStrPlayerConfig {
  std::uint32_t work_buffer_size = 0;
  void* work_buffer = nullptr;
  std::uint8_t default_output = 0;
};

class CObslStrPlayer {
 public:
  explicit CObslStrPlayer(CObslDeviceCore* device);
  ~CObslStrPlayer();
  CObslStrPlayer(const CObslStrPlayer&) = delete;
  CObslStrPlayer& operator=(const CObslStrPlayer&) = delete;

  // 0, or kObslStartFailed when a thread, an event or the slot's buffer cannot be set up.
  std::int32_t Open(const SStrPlayerConfig& config);
  std::int32_t Close();
  // 0 when posted; 1 while the mailbox is full and `wait` is clear.
  std::int32_t Post(const SStrPlayerCommand& command, bool wait);
  std::int32_t Post3D(const SStrPlayerCommand& command, const SEmitter* emitter, bool wait);
  std::int32_t WaitIdle(bool wait);
  void Update3D(const SEmitter& emitter);
  HRESULT SetMute(bool on);
  // kObslInvalidArgument for a null `out`; `level` (may be null) gets the voice's level.
  std::int32_t GetStatus(SStrPlayerStatus* out, float* level);
  std::uint32_t GetState();
  bool IsActive();
  float GetEffectiveGain();
  std::int32_t ProbeStreamInfo(CObslStrFile* source, std::int32_t data_offset, StreamInfo* out);

  // Sent to the voice at once, outside the mailbox.
  HRESULT SetAuxLevel(float level);
  HRESULT SetLoopCount(std::int32_t count);
  HRESULT SetPan(float x);
  HRESULT SetSpeakerMatrix(const float* matrix);

  CObslXA2Stream& Stream() { return stream_; }

 private:
  static constexpr std::uint32_t kEventRing = 16;

  static plat::os::DWORD ThreadMain(void* self);
  void RunThread();
  static void OnStreamEvent(std::int32_t code, std::int32_t value, void* self);
  void HandleStreamEvent();
  void ResetRamps();
  void Apply(SStrPlayerCommand& command);
  HRESULT Play(SStrPlayerCommand& command);
  HRESULT FailStart(HRESULT error);
  HRESULT Stop(std::uint32_t time, std::int32_t curve);
  void Pause(std::uint32_t time);
  void Resume(std::uint32_t time);
  void PauseNow();
  void ResumeNow();
  void StartRamp(SLinearRamp& ramp, const SStrRampTarget& target, std::uint32_t now);
  bool RampUpdate(std::uint32_t now);
  HRESULT ApplyGain();
  void ApplyPitch();
  void SendEmitterPan();
  void TakeEmitter(const SEmitter& emitter);
  float Gain() const;
  std::uint32_t Now() const;

  CObslDeviceCore* device_;
  CObslStrReaderSlot slot_;
  CObslXA2Stream stream_;
  plat::os::CriticalSection lock_;
  plat::os::HANDLE posted_event_ = nullptr;
  plat::os::HANDLE thread_ = nullptr;
  plat::os::DWORD thread_id_ = 0;
  SStrPlayerCommand mailbox_;
  SEmitter emitter_;
  SLinearRamp master_;  // A
  SCurveRamp fade_;     // R
  SLinearRamp pause_;   // B
  SLinearRamp volume_;  // C
  SLinearRamp pitch_;   // D
  SLinearRamp layers_[kStrLayers];
  float aux_level_ = 0.0f;
  SFilterDescription filters_[2] = {};
  bool muted_ = false;
  bool mode_3d_ = false;
  plat::os::HANDLE event_semaphore_ = nullptr;
  std::atomic<std::uint32_t> event_write_{0};
  std::uint32_t event_read_ = 0;
  std::atomic<std::uint64_t> events_[kEventRing] = {};  // code << 32 | value
  std::uint32_t state_ = 0;
  std::uint32_t busy_ = 0;
  std::uint8_t default_output_ = 0;
};

}  // namespace obsl
