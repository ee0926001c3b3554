// blpack end to end: the issue files it builds, what it refuses, and how it reads damaged or hostile ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/archive_image.h"
#include "tests/support/process.h"
#include "tools/blpack/archive_reader.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunBlpack;
using testing_support::WriteBytes;

// A fresh folder named after the running test.
std::string TestFolder() { return testing_support::FreshDirectory("blpack-" + testing_support::CurrentTestName()); }

// Every regular file of a folder, by name.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  // Only the top level is walked, so keys are bare file names. std::map orders them, so two
  // folders compare equal whatever order the listing returned.
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    contents[e.path().filename()] = ReadFile(e.path());
  return contents;
}

// Checking is_directory first makes a missing path give false, since fs::is_empty throws on a path
// that does not exist.
bool IsEmptyFolder(const fs::path& folder) {
  return fs::is_directory(folder) && fs::is_empty(folder);
}

// Files whose 27-character names make directory records of 36 bytes each.
void MakeLongNamedFiles(const fs::path& folder, int count) {
  // Each record is 2 length bytes + 27 name bytes + NUL + 4 position bytes + 2 size bytes = 36.
  // Numbering from 10000 keeps every name distinct and five digits long before the 'N' padding,
  // e.g. i = 3 gives "10003" followed by 22 N's.
  for (int i = 0; i < count; ++i) {
    std::string name = std::to_string(10000 + i);
    name.resize(27, 'N');
    WriteBytes(folder / name, "");
  }
}

// The smallest issue with a front and two entries (none of them what the reader needs to start): front "MZ" from bl8.exe, a.txt = "Hi", z.bin = 00 B8 FF.
std::string BuildTinyIssue(const fs::path& root) {
  // As in every build here, --incomplete is passed because the folder lacks the start-up entries
  // that list warns about.
  WriteBytes(root / "bl8.exe", "MZ");
  WriteBytes(root / "in" / "a.txt", "Hi");
  WriteBytes(root / "in" / "z.bin", "\x00\xB8\xFF"s);
  const std::string issue = root / "tiny.exe";
  const ProcessResult r = RunBlpack({"build", root / "in", "-o", issue, "--front", root / "bl8.exe", "--incomplete"});
  // EXPECT rather than ASSERT because the helper must return a value. On failure the caller's
  // comparison or command fails on the missing file instead.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return issue;
}

// clang-format off
const std::string kTinyIssueBytes =
    "MZ"s                                        // 0: the front, stored plain
    "\xF0\xD1"s                                  // 2: "Hi" scrambled
    "\xB8\x00\x47"s                              // 4: 00 B8 FF scrambled
    "\x08\x00" "BL8.EXE\0" "\0\0\0\0" "\x02\0"s  // 7: directory: the front's record first
    "\x06\x00" "A.TXT\0" "\x02\0\0\0" "\x02\0"s  // 23
    "\x06\x00" "Z.BIN\0" "\x04\0\0\0" "\x03\0"s  // 37
    "\x07\0\0\0" "\x2C\0"s;                      // 51: trailer: directory at 7, 44 bytes
// clang-format on

TEST(BlpackBuild, TinyIssueHasExactlyTheExpectedBytes) {
  const fs::path root = TestFolder();
  // The layout: the front takes 2 bytes and the entries 2 + 3, so the directory starts at 7. Its
  // records are 16 + 14 + 14 = 44 bytes, ending at 51, where the 6-byte trailer (position 7, size
  // 44) closes the 57-byte file.
  EXPECT_EQ(ReadFile(BuildTinyIssue(root)), kTinyIssueBytes);
}

TEST(BlpackList, ShowsEveryRecordAndMarksTheFront) {
  const fs::path root = TestFolder();
  const ProcessResult r = RunBlpack({"list", BuildTinyIssue(root)});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "NAME                           POSITION   SIZE\n"
            "BL8.EXE                               0      2  front program, stored plain\n"
            "A.TXT                                 2      2\n"
            "Z.BIN                                 4      3\n"
            "3 records; directory at 7, 44 bytes\n"
            "the reader cannot start from it: its archive has no BL-MENU.TXT, BL-FONT.LBM, BL-ICON.LBM, which "
            "all the reader loads at start-up\n");
  // The warning that the reader cannot start is part of normal output on stdout, not an error.
  EXPECT_EQ(r.err, "");
}

// How the front is given decides its record; every case must come back from extract byte for byte and
// rebuild from the extracted folder into the very same issue file.
enum class Front { kNone, kSmallInsideFolder, kLargeOutsideFolder };

class BlpackRoundTrip : public ::testing::TestWithParam<Front> {};

TEST_P(BlpackRoundTrip, ExtractGivesBackTheFolderAndRebuildsTheSameIssue) {
  const fs::path root = TestFolder();
  // The set covers an empty entry, a 27-character name (the longest accepted) and a space and dash
  // in a name. Its content holds CR, LF and 0x1A bytes, which are refused in names but must pass
  // through in content.
  std::map<std::string, std::string> files{
      {"EMPTY.DAT", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVW.TXT", "longest name"},
      {"SPACE AND-DASH.TXT", "line\r\nline\n\x1A"},
  };
  std::string full(65535, '\0');
  // The i / 256 term shifts the pattern each 256 bytes, so the 65535-byte entry, the largest
  // allowed size, does not repeat with period 256.
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<char>(i * 7 + i / 256);
  files["FULL.BIN"] = full;
  for (const auto& [name, bytes] : files) WriteBytes(root / "in" / name, bytes);
  // Listed under its upper-cased name only in the expected map: extract writes back the stored
  // name, so LOWER.TXT is what appears, and the rebuild must still give identical bytes.
  WriteBytes(root / "in" / "lower.txt", "comes back upper-cased");
  std::map<std::string, std::string> expected = files;
  expected["LOWER.TXT"] = "comes back upper-cased";

  std::vector<std::string> front_option;
  std::string front_bytes;
  // With --no-front, front_bytes stays empty and the prefix check below holds trivially.
  if (GetParam() == Front::kNone) {
    front_option = {"--no-front"};
  } else if (GetParam() == Front::kSmallInsideFolder) {
    // Here the front is the folder's own BL8.EXE, which the build accepts. It therefore gets a
    // record and comes back from extract, unlike a same-named file from outside
    // (NameTakenByTheFront).
    front_bytes = "MZ small front";
    WriteBytes(root / "in" / "BL8.EXE", front_bytes);
    expected["BL8.EXE"] = front_bytes;
    front_option = {"--front", root / "in" / "BL8.EXE"};
  } else if (GetParam() == Front::kLargeOutsideFolder) {
    // 70000 bytes exceeds the 16-bit size a record holds, so this front is stored without a
    // record. list does not mark it and extract does not give it back, which is why expected lacks
    // it.
    front_bytes = std::string(70000, 'F');
    WriteBytes(root / "big.exe", front_bytes);
    front_option = {"--front", root / "big.exe"};
  }

  std::vector<std::string> build{"build", root / "in", "-o", root / "issue.exe", "--incomplete"};
  build.insert(build.end(), front_option.begin(), front_option.end());
  ProcessResult r = RunBlpack(build);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string issue = ReadFile(root / "issue.exe");
  EXPECT_EQ(issue.substr(0, front_bytes.size()), front_bytes) << "the front must stay runnable";

  r = RunBlpack({"list", root / "issue.exe"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Only the small front has a record marked "front program"; with no front or a record-less one
  // the phrase must be absent.
  EXPECT_EQ(r.out.find("front program") != std::string::npos, GetParam() == Front::kSmallInsideFolder)
      << r.out;

  // out/new does not exist yet, so extract must create both levels.
  r = RunBlpack({"extract", root / "issue.exe", root / "out" / "new"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FolderContents(root / "out" / "new"), expected);

  // Pointing the rebuild at the original in/BL8.EXE would pass a front from outside the folder
  // while the folder holds a BL8.EXE of its own. That is the clash NameTakenByTheFront expects
  // refused.
  if (GetParam() == Front::kSmallInsideFolder) front_option[1] = root / "out" / "new" / "BL8.EXE";
  build = {"build", root / "out" / "new", "-o", root / "again.exe", "--incomplete"};
  build.insert(build.end(), front_option.begin(), front_option.end());
  r = RunBlpack(build);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // EXPECT_TRUE on == keeps a failure from printing both issue files, each over 65 KB.
  EXPECT_TRUE(ReadFile(root / "again.exe") == issue);
}

INSTANTIATE_TEST_SUITE_P(Fronts, BlpackRoundTrip,
                         ::testing::Values(Front::kNone, Front::kSmallInsideFolder,
                                           Front::kLargeOutsideFolder),
                         [](const auto& test_case) {
                           switch (test_case.param) {
                             case Front::kNone:
                               return "NoFront";
                             case Front::kSmallInsideFolder:
                               return "SmallFrontInsideFolder";
                             default:
                               // default covers Front::kLargeOutsideFolder, the one remaining
                               // value.
                               return "LargeFrontWithoutRecord";
                           }
                         });

TEST(BlpackBuild, DirectoryOfExactly65516BytesIsAccepted) {
  const fs::path root = TestFolder();
  // 1819 * 36 = 65484 bytes of records.
  MakeLongNamedFiles(root / "in", 1819);               // 1819 * 36 bytes
  // A 23-character name makes a record of 2 + 24 + 4 + 2 = 32 bytes, bringing the directory to
  // exactly 65516.
  WriteBytes(root / "in" / std::string(23, 'Z'), "");  // + 32 bytes = 65516
  const ProcessResult r = RunBlpack({"build", root / "in", "-o", root / "issue.exe", "--no-front", "--incomplete"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // With no front and only empty entries, the file is just the directory plus the 6-byte trailer.
  EXPECT_EQ(fs::file_size(root / "issue.exe"), 65516u + 6u);
}

// Every refused build: one "blpack:" line naming the offending file, status 1 and nothing in the output's
// folder, not even a partial file.
struct Refusal {
  const char* label;
  // Prepares files under the root and returns the arguments after "build DIR -o OUTPUT" (DIR is root/in).
  std::vector<std::string> (*arrange)(const fs::path& root);
  // An expected substring of the message, after root is prefixed.
  const char* offender;  // relative to the root, as shown in the message
  const char* reason;
};

// Before arrange runs, the fixture has already written in/OK.TXT and created an empty out folder.
// Each case adds or removes files on top of that.
const Refusal kRefusals[] = {
    {"NameOver27Characters",
     [](const fs::path& root) {
       // One character past the 27 that MakeLongNamedFiles and the round trip show accepted.
       WriteBytes(root / "in" / std::string(28, 'L'), "x");
       return std::vector<std::string>{};
     },
     "in/LLLLLLLLLLLLLLLLLLLLLLLLLLLL", "28 characters"},
    {"NameHoldingLineFeed",
     [](const fs::path& root) {
       WriteBytes(root / "in" / "a\nb", "x");
       return std::vector<std::string>{};
     },
     "in/a\\x0Ab", "ends a name"},
    {"NameHoldingFormFeed",
     [](const fs::path& root) {
       WriteBytes(root / "in" / "a\fb", "x");
       return std::vector<std::string>{};
     },
     "in/a\\x0Cb", "ends a name"},
    {"NameHoldingEndOfText",
     [](const fs::path& root) {
       // The literal is split because "\x1Ab" would read as one hex escape swallowing the hex
       // digit b.
       WriteBytes(root / "in" /
                      "a\x1A"
                      "b",
                  "x");
       return std::vector<std::string>{};
     },
     "in/a\\x1Ab", "ends a name"},
    // Found by the build fuzzer: the reader's lookup takes a leading ":" for a list of alternatives.
    {"NameBeginningWithColon",
     [](const fs::path& root) {
       WriteBytes(root / "in" / ":A.TXT", "x");
       return std::vector<std::string>{};
     },
     "in/:A.TXT", "list of alternatives"},
    {"NamesEqualAfterUpperCasing",
     [](const fs::path& root) {
       // This needs a case-sensitive host file system so both files can exist. The expected
       // offender is read.me, which sorts after READ.ME byte-wise.
       WriteBytes(root / "in" / "READ.ME", "1");
       WriteBytes(root / "in" / "read.me", "2");
       return std::vector<std::string>{};
     },
     "in/read.me", "taken by"},
    {"NameTakenByTheFront",
     [](const fs::path& root) {
       // The front lies outside the folder and its record takes BL8.EXE. The folder's Bl8.Exe
       // upper-cases to the same name.
       WriteBytes(root / "bl8.exe", "MZ");
       WriteBytes(root / "in" / "Bl8.Exe", "x");
       return std::vector<std::string>{"--front", root / "bl8.exe"};
     },
     "in/Bl8.Exe", "taken by"},
    {"EntryOver65535Bytes",
     [](const fs::path& root) {
       // One byte past the 65535 that FULL.BIN shows accepted.
       WriteBytes(root / "in" / "BIG.DAT", std::string(65536, 'b'));
       return std::vector<std::string>{};
     },
     "in/BIG.DAT", "65536 bytes"},
    {"DirectoryOver65516Bytes",
     [](const fs::path& root) {
       // 1820 * 36 = 65520, plus OK.TXT's 15-byte record = 65535, past the 65516 limit. --no-front
       // keeps a front record from adding more.
       MakeLongNamedFiles(root / "in", 1820);
       return std::vector<std::string>{"--no-front"};
     },
     "in", "65535 bytes"},  // with OK.TXT's 15
    {"IssuePast4GiB",
     [](const fs::path& root) {
       WriteBytes(root / "huge.exe", "");
       // A front of 4294967295 bytes leaves no room below 4 GiB for OK.TXT and the trailer, so the
       // message names the output rather than the front.
       fs::resize_file(root / "huge.exe", 0xFFFFFFFFu);  // sparse; refused before it is read
       return std::vector<std::string>{"--front", root / "huge.exe"};
     },
     "out/issue.exe", "4 GiB"},
    {"FolderMissing",
     [](const fs::path& root) {
       // The fixture created in/OK.TXT before arrange runs, so the folder must be removed here.
       fs::remove_all(root / "in");
       return std::vector<std::string>{};
     },
     "in", "cannot read"},
    {"FolderIsAFile",
     [](const fs::path& root) {
       fs::remove_all(root / "in");
       // The folder is replaced by a plain file of the same name.
       WriteBytes(root / "in", "x");
       return std::vector<std::string>{};
     },
     "in", "is not a folder"},
    {"FrontMissing",
     [](const fs::path& root) {
       // The front path is never created.
       return std::vector<std::string>{"--front", root / "none.exe"};
     },
     "none.exe", "cannot read"},
    {"SmallFrontNotNamedExe",
     [](const fs::path& root) {
       // Two bytes is small enough for the front to get a record, and a recorded front's name must
       // end in .EXE.
       WriteBytes(root / "front.bin", "MZ");
       return std::vector<std::string>{"--front", root / "front.bin"};
     },
     "front.bin", "must end in .EXE"},
    {"ExeEntryAtPositionZeroWithoutFront",
     [](const fs::path& root) {
       WriteBytes(root / "in" / "a.exe", "x");
       // With no front, the first entry starts at position 0, and an .exe entry is refused there.
       return std::vector<std::string>{"--no-front"};
     },
     "in/a.exe", "position 0"},
    {"NameOfTheDosReaderInFront",
     [](const fs::path& root) {
       // Neither --front nor --no-front is given, so the DOS reader goes in front and its record
       // already holds BL8.EXE. A front copied back from an extract then clashes.
       WriteBytes(root / "in" / "bl8.exe", "extracted front");
       return std::vector<std::string>{};
     },
     "in/bl8.exe", "taken by the DOS reader in front"},
};

// gtest finds this by argument-dependent lookup and prints the label instead of the struct's raw
// bytes.
void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.label;
}

class BlpackRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BlpackRefusal, NamesTheFileAndWritesNothing) {
  const fs::path root = TestFolder();
  WriteBytes(root / "in" / "OK.TXT", "fine");
  fs::create_directories(root / "out");
  // The expected offender paths assume the input is root/in and the output root/out/issue.exe.
  std::vector<std::string> arguments{"build", root / "in", "-o", root / "out" / "issue.exe", "--incomplete"};
  const std::vector<std::string> extra = GetParam().arrange(root);
  arguments.insert(arguments.end(), extra.begin(), extra.end());

  const ProcessResult r = RunBlpack(arguments);
  EXPECT_EQ(r.exit_code, 1);
  // rfind at position 0 returning 0 means the message starts with "blpack: ".
  EXPECT_EQ(r.err.rfind("blpack: ", 0), 0u) << r.err;
  // Exactly one newline: the whole refusal is a single line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find((root / GetParam().offender).string() + ": "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
  // out was created empty before the run, so any file left there, even a partial one, fails this.
  EXPECT_TRUE(IsEmptyFolder(root / "out"));
}

// The labels double as test names, so they must stay letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, BlpackRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

// Names a folder listing can never produce are still checked.
TEST(BlpackNames, StoredNamesTheReaderCouldNotFindAreRefused) {
  // The s suffix keeps the embedded NUL in "A\0B". Only a leading colon is refused, since "A
  // B:C\\D" below passes with a colon and a backslash inside.
  for (const std::string& bad :
       {""s, "A/B"s, "A\0B"s, "A\nB"s, "A\fB"s, "A\x1A"s, std::string(28, 'N'), ":"s, ":A.TXT"s}) {
    EXPECT_TRUE(blpack::StoredNameProblem(bad).has_value()) << blpack::Printable(bad);
  }
  for (const std::string& good : {"BL-MENU.TXT"s, "A B:C\\D"s, std::string(27, 'N'), "\x82\xA0.TXT"s}) {
    EXPECT_FALSE(blpack::StoredNameProblem(good).has_value()) << blpack::Printable(good);
  }
}

TEST(BlpackNames, HostNamesThatCouldLeaveTheFolderAreRefused) {
  // Backslash separators and NUL are refused here though stored names allow a backslash. Dots are
  // refused only as the whole name "." or "..", or before a separator.
  for (const std::string& bad : {""s, "."s, ".."s, "../X"s, "A/B"s, "/ABS"s, "A\\B"s, "..\\X"s, "A\0B"s}) {
    EXPECT_TRUE(blpack::HostNameProblem(bad).has_value()) << blpack::Printable(bad);
  }
  for (const std::string& good : {"A.TXT"s, "..A"s, "A..B"s, "..."s}) {
    EXPECT_FALSE(blpack::HostNameProblem(good).has_value()) << blpack::Printable(good);
  }
}

// Damaged issue files: list and extract both report the fault, naming the file, and extract writes nothing.
struct Damage {
  const char* label;
  std::string (*damage)(std::string bytes);  // applied to the tiny issue
  const char* reason;
};

// Writes value little-endian at at and at + 1. bytes is a copy, so kTinyIssueBytes stays
// untouched.
std::string Poke16(std::string bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
  return bytes;
}

// Offsets refer to kTinyIssueBytes: the trailer's position word is at 51 and its size word at 55.
const Damage kDamages[] = {
    {"TooShortForTrailer", [](std::string b) { return b.substr(0, 5); }, "too few"},
    {"TruncatedInsideDirectory", [](std::string b) { return b.substr(0, 47); },
     "does not lie before the trailer"},
    {"TrailerPointsPastTheEnd", [](std::string b) { return Poke16(b, 51, 1000); },
     "does not lie before the trailer"},
    {"DirectoryReachesIntoTrailer", [](std::string b) { return Poke16(b, 55, 45); },
     "does not lie before the trailer"},
    {"DirectoryLongerThanReaderHolds", [](std::string b) { return Poke16(b, 55, 65517); }, "longer than"},
    {"RecordRunsPastDirectoryEnd", [](std::string b) { return Poke16(b, 55, 43); },
     "runs past the directory's end"},
    {"RecordCutInsideLengthWord",
     [](std::string b) {
       // The trailer moves to 52, so its size word is now at 56. A size of 45 ends the directory
       // at 52, leaving the stray byte at 51 as the first half of a length word.
       b.insert(51, 1, '\x06');  // a stray byte after the last record, counted in the directory
       return Poke16(b, 56, 45);
     },
     "cut off"},
    {"NameLengthZero", [](std::string b) { return Poke16(b, 7, 0); }, "name length of 0"},
    {"NameWithoutNul",
     [](std::string b) {
       // Offset 16 is the NUL closing "BL8.EXE", at bytes 9 to 16.
       b[16] = 'X';
       return b;
     },
     "does not end in a NUL"},
    {"EntryRunsPastTheEnd", [](std::string b) { return Poke16(b, 49, 0xFFFF); },
     "runs past the end of the file"},
};

void PrintTo(const Damage& damage, std::ostream* os) {
  *os << damage.label;
}

class BlpackDamagedIssue : public ::testing::TestWithParam<Damage> {};

TEST_P(BlpackDamagedIssue, ListAndExtractReportTheFault) {
  const fs::path root = TestFolder();
  const fs::path issue = root / "damaged.exe";
  // damage takes its argument by value, so each case starts from the intact bytes.
  WriteBytes(issue, GetParam().damage(kTinyIssueBytes));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list", issue}, std::vector<std::string>{"extract", issue, root / "out"}}) {
    const ProcessResult r = RunBlpack(command);
    EXPECT_EQ(r.exit_code, 1) << command[0];
    // Every fault message starts with the tool's prefix and then the issue file's path.
    EXPECT_EQ(r.err.rfind("blpack: " + issue.string() + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
  }
  // Checked after both commands, so neither list nor extract may create the folder.
  EXPECT_FALSE(fs::exists(root / "out"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlpackDamagedIssue, ::testing::ValuesIn(kDamages),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

// Whatever a single byte becomes, and wherever the file ends, reading either succeeds within the file or
// reports a fault (the sanitizer build catches any read outside it).
TEST(BlpackReader, SurvivesEveryTruncationAndByteChange) {
  // Only ToolError is caught; any other exception escapes and fails the test.
  const auto attempt = [](const std::string& bytes) {
    std::istringstream in(bytes);
    try {
      // The same stream serves ReadEntry, so each entry read must position the stream itself.
      const blpack::ArchiveIndex index = blpack::ReadArchiveIndex(in);
      for (const blpack::DirectoryRecord& record : index.records) {
        // Widening to 64 bits keeps position + size from wrapping when a damaged position is near
        // 2^32.
        EXPECT_LE(uint64_t{record.position} + record.size, bytes.size());
        EXPECT_EQ(blpack::ReadEntry(in, record).size(), record.size);
      }
    } catch (const blpack::ToolError&) {
    }
  };
  // Lengths 0 through 57 inclusive cover the empty file and the intact one.
  for (size_t length = 0; length <= kTinyIssueBytes.size(); ++length)
    attempt(kTinyIssueBytes.substr(0, length));
  for (size_t at = 0; at < kTinyIssueBytes.size(); ++at) {
    // Values at and around the signed byte boundaries; 57 offsets times 5 values make 285
    // variants.
    for (const int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      std::string bytes = kTinyIssueBytes;
      bytes[at] = static_cast<char>(value);
      attempt(bytes);
    }
  }
}

TEST(BlpackExtract, RefusesNamesUnsafeOnTheHostAndWritesNothing) {
  const fs::path root = TestFolder();
  // BuildArchiveImage stores names the build would refuse. list only prints them and succeeds,
  // while extract refuses the whole archive, even FINE.TXT.
  for (const std::string& name : {"."s, ".."s, "../ESCAPE"s, "SUB/FILE"s, "BACK\\SLASH"s, ""s, "A\0B"s}) {
    SCOPED_TRACE(blpack::Printable(name));
    const fs::path issue = root / "hostile.exe";
    WriteBytes(issue, testing_support::BuildArchiveImage({{"FINE.TXT", "ok"}, {name, "evil"}}));
    ProcessResult r = RunBlpack({"list", issue});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    r = RunBlpack({"extract", issue, root / "out"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("nothing extracted"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root / "out"));
    // "../ESCAPE" extracted under out would land at root/ESCAPE.
    EXPECT_FALSE(fs::exists(root / "ESCAPE"));
  }
}

TEST(BlpackExtract, RefusesTwoRecordsOfOneName) {
  const fs::path root = TestFolder();
  const fs::path issue = root / "twice.exe";
  // Both records are stored; extract must reject the archive rather than let the second overwrite
  // the first.
  WriteBytes(issue, testing_support::BuildArchiveImage({{"SAME.TXT", "first"}, {"SAME.TXT", "second"}}));
  const ProcessResult r = RunBlpack({"extract", issue, root / "out"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("SAME.TXT: the name appears twice"), std::string::npos) << r.err;
}

TEST(BlpackExtract, ReplacesALinkInsteadOfWritingThroughIt) {
  const fs::path root = TestFolder();
  WriteBytes(root / "outside.txt", "untouched");
  fs::create_directories(root / "out");
  // out/A.TXT is a symbolic link to a file outside the extract folder.
  fs::create_symlink(root / "outside.txt", root / "out" / "A.TXT");
  WriteBytes(root / "issue.exe", testing_support::BuildArchiveImage({{"A.TXT", "new"}}));
  const ProcessResult r = RunBlpack({"extract", root / "issue.exe", root / "out"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(root / "outside.txt"), "untouched");
  EXPECT_FALSE(fs::is_symlink(root / "out" / "A.TXT"));
  // The link itself is replaced by a regular file holding the entry, and the target keeps its
  // bytes.
  EXPECT_EQ(ReadFile(root / "out" / "A.TXT"), "new");
}

TEST(BlpackCommandLine, HelpSucceedsAndEveryMisuseIsAUsageError) {
  ProcessResult r = RunBlpack({"--help"});
  // --help exits 0 and prints the usage lines on stdout.
  EXPECT_EQ(r.exit_code, 0);
  for (const char* command :
       {"blpack build DIR -o FILE [--front FILE | --no-front]", "blpack list FILE", "blpack extract FILE DIR"}) {
    EXPECT_NE(r.out.find(command), std::string::npos) << r.out;
  }
  // "dir" and "a" do not exist, so argument checks must come before any file access. Otherwise
  // these would end with status 1 as refusals instead of 2.
  const std::vector<std::vector<std::string>> misuses{
      {},
      {"pack"},
      {"build", "dir"},
      {"build", "dir", "-o"},
      {"build", "dir", "-o", "a", "-o", "b"},
      {"build", "dir", "-o", "a", "--back", "b"},
      {"build", "dir", "-o", "a", "--front", "b", "--no-front"},
      {"build", "dir", "-o", "a", "--no-front", "--no-front"},
      {"list"},
      {"list", "a", "b"},
      {"extract", "a"},
  };
  for (const std::vector<std::string>& arguments : misuses) {
    r = RunBlpack(arguments);
    // Status 2 sets misuse apart from the status 1 of refused builds and damaged files.
    EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(r.err.rfind("blpack: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
}

}  // namespace
