/*
 * Builds an XAudio2 source voice for one playback and keeps the gains that send its channels to
 * the main, auxiliary and mono outputs. Creation picks a layout S for a layer's channels,
 * multiplies it by the speaker matrix P and hands the product to the engine; the auxiliary gains
 * in aux_ are folded from that product, and the mono mix from those. Mono voices skip the matrices
 * and take their gains from the pan laws. A later change of P repeats the routing step from the
 * stored S. Without a voice the setters answer S_FALSE, so CreateStreamVoice must succeed first.
 */
#include "sound/stream_voice_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/volume_meter.h"
#include "sound/device_core.h"

namespace obsl {

namespace {

// Internal speakers, the rows of the layout S and the columns of the speaker matrix P.
enum EStreamSpeaker : std::int8_t {
  // Counted from 0, these values index the rows of layout_ and the entries of kMainOfSpeaker, so
  // reordering them would shift the routing.
  kSpkFrontLeft,
  kSpkFrontRight,
  kSpkFrontCentre,
  kSpkLowFrequency,
  kSpkSideLeft,
  kSpkSideRight,
  kSpkBackLeft,
  kSpkBackRight,
  // Negative values are markers, not rows: DefaultLayout tests for them before it indexes layout_,
  // and a silent channel keeps a column of zeros.
  kSpkSilent = -1,
  kSpkBothSides = -2,  // side left and side right at 0.70710677 each
};

// The main output of each internal speaker (and back): internal side speakers go to outputs
// 6 and 7, internal back speakers to outputs 4 and 5.
constexpr int kMainOfSpeaker[8] = {0, 1, 2, 3, 6, 7, 4, 5};

// Channel n of a layer of `count` channels onto internal speakers, with the surround flag
// (one layer; the channel order of Vorbis streams).
constexpr std::int8_t kSurroundLayout[9][8] = {
    {},
    {},
    {kSpkFrontLeft, kSpkFrontRight},
    {kSpkFrontLeft, kSpkFrontCentre, kSpkFrontRight},
    {kSpkFrontLeft, kSpkFrontRight, kSpkBackLeft, kSpkBackRight},
    {kSpkFrontLeft, kSpkFrontCentre, kSpkFrontRight, kSpkBackLeft, kSpkBackRight},
    {kSpkFrontLeft, kSpkFrontCentre, kSpkFrontRight, kSpkBackLeft, kSpkBackRight, kSpkLowFrequency},
    {kSpkFrontLeft, kSpkFrontCentre, kSpkFrontRight, kSpkBackLeft, kSpkBackRight, kSpkBothSides,
     kSpkLowFrequency},
    {kSpkFrontLeft, kSpkFrontCentre, kSpkFrontRight, kSpkBackLeft, kSpkBackRight, kSpkSideLeft,
     kSpkSideRight, kSpkLowFrequency},
};

// The same without the surround flag, for layers of two or more (the channel order of WAV
// streams).
constexpr std::int8_t kLayeredLayout[9][8] = {
    {},
    {},
    {kSpkFrontLeft, kSpkFrontRight},
    {kSpkFrontLeft, kSpkFrontRight, kSpkSilent},
    {kSpkFrontLeft, kSpkFrontRight, kSpkBackLeft, kSpkBackRight},
    {kSpkFrontLeft, kSpkFrontRight, kSpkLowFrequency, kSpkBackLeft, kSpkBackRight},
    {kSpkFrontLeft, kSpkFrontRight, kSpkFrontCentre, kSpkLowFrequency, kSpkBackLeft, kSpkBackRight},
    {kSpkFrontLeft, kSpkFrontRight, kSpkFrontCentre, kSpkLowFrequency, kSpkBothSides, kSpkBackLeft,
     kSpkBackRight},
    {kSpkFrontLeft, kSpkFrontRight, kSpkFrontCentre, kSpkLowFrequency, kSpkSideLeft, kSpkSideRight,
     kSpkBackLeft, kSpkBackRight},
};

// The mask a surround stream of `channels` channels plays with; 0 where the flag drops.
UINT32 SurroundMask(UINT32 channels) {
  // A mask has as many bits set as the stream has channels: 0x607 is 0x7 plus 0x200 and 0x400,
  // five bits for five channels. A count without a case, such as 4, gives 0, on which
  // CreateStreamVoice clears surround_.
  switch (channels) {
    case 3:
      return 0x7;
    case 5:
      return 0x607;
    case 6:
      return 0x60F;
    case 7:
      return 0x70F;
    case 8:
      return 0x63F;
    default:
      return 0;
  }
}

}  // namespace

StreamVoiceOutput::StreamVoiceOutput() {
  // Row r of P reads the one internal speaker that belongs to main output r: output 4 reads
  // internal speaker 6, back left.
  for (int r = 0; r < kSpeakers; ++r) speakers_[r][kMainOfSpeaker[r]] = 1.0f;
}

bool StreamVoiceOutput::IsPlaceableLayout(UINT32 channels, UINT32 layers) {
  if (channels < 1 || channels > kMaxChannels) return false;
  // Zero layers must be refused before the modulo, which would divide by zero. 12 channels in 2
  // layers give 6 each and pass; 10 in 2 give 5 and fail.
  if (layers < 1 || layers > channels || channels % layers != 0) return false;
  const UINT32 per_layer = channels / layers;
  // layout_ has 8 columns, so a single layer cannot be wider; 12 channels are reached only with
  // several layers.
  if (layers == 1) return channels <= 8;
  // Layers of 2, 4 or 6 channels, and of 3 (a stereo pair and a silent channel each).
  return per_layer == 2 || per_layer == 3 || per_layer == 4 || per_layer == 6;
}

// Replaces the current voice. The order matters: state is reset, the layout checked, the effect
// chain filled and the voice created, and only then are gains read back from the engine and sent.
// A refused layout or a failed creation leaves voice_ null, because the old voice is already gone;
// only the argument check at the top returns with the old voice still in place.
HRESULT StreamVoiceOutput::CreateStreamVoice(CObslDeviceCore& device, const WAVEFORMATEX* format,
                                             UINT32 channel_mask, bool surround, UINT32 layers,
                                             float lfe_level, UINT32 filter_count,
                                             UINT32 voice_flags, float max_frequency_ratio,
                                             IXAudio2VoiceCallback* callback, std::uint8_t output,
                                             bool meter, UINT32 operation_set) {
  if (format == nullptr || filter_count > 2) return plat::audio::E_INVALIDARG;
  // The old voice has filters_ in its effect chain, so it must go before the same objects are put
  // into a new one.
  DestroyStreamVoice();
  pitch_ = 0.0f;
  pan_ = 0.0f;
  lfe_level_ = lfe_level;
  aux_level_ = 0.0f;
  std::fill(&speakers_[0][0], &speakers_[0][0] + kSpeakers * kSpeakers, 0.0f);
  for (int r = 0; r < kSpeakers; ++r) speakers_[r][kMainOfSpeaker[r]] = 1.0f;
  std::fill(&aux_[0][0], &aux_[0][0] + 2 * kMaxChannels, 0.0f);

  const UINT32 channels = format->nChannels;
  if (!IsPlaceableLayout(channels, layers)) return plat::audio::E_FAIL;
  channels_ = channels;
  layers_ = layers;
  channel_mask_ = channel_mask;
  // The format's own mask counts only if the caller gave none. Mono is left out, so a mono stream
  // created with mask 0 can still be panned. The cbSize test makes sure the extra bytes exist
  // before the larger structure is copied.
  if (channel_mask_ == 0 && layers == 1 && channels > 1 &&
      format->wFormatTag == plat::audio::WAVE_FORMAT_EXTENSIBLE &&
      format->cbSize >= plat::audio::kExtensibleExtraSize) {
    plat::audio::WAVEFORMATEXTENSIBLE extensible;
    std::memcpy(&extensible, format, sizeof(extensible));
    channel_mask_ = extensible.dwChannelMask;
  }
  surround_ = surround;
  // The surround mask replaces whatever mask was found above. A channel count without one is no
  // error: a 4-channel stream carries on with surround_ false and the engine's default matrix.
  if (surround_) {
    if (layers > 1) return plat::audio::E_FAIL;
    const UINT32 mask = SurroundMask(channels);
    if (mask != 0) {
      channel_mask_ = mask;
    } else {
      surround_ = false;
    }
  }
  sends_ = OutputSends(device, output);

  XAUDIO2_EFFECT_DESCRIPTOR effects[3] = {};
  UINT32 effect_count = 0;
  meter_index_ = -1;
  filter_indices_[0] = filter_indices_[1] = -1;
  plat::audio::IUnknown* level_meter = nullptr;
  // If the meter cannot be created, meter_index_ stays -1, the voice is made without it and
  // ReadLevel answers false. Being first in the chain, the meter measures the signal before the
  // filters.
  if (meter && plat::audio::SUCCEEDED(plat::audio::XAudio2CreateVolumeMeter(&level_meter))) {
    meter_index_ = static_cast<int>(effect_count);
    effects[effect_count++] = {level_meter, 1, channels};
  }
  // CreateOutputVoice strips this flag, so without a biquad here the caller would get no filter at
  // all.
  if (filter_count == 0 && (voice_flags & plat::audio::XAUDIO2_VOICE_USEFILTER) != 0) {
    filter_count = 1;
  }
  for (UINT32 i = 0; i < filter_count; ++i) {
    // Effect parameters are addressed by chain position: with a meter the filters sit at 1 and 2,
    // without one at 0 and 1.
    filter_indices_[i] = static_cast<int>(effect_count);
    filter_blocks_[i] = kBiquadOff;
    effects[effect_count++] = {static_cast<plat::audio::IXAPO*>(&filters_[i]), 1, channels};
  }
  IXAudio2SourceVoice* voice = nullptr;
  const HRESULT hr = CreateOutputVoice(device, format, voice_flags, max_frequency_ratio, callback,
                                       sends_, effects, effect_count, &voice);
  if (level_meter != nullptr) level_meter->Release();  // the voice keeps its own reference
  if (plat::audio::FAILED(hr)) {
    meter_index_ = -1;
    filter_indices_[0] = filter_indices_[1] = -1;
    return hr;
  }
  voice_ = voice;
  pitch_ = InitialPitch(max_frequency_ratio);
  if (channels == 1) {
    if (sends_.Aux() != nullptr) {
      float gains[2] = {};
      // The engine's default gains are the starting point of aux_; they stay if the voice has a
      // mask that MonoPlacement does not know.
      voice_->GetOutputMatrix(sends_.Aux(), 1, 2, gains);
      aux_[0][0] = gains[0];
      aux_[1][0] = gains[1];
    }
  } else {
    DefaultLayout(channels / layers);
  }
  // aux_level_ is still 0 here, so a multichannel voice starts with a silent auxiliary send until
  // SetAuxLevel. The mono mix is computed from aux_ and therefore has to follow the routing.
  ApplyRouting(operation_set);
  SendMonoMix(operation_set);
  return plat::audio::S_OK;
}

// Fills S once per voice, with a column for each channel of a layer. It reads surround_, layers_,
// channels_, sends_ and voice_, so these must be set before the call.
void StreamVoiceOutput::DefaultLayout(UINT32 per_layer) {
  std::fill(&layout_[0][0], &layout_[0][0] + kSpeakers * kSpeakers, 0.0f);
  if (!surround_ && layers_ == 1) {
    // The engine's own default matrix, by main output; each output row goes to the internal
    // speaker that the default P sends back to that output, so the default routing plays a
    // stream exactly as the engine would.
    if (sends_.Main() == nullptr) return;
    // The engine's matrix is stored by output, channels_ entries to a row. With 6 channels,
    // channel 4 on output 4 is entry 4 * 6 + 4 = 28; it goes to row 6 of S, which the default P
    // returns to output 4.
    float levels[kMainOutputChannels * 8] = {};
    voice_->GetOutputMatrix(sends_.Main(), channels_, kMainOutputChannels, levels);
    for (int r = 0; r < kSpeakers; ++r) {
      for (UINT32 c = 0; c < channels_; ++c) {
        layout_[kMainOfSpeaker[r]][c] = levels[r * channels_ + c];
      }
    }
    return;
  }
  if (per_layer < 2 || per_layer > 8) return;
  const std::int8_t* table = surround_ ? kSurroundLayout[per_layer] : kLayeredLayout[per_layer];
  for (UINT32 c = 0; c < per_layer; ++c) {
    if (table[c] == kSpkBothSides) {
      // A single channel for both sides is split at equal power: 0.7071 squared, twice, adds up to
      // 1.
      layout_[kSpkSideLeft][c] = kEqualPowerGain;
      layout_[kSpkSideRight][c] = kEqualPowerGain;
    } else if (table[c] != kSpkSilent) {
      layout_[table[c]][c] = 1.0f;
    }
  }
}

void StreamVoiceOutput::ApplyRouting(UINT32 operation_set) {
  // S and P play no part for mono. Mask 0 gives a centred pan, a known mask one output, and with
  // any other mask nothing is sent, so the engine's gains stay.
  if (channels_ == 1) {
    SMonoPan placed;
    if (channel_mask_ == 0) {
      SetPan(0.0f, operation_set);
    } else if (MonoPlacement(channel_mask_, lfe_level_, &placed)) {
      ApplyMonoPan(placed, operation_set);
    }
    return;
  }
  float mix[kSpeakers][kSpeakers] = {};  // M = P × S
  for (int r = 0; r < kSpeakers; ++r) {
    for (int c = 0; c < kSpeakers; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < kSpeakers; ++k) sum += speakers_[r][k] * layout_[k][c];
      mix[r][c] = sum;
    }
  }
  const UINT32 per_layer = channels_ / layers_;
  for (UINT32 c = 0; c < per_layer; ++c) {
    // Rows are main outputs here. Left takes front left in full and centre, back left and side
    // left at 0.7071; output 3, the low frequency, is left out of both sides.
    const float left = mix[0][c] + kEqualPowerGain * (mix[2][c] + mix[4][c] + mix[6][c]);
    const float right = mix[1][c] + kEqualPowerGain * (mix[2][c] + mix[5][c] + mix[7][c]);
    // The product covers one layer, and each layer repeats it at its own offset: with 12 channels
    // in 2 layers, channels 1 and 7 get the same gains.
    for (UINT32 layer = 0; layer < layers_; ++layer) {
      aux_[0][layer * per_layer + c] = left;
      aux_[1][layer * per_layer + c] = right;
    }
  }
  if (sends_.Main() != nullptr) {
    float levels[kMainOutputChannels * kMaxChannels] = {};
    for (UINT32 r = 0; r < kMainOutputChannels; ++r) {
      for (UINT32 layer = 0; layer < layers_; ++layer) {
        for (UINT32 c = 0; c < per_layer; ++c) {
          levels[r * channels_ + layer * per_layer + c] = mix[r][c];
        }
      }
    }
    voice_->SetOutputMatrix(sends_.Main(), channels_, kMainOutputChannels, levels, operation_set);
  }
  SendAux(operation_set);
}

// Uses aux_ before aux_level_ is applied, so the mono mix does not depend on the send level. A
// front left channel has gains 1 and 0 and gets 0.7071; a centre channel has 0.7071 twice and gets
// 1.
void StreamVoiceOutput::SendMonoMix(UINT32 operation_set) {
  if (sends_.Mono() == nullptr) return;
  float levels[kMaxChannels] = {};
  for (UINT32 c = 0; c < channels_; ++c) {
    levels[c] = channels_ == 1 ? 1.0f : kEqualPowerGain * (aux_[0][c] + aux_[1][c]);
  }
  voice_->SetOutputMatrix(sends_.Mono(), channels_, 1, levels, operation_set);
}

// Scales a temporary copy and leaves aux_ at full level, so the send can go to 0 and back without
// losing its gains.
HRESULT StreamVoiceOutput::SendAux(UINT32 operation_set) {
  if (sends_.Aux() == nullptr) return plat::audio::S_FALSE;
  float levels[2 * kMaxChannels] = {};
  for (UINT32 c = 0; c < channels_; ++c) {
    levels[c] = aux_[0][c] * aux_level_;
    levels[channels_ + c] = aux_[1][c] * aux_level_;
  }
  return voice_->SetOutputMatrix(sends_.Aux(), channels_, 2, levels, operation_set);
}

HRESULT StreamVoiceOutput::ApplyMonoPan(const SMonoPan& pan, UINT32 operation_set) {
  aux_[0][0] = pan.aux[0];
  aux_[1][0] = pan.aux[1];
  if (sends_.Main() == nullptr) return plat::audio::S_FALSE;
  const HRESULT hr =
      voice_->SetOutputMatrix(sends_.Main(), 1, kMainOutputChannels, pan.main, operation_set);
  if (plat::audio::FAILED(hr)) return hr;
  SendAux(operation_set);
  return hr;
}

// May be called again or without a voice, since voice_ is null after the first call. The
// destructor runs it before the members go, and with them the filters that the voice's chain
// points to.
void StreamVoiceOutput::DestroyStreamVoice() {
  IXAudio2SourceVoice* voice = voice_;
  voice_ = nullptr;
  if (voice != nullptr) voice->DestroyVoice();
}

// The caller's filter number is translated to the chain position before the engine is called; a
// filter the voice was made without has position -1 and is refused.
HRESULT StreamVoiceOutput::SetFilterBlock(int filter, const SBiquadParameters& block,
                                          UINT32 operation_set) {
  if (filter < 0 || filter > 1 || voice_ == nullptr || filter_indices_[filter] < 0) {
    return plat::audio::S_FALSE;
  }
  filter_blocks_[filter] = block;
  return voice_->SetEffectParameters(static_cast<UINT32>(filter_indices_[filter]),
                                     &filter_blocks_[filter], sizeof(SBiquadParameters),
                                     operation_set);
}

// One octave up is ratio 2, one down 0.5. pitch_ changes only if the engine accepts the ratio, so
// Pitch() does not report a refused value.
HRESULT StreamVoiceOutput::SetPitch(float octaves, UINT32 operation_set) {
  if (voice_ == nullptr) return plat::audio::S_FALSE;
  const HRESULT hr = voice_->SetFrequencyRatio(std::exp2(octaves), operation_set);
  if (plat::audio::SUCCEEDED(hr)) pitch_ = octaves;
  return hr;
}

HRESULT StreamVoiceOutput::SetPan(float x, UINT32 operation_set) {
  if (voice_ == nullptr || channels_ != 1 || channel_mask_ != 0) return plat::audio::S_FALSE;
  pan_ = x;
  return ApplyMonoPan(PanLaw(x), operation_set);
}

// Bound to unmasked mono voices like SetPan. The low-frequency level is the one given at creation,
// whatever x and y are.
HRESULT StreamVoiceOutput::SetPan2D(float x, float y, bool centre, UINT32 operation_set) {
  if (voice_ == nullptr || channels_ != 1 || channel_mask_ != 0) return plat::audio::S_FALSE;
  return ApplyMonoPan(Pan2DLaw(x, y, centre, lfe_level_), operation_set);
}

HRESULT StreamVoiceOutput::SetAuxLevel(float level, UINT32 operation_set) {
  if (voice_ == nullptr) return plat::audio::S_FALSE;
  aux_level_ = level;
  return SendAux(operation_set);
}

// The engine keeps volumes per channel, so a layer is a slice: with 12 channels in 3 layers, layer
// 1 is channels 4 to 7. The other volumes are read back first because the call sets them all
// together.
HRESULT StreamVoiceOutput::SetLayerVolume(int layer, float volume, UINT32 operation_set) {
  if (voice_ == nullptr || layer < 0 || static_cast<UINT32>(layer) >= layers_) {
    return plat::audio::S_FALSE;
  }
  float volumes[kMaxChannels] = {};
  if (layers_ == 1) {
    std::fill(volumes, volumes + channels_, volume);
  } else {
    voice_->GetChannelVolumes(channels_, volumes);
    const UINT32 per_layer = channels_ / layers_;
    std::fill(volumes + static_cast<UINT32>(layer) * per_layer,
              volumes + (static_cast<UINT32>(layer) + 1) * per_layer, volume);
  }
  return voice_->SetChannelVolumes(channels_, volumes, operation_set);
}

// Null restores the P that the constructor sets. S is not touched, so a new P acts on the layout
// chosen at creation.
HRESULT StreamVoiceOutput::SetSpeakerMatrix(const float* matrix, UINT32 operation_set) {
  if (voice_ == nullptr) return plat::audio::S_FALSE;
  if (matrix == nullptr) {
    std::fill(&speakers_[0][0], &speakers_[0][0] + kSpeakers * kSpeakers, 0.0f);
    for (int r = 0; r < kSpeakers; ++r) speakers_[r][kMainOfSpeaker[r]] = 1.0f;
  } else {
    if (std::equal(matrix, matrix + kSpeakers * kSpeakers, &speakers_[0][0])) {
      return plat::audio::S_FALSE;
    }
    for (int r = 0; r < kSpeakers; ++r) {
      for (int c = 0; c < kSpeakers; ++c) {
        speakers_[kMainOfSpeaker[r]][kMainOfSpeaker[c]] = matrix[r * kSpeakers + c];
      }
    }
  }
  ApplyRouting(operation_set);
  return plat::audio::S_OK;
}

bool StreamVoiceOutput::ReadLevel(float* level) {
  *level = 0.0f;
  if (voice_ == nullptr || meter_index_ < 0) return false;
  float rms[kMaxChannels] = {};
  // The null first pointer leaves out the peak levels. RMS levels of 0.3 and 0.4 on two channels
  // give a result of 0.5.
  plat::audio::XAUDIO2FX_VOLUMEMETER_LEVELS levels{nullptr, rms, channels_};
  voice_->GetEffectParameters(static_cast<UINT32>(meter_index_), &levels, sizeof(levels));
  float sum = 0.0f;
  for (UINT32 c = 0; c < channels_; ++c) sum += rms[c] * rms[c];
  *level = std::sqrt(sum);
  return true;
}

// Passes a plain ratio through and leaves pitch_ alone; SetPitch is the call that keeps Pitch()
// current.
HRESULT StreamVoiceOutput::SetFrequencyRatio(float ratio, UINT32 operation_set) {
  return voice_ != nullptr ? voice_->SetFrequencyRatio(ratio, operation_set) : plat::audio::S_FALSE;
}

HRESULT StreamVoiceOutput::SetVolume(float volume, UINT32 operation_set) {
  return voice_ != nullptr ? voice_->SetVolume(volume, operation_set) : plat::audio::S_FALSE;
}

HRESULT StreamVoiceOutput::Start(UINT32 operation_set) {
  return voice_ != nullptr ? voice_->Start(0, operation_set) : plat::audio::S_FALSE;
}

HRESULT StreamVoiceOutput::Stop(UINT32 operation_set) {
  return voice_ != nullptr ? voice_->Stop(0, operation_set) : plat::audio::S_FALSE;
}

HRESULT StreamVoiceOutput::FlushSourceBuffers() {
  return voice_ != nullptr ? voice_->FlushSourceBuffers() : plat::audio::S_FALSE;
}

// Without a voice the state is all zero and so reads as having no buffers queued.
plat::audio::XAUDIO2_VOICE_STATE StreamVoiceOutput::GetState() {
  plat::audio::XAUDIO2_VOICE_STATE state{};
  if (voice_ != nullptr) voice_->GetState(&state);
  return state;
}

}  // namespace obsl
