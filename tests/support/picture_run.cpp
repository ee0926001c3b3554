/*
 * Drives the reader's own picture loader inside a VirtualPc. A constructor writes or takes an
 * issue file, and Start boots the machine with the chosen card and memory, then sets up the arena
 * and opens the archive. Load sets the reader's globals and runs FindEntry and LoadIlbm inside the
 * machine. The accessors read the result afterwards from emulated memory through PageImage and
 * BitmapHeader.
 */
#include "tests/support/picture_run.h"

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "display/adapter.h"
#include "core/memory_arena.h"
#include "picture/colour_loaders.h"
#include "core/view_state.h"
#include "tests/support/process.h"

namespace testing_support {

PictureRun::PictureRun(const std::vector<ImageEntry>& entries, const std::string& card, uint16_t memory_kb) {
  // The counter lasts for the whole process, so two runs within one test write different files.
  static int files = 0;
  const std::string name = CurrentTestName() + "." + std::to_string(++files) + ".exe";
  Start(WriteTempFile(name, BuildArchiveImageEndingWith(entries)), card, memory_kb);
}

PictureRun::PictureRun(const IssuePath& issue, const std::string& card) { Start(issue.path, card, 640); }

void PictureRun::Start(const std::string& path, const std::string& card, uint16_t memory_kb) {
  machine::MachineConfig config;
  config.adapter = card;
  config.memory_kb = memory_kb;
  config.program_path = path;
  vpc_ = std::make_unique<VirtualPc>(config);
  // ASSERT_TRUE in the lambda returns only from the lambda, so a failed setup is recorded but
  // Start carries on.
  vpc_->Run([] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
  });
}

ErrorCode PictureRun::Load(const std::string& name, uint8_t adapter_kind, Purpose purpose) {
  ErrorCode code = 0;
  vpc_->Run([&] {
    AdapterKind = adapter_kind;
    LoadPurpose = purpose;
    uint16_t size = 0;
    if (FindEntry(name.c_str(), size).failed) {
      code = 1000;
      return;
    }
    const Status loaded = LoadIlbm();
    code = loaded.failed ? loaded.code : 0;
  });
  return code;
}

std::string PictureRun::Image(size_t count) const {
  // PageImage is a paragraph number, and times 16 it gives the linear address.
  return vpc_->LinearBytes(static_cast<uint32_t>(PageImage) * 16, count);
}

std::vector<uint8_t> PictureRun::ColourIndices(uint32_t width, uint32_t height) const {
  const uint32_t base = static_cast<uint32_t>(PageImage) * 16;
  const machine::Machine& pc = vpc_->pc();
  std::vector<uint8_t> indices;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // At kMaxPlanes the image is chunky, one byte a pixel in lines kChunkyWidth bytes apart;
      // otherwise each line holds kColourPlanes plane rows of ColourRowBytes.
      if (BitmapHeader.planes == kMaxPlanes) {
        indices.push_back(pc.InspectByte(base + y * kChunkyWidth + x));
        continue;
      }
      uint8_t index = 0;
      for (uint32_t k = 0; k < kColourPlanes; ++k) {
        const uint8_t byte = pc.InspectByte(base + (4 * y + k) * ColourRowBytes + x / 8);
        if ((byte >> (7 - x % 8)) & 1) index = static_cast<uint8_t>(index | (1 << k));
      }
      indices.push_back(index);
    }
  }
  return indices;
}

uint16_t PictureRun::ArenaNextParagraph() const { return ArenaNext; }

}  // namespace testing_support
