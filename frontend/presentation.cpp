/*
 * Resizes RGBA frames with precomputed box filters, one across and one down, each built once per
 * pair of sizes. Scale first filters every source line across into rows_, then blends those rows
 * down into the output. ScaleLines reuses rows_ and both filters to redo only the lines a change
 * reaches. PlaceInside picks where the scaled picture sits in a window.
 */
#include "frontend/presentation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace frontend {

// Each output position o covers the source span [o * ratio, (o + 1) * ratio); each source pixel it
// touches gets a weight of the overlap share out of 256. Example, 400 to 480 lines: output 1
// covers 0.833 to 1.667, so source 0 gets 51 and source 1 gets 205. first holds out + 1 entries,
// so the taps of o are first[o] to first[o + 1]. Rebuilding is skipped when both sizes are
// unchanged.
void Scaler::Build(Filter& f, int source, int out) {
  if (f.source == source && f.out == out) return;
  f.source = source;
  f.out = out;
  f.first.assign(static_cast<size_t>(out) + 1, 0);
  f.index.clear();
  f.weight.clear();
  const double ratio = static_cast<double>(source) / out;
  for (int o = 0; o < out; ++o) {
    f.first[static_cast<size_t>(o)] = static_cast<uint32_t>(f.index.size());
    const double begin = o * ratio;
    const double end = (o + 1) * ratio;
    int total = 0;
    for (int i = static_cast<int>(std::floor(begin)); i < end && i < source; ++i) {
      const double covered = std::min<double>(end, i + 1) - std::max<double>(begin, i);
      const int w = static_cast<int>(std::lround(covered / ratio * 256));
      if (w <= 0) continue;
      f.index.push_back(static_cast<uint16_t>(i));
      f.weight.push_back(static_cast<uint16_t>(w));
      total += w;
    }
    // Rounding may leave the sum a little off 256; the largest tap takes the difference.
    const size_t from = f.first[static_cast<size_t>(o)];
    if (from < f.weight.size()) {
      auto largest = std::max_element(f.weight.begin() + static_cast<long>(from), f.weight.end());
      *largest = static_cast<uint16_t>(*largest + 256 - total);
    }
  }
  f.first[static_cast<size_t>(out)] = static_cast<uint32_t>(f.index.size());
}

void Scaler::SetSwapRedBlue(bool swap) {
  if (swap == swap_red_blue_) return;
  swap_red_blue_ = swap;
  across_ = Filter{};  // the lines scaled so far are in the other order: the next ScaleLines does all
}

void Scaler::ScaleAcross(const uint8_t* source, int sw, int y) {
  const uint8_t* line = source + static_cast<size_t>(y) * sw * 4;
  uint8_t* row = &rows_[static_cast<size_t>(y) * row_bytes_];
  // Byte k of an output pixel comes from byte order[k] of the source pixel.
  const int red = swap_red_blue_ ? 2 : 0;
  const int order[4] = {red, 1, 2 - red, 3};
  // When the widths match, each output pixel is exactly one source pixel, so the line is copied,
  // or copied with red and blue exchanged.
  if (static_cast<size_t>(sw) * 4 == row_bytes_) {
    if (!swap_red_blue_) {
      std::memcpy(row, line, row_bytes_);
      return;
    }
    for (size_t i = 0; i < row_bytes_; i += 4) {
      row[i] = line[i + 2];
      row[i + 1] = line[i + 1];
      row[i + 2] = line[i];
      row[i + 3] = line[i + 3];
    }
    return;
  }
  for (size_t x = 0; x < row_bytes_ / 4; ++x) {
    // Starting at 128 makes the later shift by 8 round instead of truncate.
    uint32_t c[4] = {128, 128, 128, 128};
    for (uint32_t t = across_.first[x]; t < across_.first[x + 1]; ++t) {
      const uint8_t* p = line + across_.index[t] * 4;
      for (int k = 0; k < 4; ++k) c[k] += across_.weight[t] * p[order[k]];
    }
    for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<uint8_t>(std::min<uint32_t>(c[k] >> 8, 255));
  }
}

void Scaler::BlendDown(uint8_t* out, int y) {
  uint8_t* line = out + static_cast<size_t>(y) * row_bytes_;
  const uint32_t from = down_.first[static_cast<size_t>(y)];
  const uint32_t to = down_.first[static_cast<size_t>(y) + 1];
  // This holds for every output line whose span lies inside one source line, for example each line
  // of a whole enlargement.
  if (to - from == 1) {
    // The whole output line is one source line.
    std::memcpy(line, &rows_[static_cast<size_t>(down_.index[from]) * row_bytes_], row_bytes_);
    return;
  }
  // The weights add up to 256, so 16 bits hold every sum.
  std::fill(sums_.begin(), sums_.end(), static_cast<uint16_t>(128));
  for (uint32_t t = from; t < to; ++t) {
    const uint8_t* row = &rows_[static_cast<size_t>(down_.index[t]) * row_bytes_];
    const uint16_t w = down_.weight[t];
    uint16_t* sum = sums_.data();
    for (size_t i = 0; i < row_bytes_; ++i) sum[i] = static_cast<uint16_t>(sum[i] + w * row[i]);
  }
  for (size_t i = 0; i < row_bytes_; ++i) line[i] = static_cast<uint8_t>(sums_[i] >> 8);
}

// Across must run for all source lines before any line is blended down, because an output line
// reads several rows_ entries.
void Scaler::Scale(const uint8_t* source, int sw, int sh, uint8_t* out, int ow, int oh) {
  Build(across_, sw, ow);
  Build(down_, sh, oh);
  row_bytes_ = static_cast<size_t>(ow) * 4;
  rows_.resize(static_cast<size_t>(sh) * row_bytes_);
  sums_.resize(row_bytes_);
  for (int y = 0; y < sh; ++y) ScaleAcross(source, sw, y);
  for (int y = 0; y < oh; ++y) BlendDown(out, y);
}

// Any size differing from the last filters means a full Scale, and every output line is reported.
void Scaler::ScaleLines(const uint8_t* source, int sw, int sh, uint8_t* out, int ow, int oh, int first,
                        int last, int& out_first, int& out_last) {
  if (across_.source != sw || across_.out != ow || down_.source != sh || down_.out != oh) {
    Scale(source, sw, sh, out, ow, oh);
    out_first = 0;
    out_last = oh - 1;
    return;
  }
  for (int y = first; y <= last; ++y) ScaleAcross(source, sw, y);
  out_first = oh;
  out_last = -1;
  for (int y = 0; y < oh; ++y) {
    const uint32_t from = down_.first[static_cast<size_t>(y)];
    const uint32_t to = down_.first[static_cast<size_t>(y) + 1];
    if (to == from || down_.index[to - 1] < first || down_.index[from] > last) continue;
    BlendDown(out, y);
    out_first = std::min(out_first, y);
    out_last = std::max(out_last, y);
  }
}

// A fresh Scaler is used each call, so the filters are rebuilt every time and red and blue stay in
// place.
void ScaleRgba(const uint8_t* source, int sw, int sh, uint8_t* out, int ow, int oh) {
  Scaler scaler;
  scaler.Scale(source, sw, sh, out, ow, oh);
}

std::vector<uint8_t> PresentedRgba(const machine::Frame& frame) {
  std::vector<uint8_t> out(static_cast<size_t>(frame.present_width) * frame.present_height * 4);
  ScaleRgba(frame.rgba.data(), frame.width, frame.height, out.data(), frame.present_width,
            frame.present_height);
  return out;
}

// Example, 640x480 in 1920x1080: whole is min(3, 2) = 2, giving 1280x960 at (320, 60). Without
// whole multiples, 1920 * 480 > 1080 * 640, so the height fills the area and gives 1440x1080 at
// (240, 0). When whole is 0, the branch below it is used.
Placement PlaceInside(int pw, int ph, int aw, int ah, bool whole_multiples) {
  int w = 0, h = 0;
  const int whole = std::min(aw / pw, ah / ph);
  if (whole_multiples && whole >= 1) {
    w = whole * pw;
    h = whole * ph;
  } else if (static_cast<long>(aw) * ph <= static_cast<long>(ah) * pw) {
    w = aw;
    h = static_cast<int>(static_cast<long>(aw) * ph / pw);
  } else {
    h = ah;
    w = static_cast<int>(static_cast<long>(ah) * pw / ph);
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  return Placement{(aw - w) / 2, (ah - h) / 2, w, h};
}

}  // namespace frontend
