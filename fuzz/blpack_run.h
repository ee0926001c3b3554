// What the blpack fuzz targets share: a scratch folder in memory, blpack run in-process, the rule for its
// outcome (success, or a failure of status 1 with one "blpack: " line), and the reader's own ILBM loader
// as the judge of what blpack wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/ilbm_loader.h"

namespace fuzzing {

// A fresh empty folder for this input (the same path every time).
const std::string& ScratchFolder();
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadWholeFile(const std::string& path);

// Runs blpack; aborts unless it succeeded (true) or refused cleanly (false).
bool RunBlpackCleanly(const std::vector<std::string>& arguments);

// A PNG made from input bytes: `width` x `height`, the pixels cycling through `bytes` (RGBA, or grey
// and black-and-white when `grey`).
std::string MakePng(int width, int height, const uint8_t* bytes, size_t size, bool grey);

// True when the reader loads the ILBM as `purpose` (a picture on VGA).
bool ReaderLoadsIlbm(const std::string& ilbm, Purpose purpose);

}  // namespace fuzzing
