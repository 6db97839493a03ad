// A frame record for the draw builder tests: vertex memory and a batch array of chosen
// sizes, a draw context from a view matrix, and the command list the builder walks.
#pragma once

#include <vector>

#include "engine/effect/effect_draw_builder.h"

namespace obgl::build_test {

class BuildFrame {
 public:
  explicit BuildFrame(uint32_t units, uint32_t batches = 64,
                      const Matrix44& view = IdentityMatrix44())
      : vertices_(units), batches_(batches) {
    frame.vertices = vertices_.data();
    frame.vertexCapacity = units;
    frame.batches = batches_.data();
    frame.batchCapacity = batches;
    FillDrawContext(&frame.context, view, nullptr);
  }

  // Builds the commands in order (all with `key`).
  void Build(const std::vector<S_EFFECT_DRAW_CMD*>& commands, uint32_t limit = 64,
             uint32_t key = 0) {
    entries_.assign(commands.size(), S_EFFECT_DL_ENTRY{});
    for (size_t i = 0; i < commands.size(); ++i) {
      entries_[i].command = commands[i];
      entries_[i].sortKey = key;
      entries_[i].next = i + 1 < commands.size() ? &entries_[i + 1] : nullptr;
    }
    builder.Build(entries_.empty() ? nullptr : entries_.data(), &frame, limit);
  }

  const S_EFFECT_BATCH& Front(uint32_t i) const { return batches_[i]; }
  // The i-th batch stored from the back.
  const S_EFFECT_BATCH& Back(uint32_t i) const { return batches_[batches_.size() - 1 - i]; }
  const S_EFFECT_VERTEX& Vertex(uint32_t unit) const { return vertices_[unit]; }
  // The vertices of a plain batch.
  std::vector<S_EFFECT_VERTEX> VerticesOf(const S_EFFECT_BATCH& b) const {
    return {vertices_.begin() + b.FirstVertex(),
            vertices_.begin() + b.FirstVertex() + b.VertexCount()};
  }

  S_EFFECT_DL_FRAME frame;
  CEffectDrawBuilder builder;

 private:
  std::vector<S_EFFECT_VERTEX> vertices_;
  std::vector<S_EFFECT_BATCH> batches_;
  std::vector<S_EFFECT_DL_ENTRY> entries_;
};

inline S_EFFECT_SPRITE_CMD Sprite(float x, float y, float z, float size = 2.0f) {
  S_EFFECT_SPRITE_CMD s;
  s.header.type = static_cast<uint16_t>(EffectCommandType::Sprite);
  s.header.colour = 0xFFFFFFFFu;
  s.width = size;
  s.height = size;
  s.centre = Vector4{x, y, z, 1.0f};
  return s;
}

inline uint32_t Alpha(uint32_t colour) { return colour >> 24; }
inline uint32_t Red(uint32_t colour) { return (colour >> 16) & 0xFFu; }

}  // namespace obgl::build_test
