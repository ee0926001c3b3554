#include "tests/support/picture_run.h"

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "picture/ilbm_loader.h"
#include "reader/view_state.h"

namespace testing_support {

namespace {
// Issue files are named after the running test: ctest runs tests side by side in one directory.
std::string TestFileName() {
  static int files = 0;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "picture";
  return test + "." + std::to_string(++files) + ".exe";
}
}  // namespace

PictureRun::PictureRun(const std::vector<ImageEntry>& entries, const std::string& card) {
  machine::MachineConfig config;
  config.adapter = card;
  config.program_path = WriteTempFile(TestFileName(), BuildArchiveImageEndingWith(entries));
  vpc_ = std::make_unique<VirtualPc>(config);
  vpc_->Run([] {
    ASSERT_TRUE(SetUpArena().ok());
    ASSERT_TRUE(OpenArchive().ok());
  });
}

ErrorCode PictureRun::Load(const std::string& name, uint8_t adapter_kind) {
  ErrorCode code = 0;
  vpc_->Run([&] {
    AdapterKind = adapter_kind;
    LoadPurpose = Purpose::Picture;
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
  return vpc_->LinearBytes(static_cast<uint32_t>(PageImage) * 16, count);
}

uint16_t PictureRun::ArenaNextParagraph() const { return ArenaNext; }

}  // namespace testing_support
