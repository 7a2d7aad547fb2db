/*
 * Keeps blocks of doubles in numbered records of direct-access units, and passes fixed-length
 * records through a pair of sequential units. In an update pass, records are read from one side
 * and written to the other; at the end of the input the output is cut, rewound and exchanged with
 * it, so the next pass reads what this one wrote. The sign of a code tells whether its side is
 * enabled. SEQINI must come first, then SEQOPN to choose the mode, and SEQFIN last.
 */
#include "adjust/kavrin/ScratchFiles.h"

#include <cstdlib>

namespace kavrin {

void RNDINI(RndDescriptor& d, std::int32_t unit, std::int32_t recordLimit, std::int32_t lengthLimit) {
  d.unit = unit;
  d.recordLimit = recordLimit;
  d.lengthLimit = lengthLimit;
}

void RNDREA(RunContext& ctx, const RndDescriptor& d, std::int32_t record, double* buffer, std::int32_t count) {
  if (record < 1 || record > d.recordLimit) {
    ERREXIT(ctx, 80);
    return;
  }
  if (count > d.lengthLimit || count < 0) {
    ERREXIT(ctx, 81);
    return;
  }
  // A record that was never written (or a unit never opened) is out of range too.
  const IoResult r = ctx.units.ReadDirect(d.unit, record, buffer, sizeof(double) * static_cast<std::size_t>(count));
  // End and Error both become 80, so reading past the last record of the file is a failure here,
  // not an end condition.
  if (r != IoResult::Ok) ERREXIT(ctx, 80);
}

void RNDWRI(RunContext& ctx, const RndDescriptor& d, std::int32_t record, const double* buffer, std::int32_t count) {
  if (record < 1 || record > d.recordLimit) {
    ERREXIT(ctx, 82);
    return;
  }
  if (count > d.lengthLimit || count < 0 || d.lengthLimit <= 0) {
    ERREXIT(ctx, 83);
    return;
  }
  // The record length is fixed by this first open: a length limit of 100 gives records of 800
  // bytes, so record 3 starts at byte 1600.
  if (!ctx.units.IsOpen(d.unit) &&
      !ctx.units.Open(d.unit, "", UnitAccess::Direct, UnitForm::Unformatted,
                      static_cast<std::int32_t>(sizeof(double)) * d.lengthLimit, UnitStatus::Unknown)) {
    ERREXIT(ctx, 83);
    return;
  }
  if (!ctx.units.WriteDirect(d.unit, record, buffer, sizeof(double) * static_cast<std::size_t>(count))) {
    ERREXIT(ctx, 83);
  }
}

void REWIND(RunContext& ctx, std::int32_t unit) {
  if (!ctx.units.Rewind(unit)) ERREXIT(ctx, 114);
}

void RNDREW(RunContext& ctx, const RndDescriptor& d) { REWIND(ctx, d.unit); }

void RNDDEL(RunContext& ctx, std::int32_t unit) { ctx.units.Close(unit, true); }

void SEQINI(RunContext& ctx, std::int32_t first, std::int32_t second, std::int32_t recordLength, SeqDescriptor& d) {
  if (first < 1 || first > 99 || second < 1 || second > 99 || second == first || recordLength <= 0) {
    ERREXIT(ctx, 69);
    return;
  }
  // Units 11 and 12 give the codes 267 and 12. SeqUnit takes the remainder by 256, which turns 267
  // back into 11.
  d.inputCode = first + 256;
  d.outputCode = second;
  d.recordLength = recordLength;
}

void SEQOPN(RunContext& ctx, SeqDescriptor& d, std::string_view mode) {
  if (d.recordLength <= 0) {
    ERREXIT(ctx, 71);
    return;
  }
  // The signs left by an earlier mode are dropped, while the 256 mark of the home unit stays in
  // the magnitude.
  const std::int32_t in = std::abs(d.inputCode);
  const std::int32_t out = std::abs(d.outputCode);
  if (mode == "INPU") {
    d.inputCode = in;
    d.outputCode = -out;
    REWIND(ctx, SeqUnit(in));
  } else if (mode == "OUTP") {
    d.inputCode = -in;
    d.outputCode = out;
    REWIND(ctx, SeqUnit(out));
  } else if (mode == "UPDA") {
    d.inputCode = in;
    d.outputCode = out;
    REWIND(ctx, SeqUnit(in));
    if (Failed(ctx)) return;
    REWIND(ctx, SeqUnit(out));
  } else {
    ERREXIT(ctx, 70);
  }
}

void SEQWRI(RunContext& ctx, const SeqDescriptor& d, const void* buffer) {
  if (d.outputCode <= 0) {
    ERREXIT(ctx, 72);
    return;
  }
  if (!ctx.units.WriteRecord(SeqUnit(d.outputCode), buffer, static_cast<std::size_t>(d.recordLength))) {
    ERREXIT(ctx, 114);
  }
}

namespace {

// The end-of-file mark on the output side, then back to its start.
bool EndAndRewind(RunContext& ctx, std::int32_t code) {
  const std::int32_t unit = SeqUnit(code);
  if (!ctx.units.EndFile(unit) || !ctx.units.Rewind(unit)) {
    ERREXIT(ctx, 114);
    return false;
  }
  return true;
}

}  // namespace

void SEQSWP(SeqDescriptor& d) { std::swap(d.inputCode, d.outputCode); }

std::int32_t SEQREA(RunContext& ctx, SeqDescriptor& d, void* buffer) {
  if (d.inputCode <= 0) {
    ERREXIT(ctx, 86);
    return 0;
  }
  const IoResult r = ctx.units.ReadRecord(SeqUnit(d.inputCode), buffer, static_cast<std::size_t>(d.recordLength));
  if (r == IoResult::Ok) return 0;
  if (r == IoResult::Error) {
    ERREXIT(ctx, 87);
    return 0;
  }
  // A disabled output is neither cut nor rewound, yet the exchange still takes place. Its negative
  // code then becomes the input code, and SEQREA gives 86 until SEQOPN or SEQSWP changes it.
  if (d.outputCode > 0 && !EndAndRewind(ctx, d.outputCode)) return 0;
  SEQSWP(d);
  return 1;
}

void SEQEND(RunContext& ctx, SeqDescriptor& d) {
  if (d.outputCode > 0 && !EndAndRewind(ctx, d.outputCode)) return;
  SEQSWP(d);
}

void SEQFIN(RunContext& ctx, SeqDescriptor& d, void* buffer) {
  const std::int32_t length = d.recordLength;
  // Cleared before the copy, so a later SEQOPN gives 71 and a second SEQFIN copies nothing.
  d.recordLength = 0;
  if (std::abs(d.inputCode) >= 256) return;  // the data already lies on the home unit
  if (length <= 0) return;                   // finished before
  const std::int32_t in = SeqUnit(d.inputCode);
  const std::int32_t home = SeqUnit(d.outputCode);
  REWIND(ctx, in);
  if (Failed(ctx)) return;
  REWIND(ctx, home);
  if (Failed(ctx)) return;
  for (;;) {
    const IoResult r = ctx.units.ReadRecord(in, buffer, static_cast<std::size_t>(length));
    if (r == IoResult::End) break;
    if (r == IoResult::Error) {
      ERREXIT(ctx, 88);
      return;
    }
    if (!ctx.units.WriteRecord(home, buffer, static_cast<std::size_t>(length))) {
      ERREXIT(ctx, 114);
      return;
    }
  }
  // Cuts off whatever longer, older content of the home unit lies behind the last copied record.
  if (!ctx.units.EndFile(home)) ERREXIT(ctx, 114);
}

}  // namespace kavrin
