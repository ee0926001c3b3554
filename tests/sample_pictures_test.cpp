// Every picture of the sample issue opened from its menu page on every adapter, as a person would: the
// screen it gets is compared with committed goldens (the CRC of each shot's pixels, so the file stays
// small; the shots themselves are left in the run's folder to look at), and the menu page must come back
// exactly as it was before the press.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <sstream>

#include "frontend/png_writer.h"
#include "tests/support/process.h"
#include "tests/support/script_runs.h"

namespace {

using testing_support::ReadFile;

struct SamplePicture {
  const char* name;
  int menu_line;  // line place on the pictures page: 0-13 left column, 14-27 right
  // Video mode while shown on VGA, EGA and CGA; the Hercules screen's height.
  const char* vga_mode;
  const char* ega_mode;
  int hercules_lines;
};

const SamplePicture kPictures[] = {
    {"best", 2, "13", "0e", 258},       {"MONO640", 4, "06", "06", 200}, {"MONO256", 5, "10", "10", 258},
    {"MONO320", 6, "06", "06", 200},    {"C4-320", 8, "0d", "0d", 200},  {"C4-640", 9, "0e", "0e", 200},
    {"C8-320", 11, "0d", "0d", 200},    {"C8-640", 12, "0e", "0e", 200}, {"C16-320", 14, "0d", "0d", 200},
    {"C16-640", 15, "0e", "0e", 200},   {"C16-256", 16, "10", "10", 258}, {"C32-320", 18, "13", "10", 200},
    {"C32-256", 19, "13", "10", 258},
};

// Moves the pointer to (x, y) from where the script left it: a mickey is a pixel sideways, two are a line.
struct ScriptWriter {
  std::ostringstream out;
  int x = 0, y = 28;
  void MoveTo(int to_x, int to_y) {
    out << "mouse move " << (to_x - x) << " " << 2 * (to_y - y) << "\nwait 2\n";
    x = to_x;
    y = to_y;
  }
  void Click() { out << "mouse down\nwait 2\nmouse up\n"; }
};

std::string PicturesScript() {
  ScriptWriter s;
  s.out << "wait 100\n";
  // Twice the next-page icon: the pictures are on the third menu page.
  s.MoveTo(90, 195);
  for (int page = 0; page < 2; ++page) {
    s.Click();
    s.out << "wait 100\n";
  }
  for (const SamplePicture& p : kPictures) {
    s.MoveTo(p.menu_line < 14 ? 20 : 340, 32 + 10 * (p.menu_line % 14));
    s.out << "shot " << p.name << "-menu\n";
    s.Click();
    s.out << "wait 250\nshot " << p.name << "\ntap space\nwait 150\nshot " << p.name << "-back\n";
  }
  s.out << "key down esc\nwait 5\n";
  return s.out.str();
}

struct Shot {
  int width = 0, height = 0;
  uint32_t crc = 0;
};

Shot ReadShot(const std::string& path) {
  Shot shot;
  std::vector<uint8_t> rgba;
  std::string error;
  EXPECT_TRUE(frontend::ReadPng(path, shot.width, shot.height, rgba, error)) << error;
  shot.crc = static_cast<uint32_t>(crc32(0, rgba.data(), static_cast<uInt>(rgba.size())));
  return shot;
}

TEST(SamplePictures, EveryPictureOnEveryAdapter) {
  const std::string golden_path = std::string(BL8_SOURCE_DIR) + "/tests/golden/sample-pictures.txt";
  std::map<std::string, std::string> golden;
  {
    std::istringstream in(ReadFile(golden_path));
    for (std::string key, crc; in >> key >> crc;) golden[key] = crc;
  }
  std::ostringstream written;
  const std::string script = PicturesScript();
  for (const char* adapter : {"vga", "ega", "cga", "hercules"}) {
    SCOPED_TRACE(adapter);
    const testing_support::ScriptRun run =
        testing_support::RunScript(std::string("pictures-") + adapter, script, {"--adapter", adapter}, BL8_SAMPLE_ISSUE);
    ASSERT_EQ(run.process.exit_code, 0) << run.process.err;
    const std::vector<testing_support::TraceFrame> frames = testing_support::ParseTrace(run.trace);
    for (const SamplePicture& p : kPictures) {
      SCOPED_TRACE(p.name);
      const std::string shots = run.dir + "/" + p.name;
      const Shot shot = ReadShot(shots + ".png");
      const std::string adapter_name = adapter;
      char crc[9];
      std::snprintf(crc, sizeof crc, "%08x", shot.crc);
      // The trace's CRC is of the same pixels, so it finds the frames that showed the picture.
      std::string mode = "none";
      for (const auto& f : frames) {
        if (f.crc == crc) mode = f.mode;
      }
      if (adapter_name == "hercules") {
        EXPECT_EQ(shot.height, p.hercules_lines);
      } else {
        const std::string expected = adapter_name == "vga" ? p.vga_mode : adapter_name == "ega" ? p.ega_mode : "06";
        EXPECT_EQ(mode, expected);
        EXPECT_EQ(shot.height, expected == "10" ? 350 : 200);
      }
      // Back on the pictures page, looking as it did before the press.
      EXPECT_EQ(ReadShot(shots + "-back.png").crc, ReadShot(shots + "-menu.png").crc);
      const std::string key = adapter_name + "/" + p.name;
      written << key << " " << crc << "\n";
      if (!testing_support::UpdatingGoldens()) {
        EXPECT_EQ(golden[key], crc) << key << ": see " << shots << ".png (BL8_UPDATE_GOLDENS=1 rewrites "
                                    << golden_path << ")";
      }
    }
  }
  if (testing_support::UpdatingGoldens()) std::ofstream(golden_path, std::ios::binary | std::ios::trunc) << written.str();
}

}  // namespace
