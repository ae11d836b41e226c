// Sorting by month and day. The file has always been put in order by an exchange sort:
// each position in turn keeps the smallest key among itself and the live records behind
// it, exchanging whenever a later live record has a strictly smaller key. Its order is not
// stable, and the editor's browsing and every data file sorted so far follow it, so that
// exact order is kept; it is worked out in memory and the file is rewritten once, only when
// the order changes.
#include "datafile/RemSort.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/DfIo.h"
#include "datafile/RemRewrite.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"

// ---------------------------------------------------------------- the order

// The exchange sort itself, on keys. Used only when a deleted record could move (its key
// above some live key, which a file written by the system never has).
static void PlanLiterally(const int32_t* Keys, const uint8_t* Deleted, int32_t N, int32_t* Order) {
  for (int32_t I = 0; I < N; ++I) Order[I] = I;
  for (int32_t A = 0; A + 1 < N; ++A) {
    int32_t CkDateVal = Keys[Order[A]];
    for (int32_t B = A + 1; B < N; ++B) {
      if (Deleted[Order[B]] || Keys[Order[B]] >= CkDateVal) continue;
      std::swap(Order[A], Order[B]);
      CkDateVal = Keys[Order[A]];
    }
  }
}

// Counts, for a position, how many records already inserted stand before it: a tree of
// counts, each look-up and insertion as many steps as a position has binary digits.
struct PosCounter {
  std::vector<int32_t> Tree;
  explicit PosCounter(int32_t N) : Tree(static_cast<size_t>(N) + 1, 0) {}
  void Add(int32_t Pos) {
    for (int32_t I = Pos + 1; I < static_cast<int32_t>(Tree.size()); I += I & -I) ++Tree[I];
  }
  int32_t Before(int32_t Pos) const {
    int32_t Sum = 0;
    for (int32_t I = Pos; I > 0; I -= I & -I) Sum += Tree[I];
    return Sum;
  }
};

// The same when the positions go in a key at a time and the keys are few (days of the
// year): a bit for each position, and for each word of bits how many are set in it and in the
// words below it, brought up to date once a key's records are all in. A look-up is then a
// read and a count of bits within one word.
struct PosBits {
  std::vector<uint64_t> Bits;
  std::vector<int32_t> InWord, WordsBefore;  // WordsBefore: set bits below each word
  explicit PosBits(int32_t N)
      : Bits(static_cast<size_t>(N) / 64 + 1, 0),
        InWord(Bits.size(), 0),
        WordsBefore(Bits.size() + 1, 0) {}
  static int32_t Ones(uint64_t X) {
    // Counted in place: the library's count is a call where the machine may lack the
    // instruction.
    X = X - ((X >> 1) & 0x5555555555555555u);
    X = (X & 0x3333333333333333u) + ((X >> 2) & 0x3333333333333333u);
    X = (X + (X >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int32_t>((X * 0x0101010101010101u) >> 56);
  }
  int32_t Before(int32_t Pos) const {
    return WordsBefore[Pos / 64] + Ones(Bits[Pos / 64] & ((uint64_t{1} << (Pos % 64)) - 1));
  }
  // Members ascending.
  void AddRun(const int32_t* Members, int32_t Count) {
    if (Count == 0) return;
    for (int32_t J = 0; J < Count; ++J) {
      Bits[Members[J] / 64] |= uint64_t{1} << (Members[J] % 64);
      ++InWord[Members[J] / 64];
    }
    for (size_t W = static_cast<size_t>(Members[0]) / 64; W < Bits.size(); ++W)
      WordsBefore[W + 1] = WordsBefore[W] + InWord[W];
  }
};

// Day numbers spread over a few hundred values: the records then go in order of their keys
// by counting; keys spread wider than any dates do take the general way.
constexpr int64_t NarrowSpan = 4096;

// ByKey gets the indexes into Live (LiveAt, or 0 .. M-1 with none) ordered by their records'
// keys, equal keys in file order; the number of distinct keys is returned.
static int32_t StableOrderByKey(const int32_t* Keys, const int32_t* LiveAt, int32_t M,
                                int32_t* ByKey) {
  auto KeyOf = [&](int32_t J) { return Keys[LiveAt ? LiveAt[J] : J]; };
  int32_t Lo = KeyOf(0), Hi = Lo;
  for (int32_t J = 1; J < M; ++J) {
    Lo = std::min(Lo, KeyOf(J));
    Hi = std::max(Hi, KeyOf(J));
  }
  if (static_cast<int64_t>(Hi) - Lo >= NarrowSpan) {
    for (int32_t J = 0; J < M; ++J) ByKey[J] = J;
    std::stable_sort(ByKey, ByKey + M, [&](int32_t X, int32_t Y) { return KeyOf(X) < KeyOf(Y); });
    int32_t Runs = 1;
    for (int32_t J = 1; J < M; ++J) Runs += KeyOf(ByKey[J]) != KeyOf(ByKey[J - 1]);
    return Runs;
  }
  std::vector<int32_t> Start(static_cast<size_t>(Hi - Lo) + 2, 0);
  for (int32_t J = 0; J < M; ++J) ++Start[static_cast<size_t>(KeyOf(J) - Lo) + 1];
  int32_t Runs = 0;
  for (size_t K = 1; K < Start.size(); ++K) {
    Runs += Start[K] != 0;
    Start[K] += Start[K - 1];
  }
  for (int32_t J = 0; J < M; ++J) ByKey[Start[static_cast<size_t>(KeyOf(J) - Lo)]++] = J;
  return Runs;
}

// Free places among Size, for taking the K-th of those still free.
struct FreePlaces {
  std::vector<int32_t> Tree;
  int32_t Top = 1;  // the highest power of two not above the size
  explicit FreePlaces(int32_t Size) : Tree(static_cast<size_t>(Size) + 1, 0) {
    for (int32_t I = 1; I <= Size; ++I) {
      Tree[I] += 1;
      if (int32_t Up = I + (I & -I); Up <= Size) Tree[Up] += Tree[I];
    }
    while (Top * 2 <= Size) Top *= 2;
  }
  // The place of the K-th free one (from 0), which is then taken.
  int32_t Take(int32_t K) {
    int32_t Pos = 0;
    for (int32_t Step = Top; Step > 0; Step /= 2) {
      if (Pos + Step < static_cast<int32_t>(Tree.size()) && Tree[Pos + Step] <= K) {
        Pos += Step;
        K -= Tree[Pos];
      }
    }
    for (int32_t I = Pos + 1; I < static_cast<int32_t>(Tree.size()); I += I & -I) --Tree[I];
    return Pos;
  }
};

// The records of one key k, Run[0 .. Size-1] in file order, put in the order the sort
// leaves them in. Smaller[J] is how many records of a smaller key stand before Run[J],
// AllSmaller how many there are in all.
//
// Seen from the records of key k, with "L" a record of a smaller key and "K" one of key k,
// each step of the sort before the first k is placed does one of two things to their
// sequence: if it starts with an L, that L goes; if it starts with K..K L, the first of
// those K moves behind the others and the L goes. So the L records are used up from the
// left, and each L met while the leading K records are gathered rotates them by one. The
// records of key k leave in the order they have once every L is gone.
//
// That order comes without turning the gathered records round one by one. Held in a ring
// with a mark at its front, adding a record at the back puts it into the ring just before
// the mark, and a turn moves the mark on. Where each record goes into the ring depends on
// the sizes and turns alone, so for a long run the places are worked out first and the
// ring is then filled from the last record added to the first: each takes the free place
// whose number among the free ones is the place it went in at, as the records added after
// it took theirs first.
struct RunPlacer {
  static constexpr int32_t ShortRun = 256;  // a run's own places fit in a byte
  std::vector<int32_t> InsertAt, Ring;      // for the long runs, as long as the longest

  void Place(int32_t* Run, const int32_t* Smaller, int32_t Size, int32_t AllSmaller) {
    if (Size <= ShortRun) {
      PlaceShort(Run, Smaller, Size, AllSmaller);
      return;
    }
    if (Ring.size() < static_cast<size_t>(Size)) Ring.resize(static_cast<size_t>(Size));
    if (InsertAt.size() < static_cast<size_t>(Size)) InsertAt.resize(static_cast<size_t>(Size));
    int32_t Mark = 0;  // where the run's front is in the ring
    for (int32_t Had = 0; Had < Size; ++Had) {
      InsertAt[Had] = Mark;
      Mark = NextMark(Mark, Had, Smaller, Size, AllSmaller);
    }
    int32_t* const R = Ring.data();
    FreePlaces Free(Size);
    for (int32_t J = Size - 1; J >= 0; --J) R[Free.Take(InsertAt[J])] = Run[J];
    // Read from the mark round the ring.
    std::copy(R + Mark, R + Size, Run);
    std::copy(R, R + Mark, Run + (Size - Mark));
  }

 private:
  // The mark once record Had (of Had already in the ring) has gone in before it and the
  // smaller keys up to the next record of the run have turned the ring. No branch on the
  // counts: which way one goes is as good as random.
  static int32_t NextMark(int32_t Mark, int32_t Had, const int32_t* Smaller, int32_t Size,
                          int32_t AllSmaller) {
    const int32_t UpTo = Had + 1 < Size ? Smaller[Had + 1] : AllSmaller;
    const uint32_t Turns =
        static_cast<uint32_t>(UpTo - Smaller[Had]) % static_cast<uint32_t>(Had + 1);
    Mark += 1 + static_cast<int32_t>(Turns);
    return Mark - (Mark > Had ? Had + 1 : 0);
  }

  // A short run goes into its ring record by record, the ring kept as the records' places
  // in the run, a byte each: each goes in by writing the ring anew, sixteen places at a
  // time, with no branch on where it goes.
  static void PlaceShort(int32_t* Run, const int32_t* Smaller, int32_t Size, int32_t AllSmaller) {
    Size = std::min(Size, ShortRun);
    uint8_t At[ShortRun];  // where each record went into the ring
    int32_t Mark = 0;
    for (int32_t Had = 0; Had < Size; ++Had) {
      At[Had] = static_cast<uint8_t>(Mark);
      Mark = NextMark(Mark, Had, Smaller, Size, AllSmaller);
    }
    // Room for a place before the ring, read (never used) where a record goes in first, and
    // for the last sixteen after it.
    uint8_t BufA[16 + ShortRun + 16] = {}, BufB[16 + ShortRun + 16] = {};
    uint8_t* In = BufA + 16;
    uint8_t* Out = BufB + 16;
    using Bytes = uint8_t __attribute__((vector_size(16)));
    const Bytes Iota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int32_t Had = 0; Had < Size; ++Had) {
      const Bytes M = Bytes{} + At[Had];
      const Bytes New = Bytes{} + static_cast<uint8_t>(Had);
      for (int32_t C = 0; C <= Had; C += 16) {
        Bytes Here, Before;
        std::memcpy(&Here, In + C, sizeof Here);
        std::memcpy(&Before, In + C - 1, sizeof Before);
        const Bytes J = Iota + static_cast<uint8_t>(C);
        const Bytes Keep = reinterpret_cast<Bytes>(J < M), Put = reinterpret_cast<Bytes>(J == M);
        const Bytes Row = (Here & Keep) | (New & Put) | (Before & ~(Keep | Put));
        std::memcpy(Out + C, &Row, sizeof Row);
      }
      std::swap(In, Out);
    }
    // Read from the mark round the ring.
    int32_t Was[ShortRun];
    for (int32_t J = 0; J < Size; ++J) Was[J] = Run[J];
    for (int32_t J = Mark; J < Size; ++J) *Run++ = Was[In[J]];
    for (int32_t J = 0; J < Mark; ++J) *Run++ = Was[In[J]];
  }
};

// With the deleted records fixed, the live records are sorted among the live places, and
// the keys come out in ascending order; RunPlacer works out the order within each key. The
// keys are taken in ascending order, each record's count of smaller keys before it looked
// up among the records of the keys already taken.
template <typename Counter>
static void PlaceRuns(const int32_t* Keys, const int32_t* LiveAt, int32_t M, int32_t* ByKey,
                      Counter& Taken) {
  RunPlacer Placer;
  std::vector<int32_t> Smaller;
  for (int32_t G = 0; G < M;) {
    const int32_t Key = Keys[LiveAt ? LiveAt[ByKey[G]] : ByKey[G]];
    int32_t End = G + 1;
    while (End < M && Keys[LiveAt ? LiveAt[ByKey[End]] : ByKey[End]] == Key) ++End;
    const int32_t Size = End - G;
    if (Smaller.size() < static_cast<size_t>(Size)) Smaller.resize(static_cast<size_t>(Size));
    for (int32_t J = 0; J < Size; ++J) Smaller[J] = Taken.Before(ByKey[G + J]);
    if constexpr (requires { Taken.AddRun(ByKey, Size); }) {
      Taken.AddRun(ByKey + G, Size);
    } else {
      for (int32_t J = G; J < End; ++J) Taken.Add(ByKey[J]);
    }
    // Every record placed so far has a smaller key.
    Placer.Place(ByKey + G, Smaller.data(), Size, G);
    G = End;
  }
}

static void PlanByKeyRuns(const int32_t* Keys, const uint8_t* Deleted, int32_t N, int32_t* Order) {
  std::vector<int32_t> Live;  // original positions of the live records, in file order
  bool AnyDeleted = false;
  for (int32_t I = 0; I < N && !AnyDeleted; ++I) AnyDeleted = Deleted[I] != 0;
  if (AnyDeleted) {
    Live.reserve(static_cast<size_t>(N));
    for (int32_t I = 0; I < N; ++I)
      if (!Deleted[I]) Live.push_back(I);
  }
  const int32_t M = AnyDeleted ? static_cast<int32_t>(Live.size()) : N;
  const int32_t* const LiveAt = AnyDeleted ? Live.data() : nullptr;
  if (M == 0) {
    for (int32_t I = 0; I < N; ++I) Order[I] = I;
    return;
  }
  // The order within the live records, by indexes into them: with none deleted, in Order
  // itself.
  std::vector<int32_t> Placed(AnyDeleted ? static_cast<size_t>(M) : 0);
  int32_t* const ByKey = AnyDeleted ? Placed.data() : Order;
  const int32_t Runs = StableOrderByKey(Keys, LiveAt, M, ByKey);
  // Bits while bringing their counts up to date after each key costs less than the tree.
  if (static_cast<int64_t>(Runs) * (M / 64 + 1) <= int64_t{32} * M) {
    PosBits Taken(M);
    PlaceRuns(Keys, LiveAt, M, ByKey, Taken);
  } else {
    PosCounter Taken(M);
    PlaceRuns(Keys, LiveAt, M, ByKey, Taken);
  }
  if (!AnyDeleted) return;
  for (int32_t I = 0; I < N; ++I) Order[I] = I;
  for (int32_t J = 0; J < M; ++J) Order[Live[J]] = Live[Placed[J]];
}

// One record added behind records in order, none deleted: each step of the sort finds
// its place in order already but for the record at the end, which it exchanges when that
// one's key is smaller. So the added record takes the place of the first record of a
// greater key, that record the place of the first one of a key greater than its own, and
// so on along the file. False when the keys are not of that form.
static bool PlanOneAdded(const int32_t* Keys, const uint8_t* Deleted, int32_t N, int32_t* Order) {
  for (int32_t I = 0; I < N; ++I)
    if (Deleted[I] || (I > 0 && I < N - 1 && Keys[I] < Keys[I - 1])) return false;
  int32_t Carried = N - 1;
  for (int32_t A = 0; A < N - 1; ++A) {
    if (Keys[Carried] < Keys[A]) {
      Order[A] = Carried;
      Carried = A;
    } else {
      Order[A] = A;
    }
  }
  Order[N - 1] = Carried;
  return true;
}

void PlanRemSort(const int32_t* Keys, const uint8_t* Deleted, int32_t N, int32_t* Order) {
  if (N >= 2 && PlanOneAdded(Keys, Deleted, N, Order)) return;
  // A deleted record stays where it is as long as no live key is below its own; with the
  // marker in its Date (key -1000) that always holds.
  bool LiveKey = false;
  int32_t MinLive = 0, MaxDeleted = 0;
  bool AnyDeleted = false;
  for (int32_t I = 0; I < N; ++I) {
    if (Deleted[I]) {
      if (!AnyDeleted || Keys[I] > MaxDeleted) MaxDeleted = Keys[I];
      AnyDeleted = true;
    } else {
      if (!LiveKey || Keys[I] < MinLive) MinLive = Keys[I];
      LiveKey = true;
    }
  }
  if (AnyDeleted && LiveKey && MaxDeleted > MinLive)
    PlanLiterally(Keys, Deleted, N, Order);
  else
    PlanByKeyRuns(Keys, Deleted, N, Order);
}

std::vector<RemRecordInfo> QuitOrderRecs(const std::vector<RemRecordInfo>& Recs) {
  // As the quit's pass: the live records in file order, then sorted among themselves.
  std::vector<RemRecordInfo> Live;
  Live.reserve(Recs.size());
  for (const RemRecordInfo& R : Recs)
    if (!RecIsDeleted(R)) Live.push_back(R);
  const int32_t Kept = static_cast<int32_t>(Live.size());
  if (Kept < 2) return Live;
  std::vector<int32_t> Keys(Live.size()), Order(Live.size());
  const std::vector<uint8_t> NoneDeleted(Live.size(), 0);
  for (size_t J = 0; J < Live.size(); ++J) Keys[J] = ConvDayMoToLong(Live[J].Date);
  PlanRemSort(Keys.data(), NoneDeleted.data(), Kept, Order.data());
  std::vector<RemRecordInfo> Out;
  Out.reserve(Live.size());
  for (int32_t From : Order) Out.push_back(Live[static_cast<size_t>(From)]);
  return Out;
}

// ---------------------------------------------------------------- the file

static int16_t SortFrom(FILE* Src, int32_t N) {
  DatScan Scan;
  if (!ScanDatFile(Src, Scan)) return -1;
  if (Scan.Over) return RemTooLarge;
  // The count is the store's; never more records than the file holds now.
  if (N > Scan.Recs()) N = Scan.Recs();
  if (N < 2) return 0;
  std::vector<int32_t> Order(static_cast<size_t>(N));
  PlanRemSort(Scan.Keys.data(), Scan.Deleted.data(), N, Order.data());
  bool Moved = false;
  for (int32_t I = 0; I < N && !Moved; ++I) Moved = Order[I] != I;
  if (Moved) {
    // What stands behind the counted records stays behind them as it was.
    const int64_t Counted = static_cast<int64_t>(N) * RemRecSize;
    std::string NoBackup;
    if (!ReplaceDatFile(Src, Scan, Order, Counted, NoBackup)) return -1;
  }
  // The buffers as the pass over the file leaves them: the last two places' records.
  ReadRecAt(Src, Order[static_cast<size_t>(N) - 2], RemWriteBuf);
  ReadRecAt(Src, Order[static_cast<size_t>(N) - 1], RemReadBuf);
  return 0;
}

int16_t SortRemFile() {
  if (plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) != 0) return 0;
  int32_t N = NoticeFile.NumRecs;
  if (N < 2) return 0;
  CloseRemFile();
  FILE* Src = DfOpen(DatPath, "rb");
  if (!Src) return -1;
  int16_t Res = SortFrom(Src, N);
  std::fclose(Src);
  return Res;
}
