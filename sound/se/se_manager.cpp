/*
 * Plays sound effects from registered wave banks, using a fixed pool of sounds and voices laid out
 * in one block that the caller supplies. Requests wait in a locked list; a device update turns
 * their pending actions into Play, Update or Stop, which mostly mark sounds with flags, and Frame
 * then carries the marks out, frees finished sounds and commits the changes together. Limits and
 * priorities decide whether a new sound may start and which older ones give way. Setup, bank
 * changes and master volume changes go through the device's executor. Init must come first; a null
 * sounds pointer marks a manager that is not set up.
 */
#include "sound/se/se_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/os/sync.h"
#include "platform/text/code_page.h"

namespace obsl::impl::se {

namespace {

// A sound's key keeps its category in eight bits, and so does the category's own index, so this
// limit must stay at or below 256.
constexpr std::uint32_t kMaxCategories = 64;
constexpr std::uint32_t kMaxSlotsPerCategory = 16;
// One number sizes both pools, so there are as many sounds as voices. A sound with several tracks
// takes several voices, which is why voices can run out while sounds are still free.
constexpr std::uint32_t kMaxVoices = 128;
constexpr std::uint8_t kNoVariationYet = 255;

// Where each part of the manager's block lies: the sounds, the voices, the categories and
// every category's slots, each part aligned for its type.
struct SSeMemoryLayout {
  // Offsets in bytes from the start of the block. The sounds have no field because they lie at
  // offset 0.
  std::size_t voices = 0;
  std::size_t categories = 0;
  std::size_t slots = 0;
  std::size_t total = 0;
};

// Rounds up to the next multiple of the alignment: offset 37 with alignment 16 gives 52 / 16 = 3,
// times 16 = 48, while 48 stays 48. The alignment must not be 0.
constexpr std::size_t AlignSeOffset(std::size_t offset, std::size_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

// MemorySize and InitOnDevice both take their figures from here, so the size a caller reserves and
// the addresses used later cannot drift apart. A new part must be added here, not in either of
// them.
SSeMemoryLayout SeMemoryLayout(const SSeManagerConfig& config) {
  SSeMemoryLayout layout;
  std::size_t at = config.voices * sizeof(SSeSound);
  layout.voices = AlignSeOffset(at, alignof(CSeVoice));
  at = layout.voices + config.voices * sizeof(CSeVoice);
  layout.categories = AlignSeOffset(at, alignof(SSeCategory));
  at = layout.categories + config.categories * sizeof(SSeCategory);
  layout.slots = AlignSeOffset(at, alignof(SSeBankSlot));
  at = layout.slots + config.categories * config.slots_per_category * sizeof(SSeBankSlot);
  // The offsets are aligned relative to the block, so the block itself must start at an address
  // that suits the strictest of these types.
  layout.total = AlignSeOffset(at, 16);
  return layout;
}

// Arguments of the work the executor runs on the device thread.
struct SSeInitWork {
  // These records live on the stack of the calling method and hold plain pointers, so the work
  // must have run by the time Execute returns.
  CSeManager* manager;
  const SSeManagerConfig* config;
  void* memory;
};
// Serves both bank operations; unregistering reads only the category and slot and passes null
// blocks.
struct SSeBankWork {
  CSeManager* manager;
  std::uint32_t category;
  std::uint32_t slot;
  const std::uint8_t* header;
  std::size_t header_size;
  const std::uint8_t* data;
  std::size_t data_size;
};
// Shared by the volume and mute operations, each of which ignores the other's fields.
struct SSeVolumeWork {
  CSeManager* manager;
  float volume;
  std::uint32_t time;
  bool mute;
};

// The low byte of the key is the category and the next byte the slot: category 2, slot 3 gives
// 0x0302 in the low 16 bits.
std::uint32_t SoundCategoryIndex(const SSeSound& sound) { return sound.key & 0xFF; }

}  // namespace

// The executor's entries into the manager, one per operation that runs on the device thread.
class CSeManagerWork {
 public:
  // Each entry has the plain function form that Execute takes, and casts the argument back to the
  // type its caller passed. The pairing of entry and argument type is not checked by the compiler,
  // so both ends must be changed together.
  static std::int32_t Init(void* argument) {
    auto* work = static_cast<SSeInitWork*>(argument);
    return work->manager->InitOnDevice(*work->config, work->memory);
  }
  static std::int32_t Shutdown(void* argument) {
    // Shutdown needs no arguments, so the manager pointer itself is passed instead of a work
    // record.
    return static_cast<CSeManager*>(argument)->ShutdownOnDevice();
  }
  static std::int32_t Register(void* argument) {
    auto* work = static_cast<SSeBankWork*>(argument);
    return work->manager->RegisterBankOnDevice(work->category, work->slot, work->header,
                                               work->header_size, work->data, work->data_size);
  }
  static std::int32_t Unregister(void* argument) {
    auto* work = static_cast<SSeBankWork*>(argument);
    return work->manager->UnregisterBankOnDevice(work->category, work->slot);
  }
  static std::int32_t MasterVolume(void* argument) {
    auto* work = static_cast<SSeVolumeWork*>(argument);
    return work->manager->SetMasterVolumeOnDevice(work->volume, work->time);
  }
  static std::int32_t Mute(void* argument) {
    auto* work = static_cast<SSeVolumeWork*>(argument);
    return work->manager->SetMuteOnDevice(work->mute);
  }
};

CSeManager::CSeManager(CObslDeviceCore* device) : device_(device) { master_.Set(1.0f); }

// Shutdown goes through the device's executor, so a manager that is still set up must be destroyed
// before its device.
CSeManager::~CSeManager() {
  if (sounds_ != nullptr) Shutdown();
}

// Does not check the configuration; InitOnDevice does that later. A caller must pass the same
// configuration to both, or the block may be too small.
std::size_t CSeManager::MemorySize(const SSeManagerConfig& config) {
  return SeMemoryLayout(config).total;
}

std::int32_t CSeManager::Init(const SSeManagerConfig& config, void* memory) {
  SSeInitWork work{this, &config, memory};
  return device_->Execute(&CSeManagerWork::Init, &work);
}

// Builds all objects in place in the caller's block, which the manager never frees and which must
// stay valid until shutdown. Returns 0 when set up, 1 when it already was, leaving the running
// state as it is, and an error for a null block or a count out of range.
std::int32_t CSeManager::InitOnDevice(const SSeManagerConfig& config, void* memory) {
  if (memory == nullptr || config.categories < 1 || config.categories > kMaxCategories ||
      config.slots_per_category < 1 || config.slots_per_category > kMaxSlotsPerCategory ||
      config.voices < 1 || config.voices > kMaxVoices) {
    return kObslInvalidArgument;
  }
  if (sounds_ != nullptr) return 1;
  const SSeMemoryLayout layout = SeMemoryLayout(config);
  auto* block = static_cast<std::uint8_t*>(memory);
  sounds_ = reinterpret_cast<SSeSound*>(block);
  voices_ = reinterpret_cast<CSeVoice*>(block + layout.voices);
  categories_ = reinterpret_cast<SSeCategory*>(block + layout.categories);
  auto* slots = reinterpret_cast<SSeBankSlot*>(block + layout.slots);
  voice_count_ = config.voices;
  category_count_ = config.categories;
  free_sounds_.Reset();
  active_sounds_.Reset();
  free_voices_.Reset();
  // The buckets hold raw pointers to sounds, so any left from an earlier setup must go before the
  // new pool is used.
  std::fill(std::begin(id_buckets_), std::end(id_buckets_), nullptr);
  for (std::uint32_t i = 0; i < config.voices; ++i) {
    SSeSound* sound = new (&sounds_[i]) SSeSound();
    // The index is the sound's fixed place in the array; ActiveMap reports sounds by it, whatever
    // order they are in on the lists.
    sound->index = i;
    free_sounds_.PushBack(sound);
    free_voices_.PushBack(new (&voices_[i]) CSeVoice());
  }
  for (std::uint32_t c = 0; c < config.categories; ++c) {
    SSeCategory* category = new (&categories_[c]) SSeCategory();
    category->index = static_cast<std::uint8_t>(c);
    // The slots of all categories form one array, cut into equal runs: with 4 slots per category,
    // category 2 starts at slot 8.
    category->slots = slots + static_cast<std::size_t>(c) * config.slots_per_category;
    category->slot_count = config.slots_per_category;
    for (std::uint32_t s = 0; s < config.slots_per_category; ++s) {
      new (&category->slots[s]) SSeBankSlot();
    }
  }
  muted_ = false;
  master_.Set(1.0f);
  // Registered last, since device updates may call in from then on and need the pools and
  // categories complete.
  device_->AddClient(this);
  return 0;
}

std::int32_t CSeManager::Shutdown() { return device_->Execute(&CSeManagerWork::Shutdown, this); }

// Undoes InitOnDevice; a second call finds no sounds and returns 0. Afterwards the caller may
// reuse the block.
std::int32_t CSeManager::ShutdownOnDevice() {
  if (sounds_ == nullptr) return 0;
  // Leaves the device's client list before anything is torn down, so no update walks sounds that
  // are being destroyed.
  device_->RemoveClient(this);
  for (std::uint32_t i = 0; i < voice_count_; ++i) {
    // The device voice is released before its owner is destroyed. Walking the whole array covers
    // free and playing voices alike, so the lists need not be followed.
    voices_[i].ReleaseVoice();
    std::destroy_at(&voices_[i]);
    std::destroy_at(&sounds_[i]);
  }
  free_sounds_.Reset();
  active_sounds_.Reset();
  free_voices_.Reset();
  sounds_ = nullptr;
  voices_ = nullptr;
  categories_ = nullptr;
  voice_count_ = 0;
  // With no categories, FindSlot and the other range checks reject every index, so later lookups
  // return errors instead of reaching into the old block.
  category_count_ = 0;
  return 0;
}

// The shared range check for bank access. It returns free slots too, so callers that need a bank
// must also test its header for null.
SSeBankSlot* CSeManager::FindSlot(std::uint32_t category, std::uint32_t slot) const {
  if (category >= category_count_ || slot >= categories_[category].slot_count) return nullptr;
  return &categories_[category].slots[slot];
}

// Returns null for a bad slot or an empty one, so its callers need a single null check before they
// read the record.
const std::uint8_t* CSeManager::FindEntry(std::uint32_t category, std::uint32_t slot,
                                          std::uint32_t entry) const {
  const SSeBankSlot* bank = FindSlot(category, slot);
  if (bank == nullptr || bank->header == nullptr) return nullptr;
  return EntryRecord(bank->header, entry);
}

const SSeCategory* CSeManager::Category(std::uint32_t index) const {
  return index < category_count_ ? &categories_[index] : nullptr;
}

std::int32_t CSeManager::RegisterBank(std::uint32_t category, std::uint32_t slot,
                                      const std::uint8_t* header, std::size_t header_size,
                                      const std::uint8_t* data, std::size_t data_size) {
  SSeBankWork work{this, category, slot, header, header_size, data, data_size};
  return device_->Execute(&CSeManagerWork::Register, &work);
}

// A null block or bad slot is refused before anything changes and leaves the current bank alone.
// Past that point the old bank is gone, so a header that fails its check leaves the slot empty.
// The blocks are not copied: the caller must keep both alive until the bank is unregistered.
std::int32_t CSeManager::RegisterBankOnDevice(std::uint32_t category, std::uint32_t slot,
                                              const std::uint8_t* header, std::size_t header_size,
                                              const std::uint8_t* data, std::size_t data_size) {
  SSeBankSlot* bank = FindSlot(category, slot);
  if (header == nullptr || data == nullptr || bank == nullptr) return kObslInvalidArgument;
  UnregisterBankOnDevice(category, slot);
  const std::int32_t checked = CheckWaveBank({header, header_size}, {data, data_size});
  if (checked != 0) return checked;
  bank->header = header;
  bank->data = data;
  bank->header_size = header_size;
  bank->data_size = data_size;
  bank->output = BankOutput(header);
  // A new bank may have other entries in the same places, so choices made for the old one must not
  // steer its variations.
  std::fill(std::begin(bank->history), std::end(bank->history), kNoVariationYet);
  return 0;
}

std::int32_t CSeManager::UnregisterBank(std::uint32_t category, std::uint32_t slot) {
  SSeBankWork work{this, category, slot, nullptr, 0, nullptr, 0};
  return device_->Execute(&CSeManagerWork::Unregister, &work);
}

// Stops the bank's sounds until a pass over the active list finds none, and only then drops the
// pointers, because voices may still read the sample data. It has no overall time limit and can
// block for as long as a sound of this bank stays active.
std::int32_t CSeManager::UnregisterBankOnDevice(std::uint32_t category, std::uint32_t slot) {
  SSeBankSlot* bank = FindSlot(category, slot);
  if (bank == nullptr) return kObslInvalidArgument;
  while (StopBank(category, slot) > 0) WaitForPass();
  bank->header = nullptr;
  bank->data = nullptr;
  bank->header_size = 0;
  bank->data_size = 0;
  return 0;
}

// Gives the audio engine time to finish a pass, at most 100 ms in five steps of 20. It promises
// nothing about the outcome, so the caller looks again.
void CSeManager::WaitForPass() {
  constexpr plat::os::DWORD kStep = 20;
  constexpr plat::os::DWORD kLongest = 100;
  const std::uint64_t passes = device_->PassCount();
  for (plat::os::DWORD waited = 0; waited < kLongest; waited += kStep) {
    const plat::os::DWORD result = plat::os::WaitForSingleObject(device_->PassEvent(), kStep);
    if (result != plat::os::WAIT_TIMEOUT) return;  // signalled, or the wait failed
    // The pass counter is compared after each timeout, so a pass that ended without this wait
    // seeing the event still ends it.
    if (device_->PassCount() != passes) return;
  }
}

// Returns how many sounds it found, not how many are left: sounds freed by the sweep below still
// count. A caller that wants the bank silent must therefore repeat the call until it returns 0.
std::int32_t CSeManager::StopBank(std::uint32_t category, std::uint32_t slot) {
  if (FindSlot(category, slot) == nullptr) return 0;
  const SListener listener = device_->Listener();
  const std::uint32_t now = device_->Now();
  std::int32_t stopped = 0;
  for (SSeSound* sound = active_sounds_.nodes.Head(); sound != nullptr; sound = sound->next) {
    if (SoundCategoryIndex(*sound) != category || ((sound->key >> 8) & 0xFF) != slot) continue;
    sound->flags |= kSoundStopRequested;
    // No fade, and changes committed at once, since the caller is about to give up the sample
    // data.
    sound->stop_fade_time = 0;
    sound->UpdateSound(*device_, now, listener, plat::audio::XAUDIO2_COMMIT_NOW);
    ++stopped;
  }
  // Frees the sounds that have ended. It has to wait until the loop is over, because freeing a
  // sound moves it to another list and the loop follows its links.
  Sweep(now, plat::audio::XAUDIO2_COMMIT_NOW, listener);
  return stopped;
}

template <class Match>
bool CSeManager::LimitSounds(std::uint32_t limit, bool keep_old, Match matches) {
  std::uint32_t seen = 0;
  for (SSeSound* sound = active_sounds_.nodes.Tail(); sound != nullptr; sound = sound->prev) {
    if (!matches(*sound) || ++seen < limit) continue;
    if (keep_old) return false;
    for (SSeSound* older = sound; older != nullptr; older = older->prev) {
      // Only asks for the stop, so the sound stays on the active list and can fade out.
      if (matches(*older)) older->flags |= kSoundStopRequested;
    }
    break;
  }
  return true;
}

// Makes room by freeing the category's lowest sound, the oldest among equals, at once and without
// a fade. With a limit of 2, two sounds playing and a lowest priority of 40, a new sound of 39 is
// refused; one of 40 replaces the old sound unless keep_old is set. A limit of 0 lets everything
// in.
bool CSeManager::CategoryAllows(SSeCategory& category, std::uint16_t priority, bool keep_old) {
  if (category.limit == 0) return true;
  while (category.count >= category.limit) {
    SSeSound* lowest = nullptr;
    for (SSeSound* sound = active_sounds_.nodes.Head(); sound != nullptr; sound = sound->next) {
      if (SoundCategoryIndex(*sound) != category.index) continue;
      if (lowest == nullptr || sound->priority < lowest->priority) lowest = sound;
    }
    // The count comes from the last sweep plus later starts and can exceed what is on the list;
    // with no sound left to free, the loop must end here.
    if (lowest == nullptr) return true;
    // Priority decides only when the count is exactly at the limit. Above it, as after the limit
    // was lowered, sounds are freed first whatever the new one's priority.
    if (category.count == category.limit &&
        (priority < lowest->priority || (keep_old && priority <= lowest->priority))) {
      return false;
    }
    Free(lowest);
    --category.count;
  }
  return true;
}

// Goes through the active list in starting order, oldest first, and stops as soon as enough voices
// are free. Sounds without a playing voice go regardless of priority; others go when their
// priority is below the new one's, or equal to it without keep_old.
bool CSeManager::StealVoices(std::uint32_t needed, std::uint16_t priority, bool keep_old) {
  SSeSound* sound = active_sounds_.nodes.Head();
  while (sound != nullptr && free_voices_.count < needed) {
    // Read before Free, which moves the sound to the free list and rewrites its links.
    SSeSound* next = sound->next;
    if (!sound->HasPlayingVoice()) {
      Free(sound);
    } else if (!(sound->priority > priority || (keep_old && sound->priority == priority))) {
      SSeCategory& category = categories_[SoundCategoryIndex(*sound)];
      // Keeps the count right for further plays before the next sweep. The test stops an unsigned
      // 0 from wrapping to 255.
      if (category.count > 0) --category.count;
      Free(sound);
    }
    sound = next;
  }
  return free_voices_.count >= needed;
}

// Marks the tracks a play will use, one voice for each. Entries that do not vary play all their
// tracks together; the others pick one variation and remember it in the slot's history. Fails when
// no track carries the chosen variation.
std::int32_t CSeManager::SelectTracks(const SWaveEntry& entry, const std::uint8_t* entry_record,
                                      std::uint8_t entry_index, SSeBankSlot& slot,
                                      TrackMask* tracks) {
  tracks->reset();
  // Without an explicit count, each track is a variation of its own.
  const std::uint32_t variations =
      entry.variation_count != 0 ? entry.variation_count : entry.track_count;
  if ((entry.flags & kEntryOneVariation) == 0 || variations <= 1) {
    for (std::uint32_t j = 0; j < entry.track_count; ++j) tracks->set(j);
    return 0;
  }
  // Entries from 128 on keep no history and read it as 0.
  const std::uint32_t last = entry_index < kNamedEntries ? slot.history[entry_index] : 0;
  const auto top = static_cast<std::int32_t>(variations) - 1;
  std::uint32_t choice = 0;
  switch (entry.flags & kEntryVariationMode) {
    case kVariationRandom:
      choice = static_cast<std::uint32_t>(random_.RandomInt(0, top));
      break;
    case kVariationRandomNoRepeat:
      if (last == kNoVariationYet) {
        choice = static_cast<std::uint32_t>(random_.RandomInt(0, top));
      } else {
        std::uint32_t step = last;
        // Steps past the last choice by a random amount short of a full circle. With 4 variations
        // and a last choice of 1, step is 1 to 3 and the choice 2, 3 or 0, never 1. With 2
        // variations the step stays at last, so the two alternate.
        if (variations > 2) step += static_cast<std::uint32_t>(random_.RandomInt(0, top - 1));
        choice = (step + 1) % variations;
      }
      break;
    case kVariationSequence:
      // Starts at 0 and wraps: with 3 variations the order is 0, 1, 2, 0.
      choice = last == kNoVariationYet ? 0 : (last + 1) % variations;
      break;
    default:  // always the first
      choice = 0;
      break;
  }
  if (entry_index < kNamedEntries) slot.history[entry_index] = static_cast<std::uint8_t>(choice);
  if (entry.variation_count == 0) {
    tracks->set(choice);
    return 0;
  }
  // An explicit variation count: every track whose variation number is the choice.
  for (std::uint32_t j = 0; j < entry.track_count; ++j) {
    if (ReadTrack(TrackRecord(entry_record, j)).variation == choice) tracks->set(j);
  }
  return tracks->any() ? 0 : kObslStartFailed;
}

// Checks run from the narrowest limit to the widest: entry, group, category, then free voices. A
// play refused by one of the first three returns 0, as a started one does, so 0 does not prove
// that a sound exists. The bank lookup comes first because it also proves the category index
// valid.
std::int32_t CSeManager::Play(const SSeRequest& request, bool is_3d) {
  SSeBankSlot* slot = FindSlot(request.category, request.slot);
  if (slot == nullptr || slot->header == nullptr) return kObslInvalidArgument;
  const std::uint8_t* entry_record = EntryRecord(slot->header, request.entry);
  if (entry_record == nullptr) return kObslInvalidArgument;
  SSeCategory& category = categories_[request.category];
  const SWaveEntry entry = ReadEntry(entry_record);
  const bool keep_old = (entry.flags & kEntryKeepOld) != 0;
  const std::uint32_t key = SoundKey(request.category, request.slot, request.entry, request.note);

  if (entry.instance_limit != 0 &&
      !LimitSounds(entry.instance_limit, keep_old, [key](const SSeSound& sound) {
        // Leaves out the key's top byte, so sounds that differ only there share one limit.
        return (sound.key & 0xFFFFFF) == (key & 0xFFFFFF);
      })) {
    return 0;
  }
  if (entry.group != 0 && entry.group_limit != 0 &&
      !LimitSounds(entry.group_limit, keep_old, [key, &entry](const SSeSound& sound) {
        // Groups are counted within one bank: the low 16 bits hold category and slot, so the same
        // group number elsewhere does not count.
        return (sound.key & 0xFFFF) == (key & 0xFFFF) && sound.group == entry.group;
      })) {
    return 0;
  }
  // Three parts add up, so the sum is kept in 16 bits; 200 + 30 + 100 = 330 would not fit in a
  // byte.
  const auto priority = static_cast<std::uint16_t>(entry.priority + BankPriorityBias(slot->header) +
                                                   category.priority_bias);
  if (!CategoryAllows(category, priority, keep_old)) return 0;
  if (entry.track_count == 0) return kObslInvalidArgument;

  TrackMask tracks;
  if (const std::int32_t selected =
          SelectTracks(entry, entry_record, request.entry, *slot, &tracks);
      selected != 0) {
    return selected;
  }
  const auto needed = static_cast<std::uint32_t>(tracks.count());
  if (free_voices_.count < needed && !StealVoices(needed, priority, keep_old)) {
    return kObslStartFailed;
  }
  SSeSound* sound = Allocate(needed, request.id);
  if (sound == nullptr) return kObslStartFailed;
  // An output of 0 in the request means the bank's own.
  const std::uint8_t output = request.output != 0 ? request.output : slot->output;
  if (plat::audio::FAILED(sound->StartSound(random_, tracks, category, request, is_3d, output))) {
    // Returns the sound and its voices to the pools; without this each failed start would shrink
    // them.
    Free(sound);
    return kObslStartFailed;
  }
  // Counted now so that other plays before the next sweep see this sound against the category's
  // limit.
  category.CountOne();
  if (is_3d) {
    sound->emitter.position = {request.position.x, request.position.y, request.position.z, 0.0f};
    sound->emitter.velocity = {request.velocity.x, request.velocity.y, request.velocity.z, 0.0f};
    if ((request.flags & kRequestDistances) != 0) {
      sound->emitter.inner_distance = request.inner_distance;
      sound->emitter.outer_distance = request.outer_distance;
      sound->emitter.scale_flag = false;
    }
  }
  sound->flags |= kSoundStartPending;
  return 0;
}

// Both pools are checked before anything is taken, so a failure leaves them unchanged. The new
// sound joins its id's bucket and the end of the active list, which keeps that list in starting
// order, as LimitSounds and StealVoices rely on.
SSeSound* CSeManager::Allocate(std::uint32_t voices, std::uint32_t id) {
  if (free_voices_.count < voices) return nullptr;
  SSeSound* sound = free_sounds_.nodes.Head();
  if (sound == nullptr) return nullptr;
  free_sounds_.Unlink(sound);
  sound->id = id;
  SSeSound*& bucket = id_buckets_[id % kIdBuckets];
  sound->same_id_next = bucket;
  bucket = sound;
  sound->voices = nullptr;
  for (std::uint32_t i = 0; i < voices; ++i) {
    CSeVoice* voice = free_voices_.nodes.Head();
    free_voices_.Unlink(voice);
    voice->chain = sound->voices;  // the last taken leads the chain
    sound->voices = voice;
  }
  active_sounds_.PushBack(sound);
  return sound;
}

// Takes the sound out of its id bucket and the active list and gives back its voices. It changes
// list links, so a loop over sounds must read the next one before calling it.
void CSeManager::Free(SSeSound* sound) {
  sound->ReleaseSound();
  // The chain link is read before it is cleared, as it is the only way to the remaining voices.
  for (CSeVoice* voice = sound->voices; voice != nullptr;) {
    CSeVoice* next = voice->chain;
    voice->chain = nullptr;
    free_voices_.PushBack(voice);
    voice = next;
  }
  sound->voices = nullptr;
  sound->flags = 0;
  // Walks the links rather than the sounds, so removing the first of a bucket needs no special
  // case. The id must not have changed since Allocate, or the wrong bucket is searched.
  for (SSeSound** link = &id_buckets_[sound->id % kIdBuckets]; *link != nullptr;
       link = &(*link)->same_id_next) {
    if (*link == sound) {
      *link = sound->same_id_next;
      break;
    }
  }
  sound->same_id_next = nullptr;
  active_sounds_.Unlink(sound);
  free_sounds_.PushBack(sound);
}

// Applies to each sound with the request's key and id; the ids must be compared because a bucket
// holds all ids with the same remainder. Finding no sound is no error. Gain, pitch and similar
// values are flagged only when they differ, to spare needless work in UpdateSound.
std::int32_t CSeManager::Update(const SSeRequest& request, std::uint32_t bits) {
  if (request.category >= category_count_) return kObslInvalidArgument;
  const std::uint32_t key = SoundKey(request.category, request.slot, request.entry, request.note);
  for (SSeSound* sound = id_buckets_[request.id % kIdBuckets]; sound != nullptr;
       sound = sound->same_id_next) {
    if (sound->key != key || sound->id != request.id) continue;
    if ((bits & kActionVolume) != 0 && sound->volume != request.volume) {
      sound->volume = request.volume;
      sound->flags |= kSoundGainChanged;
    }
    if ((bits & kActionPitch) != 0 && sound->pitch != request.pitch) {
      sound->pitch = request.pitch;
      sound->flags |= kSoundPitchChanged;
    }
    // The pan travels in the x of the position, so a request cannot carry both independently.
    if ((bits & kActionPan) != 0 && sound->pan != request.position.x) {
      sound->pan = request.position.x;
      sound->flags |= kSoundPanChanged;
    }
    if ((bits & kActionPosition) != 0) {
      sound->emitter.position = {request.position.x, request.position.y, request.position.z, 0.0f};
    }
    if ((bits & kActionVelocity) != 0) {
      sound->emitter.velocity = {request.velocity.x, request.velocity.y, request.velocity.z, 0.0f};
    }
    // The two distances are taken only as a pair, so an inner distance never meets an outer one
    // from an earlier setting.
    if ((bits & (kActionInnerDistance | kActionOuterDistance)) ==
        (kActionInnerDistance | kActionOuterDistance)) {
      sound->emitter.inner_distance = request.inner_distance;
      sound->emitter.outer_distance = request.outer_distance;
      sound->emitter.scale_flag = false;
    }
    if ((bits & kActionCutoff) != 0 && sound->cutoff != request.cutoff) {
      sound->cutoff = request.cutoff;
      sound->flags |= kSoundCutoffChanged;
    }
    if ((bits & kActionSendLevel) != 0 && sound->send_level != request.send_level) {
      sound->send_level = request.send_level;
      sound->flags |= kSoundSendLevelChanged;
    }
    // Pause and resume cancel each other, so at most one is pending. When both bits arrive
    // together, resume is handled last and wins.
    if ((bits & kActionPause) != 0) {
      sound->flags = static_cast<std::uint16_t>((sound->flags | kSoundPauseRequested) &
                                                ~kSoundResumeRequested);
    }
    if ((bits & kActionResume) != 0) {
      sound->flags = static_cast<std::uint16_t>((sound->flags | kSoundResumeRequested) &
                                                ~kSoundPauseRequested);
    }
  }
  return 0;
}

// Marks the matching sounds; the stop itself happens when they are next updated. An immediate stop
// takes precedence over a timed one, and with neither flag the sound keeps the fade time it
// already has.
std::int32_t CSeManager::Stop(const SSeRequest& request, std::uint32_t stop_flags,
                              std::uint32_t fade_ms) {
  const std::uint32_t key = SoundKey(request.category, request.slot, request.entry, request.note);
  for (SSeSound* sound = id_buckets_[request.id % kIdBuckets]; sound != nullptr;
       sound = sound->same_id_next) {
    if (sound->key != key || sound->id != request.id) continue;
    sound->flags |= kSoundStopRequested;
    if ((stop_flags & kStopNow) != 0) {
      sound->stop_fade_time = 0;
    } else if ((stop_flags & kStopWithTime) != 0) {
      sound->stop_fade_time = fade_ms;
    }
  }
  return 0;
}

// Carries out one record's pending actions and clears them, so each is done once. Update bits that
// come with a play are not applied separately, as Play receives the whole request.
void CSeManager::ProcessRequest(SSeRequestRecord& record) {
  if ((record.action & kActionPlay) != 0) {
    // Returns before the action is cleared, so the play is tried again on each update until the
    // hold bit is gone.
    if ((record.action & kActionHold) != 0) return;  // stays pending
    // A stop asked in the same frame as the play cancels it: nothing starts.
    if ((record.action & kActionStop) == 0 &&
        Play(record.request, (record.state & kRecord3D) != 0) == 0) {
      record.state |= kRecordStarted;
    }
  } else {
    Update(record.request, record.action & kActionUpdateMask);
    if ((record.action & kActionStop) != 0) {
      Stop(record.request, record.stop_flags, record.stop_fade_time);
    }
  }
  record.action = 0;
}

// Changes only the fields named in the mask, and checks all of them first, so a bad value leaves
// the category untouched. The volume reaches the sounds in the next Frame, through the dirty mark.
std::int32_t CSeManager::SetCategory(std::uint32_t index, const SSeCategorySettings& settings,
                                     std::uint32_t mask) {
  if (index >= category_count_) return kObslInvalidArgument;
  if (((mask & kCategoryBias) != 0 && settings.priority_bias > 100) ||
      ((mask & kCategoryLimit) != 0 && settings.limit > voice_count_) ||
      ((mask & kCategoryVolume) != 0 && !(settings.volume >= 0.0f && settings.volume <= 1.0f))) {
    return kObslInvalidArgument;
  }
  SSeCategory& category = categories_[index];
  if ((mask & kCategoryBias) != 0) category.priority_bias = settings.priority_bias;
  if ((mask & kCategoryLimit) != 0) category.limit = settings.limit;
  if ((mask & kCategoryVolume) != 0 && category.volume != settings.volume) {
    category.volume = settings.volume;
    category.dirty = 1;
  }
  return 0;
}

std::int32_t CSeManager::GetCategory(std::uint32_t index, SSeCategorySettings* settings) const {
  if (index >= category_count_ || settings == nullptr) return kObslInvalidArgument;
  settings->priority_bias = categories_[index].priority_bias;
  settings->limit = categories_[index].limit;
  settings->volume = categories_[index].volume;
  return 0;
}

// Marks only categories whose value really changes, so Frame skips the others.
void CSeManager::SetEffectiveVolumes(float value) {
  for (std::uint32_t c = 0; c < category_count_; ++c) {
    SSeCategory& category = categories_[c];
    if (category.effective_volume != value) {
      category.effective_volume = value;
      category.dirty = 1;
    }
  }
}

std::int32_t CSeManager::SetMasterVolume(float volume, std::uint32_t time_ms) {
  SSeVolumeWork work{this, volume, time_ms, false};
  return device_->Execute(&CSeManagerWork::MasterVolume, &work);
}

// Starts the fade; Frame gives it its start time and moves it on. While muted the ramp still runs,
// but the categories stay at 0.
std::int32_t CSeManager::SetMasterVolumeOnDevice(float volume, std::uint32_t time_ms) {
  master_.Start(time_ms, volume);
  SetEffectiveVolumes(muted_ ? 0.0f : master_.current);
  return 0;
}

std::int32_t CSeManager::SetMute(bool on) {
  SSeVolumeWork work{this, 0.0f, 0, on};
  return device_->Execute(&CSeManagerWork::Mute, &work);
}

// Takes effect at once instead of at the next Frame. Unmuting uses the master ramp's present
// value, so a fade that ran on during the mute is picked up where it has got to.
std::int32_t CSeManager::SetMuteOnDevice(bool on) {
  if (on == muted_) return 0;
  muted_ = on;
  for (std::uint32_t c = 0; c < category_count_; ++c) {
    categories_[c].effective_volume = on ? 0.0f : master_.current;
  }
  for (SSeSound* sound = active_sounds_.nodes.Head(); sound != nullptr; sound = sound->next) {
    const SSeCategory& category = categories_[SoundCategoryIndex(*sound)];
    sound->ApplySoundGain(category.effective_volume * category.volume,
                          plat::audio::XAUDIO2_COMMIT_NOW);
  }
  // The gains just applied include each category's own volume, so a change still waiting for Frame
  // has been covered as well.
  for (std::uint32_t c = 0; c < category_count_; ++c) categories_[c].dirty = 0;
  return 0;
}

// Either output pointer may be null when it is not wanted. An empty slot succeeds and gives null
// blocks.
std::int32_t CSeManager::GetBankBlocks(std::uint32_t category, std::uint32_t slot,
                                       const std::uint8_t** header,
                                       const std::uint8_t** data) const {
  const SSeBankSlot* bank = FindSlot(category, slot);
  if (bank == nullptr) return kObslInvalidArgument;
  if (header != nullptr) *header = bank->header;
  if (data != nullptr) *data = bank->data;
  return 0;
}

std::int32_t CSeManager::GetBankOutput(std::uint32_t category, std::uint32_t slot,
                                       std::uint8_t* output) const {
  const SSeBankSlot* bank = FindSlot(category, slot);
  if (bank == nullptr || output == nullptr) return kObslInvalidArgument;
  *output = bank->output;
  return 0;
}

// Play reads this when a sound starts, so sounds already playing keep their output. Registering a
// bank replaces the value with the one from its header.
std::int32_t CSeManager::SetBankOutput(std::uint32_t category, std::uint32_t slot,
                                       std::uint8_t output) {
  SSeBankSlot* bank = FindSlot(category, slot);
  if (bank == nullptr) return kObslInvalidArgument;
  bank->output = output;
  return 0;
}

// The fraction is cut off, not rounded: 1.2345 seconds gives 1234.
std::int32_t CSeManager::GetEntryLength(std::uint32_t category, std::uint32_t slot,
                                        std::uint32_t entry, std::uint32_t* ms) const {
  const std::uint8_t* record = FindEntry(category, slot, entry);
  if (record == nullptr || ms == nullptr) return kObslInvalidArgument;
  *ms = static_cast<std::uint32_t>(EntrySeconds(record) * 1000.0f);
  return 0;
}

// The buffer must hold kEntryNameCapacity characters. Longer names are cut to leave room for the
// terminator, and an entry without a name gives an empty string.
std::int32_t CSeManager::GetEntryName(std::uint32_t category, std::uint32_t slot,
                                      std::uint32_t entry, char* name) const {
  if (FindEntry(category, slot, entry) == nullptr || name == nullptr) return kObslInvalidArgument;
  const char* text = EntryName(FindSlot(category, slot)->header, entry);
  const std::size_t length =
      text != nullptr ? strnlen(text, kEntryNameCapacity - 1) : std::size_t{0};
  std::memcpy(name, text != nullptr ? text : "", length);
  name[length] = '\0';
  return 0;
}

std::int32_t CSeManager::GetEntryName(std::uint32_t category, std::uint32_t slot,
                                      std::uint32_t entry, char16_t* name) const {
  if (FindEntry(category, slot, entry) == nullptr || name == nullptr) return kObslInvalidArgument;
  const char* text = EntryName(FindSlot(category, slot)->header, entry);
  std::size_t length = 0;
  for (; text != nullptr && text[length] != '\0' && length < kEntryNameCapacity - 1; ++length) {
    // Goes through an unsigned byte because char may be signed, and a character such as 0xE9 would
    // otherwise turn into a large value.
    name[length] =
        static_cast<char16_t>(plat::text::Cp1252ToUnicode(static_cast<std::uint8_t>(text[length])));
  }
  name[length] = u'\0';
  return 0;
}

std::int32_t CSeManager::GetEntryGroup(std::uint32_t category, std::uint32_t slot,
                                       std::uint32_t entry, std::uint8_t* group) const {
  const std::uint8_t* record = FindEntry(category, slot, entry);
  if (record == nullptr || group == nullptr) return kObslInvalidArgument;
  *group = ReadEntry(record).group;
  return 0;
}

// A missing entry gets its own state instead of failing the call, so one bad number does not spoil
// the answers for the rest.
std::int32_t CSeManager::GetLoopStates(std::uint32_t category, std::uint32_t slot,
                                       const std::uint32_t* entries, std::uint32_t count,
                                       std::uint8_t* states) const {
  const SSeBankSlot* bank = FindSlot(category, slot);
  if (bank == nullptr || bank->header == nullptr || entries == nullptr || states == nullptr) {
    return kObslInvalidArgument;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* record = EntryRecord(bank->header, entries[i]);
    states[i] = record == nullptr                   ? kEntryMissing
                : LoopsEndlessly(ReadEntry(record)) ? kEntryEndless
                                                    : kEntryEnds;
  }
  return 0;
}

// Fills one byte per sound index from first on: with first 32 and length 32, sound 40 sets
// buffer[8]. All the other bytes are 0.
void CSeManager::ActiveMap(std::uint8_t* buffer, std::uint32_t length, std::uint32_t first) const {
  std::fill(buffer, buffer + length, std::uint8_t{0});
  for (const SSeSound* sound = active_sounds_.nodes.Head(); sound != nullptr; sound = sound->next) {
    // The lower bound is tested first, because the unsigned subtraction would wrap for a smaller
    // index.
    if (sound->index >= first && sound->index - first < length && sound->HasPlayingVoice()) {
      buffer[sound->index - first] = 1;
    }
  }
}

// Updates all active sounds, counts those still playing for each category afresh and frees the
// rest. Starting again from 0 clears any drift in the counts kept by Play and StealVoices.
void CSeManager::Sweep(std::uint32_t now, std::uint32_t operation_set, const SListener& listener) {
  for (std::uint32_t c = 0; c < category_count_; ++c) categories_[c].count = 0;
  SSeSound* sound = active_sounds_.nodes.Head();
  while (sound != nullptr) {
    SSeSound* next = sound->next;
    sound->UpdateSound(*device_, now, listener, operation_set);
    if (sound->HasPlayingVoice()) {
      categories_[SoundCategoryIndex(*sound)].CountOne();
    } else {
      Free(sound);
    }
    sound = next;
  }
}

// One step of the manager: master fade first, then category gains, then the sounds, so a volume
// change reaches the voices in the same frame.
void CSeManager::Frame() {
  if (sounds_ == nullptr) return;
  const std::uint32_t now = device_->Now();
  // A fade started since the last frame is still held and begins now, so the time it spent waiting
  // does not shorten it.
  if (master_.held) master_.Resume(now);
  if (master_.Step(now)) SetEffectiveVolumes(muted_ ? 0.0f : master_.current);
  for (std::uint32_t c = 0; c < category_count_; ++c) {
    SSeCategory& category = categories_[c];
    if (category.dirty == 0) continue;
    const float gain = category.effective_volume * category.volume;
    for (SSeSound* sound = active_sounds_.nodes.Head(); sound != nullptr; sound = sound->next) {
      // Sounds that already have this gain are left alone and cause no voice change.
      if (SoundCategoryIndex(*sound) != c || sound->category_gain == gain) continue;
      sound->category_gain = gain;
      sound->flags |= kSoundGainChanged;
    }
    category.dirty = 0;
  }
  const std::uint32_t operation_set = device_->NextOperationSet();
  const SListener listener = device_->Listener();
  for (SSeSound* sound = active_sounds_.nodes.Head(); sound != nullptr; sound = sound->next) {
    sound->UpdateSound(*device_, now, listener, operation_set);
  }
  Sweep(now, operation_set, listener);
  if (plat::audio::IXAudio2* engine = device_->AcquireEngine(); engine != nullptr) {
    // Changes made under this operation set wait in the engine until committed here, so they take
    // effect together.
    engine->CommitChanges(operation_set);
    engine->Release();
  }
}

// The generation fills the handle's upper 16 bits and the id the lower: generation 1 and id 5 give
// 0x00010005. Generations whose low 16 bits are 0 are skipped, so a handle is never 0, even for id
// 0. Handles repeat after 65535 generations.
void CSeManager::NewHandle(SSeRequestRecord& record) {
  do {
    ++handle_generation_;
  } while ((handle_generation_ & 0xFFFF) == 0);
  record.handle = handle_generation_ << 16 | (record.request.id & 0xFFFF);
  record.state = kRecordNewHandle;
  record.action = 0;
}

// Stores emitter values in the request and notes which ones changed, so the next device update
// passes on just those.
void CSeManager::SetRequestEmitter(SSeRequestRecord& record, const SEmitter& emitter,
                                   std::uint32_t mask) {
  if ((mask & 0x1) != 0) {
    record.request.position = emitter.position;
    record.action |= kActionPosition;
  }
  if ((mask & 0x2) != 0) {
    record.request.velocity = emitter.velocity;
    record.action |= kActionVelocity;
  }
  if ((mask & 0xC) == 0xC) {
    record.request.inner_distance = emitter.inner_distance;
    record.request.outer_distance = emitter.outer_distance;
    record.action |= kActionInnerDistance | kActionOuterDistance;
    // A play that has yet to start takes its distances from the request, and Play uses them only
    // with this flag.
    if ((record.action & kActionPlay) != 0) record.request.flags |= kRequestDistances;
  }
}

// The list links the record itself, not a copy, so it must stay alive until RemoveRequest has
// returned.
void CSeManager::AddRequest(SSeRequestRecord* record) {
  requests_lock_.Enter();
  requests_.PushBack(record);
  requests_lock_.Leave();
}

void CSeManager::RemoveRequest(SSeRequestRecord* record) {
  requests_lock_.Enter();
  requests_.Unlink(record);
  requests_lock_.Leave();
}

// The lock is held for the whole walk, so no record can leave the list under it. It is released
// before Frame, which touches only sounds and categories, so callers adding or removing requests
// do not wait for the voice updates.
void CSeManager::OnDeviceUpdate(std::uint32_t /*now*/) {
  requests_lock_.Enter();
  for (SSeRequestRecord* record = requests_.Head(); record != nullptr; record = record->next) {
    if (record->action != 0) ProcessRequest(*record);
  }
  requests_lock_.Leave();
  Frame();
}

}  // namespace obsl::impl::se
