// The stream channels the game plays streams through, and the pool of stream players behind
// them. A channel collects the game's requests (play, stop, volume, pitch, pan, 3D
// placement, aux level, pause, filters) between two frames; once per frame the pool turns
// each channel's requests into one pending command of the channel's player and posts the
// pending commands to the players' mailboxes, retrying a busy player on the next frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/emitter.h"
#include "sound/filter_design.h"
#include "sound/ramp.h"
#include "sound/stream/str_player.h"

namespace obsl {

class CObslDeviceCore;
class CObslStrFile;

// Channel request flags.
inline constexpr std::uint32_t kChanPlay = 0x1;
inline constexpr std::uint32_t kChanPlay3D = 0x2;
inline constexpr std::uint32_t kChanStop = 0x4;
inline constexpr std::uint32_t kChanVolume = 0x8;
inline constexpr std::uint32_t kChanPitch = 0x10;
inline constexpr std::uint32_t kChanPan = 0x20;
inline constexpr std::uint32_t kChanEmitter = 0x40;
inline constexpr std::uint32_t kChanAuxLevel = 0x80;
inline constexpr std::uint32_t kChanPause = 0x200;
inline constexpr std::uint32_t kChanFilters = 0x400;

// Emitter mask bits.
inline constexpr std::uint32_t kEmitterPosition = 0x1;
inline constexpr std::uint32_t kEmitterVelocity = 0x2;
inline constexpr std::uint32_t kEmitterInner = 0x4;
inline constexpr std::uint32_t kEmitterOuter = 0x8;

inline constexpr std::uint32_t kMaxStrChannels = 4;

// The game's play parameters, copied whole into the channel.
struct SStrPlayParams {
  std::uint32_t start_flags = 0;
  std::uint32_t output = 0;
  union {
    std::int32_t frames_or_ms;
    float fraction;
  } start_position{0};
  std::uint32_t fade_in_time = 0;
  std::int32_t fade_in_curve = 1;
  float initial_volume = 1.0f;
  float initial_pitch = 0.0f;
  float initial_aux_level = 0.0f;
  std::uint32_t low_pass_cutoff = 0;  // Hz; 0 = no low-pass
  float pan = 0.0f;
};

// What the game gives of an emitter.
struct SStrEmitterInput {
  SVector4 position;
  SVector4 velocity;
  float inner_distance = 1.0f;
  float outer_distance = 1.0f;
};

struct SStrChannel {
  SStrChannel* next = nullptr;
  SStrChannel* previous = nullptr;
  std::uint32_t channel_index = 0;
  std::uint32_t handle = 0;  // generation << 8 | channel index
  std::uint32_t state = 0;
  std::uint32_t request_flags = 0;
  CObslStrFile* source = nullptr;  // one counted reference
  std::int32_t data_offset = 0;
  SStrPlayParams params;
  std::uint32_t stop_time = 0;
  std::int32_t stop_curve = 1;
  SStrRampTarget volume;
  SStrRampTarget pitch{0.0f, 0};
  float pan = 0.0f;
  SStrEmitterInput emitter;
  std::uint32_t emitter_mask = 0;
  float aux_level = 0.0f;
  std::int32_t pause = 0;
  std::uint32_t pause_time = 0;
  std::uint32_t filter_mask = 0;
  SFilterDescription filters[2] = {};
  bool in_list = false;
  bool is_3d = false;

  // `generation` is the counter all channels share.
  void RequestPlay(std::uint32_t& generation, CObslStrFile* file, std::int32_t offset,
                   const SStrPlayParams& parameters, const SStrEmitterInput* emitter_input);
  void RequestStop(std::uint32_t time, std::int32_t curve);
  void RequestVolume(float target, std::uint32_t time);
  void RequestPitch(float target, std::uint32_t time);
  void RequestPan(float x);
  void RequestAuxLevel(float level);
  void RequestPause(std::int32_t pause_on, std::uint32_t time);
  void RequestEmitter(const SStrEmitterInput& input, std::uint32_t mask);
  void RequestFilter(std::uint32_t filter, const SFilterDescription& description);
  void RequestLowPass(std::uint32_t cutoff);
  void RequestHighPass(std::uint32_t cutoff);
  void SetSource(CObslStrFile* file);
  void RefreshState(std::uint32_t reported);
  // Request flags, source, start flags, emitter mask, filter mask and state all 0.
  void ResetRequest();
};

// The next generation of the shared counter, skipping values whose low 24 bits are 0.
std::uint32_t NextStrGeneration(std::uint32_t& generation);

struct SStrPoolConfig {
  std::uint32_t entry_count = 0;       // 1..4
  std::uint32_t work_buffer_size = 0;  // 0: 128 KiB
  std::uint8_t default_output = 0;
};

// What GetEntryStatus reports besides the state.
struct SStrChannelStatus {
  std::uint32_t state = 0;  // filled by the caller
  float volume = 0.0f;
  float pitch = 0.0f;
  float progress = 0.0f;
  StreamInfo info;
  std::uint32_t reserved = 0;
  std::uint32_t position = 0;
  std::uint32_t samples_played = 0;
};

class CObslStrPlayerPool {
 public:
  explicit CObslStrPlayerPool(CObslDeviceCore* device) : device_(device) {}
  ~CObslStrPlayerPool() { Destroy(); }
  CObslStrPlayerPool(const CObslStrPlayerPool&) = delete;
  CObslStrPlayerPool& operator=(const CObslStrPlayerPool&) = delete;

  static std::size_t MemorySize(const SStrPoolConfig& config);
  static std::uint32_t WorkBufferSize(const SStrPoolConfig& config);
  // kObslInvalidArgument without memory (MemorySize bytes, 16-byte aligned); else the first
  // player open error, or 0.
  std::int32_t Create(const SStrPoolConfig& config, void* memory);
  void Destroy();
  // Requests of the listed channels to pending commands; kObslNotInitialised without entries.
  std::int32_t Update(SStrChannel* channels, bool force);
  std::int32_t CommitAll();
  std::int32_t SetMasterVolume(float volume, std::uint32_t time);
  std::int32_t SetMute(bool on);
  std::int32_t SetEntryMute(std::uint32_t entry, bool on);
  std::uint32_t GetEntryStatus(std::uint32_t index, SStrChannelStatus* out, float* level);

  std::uint32_t EntryCount() const { return count_; }
  CObslStrPlayer* Player(std::uint32_t index);
  const SStrPlayerCommand* PendingCommand(std::uint32_t index) const;
  // The emitter the entry places its player with (3D entries).
  const SEmitter* EntryEmitter(std::uint32_t index) const;

 private:
  struct SStrPlayerSlot {
    explicit SStrPlayerSlot(std::uint32_t index, CObslDeviceCore* device)
        : entry_index(index), player(device) {}
    std::uint32_t entry_index;
    CObslStrPlayer player;
    SStrPlayerCommand pending;
    SEmitter emitter;
    bool emitter_dirty = false;
    bool is_3d = false;
  };

  std::int32_t Translate(SStrPlayerSlot& entry, SStrChannel& channel, bool force);
  std::int32_t Commit(SStrPlayerSlot& entry, bool wait);
  void PushMasterVolume();

  CObslDeviceCore* device_;
  SLinearRamp master_;
  SStrPlayerSlot* entries_ = nullptr;
  std::uint32_t count_ = 0;
};

}  // namespace obsl
