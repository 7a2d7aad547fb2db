// Réseau transformations: the two text forms, unknown types, copies.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/model/VxReseauTrafo.h"

namespace {

// Reads PRERESEAU (older form) and PRERESTRAFO (current form) blocks into
// one transformation, then AFTER.
struct Block : LinkHdl {
  // Both handlers fill this one object, and it is not reset between calls of Read. The test of
  // unknown types relies on that to see which old values survive.
  VxReseauTrafo trafo;
  // Set by the keyword behind the block. The right value shows that the handler stopped at the
  // closing brace and left the reader in step.
  int after = 0;
  int OnOld(void* o) { return trafo.ReadV50(static_cast<VxReaderObject*>(o)); }
  int OnNew(void* o) { return trafo.Read(static_cast<VxReaderObject*>(o)); }
  // Each call has a reader of its own, so the error count covers this text only. The keywords must
  // be registered before DoProcess, which calls the linked handlers as it meets their blocks.
  int Read(const std::string& text) {
    TextReader reader(text, "trafo.txt");
    VxReaderObject oldForm("PRERESEAU", Link(this, &Block::OnOld));
    VxReaderObject newForm("PRERESTRAFO", Link(this, &Block::OnNew));
    VxReaderObject tail("AFTER", &after);
    reader.RegisterObject(oldForm);
    reader.RegisterObject(newForm);
    reader.RegisterObject(tail);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
  }
};

}  // namespace

TEST(VxReseauTrafo, OlderAndCurrentForm) {
  Block b;
  // The type number depends on the form: 2 is Helmert with four coefficients here, but affine with
  // six in the current form below. Only the older form carries a name at the end.
  EXPECT_EQ(b.Read("PRERESEAU { 2 1.0 0.0 0.0 1.0 \"alt\" }\nAFTER 5"), 0);
  EXPECT_EQ(b.trafo.GetType(), VxTrafo2DHelmert);
  EXPECT_EQ(std::string(b.trafo.GetName().chars()), "alt");
  EXPECT_EQ(b.trafo.GetCoefficient(0), 1.0);
  EXPECT_EQ(b.trafo.GetCoefficient(3), 1.0);
  EXPECT_EQ(b.after, 5);

  Block c;
  EXPECT_EQ(c.Read("PRERESTRAFO { 2 1 0 0 0 1 0 }\nAFTER 6"), 0);
  EXPECT_EQ(c.trafo.GetType(), VxTrafo2DAffin);
  EXPECT_EQ(c.trafo.GetCoefficient(0), 1.0);
  EXPECT_EQ(c.trafo.GetCoefficient(4), 1.0);
  EXPECT_EQ(c.trafo.GetCoefficient(5), 0.0);
  EXPECT_EQ(c.after, 6);
  // Each row is a constant, a factor for x and one for y. With 1 0 0 and 0 1 0 the point (2, 3)
  // gives x = 1 + 0 + 0 = 1 and y = 0 + 1 * 2 + 0 = 2. Transform changes the values in place.
  double x = 2.0, y = 3.0;
  EXPECT_TRUE(c.trafo.Transform(&x, &y));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);

  // What Write gives, Read takes back.
  std::ostringstream os;
  // Write gives only the content of the block, so keyword and braces are added here.
  os << "PRERESTRAFO {";
  b.trafo.Write(os);
  os << "}";
  Block d;
  EXPECT_EQ(d.Read(os.str()), 0);
  EXPECT_EQ(d.trafo.GetType(), VxTrafo2DHelmert);
  EXPECT_EQ(d.trafo.GetCoefficient(3), 1.0);
}

TEST(VxReseauTrafo, UnknownTypeAndCode) {
  Block b;
  // Type 3 is projective with eight coefficients. The values 1 to 8 are all different, so a later
  // change to one of them would show.
  EXPECT_EQ(b.Read("PRERESTRAFO { 3 1 2 3 4 5 6 7 8 }"), 0);
  ASSERT_EQ(b.trafo.GetType(), VxTrafo2DProjektiv);
  // The older form keeps the previous type and reads no coefficient.
  EXPECT_EQ(b.Read("PRERESEAU { 7 \"odd\" }"), 0);
  EXPECT_EQ(b.trafo.GetType(), VxTrafo2DProjektiv);
  EXPECT_EQ(b.trafo.GetCoefficient(7), 8.0);
  EXPECT_EQ(std::string(b.trafo.GetName().chars()), "odd");
  // The current form stores the type read.
  EXPECT_EQ(b.Read("PRERESTRAFO { 9 }"), 0);
  EXPECT_EQ(static_cast<int>(b.trafo.GetType()), 9);
  // Still the 1 from the first block: with an unknown type no coefficient is read, so the old ones
  // stay beside the new type number.
  EXPECT_EQ(b.trafo.GetCoefficient(0), 1.0);
  // A number where the older form's name belongs is a read error.
  Block c;
  // Type 2 takes the four numbers 1 0 0 1, and the last 2 then stands where the quoted name should
  // be.
  EXPECT_EQ(c.Read("PRERESEAU { 2 1 0 0 1 2 }"), 1);
}

TEST(VxReseauTrafo, CopyAndAssignment) {
  VxReseauTrafo source;
  Block b;
  b.Read("PRERESEAU { 1 1 2 3 4 5 6 \"src\" }");
  source = b.trafo;
  source.SetId(7);
  // Set by hand because assignment does not carry the name over, as the target below shows.
  source.SetName(String("src"));

  // The copy constructor takes type and coefficients but starts with id 0 and no name. Assignment
  // differs: it takes the id too and leaves the target's own name.
  VxReseauTrafo copy(source);
  EXPECT_EQ(copy.GetId(), 0u);
  EXPECT_EQ(copy.GetName().length(), 0u);
  EXPECT_EQ(copy.GetType(), VxTrafo2DAffin);
  EXPECT_EQ(copy.GetCoefficient(5), 6.0);

  VxReseauTrafo target;
  target.SetName(String("mine"));
  target = source;
  EXPECT_EQ(target.GetId(), 7u);
  EXPECT_EQ(std::string(target.GetName().chars()), "mine");
  EXPECT_EQ(target.GetType(), VxTrafo2DAffin);
  EXPECT_EQ(target.GetCoefficient(2), 3.0);

  // The cast picks the constructor from the base class, which takes the transformation only.
  VxReseauTrafo fromPlain(static_cast<const VxTrafo2d&>(source));
  EXPECT_EQ(fromPlain.GetId(), 0u);
  EXPECT_EQ(fromPlain.GetType(), VxTrafo2DAffin);

  // Init leaves the values.
  target.Init();
  EXPECT_EQ(target.GetType(), VxTrafo2DAffin);
}
