#include "frontend/trace_writer.h"

#include "frontend/crc32.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"

namespace frontend {

uint32_t FrameCrc(const machine::Frame& frame) { return Crc32(0, frame.rgba.data(), frame.rgba.size()); }

bool TraceWriter::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the trace to " + path;
    return false;
  }
  return true;
}

TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

void TraceWriter::OnFrame(machine::Machine& machine, uint64_t frame) {
  if (!file_) return;
  const machine::DisplayStamp stamp = machine.Card().Stamp();
  if (!have_crc_ || !(stamp == stamp_)) {
    machine.Card().Render(frame_);
    crc_ = frame_crc_.Update(frame_);
    stamp_ = stamp;
    have_crc_ = true;
  }
  const unsigned mode = machine.InspectByte(machine::Linear(machine::bda::kSegment, machine::bda::kVideoMode));
  std::fprintf(file_, "%llu %02x %08x\n", static_cast<unsigned long long>(frame), mode, crc_);
}

}  // namespace frontend
