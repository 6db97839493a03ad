// The sound-effect manager: fixed pools of sounds and voices and a table of categories with
// their bank slots, all in one block given at start-up. Once per device frame it plays,
// updates and stops the pending requests, then advances every sound and frees the finished
// ones; all voice changes of a frame go out under one operation set, committed at its end.
// Starting and stopping, bank registration, the master volume and mute run through the
// device's executor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/intrusive_list.h"
#include "platform/os/critical_section.h"
#include "sound/device_core.h"
#include "sound/ramp.h"
#include "sound/se/se_category.h"
#include "sound/se/se_random.h"
#include "sound/se/se_request.h"
#include "sound/se/se_sound.h"
#include "sound/se/se_voice.h"

namespace obsl::impl::se {

struct SSeManagerConfig {
  std::uint32_t categories = 1;          // 1..64
  std::uint32_t slots_per_category = 1;  // 1..16
  std::uint32_t voices = 1;              // 1..128, also the number of sounds
};

struct SSeCategorySettings {
  std::uint8_t priority_bias = 0;  // at most 100
  std::uint8_t limit = 0;          // at most the voice count; 0 = no limit
  float volume = 1.0f;             // 0..1
};

// SetCategory's mask.
inline constexpr std::uint32_t kCategoryBias = 0x1;
inline constexpr std::uint32_t kCategoryLimit = 0x2;
inline constexpr std::uint32_t kCategoryVolume = 0x4;

// Loop states of GetLoopStates.
inline constexpr std::uint8_t kEntryEndless = 1;
inline constexpr std::uint8_t kEntryEnds = 0;
inline constexpr std::uint8_t kEntryMissing = 255;

inline constexpr std::size_t kEntryNameCapacity = 256;

// A list of pool nodes with its count.
template <class T>
struct SSeList {
  obgl::IntrusiveList<T> nodes;
  std::uint32_t count = 0;

  void PushBack(T* node) {
    nodes.PushBack(node);
    ++count;
  }
  void Unlink(T* node) {
    nodes.Unlink(node);
    --count;
  }
  void Reset() {
    nodes.Reset();
    count = 0;
  }
};

class CSeManager final : public IObslDeviceClient {
 public:
  explicit CSeManager(CObslDeviceCore* device);
  ~CSeManager();
  CSeManager(const CSeManager&) = delete;
  CSeManager& operator=(const CSeManager&) = delete;

  // Bytes Init needs, in a block aligned to 16 bytes.
  static std::size_t MemorySize(const SSeManagerConfig& config);
  // kObslInvalidArgument for a value out of range or null memory; 1 when already started.
  std::int32_t Init(const SSeManagerConfig& config, void* memory);
  // Stops and destroys every voice; the block may be freed afterwards.
  std::int32_t Shutdown();

  // Checks the bank's two blocks (CheckWaveBank) and keeps them in the slot, which is emptied
  // first: kObslWrongBankMagic, kObslInvalidArgument for a null block, a position out of
  // range or a damaged bank.
  std::int32_t RegisterBank(std::uint32_t category, std::uint32_t slot, const std::uint8_t* header,
                            std::size_t header_size, const std::uint8_t* data,
                            std::size_t data_size);
  // Stops the bank's sounds until none is left (waiting for a mixer pass between tries), then
  // empties the slot; the blocks may be freed afterwards.
  std::int32_t UnregisterBank(std::uint32_t category, std::uint32_t slot);
  // Stops every sound of the bank at once; returns how many.
  std::int32_t StopBank(std::uint32_t category, std::uint32_t slot);

  // 0 when played or refused by a limit; kObslInvalidArgument for a bad address or an entry
  // without tracks; kObslStartFailed when no sound or voice can be had.
  std::int32_t Play(const SSeRequest& request, bool is_3d);
  std::int32_t Update(const SSeRequest& request, std::uint32_t bits);
  std::int32_t Stop(const SSeRequest& request, std::uint32_t stop_flags, std::uint32_t fade_ms);
  void ProcessRequest(SSeRequestRecord& record);

  std::int32_t SetCategory(std::uint32_t index, const SSeCategorySettings& settings,
                           std::uint32_t mask);
  std::int32_t GetCategory(std::uint32_t index, SSeCategorySettings* settings) const;
  std::int32_t SetMasterVolume(float volume, std::uint32_t time_ms);
  std::int32_t SetMute(bool on);

  std::int32_t GetBankBlocks(std::uint32_t category, std::uint32_t slot,
                             const std::uint8_t** header, const std::uint8_t** data) const;
  std::int32_t GetBankOutput(std::uint32_t category, std::uint32_t slot,
                             std::uint8_t* output) const;
  std::int32_t SetBankOutput(std::uint32_t category, std::uint32_t slot, std::uint8_t output);
  std::int32_t GetEntryLength(std::uint32_t category, std::uint32_t slot, std::uint32_t entry,
                              std::uint32_t* ms) const;
  // Fills kEntryNameCapacity bytes (or characters): the name, empty without one.
  std::int32_t GetEntryName(std::uint32_t category, std::uint32_t slot, std::uint32_t entry,
                            char* name) const;
  std::int32_t GetEntryName(std::uint32_t category, std::uint32_t slot, std::uint32_t entry,
                            char16_t* name) const;
  std::int32_t GetEntryGroup(std::uint32_t category, std::uint32_t slot, std::uint32_t entry,
                             std::uint8_t* group) const;
  // For each entry index: kEntryEndless, kEntryEnds or kEntryMissing.
  std::int32_t GetLoopStates(std::uint32_t category, std::uint32_t slot,
                             const std::uint32_t* entries, std::uint32_t count,
                             std::uint8_t* states) const;
  // buffer[i] = 1 for every playing sound of index first + i, else 0.
  void ActiveMap(std::uint8_t* buffer, std::uint32_t length, std::uint32_t first) const;

  // The per-frame update: master volume, category gains, every sound, the sweep, the commit.
  void Frame();

  // The device's request records: a new handle (state 0x80, no action), and the emitter's
  // fields by mask (1 position, 2 velocity, 4 and 8 together the distances).
  void NewHandle(SSeRequestRecord& record);
  static void SetRequestEmitter(SSeRequestRecord& record, const SEmitter& emitter,
                                std::uint32_t mask);
  // Records the frame works through; their fields change only under RequestLock.
  void AddRequest(SSeRequestRecord* record);
  void RemoveRequest(SSeRequestRecord* record);
  plat::os::CriticalSection& RequestLock() { return requests_lock_; }

  // Every request with an action, then the frame (the device's update).
  void OnDeviceUpdate(std::uint32_t now) override;

  std::uint32_t ActiveSounds() const { return active_sounds_.count; }
  std::uint32_t FreeVoices() const { return free_voices_.count; }
  const SSeSound* FirstActiveSound() const { return active_sounds_.nodes.Head(); }
  const SSeCategory* Category(std::uint32_t index) const;

 private:
  friend class CSeManagerWork;

  std::int32_t InitOnDevice(const SSeManagerConfig& config, void* memory);
  std::int32_t ShutdownOnDevice();
  std::int32_t RegisterBankOnDevice(std::uint32_t category, std::uint32_t slot,
                                    const std::uint8_t* header, std::size_t header_size,
                                    const std::uint8_t* data, std::size_t data_size);
  std::int32_t UnregisterBankOnDevice(std::uint32_t category, std::uint32_t slot);
  std::int32_t SetMasterVolumeOnDevice(float volume, std::uint32_t time_ms);
  std::int32_t SetMuteOnDevice(bool on);

  SSeBankSlot* FindSlot(std::uint32_t category, std::uint32_t slot) const;
  const std::uint8_t* FindEntry(std::uint32_t category, std::uint32_t slot,
                                std::uint32_t entry) const;
  // Stops the n-th newest sound that `matches` and every older one; false when the keep-old
  // flag drops the request instead.
  template <class Match>
  bool LimitSounds(std::uint32_t limit, bool keep_old, Match matches);
  bool CategoryAllows(SSeCategory& category, std::uint16_t priority, bool keep_old);
  bool StealVoices(std::uint32_t needed, std::uint16_t priority, bool keep_old);
  // The tracks a play starts: all, or those of one variation chosen by the entry's mode;
  // kObslStartFailed when no track has the chosen variation.
  std::int32_t SelectTracks(const SWaveEntry& entry, const std::uint8_t* entry_record,
                            std::uint8_t entry_index, SSeBankSlot& slot, TrackMask* tracks);
  // Takes a free sound with `voices` free voices, filed under the request id.
  SSeSound* Allocate(std::uint32_t voices, std::uint32_t id);
  void Free(SSeSound* sound);
  void Sweep(std::uint32_t now, std::uint32_t operation_set, const SListener& listener);
  void SetEffectiveVolumes(float value);
  void WaitForPass();

  CObslDeviceCore* device_;
  SSeSound* sounds_ = nullptr;
  CSeVoice* voices_ = nullptr;
  SSeCategory* categories_ = nullptr;
  std::uint32_t voice_count_ = 0;
  std::uint32_t category_count_ = 0;
  bool muted_ = false;
  SSeRandom random_;
  SLinearRamp master_;
  SSeList<SSeSound> free_sounds_;
  SSeList<SSeSound> active_sounds_;  // in start order, the oldest first
  SSeList<CSeVoice> free_voices_;
  // Active sounds by request id (low bits), so that a frame's updates and stops find their
  // sounds without walking every active one.
  static constexpr std::uint32_t kIdBuckets = 64;
  SSeSound* id_buckets_[kIdBuckets] = {};
  std::uint32_t handle_generation_ = 0;
  plat::os::CriticalSection requests_lock_;
  obgl::IntrusiveList<SSeRequestRecord> requests_;
};

}  // namespace obsl::impl::se
