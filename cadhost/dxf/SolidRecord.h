#pragma once
// How a drawing file keeps a 3D solid. Other programs cannot read this
// host's bodies, so a solid is written as the polyface mesh of its surface
// (SolidForms.h: the tessellation and its chord tolerance), which they show,
// and the exact body goes into the mesh's extension dictionary: an Xrecord
// under kSolidRecordKey holding
//   70  the record's form (kSolidRecordForm),
//   300 the checksum of the mesh vertices as 16 hexadecimal digits,
//   1   the modeller's text form of the body, in pieces.
// The text is escaped into one line (a backslash as "\\", a line break as
// "\n", a carriage return as "\r", a blank at either end as "\s") and cut into pieces of at most kSolidRecordPiece
// characters that neither start nor end with a blank, since readers may trim values. Reading gives the solid back only
// when the record is there and the checksum matches the mesh as read: a mesh another program changed stays the mesh it
// is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {
struct SolidMesh;
}

namespace cadhost::dxf {

inline constexpr const char* kSolidRecordKey = "VEXAMETRIC_SOLID";
inline constexpr int kSolidRecordForm = 1;
inline constexpr std::size_t kSolidRecordPiece = 250;

std::vector<std::string> solidRecordPieces(std::string_view bodyText);
// False for an escape the writer does not make.
bool solidRecordText(const std::vector<std::string>& pieces, std::string& bodyText);

std::string checksumText(std::uint64_t checksum);

// A polyface mesh numbers its vertices and faces with 16 bits. A solid's
// mesh with more is written shortened for other programs: the first
// limit vertices and the triangles among them, at most limit of those.
// The host itself restores the whole body from the record.
inline constexpr std::size_t kPolyfaceLimit = 32767;
SolidMesh shownMesh(const SolidMesh& mesh, std::size_t limit = kPolyfaceLimit);

}  // namespace cadhost::dxf
