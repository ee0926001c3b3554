// Runs a built program as a person would, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not end normally
  std::string out;
  std::string err;
};

ProcessResult RunProcess(const std::vector<std::string>& arguments);
std::string ReadFile(const std::string& path);
// A fresh, empty directory under the test temp directory.
std::string FreshDirectory(const std::string& name);

}  // namespace testing_support
