#pragma once
// File kinds of the system, their extensions, and detection of the kind of
// a given file: by its extension and, for the keyword-text kinds, confirmed
// by the type of the file's first token.

#include <cstdint>
#include <iosfwd>

enum eVexaFiletype : int32_t {
  VexaFilePro = 0,  // project file
  VexaFileCoo = 1,
  VexaFileCoo2 = 2,
  VexaFileAor = 3,
  VexaFileSip = 4,
  VexaFileImo = 5,
  VexaFileAob = 6,
  VexaFileLog = 7,
  VexaFileMlg = 8,
  VexaFileRes = 9,
  VexaFileDres = 10,
  VexaFileAtimo = 11,
  VexaFileAutopt = 12,
  VexaFileKorrel = 13,
  VexaFileHdimo = 14,
  VexaFilePly = 15,
  VexaFilePts = 16,
  VexaFileVxptc = 17,
  VexaFileDwg = 18,
  VexaFileDxf = 19,
  VexaFileGsi = 20,
  VexaFileZip = 21,
  VexaFileXml = 22,
  VexaFileTxt = 23,
  VexaFileCsv = 24,
  VexaFileUnknown = 25  // not recognised; no extension
};

// The extension of a kind, lower case, without the dot ("" for 25 and for
// values outside 0..25).
const char* GetVxExtensionA(eVexaFiletype kind);
const wchar_t* GetVxExtensionW(eVexaFiletype kind);

class VxDetectVexaFiles {
 public:
  // Runs the detection on a full path. Nothing is reported: every failure
  // (no or unknown extension, a file that cannot be opened, a first token of
  // the wrong type, a tokenizer error, an empty file) gives kind 25.
  explicit VxDetectVexaFiles(const char* path);
  explicit VxDetectVexaFiles(const wchar_t* path);
  VxDetectVexaFiles(const VxDetectVexaFiles&) = default;
  VxDetectVexaFiles& operator=(const VxDetectVexaFiles&) = default;

  // The kind by extension.
  eVexaFiletype DetectByExtension() const { return m_ByExtension; }
  // The confirmed kind, or 25.
  eVexaFiletype IsValidVexaFile() const { return m_Valid; }

 protected:
  // The content check of a kind on an open stream: the kind when the first
  // token has the type the kind asks for, else 25.
  eVexaFiletype DetectFromContent(std::istream& is, eVexaFiletype byExtension);

 private:
  void Detect(const char* path);

  eVexaFiletype m_ByExtension = VexaFileUnknown;
  eVexaFiletype m_Valid = VexaFileUnknown;
};
