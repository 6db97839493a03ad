/*
 * Supplies effect lifetime, wave-format negotiation and the parameter hand-over between threads. A
 * format question goes through NegotiateFormat, which validates the records, works on a
 * task-memory copy when a suggestion is wanted, and lets ValidateFormat and then MatchFormatPair
 * correct that copy. Parameters pass through three blocks whose indices are split between
 * writer_block_, shared_ and reader_block_; an atomic exchange trades one index, so neither thread
 * waits. A producer has to call ReleaseProcessParameters after filling its block, or the results
 * stay unpublished.
 */
#include "sound/fx/fx_base.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/task_memory.h"
#include "sound/fx/fx_format.h"

namespace obsl {

namespace {

using plat::audio::E_INVALIDARG;
using plat::audio::E_NOINTERFACE;
using plat::audio::E_OUTOFMEMORY;
using plat::audio::E_POINTER;
using plat::audio::S_OK;
using plat::audio::WAVEFORMATEXTENSIBLE;
using plat::audio::XAPO_E_FORMAT_UNSUPPORTED;

bool IsExtensibleFormat(const WAVEFORMATEX& format) {
  return format.wFormatTag == plat::audio::WAVE_FORMAT_EXTENSIBLE;
}

// The valid-bits field of an extensible record (at offset 18).
std::uint16_t ValidBitsOf(const WAVEFORMATEX& format) {
  // The field lies just past WAVEFORMATEX, so the caller must already know that the record is
  // extensible.
  std::uint16_t bits;
  std::memcpy(&bits, reinterpret_cast<const std::uint8_t*>(&format) + sizeof(WAVEFORMATEX), 2);
  return bits;
}

void SetValidBits(WAVEFORMATEX* format, std::uint16_t bits) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(format) + sizeof(WAVEFORMATEX), &bits, 2);
}

}  // namespace

HRESULT CObslFXBase::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == plat::audio::IID_IXAPO || iid == plat::audio::IID_IUnknown) {
    *object = static_cast<IXAPO*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CObslFXBase::AddRef() { return static_cast<ULONG>(++references_); }

// The count starts at 1, so the creator's own reference has to be released too. The virtual
// destructor tears down the derived effect, and the result comes from the local `left` because the
// members are gone by then.
ULONG CObslFXBase::Release() {
  const std::int32_t left = --references_;
  if (left == 0) this->~CObslFXBase();
  return static_cast<ULONG>(left);
}

HRESULT CObslFXBase::GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) {
  if (properties == nullptr) return E_POINTER;
  void* copy = plat::audio::CoTaskMemAlloc(sizeof(XAPO_REGISTRATION_PROPERTIES));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, &registration_, sizeof(XAPO_REGISTRATION_PROPERTIES));
  *properties = static_cast<XAPO_REGISTRATION_PROPERTIES*>(copy);
  return S_OK;
}

HRESULT CObslFXBase::Initialize(const void* /*data*/, UINT32 /*size*/) { return S_OK; }

HRESULT CObslFXBase::LockForProcess(UINT32, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS*, UINT32,
                                    const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS*) {
  locked_ = true;
  return S_OK;
}

HRESULT CObslFXBase::ValidateFormat(WAVEFORMATEX* format, bool overwrite) {
  if (!IsValidWaveFormat(*format)) return E_INVALIDARG;
  if (FormatSampleType(*format) == plat::audio::WAVE_FORMAT_IEEE_FLOAT) return S_OK;
  // A rewritten record still answers XAPO_E_FORMAT_UNSUPPORTED, which tells the caller that it now
  // differs from the one asked about.
  if (overwrite) {
    if (IsExtensibleFormat(*format)) {
      WAVEFORMATEXTENSIBLE ext;
      std::memcpy(&ext, format, sizeof(ext));
      ext.SubFormat = plat::audio::KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
      ext.Samples.wValidBitsPerSample = 32;
      std::memcpy(format, &ext, sizeof(ext));
    } else {
      format->wFormatTag = plat::audio::WAVE_FORMAT_IEEE_FLOAT;
    }
    format->nChannels = std::clamp<std::uint16_t>(format->nChannels, 1, 64);
    format->nSamplesPerSec = std::clamp<std::uint32_t>(format->nSamplesPerSec, 1'000, 200'000);
    format->wBitsPerSample = 32;
  }
  return XAPO_E_FORMAT_UNSUPPORTED;
}

HRESULT CObslFXBase::MatchFormatPair(const WAVEFORMATEX& other, WAVEFORMATEX* requested,
                                     bool overwrite) {
  const UINT32 flags = registration_.Flags;
  // Mismatches accumulate instead of ending the check, so one suggestion can correct channels,
  // rate and bits together.
  HRESULT result = S_OK;
  if ((flags & plat::audio::XAPO_FLAG_CHANNELS_MUST_MATCH) != 0 &&
      other.nChannels != requested->nChannels) {
    result = XAPO_E_FORMAT_UNSUPPORTED;
    if (overwrite) requested->nChannels = other.nChannels;
  }
  if ((flags & plat::audio::XAPO_FLAG_FRAMERATE_MUST_MATCH) != 0 &&
      other.nSamplesPerSec != requested->nSamplesPerSec) {
    result = XAPO_E_FORMAT_UNSUPPORTED;
    if (overwrite) requested->nSamplesPerSec = other.nSamplesPerSec;
  }
  if ((flags & plat::audio::XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH) != 0) {
    if (other.wBitsPerSample != requested->wBitsPerSample) {
      result = XAPO_E_FORMAT_UNSUPPORTED;
      if (overwrite) requested->wBitsPerSample = other.wBitsPerSample;
    }
    const bool other_ext = IsExtensibleFormat(other);
    const bool requested_ext = IsExtensibleFormat(*requested);
    if (other_ext && requested_ext) {
      if (ValidBitsOf(other) != ValidBitsOf(*requested)) {
        result = XAPO_E_FORMAT_UNSUPPORTED;
        if (overwrite) SetValidBits(requested, ValidBitsOf(other));
      }
    } else if (other_ext) {
      // A plain record has no valid-bits field to correct, so this case gives up even with
      // `overwrite`: 24 valid bits against a plain 32-bit request is refused. NegotiateFormat's
      // copy is extensible, so it gets here only without an out pointer.
      if (ValidBitsOf(other) != requested->wBitsPerSample) return XAPO_E_FORMAT_UNSUPPORTED;
    } else if (requested_ext) {
      if (other.wBitsPerSample != ValidBitsOf(*requested)) {
        result = XAPO_E_FORMAT_UNSUPPORTED;
        if (overwrite) SetValidBits(requested, other.wBitsPerSample);
      }
    }
  }
  return result;
}

// `given` is validated first; `requested` is the format asked about, matched against
// `given`. With an out pointer the work happens on an extensible copy that becomes the
// suggestion when the pair does not match.
HRESULT CObslFXBase::NegotiateFormat(const WAVEFORMATEX* given, const WAVEFORMATEX* checked,
                                     const WAVEFORMATEX* requested, WAVEFORMATEX** supported) {
  // Cleared first so that every early return leaves the caller with null and nothing to free.
  if (supported != nullptr) *supported = nullptr;
  if (given == nullptr || checked == nullptr || requested == nullptr) return E_INVALIDARG;
  // Validation without overwrite reads the record only.
  if (ValidateFormat(const_cast<WAVEFORMATEX*>(checked), false) != S_OK) return E_INVALIDARG;
  if (!IsValidWaveFormat(*requested)) return E_INVALIDARG;
  WAVEFORMATEX* work = const_cast<WAVEFORMATEX*>(requested);
  WAVEFORMATEX* copy = nullptr;
  if (supported != nullptr) {
    copy = CopyAsExtensible(*requested);
    if (copy == nullptr) return E_OUTOFMEMORY;
    work = copy;
  }
  // Overwriting is allowed only on the copy; without one, `work` is still the caller's const
  // record and must stay unwritten.
  const bool overwrite = copy != nullptr;
  HRESULT result = ValidateFormat(work, overwrite);
  if (result == S_OK) result = MatchFormatPair(*given, work, overwrite);
  if (copy != nullptr) {
    // Ownership of the copy moves to the caller only with this result; otherwise it is freed here.
    if (result == XAPO_E_FORMAT_UNSUPPORTED) {
      *supported = copy;
    } else {
      plat::audio::CoTaskMemFree(copy);
    }
  }
  return result;
}

HRESULT CObslFXBase::IsInputFormatSupported(const WAVEFORMATEX* output,
                                            const WAVEFORMATEX* requested,
                                            WAVEFORMATEX** supported) {
  return NegotiateFormat(output, requested, requested, supported);
}

HRESULT CObslFXBase::IsOutputFormatSupported(const WAVEFORMATEX* input,
                                             const WAVEFORMATEX* requested,
                                             WAVEFORMATEX** supported) {
  return NegotiateFormat(input, input, requested, supported);
}

// `blocks` must hold three times `block_size` bytes and outlive the effect. Only the pointer is
// stored here, so it may name a member array of the derived class that is not initialised yet.
CObslFXParametersBase::CObslFXParametersBase(const XAPO_REGISTRATION_PROPERTIES& registration,
                                             void* blocks, UINT32 block_size, bool producer)
    : CObslFXBase(registration),
      blocks_(static_cast<std::uint8_t*>(blocks)),
      block_size_(block_size),
      producer_(producer) {}

HRESULT CObslFXParametersBase::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // This interface is a second base at its own address, so the cast has to happen before the
  // pointer becomes void*.
  if (iid == plat::audio::IID_IXAPOParameters) {
    *object = static_cast<IXAPOParameters*>(this);
    AddRef();
    return S_OK;
  }
  return CObslFXBase::QueryInterface(iid, object);
}

void CObslFXParametersBase::WriteSide(const void* data, UINT32 size) {
  std::memcpy(Block(writer_block_), data, std::min(size, block_size_));
}

// Takes the shared block only when it is marked fresh, since an unconditional swap would trade the
// current block for an older one. The relaxed load is just a cheap test; the acquire in the
// exchange makes the writer's bytes visible. The index handed back carries no fresh mark, so
// nothing is taken twice.
std::uint32_t CObslFXParametersBase::ReadSide() {
  if ((shared_.load(std::memory_order_relaxed) & kFreshBlock) != 0) {
    const std::uint32_t previous = shared_.exchange(reader_block_, std::memory_order_acq_rel);
    reader_block_ = previous & kBlockIndexMask;
  }
  return reader_block_;
}

void CObslFXParametersBase::SetParameters(const void* parameters, UINT32 size) {
  if (parameters == nullptr) return;
  OnSetParameters(parameters, size);
  if (producer_) return;  // results flow the other way
  WriteSide(parameters, size);
  // Noted before the exchange replaces writer_block_, since GetParameters needs the block just
  // filled.
  last_set_block_ = writer_block_;
  // Writer, shared and reader begin as 0, 1 and 2. The first set stores 0 | 4 = 4 and takes back
  // 1; a read then stores 2 and gets 4 & 3 = 0. A second set before that read stores 1 | 4 = 5 and
  // takes back 0, so the unread values are dropped and the reader sees the newest.
  const std::uint32_t previous =
      shared_.exchange(writer_block_ | kFreshBlock, std::memory_order_acq_rel);
  writer_block_ = previous & kBlockIndexMask;
}

void CObslFXParametersBase::GetParameters(void* parameters, UINT32 size) {
  if (parameters == nullptr) return;
  // A consumer answers what was set last; that block is written only by the setting side.
  const std::uint32_t block = producer_ ? ReadSide() : last_set_block_;
  std::memcpy(parameters, Block(block), std::min(size, block_size_));
}

// With nothing new published, a consumer gets the same block as in the last pass. A producer's
// block may hold older results, because the blocks rotate, so all of it has to be written again.
void* CObslFXParametersBase::AcquireProcessParameters() {
  if (producer_) return Block(writer_block_);
  return Block(ReadSide());
}

// Does nothing for a consumer. After the exchange the published block belongs to the reading side,
// so the pointer from AcquireProcessParameters must not be written through any more.
void CObslFXParametersBase::ReleaseProcessParameters() {
  if (!producer_) return;
  const std::uint32_t previous =
      shared_.exchange(writer_block_ | kFreshBlock, std::memory_order_acq_rel);
  writer_block_ = previous & kBlockIndexMask;
}

}  // namespace obsl
