/*
 * Checks OpenArchive and the entry lookup on a virtual PC. It covers the directory read from the
 * file's trailer into the arena, name matching, the adapter-chosen alternatives after a ':', names
 * in far memory, damaged directories, the failures of opening and which file gets opened.
 * Hand-built images are the front bytes, then the directory, then a trailer holding the
 * directory's 32-bit position and 16-bit length, both little-endian.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "archive/archive.h"
#include "display/adapter.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "tests/support/archive_image.h"
#include "tests/support/virtual_pc.h"

namespace {

using testing_support::AppendLe16;
using testing_support::AppendLe32;
using testing_support::BuildArchiveImage;
using testing_support::DirectoryRecord;
using testing_support::ImageEntry;
using testing_support::VirtualPc;
using testing_support::WriteTempFile;

// Only the program path is set; an empty path is passed on unchanged.
machine::MachineConfig ConfigFor(const std::string& path) {
  machine::MachineConfig config;
  config.program_path = path;
  return config;
}

// Opens an issue image on a fresh PC; the PC stays bound for the test's lookups.
class ArchiveTest : public ::testing::Test {
 protected:
  // Each call replaces the PC, so a loop of Open calls starts every case on a fresh machine; a
  // failure of the arena is returned before the archive is tried.
  Status Open(const std::string& image, const std::string& file_name = "issue.exe") {
    vpc_ = std::make_unique<VirtualPc>(ConfigFor(WriteTempFile(file_name, image)));
    Status status = Status::Ok();
    vpc_->Run([&] {
      status = SetUpArena();
      if (status.ok()) status = OpenArchive();
    });
    return status;
  }

  // The entry's bytes as the stream delivers them.
  std::string ReadEntry(const std::string& name) {
    uint16_t size = 0;
    // The markers let found, missing and cut-short entries all compare as plain strings.
    if (FindEntry(name.c_str(), size).failed) return "<not found>";
    std::string out;
    for (uint16_t i = 0; i < size; ++i) {
      uint8_t b = 0;
      if (ReadByte(b).failed) return out + "<read failed>";
      out.push_back(static_cast<char>(b));
    }
    return out;
  }

  std::unique_ptr<VirtualPc> vpc_;
};

TEST_F(ArchiveTest, OpensTheDirectoryIntoTheArenaWithFourZeroBytes) {
  ASSERT_TRUE(Open(BuildArchiveImage({{"A.TXT", "alpha"}, {"B.TXT", "beta"}})).ok());
  // B.TXT's offset 13 is A.TXT's offset 8 plus its 5 bytes; the four zeros after the records end
  // the directory in memory.
  const std::string expected = DirectoryRecord("A.TXT", 8, 5) + DirectoryRecord("B.TXT", 13, 4) + std::string(4, '\0');
  EXPECT_EQ(vpc_->Bytes(ArchiveDirectory, 0, expected.size()), expected);
  // ArenaNext moves past the directory in whole 16-byte paragraphs, rounded up.
  EXPECT_EQ(ArenaNext, ArchiveDirectory + (expected.size() + 15) / 16);
  // Looking up B before A shows that the search does not depend on an earlier position.
  EXPECT_EQ(ReadEntry("B.TXT"), "beta");
  EXPECT_EQ(ReadEntry("A.TXT"), "alpha");
}

TEST_F(ArchiveTest, NameMatchingRules) {
  ASSERT_TRUE(Open(BuildArchiveImage({
      {"MENU.TXT", "menu"},
      {"ABC", "three"},
      {"ABCD", "four"},
      {"lower.txt", "stored in lower case"},
      {"A-B.TXT", "dash"},
  })).ok());
  struct Case {
    std::string search;
    std::string found;
  } cases[] = {
      {"menu.txt", "menu"},            // lower case finds upper case
      {"MeNu.TxT", "menu"},
      {"MENU_TXT", "<not found>"},     // a non-letter byte differs
      {"ABC", "three"},                // lengths decide before bytes
      {"ABCD", "four"},
      {"AB", "<not found>"},
      {"ABCDE", "<not found>"},
      {"lower.txt", "<not found>"},    // the search name is upper-cased, the stored one is not
      {"a-b.txt", "dash"},
      {std::string("MENU.TXT\0junk", 13), "menu"},
      {"MENU.TXT/rest", "menu"},
      {"MENU.TXT\nnext line", "menu"},
      {"MENU.TXT\fnext page", "menu"},
      {"MENU.TXT\x1A", "menu"},
      {"", "<not found>"},
      {std::string(27, 'X'), "<not found>"},
      {std::string(28, 'X'), "<not found>"},  // longer than SearchName can hold
      {std::string(200, 'Y'), "<not found>"},
  };
  // Only the search name is upper-cased, and lengths are compared before bytes. The search name
  // ends at 0x00, '/', a line end, a form feed or 0x1A. The empty name and names of 27 or more
  // bytes match nothing.
  for (const Case& c : cases) EXPECT_EQ(ReadEntry(c.search), c.found) << c.search;
}

TEST_F(ArchiveTest, AlternativesFollowTheAdapterKind) {
  ASSERT_TRUE(Open(BuildArchiveImage({{"H.LBM", "h"}, {"C.LBM", "c"}, {"E.LBM", "e"}, {"V.LBM", "v"}})).ok());
  struct Case {
    uint8_t kind;
    std::string found;
  } cases[] = {{7, "h"}, {6, "c"}, {16, "e"}, {19, "v"}, {0, "v"}, {42, "v"}};
  // Kind 7 takes the first name, 6 the second and 16 the third; 19, or any other kind such as 0 or
  // 42, takes the fourth.
  for (const Case& c : cases) {
    AdapterKind = c.kind;
    EXPECT_EQ(ReadEntry(":h.lbm/c.lbm/e.lbm/v.lbm"), c.found) << int(c.kind);
    EXPECT_EQ(ReadEntry(":H.LBM/C.LBM/E.LBM/V.LBM\nnext line"), c.found) << int(c.kind);
  }
  // A list that ends early is not found on the adapters it has no name for, and nothing beyond its
  // line is read.
  AdapterKind = 19;
  EXPECT_EQ(ReadEntry(":H.LBM/C.LBM\nE.LBM/V.LBM"), "<not found>");
  AdapterKind = 6;
  EXPECT_EQ(ReadEntry(":H.LBM/C.LBM"), "c");
}

TEST_F(ArchiveTest, NamesInFarMemoryAreFoundToo) {
  ASSERT_TRUE(Open(BuildArchiveImage({{"LINKED.TXT", "linked"}})).ok());
  const platform::FarPtr text{0x5000, 0x0010};
  const std::string line = "linked.txt\x1A";
  // The name is written straight into the machine's memory at 5000:0010, ending in 0x1A, and
  // FindEntryAt finds it; size 6 is the length of "linked".
  for (size_t i = 0; i < line.size(); ++i) vpc_->pc().Write8(machine::Linear(text) + i, static_cast<uint8_t>(line[i]));
  uint16_t size = 0;
  ASSERT_TRUE(FindEntryAt(text, size).ok());
  EXPECT_EQ(size, 6);
}

TEST_F(ArchiveTest, TheLastRecordBeforeTheTrailerIsSearchedSafely) {
  // The directory runs straight into the trailer; only the in-memory zeros end the walk.
  ASSERT_TRUE(Open(BuildArchiveImage({{"ONLY.TXT", "x"}})).ok());
  EXPECT_EQ(ReadEntry("ONLY.TXT"), "x");
  EXPECT_EQ(ReadEntry("OTHER.TXT"), "<not found>");
}

TEST_F(ArchiveTest, DamagedDirectoriesNeverSendTheSearchOutsideTheBlock) {
  struct Case {
    const char* what;
    std::string directory;
  } cases[] = {
      {"record longer than the directory", [] {
         std::string d;
         AppendLe16(d, 0xFFF0);
         d += "NAME";
         return d;
       }()},
      {"length wrapping the walk back to the start", [] {
         std::string d = DirectoryRecord("A", 0, 1);
         // The second record's length field is 0x10000 minus 8 minus the bytes so far, the value
         // the case name calls wrapping the walk back to the start.
         AppendLe16(d, static_cast<uint16_t>(0x10000 - 8 - d.size()));
         return d;
       }()},
      {"odd bytes after the last record", DirectoryRecord("A", 0, 1) + "\x05"},
  };
  for (const Case& c : cases) {
    std::string image = "front";
    const auto position = static_cast<uint32_t>(image.size());
    image += c.directory;
    // The trailer points at offset 5, just after "front", and gives the damaged directory's own
    // length.
    AppendLe32(image, position);
    AppendLe16(image, static_cast<uint16_t>(c.directory.size()));
    ASSERT_TRUE(Open(image).ok()) << c.what;
    // Each damaged directory still opens, and a lookup ends as not found.
    EXPECT_EQ(ReadEntry("MISSING"), "<not found>") << c.what;
  }
}

TEST_F(ArchiveTest, OpenFailures) {
  const std::string good = BuildArchiveImage({{"A.TXT", "a"}});
  std::string beyond_end = "front";
  AppendLe32(beyond_end, 100000);  // directory position past the end of the file
  AppendLe16(beyond_end, 10);
  std::string too_long = "front";
  AppendLe32(too_long, 0);
  AppendLe16(too_long, 65517);
  std::string short_directory = "front" + DirectoryRecord("A", 0, 1);
  AppendLe32(short_directory, 5);
  AppendLe16(short_directory, 200);  // more directory than the file holds
  struct Case {
    const char* what;
    std::string image;
    ErrorCode code;
  } cases[] = {
      {"shorter than a trailer", "abc", -32},
      {"empty file", "", -32},
      {"directory beyond the end", beyond_end, -32},
      {"directory longer than a block can hold", too_long, -32},
      {"directory cut short", short_directory, -32},
  };
  // Every failure of opening returns the same -32, from a file shorter than the six-byte trailer
  // to a directory the file cannot hold.
  for (const Case& c : cases) {
    const Status status = Open(c.image);
    EXPECT_TRUE(status.failed) << c.what;
    EXPECT_EQ(status.code, c.code) << c.what;
  }
}

TEST_F(ArchiveTest, NoRoomForTheDirectoryIsNoMemory) {
  std::vector<ImageEntry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back({"ENTRY-NAME-NUMBER-" + std::to_string(i), "x"});
  vpc_ = std::make_unique<VirtualPc>(ConfigFor(WriteTempFile("big-dir.exe", BuildArchiveImage(entries))));
  Status status = Status::Ok();
  vpc_->Run([&] {
    ASSERT_TRUE(SetUpArena().ok());
    // ArenaTop is pulled down to 10 paragraphs (160 bytes) above ArenaNext, too little for 300
    // long records, so opening fails with -4.
    ArenaTop = static_cast<uint16_t>(ArenaNext + 10);
    status = OpenArchive();
  });
  EXPECT_EQ(status.code, -4);
}

TEST(ArchiveOpen, WithoutAPathTheProgramOpensBl8ExeInTheCurrentDirectory) {
  const std::string path = WriteTempFile("BL8.EXE", BuildArchiveImage({{"HERE.TXT", "here"}}));
  const std::string directory = path.substr(0, path.rfind('/'));
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(directory.c_str()), 0);
  // Both an empty path and a path naming no file fall back to BL8.EXE in the working directory,
  // which has been changed to the temporary file's folder.
  for (const char* program_path : {"", "/no/such/file.exe"}) {
    VirtualPc vpc(ConfigFor(program_path));
    uint16_t size = 0;
    vpc.Run([&] {
      ASSERT_TRUE(SetUpArena().ok());
      ASSERT_TRUE(OpenArchive().ok()) << program_path;
      EXPECT_TRUE(FindEntry("HERE.TXT", size).ok());
    });
    EXPECT_EQ(size, 4);
  }
  // The working directory is put back for the tests that follow.
  ASSERT_EQ(chdir(previous), 0);
}

TEST(ArchiveOpen, AnotherFileNameStillFindsItsOwnArchive) {
  // The file is opened by the path it was given, whatever its name.
  VirtualPc vpc(ConfigFor(WriteTempFile("renamed-magazine.com", BuildArchiveImage({{"X", "y"}}))));
  Status status = Status::Fail(0);
  vpc.Run([&] {
    ASSERT_TRUE(SetUpArena().ok());
    status = OpenArchive();
  });
  EXPECT_TRUE(status.ok());
}

}  // namespace
