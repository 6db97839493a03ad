/*
 * Turns the value stored in an effect message into the form a receiver asks for. Each getter first
 * offers the job to the sender's callback through Convert; without one it reads the payload
 * itself, as an integer or a float by the format word's high half. The vector and matrix getters
 * instead copy from the stored pointer.
 */
#include "engine/effect/effect_message.h"

#include <cmath>
#include <cstring>

namespace obgl {

int32_t TruncateEffectFloat(float value) {
  // The lower bound is the next float below -2147483648, so that INT32_MIN itself still converts.
  // NaN fails both comparisons and lands here too.
  if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

float EffectChannelToFloat(uint32_t channel) {
  return static_cast<float>((channel * 4096u + 254u) / 255u) * (1.0f / 4096.0f);
}

bool S_EFFECT_MESSAGE::Convert(EffectValueFormat form, void* destination, int32_t* result) {
  if (callback == nullptr) return false;
  // The sender's format word is overwritten, which does no harm while the callback stays attached:
  // it then answers the later getters as well.
  format = static_cast<uint32_t>(form);
  *result = callback(this, destination);
  return true;
}

namespace {

// The stored 32-bit word, read without type punning through the union.
uint32_t StoredWord(const S_EFFECT_MESSAGE& m) {
  uint32_t w = 0;
  std::memcpy(&w, &m.payload, sizeof(w));
  return w;
}
float StoredReal(const S_EFFECT_MESSAGE& m) {
  float f = 0.0f;
  std::memcpy(&f, &m.payload, sizeof(f));
  return f;
}

}  // namespace

uint8_t S_EFFECT_MESSAGE::AsByte() {
  uint8_t out = 0;
  int32_t result = 0;
  if (Convert(EffectValueFormat::Byte, &out, &result)) return out;
  return static_cast<uint8_t>(StoresInteger()
                                  ? StoredWord(*this)
                                  : static_cast<uint32_t>(TruncateEffectFloat(StoredReal(*this))));
}

uint8_t S_EFFECT_MESSAGE::AsColourChannel() {
  uint8_t out = 0;
  int32_t result = 0;
  if (Convert(EffectValueFormat::Byte, &out, &result)) return out;
  if (StoresInteger()) return static_cast<uint8_t>(StoredWord(*this));
  // Maps 0..1 to 0..255 with rounding: 0.5 gives 128.0 and so 128, 1.0 gives 255.5 and so 255.
  return static_cast<uint8_t>(TruncateEffectFloat(StoredReal(*this) * 255.0f + 0.5f));
}

uint16_t S_EFFECT_MESSAGE::AsUInt16() {
  uint16_t out = 0;
  int32_t result = 0;
  if (Convert(EffectValueFormat::UInt16, &out, &result)) return out;
  return static_cast<uint16_t>(StoresInteger()
                                   ? StoredWord(*this)
                                   : static_cast<uint32_t>(TruncateEffectFloat(StoredReal(*this))));
}

int32_t S_EFFECT_MESSAGE::AsInt32() {
  int32_t out = 0;
  int32_t result = 0;
  // Unlike the other getters, this one returns the callback's result and not what it wrote to
  // `out`.
  if (Convert(EffectValueFormat::Int32, &out, &result)) return result;
  return StoresInteger() ? static_cast<int32_t>(StoredWord(*this))
                         : TruncateEffectFloat(StoredReal(*this));
}

float S_EFFECT_MESSAGE::AsFloat() {
  float out = 0.0f;
  int32_t result = 0;
  if (Convert(EffectValueFormat::Float, &out, &result)) return out;
  return StoresInteger() ? static_cast<float>(static_cast<int32_t>(StoredWord(*this)))
                         : StoredReal(*this);
}

uint32_t S_EFFECT_MESSAGE::AsRaw32() {
  uint32_t out = 0;
  int32_t result = 0;
  if (Convert(EffectValueFormat::Raw32, &out, &result)) return out;
  return StoredWord(*this);
}

void S_EFFECT_MESSAGE::AsVector4(float out[4]) {
  int32_t result = 0;
  if (Convert(EffectValueFormat::Vector4, out, &result)) return;
  // With a null pointer `out` keeps what the caller had put there.
  if (payload.pointer != nullptr) std::memcpy(out, payload.pointer, 16);
}

void S_EFFECT_MESSAGE::AsMatrix(float out[16]) {
  int32_t result = 0;
  if (Convert(EffectValueFormat::Matrix, out, &result)) return;
  if (payload.pointer != nullptr) std::memcpy(out, payload.pointer, 64);
}

}  // namespace obgl
