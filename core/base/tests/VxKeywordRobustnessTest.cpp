// Broken and random input through the tokenizer and the keyword reader: no
// crash, no hang, no leak (run under the sanitizer build), every problem
// reported as a status.

#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The order matters: the first sample is the one whose values are checked in detail, and the
// mutation test keeps these three in the first slots of its corpus.
const char* const kSamples[] = {
    "; VEXAMETRIC 10 project\n"
    "VERSION     5\n"
    "PROJECT  {\n"
    "    NAME        \"Fassade Nord\"\n"
    "    SCALE       1.25e-3\n"
    "    PHOTO  {   12 \"front\" }\n"
    "    PHOTO  {   13 \"left wall\" }\n"
    "    CAMERA {\n"
    "        ID          4\n"
    "        FOCAL       35.000125\n"
    "    }\n"
    "    VALUES {  5 1 2 3 4.5 -6e-7 }\n"
    "    COMMENT  \"a ; b { c }\"\n"
    "}\n"
    "R { R { R { SCALE 1 } } }\n",

    "POINTS {\n"
    "  COUNT 3\n"
    "  VALUES { 3 1.0 2.0 3.0 }\n"
    "  PHOTO { 4294967295 \"max\" } PHOTO { 0 \"\" }\n"
    "}\r\n"
    "UNKNOWN { { nested } deeper { 1 2 } }\r\n"
    "FLAG 1 ! comment\r\n",

    "VALUES { 2 7 8 } COUNT -1 SCALE 12 NAME \"x\" CAMERA { ID 2 FOCAL 50 }\n",
};

// Handlers of the sample format; every one of them reads through the parser
// as real element readers do.
struct Handlers : LinkHdl {
  int version = 0;
  int count = 0;
  int flag = 0;
  int id = 0;
  double scale = 0.0;
  double focal = 0.0;
  String name;
  String comment;
  std::vector<double> values;
  std::vector<VxObject> photos;
  int goOn = 0;

  void RegisterBlockKeywords(VxReaderObject* o) {
    VxReaderObject objects[] = {
        VxReaderObject("NAME", &name),
        VxReaderObject("SCALE", &scale),
        VxReaderObject("COUNT", &count),
        VxReaderObject("PHOTO", Link(this, &Handlers::LnkHdlPhoto)),
        VxReaderObject("CAMERA", Link(this, &Handlers::LnkHdlCamera)),
        VxReaderObject("VALUES", Link(this, &Handlers::LnkHdlValues)),
        VxReaderObject("COMMENT", &comment),
        VxReaderObject("R", Link(this, &Handlers::LnkHdlRecursive)),
    };
    for (VxReaderObject& object : objects) o->RegisterObject(object);
  }

  // Registers the keywords for the inside of the block and processes it. As "R" is among them, a
  // nested "R" leads back here through LnkHdlRecursive, so the call stack grows with the nesting
  // of the input.
  int LnkHdlProject(void* arg) {
    auto* o = static_cast<VxReaderObject*>(arg);
    RegisterBlockKeywords(o);
    return o->DoProcess();
  }
  int LnkHdlRecursive(void* arg) { return LnkHdlProject(arg); }
  int LnkHdlPhoto(void* arg) {
    VxObject photo;
    photo.Read(static_cast<VxReaderObject*>(arg));
    // Keeps memory bounded for input with very many photos; further ones are still parsed, so the
    // parser moves on as usual, but they are not stored.
    if (photos.size() < 1000) photos.push_back(photo);
    return 1;
  }
  int LnkHdlCamera(void* arg) {
    auto* o = static_cast<VxReaderObject*>(arg);
    VxReaderObject idObject("ID", &id), focalObject("FOCAL", &focal);
    o->RegisterObject(idObject);
    o->RegisterObject(focalObject);
    return o->DoProcess();
  }
  // A count, then that many numbers: checked before anything is reserved.
  int LnkHdlValues(void* arg) {
    const VxStreamParser sp = static_cast<VxReaderObject*>(arg)->GetStreamParser();
    // On entry the current token is already the count, so nothing is skipped first.
    const int n = sp.GetParser()->GetTokenInt();
    // Has to come before the cast in reserve: a count of -5 would turn into a huge size there.
    sp.CheckCount(n);
    values.clear();
    values.reserve(static_cast<size_t>(n));
    // Moves from the count to the first number. Each pass then reads one number and advances, so
    // for "2 7 8 }" the parser ends on the "}".
    sp.Advance();
    for (int k = 0; k < n; ++k) {
      values.push_back(sp.GetParser()->GetTokenNumber());
      sp.Advance();
    }
    return 1;
  }
  int LnkHdlAll(void* arg) {
    static_cast<VxReaderObject*>(arg)->GetStreamParser().GetParser()->GetToken();
    return 1;
  }
  // The answer to a reported error; the tests set it to 1 where reading should go on afterwards.
  int LnkHdlGoOn(void*) { return goOn; }
};

void RegisterTop(VxReader& reader, Handlers& h) {
  VxReaderObject top[] = {
      VxReaderObject("VERSION", &h.version),
      VxReaderObject("FLAG", &h.flag),
      VxReaderObject("PROJECT", Link(&h, &Handlers::LnkHdlProject)),
      VxReaderObject("POINTS", Link(&h, &Handlers::LnkHdlProject)),
      VxReaderObject("VALUES", Link(&h, &Handlers::LnkHdlValues)),
      VxReaderObject("R", Link(&h, &Handlers::LnkHdlRecursive)),
  };
  for (VxReaderObject& o : top) reader.RegisterObject(o);
}

// The low three bits of variant choose the mode: 1 goes on after errors, 2 adds a catch-all
// handler to the keywords, 4 uses the catch-all alone in simple mode. Variant 5, for example, is
// simple mode that goes on after errors; with 4 set, bit 2 has no effect.
void ReadAll(const std::string& text, int variant) {
  TextReader reader(text, "fuzz.txt");
  Handlers h;
  h.goOn = variant & 1;
  if (variant & 4) {
    VxReaderObject all(Link(&h, &Handlers::LnkHdlAll));
    reader.RegisterObject(all);
    reader.SetSimpleMode(true);
  } else {
    RegisterTop(reader, h);
    if (variant & 2) {
      VxReaderObject all(Link(&h, &Handlers::LnkHdlAll));
      reader.RegisterObject(all);
    }
  }
  reader.SetParserErrorHdl(Link(&h, &Handlers::LnkHdlGoOn));
  reader.DoProcess(true);
  reader.DoProcess(true);  // after the end: returns at once
  for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next()) {
    // These assertions return only from this helper, so the calling test has to look for a fatal
    // failure itself.
    ASSERT_GE(e->GetStatus(), ParserStatusOK);
    ASSERT_LE(e->GetStatus(), ParserErrorNotSpecifiedToken);
    ASSERT_GE(e->GetLine(), 0);
  }
}

// Tokenizes to the end; every call makes progress, so the number of calls is
// bounded by the input size.
void TokenizeAll(const std::string& text) {
  std::istringstream in(text);
  VxParser parser;
  // The constant leaves room for short texts; an empty one still needs a call that reports the
  // end.
  const size_t bound = 2 * text.size() + 10;
  for (size_t calls = 0;; ++calls) {
    ASSERT_LE(calls, bound) << "tokenizer makes no progress";
    try {
      parser.ParseForToken(in);
      if (parser.GetToken().GetType() == VxTokenEOF) break;
      ASSERT_NE(parser.GetToken().GetString(), nullptr);
    } catch (const VxParserStatus& s) {
      // A stream error ends the loop like the end of the text. After other errors the loop
      // continues, which also tests that the tokenizer moves past the bad spot.
      if (s.GetStatus() == ParserErrorStream) break;
      ASSERT_GE(s.GetStatus(), ParserErrorUnterminatedString);
    }
  }
}

std::string Mutate(std::mt19937& rng, std::string s) {
  static const char special[] = "{}\";!\n\r\t 0123456789.eE-+ABZaz_\0\xFF\xC3";
  // Gives 0 to n - 1, so n must be at least 1: for 0, n - 1 would wrap to the largest size. This
  // is why the edits below test for an empty string or pass size() + 1.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const int edits = 1 + static_cast<int>(pick(8));
  for (int e = 0; e < edits; ++e) {
    switch (pick(7)) {
      case 0:  // flip a byte
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
        break;
      case 1:  // insert a meaningful character
        // Subtracting 1 leaves out only the terminating zero; the zero byte inside the list can
        // still be picked.
        s.insert(s.begin() + static_cast<long>(pick(s.size() + 1)), special[pick(sizeof special - 1)]);
        break;
      case 2:  // delete a range
        if (!s.empty()) {
          const size_t at = pick(s.size());
          // Removes at most 16 bytes and never more than remain: at the last byte the choice is 0
          // or 1.
          s.erase(at, pick(std::min<size_t>(16, s.size() - at) + 1));
        }
        break;
      case 3:  // cut off
        s.resize(pick(s.size() + 1));
        break;
      case 4: {  // duplicate a range
        if (s.empty()) break;
        const size_t at = pick(s.size());
        // Asks for 1 to 64 bytes; substr shortens the piece at the end of the string.
        const std::string chunk = s.substr(at, pick(64) + 1);
        s.insert(pick(s.size() + 1), chunk);
        break;
      }
      case 5:  // a very long line now and then
        // One in 50 of these edits inserts 8500 to 8539 characters without a line end.
        if (pick(50) == 0) s.insert(pick(s.size() + 1), std::string(8500 + pick(40), 'x'));
        break;
      default:  // deep or broken nesting
        s.insert(pick(s.size() + 1), std::string(pick(40), pick(2) ? '{' : '}'));
        break;
    }
  }
  return s;
}

TEST(VxKeywordRobustness, SamplesAreReadCleanly) {
  for (const char* sample : kSamples) {
    TextReader reader(sample, "fuzz.txt");
    Handlers h;
    RegisterTop(reader, h);
    reader.DoProcess(true);
    // Compares the pointers, not the texts, to recognise the first sample.
    if (sample == kSamples[0]) {
      EXPECT_EQ(reader.GetReadErrorCount(), 0);
      EXPECT_EQ(h.version, 5);
      EXPECT_STREQ(h.name, "Fassade Nord");
      EXPECT_EQ(h.photos.size(), 2u);
      // The leading 5 in the sample is the count and not a value.
      EXPECT_EQ(h.values, (std::vector<double>{1, 2, 3, 4.5, -6e-7}));
      EXPECT_EQ(h.focal, 35.000125);
      // Inside quotes, the semicolon starts no comment and the braces open no block.
      EXPECT_STREQ(h.comment, "a ; b { c }");
    }
  }
}

TEST(VxKeywordRobustness, ImpossibleCountIsAnError) {
  TextReader reader("VALUES { 2000000000 1 2 }\nVALUES { -5 }\nVALUES { 2 7 8 }", "fuzz.txt");
  Handlers h;
  h.goOn = 1;
  VxReaderObject values("VALUES", Link(&h, &Handlers::LnkHdlValues));
  reader.RegisterObject(values);
  reader.SetParserErrorHdl(Link(&h, &Handlers::LnkHdlGoOn));
  reader.DoProcess(true);
  std::string errors;
  for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next())
    errors += std::to_string(e->GetStatus()) + "@" + std::to_string(e->GetLine()) + " ";
  // A count larger than the file is a stream error that says so; reading
  // goes on after its block. The rest of each broken block is passed over.
  EXPECT_EQ(errors, "2@1 4@2 ");
  EXPECT_EQ(reader.GetReaderErrorList().First()->GetDetail(), ParserDetailCountBeyondInput);
  // These values come from the third block, so reading found its way back after two broken ones.
  EXPECT_EQ(h.values, (std::vector<double>{7, 8}));
}

TEST(VxKeywordRobustness, DeepNestingIsPassedOver) {
  struct Case {
    const char* what;
    const char* closing;  // what follows 20,000 nested "R {"
    const char* errors;
  };
  std::string closing;
  // 20 lines of 1000 braces close exactly the 20,000 open blocks; oneLine holds the same number in
  // a single line, which gives a stream error instead.
  for (int k = 0; k < 20; ++k) closing += std::string(1000, '}') + "\n";
  const std::string oneLine(20000, '}');
  const Case cases[] = {
      {"balanced", closing.c_str(), "0"},
      {"cut off", "", "0 1"},
      {"closing line too long", oneLine.c_str(), "0 2"},
  };
  for (const Case& c : cases) {
    std::string text;
    // Breaks the line after 400 blocks, so the opening part has 50 lines of 1600 characters and
    // only the closing part can be too long.
    for (int k = 0; k < 20000; ++k) text += (k % 400 == 399) ? "R {\n" : "R { ";
    text += c.closing;
    TextReader reader(text, "fuzz.txt");
    Handlers h;
    VxReaderObject r("R", Link(&h, &Handlers::LnkHdlRecursive));
    reader.RegisterObject(r);
    reader.DoProcess(true);
    // One skipped block at the nesting limit, then the end of the file.
    std::string errors;
    for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next())
      errors += (errors.empty() ? "" : " ") + std::to_string(e->GetStatus());
    EXPECT_EQ(errors, c.errors) << c.what;
  }
}

TEST(VxKeywordRobustness, MutatedAndRandomInputs) {
  // The fixed seed repeats the same inputs on each run of a build, so the input number in a
  // failure message is enough to find the case again.
  std::mt19937 rng(6u);
  std::vector<std::string> corpus(std::begin(kSamples), std::end(kSamples));
  int inputs = 0;
  for (; inputs < 60000; ++inputs) {
    std::string text = Mutate(rng, corpus[inputs % corpus.size()]);
    TokenizeAll(text);
    // The running number serves as the variant, so successive inputs step through all eight modes.
    ReadAll(text, inputs);
    if (testing::Test::HasFatalFailure()) FAIL() << "input " << inputs << ":\n" << text;
    // Mutations of mutations reach further; keep the corpus small.
    if (inputs % 97 == 0 && text.size() < 4096) {
      // Grows the corpus to 64 texts. After that, 3 + inputs % 61 gives slots 3 to 63, so the
      // original samples in slots 0 to 2 are never overwritten.
      if (corpus.size() < 64)
        corpus.push_back(text);
      else
        corpus[3 + inputs % 61] = text;
    }
  }
  std::uniform_int_distribution<int> byte(0, 255), length(0, 300), alphabet(0, 1);
  static const char tokenBytes[] = "{}\";! \n\r\t0123456789.eE-+ABCabc";
  // Continues from 60000, so 40,000 random texts follow, about half of them built only from bytes
  // that matter to the tokenizer.
  for (; inputs < 100000; ++inputs) {
    std::string text(static_cast<size_t>(length(rng)), '\0');
    const bool tokenish = alphabet(rng) == 1;
    for (char& c : text)
      c = tokenish ? tokenBytes[static_cast<size_t>(byte(rng)) % (sizeof tokenBytes - 1)]
                   : static_cast<char>(byte(rng));
    TokenizeAll(text);
    ReadAll(text, inputs);
    if (testing::Test::HasFatalFailure()) FAIL() << "input " << inputs;
  }
  EXPECT_EQ(inputs, 100000);
}

}  // namespace
