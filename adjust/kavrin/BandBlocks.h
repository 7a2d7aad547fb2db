#pragma once
// Block drivers of the banded normal equations: the band of N = 6 * photos
// unknowns is cut into blocks of NB rows that live in two random-access
// files, one record per block (band part NB x BW, border part NB x NR, both
// with leading dimension NB). The drivers hold at most a few blocks in memory.
//
// The files are reached through KavrinBlockFile, so the drivers run on the
// engine's scratch units as well as on memory in tests.

#include "adjust/kavrin/BandKernels.h"

namespace kavrin {

// One random-access file of float64 records, numbered from 1.
class KavrinBlockFile {
 public:
  // Transfers `count` doubles of a record. False when the transfer failed;
  // the file has then reported the failure to the run.
  virtual bool Read(int record, double* buf, int count) = 0;
  virtual bool Write(int record, const double* buf, int count) = 0;

 protected:
  ~KavrinBlockFile() = default;
};

// The two block slots of the run driver's buffers, and which record each
// holds (0 = none). A slot's band half has room for NB x (BW + NB) doubles,
// its border half for NB x NR.
struct KavrinBandSlots {
  double* band[2] = {nullptr, nullptr};
  double* border[2] = {nullptr, nullptr};
  int bandRecord[2] = {0, 0};
  int borderRecord[2] = {0, 0};
};

enum class KavrinBandStatus {
  Done,
  Singular,  // a reduced diagonal of the band is below 1e-15
  Stopped,   // a block transfer failed or a square root met a bad argument
};

// Number of blocks of NB rows for n band rows.
int KavrinBlockCount(int n, int nb);

// Blocked factorisation N = R^T R of the whole band with forward substitution
// Y = R^-T B of all border columns; both files hold the results afterwards.
KavrinBandStatus KavrinBandFactor(KavrinBandSlots& slots, int nb, int bw, int nr, int n, KavrinBlockFile& band,
                                  KavrinBlockFile& border, KavrinRootFault& fault);

// Back substitution R x = y over all blocks, last block first; y is column 1
// of the border records, which holds x afterwards. The blocks are read afresh
// from the files (the border solution rewrites them after the factorisation).
KavrinBandStatus KavrinBandBackSubstitute(KavrinBandSlots& slots, int nb, int bw, int nr, int n, KavrinBlockFile& band,
                                          KavrinBlockFile& border);

// Results of BOCONV and KavrinBandInverse besides 0 and a failing row.
inline constexpr int kKavrinNoMemory = -1;        // a work array could not be allocated
inline constexpr int kKavrinTransferFailed = -2;  // a block transfer failed
inline constexpr int kKavrinNoColumnBuffer = -3;  // BOAMB's column buffer failed

// Converts every band record to the row-aligned layout of width BW + NB:
// element (r, c) of block b becomes R(i, (b - 1) * NB + c); rows of the last
// block beyond N become identity rows. Returns 0 or a negative status.
int BOCONV(int nb, int bw, int n, int nblk, KavrinBlockFile& band);

// Selected inversion of the band-border system after BOCONV: each block's
// band record receives Q_b,b and Q_b,later (row-aligned, width W = BW + NB),
// its border record Q_b,border in columns 2..NR (column 1 is kept). qbb is the
// NR x NR inverse of the reduced border matrix (rows and columns 2..NR used).
// Returns 0, the global row of a failing triangular pivot, or a negative
// status.
int KavrinBandInverse(int nb, int w, int n, int nr, const double* qbb, KavrinBlockFile& band, KavrinBlockFile& border);

}  // namespace kavrin
