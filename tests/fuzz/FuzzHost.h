// What every fuzz target needs from the host: a private folder under TMPDIR that is gone
// when the run ends, files written and emptied there, and a process that can neither start
// a program nor reach a file outside its mapped drives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace fuzzhost {

// A property of the run that must hold: when it does not, says which and aborts, so that
// libFuzzer keeps the input.
void Require(bool Holds, const char* What);
#define TW_REQUIRE(Cond) ::fuzzhost::Require((Cond), #Cond)

// The same records, byte for byte, in the same order: a round trip keeps every byte of a
// record, the bytes behind a field's terminator too.
template <typename Record>
bool SameRecords(const std::vector<Record>& A, const std::vector<Record>& B) {
  static_assert(std::is_trivially_copyable_v<Record>);
  return A.size() == B.size() &&
         (A.empty() || std::memcmp(A.data(), B.data(), A.size() * sizeof(Record)) == 0);
}

// A fresh folder of this run under $TMPDIR (else /tmp), made on first use and removed with
// everything in it when the process exits. Tag names it, for a look while a run is going.
const std::string& RunFolder(const char* Tag);

// The bytes as the whole of the file at HostPath (made or truncated); aborts when they
// cannot be written, since a run on a file other than the input proves nothing.
void PutFile(const std::string& HostPath, const uint8_t* Data, size_t Size);
// Everything in the folder removed, the folder kept: each input starts on an empty drive.
void EmptyFolder(const std::string& HostFolder);
std::string ReadFile(const std::string& HostPath);  // "" when missing
bool Exists(const std::string& HostPath);

// From here on the process can start no program (execve, fork and their kin fail), so an
// input that reaches a program line, however it is spelled, runs nothing on this host. The
// sanitizer's symbolizer is started just before, so that a crash report still names its
// functions.
// Only drive C:, mapped to DriveC, resolves; every other drive and every host path is
// refused by the platform, so no copy or redirection can land outside the run's folder.
void ConfineToDrive(const std::string& DriveC);

}  // namespace fuzzhost
