#pragma once
// The plug-in files of the products, one per CAD host and host generation:
// the AutoCAD table (ObjectARX files ".arx", one column per generation
// 2007 … 2018) and the BricsCAD table (".brx", one column per version
// V12 … V17). The loader plug-in and the installer share them; the tables
// are constant, and the lookups below are their only operations.
//
// File names are compared without letter case and must be bare names (a
// name with a folder matches no row); commands are compared exactly, and
// the stored commands are lower case.

#include <array>

// The column codes the file-name lookups give.
enum ArxColumn : int { kArx2007 = 3, kArx2010 = 4, kArx2013 = 5, kArx2015 = 6, kArx2017 = 7, kArx2018 = 8 };
enum BrxColumn : int { kBrxV12 = 0, kBrxV13 = 1, kBrxV14 = 2, kBrxV15 = 3, kBrxV16 = 4, kBrxV17 = 5 };

// One AutoCAD product.
struct ArxAppInfo {
  std::array<const char*, 6> files;  // 2007, 2010, 2013, 2015, 2017, 2018
  const char* description;           // the installer's module list
  const char* command;               // lower case; "" for the loader itself
  int id;
  // The file of the column code (kArx2007 … kArx2018); null for another code.
  const char* File(int column) const;
};

// One BricsCAD product.
struct BrxAppInfo {
  std::array<const char*, 6> files;  // V12, V13, V14, V15, V16, V17
  const char* command;               // lower case
  const char* description;           // the module list and the demand-load entry
  // The file of the column code (kBrxV12 … kBrxV17); null for another code.
  const char* File(int column) const;
};

// The AutoCAD table: 9 rows; row 0 is the loader plug-in.
int GetArxAppCount();
// Null for an index that, taken as unsigned, is 9 or more.
const ArxAppInfo* GetArxApp(int index);
const ArxAppInfo* GetLoaderArxApp();
bool IsLoaderArxApp(const ArxAppInfo* row);
// The row naming the file, the first in table order and within a row from
// the oldest generation to the newest; column (when given) gets its code.
// Null for a null name or no match (column then unchanged).
const ArxAppInfo* FindArxAppByFile(const char* fileName, int* column = nullptr);
const ArxAppInfo* FindArxAppByCommand(const char* command);
const ArxAppInfo* FindArxAppById(int id);

// The BricsCAD table: 7 rows, no loader and no ADT tools.
int GetBrxAppCount();
const BrxAppInfo* GetBrxApp(int index);
const BrxAppInfo* FindBrxAppByFile(const char* fileName, int* column = nullptr);
