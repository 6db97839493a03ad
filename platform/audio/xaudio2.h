// The voice graph the sound engine plays through: an engine that mixes in passes of 10 ms
// (480 frames at 48 kHz, 32-bit float), one mastering voice on the output device, submix
// voices, and source voices fed by queues of caller-owned buffers. Changes carry an operation
// set: set 0 applies now, any other set waits for CommitChanges of its id. Every change takes
// effect from the next pass on; callbacks arrive on the mixer thread.
#pragma once

#include "platform/audio/com_types.h"
#include "platform/audio/wave_format.h"

namespace plat::audio {

inline constexpr UINT32 kMixSampleRate = 48'000;
inline constexpr UINT32 kPassFrames = 480;  // 10 ms at kMixSampleRate
inline constexpr UINT32 kMaxVoiceChannels = 12;

inline constexpr UINT32 XAUDIO2_COMMIT_NOW = 0;
inline constexpr UINT32 XAUDIO2_COMMIT_ALL = 0;
// Not a usable operation set: CommitChanges takes it as "all", setters refuse it.
inline constexpr UINT32 XAUDIO2_INVALID_OPSET = 0xFFFFFFFFu;

inline constexpr UINT32 XAUDIO2_MAX_QUEUED_BUFFERS = 64;
inline constexpr UINT32 XAUDIO2_MAX_LOOP_COUNT = 254;
inline constexpr UINT32 XAUDIO2_LOOP_INFINITE = 255;
inline constexpr UINT32 XAUDIO2_END_OF_STREAM = 0x0040;
inline constexpr UINT32 XAUDIO2_MIN_SAMPLE_RATE = 1'000;
inline constexpr UINT32 XAUDIO2_MAX_SAMPLE_RATE = 200'000;
inline constexpr float XAUDIO2_MIN_FREQ_RATIO = 1.0f / 1024.0f;
inline constexpr float XAUDIO2_MAX_FREQ_RATIO = 1024.0f;
inline constexpr float XAUDIO2_DEFAULT_FREQ_RATIO = 2.0f;
inline constexpr float XAUDIO2_MAX_VOLUME_LEVEL = 16'777'216.0f;
inline constexpr UINT32 XAUDIO2_DEFAULT_CHANNELS = 0;
inline constexpr UINT32 XAUDIO2_DEFAULT_SAMPLERATE = 0;

// Source voice creation flags.
inline constexpr UINT32 XAUDIO2_VOICE_NOPITCH = 0x0002;  // the frequency ratio stays 1
inline constexpr UINT32 XAUDIO2_VOICE_NOSRC = 0x0004;    // the source runs at the mix rate
inline constexpr UINT32 XAUDIO2_VOICE_USEFILTER = 0x0008;

inline constexpr UINT32 XAUDIO2_DEFAULT_PROCESSOR = 0xFFFFFFFFu;

inline constexpr HRESULT XAUDIO2_E_INVALID_CALL = static_cast<HRESULT>(0x88960001u);
inline constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88960004u);

class IXAudio2Voice;

// One buffer of a source voice's queue. The data stays the caller's and must live until the
// buffer's OnBufferEnd. Play region: PlayLength 0 means to the end of the data. Loop region
// (ending inside the play region, after its start; it may begin before the play region):
// LoopLength 0 means to the end of the play region; LoopCount 0 plays once, 1..254 repeats
// the loop that often, XAUDIO2_LOOP_INFINITE loops until Stop.
struct XAUDIO2_BUFFER {
  UINT32 Flags;  // XAUDIO2_END_OF_STREAM on the last buffer of a stream
  UINT32 AudioBytes;
  const BYTE* pAudioData;
  UINT32 PlayBegin;
  UINT32 PlayLength;
  UINT32 LoopBegin;
  UINT32 LoopLength;
  UINT32 LoopCount;
  void* pContext;
};

// The packet table of an xWMA buffer: entry i is the count of decoded bytes (16-bit samples of
// every channel) of packets 0..i, so it grows with every packet; the last entry gives the
// buffer's length in frames. One entry per packet of the buffer's data; caller-owned like the
// data.
struct XAUDIO2_BUFFER_WMA {
  const UINT32* pDecodedPacketCumulativeBytes;
  UINT32 PacketCount;
};

struct XAUDIO2_VOICE_STATE {
  void* pCurrentBufferContext;  // the buffer being played, or the next one; null when none
  UINT32 BuffersQueued;         // buffers whose OnBufferEnd has not yet come
  UINT64 SamplesPlayed;         // source frames played since the voice was created
};

struct XAUDIO2_VOICE_DETAILS {
  UINT32 CreationFlags;
  UINT32 InputChannels;
  UINT32 InputSampleRate;
};

struct XAUDIO2_SEND_DESCRIPTOR {
  UINT32 Flags;
  IXAudio2Voice* pOutputVoice;
};

struct XAUDIO2_VOICE_SENDS {
  UINT32 SendCount;
  XAUDIO2_SEND_DESCRIPTOR* pSends;
};

struct XAUDIO2_EFFECT_DESCRIPTOR {
  IUnknown* pEffect;      // an object that answers IXAPO
  BOOL InitialState;      // enabled at creation
  UINT32 OutputChannels;  // must equal the voice's channels: effects work in place
};

struct XAUDIO2_EFFECT_CHAIN {
  UINT32 EffectCount;
  XAUDIO2_EFFECT_DESCRIPTOR* pEffectDescriptors;
};

// A source voice's notifications, called on the mixer thread in this order within a pass:
// pass start, then buffer start / loop end / buffer end / stream end as the play position
// crosses them, then pass end. They must return quickly and must not destroy voices.
class IXAudio2VoiceCallback {
 public:
  virtual void OnVoiceProcessingPassStart(UINT32 bytesRequired) = 0;
  virtual void OnVoiceProcessingPassEnd() = 0;
  virtual void OnStreamEnd() = 0;
  virtual void OnBufferStart(void* bufferContext) = 0;
  virtual void OnBufferEnd(void* bufferContext) = 0;
  virtual void OnLoopEnd(void* bufferContext) = 0;
  virtual void OnVoiceError(void* bufferContext, HRESULT error) = 0;

 protected:
  ~IXAudio2VoiceCallback() = default;
};

// The engine's notifications, once per pass on the mixer thread.
class IXAudio2EngineCallback {
 public:
  virtual void OnProcessingPassStart() = 0;
  virtual void OnProcessingPassEnd() = 0;
  virtual void OnCriticalError(HRESULT error) = 0;

 protected:
  ~IXAudio2EngineCallback() = default;
};

// What every voice offers. Getters answer the values most recently set, committed or not.
class IXAudio2Voice {
 public:
  virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
  virtual HRESULT EnableEffect(UINT32 effectIndex, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT DisableEffect(UINT32 effectIndex, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetEffectState(UINT32 effectIndex, BOOL* enabled) = 0;
  virtual HRESULT SetEffectParameters(UINT32 effectIndex, const void* parameters,
                                      UINT32 parametersByteSize,
                                      UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT GetEffectParameters(UINT32 effectIndex, void* parameters,
                                      UINT32 parametersByteSize) = 0;
  virtual HRESULT SetVolume(float volume, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetVolume(float* volume) = 0;
  virtual HRESULT SetChannelVolumes(UINT32 channels, const float* volumes,
                                    UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetChannelVolumes(UINT32 channels, float* volumes) = 0;
  // levels[destinationChannel * sourceChannels + sourceChannel]; the destination must be one
  // of the voice's outputs.
  virtual HRESULT SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                  UINT32 destinationChannels, const float* levels,
                                  UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                               UINT32 destinationChannels, float* levels) = 0;
  // Blocks until the mixer has dropped the voice; afterwards none of its callbacks runs.
  virtual void DestroyVoice() = 0;

 protected:
  ~IXAudio2Voice() = default;
};

class IXAudio2SourceVoice : public IXAudio2Voice {
 public:
  // Start and Stop act at a pass boundary.
  virtual HRESULT Start(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT Stop(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  // xWMA voices need the buffer's packet table; other voices take none.
  virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer,
                                     const XAUDIO2_BUFFER_WMA* wmaBuffer = nullptr) = 0;
  // Drops the queued buffers that have not started; each gets its OnBufferEnd in the next pass.
  virtual HRESULT FlushSourceBuffers() = 0;
  virtual void GetState(XAUDIO2_VOICE_STATE* state) = 0;
  virtual HRESULT SetFrequencyRatio(float ratio, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetFrequencyRatio(float* ratio) = 0;

 protected:
  ~IXAudio2SourceVoice() = default;
};

class IXAudio2SubmixVoice : public IXAudio2Voice {
 protected:
  ~IXAudio2SubmixVoice() = default;
};

class IXAudio2MasteringVoice : public IXAudio2Voice {
 protected:
  ~IXAudio2MasteringVoice() = default;
};

class IXAudio2 : public IUnknown {
 public:
  virtual HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
  virtual void UnregisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
  // Formats: PCM 16 or 32 bits, IEEE float 32 bits (also extensible), MS-ADPCM with the
  // standard coefficients, xWMA (WMA v2 0x161, WMA Pro 0x162: 16 bits, the packet size as block
  // align, codec bytes after the record or none); 1..12 channels; 1,000..200,000 Hz. Without sends
  // the voice goes to the mastering voice.
  virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format,
                                    UINT32 flags = 0,
                                    float maxFrequencyRatio = XAUDIO2_DEFAULT_FREQ_RATIO,
                                    IXAudio2VoiceCallback* callback = nullptr,
                                    const XAUDIO2_VOICE_SENDS* sends = nullptr,
                                    const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr) = 0;
  // Submix voices run at the mix rate; a submix sends only to voices of a later stage or to
  // the mastering voice.
  virtual HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 inputChannels,
                                    UINT32 inputSampleRate, UINT32 flags = 0,
                                    UINT32 processingStage = 0,
                                    const XAUDIO2_VOICE_SENDS* sends = nullptr,
                                    const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr) = 0;
  // One per engine; 0 channels takes the device's. Opens the output device.
  virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice,
                                       UINT32 inputChannels = XAUDIO2_DEFAULT_CHANNELS,
                                       UINT32 inputSampleRate = XAUDIO2_DEFAULT_SAMPLERATE,
                                       UINT32 flags = 0, UINT32 deviceIndex = 0,
                                       const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr) = 0;
  virtual HRESULT StartEngine() = 0;
  virtual void StopEngine() = 0;
  // Applies every change made under the set (0 or XAUDIO2_INVALID_OPSET: every set) at once,
  // from the next pass on.
  virtual HRESULT CommitChanges(UINT32 operationSet) = 0;

 protected:
  ~IXAudio2() = default;
};

// An engine on the output driver chosen at start-up (driver.h).
HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags = 0,
                      UINT32 processor = XAUDIO2_DEFAULT_PROCESSOR);

}  // namespace plat::audio
