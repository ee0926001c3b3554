/*
 * Sorts command-line arguments into positional ones, flags, and options that take the next
 * argument as their value. It throws UsageError on an unknown or repeated option, on a missing
 * value, or on the wrong number of positional arguments.
 */
#include "tools/blpack/arguments.h"

#include <algorithm>

#include "tools/blpack/errors.h"

namespace blpack {

const std::string* ParsedArguments::Option(std::string_view name) const {
  const auto it = options.find(name);
  return it == options.end() ? nullptr : &it->second;
}

bool ParsedArguments::Flag(std::string_view name) const {
  return std::find(flags.begin(), flags.end(), name) != flags.end();
}

ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const std::vector<std::string_view>& value_options, size_t positional_count,
                               const std::vector<std::string_view>& flag_options) {
  ParsedArguments parsed;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Anything shorter than two characters or not starting with '-', such as a lone '-', counts as
    // positional.
    if (argument.size() < 2 || argument[0] != '-') {
      parsed.positional.push_back(argument);
      continue;
    }
    // Flags are looked up first, so a name that appears in both lists acts as a flag.
    if (std::find(flag_options.begin(), flag_options.end(), argument) != flag_options.end()) {
      if (parsed.Flag(argument)) throw UsageError("option " + argument + " is given twice");
      parsed.flags.push_back(argument);
      continue;
    }
    if (std::find(value_options.begin(), value_options.end(), argument) == value_options.end()) {
      throw UsageError("unknown option " + argument);
    }
    // The next argument is taken as the value even when it starts with '-'.
    if (i + 1 == arguments.size()) throw UsageError("option " + argument + " needs a value");
    if (!parsed.options.emplace(argument, arguments[++i]).second) {
      throw UsageError("option " + argument + " is given twice");
    }
  }
  if (parsed.positional.size() != positional_count) {
    throw UsageError("expected " + std::to_string(positional_count) + " arguments, got " +
                     std::to_string(parsed.positional.size()));
  }
  return parsed;
}

}  // namespace blpack
