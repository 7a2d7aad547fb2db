/*
 * Keeps two constant tables of plug-in files and answers lookups on them by index, file name,
 * command or id. Both file-name lookups run through one template, which returns the row and turns
 * the position in the row's file array into a column code; File makes the same step backwards. The
 * results point into the tables, so they stay valid for the whole run and are never freed.
 */
#include "cad/setup/ArxAppInfo.h"

#include <cstring>
#include <string>

namespace {

// Base name, generation and edition suffix make a file name:
// "VexaAcad" "2007" "Lumo" ".arx".
#define VEXA_ARX_FILES(base, edition)                                                                               \
  {                                                                                                                 \
    base "2007" edition ".arx", base "2010" edition ".arx", base "2013" edition ".arx", base "2015" edition ".arx", \
        base "2017" edition ".arx", base "2018" edition ".arx"                                                      \
  }
// The order of the six names must follow BrxColumn, since File and FindByFile convert between code
// and position by plain subtraction and addition.
#define VEXA_BRX_FILES(base, edition)                                                                           \
  {                                                                                                             \
    base "V12" edition ".brx", base "V13" edition ".brx", base "V14" edition ".brx", base "V15" edition ".brx", \
        base "V16" edition ".brx", base "V17" edition ".brx"                                                    \
  }

// The loader must stay in row 0, because GetLoaderArxApp and IsLoaderArxApp take that address.
// Commands and ids must stay unique, as the lookups stop at the first match.
constexpr ArxAppInfo kArxApps[] = {
    {VEXA_ARX_FILES("VexaLoad", ""), "VEXAMETRIC App Loader", "", 0},
    {VEXA_ARX_FILES("VexaAcad", ""), "VEXAMETRIC 10", "vexametric", 1},
    {VEXA_ARX_FILES("VxspAcad", ""), "VEXAMETRIC 10 Vxsp", "vexavxsp", 2},
    {VEXA_ARX_FILES("VexaTool", ""), "VEXAMETRIC CAD Tools", "vexatools", 4},
    {VEXA_ARX_FILES("VxTheo", ""), "VEXAMETRIC Tachymeter", "vxtheo", 8},
    {VEXA_ARX_FILES("VexaAdtTools", ""), "VEXAMETRIC ADT Tools", "vxadttools", 16},
    {VEXA_ARX_FILES("VexaForensic", ""), "VEXAMETRIC Forensic Tools", "vxforensic", 32},
    // The editions carry their product's id with bit 0x1000.
    {VEXA_ARX_FILES("VexaAcad", "Lumo"), "VEXAMETRIC 10 Lumo", "vexametriclumo", 0x1001},
    {VEXA_ARX_FILES("VexaTool", "Lumo"), "VEXAMETRIC Tools Lumo", "vexatoolslumo", 0x1004},
};

// Here the command stands before the description, the reverse of the AutoCAD rows. Both are plain
// text pointers, so a swapped pair would still compile.
constexpr BrxAppInfo kBrxApps[] = {
    {VEXA_BRX_FILES("VexaBrCad", ""), "vexametric", "VEXAMETRIC 10"},
    {VEXA_BRX_FILES("VxspBrCad", ""), "vexavxsp", "VEXAMETRIC 10 Vxsp"},
    {VEXA_BRX_FILES("VexaTool", ""), "vexatools", "VEXAMETRIC CAD Tools"},
    {VEXA_BRX_FILES("VxTheo", ""), "vxtheo", "VEXAMETRIC Tachymeter"},
    {VEXA_BRX_FILES("VexaForensic", ""), "vxforensic", "VEXAMETRIC Forensic Tools"},
    {VEXA_BRX_FILES("VexaBrCad", "Lumo"), "vexametriclumo", "VEXAMETRIC 10 Lumo"},
    {VEXA_BRX_FILES("VexaTool", "Lumo"), "vexatoolslumo", "VEXAMETRIC Tools Lumo"},
};

#undef VEXA_ARX_FILES
#undef VEXA_BRX_FILES

constexpr int kArxCount = static_cast<int>(std::size(kArxApps));
constexpr int kBrxCount = static_cast<int>(std::size(kBrxApps));

std::string Lower(const char* text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The row and column whose file name is the bare name, without letter case.
template <class Row, std::size_t N>
const Row* FindByFile(const Row (&rows)[N], const char* fileName, int firstColumn, int* column) {
  if (!fileName) return nullptr;
  // Folded once here, while each stored name is folded as it is compared.
  const std::string wanted = Lower(fileName);
  for (const Row& row : rows)
    for (std::size_t c = 0; c < row.files.size(); ++c)
      if (Lower(row.files[c]) == wanted) {
        // "vexatool2013LUMO.ARX" matches at position 2 of its row, which gives 3 + 2 = 5,
        // kArx2013.
        if (column) *column = firstColumn + static_cast<int>(c);
        return &row;
      }
  return nullptr;
}

}  // namespace

const char* ArxAppInfo::File(int column) const {
  // The range test comes first because the array access itself is unchecked: code 8 gives position
  // 5, the last one.
  return column >= kArx2007 && column <= kArx2018 ? files[column - kArx2007] : nullptr;
}

const char* BrxAppInfo::File(int column) const {
  return column >= kBrxV12 && column <= kBrxV17 ? files[column - kBrxV12] : nullptr;
}

int GetArxAppCount() { return kArxCount; }

// One unsigned comparison covers both ends: -1 becomes a huge number and fails the test like 9
// does.
const ArxAppInfo* GetArxApp(int index) {
  return static_cast<unsigned>(index) < static_cast<unsigned>(kArxCount) ? &kArxApps[index] : nullptr;
}

const ArxAppInfo* GetLoaderArxApp() { return &kArxApps[0]; }

// Compares addresses, so a copy of the loader's row does not count as the loader.
bool IsLoaderArxApp(const ArxAppInfo* row) { return row == &kArxApps[0]; }

const ArxAppInfo* FindArxAppByFile(const char* fileName, int* column) {
  return FindByFile(kArxApps, fileName, kArx2007, column);
}

// An empty command finds the loader, whose stored command is "".
const ArxAppInfo* FindArxAppByCommand(const char* command) {
  if (!command) return nullptr;
  for (const ArxAppInfo& row : kArxApps)
    if (std::strcmp(row.command, command) == 0) return &row;
  return nullptr;
}

// The whole id must match: 1 finds the base product and 0x1001 its edition, while 0 finds the
// loader.
const ArxAppInfo* FindArxAppById(int id) {
  for (const ArxAppInfo& row : kArxApps)
    if (row.id == id) return &row;
  return nullptr;
}

int GetBrxAppCount() { return kBrxCount; }

const BrxAppInfo* GetBrxApp(int index) {
  return static_cast<unsigned>(index) < static_cast<unsigned>(kBrxCount) ? &kBrxApps[index] : nullptr;
}

const BrxAppInfo* FindBrxAppByFile(const char* fileName, int* column) {
  return FindByFile(kBrxApps, fileName, kBrxV12, column);
}
