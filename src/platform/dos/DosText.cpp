// DOS text streams on host descriptors.
//
// A text stream sits on a host descriptor through fopencookie. Writing turns every LF into
// CR LF. Reading drops a CR that stands directly before an LF; to know that, a CR at the
// end of the raw buffer waits for the next read. Seeking is raw byte offsets (enough for
// rewind); ftell after reading CR LF text is not exact. A Ctrl-Z (26) ends the text on
// reading, as DOS's text mode has it: what follows is not text (an old editor's end mark,
// or anything at all), and a reader that went past it would run lines DOS never ran.
#include "platform/dos/DosText.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/dos/HostFile.h"

namespace plat {

namespace {

constexpr char CtrlZ = 0x1A;

struct TextCookie {
  int Fd = -1;
  FILE* Stream = nullptr;
  char Raw[4096];
  size_t Pos = 0;        // next unread byte in Raw
  size_t Len = 0;        // bytes held in Raw
  bool AtCtrlZ = false;  // the text has ended at a Ctrl-Z
};

std::map<FILE*, int>& TextStreamFds() {
  static std::map<FILE*, int> Fds;  // for CommitStream: a cookie stream has no fileno
  return Fds;
}

ssize_t TextRead(void* C, char* Buf, size_t Size) {
  auto* T = static_cast<TextCookie*>(C);
  size_t N = 0;
  while (N < Size && !T->AtCtrlZ) {
    if (T->Pos == T->Len) {
      if (N > 0) break;
      ssize_t R = ReadSome(T->Fd, T->Raw, sizeof T->Raw);
      if (R < 0) return -1;
      T->Pos = 0;
      T->Len = static_cast<size_t>(R);
      if (R == 0) break;
    }
    // A run of bytes that are neither CR nor Ctrl-Z goes out as it stands.
    const size_t Stop = std::min(T->Len, T->Pos + (Size - N));
    size_t End = T->Pos;
    while (End < Stop && T->Raw[End] != '\r' && T->Raw[End] != CtrlZ) ++End;
    if (End > T->Pos) {
      std::memcpy(Buf + N, T->Raw + T->Pos, End - T->Pos);
      N += End - T->Pos;
      T->Pos = End;
      continue;
    }
    char B = T->Raw[T->Pos];
    if (B == CtrlZ) {
      T->AtCtrlZ = true;
      break;
    }
    if (B == '\r') {
      if (T->Pos + 1 == T->Len) {
        if (N > 0) break;  // hand out what we have; the CR is judged on the next call
        T->Raw[0] = '\r';
        T->Pos = 0;
        ssize_t R = ReadSome(T->Fd, T->Raw + 1, sizeof T->Raw - 1);
        if (R < 0) {
          T->Len = 1;
          return -1;
        }
        T->Len = 1 + static_cast<size_t>(R);
      }
      if (T->Pos + 1 < T->Len && T->Raw[T->Pos + 1] == '\n') {
        ++T->Pos;  // the CR of a CR LF pair
        continue;
      }
    }
    Buf[N++] = B;
    ++T->Pos;
  }
  return static_cast<ssize_t>(N);
}

// Bytes read ahead but not handed out are given back, so that a write after reading lands
// where the reader stands.
bool DropReadAhead(TextCookie* T) {
  if (T->Pos < T->Len) {
    off_t Back = static_cast<off_t>(T->Len - T->Pos);
    if (lseek(T->Fd, -Back, SEEK_CUR) < 0) return false;
  }
  T->Pos = T->Len = 0;
  return true;
}

ssize_t TextWrite(void* C, const char* Buf, size_t Size) {
  auto* T = static_cast<TextCookie*>(C);
  if (!DropReadAhead(T)) return 0;
  char Out[8192];
  size_t Done = 0;
  while (Done < Size) {
    size_t Start = Done;
    size_t O = 0;
    while (Done < Size && O + 2 <= sizeof Out) {
      if (Buf[Done] == '\n') Out[O++] = '\r';
      Out[O++] = Buf[Done++];
    }
    // A short count tells the stream that the write failed (full disk): it sets its error.
    if (!WriteAll(T->Fd, Out, O)) return static_cast<ssize_t>(Start);
  }
  return static_cast<ssize_t>(Size);
}

int TextSeek(void* C, off64_t* Offset, int Whence) {
  auto* T = static_cast<TextCookie*>(C);
  off64_t Want = *Offset;
  if (Whence == SEEK_CUR) Want -= static_cast<off64_t>(T->Len - T->Pos);
  T->Pos = T->Len = 0;
  T->AtCtrlZ = false;
  off_t R = lseek(T->Fd, static_cast<off_t>(Want), Whence);
  if (R < 0) return -1;
  *Offset = R;
  return 0;
}

int TextClose(void* C) {
  auto* T = static_cast<TextCookie*>(C);
  TextStreamFds().erase(T->Stream);
  int R = close(T->Fd);
  delete T;
  return R;
}

}  // namespace

FILE* StreamOnFd(int Fd, char Kind, bool Plus, bool Text) {
  char HostMode[4] = {Kind, Plus ? '+' : '\0', '\0', '\0'};
  if (!Text) {
    FILE* F = fdopen(Fd, HostMode);
    if (F == nullptr) close(Fd);
    return F;
  }
  auto* Cookie = new TextCookie;
  Cookie->Fd = Fd;
  cookie_io_functions_t Io{TextRead, TextWrite, TextSeek, TextClose};
  FILE* F = fopencookie(Cookie, HostMode, Io);
  if (F == nullptr) {
    close(Fd);
    delete Cookie;
    return nullptr;
  }
  Cookie->Stream = F;
  TextStreamFds()[F] = Fd;
  return F;
}

int StreamFd(FILE* Stream) {
  int Fd = fileno(Stream);
  if (Fd >= 0) return Fd;
  auto It = TextStreamFds().find(Stream);
  return It == TextStreamFds().end() ? -1 : It->second;
}

}  // namespace plat
