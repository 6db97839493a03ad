// The two bases of the sound library's effects. CObslFXBase is the effect object: its
// registration record, format negotiation by the registration flags, lock state and an
// interlocked reference count; effects live inside their owners' storage, so the last
// Release runs the destructor and frees nothing. CObslFXParametersBase adds the parameter
// interface with a lock-free exchange of parameter blocks between the thread that sets
// parameters (or reads results) and the mixer thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio/xapo.h"

namespace obsl {

using plat::audio::BOOL;
using plat::audio::HRESULT;
using plat::audio::IID;
using plat::audio::IXAPO;
using plat::audio::IXAPOParameters;
using plat::audio::UINT32;
using plat::audio::ULONG;
using plat::audio::WAVEFORMATEX;
using plat::audio::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS;
using plat::audio::XAPO_PROCESS_BUFFER_PARAMETERS;
using plat::audio::XAPO_REGISTRATION_PROPERTIES;

class CObslFXBase : public IXAPO {
 public:
  explicit CObslFXBase(const XAPO_REGISTRATION_PROPERTIES& registration)
      : registration_(registration) {}
  virtual ~CObslFXBase() = default;
  CObslFXBase(const CObslFXBase&) = delete;
  CObslFXBase& operator=(const CObslFXBase&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  // At zero runs the destructor; the storage stays its owner's.
  ULONG Release() override;

  HRESULT GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) override;
  HRESULT IsInputFormatSupported(const WAVEFORMATEX* output, const WAVEFORMATEX* requested,
                                 WAVEFORMATEX** supported) override;
  HRESULT IsOutputFormatSupported(const WAVEFORMATEX* input, const WAVEFORMATEX* requested,
                                  WAVEFORMATEX** supported) override;
  HRESULT Initialize(const void* data, UINT32 size) override;
  void Reset() override {}
  HRESULT LockForProcess(UINT32 input_count, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* input,
                         UINT32 output_count,
                         const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* output) override;
  void UnlockForProcess() override { locked_ = false; }
  UINT32 CalcInputFrames(UINT32 frames) override { return frames; }
  UINT32 CalcOutputFrames(UINT32 frames) override { return frames; }

  // S_OK for IEEE float; E_INVALIDARG for an invalid record; XAPO_E_FORMAT_UNSUPPORTED for any
  // other type, after rewriting it towards float when `overwrite` is set.
  virtual HRESULT ValidateFormat(WAVEFORMATEX* format, bool overwrite);
  bool IsLocked() const { return locked_; }
  ULONG References() const { return references_.load(); }

 protected:
  // Compares `requested` with `other` by the registration flags; with `overwrite` every
  // mismatching value of `requested` takes the other's.
  HRESULT MatchFormatPair(const WAVEFORMATEX& other, WAVEFORMATEX* requested, bool overwrite);

 private:
  HRESULT NegotiateFormat(const WAVEFORMATEX* given, const WAVEFORMATEX* checked,
                          const WAVEFORMATEX* requested, WAVEFORMATEX** supported);

  const XAPO_REGISTRATION_PROPERTIES& registration_;
  bool locked_ = false;
  std::atomic<std::int32_t> references_{1};
};

// Parameter blocks travel through three equal blocks: the writing side fills its own block
// and swaps it with the shared one by one atomic exchange, the reading side swaps the shared
// one in when it is fresh, so each block is only ever touched by one side at a time. A
// consumer effect (parameters in) writes from SetParameters and reads in Process; a producer
// effect (results out) writes in Process and reads from GetParameters. One thread at a time
// may set or get.
class CObslFXParametersBase : public CObslFXBase, public IXAPOParameters {
 public:
  CObslFXParametersBase(const XAPO_REGISTRATION_PROPERTIES& registration, void* blocks,
                        UINT32 block_size, bool producer);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return CObslFXBase::AddRef(); }
  ULONG Release() override { return CObslFXBase::Release(); }

  void SetParameters(const void* parameters, UINT32 size) override;
  void GetParameters(void* parameters, UINT32 size) override;

 protected:
  // Runs in SetParameters before the copy.
  virtual void OnSetParameters(const void* /*parameters*/, UINT32 /*size*/) {}
  // The mixer thread's block for this pass: the newest parameters (consumer) or the block
  // to write results into (producer).
  void* AcquireProcessParameters();
  // Publishes the results written since AcquireProcessParameters (producer only).
  void ReleaseProcessParameters();

 private:
  static constexpr std::uint32_t kFreshBlock = 0x4;
  static constexpr std::uint32_t kBlockIndexMask = 0x3;

  std::uint8_t* Block(std::uint32_t index) const { return blocks_ + index * block_size_; }
  void WriteSide(const void* data, UINT32 size);
  std::uint32_t ReadSide();

  std::uint8_t* blocks_;
  UINT32 block_size_;
  bool producer_;
  std::atomic<std::uint32_t> shared_{1};  // index of the shared block, kFreshBlock when new
  std::uint32_t writer_block_ = 0;        // touched by the writing side only
  std::uint32_t reader_block_ = 2;        // touched by the reading side only
  std::uint32_t last_set_block_ = 0;      // consumer: the block SetParameters filled last
};

}  // namespace obsl
