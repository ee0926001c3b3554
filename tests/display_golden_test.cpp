// Golden screenshots: the title text as the cards show it, compared by the CRC of the rendered frame with
// the PNG files in tests/golden/. When the picture changes on purpose, run the suite once with
// BL8_UPDATE_GOLDENS=1 to write the new files, look at them, and commit them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "reader/title_text.h"
#include "frontend/png_writer.h"
#include "frontend/trace_writer.h"
#include "machine/machine.h"
#include "platform/dos_services.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::VirtualPc;

std::string GoldenPath(const std::string& name) {
  return std::string(BL8_SOURCE_DIR) + "/tests/golden/" + name;
}

bool Updating() {
  const char* update = std::getenv("BL8_UPDATE_GOLDENS");
  return update && std::string(update) == "1";
}

// Compares a frame with its golden PNG by CRC, or writes the PNG when updating.
void ExpectGolden(const machine::Frame& frame, const std::string& name) {
  const std::string path = GoldenPath(name);
  std::string error;
  if (Updating()) {
    ASSERT_TRUE(frontend::WritePng(path, frame.width, frame.height, frame.rgba.data(), error)) << error;
    return;
  }
  machine::Frame golden;
  ASSERT_TRUE(frontend::ReadPng(path, golden.width, golden.height, golden.rgba, error))
      << error << " (BL8_UPDATE_GOLDENS=1 writes it)";
  EXPECT_EQ(frame.width, golden.width) << name;
  EXPECT_EQ(frame.height, golden.height) << name;
  EXPECT_EQ(frontend::FrameCrc(frame), frontend::FrameCrc(golden))
      << name << " differs from its golden image; BL8_UPDATE_GOLDENS=1 writes the new one";
}

TEST(GoldenScreens, TitleText) {
  struct Case {
    const char* adapter;
    const char* golden;
    int width, height;
  } cases[] = {
      {"vga", "title-vga.png", 640, 400},
      {"hercules", "title-hercules.png", 640, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    machine::MachineConfig config;
    config.adapter = c.adapter;
    VirtualPc vpc(config);
    vpc.Run([] { dos::PrintString(TitleText); });
    // Frame 0: the cursor is in the visible half of its blink.
    ASSERT_EQ(vpc.pc().FrameNumber(), 0u);
    machine::Frame frame;
    vpc.pc().Card().Render(frame);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    ExpectGolden(frame, c.golden);
  }
}

}  // namespace
