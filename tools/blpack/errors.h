// The two ways a blpack command fails. Commands throw; the dispatcher turns them into a one-line
// "blpack: ..." message and the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace blpack {

// The input or the file system does not allow the operation: exit status 1.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

// The command line itself is wrong: exit status 2, followed by the usage.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace blpack
