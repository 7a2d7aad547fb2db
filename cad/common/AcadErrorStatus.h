#pragma once
// The texts of the host's status codes and the printer that reports a
// failing status on the command line.
//
// The table holds one row per status this host returns (by its enumerator,
// "Acad::eWasErased"), and the rows plug-ins name by number: 0, 1, 2, 3, 22,
// 124, 20000, 20048 and 20052. Codes come out as the host numbers them.

// The row's name for the code, or "Unknown Error" when no row has it.
const char* AcadErrorStatusText(int code);

// Reports a status: nothing when the code is 0 and always is false;
// otherwise "AutoCAD ERROR: %d - %s : %s\n" with code, name and context, or
// "AutoCAD ERROR: %d - %s\n" without a context. A code without a row is
// named "Unknown Acad Error". Returns the code unchanged.
int AcadPrintErrorStatus(int code, const char* context = nullptr, bool always = false);

// One row of the table, in ascending code order.
struct AcadErrorStatusRow {
  int code;
  const char* name;
};
// The whole table and its length.
const AcadErrorStatusRow* AcadErrorStatusTable(int& count);
