/*
 * Checks the keyword reader from single values up to nested blocks, files, logging and error
 * recovery. A test registers VxReaderObjects, which bind a keyword to a typed variable or to a
 * handler, and calls DoProcess, which looks up each keyword and fills the variable or runs the
 * handler. A handler for a block may register further keywords for that block's level and call
 * DoProcess on its object, or take the tokens itself through the stream parser. Failures end up in
 * the reader's error list, and the error handler's return value decides whether reading goes on.
 */
#include "core/base/VxReader.h"

#include "core/base/VxLogger.h"
#include "core/base/tests/TextReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A reader on text in memory.
std::string Errors(const VxReader& reader) {
  std::string s;
  for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next()) {
    if (!s.empty()) s += ' ';
    s += std::to_string(e->GetStatus()) + "@" + std::to_string(e->GetLine());
  }
  return s;
}

std::string TempPath(const char* name) {
  // An unset variable and an empty one both fall back to /tmp.
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// The handlers of the worked example: PHOTO { PHOTOID { id "name" } COMMENT "..." }.
struct PhotoReader : LinkHdl {
  int id = 0;
  String name;
  String comment;
  int photoCalls = 0;

  int LnkHdlPhoto(void* arg) {
    ++photoCalls;
    auto* object = static_cast<VxReaderObject*>(arg);
    VxReaderObject photoId("PHOTOID", Link(this, &PhotoReader::LnkHdlPhotoId));
    VxReaderObject comm("COMMENT", &comment);
    // The reader keeps copies of registered objects, so these locals need not outlive the handler.
    // The variables they point to must stay alive for as long as the keywords can be read.
    object->RegisterObject(photoId);
    object->RegisterObject(comm);
    return object->DoProcess();
  }
  int LnkHdlPhotoId(void* arg) {
    VxStreamParser sp = static_cast<VxReaderObject*>(arg)->GetStreamParser();
    id = sp.GetParser()->GetTokenInt();
    sp.Advance();
    name = sp.GetParser()->GetTokenString();
    // This second step leaves the closing brace as the current token, which is where a handler
    // that takes a block's tokens itself has to stop.
    sp.Advance();
    return 1;
  }
};

TEST(VxReader, WorkedExample) {
  TextReader reader(
      "PHOTO\n"
      "{\n"
      "    PHOTOID {  12 \"front\" }\n"
      "    COMMENT    \"left wall\"\n"
      "}\n");
  PhotoReader h;
  VxReaderObject photo("PHOTO", Link(&h, &PhotoReader::LnkHdlPhoto));
  reader.RegisterObject(photo);
  EXPECT_EQ(reader.DoProcess(true), 1);
  EXPECT_EQ(reader.GetReadErrorCount(), 0) << Errors(reader);
  EXPECT_EQ(h.photoCalls, 1);
  EXPECT_EQ(h.id, 12);
  EXPECT_STREQ(h.name, "front");
  EXPECT_STREQ(h.comment, "left wall");
  // Once the end is reached, further calls return at once.
  EXPECT_EQ(reader.DoProcess(true), 1);
  EXPECT_EQ(reader.GetReadErrorCount(), 0);
}

// Typed targets of the tests below.
struct Targets : LinkHdl {
  int a = 0;
  int b = 0;
  bool flag = false;
  unsigned int id = 0;
  double x = 0.0;
  String s;
  std::vector<std::string> caught;
  int goOn = 0;

  int LnkHdlCatchAll(void* arg) {
    VxStreamParser sp = static_cast<VxReaderObject*>(arg)->GetStreamParser();
    caught.push_back(sp.GetParser()->GetToken().GetString());
    return 1;
  }
  // Used as the parser error handler: 0 stops the DoProcess that met the error, 1 lets it carry on
  // behind it.
  int LnkHdlGoOn(void*) { return goOn; }
};

struct Outcome {
  std::string errors;
  int a, b;
  double x;
  std::string s;
  std::string caught;
};

Outcome Read(const std::string& text, bool ignoreBlockEnd = true, bool catchAll = false, int goOn = 0) {
  TextReader reader(text);
  Targets t;
  t.goOn = goOn;
  VxReaderObject a("A", &t.a), b("B", &t.b), x("X", &t.x), s("S", &t.s), a2("A", &t.b);
  reader.RegisterObject(a);
  reader.RegisterObject(b);
  reader.RegisterObject(x);
  reader.RegisterObject(s);
  // The duplicate points at b, so if it were ever chosen, "A 9" would show up in b instead of a.
  reader.RegisterObject(a2);  // a second registration of A is never found
  if (catchAll) {
    // This object is gone before DoProcess runs; the reader works with its copy. Having no
    // keyword, it receives the values that stand where a keyword is expected.
    VxReaderObject all(Link(&t, &Targets::LnkHdlCatchAll));
    reader.RegisterObject(all);
  }
  reader.SetParserErrorHdl(Link(&t, &Targets::LnkHdlGoOn));
  reader.DoProcess(ignoreBlockEnd);
  std::string caught;
  for (const std::string& c : t.caught) caught += (caught.empty() ? "" : ",") + c;
  return {Errors(reader), t.a, t.b, t.x, t.s.chars(), caught};
}

TEST(VxReader, KeywordCases) {
  struct Case {
    const char* what;
    const char* text;
    bool ignoreBlockEnd, catchAll;
    int goOn;
    const char* errors;
    int a, b;
    double x;
    const char* s;
    const char* caught;
  };
  // An unregistered keyword is passed over together with one value. In "Q 17 A 1" that value is
  // 17, but in "Q A 5 B 6" it is the word A, so 5 then stands where a keyword belongs and gives
  // status 5. If the value is a block, it is skipped up to its matching brace and noted as status
  // 0 on the line where it opens, which is "0@2" for the nested case. Input that ends inside a
  // block adds status 1, while a value left out at the very end gives no error.
  const Case cases[] = {
      {"empty input", "", true, false, 0, "", 0, 0, 0, "", ""},
      {"typed values", "A 5 B -3 X 2.5 S \"t u\"", true, false, 0, "", 5, -3, 2.5, "t u", ""},
      {"an int is a number", "X 7", true, false, 0, "", 0, 0, 7, "", ""},
      {"unregistered keyword with value", "Q 17 A 1", true, false, 0, "", 1, 0, 0, "", ""},
      {"unregistered keyword with nested block", "A 1\nQ {\n { B 2 }\n}\nB 3", true, false, 0, "0@2", 1, 3, 0, "", ""},
      {"unregistered keyword swallows a keyword", "Q A 5 B 6", true, false, 0, "5@1", 0, 0, 0, "", ""},
      {"int keyword with a string stops", "A \"x\"\nB 2", true, false, 0, "5@1", 0, 0, 0, "", ""},
      {"error handler goes on", "A \"x\"\nB 2", true, false, 1, "5@1", 0, 2, 0, "", ""},
      {"stray block end ends a block", "A 1 } B 2", false, false, 0, "", 1, 0, 0, "", ""},
      {"stray block end passed over", "A 1 } B 2", true, false, 0, "", 1, 2, 0, "", ""},
      {"first registration wins", "A 9", true, false, 0, "", 9, 0, 0, "", ""},
      {"number reaches the catch-all", "A 1 42 \"q\" B 2", true, true, 0, "", 1, 2, 0, "", "42,q"},
      {"non-keyword at the end is an error", "A 1\n42", true, false, 0, "5@2", 1, 0, 0, "", ""},
      {"value missing at the end", "A 1\nB", true, false, 0, "", 1, 0, 0, "", ""},
      {"number missing at the end", "X", true, false, 0, "", 0, 0, 0, "", ""},
      {"cut inside a block", "Q {\n A 1\n", true, false, 0, "0@1 1@2", 0, 0, 0, "", ""},
      {"cut inside a skipped block", "A 1 Q { { B 2", true, false, 0, "0@1 1@1", 1, 0, 0, "", ""},
      {"unterminated string", "S \"abc\nA 1", true, false, 1, "3@1", 1, 0, 0, "", ""},
      {"invalid number", "A 12x B 1", true, false, 1, "4@1", 0, 1, 0, "", ""},
  };
  for (const Case& c : cases) {
    const Outcome o = Read(c.text, c.ignoreBlockEnd, c.catchAll, c.goOn);
    EXPECT_EQ(o.errors, c.errors) << c.what;
    EXPECT_EQ(o.a, c.a) << c.what;
    EXPECT_EQ(o.b, c.b) << c.what;
    EXPECT_EQ(o.x, c.x) << c.what;
    EXPECT_EQ(o.s, c.s) << c.what;
    EXPECT_EQ(o.caught, c.caught) << c.what;
  }
}

TEST(VxReader, FilesAndStreamErrors) {
  {
    VxReader reader(TempPath("does-not-exist/none.txt").c_str());
    int a = 0;
    VxReaderObject obj("A", &a);
    reader.RegisterObject(obj);
    reader.DoProcess(true);
    EXPECT_EQ(Errors(reader), "2@0");
    reader.DoProcess(true);
    EXPECT_EQ(reader.GetReadErrorCount(), 1);
  }
  const std::string path = TempPath("reader-file.txt");
  {
    // The stream lives in a scope of its own so that the file is flushed and closed before a
    // reader opens it. The contents cover a comment line, CRLF line ends and the largest 32-bit
    // unsigned value, which would not fit an int.
    std::ofstream out(path);
    out << "; head\r\nA 5\r\nFLAG 1\r\nID 4294967295\r\n";
  }
  // The same file is read through a narrow and then a wide path; GetFileName returns the narrow
  // form in both cases.
  for (int wide = 0; wide < 2; ++wide) {
    const std::wstring widePath(path.begin(), path.end());
    std::unique_ptr<VxReader> reader =
        wide ? std::make_unique<VxReader>(widePath.c_str()) : std::make_unique<VxReader>(path.c_str());
    Targets t;
    VxReaderObject a("A", &t.a), flag("FLAG", &t.flag), id("ID", &t.id);
    reader->RegisterObject(a);
    reader->RegisterObject(flag);
    reader->RegisterObject(id);
    reader->DoProcess(true);
    EXPECT_EQ(reader->GetReadErrorCount(), 0);
    EXPECT_EQ(t.a, 5);
    EXPECT_TRUE(t.flag);
    EXPECT_EQ(t.id, 4294967295u);
    EXPECT_EQ(std::string(reader->GetFileName()), path);
  }
  // A line too long is a stream error, and reading stops even when the
  // error handler asks to go on.
  TextReader reader("A 1\n" + std::string(9000, 'x') + "\nB 2\n");
  Targets t;
  t.goOn = 1;
  VxReaderObject a("A", &t.a), b("B", &t.b);
  reader.RegisterObject(a);
  reader.RegisterObject(b);
  reader.SetParserErrorHdl(Link(&t, &Targets::LnkHdlGoOn));
  reader.DoProcess(true);
  EXPECT_EQ(Errors(reader), "2@2");
  EXPECT_EQ(t.a, 1);
  EXPECT_EQ(t.b, 0);
}

struct Unknown : LinkHdl {
  std::vector<std::string> words;
  VxReader* reader = nullptr;
  int LnkHdlUnknown(void* arg) {
    // This handler is given the VxReader itself, not a VxReaderObject as keyword handlers are, so
    // the cast has to differ from theirs.
    words.push_back(static_cast<VxReader*>(arg)->GetParser().GetToken().GetString());
    return 1;
  }
};

TEST(VxReader, UnknownKeywordHandler) {
  TextReader reader("Q A 5 R B 6");
  Targets t;
  Unknown u;
  VxReaderObject a("A", &t.a), b("B", &t.b);
  reader.RegisterObject(a);
  reader.RegisterObject(b);
  // With skipping off, an unknown word is handed over alone and does not take the next token with
  // it. That is why "Q A 5" still sets A here, whereas with skipping on Q would have swallowed the
  // word A.
  reader.SkipUnknownToken(false);
  reader.SetUnknownTokenHdl(Link(&u, &Unknown::LnkHdlUnknown));
  reader.DoProcess(true);
  EXPECT_EQ(reader.GetReadErrorCount(), 0);
  EXPECT_EQ(t.a, 5);
  EXPECT_EQ(t.b, 6);
  EXPECT_EQ(u.words, (std::vector<std::string>{"Q", "R"}));
  // Without a handler an unknown keyword stops reading.
  TextReader stop("Q A 5");
  stop.RegisterObject(a);
  stop.SkipUnknownToken(false);
  // The first reader left 5 in the variable; without this reset the check below could not show
  // that A was not read.
  t.a = 0;
  stop.DoProcess(true);
  EXPECT_EQ(t.a, 0);
}

// Block handlers that throw, with registrations and release handlers.
struct Thrower : LinkHdl {
  int inner = 0;
  int released = 0;
  int after = 0;
  bool throwStatus = true;

  int LnkHdlBlock(void* arg) {
    auto* object = static_cast<VxReaderObject*>(arg);
    VxReaderObject in("INNER", &inner);
    VxReaderObject rel("REL", Link(this, &Thrower::LnkHdlNothing), Link(this, &Thrower::LnkHdlRelease));
    object->RegisterObject(in);
    object->RegisterObject(rel);
    // Thrown after both registrations, so that the block's level holds objects that have to be
    // released while the exception passes through.
    if (!throwStatus) throw std::runtime_error("handler failed");
    object->GetStreamParser().GetParser()->GetTokenString();  // an int is current: throws status 5
    return 1;
  }
  int LnkHdlNothing(void*) { return 1; }
  int LnkHdlRelease(void* arg) {
    EXPECT_NE(static_cast<VxReaderObject*>(arg)->GetReader(), nullptr);
    ++released;
    return 1;
  }
  int LnkHdlGoOn(void*) { return 1; }
};

TEST(VxReader, ThrowingHandlerReleasesItsLevel) {
  for (int kind = 0; kind < 2; ++kind) {
    // INNER is registered inside BLOCK but stands after it in the text. If the block's level
    // survived the exception, INNER 7 would be stored in the handler's variable.
    TextReader reader("BLOCK { 1 }\nINNER 7\nAFTER 3\n");
    Thrower h;
    h.throwStatus = kind == 0;
    VxReaderObject block("BLOCK", Link(&h, &Thrower::LnkHdlBlock));
    VxReaderObject after("AFTER", &h.after);
    reader.RegisterObject(block);
    reader.RegisterObject(after);
    reader.SetParserErrorHdl(Link(&h, &Thrower::LnkHdlGoOn));
    if (kind == 0) {
      // A parser error is caught by the reader and put in its list. The runtime_error of the other
      // round is not the reader's own and reaches the caller, but the level must be cleared in
      // both.
      reader.DoProcess(true);
      // The level of the block is gone: INNER is unknown at the top level.
      EXPECT_EQ(Errors(reader), "5@1");
      EXPECT_EQ(h.inner, 0);
      EXPECT_EQ(h.after, 3);
    } else {
      EXPECT_THROW(reader.DoProcess(true), std::runtime_error);
      EXPECT_EQ(h.released, 1);
      // Registrations go to the top level again.
      int inner = 0;
      VxReaderObject top("INNER", &inner);
      reader.RegisterObject(top);
      // The reader stays usable after the foreign exception: a second call goes on behind the
      // failed block and finds INNER 7.
      reader.DoProcess(true);
      EXPECT_EQ(inner, 7);
    }
    // Still one release per round, and the reader is still alive, so it came from the end of the
    // block's level and not from the reader's destructor.
    EXPECT_EQ(h.released, 1);
  }
}

TEST(VxReader, ReleaseHandlersRunForRegisteredObjectsOnly) {
  // Declared outside the reader's scope because the release handler runs while the reader is being
  // destroyed and still needs this object.
  Thrower h;
  {
    TextReader reader("");
    VxReaderObject rel("REL", Link(&h, &Thrower::LnkHdlNothing), Link(&h, &Thrower::LnkHdlRelease));
    reader.RegisterObject(rel);
    EXPECT_EQ(h.released, 0);
  }
  // The reader's copy released once; the caller's value did not.
  EXPECT_EQ(h.released, 1);
}

struct Simple : LinkHdl {
  std::vector<double> values;
  int LnkHdlValue(void* arg) {
    // The handler does not advance; in simple mode the reader moves to the next value after each
    // call.
    values.push_back(static_cast<VxReaderObject*>(arg)->GetStreamParser().GetParser()->GetTokenNumber());
    return 1;
  }
};

TEST(VxReader, SimpleMode) {
  {
    TextReader reader("1 2.5\n-3");
    Simple s;
    VxReaderObject all(Link(&s, &Simple::LnkHdlValue));
    reader.RegisterObject(all);
    reader.SetSimpleMode(true);
    reader.DoProcess(true);
    EXPECT_EQ(reader.GetReadErrorCount(), 0);
    EXPECT_EQ(s.values, (std::vector<double>{1, 2.5, -3}));
  }
  {
    TextReader reader("1 x 2");
    Simple s;
    VxReaderObject all(Link(&s, &Simple::LnkHdlValue));
    reader.RegisterObject(all);
    reader.SetSimpleMode(true);
    reader.DoProcess(true);
    // x is not a number and no error handler is set, so reading ends there: the 1 before it is
    // kept and the 2 behind it is not read.
    EXPECT_EQ(Errors(reader), "5@1");
    EXPECT_EQ(s.values, (std::vector<double>{1}));
  }
  {
    // No object registered: returns at once.
    TextReader reader("1 2");
    reader.SetSimpleMode(true);
    EXPECT_EQ(reader.DoProcess(true), 1);
    EXPECT_EQ(reader.GetReadErrorCount(), 0);
  }
}

// One handler for a value that may follow its keyword bare or in braces.
struct BareOrBraced : LinkHdl {
  std::string seen;
  int LnkHdlPair(void* arg) {
    auto* object = static_cast<VxReaderObject*>(arg);
    // Asked first, because the answer decides where the handler must stop: on the second number
    // for a bare pair, on the closing brace for a braced one.
    const bool block = object->GetReader()->IsBlockValue();
    VxStreamParser sp = object->GetStreamParser();
    const int a = sp.GetParser()->GetTokenInt();
    sp.Advance();
    const int b = sp.GetParser()->GetTokenInt();
    if (block) sp.Advance();  // the "}" becomes current
    seen += std::string(block ? "{" : "") + std::to_string(a) + "," + std::to_string(b) + (block ? "} " : " ");
    return 1;
  }
  int LnkHdlGroup(void* arg) {
    auto* object = static_cast<VxReaderObject*>(arg);
    seen += object->GetReader()->IsBlockValue() ? "G{ " : "G ";
    VxReaderObject pair("P", Link(this, &BareOrBraced::LnkHdlPair));
    object->RegisterObject(pair);
    // Reads P 5 6 and P { 7 8 } through LnkHdlPair, so both forms pass through the reader while
    // this handler is still inside its own block.
    object->DoProcess();
    // The bare value handled inside does not change this handler's answer.
    seen += object->GetReader()->IsBlockValue() ? "}G " : "?G ";
    return 1;
  }
};

TEST(VxReader, BlockValueQuery) {
  TextReader reader("P 1 2\nP { 3 4 }\nG { P 5 6 P { 7 8 } }\nP 9 10\n");
  BareOrBraced h;
  VxReaderObject pair("P", Link(&h, &BareOrBraced::LnkHdlPair));
  VxReaderObject group("G", Link(&h, &BareOrBraced::LnkHdlGroup));
  reader.RegisterObject(pair);
  reader.RegisterObject(group);
  EXPECT_FALSE(reader.IsBlockValue());
  reader.DoProcess(true);
  EXPECT_EQ(reader.GetReadErrorCount(), 0);
  // Bare pairs print as "1,2 " and braced ones as "{3,4} ". A "?G" in place of "}G" would mean
  // that a value inside the group had overwritten the group's own answer.
  EXPECT_EQ(h.seen, "1,2 {3,4} G{ 5,6 {7,8} }G 9,10 ");
  EXPECT_FALSE(reader.IsBlockValue());
}

TEST(VxReader, ObjectsAndErrors) {
  const std::string longKeyword(29, 'K');
  VxReaderObject obj(longKeyword.c_str(), static_cast<int*>(nullptr));
  EXPECT_TRUE(obj.IsKeyword(longKeyword.c_str()));
  EXPECT_FALSE(obj.IsKeyword("K"));
  EXPECT_FALSE(obj.IsKeyword(nullptr));
  // Braces are needed here: with parentheses, C++ would take the line as the declaration of a
  // function named all.
  VxReaderObject all{Link()};
  EXPECT_STREQ(all.GetKeyword(), "_NOT_DEFINED");
  EXPECT_EQ(all.GetKind(), VxReaderObject::KindHandler);
  EXPECT_EQ(VxReaderObject().GetKind(), VxReaderObject::KindNone);

  TextReader reader("A x B y");
  int a = 0;
  VxReaderObject ao("A", &a);
  reader.RegisterObject(ao);
  struct GoOn : LinkHdl {
    int LnkHdl(void*) { return 1; }
  } goOn;
  reader.SetParserErrorHdl(Link(&goOn, &GoOn::LnkHdl));
  reader.DoProcess(true);
  ASSERT_EQ(reader.GetReadErrorCount(), 1);
  // Assigned into an existing object, so the checks cover copying as well. The token count is 2
  // because x is the second token, after A. B has no registration and takes y as its value, which
  // adds no error.
  VxReaderError copy;
  copy = *reader.GetReaderErrorList().First();
  EXPECT_EQ(copy.GetStatus(), ParserErrorNotSpecifiedToken);
  EXPECT_EQ(copy.GetLine(), 1);
  EXPECT_EQ(copy.GetTokenCount(), 2);
  EXPECT_EQ(copy.GetId(), 0u);
}

// Collects the lines the master logger hands out.
class CaptureSink : public VxLogger {
 public:
  CaptureSink() : VxLogger(4) {}
  int Log(int level, const char* text) override {
    // The blank after the colon in the expected lines is the first character of the text handed
    // over, not something added here.
    lines.push_back(std::to_string(level) + ":" + text);
    return 1;
  }
  std::vector<std::string> lines;
};

TEST(VxReader, LogsErrors) {
  TextReader reader("A 1\n\nA x\n\n\n\n\n\n\n\n\nA \"y\"\nN { 900 1 2 }\nA 5");
  int a = 0;
  VxReaderObject ao("A", &a);
  reader.RegisterObject(ao);
  struct GoOn : LinkHdl {
    int LnkHdl(void*) { return 1; }
    // A count, then as many values.
    int LnkHdlCounted(void* arg) {
      const VxStreamParser sp = static_cast<VxReaderObject*>(arg)->GetStreamParser();
      // The count is checked before that many values are read. 900 is more than this short text
      // could hold, so the call leaves the handler by an exception and the return below is not
      // reached.
      sp.CheckCount(sp.GetParser()->GetTokenInt());
      return 1;
    }
  } goOn;
  VxReaderObject counted("N", Link(&goOn, &GoOn::LnkHdlCounted));
  reader.RegisterObject(counted);
  reader.SetParserErrorHdl(Link(&goOn, &GoOn::LnkHdl));
  reader.DoProcess(true);
  ASSERT_EQ(Errors(reader), "5@3 5@12 2@13");
  EXPECT_EQ(a, 5);  // reading went on after the count

  VxMasterLogger master;
  master.SetFormat("$mesg");
  CaptureSink sink;
  master.AddLogger(&sink);
  // Kept so that it can be put back before master and sink go out of scope.
  VxMasterLogger* previous = VxApplicationLogger::GetMasterLogger();
  VxApplicationLogger::RegisterMasterLogger(&master);
  reader.LogErrorsToApplicationLogger();
  TextReader clean("");
  clean.LogErrorsToApplicationLogger();
  VxApplicationLogger::RegisterMasterLogger(previous);
  // One heading with count and name, then a line per error with the line number padded to six
  // digits. The reader without errors adds nothing, not even a heading.
  EXPECT_EQ(sink.lines,
            (std::vector<std::string>{
                "2: 3 Read Error(s) in memory.txt:", "2: - Line: 000003, Status: ParserErrorNotSpecifiedToken",
                "2: - Line: 000012, Status: ParserErrorNotSpecifiedToken",
                "2: - Line: 000013, Status: ParserErrorStream, count larger than the file"}));
}

TEST(VxReader, ObjectIdAndName) {
  struct Case {
    unsigned int id;
    const char* name;
    const char* written;
    const char* readName;
  };
  const Case cases[] = {
      {17, "P17", "   17 \"P17\"", "P17"},
      {123456, "P", " 123456 \"P\"", "P"},
      {0, "", "    0 \"\"", ""},
      {2147483648u, "big", " 2147483648 \"big\"", "big"},
      {4294967295u, "max", " 4294967295 \"max\"", "max"},
      {5, "a \"q\"\nb", "    5 \"a 'q' b\"", "a 'q' b"},
  };
  struct Holder : LinkHdl {
    VxObject object;
    int LnkHdlRead(void* arg) { return object.Read(static_cast<VxReaderObject*>(arg)); }
  };
  // A round trip: what Write produces is put into a block and read back. Two ids lie above the
  // largest int and must survive as unsigned.
  for (const Case& c : cases) {
    VxObject source(c.id, String(c.name));
    std::ostringstream os;
    source.Write(os);
    // The id takes at least five places and has at least one blank before it: 17 becomes "   17",
    // 123456 becomes " 123456". Inside the name, double quotes turn into single ones and a line
    // break into a blank, as the reader would otherwise end the string there; such a name comes
    // back changed.
    EXPECT_EQ(os.str(), c.written);
    TextReader reader("OBJ {" + os.str() + " }");
    Holder h;
    VxReaderObject ro("OBJ", Link(&h, &Holder::LnkHdlRead));
    reader.RegisterObject(ro);
    reader.DoProcess(true);
    EXPECT_EQ(reader.GetReadErrorCount(), 0) << c.written;
    EXPECT_EQ(h.object.GetId(), c.id);
    EXPECT_STREQ(h.object.GetName(), c.readName);
  }
  // A word in place of the name: the id is set, the name stays.
  TextReader reader("OBJ { 7 word }");
  Holder h;
  h.object.SetName(String("old"));
  VxReaderObject ro("OBJ", Link(&h, &Holder::LnkHdlRead));
  reader.RegisterObject(ro);
  reader.DoProcess(true);
  // The id is stored before the name is looked at, so an object can be left half updated after an
  // error: 7 is new, "old" is not.
  EXPECT_EQ(Errors(reader), "5@1");
  EXPECT_EQ(h.object.GetId(), 7u);
  EXPECT_STREQ(h.object.GetName(), "old");
}

// Blocks whose reading fails inside: PHOTO blocks nest and hold ID (int) and
// NAME; VALUES reads three numbers itself.
struct Nested : LinkHdl {
  String name;
  int count = 0;
  std::vector<std::string> photoNames;
  std::vector<double> values;
  int goOn = 0;

  // Registers the PHOTO handler again inside each photo, so blocks may nest to any depth. The
  // pointers belong to the calling LnkHdlPhoto, whose locals live until its DoProcess returns.
  void RegisterPhotoKeywords(VxReaderObject* o, int* id, String* photoName) {
    VxReaderObject objects[] = {VxReaderObject("ID", id), VxReaderObject("NAME", photoName),
                                VxReaderObject("PHOTO", Link(this, &Nested::LnkHdlPhoto)),
                                VxReaderObject("VALUES", Link(this, &Nested::LnkHdlValues))};
    for (VxReaderObject& object : objects) o->RegisterObject(object);
  }
  int LnkHdlPhoto(void* arg) {
    auto* o = static_cast<VxReaderObject*>(arg);
    // Each nesting level has its own id and name, so an inner photo can't overwrite the values of
    // the one around it.
    int id = 0;
    String photoName;
    RegisterPhotoKeywords(o, &id, &photoName);
    o->DoProcess();
    // Runs after the block was read, also when an error cut it short. Inner photos therefore come
    // before outer ones, and a photo that failed before its NAME adds an empty entry.
    photoNames.push_back(photoName.chars());
    return 1;
  }
  int LnkHdlValues(void* arg) {
    VxStreamParser sp = static_cast<VxReaderObject*>(arg)->GetStreamParser();
    // After the third number the closing brace is current. In "1 x 3" the second pass throws on x,
    // with 1 already stored.
    for (int i = 0; i < 3; ++i) {
      values.push_back(sp.GetParser()->GetTokenNumber());
      sp.Advance();
    }
    return 1;
  }
  int LnkHdlGoOn(void*) { return goOn; }
};

TEST(VxReader, ErrorInsideABlockLeavesTheEnclosingLevelInStep) {
  struct Case {
    const char* what;
    const char* text;
    int goOn;
    const char* errors;
    const char* name;  // the top level's NAME
    int count;
    const char* photoNames;
  };
  // An error inside PHOTO ends just the DoProcess that its handler called. The rest of the block,
  // nested braces included, is skipped, so COUNT 3 is still read at the top level with goOn 0.
  // VALUES reads its tokens itself, so its error reaches the top level's DoProcess, and there goOn
  // 0 stops everything. In the two-level case the inner photo gives up at 1.5 and adds an empty
  // name, while the outer one goes on to "mid": ",mid,".
  const Case cases[] = {
      {"wrong value in a block", "NAME \"outer\" PHOTO { ID \"oops\" NAME \"inner\" } COUNT 3", 0, "5@1", "outer", 3,
       ","},
      {"the same, reading goes on in the block", "NAME \"outer\" PHOTO { ID \"oops\" NAME \"inner\" } COUNT 3", 1,
       "5@1", "outer", 3, "inner,"},
      {"two levels deep", "PHOTO {\n  PHOTO {\n    ID 1.5\n    NAME \"x\" }\n  NAME \"mid\" }\nNAME \"top\"\nCOUNT 4",
       0, "5@3", "top", 4, ",mid,"},
      {"unterminated string", "PHOTO { ID 1 NAME \"open\n NAME \"x\" }\nCOUNT 5\nNAME \"after\"", 0, "3@1", "after", 5,
       ","},
      {"nested block passed over", "PHOTO { ID x PHOTO { NAME \"n\" } NAME \"p\" }\nNAME \"after\"", 0, "5@1", "after",
       0, ","},
      {"handler that reads values fails", "VALUES { 1 x 3 }\nCOUNT 6 NAME \"after\"", 1, "5@1", "after", 6, ""},
      {"handler that reads values fails, reading stops", "VALUES { 1 x 3 }\nCOUNT 6", 0, "5@1", "", 0, ""},
      {"cut inside the block", "PHOTO { ID x NAME", 0, "5@1 1@1", "", 0, ","},
      {"typed value in braces", "PHOTO { ID { 7 } NAME \"p\" } COUNT 8", 0, "", "", 8, "p,"},
  };
  for (const Case& c : cases) {
    TextReader reader(c.text);
    Nested h;
    h.goOn = c.goOn;
    VxReaderObject top[] = {VxReaderObject("NAME", &h.name), VxReaderObject("COUNT", &h.count),
                            VxReaderObject("PHOTO", Link(&h, &Nested::LnkHdlPhoto)),
                            VxReaderObject("VALUES", Link(&h, &Nested::LnkHdlValues))};
    for (VxReaderObject& o : top) reader.RegisterObject(o);
    reader.SetParserErrorHdl(Link(&h, &Nested::LnkHdlGoOn));
    reader.DoProcess(true);
    EXPECT_EQ(Errors(reader), c.errors) << c.what;
    EXPECT_STREQ(h.name, c.name) << c.what;
    EXPECT_EQ(h.count, c.count) << c.what;
    std::string names;
    for (const std::string& n : h.photoNames) names += n + ",";
    EXPECT_EQ(names, c.photoNames) << c.what;
  }
}

// An element handler that registers the element's keywords and reads them
// with DoProcess, as the readers of cameras, settings and orthophotos do.
struct Elements : LinkHdl {
  struct Element {
    int id = 0;
    double focal = 0;
  };
  std::vector<std::unique_ptr<Element>> stored;
  int LnkHdlElement(void* arg) {
    auto* o = static_cast<VxReaderObject*>(arg);
    // Owned here until it is stored, so it is freed if DoProcess throws. FOCAL is written straight
    // into it; moving the pointer into the list later does not change its address.
    auto element = std::make_unique<Element>();
    int id = 0;
    VxReaderObject objects[] = {VxReaderObject("ID", &id), VxReaderObject("FOCAL", &element->focal)};
    for (VxReaderObject& object : objects) o->RegisterObject(object);
    // If no block follows the keyword, this call does not return normally, so the lines below are
    // passed over and no empty element is stored.
    o->DoProcess();
    element->id = id;
    stored.push_back(std::move(element));
    return 1;
  }
  int LnkHdlGoOn(void*) { return 1; }
};

TEST(VxReader, ElementKeywordWithoutABlockReadsNothing) {
  struct Case {
    const char* what;
    const char* text;
    const char* errors;
    const char* stored;  // id:focal of the stored elements
  };
  // The ID and FOCAL behind a CAMERA without an opening brace must not be taken as its contents.
  // They are passed over as unregistered keywords of the top level, which leaves one error per
  // case, and a proper CAMERA block before or after is still stored.
  const Case cases[] = {
      {"value without braces", "CAMERA ID 4 FOCAL 1 }\nFOCAL 5\nID 6", "5@1", ""},
      {"after a good element", "CAMERA { ID 1 FOCAL 2 }\nCAMERA ID 4 FOCAL 1 }\nFOCAL 5", "5@2", "1:2 "},
      {"before a good element", "CAMERA FOCAL 9\nCAMERA { ID 3 FOCAL 7 }\nID 8 FOCAL 8", "5@1", "3:7 "},
      {"a number as the value", "CAMERA 12 CAMERA { ID 2 FOCAL 3 }", "5@1", "2:3 "},
  };
  for (const Case& c : cases) {
    TextReader reader(c.text);
    Elements h;
    VxReaderObject camera("CAMERA", Link(&h, &Elements::LnkHdlElement));
    reader.RegisterObject(camera);
    reader.SetParserErrorHdl(Link(&h, &Elements::LnkHdlGoOn));
    reader.DoProcess(true);
    EXPECT_EQ(Errors(reader), c.errors) << c.what;
    std::string stored;
    for (const auto& e : h.stored)
      stored += std::to_string(e->id) + ":" + std::to_string(static_cast<int>(e->focal)) + " ";
    // The focal value is cut to an int to keep the expected text short: id 1 with focal 2 gives
    // "1:2 ".
    EXPECT_EQ(stored, c.stored) << c.what;
  }
}

}  // namespace
