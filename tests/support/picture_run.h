// One picture load on a fresh virtual PC: an issue holding the given entries, the adapter kind the
// reader believes in, and the image the load left in the arena.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace testing_support {

class PictureRun {
 public:
  // `card` is the machine's display card; the reader's AdapterKind is set by each load.
  explicit PictureRun(const std::vector<ImageEntry>& entries, const std::string& card = "vga");

  // FindEntry and LoadIlbm for a picture: 0 on success, else the code; 1000 when the entry is missing.
  ErrorCode Load(const std::string& name, uint8_t adapter_kind);
  // Bytes of the image block PageImage designates.
  std::string Image(size_t count) const;
  // The arena paragraph where the next block would go.
  uint16_t ArenaNextParagraph() const;
  VirtualPc& vpc() { return *vpc_; }

 private:
  std::unique_ptr<VirtualPc> vpc_;
};

}  // namespace testing_support
