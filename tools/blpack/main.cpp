/*
 * Passes the arguments after the program name to RunBlpack and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/blpack/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return blpack::RunBlpack(arguments, std::cout, std::cerr);
}
