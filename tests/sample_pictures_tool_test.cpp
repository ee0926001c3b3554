// The generator of the sample issue's pictures: the same arguments give the same PNG, and bad arguments
// a usage message or a one-line error, with nothing written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/process.h"

namespace {

using testing_support::FreshDirectory;
using testing_support::ReadFile;
using testing_support::RunProcess;

// The byte-for-byte comparison of two runs shows nothing in the output varies from run to run, and
// the non-empty check stops two empty files from passing.
TEST(SamplePicturesTool, DrawsTheSamePictureEveryTime) {
  const std::string dir = FreshDirectory("sample-pictures-same");
  for (const char* name : {"a.png", "b.png"}) {
    const auto r = RunProcess({SAMPLE_PICTURES_BINARY, "julia", "64x40", "-o", dir + "/" + name});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  EXPECT_FALSE(ReadFile(dir + "/a.png").empty());
  EXPECT_EQ(ReadFile(dir + "/a.png"), ReadFile(dir + "/b.png"));
}

// The first five cases are argument errors that must exit with 2 and a usage line: an unknown
// picture, a size without the 'x', a zero width, a width of 5000 and an unknown option.
TEST(SamplePicturesTool, BadArgumentsAreRefused) {
  const std::string dir = FreshDirectory("sample-pictures-bad");
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"no-such-picture", "64x40", "-o", dir + "/p.png"}, 2, "usage: sample_pictures"},
      {{"julia", "64by40", "-o", dir + "/p.png"}, 2, "usage: sample_pictures"},
      {{"julia", "0x40", "-o", dir + "/p.png"}, 2, "usage: sample_pictures"},
      {{"julia", "5000x40", "-o", dir + "/p.png"}, 2, "usage: sample_pictures"},
      {{"julia", "64x40", "-x", dir + "/p.png"}, 2, "usage: sample_pictures"},
      {{"julia", "64x40", "-o", dir + "/missing/folder/p.png"}, 1, "sample_pictures: "},
  };
  // The last case has valid arguments but a missing output folder, so it must fail while writing,
  // with status 1 and an error prefixed by the program's name.
  for (const auto& c : cases) {
    std::vector<std::string> argv = {SAMPLE_PICTURES_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const auto r = RunProcess(argv);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The directory starts fresh, so any file here, even a partly written PNG from the failing case,
  // came from these runs.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
