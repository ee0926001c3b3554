// How a frame is shown to a person: stretched to the 4:3 presentation size, or to a window's size.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/video_card.h"

namespace frontend {

// Resamples RGBA pixels with a box filter: each output pixel averages the source area it covers, so whole
// enlargements stay sharp and the 400-to-480-line stretch of a text screen keeps every line. Keeps the
// filter of the last sizes, as a window scales every frame the same way.
class Scaler {
 public:
  // Writes the output with red and blue exchanged (B, G, R, A bytes): the order of the 32-bit pixels of
  // most screens (XRGB8888 in memory), which a window can then take without converting them.
  void SetSwapRedBlue(bool swap);
  void Scale(const uint8_t* source, int source_width, int source_height, uint8_t* out, int out_width,
             int out_height);
  // After a Scale of the same sizes, when only source lines first to last changed: updates the output lines
  // they reach, and tells which those are.
  void ScaleLines(const uint8_t* source, int source_width, int source_height, uint8_t* out, int out_width,
                  int out_height, int first, int last, int& out_first, int& out_last);

 private:
  struct Filter {
    int source = 0, out = 0;
    std::vector<uint32_t> first;   // per output position: index of its first tap
    std::vector<uint16_t> index;   // source position of each tap
    std::vector<uint16_t> weight;  // of 256
  };
  static void Build(Filter& filter, int source, int out);
  void ScaleAcross(const uint8_t* source, int source_width, int y);
  void BlendDown(uint8_t* out, int y);

  Filter across_, down_;
  bool swap_red_blue_ = false;
  size_t row_bytes_ = 0;
  std::vector<uint8_t> rows_;   // the source lines scaled across
  std::vector<uint16_t> sums_;  // one output line being blended
};

void ScaleRgba(const uint8_t* source, int source_width, int source_height, uint8_t* out, int out_width,
               int out_height);
// The frame at its presentation size, as a person sees it on the monitor.
std::vector<uint8_t> PresentedRgba(const machine::Frame& frame);

// Where a picture of the presentation's aspect goes in an output area, centred: the largest size of the
// same aspect, or with `whole_multiples` the largest whole multiple of the presentation size that fits
// (sharpest, with wider borders), falling back to the largest size when not even one fits. The Scaler's
// box filter keeps any size sharp: every output pixel is one source pixel but along the seams, where
// two blend.
struct Placement {
  int x, y, width, height;
};
Placement PlaceInside(int present_width, int present_height, int area_width, int area_height,
                      bool whole_multiples = false);

}  // namespace frontend
