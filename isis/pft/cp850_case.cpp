#include "isis/pft/cp850_case.h"

#include <array>

namespace isis::pft {
namespace {

struct Table {
  std::array<unsigned char, 256> upper;
  Table() {
    for (int i = 0; i < 256; ++i) upper[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) upper[c] = static_cast<unsigned char>(c - 'a' + 'A');
    // Lower-case CP850 letter, its capital.
    static const unsigned char kPairs[][2] = {
        {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0xB6}, {0x84, 0x8E}, {0x85, 0xB7}, {0x86, 0x8F},
        {0x87, 0x80}, {0x88, 0xD2}, {0x89, 0xD3}, {0x8A, 0xD4}, {0x8B, 0xD8}, {0x8C, 0xD7},
        {0x8D, 0xDE}, {0x91, 0x92}, {0x93, 0xE2}, {0x94, 0x99}, {0x95, 0xE3}, {0x96, 0xEA},
        {0x97, 0xEB}, {0x9B, 0x9D}, {0xA0, 0xB5}, {0xA1, 0xD6}, {0xA2, 0xE0}, {0xA3, 0xE9},
        {0xA4, 0xA5}, {0xC6, 0xC7}, {0xD0, 0xD1}, {0xE4, 0xE5}, {0xE7, 0xE8}, {0xEC, 0xED},
    };
    for (const auto& p : kPairs) upper[p[0]] = p[1];
  }
};

const Table& GetTable() {
  static const Table table;
  return table;
}

}  // namespace

unsigned char UpperCp850(unsigned char c) { return GetTable().upper[c]; }

void AppendUpperCp850(std::string& out, std::string_view text) {
  const auto& t = GetTable().upper;
  for (char c : text) out.push_back(static_cast<char>(t[static_cast<unsigned char>(c)]));
}

}  // namespace isis::pft
