/*
 * Parses the command line and reports a usage error on stderr with the usage-error status. It
 * answers --help before --version on stdout. Otherwise it returns the session's status as the
 * process exit status.
 */
#include <cstdio>
#include <variant>

#include "frontend/options.h"
#include "frontend/session.h"

int main(int argc, char** argv) {
  auto parsed = frontend::ParseOptions(argc, argv);
  if (auto* error = std::get_if<frontend::UsageError>(&parsed)) {
    std::fprintf(stderr, "bl8: %s (bl8 --help lists the options)\n", error->message.c_str());
    return frontend::kUsageErrorStatus;
  }
  const frontend::Options& options = std::get<frontend::Options>(parsed);
  if (options.help) {
    std::fputs(frontend::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(frontend::VersionText().c_str(), stdout);
    return 0;
  }
  return frontend::RunSession(options);
}
