#pragma once
// Reader of the keyword text format.
//
// A VxReader reads one file and hands every keyword it meets to what the
// caller registered for it: a VxReaderObject binds a keyword either to a
// variable (bool, int, unsigned, double or String) that receives the value
// behind the keyword, or to a handler (Link) that reads the value or the
// block behind it. When a keyword opens a block, the reader opens a new level
// for the keywords that the handler registers; the level and its
// registrations disappear when the block ends.
//
// Errors do not escape: they are collected as VxReaderError entries with
// their line numbers. Whether reading goes on after an error is decided by
// ParserError (by default it stops). A level opened for a block that stops
// on an error stops inside the block: the enclosing level passes over the
// rest of the block and goes on in step after its "}". Reaching the end of the input while a
// value is asked for stops reading without an error; a file that ends inside
// an open block leaves one error with status 1 and the last line.
//
// Handler contract:
// - A typed keyword is followed by exactly one value.
// - A handler bound to a keyword without a block leaves its last value as the
//   current token.
// - A handler bound to a keyword that opens a block is called with the first
//   token inside the block current and returns with the block's closing "}"
//   current: it either reads the values itself, advancing after each, or
//   registers the keywords of the block on the object it received and calls
//   that object's DoProcess, which returns on the "}". Tokens it leaves
//   before the "}" are passed over.
// - Every handler call has a level of its own: its registrations end when it
//   returns. DoProcess refuses a keyword whose value is not a block.
// - A catch-all handler (VxReaderObject made from a Link alone) is called
//   with the token that was not a keyword current.
// - An unregistered keyword is passed over with the token after it (which is
//   taken as its value) or with the block after it; a skipped block leaves
//   one error entry with status 0.
// - The first registration of a keyword on a level wins.
//
// Release handlers run when a registered object is deleted (its level ends or
// the reader is destroyed); they must not throw.

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/base/VxParser.h"

#include <iosfwd>
#include <memory>
#include <string>

class VxReader;
class VxReaderInstance;

// The reader's stream and parser, for handlers that pull several values.
class VxStreamParser {
 public:
  VxStreamParser() = default;
  VxStreamParser(std::istream* stream, VxParser* parser) : m_pStream(stream), m_pParser(parser) {}

  std::istream* GetStream() const { return m_pStream; }
  VxParser* GetParser() const { return m_pParser; }

  // The advance rule on this stream (see VxParser::Advance).
  void Advance() const { m_pParser->Advance(*m_pStream); }
  // Input bytes not yet read; -1 when the stream cannot tell.
  long long GetRemainingInputBytes() const { return m_pParser->GetRemainingInputBytes(*m_pStream); }
  // Element readers check a count read from the text with this before they
  // allocate for it (see VxParser::CheckCount).
  void CheckCount(long long count, long long valuesPerItem = 1) const {
    m_pParser->CheckCount(*m_pStream, count, valuesPerItem);
  }

 private:
  std::istream* m_pStream = nullptr;
  VxParser* m_pParser = nullptr;
  bool m_bFlag = false;  // unused; always false
};

// One registered keyword.
class VxReaderObject : public VxListnode {
 public:
  enum : int32_t { KindNone = 0, KindInt = 1, KindDouble = 3, KindHandler = 4, KindString = 5 };
  static constexpr int MaxKeywordLength = 29;  // longer keywords are cut

  VxReaderObject();
  VxReaderObject(const char* keyword, bool* target);
  VxReaderObject(const char* keyword, int* target);
  // Ids are read exactly up to 4,294,967,295.
  VxReaderObject(const char* keyword, unsigned int* target);
  VxReaderObject(const char* keyword, double* target);
  VxReaderObject(const char* keyword, String* target);
  VxReaderObject(const char* keyword, const Link& found);
  VxReaderObject(const char* keyword, const Link& found, const Link& release);
  // The catch-all, keyword "_NOT_DEFINED".
  explicit VxReaderObject(const Link& found);
  VxReaderObject(const VxReaderObject& other);
  VxReaderObject& operator=(const VxReaderObject& other);
  // Runs the release handler of a registered object.
  ~VxReaderObject() override;

  int IsKeyword(const char* text) const;
  // Whether KeywordFound calls the found handler (kinds other than the
  // typed targets).
  bool CallsHandler() const;
  const char* GetKeyword() const { return m_szKeyword; }
  int GetKind() const { return m_nKind; }
  VxReader* GetReader() const { return m_pReader; }

  // Registers on this object's reader (for the keywords of a block).
  VxReaderObject* RegisterObject(VxReaderObject& object);
  // Processes the block whose first token is current, up to its "}". Called
  // by the handler of a keyword whose value is not a block, it reads nothing
  // and throws status 5 (one reader error).
  int DoProcess();
  VxStreamParser GetStreamParser() const;

  VxReaderObject* Next() const { return static_cast<VxReaderObject*>(VxListnode::Next()); }
  VxReaderObject* Previous() const { return static_cast<VxReaderObject*>(VxListnode::Previous()); }

 protected:
  friend class VxReader;
  int KeywordFound();
  void SetParent(VxReader* reader) { m_pReader = reader; }

 private:
  void SetKeyword(const char* keyword);

  VxReader* m_pReader = nullptr;
  char m_szKeyword[MaxKeywordLength + 1] = {};
  void* m_pTarget = nullptr;
  int32_t m_nKind = KindNone;
  bool m_bBoolTarget = false;
  bool m_bUnsignedTarget = false;
  Link m_FoundHdl;
  Link m_ReleaseHdl;
};

// One nesting level: owns the objects registered on it.
class VxReaderInstance : public VxListnode, public TVxListHeader<VxReaderObject> {
 public:
  explicit VxReaderInstance(VxReader* reader = nullptr) : m_pReader(reader) {}
  VxReaderInstance(const VxReaderInstance& other)
      : VxListnode(other), TVxListHeader<VxReaderObject>(), m_pReader(other.m_pReader) {}
  ~VxReaderInstance() override = default;
  VxReader* GetReader() const { return m_pReader; }
  // One hook for both bases: dumps the registered objects.
  void Dump() override { TVxListHeader<VxReaderObject>::Dump(); }

  VxReaderInstance* Next() const { return static_cast<VxReaderInstance*>(VxListnode::Next()); }
  VxReaderInstance* Previous() const { return static_cast<VxReaderInstance*>(VxListnode::Previous()); }

 private:
  VxReader* m_pReader;
};

// One collected error: the parser's status when it happened.
class VxReaderError : public VxParserStatus, public VxListnode {
 public:
  VxReaderError() = default;
  explicit VxReaderError(const VxParserStatus& status) : VxParserStatus(status) {}
  VxReaderError(const VxReaderError& other) = default;
  VxReaderError& operator=(const VxReaderError& other);
  ~VxReaderError() override = default;

  VxReaderError* Next() const { return static_cast<VxReaderError*>(VxListnode::Next()); }
  VxReaderError* Previous() const { return static_cast<VxReaderError*>(VxListnode::Previous()); }
};

// The errors of one reader in the order they occurred.
class VxReaderErrorList : public TVxListHeader<VxReaderError> {};

class VxReader {
 public:
  // Deepest nesting of handled blocks; a block deeper than this is skipped
  // and leaves an error entry.
  static constexpr int MaxNestingLevels = 1000;

  explicit VxReader(const char* fileName);
  explicit VxReader(const wchar_t* fileName);
  VxReader(const VxReader&) = delete;
  VxReader& operator=(const VxReader&) = delete;
  virtual ~VxReader();

  // Stores a heap copy of object on the current level and returns it.
  VxReaderObject* RegisterObject(VxReaderObject& object);
  // Processes tokens until the input ends, an error stops it, or (with false)
  // a block end is met. Returns 1.
  int DoProcess(bool ignoreBlockEnd);
  // Records the parser's status as an error and passes over the tokens up to
  // the "}" that closes the block just opened (or the end of the input).
  void SkipCurrentBlock();
  // Passes over the rest of a block that was open with depth blocks (the
  // block itself included) up to its "}", which is then current; nothing
  // when that "}" or the end of the input is current already.
  void SkipRestOfBlock(int depth);

  void SkipUnknownToken(bool skip) { m_bSkipUnregistered = skip; }
  void SetSimpleMode(bool on) { m_bSimpleMode = on; }
  void SetUnknownTokenHdl(const Link& hdl) { m_UnknownTokenHdl = hdl; }
  void SetParserErrorHdl(const Link& hdl) { m_ParserErrorHdl = hdl; }

  // Called for an unregistered keyword when skipping is off, and after each
  // recorded error. The handler gets the reader; 0 (also when no handler is
  // set) stops reading, anything else lets it go on.
  virtual int UnknownTokenFound();
  virtual int ParserError();

  // Records an error that a handler met and passed over itself (it drops
  // what it could not read and goes on); ParserError is not asked.
  void AddReaderError(const VxParserStatus& status) { m_Errors.Add(new VxReaderError(status)); }
  // For a handler that reads a list record by record (rows of points,
  // camera blocks): the record that raised the status is refused with one
  // error at its line, and the list goes on with its next record, so that
  // one bad number does not lose the rest of the list. False, and nothing
  // recorded, when nothing more can be read (the end of the input, a failed
  // stream): the caller raises the status again.
  bool RefuseRecord(const VxParserStatus& status);

  const VxReaderErrorList& GetReaderErrorList() const { return m_Errors; }
  int GetReadErrorCount() const { return m_Errors.Count(); }
  // Writes " %d Read Error(s) in %s:" and one " - Line: %06d, Status: %s"
  // (followed by ", " and the detail text when the error has a detail)
  // per error to the application log at level 2; nothing without errors.
  void LogErrorsToApplicationLogger() const;

  std::istream& GetStream() { return *m_pStream; }
  VxParser& GetParser() { return m_Parser; }
  VxStreamParser GetStreamParser() { return VxStreamParser(m_pStream.get(), &m_Parser); }
  // Input bytes not yet read; -1 when the stream cannot tell.
  long long GetRemainingInputBytes() { return m_Parser.GetRemainingInputBytes(*m_pStream); }

  const char* GetFileName() const { return m_FileName.c_str(); }
  VxReaderObject* GetCurrentObject() const { return m_pCurrentObject; }
  // For the handler that runs now: true when its keyword opened a block (the
  // handler was called inside it and returns on its "}"), false when the
  // value follows the keyword bare (the handler returns on its last token).
  // Lets one handler accept both forms; nested handlers do not change the
  // answer for the one that called them.
  bool IsBlockValue() const { return m_bBlockValue; }
  // Whether a keyword's handler is running (IsBlockValue tells its form).
  bool IsHandlerRunning() const { return m_bHandlerRunning; }

 protected:
  // Reads from a stream that is already open (in-memory text, tests).
  VxReader(std::unique_ptr<std::istream> stream, const char* name);

 private:
  friend class VxReaderLevel;

  void Init();
  void NewInstance();
  void ReleaseInstance();
  int DoProcessSimpleMode();
  VxReaderObject* FindObject(const char* keyword) const;
  void Advance() { m_Parser.Advance(*m_pStream); }
  bool Finished() const;
  // Reading met the end of the input: records a cut-off block once.
  void EndOfInput();
  // Decides after a thrown status; returns whether reading goes on.
  bool Caught(const VxParserStatus& status);
  // KeywordFound with IsBlockValue answering blockValue during the call.
  void CallFound(VxReaderObject* object, bool blockValue);

  std::string m_FileName;
  std::unique_ptr<std::istream> m_pStream;
  VxParser m_Parser;
  bool m_bSkipUnregistered = true;
  bool m_bSimpleMode = false;
  bool m_bTruncationReported = false;
  bool m_bStreamErrorReported = false;
  TVxListHeader<VxReaderInstance> m_Levels;
  int m_nLevels = 0;
  VxReaderInstance* m_pCurrentLevel = nullptr;
  VxReaderObject* m_pCurrentObject = nullptr;
  bool m_bBlockValue = false;
  bool m_bHandlerRunning = false;
  Link m_UnknownTokenHdl;
  Link m_ParserErrorHdl;
  VxReaderErrorList m_Errors;
};
