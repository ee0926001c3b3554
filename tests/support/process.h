// Runs a built program as a person would, for end-to-end tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not end normally
  std::string out;
  std::string err;
};

// arguments[0] is the program's path; standard input is empty.
ProcessResult RunProcess(const std::vector<std::string>& arguments);
// The same with everything it writes thrown away, for timing a program: its exit code, -1 as above.
int RunProcessDiscardingOutput(const std::vector<std::string>& arguments);
// Where a program of that name lies on PATH, for outside tools a test may run; nothing when it is absent.
std::optional<std::string> FindProgram(const std::string& name);
std::string ReadFile(const std::string& path);
// Writes bytes to a file, making its folder first.
void WriteBytes(const std::string& path, const std::string& bytes);
// "Suite.Name" of the running test ('/' made '-'): ctest runs tests side by side, so their files are
// named after them.
std::string CurrentTestName();
// The built blpack with these arguments.
ProcessResult RunBlpack(const std::vector<std::string>& arguments);
// A fresh, empty directory under the test temp directory.
std::string FreshDirectory(const std::string& name);

}  // namespace testing_support
