// The typed value that effect messages carry (a colour, a scale, a texture id, a matrix):
// the sender stores an integer, a float or a pointer, and the receiver asks for the form it
// needs. A sender may attach a conversion callback instead, which then produces every form;
// the getter tells it which by the format word it writes first.
#pragma once

#include <cstdint>

namespace obgl {

// Format words: the form kind in the high half, its byte size in the low half.
enum class EffectValueFormat : uint32_t {
  Int32 = 0x00000004,
  Float = 0x00010004,
  Raw32 = 0x00020004,
  Vector4 = 0x00030010,
  Matrix = 0x00040040,
  Byte = 0x00050001,
  UInt16 = 0x00070002,
};

// The kind a sender stores in the format word's high half.
inline constexpr uint32_t kEffectValueInteger = 0;
inline constexpr uint32_t kEffectValueFloat = 1;

struct S_EFFECT_MESSAGE;
// Writes the form the record's format word names into `destination`; the result is the
// getter's result where it returns one.
using EffectValueCallback = int32_t (*)(S_EFFECT_MESSAGE* record, void* destination);

struct S_EFFECT_MESSAGE {
  // What the value means to the receiver (per-particle setters: 0..33).
  uint32_t type = 0;
  uint32_t format = 0;
  union {
    int32_t integer;
    float real;
    uint32_t raw;
    const void* pointer;
  } payload{};
  EffectValueCallback callback = nullptr;

  static S_EFFECT_MESSAGE Integer(uint32_t type, int32_t value) {
    S_EFFECT_MESSAGE m;
    m.type = type;
    m.format = kEffectValueInteger << 16;
    m.payload.integer = value;
    return m;
  }
  static S_EFFECT_MESSAGE Real(uint32_t type, float value) {
    S_EFFECT_MESSAGE m;
    m.type = type;
    m.format = kEffectValueFloat << 16;
    m.payload.real = value;
    return m;
  }
  static S_EFFECT_MESSAGE Pointer(uint32_t type, const void* value) {
    S_EFFECT_MESSAGE m;
    m.type = type;
    m.payload.pointer = value;
    return m;
  }

  uint8_t AsByte();
  uint8_t AsColourChannel();
  uint16_t AsUInt16();
  int32_t AsInt32();
  float AsFloat();
  uint32_t AsRaw32();
  void AsVector4(float out[4]);
  void AsMatrix(float out[16]);

 private:
  bool StoresInteger() const { return (format >> 16) == kEffectValueInteger; }
  // Runs the callback for `form`; false (nothing done) without one.
  bool Convert(EffectValueFormat form, void* destination, int32_t* result);
};

struct S_PARTICLE_ELEMENT;
// Message command 6 addressed to the particles of an element: the value written into the
// element's render state or into every live particle (particle types, and groups).
void SetParticleValue(S_PARTICLE_ELEMENT* element, S_EFFECT_MESSAGE* value);
void SetGroupParticleValue(S_PARTICLE_ELEMENT* element, S_EFFECT_MESSAGE* value);

// Float to integer as the effect code truncates: toward zero, with values outside the int32
// range (and NaN) giving INT32_MIN as the processor's conversion does.
int32_t TruncateEffectFloat(float value);

// An 8-bit channel as the float the effect code uses: floor((c x 4096 + 254) / 255) / 4096,
// so 0 is 0.0, 255 is 1.0 and 128 is 0.50219727.
float EffectChannelToFloat(uint32_t channel);

}  // namespace obgl
