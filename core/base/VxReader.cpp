#include "core/base/VxReader.h"

#include "core/base/TextConversion.h"
#include "core/base/VxLogger.h"

#include <cassert>
#include <cstring>
#include <fstream>
#include <locale>

namespace {
const char kCatchAllKeyword[] = "_NOT_DEFINED";
}

// ---------------------------------------------------------------------------
// VxReaderObject

VxReaderObject::VxReaderObject() = default;

VxReaderObject::VxReaderObject(const char* keyword, bool* target)
    : m_pTarget(target), m_nKind(KindInt), m_bBoolTarget(true) {
  SetKeyword(keyword);
}

VxReaderObject::VxReaderObject(const char* keyword, int* target) : m_pTarget(target), m_nKind(KindInt) {
  SetKeyword(keyword);
}

VxReaderObject::VxReaderObject(const char* keyword, unsigned int* target)
    : m_pTarget(target), m_nKind(KindInt), m_bUnsignedTarget(true) {
  SetKeyword(keyword);
}

VxReaderObject::VxReaderObject(const char* keyword, double* target) : m_pTarget(target), m_nKind(KindDouble) {
  SetKeyword(keyword);
}

VxReaderObject::VxReaderObject(const char* keyword, String* target) : m_pTarget(target), m_nKind(KindString) {
  SetKeyword(keyword);
}

VxReaderObject::VxReaderObject(const char* keyword, const Link& found) : m_nKind(KindHandler), m_FoundHdl(found) {
  SetKeyword(keyword);
}

VxReaderObject::VxReaderObject(const char* keyword, const Link& found, const Link& release)
    : m_nKind(KindHandler), m_FoundHdl(found), m_ReleaseHdl(release) {
  SetKeyword(keyword);
}

VxReaderObject::VxReaderObject(const Link& found) : m_nKind(KindHandler), m_FoundHdl(found) {
  SetKeyword(kCatchAllKeyword);
}

VxReaderObject::VxReaderObject(const VxReaderObject& other)
    : VxListnode(other),
      m_pReader(other.m_pReader),
      m_pTarget(other.m_pTarget),
      m_nKind(other.m_nKind),
      m_bBoolTarget(other.m_bBoolTarget),
      m_bUnsignedTarget(other.m_bUnsignedTarget),
      m_FoundHdl(other.m_FoundHdl),
      m_ReleaseHdl(other.m_ReleaseHdl) {
  std::memcpy(m_szKeyword, other.m_szKeyword, sizeof m_szKeyword);
}

VxReaderObject& VxReaderObject::operator=(const VxReaderObject& other) {
  if (this != &other) {
    VxListnode::operator=(other);
    m_pReader = other.m_pReader;
    std::memcpy(m_szKeyword, other.m_szKeyword, sizeof m_szKeyword);
    m_pTarget = other.m_pTarget;
    m_nKind = other.m_nKind;
    m_bBoolTarget = other.m_bBoolTarget;
    m_bUnsignedTarget = other.m_bUnsignedTarget;
    m_FoundHdl = other.m_FoundHdl;
    m_ReleaseHdl = other.m_ReleaseHdl;
  }
  return *this;
}

VxReaderObject::~VxReaderObject() {
  // Only registered copies release: the caller's own value that was handed
  // to RegisterObject must not run the handler a second time.
  if (m_pReader) m_ReleaseHdl.Call(this);
}

void VxReaderObject::SetKeyword(const char* keyword) {
  if (!keyword) keyword = "";
  const size_t n = std::strlen(keyword);
  assert(n <= MaxKeywordLength && "keyword longer than 29 characters");
  const size_t kept = n <= MaxKeywordLength ? n : MaxKeywordLength;
  std::memcpy(m_szKeyword, keyword, kept);
  m_szKeyword[kept] = 0;
}

int VxReaderObject::IsKeyword(const char* text) const { return text && std::strcmp(text, m_szKeyword) == 0 ? 1 : 0; }

VxReaderObject* VxReaderObject::RegisterObject(VxReaderObject& object) {
  return m_pReader ? m_pReader->RegisterObject(object) : nullptr;
}

int VxReaderObject::DoProcess() {
  if (!m_pReader) return 1;
  if (m_pReader->IsHandlerRunning() && !m_pReader->IsBlockValue()) {
    // The keyword's value is not a block: the keywords of the object would
    // be taken from the enclosing block. Nothing is read; a word behind the
    // keyword is taken as the next keyword rather than as its value.
    VxParser& parser = m_pReader->GetParser();
    VxParserStatus status = parser.GetStatus();
    status.SetStatus(ParserErrorNotSpecifiedToken);
    if (parser.GetToken().GetType() == VxTokenWord) parser.SkipNextParse(true);
    throw status;
  }
  // The first token of the block is current and has not been processed yet.
  m_pReader->GetParser().SkipNextParse(true);
  return m_pReader->DoProcess(false);
}

bool VxReaderObject::CallsHandler() const {
  return m_nKind != KindInt && m_nKind != KindDouble && m_nKind != KindString;
}

VxStreamParser VxReaderObject::GetStreamParser() const {
  return m_pReader ? m_pReader->GetStreamParser() : VxStreamParser();
}

int VxReaderObject::KeywordFound() {
  if (!m_pReader) return 1;
  VxParser& parser = m_pReader->GetParser();
  switch (m_nKind) {
    case KindInt:
      if (m_bUnsignedTarget) {
        const unsigned int v = parser.GetTokenUnsigned();
        if (m_pTarget) *static_cast<unsigned int*>(m_pTarget) = v;
      } else {
        const int v = parser.GetTokenInt();
        if (m_pTarget) {
          if (m_bBoolTarget)
            *static_cast<bool*>(m_pTarget) = v != 0;
          else
            *static_cast<int*>(m_pTarget) = v;
        }
      }
      break;
    case KindDouble: {
      const double v = parser.GetTokenNumber();
      if (m_pTarget) *static_cast<double*>(m_pTarget) = v;
      break;
    }
    case KindString: {
      const char* v = parser.GetTokenString();
      if (m_pTarget) *static_cast<String*>(m_pTarget) = v;
      break;
    }
    default: m_FoundHdl.Call(this); break;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// VxReaderError

VxReaderError& VxReaderError::operator=(const VxReaderError& other) {
  if (this != &other) {
    VxParserStatus::operator=(other);
    VxListnode::operator=(other);
  }
  return *this;
}

// ---------------------------------------------------------------------------
// VxReader

// Opens a level for a block and releases it however the block's handler
// ends, also by an exception.
class VxReaderLevel {
 public:
  explicit VxReaderLevel(VxReader& reader) : m_Reader(reader) { m_Reader.NewInstance(); }
  ~VxReaderLevel() { m_Reader.ReleaseInstance(); }
  VxReaderLevel(const VxReaderLevel&) = delete;
  VxReaderLevel& operator=(const VxReaderLevel&) = delete;

 private:
  VxReader& m_Reader;
};

VxReader::VxReader(const char* fileName) : m_FileName(fileName ? fileName : "") {
  auto file = std::make_unique<std::ifstream>(m_FileName, std::ios_base::in);
  m_pStream = std::move(file);
  Init();
}

VxReader::VxReader(const wchar_t* fileName) : m_FileName(UniToAnsi(fileName)()) {
  auto file = std::make_unique<std::ifstream>(m_FileName, std::ios_base::in);
  m_pStream = std::move(file);
  Init();
}

VxReader::VxReader(std::unique_ptr<std::istream> stream, const char* name)
    : m_FileName(name ? name : ""), m_pStream(std::move(stream)) {
  if (!m_pStream) m_pStream = std::make_unique<std::ifstream>();  // not open: a stream error
  Init();
}

void VxReader::Init() {
  m_pStream->imbue(std::locale::classic());
  NewInstance();
}

VxReader::~VxReader() {
  m_Errors.Destroy();
  // Innermost levels first, so that release handlers see their blocks end in
  // order; the objects' release handlers run while the parser still exists.
  while (VxReaderInstance* level = m_Levels.Last()) {
    m_Levels.Subtract(level);
    delete level;
  }
  m_pCurrentLevel = nullptr;
}

void VxReader::NewInstance() {
  m_pCurrentLevel = m_Levels.Add(new VxReaderInstance(this));
  ++m_nLevels;
}

void VxReader::ReleaseInstance() {
  if (m_nLevels < 2) return;
  VxReaderInstance* level = m_Levels.Last();
  m_Levels.Subtract(level);
  --m_nLevels;
  delete level;
  m_pCurrentLevel = m_Levels.Last();
}

VxReaderObject* VxReader::RegisterObject(VxReaderObject& object) {
  VxReaderObject* copy = new VxReaderObject(object);
  copy->SetParent(this);
  m_pCurrentLevel->Add(copy);
  return copy;
}

VxReaderObject* VxReader::FindObject(const char* keyword) const {
  for (VxReaderObject* o = m_pCurrentLevel->First(); o; o = o->Next()) {
    if (o->IsKeyword(keyword)) return o;
  }
  return nullptr;
}

int VxReader::UnknownTokenFound() { return m_UnknownTokenHdl.Call(this); }

int VxReader::ParserError() { return m_ParserErrorHdl.Call(this); }

bool VxReader::Finished() const {
  const eVxParserStatus status = m_Parser.GetStatus().GetStatus();
  return status == ParserStatusEOF || status == ParserErrorStream || m_Parser.GetToken().GetType() == VxTokenEOF;
}

void VxReader::EndOfInput() {
  if (m_bTruncationReported || m_Parser.GetOpenBlockCount() <= 0) return;
  m_bTruncationReported = true;
  VxParserStatus status = m_Parser.GetStatus();
  status.SetStatus(ParserStatusEOF);
  // The line counter has counted the final, empty read behind the last line.
  status.SetLine(status.GetLine() > 1 ? status.GetLine() - 1 : status.GetLine());
  m_Errors.Add(new VxReaderError(status));
}

bool VxReader::RefuseRecord(const VxParserStatus& status) {
  if (m_Parser.GetToken().GetType() == VxTokenEOF || status.IsInputFailure()) return false;
  AddReaderError(status);
  return true;
}

bool VxReader::Caught(const VxParserStatus& status) {
  if (m_Parser.GetToken().GetType() == VxTokenEOF) {
    // The end of the input ends reading, whatever was asked for there.
    EndOfInput();
    return false;
  }
  if (status.IsInputFailure()) {
    // A failed stream stays failed: going on could only repeat the error, and
    // the enclosing blocks that meet it again while they end add nothing.
    if (!m_bStreamErrorReported) m_Errors.Add(new VxReaderError(status));
    m_bStreamErrorReported = true;
    return false;
  }
  m_Errors.Add(new VxReaderError(status));
  return ParserError() != 0;
}

int VxReader::DoProcess(bool ignoreBlockEnd) {
  if (m_bSimpleMode) return DoProcessSimpleMode();
  if (Finished()) return 1;

  bool goOn = true;
  bool pending = false;
  while (goOn) {
    try {
      if (!pending) Advance();
      pending = false;
      const eVxTokentype type = m_Parser.GetToken().GetType();
      if (type == VxTokenWord) {
        VxReaderObject* object = FindObject(m_Parser.GetToken().GetString());
        if (object) {
          m_pCurrentObject = object;
          Advance();
          if (m_Parser.GetToken().GetType() != VxTokenBlockBegin) {
            CallFound(object, false);
            continue;
          }
          if (m_nLevels >= MaxNestingLevels) {
            // Handlers recurse once per block level: a file nesting deeper
            // than any real one is passed over instead of exhausting the stack.
            SkipCurrentBlock();
            continue;
          }
          const int depth = m_Parser.GetOpenBlockCount();  // with the "{" just read
          try {
            Advance();  // the first token inside the block
            CallFound(object, true);
          } catch (const VxParserStatus& status) {
            goOn = Caught(status);
            if (!goOn) continue;
          }
          // A handler returns with its block's "}" current. One whose level
          // stopped on an error, or that failed itself, returns from inside
          // the block: the rest of it is passed over, so that this level goes
          // on in step.
          SkipRestOfBlock(depth);
          Advance();
          const eVxTokentype after = m_Parser.GetToken().GetType();
          if (after == VxTokenWord)
            pending = true;
          else if (after == VxTokenBlockEnd)
            goOn = ignoreBlockEnd;
        } else if (m_bSkipUnregistered) {
          // The token after an unregistered keyword is its value, or its block.
          Advance();
          if (m_Parser.GetToken().GetType() == VxTokenBlockBegin) SkipCurrentBlock();
        } else {
          goOn = UnknownTokenFound() != 0;
        }
      } else if (type == VxTokenBlockEnd) {
        goOn = ignoreBlockEnd;
      } else if (type == VxTokenEOF) {
        EndOfInput();
        goOn = false;
      } else if (VxReaderObject* catchAll = FindObject(kCatchAllKeyword)) {
        CallFound(catchAll, false);
      } else {
        VxParserStatus status = m_Parser.GetStatus();
        status.SetStatus(ParserErrorNotSpecifiedToken);
        throw status;
      }
    } catch (const VxParserStatus& status) {
      goOn = Caught(status);
    }
  }
  return 1;
}

void VxReader::CallFound(VxReaderObject* object, bool blockValue) {
  // Restored however the handler ends, so that the caller of a nested block
  // keeps its own answers.
  struct Restore {
    bool& blockValue;
    bool& handlerRunning;
    bool savedBlockValue;
    bool savedHandlerRunning;
    ~Restore() {
      blockValue = savedBlockValue;
      handlerRunning = savedHandlerRunning;
    }
  } restore{m_bBlockValue, m_bHandlerRunning, m_bBlockValue, m_bHandlerRunning};
  m_bBlockValue = blockValue;
  if (!blockValue && !object->CallsHandler()) {
    object->KeywordFound();
    return;
  }
  // Every handler call gets a level of its own: what a handler registers is
  // gone when it returns, also when its value was not a block.
  m_bHandlerRunning = true;
  VxReaderLevel level(*this);
  object->KeywordFound();
}

int VxReader::DoProcessSimpleMode() {
  VxReaderObject* object = m_pCurrentLevel->First();
  if (!object || Finished()) return 1;
  bool goOn = true;
  while (goOn) {
    try {
      Advance();
      if (m_Parser.GetToken().GetType() == VxTokenEOF) {
        EndOfInput();
        break;
      }
      CallFound(object, false);
    } catch (const VxParserStatus& status) {
      goOn = Caught(status);
    }
  }
  return 1;
}

void VxReader::SkipCurrentBlock() {
  m_Errors.Add(new VxReaderError(m_Parser.GetStatus()));
  SkipRestOfBlock(m_Parser.GetOpenBlockCount());
}

void VxReader::SkipRestOfBlock(int depth) {
  // depth counts the block being passed over: its "}" brings the count of
  // open blocks below it. Errors of the tokens passed over are not recorded;
  // a failed stream ends the skip (the next advance reports it).
  while (m_Parser.GetToken().GetType() != VxTokenEOF && m_Parser.GetOpenBlockCount() >= depth) {
    try {
      Advance();
    } catch (const VxParserStatus& status) {
      if (status.IsInputFailure()) return;
    }
  }
}

void VxReader::LogErrorsToApplicationLogger() const {
  const int count = m_Errors.Count();
  if (count == 0) return;
  VxApplicationLogger::Log(2, " %d Read Error(s) in %s:", count, m_FileName.c_str());
  for (const VxReaderError* e = m_Errors.First(); e; e = e->Next()) {
    const char* detail = GetVxParserDetailTextA(e->GetDetail());
    VxApplicationLogger::Log(2, " - Line: %06d, Status: %s%s%s", e->GetLine(), GetVxParserStatusTextA(e->GetStatus()),
                             *detail ? ", " : "", detail);
  }
}
