#pragma once
// The scratch-file layer: random-access files of double records (the band
// and border blocks) and a sequential working file of two units that take
// turns as input and output (the point working file). Every failure goes
// through ERREXIT; the caller tests Failed(ctx).

#include <cstdint>
#include <string_view>

#include "adjust/kavrin/RunContext.h"
#include "adjust/kavrin/ScratchDescriptors.h"

namespace kavrin {

void RNDINI(RndDescriptor& d, std::int32_t unit, std::int32_t recordLimit, std::int32_t lengthLimit);
// Codes 80 (record out of range or not in the file), 81 (count too large).
void RNDREA(RunContext& ctx, const RndDescriptor& d, std::int32_t record, double* buffer, std::int32_t count);
// Codes 82 (record out of range), 83 (count too large, open or write failed).
void RNDWRI(RunContext& ctx, const RndDescriptor& d, std::int32_t record, const double* buffer, std::int32_t count);
void RNDREW(RunContext& ctx, const RndDescriptor& d);
// Closes the unit and deletes its file; failures are ignored.
void RNDDEL(RunContext& ctx, std::int32_t unit);
// Positions an open unit at its start, writing out what is buffered; an
// unopened unit is left alone.
void REWIND(RunContext& ctx, std::int32_t unit);

// Sequential working file (descriptor in ScratchDescriptors.h).
// Code 69.
void SEQINI(RunContext& ctx, std::int32_t first, std::int32_t second, std::int32_t recordLength, SeqDescriptor& d);
// Modes "INPU", "OUTP", "UPDA". Codes 70, 71.
void SEQOPN(RunContext& ctx, SeqDescriptor& d, std::string_view mode);
// Appends one record (record-length bytes of the buffer). Codes 72, 114.
void SEQWRI(RunContext& ctx, const SeqDescriptor& d, const void* buffer);
// 0 = a record was read, 1 = end of the input side (the sides have been
// exchanged). Codes 86, 87, 114.
std::int32_t SEQREA(RunContext& ctx, SeqDescriptor& d, void* buffer);
void SEQSWP(SeqDescriptor& d);
// Ends and rewinds the output side when it is enabled, then exchanges the
// sides. Code 114.
void SEQEND(RunContext& ctx, SeqDescriptor& d);
// Final copy of the data to the home unit. Codes 88, 114.
void SEQFIN(RunContext& ctx, SeqDescriptor& d, void* buffer);

// The unit of a sequential code.
inline std::int32_t SeqUnit(std::int32_t code) { return (code < 0 ? -code : code) % 256; }

}  // namespace kavrin
