// Splitting a command's arguments into positional ones and options with a value.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace blpack {

struct ParsedArguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;  // option as written ("-o") -> value
  std::vector<std::string> flags;                           // options without a value that were given

  const std::string* Option(std::string_view name) const;
  bool Flag(std::string_view name) const;
};

// Anything starting with "-" (other than "-" itself) must be one of `value_options`, each given at most
// once and followed by its value, or one of `flag_options`; exactly `positional_count` other arguments
// must remain. Throws UsageError.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::vector<std::string_view>& value_options, size_t positional_count,
                               const std::vector<std::string_view>& flag_options = {});

}  // namespace blpack
