// The mixer's pass as the game loads it: 128 mono sound-effect voices at 44.1 kHz (each
// resampled, through its own biquad low-pass, panned into the 8-channel main mix with a
// stereo auxiliary and a mono send) and 4 stereo streams, on the offline device. Beside it,
// a plain copy of the same source samples per pass; and the biquad kernels' throughput.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "sound/filter_design.h"
#include "sound/fx/biquad_filter.h"

namespace obsl {
namespace {

using plat::audio::BYTE;
using plat::audio::CreateAudioEngine;
using plat::audio::DWORD;
using plat::audio::IXAudio2;
using plat::audio::IXAudio2MasteringVoice;
using plat::audio::IXAudio2SourceVoice;
using plat::audio::IXAudio2SubmixVoice;
using plat::audio::kMixSampleRate;
using plat::audio::kPassFrames;
using plat::audio::OfflineBackend;
using plat::audio::WAVE_FORMAT_IEEE_FLOAT;
using plat::audio::WAVE_FORMAT_PCM;
using plat::audio::WORD;
using plat::audio::XAPO_BUFFER_VALID;
using plat::audio::XAUDIO2_BUFFER;
using plat::audio::XAUDIO2_EFFECT_CHAIN;
using plat::audio::XAUDIO2_EFFECT_DESCRIPTOR;
using plat::audio::XAUDIO2_LOOP_INFINITE;
using plat::audio::XAUDIO2_SEND_DESCRIPTOR;
using plat::audio::XAUDIO2_VOICE_SENDS;

// Measures the mixer by building a complete voice graph on an offline device and rendering it one
// pass per iteration. MixerScene owns the graph, the filters and the tones the voices play from,
// so it has to stay alive while passes run. The mixer and the plain copy collect one time per pass
// and share ReportPassTimes, which makes their counters directly comparable. The biquad benchmark
// needs no scene: it drives a single filter object by hand over a buffer of its own.
constexpr int kBenchEffectVoices = 128;
constexpr int kBenchStreams = 4;
constexpr UINT32 kBenchRate = 44'100;

WAVEFORMATEX BenchPcm16(WORD channels, DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  // A block is one frame over all channels: stereo 16-bit takes 4 bytes, so 44,100 Hz gives
  // 176,400 bytes per second.
  f.nBlockAlign = static_cast<WORD>(2 * channels);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// The count is in samples, not frames, and step is in radians per sample: 0.07 at 44.1 kHz is
// about 491 Hz. Used as stereo data, left and right are neighbouring points of the same sine.
std::vector<std::int16_t> BenchTone(std::size_t samples, double step) {
  std::vector<std::int16_t> tone(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    tone[i] = static_cast<std::int16_t>(8000.0 * std::sin(step * static_cast<double>(i)));
  }
  return tone;
}

// The graph: mastering voice (2 channels), 8-channel main, stereo aux, mono send; voices with
// one biquad each, sending to all three.
struct MixerScene {
  MixerScene() {
    auto backend = std::make_unique<OfflineBackend>(2);
    // The raw pointer has to be taken before the move below, which hands the backend's ownership
    // to the engine.
    sink = backend.get();
    sink->SetKeepOutput(false);
    CreateAudioEngine(std::move(backend), &engine);
    engine->CreateMasteringVoice(&master, 2);
    engine->CreateSubmixVoice(&main, 8, kMixSampleRate, 0, 1);
    engine->CreateSubmixVoice(&aux, 2, kMixSampleRate, 0, 1);
    engine->CreateSubmixVoice(&mono, 1, kMixSampleRate, 0, 1);
    XAUDIO2_SEND_DESCRIPTOR sends[3] = {{0, main}, {0, aux}, {0, mono}};
    const XAUDIO2_VOICE_SENDS send_list{3, sends};
    // Voices receive plain pointers to these filters, so the array has to outlive them; the
    // destructor destroys the voices before the members go.
    filters = std::make_unique<CObslFXBiquadFilter[]>(kBenchEffectVoices + kBenchStreams);
    effect_tone = BenchTone(kBenchRate, 0.07);
    stream_tone = BenchTone(2 * kBenchRate, 0.03);
    SBiquadParameters low{};
    // The cutoff is a fraction of 48 kHz, not of the 44.1 kHz source rate: 6,000 / 48,000 = 0.125.
    DesignLowPass(6000.0f / 48'000.0f, 0.70710677f, &low);
    for (int i = 0; i < kBenchEffectVoices + kBenchStreams; ++i) {
      // Indices 0 to 127 are mono effects, 128 to 131 stereo streams.
      const bool stream = i >= kBenchEffectVoices;
      const WORD channels = stream ? 2 : 1;
      XAUDIO2_EFFECT_DESCRIPTOR effect{static_cast<IXAPO*>(&filters[i]), 1, channels};
      const XAUDIO2_EFFECT_CHAIN chain{1, &effect};
      const WAVEFORMATEX format = BenchPcm16(channels, kBenchRate);
      IXAudio2SourceVoice* voice = nullptr;
      // The 4.0 is the highest frequency ratio the voice may be given; the ratios set below stay
      // between 1.00 and 1.06.
      engine->CreateSourceVoice(&voice, &format, 0, 4.0f, nullptr, &send_list, &chain);
      voice->SetEffectParameters(0, &low, sizeof(low));
      // Spread the voices over the front pair and the pitch a little around 1.
      const float pan = static_cast<float>(i % 17) / 16.0f;
      // A quarter circle keeps the power constant, since cos² + sin² = 1. For i = 8, pan is 0.5
      // and both gains are about 0.707.
      const float angle = pan * 1.5707964f;
      std::vector<float> row(8 * channels, 0.0f);
      row[0] = std::cos(angle);
      // The matrix holds the gain from source s to output d at s + channels * d. Mono feeds the
      // front right from index 1; for stereo, the right source into output 1 is 1 + 2 * 1 = 3.
      row[channels == 1 ? 1 : 3] = std::sin(angle);
      voice->SetOutputMatrix(main, channels, 8, row.data());
      voice->SetFrequencyRatio(1.0f + 0.01f * static_cast<float>(i % 7));
      const std::vector<std::int16_t>& data = stream ? stream_tone : effect_tone;
      XAUDIO2_BUFFER buffer{};
      buffer.AudioBytes = static_cast<UINT32>(data.size() * 2);
      // The buffer points into the scene's tone vectors, which therefore must not be resized while
      // voices play.
      buffer.pAudioData = reinterpret_cast<const BYTE*>(data.data());
      buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
      voice->SubmitSourceBuffer(&buffer);
      voice->Start();
      voices.push_back(voice);
    }
  }
  ~MixerScene() {
    // Senders go before their targets, because XAudio2 refuses to destroy a voice that another
    // still sends to: sources, submixes, mastering voice, then the engine.
    for (IXAudio2SourceVoice* voice : voices) voice->DestroyVoice();
    mono->DestroyVoice();
    aux->DestroyVoice();
    main->DestroyVoice();
    master->DestroyVoice();
    engine->Release();
  }

  IXAudio2* engine = nullptr;
  OfflineBackend* sink = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  IXAudio2SubmixVoice* main = nullptr;
  IXAudio2SubmixVoice* aux = nullptr;
  IXAudio2SubmixVoice* mono = nullptr;
  std::unique_ptr<CObslFXBiquadFilter[]> filters;
  std::vector<std::int16_t> effect_tone;
  std::vector<std::int16_t> stream_tone;
  std::vector<IXAudio2SourceVoice*> voices;
};

// Sorts the caller's vector in place and needs at least one entry. With 1,000 times the p99 is
// entry 990; with 10 it is entry 9, the same as the worst.
void ReportPassTimes(benchmark::State& state, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["worst_us"] = micros.back();
}

void BM_MixerPass(benchmark::State& state) {
  MixerScene scene;
  scene.sink->RunPasses(10);  // warm the caches and the resampler tables
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.sink->RunPasses(1);
    // The elapsed time is computed before the vector can grow, so a reallocation does not land in
    // the recorded pass time.
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  ReportPassTimes(state, micros);
}
BENCHMARK(BM_MixerPass)->Unit(benchmark::kMicrosecond);

// The same source samples of one pass, only copied (441 mono frames a voice, 441 stereo
// frames a stream), as the floor the mixer is measured against.
void BM_PlainCopyOfThePassSamples(benchmark::State& state) {
  const std::vector<std::int16_t> effect_tone = BenchTone(kBenchRate, 0.07);
  const std::vector<std::int16_t> stream_tone = BenchTone(2 * kBenchRate, 0.03);
  constexpr std::size_t kFrames = 441;
  // Room for 128 + 2 * 4 = 136 channels of 441 samples, 59,976 in all, so each voice writes to its
  // own stretch.
  std::vector<std::int16_t> out((kBenchEffectVoices + 2 * kBenchStreams) * kFrames);
  std::size_t offset = 0;
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::int16_t* o = out.data();
    for (int i = 0; i < kBenchEffectVoices; ++i, o += kFrames) {
      std::memcpy(o, effect_tone.data() + offset, kFrames * 2);
    }
    for (int i = 0; i < kBenchStreams; ++i, o += 2 * kFrames) {
      // The offset counts frames, so it is doubled for interleaved stereo; the last factor of 2 is
      // the bytes per sample.
      std::memcpy(o, stream_tone.data() + 2 * offset, 2 * kFrames * 2);
    }
    // These two make the copied data count as used, so the compiler cannot drop the copies.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    // The wrap keeps offset + 441 within the tone's 44,100 frames. It returns to 0 after 99
    // passes, as 99 * 441 = 43,659.
    offset = (offset + kFrames) % (kBenchRate - kFrames);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  ReportPassTimes(state, micros);
}
BENCHMARK(BM_PlainCopyOfThePassSamples)->Unit(benchmark::kMicrosecond);

void BM_BiquadThroughput(benchmark::State& state) {
  const auto channels = static_cast<std::uint16_t>(state.range(0));
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = channels;
  format.nSamplesPerSec = 48'000;
  format.wBitsPerSample = 32;
  format.nBlockAlign = static_cast<WORD>(4 * channels);
  format.nAvgBytesPerSec = 48'000 * format.nBlockAlign;
  CObslFXBiquadFilter filter;
  const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS lock{&format, kPassFrames};
  // An XAPO has to be locked with its formats before Process. Input and output share one
  // description because the filter runs in place.
  filter.LockForProcess(1, &lock, 1, &lock);
  SBiquadParameters low{};
  DesignLowPass(0.05f, 0.7f, &low);
  filter.SetParameters(&low, sizeof(low));
  std::vector<float> samples(kPassFrames * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
  }
  for (auto _ : state) {
    // The same buffer is input and output, so each iteration filters the previous result. The
    // descriptor is rebuilt each time, with a full valid frame count.
    XAPO_PROCESS_BUFFER_PARAMETERS p{samples.data(), XAPO_BUFFER_VALID, kPassFrames};
    filter.Process(1, &p, 1, &p, 1);
    benchmark::DoNotOptimize(samples.data());
  }
  // Counts samples over all channels, so the rates for different channel counts can be compared
  // per sample.
  state.SetItemsProcessed(state.iterations() * kPassFrames * channels);
}
BENCHMARK(BM_BiquadThroughput)->Arg(1)->Arg(2)->Arg(6)->Arg(8)->Arg(12);

}  // namespace
}  // namespace obsl
