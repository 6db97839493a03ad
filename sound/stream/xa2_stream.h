// The streaming voice: plays one stream through one source voice. A thread of its own at
// the highest priority runs the commands the stream player posts (each poster waits until
// its command has run), creates the voice when playback starts, keeps four 32 KiB buffers in
// flight from the reader slot's current reader, follows the voice's buffer callbacks, and
// reports state changes and loops through a status callback.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/os/critical_section.h"
#include "platform/os/sync.h"
#include "sound/filter_design.h"
#include "sound/stream/str_reader_base.h"
#include "sound/stream_voice_output.h"

namespace obsl {

class CObslDeviceCore;
class CObslStrReaderSlot;

// Play flags.
inline constexpr std::uint32_t kStreamStartPaused = 0x1;
inline constexpr std::uint32_t kStreamCentre = 0x2;
inline constexpr std::uint32_t kStreamMeter = 0x4;
inline constexpr std::uint32_t kStream2DPan = 0x8;

// States and status events.
inline constexpr std::int32_t kStreamStopped = 0;
inline constexpr std::int32_t kStreamPlaying = 1;
inline constexpr std::int32_t kStreamPaused = 2;
inline constexpr std::int32_t kStreamFailed = 3;
inline constexpr std::int32_t kStreamEventState = 0;
inline constexpr std::int32_t kStreamEventLoop = 4;

inline constexpr std::uint32_t kStreamBufferCount = 4;
inline constexpr std::uint32_t kStreamBufferBytes = 0x8000;
inline constexpr std::uint32_t kSpeakerMatrixFloats = 64;

// The voice's callback: marks the buffer's record playing and finished and counts finished
// buffers on the semaphore.
class StreamingVoiceContext final : public plat::audio::IXAudio2VoiceCallback {
 public:
  void OnVoiceProcessingPassStart(UINT32 /*bytes_required*/) override {}
  void OnVoiceProcessingPassEnd() override {}
  void OnStreamEnd() override {}
  void OnBufferStart(void* context) override;
  void OnBufferEnd(void* context) override;
  void OnLoopEnd(void* /*context*/) override {}
  void OnVoiceError(void* /*context*/, HRESULT /*error*/) override {}

  std::atomic<plat::os::HANDLE> semaphore{nullptr};
};

class CObslXA2Stream {
 public:
  using StatusCallback = void (*)(std::int32_t event, std::int32_t value, void* user);

  CObslXA2Stream() = default;
  ~CObslXA2Stream();
  CObslXA2Stream(const CObslXA2Stream&) = delete;
  CObslXA2Stream& operator=(const CObslXA2Stream&) = delete;

  HRESULT StartStreamThread(CObslDeviceCore* device);
  void StopStreamThread();
  void SetStatusCallback(StatusCallback callback, void* user);
  // Returns the state; progress in 1/10,000 of the total.
  std::int32_t GetStreamStatus(std::int32_t* loops_left, std::uint32_t* progress,
                               std::uint64_t* samples_played, float* level);
  // The published frame position.
  std::uint32_t Position();
  // Whether the stream being played loops.
  bool HasLoop() const { return has_loop_.load(std::memory_order_acquire); }
  // Buffers handed to the voice and not yet finished (for tests that pace the mixer).
  std::uint32_t PendingBuffers() const;
  bool EndSubmitted() const { return end_submitted_.load(std::memory_order_acquire); }

  HRESULT Play(CObslStrReaderSlot* source, UINT32 voice_flags, float volume, float ratio,
               std::int32_t loop_count, std::uint32_t play_flags, std::uint8_t output);
  HRESULT StopPlay();
  HRESULT Pause(bool pause);
  HRESULT SetStreamVolume(float volume);
  HRESULT SetStreamLayerVolume(int layer, float volume);
  HRESULT SetStreamPitch(float octaves);
  HRESULT SetStreamFrequencyRatio(float ratio);
  HRESULT SetStreamPan(float x);
  HRESULT SetStreamPan2D(float x, float y);
  HRESULT SetLoopCount(std::int32_t count);
  HRESULT SetStreamAuxLevel(float level);
  HRESULT SetStreamFilter(int filter, const SFilterDescription* description);
  // 64 floats, or null for the default matrix.
  HRESULT SetStreamSpeakerMatrix(const float* matrix);

 private:
  enum class ECommand : std::int32_t {
    kPlay = 0,
    kStop = 1,
    kPause = 2,
    kVolume = 3,
    kLayerVolume = 4,
    kPitch = 5,
    kFrequencyRatio = 6,
    kPan = 7,
    kPan2D = 8,
    kLoopCount = 9,
    kAuxLevel = 10,
    kFilter = 13,
    kSpeakerMatrix = 14,
    kQuit = 15,
  };
  struct SCommand {
    ECommand type = ECommand::kQuit;
    HRESULT result = 0;
    CObslStrReaderSlot* source = nullptr;
    UINT32 voice_flags = 0;
    float volume = 1.0f;
    float ratio = 1.0f;
    std::int32_t count = 0;
    std::uint32_t play_flags = 0;
    std::uint8_t output = 0;
    bool flag = false;
    int index = 0;
    float x = 0.0f;
    float y = 0.0f;
    SBiquadParameters block = kBiquadOff;
    bool has_matrix = false;
    float matrix[kSpeakerMatrixFloats] = {};
  };

  HRESULT Post(const SCommand& command);
  static plat::os::DWORD ThreadMain(void* self);
  void RunThread();
  HRESULT StartPlayback();
  HRESULT Prime();
  HRESULT SubmitOne();
  HRESULT RunSetter();
  // The playback loop; returns when playback has ended.
  void PlaybackLoop();
  bool HandleFinishedBuffer(bool* draining, std::uint64_t* drain_samples);
  bool HandleCommand();
  void PublishStatus();
  void SetState(std::int32_t state);
  void Fail();
  void EndPlayback();
  void CloseSemaphore();
  bool IsEndingCommand() const;

  plat::os::CriticalSection command_lock_;  // held by the stream thread except while waiting
  plat::os::CriticalSection post_lock_;     // one poster at a time
  plat::os::CriticalSection status_lock_;
  plat::os::HANDLE thread_ = nullptr;
  plat::os::HANDLE command_event_ = nullptr;
  plat::os::HANDLE done_event_ = nullptr;
  CObslDeviceCore* device_ = nullptr;
  StreamVoiceOutput output_;
  StreamingVoiceContext context_;
  CObslStrReaderSlot* source_ = nullptr;
  std::uint32_t next_buffer_ = 0;
  std::uint32_t next_record_ = 0;
  std::uint32_t completion_record_ = 0;
  StatusCallback callback_ = nullptr;
  void* callback_user_ = nullptr;

  // Published under the status lock.
  std::int32_t state_ = kStreamStopped;
  std::uint32_t position_ = 0;
  std::uint64_t samples_played_ = 0;
  float level_ = 0.0f;
  std::uint32_t total_frames_ = 0;
  std::uint32_t loops_left_ = 0;

  std::uint32_t loop_start_ = 0;
  std::uint32_t play_flags_ = 0;
  std::atomic<bool> has_loop_{false};
  std::atomic<bool> end_submitted_{false};
  std::uint32_t start_frame_ = 0;
  std::uint32_t retries_ = 0;
  bool stop_ended_playback_ = false;

  SCommand command_;
  StreamBufferRecord records_[kStreamBufferCount];
  alignas(16) BYTE buffers_[kStreamBufferCount][kStreamBufferBytes] = {};
};

}  // namespace obsl
