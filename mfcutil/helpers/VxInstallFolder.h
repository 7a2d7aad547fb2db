#pragma once
// The install folder of the product files, as the programs record it under
// HKEY_CURRENT_USER "Software\Norbel AG Kalderoptik\VEXAMETRIC 10": the
// value VexaPath, then VxTheoPath. A stored folder ends with its separator;
// one without gets "/" when a file name is joined to it, so an old or
// hand-made value works as well. Both "\" and "/" count as separators, and
// a folder written on Windows ("C:\Vexa\") is tried as it is and then with
// "\" turned into "/".

#include <string>

// The folder and the file name joined: a "/" is inserted when the folder is
// not empty and does not end with "/" or "\".
std::string JoinInstallFolder(const std::string& folder, const std::string& fileName);

// 1 when the file in the folder can be opened for reading, else 0. path
// (when given) gets the form that was found, else the joined text.
int FileExistsInFolder(const std::string& folder, const std::string& fileName, std::string* path = nullptr);

// Tries VexaPath, then VxTheoPath: each time folder is emptied and then gets
// the value's text (it stays empty when the value is missing); when it is
// not empty and holds the file, returns 1. After both tries returns 0, with
// folder holding the VxTheoPath text (possibly empty).
int FindInstallFolderOfFile(std::string& folder, const std::string& fileName);
