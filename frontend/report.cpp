/*
 * Builds a small JSON text of a finished run from the machine's state: exit code, frame count, the
 * BIOS data area's video mode byte and six mailbox bytes as hex, the adapter name, and three
 * interrupt vectors as segment:offset. WriteReport saves that text.
 */
#include "frontend/report.h"

#include <cstdio>
#include <fstream>

#include "machine/bios_data_area.h"
#include "machine/machine.h"

namespace frontend {

namespace {
std::string Hex(unsigned value, int digits) {
  char buffer[16];
  // Lowercase hex padded with zeros, for example 0x9 with 4 digits gives 0009.
  std::snprintf(buffer, sizeof buffer, "%0*x", digits, value);
  return buffer;
}

std::string VectorText(const machine::Machine& m, uint8_t number) {
  const machine::FarPtr v = m.Vector(number);
  return Hex(v.segment, 4) + ":" + Hex(v.offset, 4);
}
}  // namespace

std::string BuildReport(const machine::Machine& m, int exit_code) {
  const uint32_t bda = machine::Linear(machine::bda::kSegment, 0);
  std::string mailbox;
  // Six bytes from the mailbox offset, two hex digits each, give twelve characters.
  for (int i = 0; i < 6; ++i) mailbox += Hex(m.InspectByte(bda + machine::bda::kMailbox + i), 2);
  std::string json = "{\n";
  json += "  \"exit_code\": " + std::to_string(exit_code) + ",\n";
  json += "  \"frames\": " + std::to_string(m.FrameNumber()) + ",\n";
  json += "  \"video_mode\": \"" + Hex(m.InspectByte(bda + machine::bda::kVideoMode), 2) + "\",\n";
  json += "  \"mailbox\": \"" + mailbox + "\",\n";
  json += "  \"adapter\": \"" + std::string(m.Card().Name()) + "\",\n";
  json += "  \"vectors\": {\"09\": \"" + VectorText(m, 0x09) + "\", \"10\": \"" + VectorText(m, 0x10) +
          "\", \"24\": \"" + VectorText(m, 0x24) + "\"}\n";
  json += "}\n";
  return json;
}

bool WriteReport(const std::string& path, const std::string& json, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Nothing is written if the file failed to open; either failure gives the same message.
  if (out) out << json;
  if (!out) {
    error = "cannot write the report to " + path;
    return false;
  }
  return true;
}

}  // namespace frontend
