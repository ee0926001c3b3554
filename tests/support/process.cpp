/*
 * Runs programs as child processes for end-to-end tests and handles the files around them.
 * RunProcess and RunProcessDiscardingOutput both start arguments[0] directly with posix_spawn,
 * give it empty standard input, and wait for it to end. RunProcess sends the child's output and
 * errors to files in a per-process directory and reads them back once the child ends. RunBlpack
 * puts the built blpack first on the command line, FreshDirectory and CurrentTestName give tests
 * separate places and names, and FindProgram walks PATH for outside tools.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// Declared for posix_spawn, which takes the environment explicitly; children get this process's
// environment unchanged.
extern char** environ;

namespace testing_support {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, since the
// failed stream's buffer supplies no characters.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A bare file name has an empty parent, so no folder is made for it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test current_test_info is null, and the fixed name "outside-a-test" is used
  // instead.
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
  // Parameterised test names contain '/', which would make a subdirectory once the name is used in
  // a path.
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

ProcessResult RunBlpack(const std::vector<std::string>& arguments) {
  // The built blpack comes first because RunProcess runs arguments[0] directly.
  std::vector<std::string> command{BLPACK_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProcess(command);
}

std::string FreshDirectory(const std::string& name) {
  // The process id keeps test programs that run side by side apart, e.g. FreshDirectory("process")
  // in pid 1234 gives bl8-tests/process-1234 under the temp directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bl8-tests" /
                                    (name + "-" + std::to_string(getpid()));
  // Emptied first, so anything left by an earlier call with the same name and pid is gone.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

ProcessResult RunProcess(const std::vector<std::string>& arguments) {
  // Every call wipes and reuses the same "process-<pid>" directory, so the output files are read
  // back before returning.
  const std::string dir = FreshDirectory("process");
  const std::string out_path = dir + "/out";
  const std::string err_path = dir + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input from /dev/null, so a child that reads it sees end-of-file at once instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProcessResult result;
  pid_t pid = 0;
  // posix_spawn does no PATH search, so argv[0] must be a path; if spawning fails, exit_code stays
  // -1.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal leaves exit_code at -1.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

int RunProcessDiscardingOutput(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // All three standard streams go to /dev/null: input read-only, output and errors write-only.
  for (const int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Stays -1 unless the child was spawned and exited normally.
  int exit_code = -1;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) exit_code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  return exit_code;
}

// Tries PATH entries in order and returns the first executable match, e.g. PATH "/a::/b" tries
// /a/name, then name relative to the working directory (the empty entry), then /b/name.
std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // Without PATH the two standard bin directories are searched.
  const std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= lets the empty entry after a trailing ':' still be tried; start then passes the size
  // and the loop ends.
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace testing_support
