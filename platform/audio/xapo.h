// The effect interfaces: an effect (IXAPO) registers its properties, negotiates its formats,
// is locked to one format before it processes, and processes one buffer in place per pass;
// its parameters (IXAPOParameters) are set and read from other threads.
#pragma once

#include "platform/audio/com_types.h"
#include "platform/audio/wave_format.h"

namespace plat::audio {

inline constexpr IID IID_IXAPO = {
    0xA90BC001, 0xE897, 0xE897, {0x55, 0xE4, 0x9E, 0x47, 0x00, 0x00, 0x00, 0x00}};
inline constexpr IID IID_IXAPOParameters = {
    0xA90BC001, 0xE897, 0xE897, {0x55, 0xE4, 0x9E, 0x47, 0x00, 0x00, 0x00, 0x01}};

inline constexpr HRESULT XAPO_E_FORMAT_UNSUPPORTED = static_cast<HRESULT>(0x88970001u);

inline constexpr UINT32 XAPO_REGISTRATION_STRING_LENGTH = 256;

// Registration flags: which format parts input and output must share, and in-place work.
inline constexpr UINT32 XAPO_FLAG_CHANNELS_MUST_MATCH = 0x01;
inline constexpr UINT32 XAPO_FLAG_FRAMERATE_MUST_MATCH = 0x02;
inline constexpr UINT32 XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH = 0x04;
inline constexpr UINT32 XAPO_FLAG_BUFFERCOUNT_MUST_MATCH = 0x08;
inline constexpr UINT32 XAPO_FLAG_INPLACE_SUPPORTED = 0x10;
inline constexpr UINT32 XAPO_FLAG_INPLACE_REQUIRED = 0x20;

// The registration record (1,068 bytes): class id, two UTF-16 texts, version, flags and the
// buffer counts the effect accepts.
struct XAPO_REGISTRATION_PROPERTIES {
  CLSID clsid;
  char16_t FriendlyName[XAPO_REGISTRATION_STRING_LENGTH];
  char16_t CopyrightInfo[XAPO_REGISTRATION_STRING_LENGTH];
  UINT32 MajorVersion;
  UINT32 MinorVersion;
  UINT32 Flags;
  UINT32 MinInputBufferCount;
  UINT32 MaxInputBufferCount;
  UINT32 MinOutputBufferCount;
  UINT32 MaxOutputBufferCount;
};
static_assert(sizeof(XAPO_REGISTRATION_PROPERTIES) == 1068);

enum XAPO_BUFFER_FLAGS : UINT32 {
  XAPO_BUFFER_SILENT = 0,  // the buffer holds no signal (its contents are not to be read)
  XAPO_BUFFER_VALID = 1,   // the buffer holds signal
};

struct XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS {
  const WAVEFORMATEX* pFormat;
  UINT32 MaxFrameCount;
};

struct XAPO_PROCESS_BUFFER_PARAMETERS {
  void* pBuffer;
  XAPO_BUFFER_FLAGS BufferFlags;
  UINT32 ValidFrameCount;
};

class IXAPO : public IUnknown {
 public:
  // Hands out a task-memory copy of the registration record; the caller frees it.
  virtual HRESULT GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) = 0;
  virtual HRESULT IsInputFormatSupported(const WAVEFORMATEX* outputFormat,
                                         const WAVEFORMATEX* requestedInputFormat,
                                         WAVEFORMATEX** supportedInputFormat) = 0;
  virtual HRESULT IsOutputFormatSupported(const WAVEFORMATEX* inputFormat,
                                          const WAVEFORMATEX* requestedOutputFormat,
                                          WAVEFORMATEX** supportedOutputFormat) = 0;
  virtual HRESULT Initialize(const void* data, UINT32 dataSize) = 0;
  virtual void Reset() = 0;
  virtual HRESULT LockForProcess(UINT32 inputCount,
                                 const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputParameters,
                                 UINT32 outputCount,
                                 const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputParameters) = 0;
  virtual void UnlockForProcess() = 0;
  // Runs on the mixer thread: no allocation, no lock, no system call.
  virtual void Process(UINT32 inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputParameters,
                       UINT32 outputCount, XAPO_PROCESS_BUFFER_PARAMETERS* outputParameters,
                       BOOL isEnabled) = 0;
  virtual UINT32 CalcInputFrames(UINT32 outputFrameCount) = 0;
  virtual UINT32 CalcOutputFrames(UINT32 inputFrameCount) = 0;

 protected:
  ~IXAPO() = default;
};

class IXAPOParameters : public IUnknown {
 public:
  virtual void SetParameters(const void* parameters, UINT32 parameterByteSize) = 0;
  virtual void GetParameters(void* parameters, UINT32 parameterByteSize) = 0;

 protected:
  ~IXAPOParameters() = default;
};

}  // namespace plat::audio
