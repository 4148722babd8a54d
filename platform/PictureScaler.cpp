// Filtering a frame into an output's pixels, redrawing only what changed.
#include "platform/PictureScaler.h"

#include <algorithm>
#include <cstring>

namespace zoks {

namespace {

// A blend of two pixels, weight / 256 of b, the alpha opaque; either byte order. Inlined even
// in debug builds: it runs for every pixel of a smoothed edge.
[[gnu::always_inline]] inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  // Red and blue are blended in one multiplication, 16 bits apart. The two weights add up to 256,
  // so each sum stays below 65,536 and neither colour spills into the other: 0 and 255 at weight
  // 128 give 255 * 128 >> 8 = 127.
  const uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

// The output pixels [first, last) whose taps show any of the frame pixels [s0, s1].
void OutputSpan(const std::vector<FilterTap>& taps, int s0, int s1, int& first, int& last) {
  const int m = static_cast<int>(taps.size());
  // Taps never step backwards along the axis, so one scan from each end finds the span. It can be
  // empty: four pixels shrunk to two with nearest show pixels 1 and 3, so a change in pixel 2
  // gives first = last = 1.
  first = 0;
  while (first < m) {
    const FilterTap& t = taps[static_cast<size_t>(first)];
    // At weight 0 `second` may already name the next pixel although it is not shown, so it counts
    // only when it is blended in.
    if ((t.weight ? t.second : t.first) >= s0) break;
    ++first;
  }
  last = m;
  while (last > first && taps[static_cast<size_t>(last) - 1].first > s1) --last;
}

uint32_t* TargetRow(const PixelTarget& target, int y) {
  // The pitch is in bytes, so the row offset is added before the cast to 32-bit pixels.
  return reinterpret_cast<uint32_t*>(target.pixels + static_cast<size_t>(y) * target.pitch);
}

}  // namespace

const uint32_t* PictureScaler::FilteredRow(const Frame& frame, int row, int dx0, int dx1,
                                           int keepRow) {
  // A hit ignores dx0 and dx1, which holds because Draw empties the cache first and keeps one span
  // throughout a call.
  for (CachedRow& c : rowCache_) {
    if (c.row == row) return c.pixels.data();
  }
  // The row being blended with stays.
  const size_t slot = rowCache_[0].row == keepRow ? 1 : 0;
  CachedRow& c = rowCache_[slot];
  c.row = row;
  // Sized for the whole box so that output columns index it directly; only [dx0, dx1) is filled,
  // the rest may be stale.
  c.pixels.resize(columnTaps_.size());
  const uint32_t* in =
      frame.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(frame.width);
  const FilterTap* taps = columnTaps_.data();
  uint32_t* out = c.pixels.data();
  for (int dx = dx0; dx < dx1; ++dx) {
    const FilterTap& t = taps[dx];
    const uint32_t a = in[t.first] | 0xFF000000u;
    out[dx] = t.weight ? Blend(a, in[t.second], static_cast<uint32_t>(t.weight)) : a;
  }
  return out;
}

PictureBox PictureScaler::Draw(const Frame& frame, const PictureBox& wanted, PictureFilter filter,
                               const PixelTarget& target, bool redraw) {
  const int w = frame.width, h = frame.height;
  if (!target.pixels || target.width <= 0 || target.height <= 0 || w <= 0 || h <= 0 ||
      frame.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) {
    return {};
  }
  // The box, kept inside the target.
  PictureBox box = wanted;
  // The corner is clamped first because the room left for the size depends on it. A box cut down
  // here squeezes the picture into what remains, since the taps are built from the clamped size.
  box.x = std::clamp(box.x, 0, target.width);
  box.y = std::clamp(box.y, 0, target.height);
  box.w = std::clamp(box.w, 0, target.width - box.x);
  box.h = std::clamp(box.h, 0, target.height - box.y);
  // The target's own size and memory are not compared, so a caller whose output no longer holds
  // the last drawing must pass `redraw` or call Forget.
  const bool whole = redraw || shownW_ != w || shownH_ != h || box.w != shownBox_.w ||
                     box.h != shownBox_.h || box.x != shownBox_.x || box.y != shownBox_.y ||
                     filter != shownFilter_;
  if (whole) {
    FilterTaps(w, box.w, filter, columnTaps_);
    FilterTaps(h, box.h, filter, rowTaps_);
    shownBox_ = box;
    shownFilter_ = filter;
  }
  // The box of frame pixels that changed.
  int x0 = 0, x1 = w - 1, y0 = 0, y1 = h - 1;
  if (!whole) {
    // Starts inside out, so the first differing row sets all four bounds and y1 stays -1 if there
    // is none.
    y0 = h;
    y1 = -1;
    x0 = w;
    x1 = -1;
    for (int y = 0; y < h; ++y) {
      const uint32_t* now = frame.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
      const uint32_t* was = shown_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
      if (std::memcmp(now, was, static_cast<size_t>(w) * sizeof(uint32_t)) == 0) continue;
      y0 = std::min(y0, y);
      y1 = y;
      // Neither scan needs a bounds check: memcmp has just found a difference in this row.
      int a = 0;
      while (now[a] == was[a]) ++a;
      int b = w - 1;
      while (now[b] == was[b]) --b;
      x0 = std::min(x0, a);
      x1 = std::max(x1, b);
    }
    if (y1 < 0) return {};  // nothing changed
  }
  shown_.assign(frame.pixels.begin(),
                frame.pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(w) * h));
  shownW_ = w;
  shownH_ = h;

  // The output pixels that show any changed frame pixel.
  int dx0 = 0, dx1 = 0, dy0 = 0, dy1 = 0;
  OutputSpan(columnTaps_, x0, x1, dx0, dx1);
  OutputSpan(rowTaps_, y0, y1, dy0, dy1);
  // Cached rows hold the previous frame's pixels and span, so none may survive into this drawing.
  for (CachedRow& c : rowCache_) c.row = -1;

  if (whole) {
    for (int y = 0; y < target.height; ++y) {
      uint32_t* row = TargetRow(target, y);
      std::fill(row, row + target.width, 0xFF000000u);
    }
  }
  const size_t span = static_cast<size_t>(std::max(0, dx1 - dx0));
  for (int dy = dy0; dy < dy1; ++dy) {
    const FilterTap& t = rowTaps_[static_cast<size_t>(dy)];
    uint32_t* out = TargetRow(target, box.y + dy) + box.x;
    const uint32_t* a = FilteredRow(frame, t.first, dx0, dx1, -1);
    if (!t.weight) {
      std::memcpy(out + dx0, a + dx0, span * sizeof(uint32_t));
      continue;
    }
    // Passing t.first as the row to keep protects the memory `a` points to. Moving down, the lower
    // row of one blend is often the upper row of the next and is then not filtered again.
    const uint32_t* b = FilteredRow(frame, t.second, dx0, dx1, t.first);
    for (int dx = dx0; dx < dx1; ++dx) {
      out[dx] = Blend(a[dx], b[dx], static_cast<uint32_t>(t.weight));
    }
  }
  if (whole) return {0, 0, target.width, target.height};
  return {box.x + dx0, box.y + dy0, dx1 - dx0, dy1 - dy0};
}

void ScaleFrame(const Frame& frame, int w, int h, PictureFilter filter, Frame& out) {
  out.width = std::max(0, w);
  out.height = std::max(0, h);
  // The output is overwritten before the frame is read, so `out` must not be the same object as
  // `frame`. If Draw rejects the frame, these zeros remain.
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  PictureScaler scaler;
  const PixelTarget target{reinterpret_cast<uint8_t*>(out.pixels.data()), out.width, out.height,
                           static_cast<size_t>(out.width) * sizeof(uint32_t)};
  scaler.Draw(frame, {0, 0, out.width, out.height}, filter, target, true);
}

}  // namespace zoks
