// The per-frame trace: "FRAME MODE CRC" a line, CRC-32 over the displayed frame's RGBA bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/frame_crc.h"
#include "machine/video_card.h"

namespace machine {
class Machine;
}

namespace frontend {

uint32_t FrameCrc(const machine::Frame& frame);

class TraceWriter {
 public:
  // False with a message when the file cannot be created.
  bool Open(const std::string& path, std::string& error);
  ~TraceWriter();
  void OnFrame(machine::Machine& machine, uint64_t frame);
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  FrameCrcTracker frame_crc_;  // renders into its own frames
  // The picture is rendered again only when the card says it may have changed.
  machine::DisplayStamp stamp_{};
  bool have_crc_ = false;
  uint32_t crc_ = 0;
};

}  // namespace frontend
