#pragma once
// The loader's commands: one per product of the AutoCAD product table, in
// the group "VEXALOADER". A command finds the install folder that holds the
// product's file of this build's generation (FindInstallFolderOfFile:
// VexaPath, then VxTheoPath), loads it with acedArxLoad and reports the
// outcome: "<file> loaded" on the command line, or an alert.
//
// The process's current folder is left as it is: modules are looked up by
// their full path, and other plug-ins rely on the current folder.

#include <string>

#include "cad/setup/ArxAppInfo.h"

namespace vexaload {

// The generation of this build: the product files of the 2018 column.
constexpr int kLoaderColumn = kArx2018;

// The command group of the loader.
constexpr const char* kLoaderGroup = "VEXALOADER";

// The texts of the loader.
constexpr const char* kStartedText = "\nArxLoader started\n";
constexpr const char* kLoadedText = " loaded\n";
constexpr const char* kUnloadText = "\n...";
constexpr const char* kNotFoundFormat = "%s\nFound: %d\nPath:  %s\nSearch: %s";
constexpr const char* kNotFoundText =
    "VEXAMETRIC 10 not found\nRun a standallone Version once or\nregister it via >Autocad Registration<\n\nInfo:";
constexpr const char* kLoadErrorFormat = "Error Loading %s\nReason: %s (Error Code: %d)";

// Prints the start text and registers the commands of the products with
// the ids 1, 2, 4, 8, 32, 4097 and 4100, in this order.
void InitArxLoader();
// Removes the command group and prints "\n...".
void UnloadArxLoader();
// Loads the row's file of this build's generation from the install folder;
// the not-found alert when no install folder holds it. A refused file is
// tried once more from the folder's "WIN64/" sub-folder before the error
// alert.
void LoadProductApp(const ArxAppInfo& row);
// The alert for a file the host refused, with the reason of ERRNO.
void ReportArxLoadError(const std::string& path);
// The reason of a host error number ("Error Code: n\n" for a number
// without a text of its own).
std::string ArxLoadErrorReason(int errorNumber);

}  // namespace vexaload
