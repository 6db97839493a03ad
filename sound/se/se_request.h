// Sound-effect requests: what the game asks of one sound (the fields the manager reads) and
// the device's record around it, with the state, action and stop words the manager works
// through once per frame.
#pragma once

#include <cstdint>

#include "sound/emitter.h"

namespace obsl::impl::se {

// Request flags.
inline constexpr std::uint32_t kRequestDistances = 0x1;  // the request gives 3D distances
inline constexpr std::uint32_t kRequestNo3DPan = 0x2;
inline constexpr std::uint32_t kRequestSendLevel = 0x4;  // the send level is given

struct SSeRequest {
  std::uint32_t id = 0;
  std::uint8_t category = 0;
  std::uint8_t slot = 0;
  std::uint8_t entry = 0;
  std::uint8_t note = 60;  // 60 plays at the recorded pitch
  std::uint32_t flags = 0;
  float volume = 1.0f;
  float pitch = 0.0f;  // octaves
  // x is the pan of a 2D sound; a 3D sound's position (w ignored).
  SVector4 position;
  SVector4 velocity;  // w ignored
  float inner_distance = 1.0f;
  float outer_distance = 1.0f;
  float send_level = 1.0f;
  std::int32_t cutoff = 0;         // Hz, 0 = none
  std::uint32_t start_offset = 0;  // ms
  std::uint8_t output = 0;         // 0 = the bank slot's output
};

// State word bits.
inline constexpr std::uint32_t kRecordStarted = 0x1;
inline constexpr std::uint32_t kRecord3D = 0x20;
inline constexpr std::uint32_t kRecordNewHandle = 0x80;

// Action word bits: updates 0x001..0x400 (the Update bits below), play, hold (with play),
// stop.
inline constexpr std::uint32_t kActionVolume = 0x001;
inline constexpr std::uint32_t kActionPitch = 0x002;
inline constexpr std::uint32_t kActionPan = 0x004;
inline constexpr std::uint32_t kActionPosition = 0x008;
inline constexpr std::uint32_t kActionVelocity = 0x010;
inline constexpr std::uint32_t kActionInnerDistance = 0x020;
inline constexpr std::uint32_t kActionOuterDistance = 0x040;
inline constexpr std::uint32_t kActionCutoff = 0x080;
inline constexpr std::uint32_t kActionPause = 0x100;  // without play
inline constexpr std::uint32_t kActionHold = 0x100;   // with play: the record stays pending
inline constexpr std::uint32_t kActionResume = 0x200;
inline constexpr std::uint32_t kActionSendLevel = 0x400;
inline constexpr std::uint32_t kActionUpdateMask = 0x7FF;
inline constexpr std::uint32_t kActionPlay = 0x4000;
inline constexpr std::uint32_t kActionStop = 0x8000;

// Stop flags.
inline constexpr std::uint32_t kStopNow = 0x1;       // fade time 0
inline constexpr std::uint32_t kStopWithTime = 0x2;  // the record's stop fade time

struct SSeRequestRecord {
  SSeRequestRecord* prev = nullptr;
  SSeRequestRecord* next = nullptr;
  std::uint32_t handle = 0;
  std::uint32_t state = 0;
  std::uint32_t action = 0;
  std::uint32_t stop_flags = 0;
  std::uint32_t stop_fade_time = 0;  // ms
  SSeRequest request;
};

}  // namespace obsl::impl::se
