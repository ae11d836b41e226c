// Sorting by month and day. The file has always been put in order by an exchange sort:
// each position in turn keeps the smallest key among itself and the live records behind
// it, exchanging whenever a later live record has a strictly smaller key. Its order is not
// stable, and the editor's browsing and every data file sorted so far follow it, so that
// exact order is kept; it is worked out in memory and the file is rewritten once, only when
// the order changes.
#include "datafile/RemSort.h"

#include <algorithm>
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

// Counts, for a position, how many records already inserted stand before it.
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

// Counts, for a key of a narrow span, how many keys already added are below it. The keys go
// in blocks of 64: each add touches a fixed stretch of the counts, with no branch that
// depends on the key, and each look-up is two reads.
struct KeyCounter {
  static constexpr int32_t Block = 64;
  std::vector<int32_t> InBlock;      // added keys of the same block below each key
  std::vector<int32_t> BlockBefore;  // added keys of the blocks below each block
  explicit KeyCounter(int32_t Span)
      : InBlock(static_cast<size_t>(Span / Block + 1) * Block, 0),
        BlockBefore(static_cast<size_t>(Span / Block + 1), 0) {}
  void Add(int32_t Key) {
    const int32_t In = Key % Block;
    int32_t* Row = InBlock.data() + (Key - In);
    for (int32_t J = 0; J < Block; ++J) Row[J] += J > In;
    const int32_t B = Key / Block;
    const int32_t Blocks = static_cast<int32_t>(BlockBefore.size());
    for (int32_t C = 0; C < Blocks; ++C) BlockBefore[C] += C > B;
  }
  int32_t Before(int32_t Key) const { return BlockBefore[Key / Block] + InBlock[Key]; }
};

// Day numbers spread over a few hundred values: in that case the two counts below go over
// the keys in one pass each; keys spread wider than any dates do take the general way.
constexpr int64_t NarrowSpan = 4096;

// ByKey gets the indexes into Live ordered by their records' keys, equal keys in file
// order.
static void StableOrderByKey(const int32_t* Keys, const std::vector<int32_t>& Live, int32_t Lo,
                             int32_t Hi, std::vector<int32_t>& ByKey) {
  const int32_t M = static_cast<int32_t>(Live.size());
  if (static_cast<int64_t>(Hi) - Lo >= NarrowSpan) {
    for (int32_t J = 0; J < M; ++J) ByKey[J] = J;
    std::stable_sort(ByKey.begin(), ByKey.end(),
                     [&](int32_t X, int32_t Y) { return Keys[Live[X]] < Keys[Live[Y]]; });
    return;
  }
  std::vector<int32_t> Start(static_cast<size_t>(Hi - Lo) + 2, 0);
  for (int32_t L : Live) ++Start[static_cast<size_t>(Keys[L] - Lo) + 1];
  for (size_t K = 1; K < Start.size(); ++K) Start[K] += Start[K - 1];
  for (int32_t J = 0; J < M; ++J) ByKey[Start[static_cast<size_t>(Keys[Live[J]] - Lo)]++] = J;
}

// Before[J]: how many live records of a smaller key stand before the live record J.
static void CountSmallerBefore(const int32_t* Keys, const std::vector<int32_t>& Live, int32_t Lo,
                               int32_t Hi, const std::vector<int32_t>& ByKey,
                               std::vector<int32_t>& Before) {
  const int32_t M = static_cast<int32_t>(Live.size());
  if (static_cast<int64_t>(Hi) - Lo < NarrowSpan) {
    // In file order, counting the keys met so far.
    KeyCounter Seen(Hi - Lo);
    for (int32_t J = 0; J < M; ++J) {
      int32_t K = Keys[Live[J]] - Lo;
      Before[J] = Seen.Before(K);
      Seen.Add(K);
    }
    return;
  }
  // A key at a time, the records of the smaller keys counted by position.
  PosCounter Smaller(M);
  for (int32_t G = 0; G < M;) {
    int32_t End = G;
    while (End < M && Keys[Live[ByKey[End]]] == Keys[Live[ByKey[G]]]) ++End;
    for (int32_t J = G; J < End; ++J) Before[ByKey[J]] = Smaller.Before(ByKey[J]);
    for (int32_t J = G; J < End; ++J) Smaller.Add(ByKey[J]);
    G = End;
  }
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

// With the deleted records fixed, the live records are sorted among the live places, and
// the keys come out in ascending order. What needs working out is the order within a run
// of equal keys k. Seen from the records of key k, with "L" a record of a smaller key and
// "K" one of key k, each step of the sort before the first k is placed does one of two
// things to their sequence: if it starts with an L, that L goes; if it starts with K..K L,
// the first of those K moves behind the others and the L goes. So the L records are used
// up from the left, and each L met while the leading K records are gathered rotates them
// by one. The records of key k leave in the order they have once every L is gone.
//
// That order comes without turning the gathered records round one by one. Held in a ring
// with a mark at its front, adding a record at the back puts it into the ring just before
// the mark, and a turn moves the mark on. Where each record goes into the ring depends on
// the sizes and turns alone, so for a long run the places are worked out first and the
// ring is then filled from the last record added to the first: each takes the free place
// whose number among the free ones is the place it went in at, as the records added after
// it took theirs first.
static void PlanByKeyRuns(const int32_t* Keys, const uint8_t* Deleted, int32_t N, int32_t* Order) {
  std::vector<int32_t> Live;  // original positions of the live records, in file order
  Live.reserve(static_cast<size_t>(N));
  for (int32_t I = 0; I < N; ++I)
    if (!Deleted[I]) Live.push_back(I);
  const int32_t M = static_cast<int32_t>(Live.size());

  if (M == 0) {
    for (int32_t I = 0; I < N; ++I) Order[I] = I;
    return;
  }
  int32_t Lo = Keys[Live[0]], Hi = Lo;
  for (int32_t L : Live) {
    Lo = std::min(Lo, Keys[L]);
    Hi = std::max(Hi, Keys[L]);
  }
  std::vector<int32_t> ByKey(static_cast<size_t>(M));  // indexes into Live
  StableOrderByKey(Keys, Live, Lo, Hi, ByKey);
  std::vector<int32_t> SmallerBefore(static_cast<size_t>(M));
  CountSmallerBefore(Keys, Live, Lo, Hi, ByKey, SmallerBefore);

  std::vector<int32_t> Placed(static_cast<size_t>(M));
  std::vector<int32_t> InsertAt, Ring;  // as long as the longest run
  for (int32_t G = 0; G < M;) {
    int32_t End = G;
    while (End < M && Keys[Live[ByKey[End]]] == Keys[Live[ByKey[G]]]) ++End;
    const int32_t AllSmaller = G;  // every record placed so far has a smaller key
    const int32_t Size = End - G;
    // A run of a few hundred goes into its ring at once; a longer one is filled afterwards.
    const bool Short = Size <= 256;
    int32_t Mark = 0;  // where the run's front is in the ring
    Ring.clear();
    for (int32_t J = G; J < End; ++J) {
      const int32_t Had = J - G;  // records in the ring before this one
      if (Short) {
        Ring.insert(Ring.begin() + Mark, ByKey[J]);
      } else {
        if (InsertAt.size() < static_cast<size_t>(Size)) InsertAt.resize(static_cast<size_t>(Size));
        InsertAt[Had] = Mark;
      }
      const int32_t UpTo = J + 1 < End ? SmallerBefore[ByKey[J + 1]] : AllSmaller;
      int32_t Turns = UpTo - SmallerBefore[ByKey[J]];
      if (Turns > Had) Turns %= Had + 1;
      Mark += 1 + Turns;
      if (Mark > Had) Mark -= Had + 1;
    }
    if (!Short) {
      Ring.resize(static_cast<size_t>(Size));
      FreePlaces Free(Size);
      for (int32_t J = Size - 1; J >= 0; --J) Ring[Free.Take(InsertAt[J])] = ByKey[G + J];
    }
    // Read from the mark round the ring.
    std::copy(Ring.begin() + Mark, Ring.end(), Placed.begin() + G);
    std::copy(Ring.begin(), Ring.begin() + Mark, Placed.begin() + G + (Size - Mark));
    G = End;
  }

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
    std::vector<DatPiece> Pieces;
    AddRecPieces(Order, Pieces);
    // What stands behind the counted records stays behind them as it was.
    const int64_t Counted = static_cast<int64_t>(N) * RemRecSize;
    if (Scan.Len > Counted) Pieces.push_back({Counted, Scan.Len - Counted});
    std::string NoBackup;
    if (!ReplaceDatFile(Src, Pieces, NoBackup)) return -1;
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
