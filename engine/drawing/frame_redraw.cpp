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
                                                             const TRect& textArea,
                                                             const TRect& lastText) const {
  // Each piece of this frame is matched with an unmatched piece of the last one of the same look
  // and place; the matched ones must keep their drawing order, for where they overlap the later
  // one shows.
  std::vector<size_t> byLook(lastPieces_.size());
  for (size_t i = 0; i < byLook.size(); ++i) byLook[i] = i;
  const auto lookLess = [&](size_t a, size_t b) {
    return lastPieces_[a].look < lastPieces_[b].look ||
           (lastPieces_[a].look == lastPieces_[b].look && a < b);
  };
  std::sort(byLook.begin(), byLook.end(), lookLess);
  std::vector<bool> lastMatched(lastPieces_.size(), false);
  std::vector<TRect> changed;
  size_t lastOrder = 0;
  bool anyMatched = false;
  for (const TDrawnPiece& piece : pieces_) {
    auto it = std::lower_bound(
        byLook.begin(), byLook.end(), piece.look,
        [&](size_t index, uint64_t look) { return lastPieces_[index].look < look; });
    std::optional<size_t> match;
    for (; it != byLook.end() && lastPieces_[*it].look == piece.look; ++it) {
      if (!lastMatched[*it] && lastPieces_[*it].rect == piece.rect) {
        match = *it;
        break;
      }
    }
    if (!match) {
      changed.push_back(piece.rect);
      continue;
    }
    if (anyMatched && *match < lastOrder) return std::nullopt;
    lastMatched[*match] = true;
    lastOrder = *match;
    anyMatched = true;
  }
  for (size_t i = 0; i < lastPieces_.size(); ++i) {
    if (!lastMatched[i]) changed.push_back(lastPieces_[i].rect);
  }
  changed.push_back(textArea);
  changed.push_back(lastText);
  for (TRect& rect : changed) rect = IntersectRect(rect, screen);
  std::vector<TRect> parts = JoinNearRects(std::move(changed));
  int64_t area = 0;
  for (const TRect& part : parts) area += Area(part);
  if (area * WholeShareDenominator > Area(screen) * WholeShareNumerator) return std::nullopt;
  return parts;
}

void TFrameRedraw::Draw(TSurface& surface, uint64_t frame, uint64_t kept,
                        std::optional<TRect> textArea, const std::function<void()>& draw) {
  // A draw that throws leaves nothing the next frame could build on.
  const uint64_t lastFrame = std::exchange(lastFrame_, 0);
  const std::optional<TRect> lastText = std::exchange(lastText_, std::nullopt);
  whole_ = true;
  parts_.clear();
  SurfaceGuard guard(surface);
  surface.ClipToWhole();
  const TRect screen{0, 0, surface.Width(), surface.Height()};
  pieces_.clear();
  std::optional<std::vector<TRect>> parts;
  if (textArea) {
    surface.RecordDrawsInto(&pieces_);
    draw();
    surface.RecordDrawsInto(nullptr);
    if (ChangesOnly && lastText && kept != 0 && kept == lastFrame) {
      parts = ChangedParts(screen, *textArea, *lastText);
    }
  }
  whole_ = !parts;
  if (parts) {
    for (const TRect& part : *parts) {
      surface.SetClip(part);
      draw();
    }
    parts_ = std::move(*parts);
  } else {
    surface.ClipToWhole();
    draw();
    parts_.assign(1, screen);
  }
  // Only a frame that was walked can be matched by the next one.
  std::swap(lastPieces_, pieces_);
  lastText_ = textArea;
  lastFrame_ = textArea ? frame : 0;
}

std::optional<std::vector<platform::RowRange>> TFrameRedraw::ChangedRows() const {
  if (whole_) return std::nullopt;
  std::vector<platform::RowRange> rows;
  for (const TRect& part : parts_) {
    if (part.Height() > 0) rows.push_back({part.Top, part.Bottom - 1});
  }
  std::sort(rows.begin(), rows.end(), [](const platform::RowRange& a, const platform::RowRange& b) {
    return a.first < b.first;
  });
  std::vector<platform::RowRange> merged;
  for (const platform::RowRange& range : rows) {
    if (!merged.empty() && range.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}
