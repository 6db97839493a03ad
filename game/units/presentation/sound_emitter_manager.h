// Sound effects of map and battle events played at positions in the world, on sound-effect
// channels 8..59 of the sound manager (channels 0..7 stay with the rest of the game).
//
// The manager limits how often a listed sound may start (once per 200 ms window) and how
// densely four crowd sounds may play, waits for a free channel when all are taken, restarts
// looping sounds whose channel stopped, moves positional sounds and keeps non-positional
// ones at the listener. Emitters and channel nodes come from fixed pools taken from the
// allocator at Init. Callers hold an emitter while it has kEmitterPlaying and end it by
// setting kEmitterFinished; the next Update stops and frees it. Main thread only.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/core/bucketed_node_pool.h"
#include "game/units/presentation/map_effect_services.h"

#include <array>
#include <cstdint>

// Emitter flags.
inline constexpr std::uint32_t kEmitterPlaying = 0x1;  // holds a channel
inline constexpr std::uint32_t kEmitterWaiting = 0x2;  // waits for a channel
inline constexpr std::uint32_t kEmitterSeen = 0x4;     // its channel has been seen playing
inline constexpr std::uint32_t kEmitterPositional = 0x8;
inline constexpr std::uint32_t kEmitterLooping = 0x10;
inline constexpr std::uint32_t kEmitterOneShot = 0x20;   // finishes instead of waiting
inline constexpr std::uint32_t kEmitterFinished = 0x40;  // stopped and freed by Update

// One sound at a position. A free emitter has sound id and channel -1.
class CSoundEmitter {
 public:
  std::int32_t soundId = -1;
  std::int32_t channel = -1;
  Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t flags = 0;
  // Milliseconds after which the emitter finishes; 0 for none.
  std::int32_t durationLimit = 0;
  std::int32_t elapsed = 0;
  std::int32_t updateCount = 0;
};

// What the emitters ask of the sound manager's sound-effect channels.
class ISoundEmitterChannels {
 public:
  // Plays the sound on the channel at the position; false when it cannot start.
  virtual bool PlayOnChannel(std::int32_t channel, std::int32_t soundId, const Vector4& position,
                             bool looping) = 0;
  virtual bool IsChannelPlaying(std::int32_t channel) = 0;
  virtual void SetChannelPosition(std::int32_t channel, const Vector4& position) = 0;
  virtual void StopChannel(std::int32_t channel, std::int32_t fadeMs) = 0;
  virtual Vector4 ListenerPosition() = 0;
  // Whether a sound at the position can be heard from the listener at all.
  virtual bool IsPositionAudible(const Vector4& position) = 0;

 protected:
  ~ISoundEmitterChannels() = default;
};

class CSoundEmitterManager final : public ISlotSoundEmitters {
 public:
  static constexpr std::int32_t kEmitterCount = 128;
  static constexpr std::int32_t kFirstChannel = 8;
  static constexpr std::int32_t kChannelCount = 52;
  static constexpr std::int32_t kRateLimitedCount = 95;
  static constexpr std::uint64_t kRateWindowMs = 200;
  static constexpr float kCrowdDistance = 80.0f;
  static constexpr std::int32_t kCrowdLimit = 2;
  // A positional emitter checks for a crowd on every 64th update.
  static constexpr std::int32_t kCrowdCheckPeriod = 64;
  static constexpr std::int32_t kFinishFadeMs = 1000;

  using Clock = std::uint64_t (*)();

  CSoundEmitterManager() = default;
  CSoundEmitterManager(const CSoundEmitterManager&) = delete;
  CSoundEmitterManager& operator=(const CSoundEmitterManager&) = delete;
  virtual ~CSoundEmitterManager() { Release(); }

  // Takes the emitter and channel pools (channels 8..59 free, in order) and clears the
  // start stamps; 1, or 0 when an allocation fails (what was taken stays until Release).
  virtual int Init(obgl::IMemoryAllocator* allocator);
  // Gives the pools back; emitters do not survive it.
  virtual void Release();

  // The channels the emitters play on (null: no sound manager, so nothing plays) and the
  // millisecond clock of the rate limit (null: the system clock).
  void SetChannels(ISoundEmitterChannels* channels);
  void SetClock(Clock clock) { clock_ = clock; }

  // A sound at the position; null when the id is rate-limited in this window, when it is a
  // crowd sound with two playing within 80 of the position, or when every emitter is taken.
  CSoundEmitter* PlaySoundAt(std::int32_t soundId, const Vector4& position, bool looping,
                             bool oneShot);
  // The same at the listener's position, followed by the listener, without crowd checks.
  CSoundEmitter* PlaySoundAtListener(std::int32_t soundId, bool looping, bool oneShot);
  // Moves a playing positional emitter and its channel.
  void MoveEmitter(CSoundEmitter* emitter, const Vector4& position);
  // Finishes every emitter (the next Update stops them).
  void StopAllEmitters();
  // Per frame, with the milliseconds since the last.
  void Update(std::int32_t elapsedMs);

  // The sound id's start is refused in the current window; a listed id that is not refused
  // takes the window.
  bool IsRateLimited(std::int32_t soundId);
  // A crowd sound with two playing emitters of the id (other than `except`) closer than 80.
  bool IsCrowded(std::int32_t soundId, const Vector4& position, const CSoundEmitter* except) const;

  std::uint32_t ActiveEmitters() const { return emitters_.Count(); }
  std::uint32_t ChannelsInUse() const { return channels_.Count(); }
  // Active emitters in list order, for tests and walks.
  const BucketedPoolNode<CSoundEmitter>* FirstEmitter() const { return emitters_.Head(); }

  // ISlotSoundEmitters: a looping positional sound, its playing flag, and finishing it.
  CSoundEmitter* StartLoop(std::int32_t soundId, const Vector4& position) override;
  bool IsPlaying(const CSoundEmitter* emitter) override;
  void Finish(CSoundEmitter* emitter) override;

 private:
  CSoundEmitter* Start(std::int32_t soundId, const Vector4& position, std::uint32_t flags);
  bool StartOnChannel(CSoundEmitter* emitter, std::int32_t channel);
  bool AssignChannel(CSoundEmitter* emitter);
  void UpdatePlaying(CSoundEmitter* emitter, std::int32_t elapsedMs);
  void FreeFinished();
  void GiveChannel(std::int32_t channel);
  ISoundEmitterChannels* Out() const;
  std::uint64_t Now() const;

  // Active emitters (new ones at the back).
  CNodeListPool<CSoundEmitter> emitters_;
  // Channels in use; a free node keeps its channel number on the pool's free list.
  CNodeListPool<std::int32_t> channels_;
  std::array<std::int32_t, kRateLimitedCount> stamps_{};
  ISoundEmitterChannels* output_ = nullptr;
  Clock clock_ = nullptr;
};

// The one emitter manager of the program.
CSoundEmitterManager& GetSoundEmitterManager();

// A sound effect of the strategy map that is not placed: the sound manager's mode 3.
std::int32_t PlayMapSe(std::int32_t soundId);
