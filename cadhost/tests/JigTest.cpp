// Jigs fed from the input queue: "@drag" samples, a click, Enter, a cancel,
// a keyword, the transient graphics log, and a jig that throws.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// A circle about a fixed centre through the sampled point.
class RadiusJig : public AcEdJig {
 public:
  // The new circle belongs to no drawing yet, so the jig owns it until an append succeeds. With
  // withBase set, the sampler also passes the circle's centre as base point.
  explicit RadiusJig(bool withBase = false)
      : mCircle(new AcDbCircle({1, 1, 0}, AcGeVector3d::kZAxis, 1)), mWithBase(withBase) {
    setDispPrompt("Radius: ");
    setKeywordList("Spiegeln _ Mirror");
  }
  // After a successful append the circle belongs to the drawing and must not be deleted here.
  // Without one, the jig is still its owner and frees it.
  ~RadiusJig() override {
    if (!mAppended) delete mCircle;
  }
  DragStatus sampler() override {
    if (mThrow) throw std::logic_error("sampler broke");
    return mWithBase ? acquirePoint(mPoint, mCircle->center()) : acquirePoint(mPoint);
  }
  Adesk::Boolean update() override {
    // With the centre at 1,1,0, the sample 4,1,0 gives radius 3 and 1,3,0 gives radius 2.
    mCircle->setRadius(mPoint.distanceTo(mCircle->center()));
    return true;
  }
  AcDbEntity* entity() const override { return mCircle; }
  AcDbObjectId appendIt() {
    const AcDbObjectId id = append();
    // A null id means the append was refused. The flag then stays false and the destructor still
    // frees the circle.
    mAppended = !id.isNull();
    return id;
  }

  AcDbCircle* mCircle;
  AcGePoint3d mPoint;
  bool mWithBase;
  bool mThrow = false;
  bool mAppended = false;
};

class JigTest : public ::testing::Test {
 protected:
  void feed(const char* script) { t.editor().queue().appendScript(script); }
  cadhost::TestHost t;
};

TEST_F(JigTest, DragSamplesThenAClickEndTheDragAndAreLogged) {
  // The second sample repeats the first, and the click repeats the third. Both are logged as
  // "nochange" without an update or a redraw, so the radius of 2 from the third sample is the
  // final one.
  feed("@drag 4,1,0\n@drag 4,1,0\n@drag 1,3,0\n1,3,0\n");
  RadiusJig jig;
  EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
  EXPECT_DOUBLE_EQ(jig.mCircle->radius(), 2);
  EXPECT_EQ(t.GrDrawLog(), (std::vector<std::string>{
                               "jig drag 4,1,0 normal update draw CIRCLE center=1,1,0 radius=3 normal=0,0,1",
                               "jig drag 4,1,0 nochange",
                               "jig drag 1,3,0 normal update draw CIRCLE center=1,1,0 radius=2 normal=0,0,1",
                               "jig click 1,3,0 nochange",
                           }));
  EXPECT_EQ(t.Transcript(), "Radius: @drag 4,1,0\n@drag 4,1,0\n@drag 1,3,0\n1,3,0\n");
  const AcDbObjectId id = jig.appendIt();
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(t.All<AcDbCircle>(), std::vector<AcDbObjectId>{id});
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST_F(JigTest, EnterCancelKeywordsAndOtherInput) {
  // "s" abbreviates the local keyword and "_Mirror" is the global one, and both arrive as the
  // first keyword, kKW1.
  const struct {
    const char* script;
    AcEdJig::DragStatus status;
  } cases[] = {
      {"@drag 2,1,0\n\n", AcEdJig::kNull},
      {"@esc\n", AcEdJig::kCancel},
      {"s\n", AcEdJig::kKW1},
      {"_Mirror\n", AcEdJig::kKW1},
      {"Drehen\n@esc\n", AcEdJig::kCancel},  // refused, then cancelled
      {"", AcEdJig::kCancel},                // the queue is exhausted
  };
  // The host is shared by the cases, so its transcript and last keyword carry over from one jig to
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    feed(c.script);
    RadiusJig jig;
    EXPECT_EQ(jig.drag(), c.status);
  }
  char input[16];
  EXPECT_EQ(acedGetInput(input), RTNORM);
  // "_Mirror" was the last keyword accepted. The two cancelled drags after it did not replace it.
  EXPECT_STREQ(input, "Mirror");
  EXPECT_NE(t.Transcript().find("Radius: Drehen\nUngültige Eingabe.\nRadius: @esc\n*Abbruch*\n"), std::string::npos);
  EXPECT_EQ(t.editor().takeScriptFaults(), std::vector<std::string>{"script exhausted at jig \"Radius: \""});
}

TEST_F(JigTest, ARubberBandFromTheBasePointIsLoggedInTheUcs) {
  AcGeMatrix3d ucs;
  // The UCS origin lies at world 10,0,0. The typed 0,0,0 is therefore world 10,0,0, and the centre
  // at world 1,1,0 is logged as base -9,1,0.
  ucs.setToTranslation(AcGeVector3d(10, 0, 0));
  ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
  feed("@drag 0,0,0\n");
  RadiusJig jig(true);
  // No click follows the one sample, so the drag ends as a cancel when the queue runs out.
  EXPECT_EQ(jig.drag(), AcEdJig::kCancel);
  EXPECT_EQ(jig.mPoint, AcGePoint3d(10, 0, 0));  // acquirePoint hands over world points
  ASSERT_EQ(t.GrDrawLog().size(), 1u);
  EXPECT_EQ(t.GrDrawLog()[0].rfind("jig drag 0,0,0 normal base=-9,1,0 update", 0), 0u) << t.GrDrawLog()[0];
}

TEST_F(JigTest, AThrowingJigEndsTheDragAsACancel) {
  feed("@drag 2,1,0\n3,3,3\n");
  RadiusJig jig;
  jig.mThrow = true;
  EXPECT_EQ(jig.drag(), AcEdJig::kCancel);
  EXPECT_NE(t.Transcript().find("[EXCEPTION] jig: sampler broke\n"), std::string::npos);
  // The sampler threw on the first sample, so 3,3,3 is still waiting in the queue.
  EXPECT_EQ(t.editor().queue().size(), 1u);
  AcGePoint3d p;
  EXPECT_EQ(jig.acquirePoint(p), AcEdJig::kCancel);  // outside a drag
}

}  // namespace
