// Draws a frame only where it differs from the frame before, when the memory it is drawn in still
// holds that frame: the frame is first listed without drawing, its pictures are matched with the
// last frame's, and only the places where a picture came, went or changed (and the texts' band
// when its texts changed) are drawn from the list, each clipped to its place. Anything in doubt
// draws the whole frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/drawing/drawn_pieces.h"
#include "engine/drawing/rect.h"
#include "engine/platform/platform.h"

class TSurface;

// Where a frame's texts are drawn over its pictures, and a fingerprint of what they say.
struct TTextBand {
  TRect area;
  uint64_t look = 0;
};

class TFrameRedraw {
 public:
  // Draws frame `frame` on `surface`. `draw` paints the pictures (the clear included): it is called
  // once, to list them, and the list is then drawn. `kept` is the number of the frame the surface's
  // memory holds, 0 when unknown. `texts` tells where texts are drawn over the pictures after this
  // returns (when TextsDue); none means texts may be anywhere, and `draw` draws the whole frame.
  void Draw(TSurface& surface, uint64_t frame, uint64_t kept, std::optional<TTextBand> texts,
            const std::function<void()>& draw);

  // The parts drawn by the last Draw; the whole surface when it was drawn whole.
  const std::vector<TRect>& Parts() const { return parts_; }
  // True when the last Draw drew the texts' band anew, so its texts must be drawn over it; where
  // it did not, the texts of the frame before still stand.
  bool TextsDue() const { return textsDue_; }
  // The parts the last Draw changed; none when it drew the whole frame.
  std::optional<std::vector<platform::PixelRect>> ChangedRects() const;

 private:
  // The parts of this frame that differ from the last one; none when the whole must be drawn, and
  // `busy` then tells of too many changes.
  std::optional<std::vector<TRect>> ChangedParts(const TRect& screen, const TTextBand& texts,
                                                 const TTextBand& lastTexts, bool& busy) const;

  // Draws the listed frame within the surface's clip.
  void DrawListed(TSurface& surface, const TRect& part) const;

  TFrameListing listing_;
  TFrameListing lastListing_;
  std::optional<TTextBand> lastTexts_;
  uint64_t lastFrame_ = 0;
  bool whole_ = true;
  bool textsDue_ = true;
  // Frames still to be drawn whole, unlisted, after one that changed too much, and how many the
  // next such rest lasts.
  static constexpr int FirstBusyRest = 15;
  int busyFramesLeft_ = 0;
  int busyRest_ = FirstBusyRest;
  std::vector<TRect> parts_;
};

// Joins rectangles that lie close (their bounding box wastes at most `slack` pixels more than
// their areas), until none are left to join: fewer clipped passes over the frame for a few pixels
// drawn twice.
std::vector<TRect> JoinNearRects(std::vector<TRect> rects, int64_t slack = 4096);
