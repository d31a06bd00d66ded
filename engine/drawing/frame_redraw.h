// Draws a frame only where it differs from the frame before, when the memory it is drawn in still
// holds that frame: the frame is first walked without drawing, its pictures are matched with the
// last frame's, and only the places where a picture came, went or changed (and the texts' area)
// are drawn again, each clipped to its place. Anything in doubt draws the whole frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/drawing/drawn_pieces.h"
#include "engine/drawing/rect.h"
#include "engine/platform/platform.h"

class TSurface;

class TFrameRedraw {
 public:
  // Off: every frame is drawn whole (and still walked, so that turning it on finds a last frame).
  bool ChangesOnly = true;

  // Draws frame `frame` on `surface`. `draw` paints the pictures (the clear included) and is called
  // once per part with the surface clipped to it. `kept` is the number of the frame the surface's
  // memory holds, 0 when unknown. `textArea` is where texts are drawn over the pictures after this
  // returns, which is drawn anew each frame; none means texts may be anywhere, and the frame is
  // drawn whole.
  void Draw(TSurface& surface, uint64_t frame, uint64_t kept, std::optional<TRect> textArea,
            const std::function<void()>& draw);

  // The parts drawn by the last Draw; the whole surface when it was drawn whole.
  const std::vector<TRect>& Parts() const { return parts_; }
  // The rows the last Draw changed, in order and apart; none when it drew the whole frame.
  std::optional<std::vector<platform::RowRange>> ChangedRows() const;

 private:
  // The parts of this frame that differ from the last one; none when the whole must be drawn.
  std::optional<std::vector<TRect>> ChangedParts(const TRect& screen, const TRect& textArea,
                                                 const TRect& lastText) const;

  TDrawnPieces pieces_;
  TDrawnPieces lastPieces_;
  std::optional<TRect> lastText_;
  uint64_t lastFrame_ = 0;
  bool whole_ = true;
  std::vector<TRect> parts_;
};

// Joins rectangles that lie close (their bounding box wastes at most `slack` pixels more than
// their areas), until none are left to join: fewer clipped passes over the frame for a few pixels
// drawn twice.
std::vector<TRect> JoinNearRects(std::vector<TRect> rects, int64_t slack = 4096);
