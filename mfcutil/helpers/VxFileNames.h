#pragma once
// File names of the user interface (QString). Splitting accepts '\', '/'
// and a drive colon ("C:" after one letter); the parts keep their
// separators as they were, so a folder ends with its separator. Where a
// separator has to be added, it is '/'.
//
// Unlike the core library's functions of the same names (for String),
// VxGetPath keeps the folder's separator, VxGetExtension includes the dot,
// and VxMakeFilename puts a name into the folder of another path.

#include <QString>

// The four parts of a path: "C:" "\a\" "b" ".txt".
struct VxPathParts {
  QString drive;
  QString folder;
  QString name;
  QString extension;  // with its dot
};
VxPathParts VxSplitPath(const QString& path);

// Drive and folder, with the folder's trailing separator.
QString VxGetPath(const QString& path);
// Base name and extension.
QString VxGetFilename(const QString& path);
QString VxGetFilenameNoExt(const QString& path);
// The extension with its dot; "" when none.
QString VxGetExtension(const QString& path);
// Replaces or adds the extension (a dot is added when it lacks one).
void VxChangeFileExtension(QString& path, const QString& extension);
// name alone when path is empty; else drive and folder of path with the
// base name and extension of name.
QString VxMakeFilename(const QString& path, const QString& name);
// True when a file or folder of that name exists.
bool VxExistFile(const QString& path);
// True when no file can be created in the folder. The probe is a new file
// of a unique name, created exclusively and removed again, so no existing
// file is ever touched.
bool VxTestWriteProtected(const QString& folder);

// A path for 8-bit file interfaces: the UTF-8 form of the path itself
// (there are no short names here). With createFirst a missing file is
// created empty; an existing one is never truncated.
class GetAnsiOrShortPath {
 public:
  GetAnsiOrShortPath(const QString& path, bool createFirst = false);
  GetAnsiOrShortPath(const std::wstring& path, bool createFirst = false);
  virtual ~GetAnsiOrShortPath() = default;

  const char* GetAnsi() const { return m_Ansi.c_str(); }
  const QString& GetUni() const { return m_Uni; }
  // True when every character is below 128.
  static bool IsOnlyAnsi(const QString& path);

 private:
  void Init(const QString& path, bool createFirst);

  std::string m_Ansi;
  QString m_Uni;
};
