// What a frame drew, piece by piece: each picture drawn, told by a fingerprint of everything that
// decides its pixels (which picture, which part of it, where, with which transparent colour) and
// the rectangle it covered. Two frames whose pieces match drew the same pixels there.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/drawing/rect.h"

struct TDrawnPiece {
  uint64_t look = 0;
  TRect rect;
};
using TDrawnPieces = std::vector<TDrawnPiece>;

// Folds one more value into a look: an odd multiply of the running value plus the value, then a
// full mix, so that swapped or shifted values give other looks.
constexpr uint64_t LookStep(uint64_t look, uint64_t value) {
  uint64_t z = look * 0x9E3779B97F4A7C15ull + value;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
