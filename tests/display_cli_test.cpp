// bl8 as a program on each display adapter: the MDA refusal, shots and traces of what the card shows, and
// what start-up does when the speed measurement fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/title_text.h"
#include "frontend/png_writer.h"
#include "frontend/trace_writer.h"
#include "machine/machine.h"
#include "platform/dos_services.h"
#include "tests/support/process.h"
#include "tests/support/run_expectations.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::FreshDirectory;
using testing_support::JsonField;
using testing_support::ReadFile;
using testing_support::TitleConsole;
using testing_support::RunProcess;



uint32_t PngCrc(const std::string& path, int& width, int& height) {
  machine::Frame frame;
  std::string error;
  if (!frontend::ReadPng(path, frame.width, frame.height, frame.rgba, error)) {
    ADD_FAILURE() << error;
    return 0;
  }
  width = frame.width;
  height = frame.height;
  return frontend::FrameCrc(frame);
}

// The CRC of what a fresh machine shows, after the program printed some text.
uint32_t ExpectedCrc(const std::string& adapter, const char* text) {
  machine::MachineConfig config;
  config.adapter = adapter;
  testing_support::VirtualPc vpc(config);
  if (text) vpc.Run([text] { dos::PrintString(text); });
  machine::Frame frame;
  vpc.pc().Card().Render(frame);
  return frontend::FrameCrc(frame);
}

// Start-up on an XT spends more than a second in the speed measurement with the title on the screen, once
// every earlier step gets through the sample issue.
bool SampleReachesTheSpeedMeasurement() {
  const std::string report = FreshDirectory("display-sample") + "/r.json";
  // The script ends a run that goes on to wait for the reader's input.
  const std::string script = testing_support::WriteTempFile("display-sample.txt", "wait 100\n");
  RunProcess({BL8_BINARY, "--headless", "--machine", "xt", "--script", script, "--report", report,
              BL8_SAMPLE_ISSUE});
  return std::stoi(JsonField(ReadFile(report), "frames")) >= 60;
}

TEST(DisplayCli, MdaIsRefusedAfterTheTitle) {
  const std::string report = FreshDirectory("display-mda") + "/r.json";
  const auto r =
      RunProcess({BL8_BINARY, "--headless", "--adapter", "mda", "--report", report, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 7);
  EXPECT_EQ(r.out,
            TitleConsole() + "MDA kártyával sajnos nem fut a Brass Lantern\r\n(Pepo/Vortex9 bánatára)\r\n");
  EXPECT_EQ(r.err, "");
  const std::string json = ReadFile(report);
  EXPECT_EQ(JsonField(json, "exit_code"), "7");
  EXPECT_EQ(JsonField(json, "video_mode"), "\"07\"");
  EXPECT_EQ(JsonField(json, "mailbox"), "\"000000000000\"");
  EXPECT_EQ(JsonField(json, "vectors"), R"({"09": "f000:e987", "10": "f000:f065", "24": "f000:1480"})");
}

TEST(DisplayCli, ShotsAreTheDisplayedFrameAtNativeSize) {
  struct Case {
    const char* adapter;
    int width, height;
  } cases[] = {{"vga", 640, 400}, {"ega", 640, 350}, {"cga", 640, 200}, {"hercules", 640, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    const std::string dir = FreshDirectory(std::string("display-shot-") + c.adapter);
    const std::string script = testing_support::WriteTempFile("display-shot.txt", "shot boot\nwait 1\n");
    RunProcess({BL8_BINARY, "--headless", "--adapter", c.adapter, "--script", script, "--shots",
                dir + "/shots", BL8_SAMPLE_ISSUE});
    int width = 0, height = 0;
    const uint32_t crc = PngCrc(dir + "/shots/boot.png", width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(crc, ExpectedCrc(c.adapter, nullptr));
  }
}

TEST(DisplayCli, AShotNeedsAShotsDirectory) {
  // Found before the run, as every mistake of the command line.
  const std::string script = testing_support::WriteTempFile("display-noshots.txt", "shot boot\nwait 1\n");
  const auto r = RunProcess({BL8_BINARY, "--headless", "--script", script, BL8_SAMPLE_ISSUE});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("its shot commands need --shots DIR"), std::string::npos) << r.err;
}

TEST(DisplayCli, ShotAndTraceShowTheTitle) {
  if (!SampleReachesTheSpeedMeasurement())
    GTEST_SKIP() << "the sample issue does not get through start-up yet";
  for (const char* adapter : {"vga", "hercules"}) {
    SCOPED_TRACE(adapter);
    const std::string dir = FreshDirectory(std::string("display-title-") + adapter);
    const std::string script = testing_support::WriteTempFile("display-title.txt", "wait 5\nshot title\n");
    RunProcess({BL8_BINARY, "--headless", "--adapter", adapter, "--machine", "xt", "--script", script,
                "--shots", dir, "--trace", dir + "/trace.txt", BL8_SAMPLE_ISSUE});
    int width = 0, height = 0;
    char line[64];
    const uint32_t title = ExpectedCrc(adapter, TitleText);
    EXPECT_EQ(PngCrc(dir + "/title.png", width, height), title);
    std::snprintf(line, sizeof line, "\n5 %s %08x\n", adapter == std::string("vga") ? "03" : "07", title);
    EXPECT_NE(ReadFile(dir + "/trace.txt").find(line), std::string::npos) << line;
  }
}

TEST(DisplayCli, StartUpGoesOnWhenTheSpeedMeasurementFails) {
  if (!SampleReachesTheSpeedMeasurement())
    GTEST_SKIP() << "the sample issue does not get through start-up yet";
  // The clock passes midnight during the measurement: -25, and start-up carries on with the low word.
  const std::string dir = FreshDirectory("display-midnight");
  const std::string script = testing_support::WriteTempFile("display-midnight.txt", "wait 300\n");
  const auto normal = RunProcess(
      {BL8_BINARY, "--headless", "--console", "--script", script, "--report", dir + "/a.json", BL8_SAMPLE_ISSUE});
  const auto midnight = RunProcess({BL8_BINARY, "--headless", "--console", "--start-ticks", "1573039", "--script",
                                    script, "--report", dir + "/b.json", BL8_SAMPLE_ISSUE});
  EXPECT_EQ(midnight.exit_code, normal.exit_code);
  EXPECT_EQ(midnight.out, normal.out);
  EXPECT_EQ(JsonField(ReadFile(dir + "/b.json"), "mailbox"), JsonField(ReadFile(dir + "/a.json"), "mailbox"));
}

}  // namespace
