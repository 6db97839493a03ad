/*
 * Gathers stream requests per channel and carries them to the stream players in two steps. Request
 * calls store values and raise flags in a channel; Update moves them into the pending command of
 * the player with the channel's index, and CommitAll posts those commands. While a player is busy,
 * its pending command stays and newer requests wait in the channel. One counted source reference
 * travels with a play from channel to pending command to player. Nothing here takes a lock, so
 * calls on the channels and the pool must not overlap.
 */
#include "sound/stream/str_player_pool.h"

#include <algorithm>
#include <new>

#include "sound/device_core.h"
#include "sound/stream/str_file.h"

namespace obsl {

namespace {

constexpr std::uint32_t kPoolDefaultWorkBuffer = 0x20000;
constexpr std::uint32_t kChannelPendingPlay = 0x3;
constexpr std::uint32_t kChannelPendingPausedPlay = 0xB;
constexpr std::uint32_t kChannelStartFlagsCleared = 0x40;
constexpr std::uint32_t kChannelStartFlagsForced =
    kStrStartVolume | kStrStartPitch | kStrStartAuxLevel;
constexpr float kChannelFilterQ = 0.7071f;
constexpr float kChannelMinCutoff = 20.0f;
constexpr float kChannelMaxCutoff = 20'000.0f;

std::uint32_t RoundUp16(std::uint32_t bytes) { return (bytes + 15u) & ~15u; }

std::uint32_t PendingPlayState(const SStrChannel& channel) {
  return (channel.params.start_flags & kStrStartPaused) != 0 ? kChannelPendingPausedPlay
                                                             : kChannelPendingPlay;
}

}  // namespace

// A handle keeps only the low 24 bits of the generation, so a value with those bits 0 would leave
// a bare channel index. From 0xFFFFFF the counter reaches 0x1000000, skips it and returns
// 0x1000001.
std::uint32_t NextStrGeneration(std::uint32_t& generation) {
  ++generation;
  if ((generation & 0xFFFFFFu) == 0) ++generation;
  return generation;
}

// The new reference is taken before the old one is released, so setting the file already held
// cannot free it in between.
void SStrChannel::SetSource(CObslStrFile* file) {
  if (file != nullptr) file->AddRef();
  if (source != nullptr) source->Release();
  source = file;
}

void SStrChannel::ResetRequest() {
  request_flags = 0;
  SetSource(nullptr);
  params.start_flags = 0;
  emitter_mask = 0;
  filter_mask = 0;
  state = 0;
}

// A play drops the stop, volume, pitch, aux level and pause requests made before it, so they
// cannot act on the new stream; those made after it travel with it.
void SStrChannel::RequestPlay(std::uint32_t& generation, CObslStrFile* file, std::int32_t offset,
                              const SStrPlayParams& parameters,
                              const SStrEmitterInput* emitter_input) {
  SetSource(file);
  data_offset = offset;
  params = parameters;
  request_flags |= kChanPlay;
  emitter_mask = 0;
  if (emitter_input != nullptr) {
    RequestEmitter(*emitter_input,
                   kEmitterPosition | kEmitterVelocity | kEmitterInner | kEmitterOuter);
    // Placement is by emitter or by pan, so each branch clears the flags of the other; a stale
    // request would otherwise go out with this play.
    request_flags = (request_flags & ~kChanPan) | kChanPlay3D;
    is_3d = true;
  } else {
    pan = parameters.pan;
    request_flags = (request_flags & ~(kChanPlay3D | kChanEmitter)) | kChanPan;
    is_3d = false;
  }
  request_flags &= ~(kChanStop | kChanVolume | kChanPitch | kChanAuxLevel | kChanPause);
  RequestLowPass(parameters.low_pass_cutoff);
  filter_mask |= 0x2;
  filters[1] = SFilterDescription{kFilterOff, 0.0f, 0.0f, 0.0f};
  request_flags |= kChanFilters;
  state |= PendingPlayState(*this);
  // Generation 5 on channel 2 gives handle 0x502.
  handle = NextStrGeneration(generation) << 8 | channel_index;
}

// Cancels a play still waiting here. The state also reads as playing while a play is pending, so a
// stop is then sent as well; with nothing playing, all requests are cleared instead.
void SStrChannel::RequestStop(std::uint32_t time, std::int32_t curve) {
  SetSource(nullptr);
  request_flags &= ~(kChanPlay | kChanPlay3D);
  if ((state & kStrStatePlaying) != 0) {
    stop_time = time;
    stop_curve = curve;
    request_flags |= kChanStop;
  } else {
    ResetRequest();
  }
}

void SStrChannel::RequestVolume(float target, std::uint32_t time) {
  volume = {target, time};
  request_flags |= kChanVolume;
}

void SStrChannel::RequestPitch(float target, std::uint32_t time) {
  pitch = {target, time};
  request_flags |= kChanPitch;
}

void SStrChannel::RequestPan(float x) {
  pan = x;
  request_flags |= kChanPan;
}

void SStrChannel::RequestAuxLevel(float level) {
  aux_level = level;
  request_flags |= kChanAuxLevel;
}

void SStrChannel::RequestPause(std::int32_t pause_on, std::uint32_t time) {
  pause = pause_on;
  pause_time = time;
  request_flags |= kChanPause;
}

// Masks add up over calls: a position and then a velocity give 0x3, and both go out together.
void SStrChannel::RequestEmitter(const SStrEmitterInput& input, std::uint32_t mask) {
  if ((mask & kEmitterPosition) != 0) emitter.position = input.position;
  if ((mask & kEmitterVelocity) != 0) emitter.velocity = input.velocity;
  if ((mask & kEmitterInner) != 0) emitter.inner_distance = input.inner_distance;
  if ((mask & kEmitterOuter) != 0) emitter.outer_distance = input.outer_distance;
  emitter_mask |= mask;
  request_flags |= kChanEmitter;
}

void SStrChannel::RequestFilter(std::uint32_t filter, const SFilterDescription& description) {
  if (filter > 1) return;
  filter_mask |= 1u << filter;
  filters[filter] = description;
  request_flags |= kChanFilters;
}

// Cutoff 0 stores an off filter instead of clearing the mask bit, so a running low-pass gets
// switched off. Other values are held to 20 to 20000 Hz: 5 becomes 20.
void SStrChannel::RequestLowPass(std::uint32_t cutoff) {
  filter_mask |= 0x1;
  filters[0] = cutoff == 0 ? SFilterDescription{kFilterOff, 0.0f, 0.0f, 0.0f}
                           : SFilterDescription{kFilterLowPass,
                                                std::clamp(static_cast<float>(cutoff),
                                                           kChannelMinCutoff, kChannelMaxCutoff),
                                                kChannelFilterQ, 0.0f};
}

void SStrChannel::RequestHighPass(std::uint32_t cutoff) {
  filter_mask |= 0x2;
  filters[1] = cutoff == 0 ? SFilterDescription{kFilterOff, 0.0f, 0.0f, 0.0f}
                           : SFilterDescription{kFilterHighPass,
                                                std::clamp(static_cast<float>(cutoff),
                                                           kChannelMinCutoff, kChannelMaxCutoff),
                                                kChannelFilterQ, 0.0f};
}

// The player does not know of a play still waiting here, so its bits are added to the reported
// state. Without them a fresh play on an idle player would read as stopped and be wiped by the
// reset below.
void SStrChannel::RefreshState(std::uint32_t reported) {
  state = reported;
  if ((request_flags & kChanPlay) != 0) state |= PendingPlayState(*this);
  if ((state & kStrStatePlaying) == 0) ResetRequest();
}

std::uint32_t CObslStrPlayerPool::WorkBufferSize(const SStrPoolConfig& config) {
  return RoundUp16(config.work_buffer_size != 0 ? config.work_buffer_size : kPoolDefaultWorkBuffer);
}

// Entries come first, then one work buffer each; Create divides the block by the same sums, so
// both must change together.
std::size_t CObslStrPlayerPool::MemorySize(const SStrPoolConfig& config) {
  return static_cast<std::size_t>(config.entry_count) *
         (sizeof(SStrPlayerSlot) + WorkBufferSize(config));
}

std::int32_t CObslStrPlayerPool::Create(const SStrPoolConfig& config, void* memory) {
  Destroy();
  if (memory == nullptr) return kObslInvalidArgument;
  master_.Set(1.0f);
  auto* bytes = static_cast<std::byte*>(memory);
  entries_ = reinterpret_cast<SStrPlayerSlot*>(bytes);
  std::byte* buffers = bytes + sizeof(SStrPlayerSlot) * config.entry_count;
  // The entries live in the caller's memory, so Destroy runs their destructors by hand and frees
  // nothing.
  for (std::uint32_t i = 0; i < config.entry_count; ++i)
    new (&entries_[i]) SStrPlayerSlot(i, device_);
  count_ = config.entry_count;
  const std::uint32_t work = WorkBufferSize(config);
  std::int32_t result = 0;
  for (std::uint32_t i = 0; i < count_; ++i) {
    SStrPlayerConfig player{work, buffers + static_cast<std::size_t>(work) * i,
                            config.default_output};
    const std::int32_t opened = entries_[i].player.Open(player);
    // One failed open does not stop the rest: the first error is returned, and every entry still
    // counts and is closed by Destroy.
    if (opened != 0 && result == 0) result = opened;
  }
  return result;
}

void CObslStrPlayerPool::Destroy() {
  for (std::uint32_t i = 0; i < count_; ++i) {
    entries_[i].player.Close();
    // A command that was not posted still owns its source; a successful post leaves null here, so
    // no reference is given back twice.
    if (entries_[i].pending.source != nullptr) entries_[i].pending.source->Release();
    entries_[i].~SStrPlayerSlot();
  }
  entries_ = nullptr;
  count_ = 0;
}

CObslStrPlayer* CObslStrPlayerPool::Player(std::uint32_t index) {
  return index < count_ ? &entries_[index].player : nullptr;
}

const SStrPlayerCommand* CObslStrPlayerPool::PendingCommand(std::uint32_t index) const {
  return index < count_ ? &entries_[index].pending : nullptr;
}

const SEmitter* CObslStrPlayerPool::EntryEmitter(std::uint32_t index) const {
  return index < count_ ? &entries_[index].emitter : nullptr;
}

// The pool runs the master fade itself and passes on the current value with time 0, so the players
// need no ramp of their own for it.
void CObslStrPlayerPool::PushMasterVolume() {
  for (std::uint32_t i = 0; i < count_; ++i) {
    entries_[i].pending.master_volume = {master_.current, 0};
    entries_[i].pending.flags |= kStrCmdMasterVolume;
  }
}

std::int32_t CObslStrPlayerPool::Update(SStrChannel* channels, bool force) {
  if (count_ == 0) return kObslNotInitialised;
  const std::uint32_t now = device_ != nullptr ? device_->Now() : 0;
  master_.Resume(now);
  if (master_.Step(now)) PushMasterVolume();
  for (SStrChannel* channel = channels; channel != nullptr; channel = channel->next) {
    if (channel->request_flags != 0 && channel->channel_index < count_) {
      Translate(entries_[channel->channel_index], *channel, force);
    }
  }
  return 0;
}

// Moves the requests into the entry's pending command. With an unposted command in the way it
// returns 1 and leaves the channel alone or, with `force`, first waits for the player and posts
// that command.
std::int32_t CObslStrPlayerPool::Translate(SStrPlayerSlot& entry, SStrChannel& channel,
                                           bool force) {
  if (channel.request_flags == 0) return 0;
  // A waiting master volume alone does not block: it has fields of its own, and during a master
  // fade each entry may hold one.
  if ((entry.pending.flags & ~kStrCmdMasterVolume) != 0 || entry.pending.source != nullptr) {
    if (!force) return 1;
    if (const std::int32_t committed = Commit(entry, true); committed != 0) return committed;
  }
  const std::uint32_t flags = channel.request_flags;
  SStrPlayerCommand& command = entry.pending;
  if (command.source != nullptr) command.source->Release();
  command.source = channel.source;  // the reference moves into the command
  channel.source = nullptr;
  const std::uint32_t start_flags = channel.params.start_flags;
  const std::uint32_t emitter_mask = channel.emitter_mask;
  const std::uint32_t filter_mask = channel.filter_mask;
  // Cleared only past the busy check, from copies taken above, so a refused channel loses nothing
  // and an accepted one is not sent twice.
  channel.request_flags = 0;
  channel.params.start_flags = 0;
  channel.emitter_mask = 0;
  channel.filter_mask = 0;

  bool emitter_update = (flags & kChanEmitter) != 0;
  if ((flags & kChanPlay) != 0) {
    const SStrPlayParams& p = channel.params;
    command.data_offset = channel.data_offset;
    command.output = static_cast<std::uint8_t>(p.output);
    // The union's members share these four bytes, so a fraction start is carried too.
    command.start_position.frames_or_ms = p.start_position.frames_or_ms;
    command.fade_in_time = p.fade_in_time;
    command.fade_in_curve = p.fade_in_curve;
    command.initial_volume = p.initial_volume;
    command.initial_pitch = p.initial_pitch;
    command.initial_aux_level = p.initial_aux_level;
    command.start_flags = (start_flags & ~kChannelStartFlagsCleared) | kChannelStartFlagsForced;
    command.loop_count = 0;
    if ((flags & kChanPlay3D) != 0) {
      entry.emitter.position = channel.emitter.position;
      entry.emitter.velocity = channel.emitter.velocity;
      entry.emitter.inner_distance = channel.emitter.inner_distance;
      entry.emitter.outer_distance = channel.emitter.outer_distance;
      entry.is_3d = true;
      emitter_update = false;
    } else {
      entry.is_3d = false;
    }
    command.flags |= kStrCmdPlay;
  } else if (command.source != nullptr) {
    command.source->Release();  // no play: a source left by a cancelled play goes
    command.source = nullptr;
  }
  if ((flags & kChanStop) != 0) {
    command.stop_time = channel.stop_time;
    command.stop_curve = channel.stop_curve;
    command.flags |= kStrCmdStop;
  }
  if ((flags & kChanPause) != 0) {
    if (channel.pause != 0) {
      command.pause_fade_time = channel.pause_time;
      command.flags |= kStrCmdPause;
    } else {
      command.resume_fade_time = channel.pause_time;
      command.flags |= kStrCmdResume;
    }
  }
  if ((flags & kChanVolume) != 0) {
    command.volume = channel.volume;
    command.flags |= kStrCmdVolume;
  }
  if ((flags & kChanPitch) != 0) {
    command.pitch = channel.pitch;
    command.flags |= kStrCmdPitch;
  }
  // A 3D entry ignores pan requests and a plain one ignores emitter requests; either is dropped,
  // since the channel's flags are already cleared.
  if (entry.is_3d) {
    if (emitter_update) {
      if ((emitter_mask & kEmitterPosition) != 0) entry.emitter.position = channel.emitter.position;
      if ((emitter_mask & kEmitterVelocity) != 0) entry.emitter.velocity = channel.emitter.velocity;
      // The distances are taken only as a pair: mask 0x5, position and inner, changes the position
      // alone.
      if ((emitter_mask & (kEmitterInner | kEmitterOuter)) == (kEmitterInner | kEmitterOuter)) {
        entry.emitter.inner_distance = channel.emitter.inner_distance;
        entry.emitter.outer_distance = channel.emitter.outer_distance;
      }
      entry.emitter_dirty = true;
    }
  } else if ((flags & kChanPan) != 0) {
    command.pan = channel.pan;
    command.flags |= kStrCmdPan;
  }
  if ((flags & kChanAuxLevel) != 0) {
    command.aux_level = channel.aux_level;
    command.flags |= kStrCmdAuxLevel;
  }
  if ((flags & kChanFilters) != 0) {
    command.filter_mask = 0;
    for (std::uint32_t i = 0; i < 2; ++i) {
      if ((filter_mask & (1u << i)) == 0) continue;
      command.filters[i] = channel.filters[i];
      command.filter_mask |= 1u << i;
    }
    command.flags |= kStrCmdFilters;
  }
  return 0;
}

std::int32_t CObslStrPlayerPool::CommitAll() {
  for (std::uint32_t i = 0; i < count_; ++i) Commit(entries_[i], false);
  return 0;
}

std::int32_t CObslStrPlayerPool::Commit(SStrPlayerSlot& entry, bool wait) {
  if (entry.pending.flags == 0) {
    // With no command to travel with, a moved emitter goes to the player directly.
    if (entry.emitter_dirty) {
      SEmitter emitter = entry.emitter;
      entry.player.Update3D(emitter);
    }
    entry.emitter_dirty = false;
    return 0;
  }
  if (entry.player.WaitIdle(wait) != 0) return 1;
  const std::int32_t posted =
      entry.player.Post3D(entry.pending, entry.is_3d ? &entry.emitter : nullptr, true);
  if (posted == 0) {
    entry.pending.flags = 0;
    // The reference now belongs to the player, so the pointer is cleared without a Release. After
    // a failed post, command and reference stay for another try.
    entry.pending.source = nullptr;
    entry.pending.layer_mask = 0;
    entry.pending.filter_mask = 0;
  }
  entry.emitter_dirty = false;
  return posted;
}

std::int32_t CObslStrPlayerPool::SetMasterVolume(float volume, std::uint32_t time) {
  if (count_ == 0) return kObslNotInitialised;
  master_.Start(time, volume);
  PushMasterVolume();
  return 0;
}

std::int32_t CObslStrPlayerPool::SetMute(bool on) {
  if (count_ == 0) return kObslNotInitialised;
  for (std::uint32_t i = 0; i < count_; ++i) entries_[i].player.SetMute(on);
  return 0;
}

std::int32_t CObslStrPlayerPool::SetEntryMute(std::uint32_t entry, bool on) {
  if (entry >= count_) return kObslInvalidArgument;
  entries_[entry].player.SetMute(on);
  return 0;
}

std::uint32_t CObslStrPlayerPool::GetEntryStatus(std::uint32_t index, SStrChannelStatus* out,
                                                 float* level) {
  // A bad index reads as a stopped stream: state 0, level 0 and a default status, as far as the
  // caller gave room.
  if (index >= count_ || out == nullptr) {
    if (out != nullptr) *out = SStrChannelStatus{};
    if (level != nullptr) *level = 0.0f;
    return 0;
  }
  SStrPlayerSlot& entry = entries_[index];
  SStrPlayerStatus status;
  entry.player.GetStatus(&status, level);
  *out = SStrChannelStatus{};
  out->volume = status.volume;
  out->pitch = status.pitch;
  out->progress = status.progress;
  out->info = status.info;
  out->position = status.position;
  out->samples_played = status.samples_played;
  std::uint32_t state = status.state;
  // The player has not seen a pending play, so the busy bits, which include playing, are added;
  // otherwise the stream would look ended before it began.
  if ((entry.pending.flags & kStrCmdPlay) != 0) state |= kStrStateBusy;
  return state;
}

}  // namespace obsl
