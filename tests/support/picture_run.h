// One picture load on a fresh virtual PC: an issue holding the given entries (or an issue file), the
// adapter kind the reader believes in, and the image the load left in the arena.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "picture/ilbm_loader.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace testing_support {

// An issue file already on disk.
struct IssuePath {
  std::string path;
};

class PictureRun {
 public:
  // `card` is the machine's display card; the reader's AdapterKind is set by each load.
  explicit PictureRun(const std::vector<ImageEntry>& entries, const std::string& card = "vga",
                      uint16_t memory_kb = 640);
  explicit PictureRun(const IssuePath& issue, const std::string& card = "vga");

  // FindEntry and LoadIlbm: 0 on success, else the code; 1000 when the entry is missing.
  ErrorCode Load(const std::string& name, uint8_t adapter_kind, Purpose purpose = Purpose::Picture);
  // Bytes of the image block PageImage designates.
  std::string Image(size_t count) const;
  // The colour index of every pixel of the top-left width x height of a colour image: the planar image
  // of 2 to 4 planes (lines of four plane rows of ColourRowBytes) or the chunky one of 5 planes.
  std::vector<uint8_t> ColourIndices(uint32_t width, uint32_t height) const;
  // The arena paragraph where the next block would go.
  uint16_t ArenaNextParagraph() const;
  VirtualPc& vpc() { return *vpc_; }

 private:
  void Start(const std::string& path, const std::string& card, uint16_t memory_kb);

  std::unique_ptr<VirtualPc> vpc_;
};

}  // namespace testing_support
