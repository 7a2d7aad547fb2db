#pragma once
// The text dump of a drawing: deterministic lines (the same drawing gives
// the same bytes on every run), readable back into a new drawing, so tests
// compare drawings as text and keep small drawings as fixtures.
//
// Lines, in this order (handles in upper-case hexadecimal, numbers with 17
// significant digits in the C locale, texts quoted with C escapes):
//   cadhost-dump 1
//   var CLAYER "0"                       drawing variables by name
//   var TEXTSIZE 2.5
//   handseed 2F                          the handle the next object gets
//   ltype 16 "CONTINUOUS"                each table in its order:
//   layer 10 "0" colour=7 ltype="CONTINUOUS" [frozen] [off] [locked] [vpdflt]
//   style 11 "Standard"
//   regapp 12 "ACAD"
//   block 2A "Pillar" origin=0,0,0 [icon=HEX]
//   entity ...                           the entities of each block but model
//                                        space follow its block line
//   dict C owner=0                       the named-objects dictionary, depth
//   entry C "VEXA" 2B                    first: each dictionary, its entries
//   xrecord 2C owner=2B data= 1 "text" 40 2.5 10 1,2,3 70 5 90 70000
//   dict 31 owner=30                     extension dictionaries in handle order
//   modelspace
//   entity 30 LINE layer="0" colour=BYLAYER [ltype="..."] [invisible]
//          [xdict=31] start=0,0,0 end=1,0,0 [xdata= 1001 "VEXA" 1000 "a"]
// A 3D solid's line gives its volume and bounding box with 9 significant
// digits (volume=48 min=-1,-2,-3 max=1,2,3, or the word empty); a dump
// with solids does not read back, as the bodies are not in it.
// Erased objects are left out. The reader also takes shorter fixtures:
// every line but the first may be missing, and lines starting with '#' are
// comments.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class AcDbDatabase;

namespace cadhost {

void writeDump(const AcDbDatabase& drawing, std::ostream& out);
std::string dumpText(const AcDbDatabase& drawing);

// A new drawing from a dump; null with the line number and reason in error.
std::unique_ptr<AcDbDatabase> readDump(std::istream& in, std::string& error);
std::unique_ptr<AcDbDatabase> readDump(std::string_view text, std::string& error);

}  // namespace cadhost
