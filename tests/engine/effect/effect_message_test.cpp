// Effect message values: every getter's conversion of integers and floats, the callback that
// replaces them and sees the getter's format word, and the render parameters of messages 12
// and 13.
#include "engine/effect/effect_message.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_draw_cmd.h"

namespace obgl {
namespace effect_message_test {

TEST(EffectMessage, ConvertsStoredIntegersAndFloats) {
  struct Case {
    S_EFFECT_MESSAGE value;
    uint8_t byte, channel;
    uint16_t word;
    int32_t integer;
    float real;
  };
  // The channel of a float is the value times 255 plus 0.5, cut to an integer, of which the low
  // byte is kept. So 0.5 gives 128, and -2.75 gives -700.75, then -700, then 0x44. An integer
  // isn't scaled: 300 gives 300 - 256 = 44 as a byte and as a channel.
  const Case cases[] = {
      {S_EFFECT_MESSAGE::Real(0, 1.0f), 1, 255, 1, 1, 1.0f},
      {S_EFFECT_MESSAGE::Integer(0, 300), 44, 44, 300, 300, 300.0f},
      {S_EFFECT_MESSAGE::Real(0, 0.5f), 0, 128, 0, 0, 0.5f},
      {S_EFFECT_MESSAGE::Real(0, -2.75f), 0xFE, 0x44, 0xFFFE, -2, -2.75f},
      {S_EFFECT_MESSAGE::Integer(0, 0x12345), 0x45, 0x45, 0x2345, 0x12345, 74565.0f},
      {S_EFFECT_MESSAGE::Real(0, 70000.0f), 0x70, 0x90, 0x1170, 70000, 70000.0f},
  };
  for (const Case& c : cases) {
    S_EFFECT_MESSAGE v = c.value;
    EXPECT_EQ(v.AsByte(), c.byte);
    EXPECT_EQ(v.AsColourChannel(), c.channel);
    EXPECT_EQ(v.AsUInt16(), c.word);
    EXPECT_EQ(v.AsInt32(), c.integer);
    EXPECT_EQ(v.AsFloat(), c.real);
  }
  S_EFFECT_MESSAGE packed = S_EFFECT_MESSAGE::Integer(15, static_cast<int32_t>(0x80FF0000u));
  // The raw getter returns the stored bits unchanged, so the top bit survives as part of an
  // unsigned word.
  EXPECT_EQ(packed.AsRaw32(), 0x80FF0000u);
  EXPECT_EQ(S_EFFECT_MESSAGE::Real(0, 1.0e10f).AsInt32(), INT32_MIN)
      << "out of range truncates as the processor does";
}

TEST(EffectMessage, CopiesVectorsAndMatricesFromThePayloadPointer) {
  const float v[4] = {1, 2, 3, 4};
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
  float outV[4] = {};
  float outM[16] = {};
  S_EFFECT_MESSAGE::Pointer(0, v).AsVector4(outV);
  S_EFFECT_MESSAGE::Pointer(0, m).AsMatrix(outM);
  EXPECT_EQ(outV[3], 4.0f);
  EXPECT_EQ(outM[15], 15.0f);
  S_EFFECT_MESSAGE::Pointer(0, nullptr).AsVector4(outV);
  EXPECT_EQ(outV[0], 1.0f) << "a missing pointer leaves the destination alone";
}

uint32_t g_seenFormat = 0;
// Stands in for a sender's callback. It chooses the width it writes by the format it finds in the
// record, and returns 77, which differs from both written values so that the source of an answer
// can be told.
int32_t WriteSeven(S_EFFECT_MESSAGE* record, void* destination) {
  g_seenFormat = record->format;
  switch (static_cast<EffectValueFormat>(record->format)) {
    case EffectValueFormat::Float:
      *static_cast<float*>(destination) = 7.5f;
      break;
    case EffectValueFormat::Byte:
      *static_cast<uint8_t*>(destination) = 7;
      break;
    default:
      break;
  }
  return 77;
}

TEST(EffectMessage, CallbackSeesTheGettersFormatWord) {
  S_EFFECT_MESSAGE v = S_EFFECT_MESSAGE::Integer(0, 3);
  v.callback = WriteSeven;
  EXPECT_EQ(v.AsFloat(), 7.5f);
  EXPECT_EQ(g_seenFormat, 0x00010004u) << "whatever the sender stored";
  // The channel getter asks for a byte, so it takes 7 as it is written and doesn't scale it.
  EXPECT_EQ(v.AsColourChannel(), 7);
  EXPECT_EQ(g_seenFormat, 0x00050001u);
  EXPECT_EQ(v.AsInt32(), 77) << "the integer reader answers the callback's result";
  EXPECT_EQ(g_seenFormat, 0x00000004u);
  // The callback writes nothing for this format, so the result is ignored and only the format word
  // is checked.
  v.AsUInt16();
  EXPECT_EQ(g_seenFormat, 0x00070002u);
}

TEST(EffectMessage, ChannelFloatsRoundUpFromTwelveBits) {
  EXPECT_EQ(EffectChannelToFloat(0), 0.0f);
  EXPECT_EQ(EffectChannelToFloat(255), 1.0f);
  // 128 x 4096 / 255 is 2056.03, rounded up to 2057, and 2057 / 4096 is 0.50219727. For 64 it is
  // 1029 / 4096.
  EXPECT_FLOAT_EQ(EffectChannelToFloat(128), 0.50219727f);
  EXPECT_FLOAT_EQ(EffectChannelToFloat(64), 0.25122070f);
}

TEST(EffectRenderParams, LevelKindsExchangeALevelOthersAValue) {
  S_EFFECT_DRAW_CMD cmd;
  cmd.materialKind = 0x0193;  // low byte 147: a level kind
  cmd.materialAlpha = 128;
  cmd.blendIndex = 3;
  cmd.textureId = 0x123;
  S_EFFECT_RENDER_PARAMS p;
  GetRenderParams(cmd, &p);
  // A level kind has no value to give, so the largest integer fills that field. Value kinds put -1
  // in the level in the same way.
  EXPECT_EQ(p.value, 2147483647);
  EXPECT_EQ(p.level, 1.0f);
  EXPECT_EQ(p.blendIndex, 3u);
  EXPECT_EQ(p.textureId, 0x123u);
  cmd.materialAlpha = 13;
  GetRenderParams(cmd, &p);
  EXPECT_EQ(p.level, 0.0f) << "a code outside the table";

  struct SetCase {
    float level;
    uint8_t code;
  };
  // Levels between the table's steps map to a code as well: 0.05 falls to 0, while levels outside
  // the range end at codes 0 and 255.
  for (const SetCase c : {SetCase{0.05f, 0}, {0.35f, 38}, {1.0f, 128}, {2.5f, 255}, {-1.0f, 0}}) {
    SetRenderParams(&cmd, {0, c.level, 5, 9});
    EXPECT_EQ(cmd.materialAlpha, c.code) << c.level;
  }
  EXPECT_EQ(cmd.blendIndex, 5);
  EXPECT_EQ(cmd.textureId, 9);

  cmd.materialKind = 10;
  cmd.materialAlpha = 200;
  GetRenderParams(cmd, &p);
  // Value kinds keep the value with 16 added: the stored 200 reads as 184, and setting 20 stores
  // 36.
  EXPECT_EQ(p.value, 184);
  EXPECT_EQ(p.level, -1.0f);
  SetRenderParams(&cmd, {20, -1.0f, 1, 2});
  EXPECT_EQ(cmd.materialAlpha, 36);
  // Kind 24 is a level kind too, and code 255 is level 2, so a level set as 2.5 would read back as
  // 2.
  cmd.materialKind = 24;
  cmd.materialAlpha = 255;
  GetRenderParams(cmd, &p);
  EXPECT_EQ(p.level, 2.0f);
}

}  // namespace effect_message_test
}  // namespace obgl
