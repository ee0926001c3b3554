#include "frontend/trace_writer.h"

#include <charconv>

#include "frontend/crc32.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"

namespace frontend {

namespace {

// `digits` lower-case hexadecimal digits of value, the last one at the right.
char* Hex(char* out, uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  }
  return out + digits;
}

}  // namespace

uint32_t FrameCrc(const machine::Frame& frame) { return Crc32(0, frame.rgba.data(), frame.rgba.size()); }

bool TraceWriter::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the trace to " + path;
    return false;
  }
  // A line a frame: written out in large pieces.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  return true;
}

TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

void TraceWriter::OnFrame(machine::Machine& machine, uint64_t frame) {
  if (!file_) return;
  const machine::DisplayStamp stamp = machine.Card().Stamp();
  if (!have_crc_ || !(stamp == stamp_)) {
    // The frame holds the picture of stamp_: only what changed since is drawn again.
    if (have_crc_) machine.Card().RenderChanges(frame_crc_.Next(), stamp_);
    else machine.Card().Render(frame_crc_.Next());
    crc_ = frame_crc_.Update();
    stamp_ = stamp;
    have_crc_ = true;
  }
  const unsigned mode = machine.InspectByte(machine::Linear(machine::bda::kSegment, machine::bda::kVideoMode));
  // "%llu %02x %08x\n", written without printf's parsing of the format, which was most of an idle frame's cost.
  char line[40];
  char* end = std::to_chars(line, line + 20, frame).ptr;
  *end++ = ' ';
  end = Hex(end, mode, 2);
  *end++ = ' ';
  end = Hex(end, crc_, 8);
  *end++ = '\n';
  std::fwrite(line, 1, static_cast<size_t>(end - line), file_);
}

}  // namespace frontend
