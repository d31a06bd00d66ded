#include "engine/drawing/frame_redraw.h"

#include <algorithm>
#include <utility>

#include "engine/drawing/draw_surface.h"

namespace {

int64_t Area(const TRect& rect) {
  return int64_t{rect.Width()} * rect.Height();
}

TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// Leaves the surface as it was found whatever `draw` throws: not listing, the whole picture open.
class SurfaceGuard {
 public:
  explicit SurfaceGuard(TSurface& surface) : surface_(surface) {}
  ~SurfaceGuard() {
    surface_.RecordDrawsInto(nullptr);
    surface_.ClipToWhole();
  }
  SurfaceGuard(const SurfaceGuard&) = delete;
  SurfaceGuard& operator=(const SurfaceGuard&) = delete;

 private:
  TSurface& surface_;
};

// Parts that cover more than this share of the screen are drawn as one whole frame: the clipped
// passes would cost more than they spare.
constexpr int64_t WholeShareNumerator = 3;
constexpr int64_t WholeShareDenominator = 4;
// So are more changed places than this: joining them would cost more than it spares.
constexpr size_t MostChangedPlaces = 64;
// After a frame that changed too much to be drawn in parts, the next ones are drawn whole without
// being listed and matched: a busy field stays busy for a while. The rest doubles while the field
// stays busy (from FirstBusyRest), up to two seconds of frames.
constexpr int LongestBusyRest = 120;

}  // namespace

std::vector<TRect> JoinNearRects(std::vector<TRect> rects, int64_t slack) {
  std::erase_if(rects, [](const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; });
  bool joined = true;
  while (joined) {
    joined = false;
    for (size_t i = 0; i < rects.size() && !joined; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const TRect both = Union(rects[i], rects[j]);
        if (Area(both) > Area(rects[i]) + Area(rects[j]) + slack) continue;
        rects[i] = both;
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        break;
      }
    }
  }
  return rects;
}

std::optional<std::vector<TRect>> TFrameRedraw::ChangedParts(const TRect& screen,
                                                             const TTextBand& texts,
                                                             const TTextBand& lastTexts,
                                                             bool& busy) const {
  // The clear beneath must be the same for the pictures to be.
  if (listing_.fills != lastListing_.fills) return std::nullopt;
  const std::vector<TDrawnPiece>& last = lastListing_.pieces;
  // Each piece of this frame is matched with an unmatched piece of the last one of the same look
  // and place; the matched ones must keep their drawing order, for where they overlap the later
  // one shows.
  std::vector<size_t> byLook(last.size());
  for (size_t i = 0; i < byLook.size(); ++i) byLook[i] = i;
  const auto lookLess = [&](size_t a, size_t b) {
    return last[a].look < last[b].look || (last[a].look == last[b].look && a < b);
  };
  std::sort(byLook.begin(), byLook.end(), lookLess);
  std::vector<bool> lastMatched(last.size(), false);
  std::vector<TRect> changed;
  size_t lastOrder = 0;
  bool anyMatched = false;
  for (const TDrawnPiece& piece : listing_.pieces) {
    auto it =
        std::lower_bound(byLook.begin(), byLook.end(), piece.look,
                         [&](size_t index, uint64_t look) { return last[index].look < look; });
    std::optional<size_t> match;
    for (; it != byLook.end() && last[*it].look == piece.look; ++it) {
      if (!lastMatched[*it] && last[*it].rect == piece.rect) {
        match = *it;
        break;
      }
    }
    if (!match) {
      changed.push_back(piece.rect);
      if (changed.size() > MostChangedPlaces) {
        busy = true;
        return std::nullopt;
      }
      continue;
    }
    if (anyMatched && *match < lastOrder) return std::nullopt;
    lastMatched[*match] = true;
    lastOrder = *match;
    anyMatched = true;
  }
  for (size_t i = 0; i < last.size(); ++i) {
    if (!lastMatched[i]) changed.push_back(last[i].rect);
  }
  if (texts.look != lastTexts.look || texts.area != lastTexts.area) {
    changed.push_back(texts.area);
    changed.push_back(lastTexts.area);
  }
  for (TRect& rect : changed) rect = IntersectRect(rect, screen);
  std::vector<TRect> parts = JoinNearRects(std::move(changed));
  // Texts blend into what lies beneath, so they cannot be written over themselves: a part that
  // reaches into their band takes in the whole band, which is then drawn anew with its texts.
  const TRect band = IntersectRect(texts.area, screen);
  const auto partlyOverBand = [&](const TRect& part) {
    return OverlapRect(part, band) && IntersectRect(part, band) != band;
  };
  while (std::any_of(parts.begin(), parts.end(), partlyOverBand)) {
    for (TRect& part : parts) {
      if (partlyOverBand(part)) part = Union(part, band);
    }
    parts = JoinNearRects(std::move(parts));
  }
  int64_t area = 0;
  for (const TRect& part : parts) area += Area(part);
  if (area * WholeShareDenominator > Area(screen) * WholeShareNumerator) {
    busy = true;
    return std::nullopt;
  }
  return parts;
}

void TFrameRedraw::DrawListed(TSurface& surface, const TRect& part) const {
  size_t fill = 0;
  const std::vector<TDrawnFill>& fills = listing_.fills;
  for (size_t i = 0; i < listing_.pieces.size(); ++i) {
    for (; fill < fills.size() && fills[fill].before <= i; ++fill) {
      surface.FillExcept(fills[fill].pixel, fills[fill].kept);
    }
    const TDrawnPiece& piece = listing_.pieces[i];
    if (OverlapRect(piece.rect, part)) piece.source->DrawPieceAgain(surface, piece);
  }
  for (; fill < fills.size(); ++fill) surface.FillExcept(fills[fill].pixel, fills[fill].kept);
}

void TFrameRedraw::Draw(TSurface& surface, uint64_t frame, uint64_t kept,
                        std::optional<TTextBand> texts, const std::function<void()>& draw) {
  // A draw that throws leaves nothing the next frame could build on.
  const uint64_t lastFrame = std::exchange(lastFrame_, 0);
  const std::optional<TTextBand> lastTexts = std::exchange(lastTexts_, std::nullopt);
  whole_ = true;
  textsDue_ = true;
  parts_.clear();
  SurfaceGuard guard(surface);
  surface.ClipToWhole();
  const TRect screen{0, 0, surface.Width(), surface.Height()};
  listing_.Clear();
  if (!texts || busyFramesLeft_ > 0) {
    if (texts) --busyFramesLeft_;
    draw();
    parts_.assign(1, screen);
    return;
  }
  surface.RecordDrawsInto(&listing_);
  draw();
  surface.RecordDrawsInto(nullptr);
  std::optional<std::vector<TRect>> parts;
  if (lastTexts && kept != 0 && kept == lastFrame) {
    bool busy = false;
    parts = ChangedParts(screen, *texts, *lastTexts, busy);
    if (busy) {
      busyFramesLeft_ = busyRest_;
      busyRest_ = std::min(busyRest_ * 2, LongestBusyRest);
    }
  }
  if (parts) {
    busyRest_ = FirstBusyRest;
    whole_ = false;
    for (const TRect& part : *parts) {
      surface.SetClip(part);
      DrawListed(surface, part);
    }
    parts_ = std::move(*parts);
    const TRect textArea = IntersectRect(texts->area, screen);
    textsDue_ = std::any_of(parts_.begin(), parts_.end(), [&](const TRect& part) {
      return IntersectRect(part, textArea) == textArea;
    });
  } else {
    DrawListed(surface, screen);
    parts_.assign(1, screen);
  }
  // Only a frame that was listed can be matched by the next one.
  std::swap(lastListing_, listing_);
  lastTexts_ = texts;
  lastFrame_ = frame;
}

std::optional<std::vector<platform::PixelRect>> TFrameRedraw::ChangedRects() const {
  if (whole_) return std::nullopt;
  std::vector<platform::PixelRect> rects;
  rects.reserve(parts_.size());
  for (const TRect& part : parts_) rects.push_back({part.Left, part.Top, part.Right, part.Bottom});
  return rects;
}
