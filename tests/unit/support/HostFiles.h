// Host files as byte strings, for tests that set up or inspect what the programs leave.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace twtest {

inline std::string Slurp(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void Spit(const std::filesystem::path& P, const std::string& Bytes) {
  std::ofstream Out(P, std::ios::binary | std::ios::trunc);
  Out << Bytes;
}

}  // namespace twtest
