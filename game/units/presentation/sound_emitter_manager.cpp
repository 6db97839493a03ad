// The positional sound emitters and their manager.
#include "game/units/presentation/sound_emitter_manager.h"

#include "game/core/sound/sound_manager.h"
#include "game/core/vector4_ops.h"
#include "lib/owinsys/system/system_clock.h"

#include <algorithm>

namespace {

// The sound ids whose starts are limited to one per window, in stamp order.
constexpr std::array<std::int32_t, CSoundEmitterManager::kRateLimitedCount> kRateLimitedSounds =
    [] {
      std::array<std::int32_t, CSoundEmitterManager::kRateLimitedCount> ids{};
      // The position of an id here is also the index of its stamp in stamps_: 67 has 0, 69 has 1
      // and 80 has 11. The ranges must add up to kRateLimitedCount, now 95. More ids would break
      // the constant evaluation, and fewer would leave zeros at the end that limit sound 0.
      std::size_t n = 0;
      const auto add = [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t id = first; id <= last; ++id) ids[n++] = id;
      };
      add(67, 67);
      add(69, 78);
      add(80, 81);
      add(84, 85);
      add(90, 94);
      add(123, 137);
      add(139, 146);
      add(148, 148);
      add(151, 201);
      return ids;
    }();

// The sounds that are refused where two of them already play close by.
constexpr std::array<std::int32_t, 4> kCrowdSounds = {67, 90, 140, 144};

// The channels when no sound manager answers: nothing plays and every start fails, so
// emitters keep waiting and are never heard.
class CSilentEmitterChannels final : public ISoundEmitterChannels {
 public:
  bool PlayOnChannel(std::int32_t, std::int32_t, const Vector4&, bool) override { return false; }
  bool IsChannelPlaying(std::int32_t) override { return false; }
  void SetChannelPosition(std::int32_t, const Vector4&) override {}
  void StopChannel(std::int32_t, std::int32_t) override {}
  Vector4 ListenerPosition() override { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // Answering true matters: a false would make StartOnChannel take the waiting flag away, and the
  // emitter would not be tried again.
  bool IsPositionAudible(const Vector4&) override { return true; }
};

CSilentEmitterChannels gSilentEmitterChannels;

}  // namespace

int CSoundEmitterManager::Init(obgl::IMemoryAllocator* allocator) {
  // Makes a repeated Init start from empty pools.
  Release();
  stamps_.fill(0);
  if (allocator == nullptr) return 0;
  if (emitters_.Init(kEmitterCount, allocator) == 0) return 0;
  if (channels_.Init(kChannelCount, allocator) == 0) return 0;
  // Number the channel nodes, then hand them to the free list so that 8 is taken first.
  for (std::int32_t i = 0; i < kChannelCount; ++i)
    channels_.Take(true)->payload = kFirstChannel + i;
  // The numbers are written only here, so a node's payload has to survive Unlink and Take for the
  // channel to keep its number.
  for (auto* node = channels_.Tail(); node != nullptr;) node = channels_.Unlink(node);
  return 1;
}

void CSoundEmitterManager::Release() {
  emitters_.Release();
  channels_.Release();
}

// The pointer is kept but not owned, so the object must outlive its use here or be replaced by
// null first.
void CSoundEmitterManager::SetChannels(ISoundEmitterChannels* channels) { output_ = channels; }

// Never returns null, so the other methods use the result without a test.
ISoundEmitterChannels* CSoundEmitterManager::Out() const {
  return output_ != nullptr ? output_ : &gSilentEmitterChannels;
}

std::uint64_t CSoundEmitterManager::Now() const {
  return clock_ != nullptr ? clock_() : GetTimeMs();
}

// Asking is not free of effects: a listed id that gets false has used up its window, whether or
// not a sound then starts.
bool CSoundEmitterManager::IsRateLimited(std::int32_t soundId) {
  const auto* it = std::find(kRateLimitedSounds.begin(), kRateLimitedSounds.end(), soundId);
  if (it == kRateLimitedSounds.end()) return false;
  // Windows are fixed steps of the clock, not time since the last start. Starts at 1200 and 1390
  // ms share window 6 and the second is refused, while 1190 and 1210 ms fall in windows 5 and 6
  // and both pass.
  const auto window = static_cast<std::int32_t>(Now() / kRateWindowMs);
  std::int32_t& stamp = stamps_[static_cast<std::size_t>(it - kRateLimitedSounds.begin())];
  if (stamp == window) return true;
  stamp = window;
  return false;
}

bool CSoundEmitterManager::IsCrowded(std::int32_t soundId, const Vector4& position,
                                     const CSoundEmitter* except) const {
  if (std::find(kCrowdSounds.begin(), kCrowdSounds.end(), soundId) == kCrowdSounds.end()) {
    return false;
  }
  std::int32_t close = 0;
  for (const auto* node = emitters_.Head(); node != nullptr; node = node->next) {
    const CSoundEmitter& e = node->payload;
    // Waiting emitters do not count, as they make no sound yet. The exception lets a playing
    // emitter ask about the others without counting itself.
    if ((e.flags & kEmitterPlaying) == 0 || e.soundId != soundId || &e == except) continue;
    // The count rises only for emitters nearer than 80, so one at exactly 80 is left out; the
    // second near one ends the search.
    if (Vec3Distance(e.position, position) < kCrowdDistance && ++close >= kCrowdLimit) return true;
  }
  return false;
}

CSoundEmitter* CSoundEmitterManager::Start(std::int32_t soundId, const Vector4& position,
                                           std::uint32_t flags) {
  auto* node = emitters_.Take(true);
  if (node == nullptr) return nullptr;
  CSoundEmitter* emitter = &node->payload;
  *emitter = CSoundEmitter{};
  emitter->soundId = soundId;
  emitter->position = position;
  emitter->flags = flags;
  // The result is ignored on purpose of the waiting state: without a free channel the emitter is
  // still returned, and Update tries again. A non-null emitter is therefore not necessarily
  // playing.
  AssignChannel(emitter);
  return emitter;
}

CSoundEmitter* CSoundEmitterManager::PlaySoundAt(std::int32_t soundId, const Vector4& position,
                                                 bool looping, bool oneShot) {
  // The rate limit is tested before the crowd, so a listed sound refused as crowded has still
  // taken its window.
  if (emitters_.Capacity() == 0 || IsRateLimited(soundId) ||
      IsCrowded(soundId, position, nullptr)) {
    return nullptr;
  }
  return Start(soundId, position,
               kEmitterWaiting | kEmitterPositional | (looping ? kEmitterLooping : 0u) |
                   (oneShot ? kEmitterOneShot : 0u));
}

CSoundEmitter* CSoundEmitterManager::PlaySoundAtListener(std::int32_t soundId, bool looping,
                                                         bool oneShot) {
  if (emitters_.Capacity() == 0 || IsRateLimited(soundId)) return nullptr;
  const Vector4 listener = Out()->ListenerPosition();
  // Without kEmitterPositional, UpdatePlaying keeps the channel at the listener and MoveEmitter
  // ignores the emitter.
  return Start(
      soundId, listener,
      kEmitterWaiting | (looping ? kEmitterLooping : 0u) | (oneShot ? kEmitterOneShot : 0u));
}

void CSoundEmitterManager::MoveEmitter(CSoundEmitter* emitter, const Vector4& position) {
  constexpr std::uint32_t kPlacedAndPlaying = kEmitterPlaying | kEmitterPositional;
  // Both flags must be set. A waiting emitter is left at its starting position, since it has no
  // channel to move.
  if (emitter == nullptr || (emitter->flags & kPlacedAndPlaying) != kPlacedAndPlaying) return;
  emitter->position = position;
  Out()->SetChannelPosition(emitter->channel, position);
}

void CSoundEmitterManager::StopAllEmitters() {
  for (auto* node = emitters_.Head(); node != nullptr; node = node->next) {
    // The channel number stays in the emitter, because FreeFinished needs it to fade the sound and
    // return the channel.
    node->payload.flags = (node->payload.flags & ~kEmitterPlaying) | kEmitterFinished;
  }
}

bool CSoundEmitterManager::StartOnChannel(CSoundEmitter* emitter, std::int32_t channel) {
  ISoundEmitterChannels* out = Out();
  // An inaudible emitter neither plays nor waits any longer. A one-shot is finished as well;
  // another kind stays in the list until something finishes it.
  if (!out->IsPositionAudible(emitter->position)) {
    emitter->flags &= ~(kEmitterPlaying | kEmitterWaiting);
    if ((emitter->flags & kEmitterOneShot) != 0) emitter->flags |= kEmitterFinished;
    return false;
  }
  // Cuts off whatever the channel still plays, such as the fade of an emitter that FreeFinished
  // has just released.
  out->StopChannel(channel, 0);
  // On failure the flags stay unchanged, so a waiting emitter goes on waiting.
  if (!out->PlayOnChannel(channel, emitter->soundId, emitter->position,
                          (emitter->flags & kEmitterLooping) != 0)) {
    return false;
  }
  emitter->channel = channel;
  emitter->flags = (emitter->flags | kEmitterPlaying) & ~kEmitterWaiting;
  return true;
}

bool CSoundEmitterManager::AssignChannel(CSoundEmitter* emitter) {
  auto* node = channels_.Take(true);
  if (node == nullptr) return false;
  if (StartOnChannel(emitter, node->payload)) return true;
  // The node is taken before the attempt because it carries the channel number, so a failed start
  // has to hand it back.
  channels_.Unlink(node);
  return false;
}

// Emitters store the channel number and not the node, hence the search. A number that is not in
// use changes nothing.
void CSoundEmitterManager::GiveChannel(std::int32_t channel) {
  for (auto* node = channels_.Head(); node != nullptr; node = node->next) {
    if (node->payload == channel) {
      channels_.Unlink(node);
      return;
    }
  }
}

void CSoundEmitterManager::UpdatePlaying(CSoundEmitter* emitter, std::int32_t elapsedMs) {
  ISoundEmitterChannels* out = Out();
  emitter->elapsed += elapsedMs;
  ++emitter->updateCount;
  // Asked once, so both branches below judge the same answer.
  const bool playing = out->IsChannelPlaying(emitter->channel);
  if ((emitter->flags & kEmitterSeen) == 0 && playing) {
    emitter->flags |= kEmitterSeen;
  } else if (!playing) {
    if ((emitter->flags & kEmitterLooping) != 0) {
      out->StopChannel(emitter->channel, 0);
      // The restart uses the channel the emitter already holds, so no node changes hands. If it
      // fails the emitter is finished, and FreeFinished returns the channel in the same Update.
      if (!StartOnChannel(emitter, emitter->channel)) emitter->flags |= kEmitterFinished;
    } else {
      // A sound that is neither looping nor one-shot keeps kEmitterPlaying and its channel after
      // it falls silent, until it is finished some other way.
      emitter->flags &= ~kEmitterSeen;
      if ((emitter->flags & kEmitterOneShot) != 0) emitter->flags |= kEmitterFinished;
    }
  }
  // Time counts only while the emitter has kEmitterPlaying. With a limit of 500 and steps of 16 ms
  // it finishes on the 32nd update, at 512.
  if (emitter->durationLimit > 0 && emitter->elapsed >= emitter->durationLimit) {
    emitter->flags |= kEmitterFinished;
  }
  if ((emitter->flags & kEmitterPositional) != 0) {
    if (emitter->updateCount % kCrowdCheckPeriod == 0 &&
        IsCrowded(emitter->soundId, emitter->position, emitter)) {
      emitter->flags |= kEmitterFinished;
    }
  } else {
    out->SetChannelPosition(emitter->channel, out->ListenerPosition());
  }
}

void CSoundEmitterManager::FreeFinished() {
  ISoundEmitterChannels* out = Out();
  for (auto* node = emitters_.Head(); node != nullptr;) {
    // Read before Unlink takes the node out of the list.
    auto* next = node->next;
    CSoundEmitter& e = node->payload;
    if ((e.flags & kEmitterFinished) != 0) {
      if (e.channel >= 0) {
        // The channel is returned at once although the fade lasts 1000 ms, so a new sound may cut
        // the fade short.
        if (out->IsChannelPlaying(e.channel)) out->StopChannel(e.channel, kFinishFadeMs);
        GiveChannel(e.channel);
      }
      // Clears the flags, so IsPlaying is false for a pointer a caller still holds, until the node
      // is used again.
      e = CSoundEmitter{};
      emitters_.Unlink(node);
    }
    node = next;
  }
}

void CSoundEmitterManager::Update(std::int32_t elapsedMs) {
  for (auto* node = emitters_.Head(); node != nullptr; node = node->next) {
    if ((node->payload.flags & kEmitterPlaying) != 0) UpdatePlaying(&node->payload, elapsedMs);
  }
  // Waiting emitters are served from the front, oldest first, while channels remain. As finished
  // ones are freed after this loop, their channels reach waiting emitters in the next Update.
  for (auto* node = emitters_.Head(); node != nullptr && channels_.Count() < channels_.Capacity();
       node = node->next) {
    if ((node->payload.flags & (kEmitterWaiting | kEmitterPlaying)) == kEmitterWaiting) {
      AssignChannel(&node->payload);
    }
  }
  FreeFinished();
}

CSoundEmitter* CSoundEmitterManager::StartLoop(std::int32_t soundId, const Vector4& position) {
  return PlaySoundAt(soundId, position, true, false);
}

bool CSoundEmitterManager::IsPlaying(const CSoundEmitter* emitter) {
  return emitter != nullptr && (emitter->flags & kEmitterPlaying) != 0;
}

void CSoundEmitterManager::Finish(CSoundEmitter* emitter) {
  // Just marks the emitter, so it stays valid until the next Update and finishing it twice does no
  // harm.
  if (emitter != nullptr) emitter->flags |= kEmitterFinished;
}

CSoundEmitterManager& GetSoundEmitterManager() {
  static CSoundEmitterManager manager;
  return manager;
}

// Goes straight to PlaySe, without an emitter, the rate limit or the crowd check.
std::int32_t PlayMapSe(std::int32_t soundId) { return PlaySe(soundId, 0, 3); }
