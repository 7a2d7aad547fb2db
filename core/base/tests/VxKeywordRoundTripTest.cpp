// Random nested blocks of keywords, ints, doubles and strings are written with
// the writer manipulators and read back with the keyword reader.

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <locale>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Block() casts a drawn number to this type and leaves out 3 at the depth limit, so KBlock has to
// stay the last value.
enum Kind { KInt, KDouble, KString, KBlock };

struct Node {
  std::string keyword;
  Kind kind = KInt;
  int i = 0;
  double d = 0.0;
  std::string s;
  bool longBlock = false;
  std::vector<Node> children;
};

// What the reader delivered, in the shape of the model.
struct Result {
  // The reader gets the addresses of these members, so a Result must not move between registration
  // and the end of reading.
  int i = 0;
  double d = 0.0;
  String s;
  int blockCalls = 0;
  std::vector<Result> children;
};

class Generator {
 public:
  explicit Generator(unsigned seed) : m_Rng(seed) {}

  // Fills one block recursively. The outermost list has 0 to 12 entries and the inner ones 0 to 6,
  // so empty blocks occur too. Only depths 0 to 3 can draw KBlock, which makes depth 4 the deepest
  // list and ends the recursion.
  std::vector<Node> Block(int depth) {
    std::vector<Node> nodes(Pick(0, depth == 0 ? 12 : 6));
    for (size_t k = 0; k < nodes.size(); ++k) {
      Node& n = nodes[k];
      n.keyword = Keyword(k);
      const int kind = Pick(0, depth < 4 ? 3 : 2);
      n.kind = static_cast<Kind>(kind);
      switch (n.kind) {
        case KInt: n.i = Int(); break;
        case KDouble: n.d = Double(); break;
        case KString: n.s = Text(); break;
        case KBlock:
          n.longBlock = Pick(0, 1) == 1;
          n.children = Block(depth + 1);
          break;
      }
    }
    return nodes;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_Rng); }

  // Unique within its block: letters, digits and '_' after a first letter,
  // ending in the position so that no two are equal; at most 29 characters.
  std::string Keyword(size_t position) {
    // 52 letters for indices 0 to 51, and below 37 characters for 0 to 36; Pick() includes both
    // ends, so a changed table needs its bound changed as well.
    static const char first[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static const char rest[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
    std::string k(1, first[Pick(0, 51)]);
    const int len = Pick(0, 20);
    for (int c = 0; c < len; ++c) k += rest[Pick(0, 36)];
    k += "_" + std::to_string(position);
    return k;
  }

  int Int() {
    switch (Pick(0, 3)) {
      case 0: return Pick(-10, 10);
      // The smallest int is written as a subtraction because 2147483648 does not fit an int
      // literal.
      case 1: return Pick(-2147483647 - 1, 2147483647);
      case 2: return Pick(0, 1) ? 2147483647 : -2147483647 - 1;
      default: return Pick(-100000, 100000);
    }
  }

  double Double() {
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    switch (Pick(0, 4)) {
      case 0: return 0.0;
      case 1: return mantissa(m_Rng);
      // Stays finite: the largest magnitude is about 10 * 1e300 = 1e301, below the double limit of
      // about 1.8e308.
      case 2: return mantissa(m_Rng) * std::pow(10.0, Pick(-300, 300));
      case 3: return static_cast<double>(Pick(-2000000000, 2000000000)) * 1000.0;  // integral, beyond int
      // At most three decimals: 1.2345678 becomes 1234568 / 1000 = 1234.568.
      default: return std::round(mantissa(m_Rng) * 1e6) / 1e3;
    }
  }

  std::string Text() {
    static const char* fragments[] = {
        "a", "Z", "0", " ",   "\t", ";", "!", "{", "}", "\"", "\n", "\r", "\xC3\xBC", "\xE2\x82\xAC", "C:\\dir\\f.txt",
        "'", "/", "-", "1.5", "e5"};
    std::string s;
    const int n = Pick(0, 12);
    // Whole fragments are appended, so multi-byte characters stay in one piece and the text
    // remains valid UTF-8.
    for (int c = 0; c < n; ++c) s += fragments[Pick(0, 19)];
    return s;
  }

  std::mt19937 m_Rng;
};

void Write(std::ostream& os, const std::vector<Node>& nodes) {
  for (const Node& n : nodes) {
    os << s12 << n.keyword;
    switch (n.kind) {
      case KInt: os << w4 << n.i; break;
      case KDouble: os << p16 << w19 << n.d; break;
      case KString: os << w4 << VxQuoted(n.s); break;
      case KBlock:
        // Both block forms carry the same children and must read back alike.
        if (n.longBlock) {
          os << w4 << VxBeginBlockNL;
          Write(os, n.children);
          os << VxEndBlockNL;
        } else {
          os << w4 << VxBeginBlock;
          Write(os, n.children);
          os << VxEndBlock;
        }
        break;
    }
    os << Vxendl;
  }
}

// Registers the keywords of one block; a block keyword gets a handler that
// registers its own children and lets the reader process the block.
struct BlockHandler : LinkHdl {
  const std::vector<Node>* nodes = nullptr;
  std::vector<Result>* results = nullptr;
  int* calls = nullptr;

  // Ties each node's keyword to the matching member of its Result. handlers is a deque because
  // each link is made with the address of its element, and emplace_back on a deque leaves existing
  // elements in place; a vector could move them.
  void Register(VxReader* reader, VxReaderObject* parent, std::deque<BlockHandler>& handlers) {
    // Sized before any address is taken, since a later resize could move the elements the reader
    // writes to.
    results->resize(nodes->size());
    for (size_t k = 0; k < nodes->size(); ++k) {
      const Node& n = (*nodes)[k];
      Result& r = (*results)[k];
      std::unique_ptr<VxReaderObject> object;
      switch (n.kind) {
        case KInt: object = std::make_unique<VxReaderObject>(n.keyword.c_str(), &r.i); break;
        case KDouble: object = std::make_unique<VxReaderObject>(n.keyword.c_str(), &r.d); break;
        case KString: object = std::make_unique<VxReaderObject>(n.keyword.c_str(), &r.s); break;
        case KBlock: {
          BlockHandler& h = handlers.emplace_back();
          h.nodes = &n.children;
          h.results = &r.children;
          h.calls = &r.blockCalls;
          object = std::make_unique<VxReaderObject>(n.keyword.c_str(), Link(&h, &BlockHandler::LnkHdlBlock));
          break;
        }
      }
      if (parent)
        parent->RegisterObject(*object);
      else
        reader->RegisterObject(*object);
    }
  }

  // Runs when the reader meets the block's keyword. The children are registered under the object
  // before DoProcess() reads the content, and the local handlers outlive that call; inner blocks
  // come back here through their own handler.
  int LnkHdlBlock(void* arg) {
    auto* object = static_cast<VxReaderObject*>(arg);
    ++*calls;
    std::deque<BlockHandler> handlers;
    Register(object->GetReader(), object, handlers);
    return object->DoProcess();
  }
};

// The value a double has after 16 significant digits. 17 may be needed to restore it exactly:
// 0.30000000000000004 turns into 0.3, so comparing with the original would fail.
double Reparsed16(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16g", d);
  return std::strtod(buf, nullptr);
}

void Compare(const std::vector<Node>& nodes, const std::vector<Result>& results, const std::string& path,
             int* mismatches) {
  ASSERT_EQ(nodes.size(), results.size());
  for (size_t k = 0; k < nodes.size(); ++k) {
    const Node& n = nodes[k];
    const Result& r = results[k];
    const std::string where = path + "/" + n.keyword;
    switch (n.kind) {
      case KInt:
        EXPECT_EQ(r.i, n.i) << where;
        // Counted besides the EXPECT so that the caller can stop at the first trial with a wrong
        // value and print its text.
        if (r.i != n.i) ++*mismatches;
        break;
      case KDouble:
        EXPECT_EQ(r.d, Reparsed16(n.d)) << where << " " << n.d;
        if (r.d != Reparsed16(n.d)) ++*mismatches;
        break;
      case KString:
        EXPECT_EQ(std::string(r.s.chars()), VxQuotableText(n.s.c_str())) << where;
        if (std::string(r.s.chars()) != VxQuotableText(n.s.c_str())) ++*mismatches;
        break;
      case KBlock:
        EXPECT_EQ(r.blockCalls, 1) << where;
        Compare(n.children, r.children, where, mismatches);
        break;
    }
  }
}

TEST(VxKeywordRoundTrip, RandomNestedBlocksReadBackEqual) {
  Generator gen(20240611u);
  for (int trial = 0; trial < 300; ++trial) {
    const std::vector<Node> model = gen.Block(0);
    std::ostringstream os;
    // Keeps the decimal point and digit grouping independent of the global locale.
    os.imbue(std::locale::classic());
    os << VxComment << "round trip " << trial << Vxendl;
    Write(os, model);

    TextReader reader(os.str(), "roundtrip.txt");
    std::vector<Result> results;
    int calls = 0;
    BlockHandler top;
    top.nodes = &model;
    top.results = &results;
    top.calls = &calls;
    std::deque<BlockHandler> handlers;
    top.Register(&reader, nullptr, handlers);
    reader.DoProcess(true);
    ASSERT_EQ(reader.GetReadErrorCount(), 0) << os.str();
    int mismatches = 0;
    Compare(model, results, "", &mismatches);
    ASSERT_EQ(mismatches, 0) << "trial " << trial << ":\n" << os.str();
  }
}

}  // namespace
