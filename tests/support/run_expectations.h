// What bl8 runs are checked against: the title as the console mirror prints it, and report fields.
#pragma once

#include <string>

namespace testing_support {

// The title text as the console mirror writes it, in UTF-8.
std::string TitleConsole();
// The raw JSON text of one field of a report ("<missing>" when it is not there).
std::string JsonField(const std::string& json, const std::string& key);

}  // namespace testing_support
