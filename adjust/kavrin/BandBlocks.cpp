/*
 * Factors, solves and inverts a bordered band matrix too large for memory, working block by block
 * on a band file and a border file. KavrinBandFactor goes forward through the blocks, and
 * KavrinBandBackSubstitute goes backward once the border solution is on file. For the inverse,
 * BOCONV first rewrites the factor's rows into block columns, and KavrinBandInverse then replaces
 * the blocks from last to first. The first two share the slots and their record numbers, while the
 * other two use work arrays of their own.
 */
#include "adjust/kavrin/BandBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace kavrin {

namespace {

// The column offset is multiplied as ptrdiff_t, so a large block does not overflow int.
inline double& At(double* a, int ld, int i, int j) { return a[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)]; }

// Number of earlier (or later) blocks whose band rows reach into a block.
int Reach(int nb, int bw) { return std::max(1, (bw - 1 + nb - 1) / nb); }

bool Holds(const KavrinBandSlots& s, int slot, int record) {
  return s.bandRecord[slot] == record && s.borderRecord[slot] == record;
}

// Blocks count from 1, so record number 0 matches none and forces the next access to read the
// files.
void Forget(KavrinBandSlots& s) {
  s.bandRecord[0] = s.bandRecord[1] = 0;
  s.borderRecord[0] = s.borderRecord[1] = 0;
}

void CopySlot(KavrinBandSlots& s, int from, int to, int bandCount, int borderCount) {
  std::memcpy(s.band[to], s.band[from], sizeof(double) * static_cast<size_t>(bandCount));
  std::memcpy(s.border[to], s.border[from], sizeof(double) * static_cast<size_t>(borderCount));
  s.bandRecord[to] = s.bandRecord[from];
  s.borderRecord[to] = s.borderRecord[from];
}

// The slot is marked empty until both halves have arrived, so a failed read cannot pass for a
// loaded block.
bool Load(KavrinBandSlots& s, int slot, int record, int bandCount, int borderCount, KavrinBlockFile& band,
          KavrinBlockFile& border) {
  s.bandRecord[slot] = s.borderRecord[slot] = 0;
  if (!band.Read(record, s.band[slot], bandCount)) return false;
  if (!border.Read(record, s.border[slot], borderCount)) return false;
  s.bandRecord[slot] = s.borderRecord[slot] = record;
  return true;
}

// Makes block `record` the content of slot 0, from slot 1 or from the files.
bool MakeCurrent(KavrinBandSlots& s, int record, int bandCount, int borderCount, KavrinBlockFile& band,
                 KavrinBlockFile& border) {
  // The former content of slot 0 is dropped without being written, so callers must save a changed
  // block before they ask for the next one.
  if (Holds(s, 0, record)) return true;
  if (Holds(s, 1, record)) {
    CopySlot(s, 1, 0, bandCount, borderCount);
    return true;
  }
  return Load(s, 0, record, bandCount, borderCount, band, border);
}

// A float64 work array that reports allocation failure instead of throwing.
std::unique_ptr<double[]> Work(size_t count) {
  // The array starts at zero and has at least one element, so a count of 0 still gives a pointer
  // that is not null.
  return std::unique_ptr<double[]>(new (std::nothrow) double[std::max<size_t>(count, 1)]());
}

}  // namespace

// With nb = 60, n = 120 gives 2 blocks and n = 121 gives 3.
int KavrinBlockCount(int n, int nb) { return n <= 0 || nb <= 0 ? 0 : (n - 1) / nb + 1; }

// Blocks already in the slots are used without a read, so on entry they must equal the files. A
// block is brought up to date from the finished blocks before it and then factored in place.
KavrinBandStatus KavrinBandFactor(KavrinBandSlots& s, int nb, int bw, int nr, int n, KavrinBlockFile& band,
                                  KavrinBlockFile& border, KavrinRootFault& fault) {
  const int nblk = KavrinBlockCount(n, nb);
  // With nb = 60 and bw = 100, the last row of a block reaches 99 columns further, into the second
  // block after it: (99 + 59) / 60 = 2.
  const int reach = Reach(nb, bw);
  const int bandCount = nb * bw;
  const int borderCount = nb * nr;
  for (int b = 1; b <= nblk; ++b) {
    if (!MakeCurrent(s, b, bandCount, borderCount, band, border)) return KavrinBandStatus::Stopped;
    // This is one more than the rows left from the block's start and is not clipped to nb. For n =
    // 100 and nb = 60 it is 101 in block 1 and 41 in block 2.
    const int rows1 = n - (b - 1) * nb + 1;
    // From here on slot 0 differs from the files until it is written back.
    s.bandRecord[0] = s.borderRecord[0] = 0;
    // The nearest earlier block comes first because slot 1 still holds it from the copy at the end
    // of the previous round; with a reach of 1 no factored block is read again.
    for (int p = 1; p <= std::min(b - 1, reach); ++p) {
      if (!Holds(s, 1, b - p) && !Load(s, 1, b - p, bandCount, borderCount, band, border))
        return KavrinBandStatus::Stopped;
      KavrinBandBlockUpdate(s.band[0], s.border[0], s.band[1], s.border[1], nb, bw, nr, p, rows1);
    }
    const int singular = Kvband(s.band[0], nb, bw, s.border[0], nr, rows1, fault);
    // On either return the half-finished block is not written, and its slot is already marked
    // empty.
    if (fault.flag) return KavrinBandStatus::Stopped;
    if (singular) return KavrinBandStatus::Singular;
    if (!band.Write(b, s.band[0], bandCount) || !border.Write(b, s.border[0], borderCount))
      return KavrinBandStatus::Stopped;
    s.bandRecord[0] = s.borderRecord[0] = b;
    if (b < nblk) CopySlot(s, 0, 1, bandCount, borderCount);
  }
  return KavrinBandStatus::Done;
}

KavrinBandStatus KavrinBandBackSubstitute(KavrinBandSlots& s, int nb, int bw, int nr, int n, KavrinBlockFile& band,
                                          KavrinBlockFile& border) {
  const int nblk = KavrinBlockCount(n, nb);
  const int reach = Reach(nb, bw);
  const int bandCount = nb * bw;
  const int borderCount = nb * nr;
  // The border solution has changed column 1 of the records on file since
  // the factorisation, so nothing held in the slots can be trusted.
  Forget(s);
  for (int b = nblk; b >= 1; --b) {
    if (!MakeCurrent(s, b, bandCount, borderCount, band, border)) return KavrinBandStatus::Stopped;
    // The solution overwrites column 1 of the border block, while the band half stays as read and
    // keeps its number.
    s.borderRecord[0] = 0;
    double* x = s.border[0];
    // The solutions of later blocks must be known before this one is solved, hence the descending
    // outer loop. Block b + 1 is normally still in slot 1.
    for (int q = b + 1; q <= std::min(nblk, b + reach); ++q) {
      if (!Holds(s, 1, q) && !Load(s, 1, q, bandCount, borderCount, band, border)) return KavrinBandStatus::Stopped;
      const int laterRows = std::min(nb, n - (q - 1) * nb);
      KavrinBandBackUpdate(x, s.border[1], s.band[0], nb, bw, q - b, laterRows);
    }
    KavrinBandBackSolve(s.band[0], x, nb, bw, n - (b - 1) * nb + 1);
    if (!border.Write(b, s.border[0], borderCount)) return KavrinBandStatus::Stopped;
    s.borderRecord[0] = b;
    CopySlot(s, 0, 1, bandCount, borderCount);
  }
  return KavrinBandStatus::Done;
}

// On input the diagonal of every row is in column 1; on output column c of a block is the c-th
// matrix column from the block's start. Row r thus moves r − 1 places to the right, and a record
// grows from bw to bw + nb columns.
int BOCONV(int nb, int bw, int n, int nblk, KavrinBlockFile& band) {
  const int w = bw + nb;
  const size_t count = static_cast<size_t>(nb) * w;
  std::unique_ptr<double[]> buf = Work(count);
  if (!buf) return kKavrinNoMemory;
  double* a = buf.get();
  for (int b = 1; b <= nblk; ++b) {
    // The columns beyond bw are not filled by the read but are shifted into the rows below, so
    // they must be zero for each block.
    std::fill(a, a + count, 0.0);
    if (!band.Read(b, a, nb * bw)) return kKavrinTransferFailed;
    for (int r = 2; r <= nb; ++r) {
      if ((b - 1) * nb + r > n) {
        for (int c = 1; c <= w; ++c) At(a, nb, r, c) = 0.0;
        // Rows past the end of the matrix become unit rows, which keeps the last diagonal block
        // invertible.
        At(a, nb, r, r) = 1.0;
        continue;
      }
      // Going from right to left reads an element before it is overwritten. In row 3, column 1
      // moves to column 3, and columns 1 and 2 become 0.
      for (int c = w; c >= 1; --c) At(a, nb, r, c) = c > r - 1 ? At(a, nb, r, c - r + 1) : 0.0;
    }
    if (!band.Write(b, a, nb * w)) return kKavrinTransferFailed;
  }
  return 0;
}

// Needs the factor in the form BOCONV leaves and the inverse of the border matrix in qbb. The
// result covers just the elements inside the stored band and border columns, which is enough to go
// on to the block before.
int KavrinBandInverse(int nb, int w, int n, int nr, const double* qbb, KavrinBlockFile& band, KavrinBlockFile& border) {
  const int bw = w - nb;
  // Border index 1 is the right-hand side. That is why qbb is entered at element (2, 2) and the
  // border blocks at their second column.
  const int nu = nr - 1;  // border unknowns
  const int nblk = KavrinBlockCount(n, nb);
  const size_t nbw = static_cast<size_t>(nb) * w;
  const size_t nbr = static_cast<size_t>(nb) * nr;
  const size_t nbb = static_cast<size_t>(nb) * std::max(bw, 1);
  const size_t nbu = static_cast<size_t>(nb) * std::max(nu, 1);
  auto cur = Work(nbw), curB = Work(nbr), lat = Work(nbw), latB = Work(nbr);
  auto t = Work(static_cast<size_t>(nb) * nb), u = Work(nbb), v = Work(nbu);
  auto acc1 = Work(nbb), acc2 = Work(nbu);
  if (!cur || !curB || !lat || !latB || !t || !u || !v || !acc1 || !acc2) return kKavrinNoMemory;

  for (int b = nblk; b >= 1; --b) {
    const int base = (b - 1) * nb;
    if (!band.Read(b, cur.get(), static_cast<int>(nbw)) || !border.Read(b, curB.get(), static_cast<int>(nbr)))
      return kKavrinTransferFailed;

    // T = inverse of the triangular diagonal block.
    KavrinCopyMatrix(cur.get(), nb, nb, nb, t.get(), nb);
    // The row within the block becomes a row of the whole matrix: row 5 of block 3 with nb = 60 is
    // reported as 125.
    if (int row = KavrinTriangularInverse(t.get(), nb, nb)) return base + row;

    // V = T * Y_b (border unknowns only), U = T * R_b,later (band columns of
    // the later blocks this block reaches, clipped at N).
    const int lc = std::max(0, std::min(bw, n - b * nb));
    if (nu > 0) {
      KavrinCopyMatrix(curB.get() + nb, nb, nb, nu, v.get(), nb);
      if (!BOAMB(t.get(), nb, nb, nb, v.get(), nb, nu)) return kKavrinNoColumnBuffer;
    }
    // For n = 150, nb = 60 and bw = 100, lc is 90 in block 1, 30 in block 2 and 0 in block 3,
    // which has no later columns.
    if (lc > 0) {
      KavrinCopyMatrix(cur.get() + static_cast<size_t>(nb) * nb, nb, nb, lc, u.get(), nb);
      if (!BOAMB(t.get(), nb, nb, nb, u.get(), nb, lc)) return kKavrinNoColumnBuffer;
    }

    // acc1 = U * Q_later,later + V * Q_border,later;  acc2 = U * Q_later,border.
    // Q_later,later is gathered from the later blocks' records, each holding
    // its rows from its own first column on; an entry right of its own block
    // stands for itself and for its mirror.
    KavrinZeroVector(acc1.get(), nb * std::max(lc, 0));
    KavrinZeroVector(acc2.get(), nb * std::max(nu, 0));
    const int laterEnd = b * nb + lc;  // last global column of the later range
    for (int q = b + 1; q <= nblk && (q - 1) * nb < laterEnd; ++q) {
      const int qbase = (q - 1) * nb;
      // These records already hold parts of the inverse, because the outer loop has replaced the
      // later blocks.
      if (!band.Read(q, lat.get(), static_cast<int>(nbw)) || !border.Read(q, latB.get(), static_cast<int>(nbr)))
        return kKavrinTransferFailed;
      const int rmax = std::min(nb, laterEnd - qbase);
      const int cmax = laterEnd - qbase;
      for (int rx = 1; rx <= rmax; ++rx) {
        // Positions count from the first column after block b: for b = 1 and nb = 60, row 5 of
        // block 3 is 120 + 5 − 60 = 65.
        const int lx = qbase + rx - b * nb;
        const double* ux = u.get() + static_cast<size_t>(lx - 1) * nb;
        double* ax = acc1.get() + static_cast<size_t>(lx - 1) * nb;
        for (int c = 1; c <= cmax; ++c) {
          const double qv = At(lat.get(), nb, rx, c);
          if (qv == 0.0) continue;
          const int ly = qbase + c - b * nb;
          double* ay = acc1.get() + static_cast<size_t>(ly - 1) * nb;
          for (int r = 0; r < nb; ++r) ay[r] += ux[r] * qv;
          // Inside the diagonal block the loops meet both (rx, c) and (c, rx), so mirroring there
          // would count an element twice.
          if (c > nb) {
            const double* uy = u.get() + static_cast<size_t>(ly - 1) * nb;
            for (int r = 0; r < nb; ++r) ax[r] += uy[r] * qv;
          }
        }
        for (int k = 1; k <= nu; ++k) {
          const double qk = At(latB.get(), nb, rx, k + 1);
          if (qk == 0.0) continue;
          const double* vk = v.get() + static_cast<size_t>(k - 1) * nb;
          double* a2 = acc2.get() + static_cast<size_t>(k - 1) * nb;
          for (int r = 0; r < nb; ++r) {
            ax[r] += vk[r] * qk;
            a2[r] += ux[r] * qk;
          }
        }
      }
    }

    // Q_b,later = -acc1;  Q_b,border = -(acc2 + V * Q_bb).
    if (nu > 0) KavrinMatMulAdd(v.get(), nb, qbb + nr + 1, nr, acc2.get(), nb, nb, nu, nu);
    // The signs must change before the products below, which take acc1 and acc2 as finished parts
    // of the inverse.
    KavrinNegateVector(acc1.get(), nb * lc);
    KavrinNegateVector(acc2.get(), nb * nu);

    // Q_b,b = T T^T - Q_b,later U^T - Q_b,border V^T.
    KavrinTriangularGram(t.get(), nb, nb);
    if (lc > 0) KavrinMatMulTSub(acc1.get(), nb, u.get(), nb, t.get(), nb, nb, nb, lc);
    if (nu > 0) KavrinMatMulTSub(acc2.get(), nb, v.get(), nb, t.get(), nb, nb, nb, nu);

    // Clearing removes what is left of the factor in columns beyond nb + lc. The border block is
    // not cleared, so the solution in its column 1 survives.
    KavrinZeroVector(cur.get(), static_cast<int>(nbw));
    KavrinCopyMatrix(t.get(), nb, nb, nb, cur.get(), nb);
    if (lc > 0) KavrinCopyMatrix(acc1.get(), nb, nb, lc, cur.get() + static_cast<size_t>(nb) * nb, nb);
    if (nu > 0) KavrinCopyMatrix(acc2.get(), nb, nb, nu, curB.get() + nb, nb);
    // The block has to be on file before the next round, which reads it back as a later block.
    if (!band.Write(b, cur.get(), static_cast<int>(nbw)) || !border.Write(b, curB.get(), static_cast<int>(nbr)))
      return kKavrinTransferFailed;
  }
  return 0;
}

}  // namespace kavrin
