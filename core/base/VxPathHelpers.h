#pragma once
// Taking paths apart and putting them together, file existence, the current
// folder, and finding files named by paths stored in project files.
//
// Paths stored by the Windows program hold '\', '/' and drive colons, so
// splitting accepts all three: '\' and '/' anywhere, ':' only as a drive
// colon (position 1 after an ASCII letter: "C:b.txt" splits, "scan:01.jpg"
// does not). The very first character is never taken as a separator or as
// the dot of an extension. Joining uses '/'.

#include "core/base/String.h"

// The part after the last separator; the whole path when there is none.
String VxGetFilename(const String& path);
// VxGetFilename without its last dot and what follows; the whole file name
// when it has no dot (a dot as its first character does not count).
String VxGetFilenameNoExt(const String& path);
// The part before the last separator, without it; empty when there is none.
String VxGetPath(const String& path);
// The extension of the file-name part, without the dot; empty when that
// part has no dot.
String VxGetExtension(const String& path);
// Folder and name joined with one '/': none is added when the folder ends
// with '/' or '\' or the name begins with one. An empty folder gives the name.
String VxMakeFilename(const String& folder, const String& name);
// Replaces the extension of the file-name part (or adds one) in place.
void VxChangeFileExtension(String& path, const String& extension);
// True when a file or folder of that name exists. False for an empty name.
bool VxExistFile(const String& path);
// Every '\' becomes '/'.
String VxNormalizePath(const String& path);

// Finds the file that a path stored in a file (possibly written on Windows)
// names. Tries, in order: the path as it is (a relative path is taken in
// projectFolder when one is given, else in the current folder); the path
// with '\' turned to '/'; the file name alone in projectFolder; a file in
// projectFolder whose name matches that name ignoring the case of ASCII
// letters. Returns the first that exists, or an empty String.
String VxResolveStoredPath(const String& storedPath, const String& projectFolder);

// True when a file "VexatestWrite.txt" can be written to and read back from
// the current folder; the test file is removed again.
bool IsCurrentPathWriteable();
// Keeps the current folder when it is writeable, else switches to the
// temporary folder; returns whether the folder finally in use is writeable.
bool SetCurrentPathToWriteAblePath();
// Makes the folder current (when it exists), then SetCurrentPathToWriteAblePath.
bool SetCurrentPathTo(const char* folder);
bool SetCurrentPathTo(const wchar_t* folder);
// SetCurrentPathTo with the folder of a file (VxGetPath of it).
bool SetCurrentPathToFolderOf(const char* file);
