// Text files at fixed names, read with a bound.
#include "platform/dos/FixedText.h"

#include <sys/stat.h>

#include "platform/dos/DosPaths.h"
#include "platform/dos/DosStreams.h"
#include "platform/dos/HostMessage.h"

namespace plat {

namespace {

static_assert(MaxFixedTextBytes == 1 << 20, "the lines below name the bound");

void SayPastBound(const std::string& Name, int64_t Size) {
  const std::string How =
      Size >= 0 ? " is " + std::to_string(Size) + " bytes, more than" : " holds more than";
  HostMessage(Name + How +
              " the 1 MB Tickwell reads of such a file: it is not used, and is left as it is");
}

}  // namespace

int64_t DosSizePastBound(const char* DosPath) {
  const std::string Host = DosHostPath(DosPath);
  struct stat St {};
  if (Host.empty() || stat(Host.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return -1;
  // The bound itself still fits: a file of 1,048,576 bytes gives -1, one of 1,048,577 gives its
  // size.
  return static_cast<uint64_t>(St.st_size) > MaxFixedTextBytes ? static_cast<int64_t>(St.st_size)
                                                               : -1;
}

void DosSayPastBound(const char* DosPath, int64_t Size) {
  const std::string Host = DosHostPath(DosPath);
  // The host path is added in brackets only when there is one and it differs from the DOS path.
  SayPastBound(Host.empty() || Host == DosPath ? DosPath : std::string(DosPath) + " (" + Host + ")",
               Size);
}

void HostSayPastBound(const std::string& HostPath, int64_t Size) { SayPastBound(HostPath, Size); }

TextRead ReadFixedText(FILE* Stream, const char* DosPath, std::string& Bytes) {
  Bytes.clear();
  const auto Refuse = [&](int64_t Size) {
    Bytes.clear();
    DosSayPastBound(DosPath, Size);
    // Set after the message, since writing it may change errno.
    errno = ERR_PAST_BOUND;
    return TextRead::PastBound;
  };
  FileStamp St;
  // Without a stamp the loop below still keeps the bound by counting.
  if (StreamStamp(Stream, St) && static_cast<uint64_t>(St.Size) > MaxFixedTextBytes)
    return Refuse(St.Size);
  char Buf[16384];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof Buf, Stream)) > 0) {
    // Bytes never exceeds the bound, so this subtraction cannot wrap. After 64 full buffers of
    // 16,384 bytes the room left is 0, and one more byte refuses the file.
    if (N > MaxFixedTextBytes - Bytes.size()) return Refuse(-1);
    Bytes.append(Buf, N);
  }
  // fread gives 0 both at the end and on an error; only ferror tells them apart.
  return std::ferror(Stream) != 0 ? TextRead::Failed : TextRead::Whole;
}

bool DosReadFixedText(const char* DosPath, const char* Mode, std::string& Bytes) {
  Bytes.clear();
  FILE* In = DosOpen(DosPath, Mode);
  if (In == nullptr) return false;
  const TextRead Got = ReadFixedText(In, DosPath, Bytes);
  // Kept because fclose may overwrite the errno that the caller is to see.
  const int Err = errno;
  std::fclose(In);
  if (Got == TextRead::Whole) return true;
  // A failed read leaves the part before it in Bytes, which must not pass for the file.
  Bytes.clear();
  errno = Err;
  return false;
}

}  // namespace plat
