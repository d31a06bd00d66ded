// What a frame draws, listed instead of drawn: each picture, told by a fingerprint of everything
// that decides its pixels (which picture, which part of it, where, with which transparent colour)
// and the rectangle it covers, and each fill. Two frames whose pieces match draw the same pixels
// there; within the frame that listed them, the pieces can be drawn from the list, in any part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/drawing/rect.h"

class TSurface;
struct TDrawnPiece;

// What draws a piece: asked to draw it again, on a surface clipped to a part of the frame.
class TPieceSource {
 public:
  virtual ~TPieceSource() = default;
  virtual void DrawPieceAgain(TSurface& surface, const TDrawnPiece& piece) const = 0;
};

struct TDrawnPiece {
  uint64_t look = 0;
  TRect rect;
  // Valid in the frame that listed the piece only: its source may be gone by the next.
  const TPieceSource* source = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t pattern = 0;
};

// A fill of the surface but for `kept`, made before piece `before` of the frame.
struct TDrawnFill {
  size_t before = 0;
  uint32_t pixel = 0;
  std::vector<TRect> kept;
  bool operator==(const TDrawnFill&) const = default;
};

struct TFrameListing {
  std::vector<TDrawnPiece> pieces;
  std::vector<TDrawnFill> fills;
  void Clear() {
    pieces.clear();
    fills.clear();
  }
};

// Folds one more value into a look: an odd multiply of the running value plus the value, then a
// full mix, so that swapped or shifted values give other looks.
constexpr uint64_t LookStep(uint64_t look, uint64_t value) {
  uint64_t z = look * 0x9E3779B97F4A7C15ull + value;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
