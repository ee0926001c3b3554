/*
 * Builds the console text expected for the title screen, and pulls the raw text of one field out
 * of a run's JSON report.
 */
#include "tests/support/run_expectations.h"

namespace testing_support {

std::string TitleConsole() {
  const std::string s28(28, ' ');
  std::string rule;
  for (int i = 0; i < 21; ++i) rule += "─";
  return "\r   \r" + std::string(13, '\n') + s28 + "┌" + rule + "┐\r\n" + s28 + "│  · Brass Lantern ·  │\r\n" + s28 +
         "│     8 / 6D / 1P     │\r\n" + s28 + "└" + rule + "┘\r" + std::string(9, '\n') + "→\r" +
         std::string(30, ' ') + "légy türelemmel... ";
}

std::string JsonField(const std::string& json, const std::string& key) {
  // Matches "key": with exactly one space after the colon. A string value runs to its closing
  // quote, an object to its first '}', and anything else to the next ',', newline or '}'.
  const std::string quoted = "\"" + key + "\": ";
  const size_t at = json.find(quoted);
  if (at == std::string::npos) return "<missing>";
  const size_t begin = at + quoted.size();
  size_t end = begin;
  if (json[begin] == '"') {
    end = json.find('"', begin + 1) + 1;
  } else if (json[begin] == '{') {
    end = json.find('}', begin) + 1;
  } else {
    end = json.find_first_of(",\n}", begin);
  }
  return json.substr(begin, end - begin);
}

}  // namespace testing_support
