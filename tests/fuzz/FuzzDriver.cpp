// A stand-in for libFuzzer's driver where the compiler has none: runs the target on each
// file named on the command line and on every file of each folder named there; with
// "-generated" (or nothing at all), also on a fixed series of generated inputs built from
// pieces of escape sequences so that the key decoder's paths are all reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

int RunFile(const char* Path) {
  std::FILE* F = std::fopen(Path, "rb");
  if (!F) {
    std::fprintf(stderr, "cannot open %s\n", Path);
    return 1;
  }
  std::vector<uint8_t> Buf;
  int C;
  while ((C = std::fgetc(F)) != EOF) Buf.push_back(static_cast<uint8_t>(C));
  std::fclose(F);
  LLVMFuzzerTestOneInput(Buf.data(), Buf.size());
  return 0;
}

// The files of a folder in name order, so that a run is the same every time.
int RunFolder(const char* Path) {
  std::vector<std::string> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Path))
    if (Entry.is_regular_file()) Files.push_back(Entry.path().string());
  std::sort(Files.begin(), Files.end());
  int Bad = 0;
  for (const std::string& F : Files) Bad |= RunFile(F.c_str());
  std::printf("%zu files of %s run\n", Files.size(), Path);
  return Bad;
}

int RunGenerated() {
  static const char* const Pieces[] = {"\x1b", "[",  "O",  "1", ";", "5", "~", "A", "P", "[",
                                       "\x7f", "\r", "\n", "q", "2", "$", "^", "@", "\0"};
  uint32_t Seed = 12345;
  auto Next = [&Seed]() {
    Seed = Seed * 1103515245u + 12345u;
    return Seed >> 16;
  };
  for (int Round = 0; Round < 200000; ++Round) {
    std::string In;
    const size_t N = Next() % 48;
    for (size_t I = 0; I < N; ++I) {
      if (Next() % 4 == 0)
        In += static_cast<char>(Next() & 0xFF);
      else {
        const char* Pc = Pieces[Next() % (sizeof Pieces / sizeof Pieces[0])];
        In += Pc[0] == '\0' ? std::string(1, '\0') : std::string(Pc);
      }
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(In.data()), In.size());
  }
  std::puts("200000 generated inputs run");
  return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
  bool Generated = Argc == 1;
  int Bad = 0;
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "-generated") == 0)
      Generated = true;
    else if (std::filesystem::is_directory(Argv[I]))
      Bad |= RunFolder(Argv[I]);
    else
      Bad |= RunFile(Argv[I]);
  }
  if (Generated) Bad |= RunGenerated();
  return Bad;
}
