// The GUI's coordinate list: German headers sized by their samples, unit
// suffixes, columns ending at the first code without a header, and the
// forward-intersection status texts (offscreen).

#include "gui/measure/CCoordListCtrl.h"

#include "core/model/VxPointList.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the header hook to the tests and reads cells and headers as strings, the headers through
// the Qt model and so as the table shows them.
class CoordList : public CCoordListCtrl {
 public:
  using CCoordListCtrl::CCoordListCtrl;
  using CCoordListCtrl::GetUserHeaderText;
  std::string Text(int row, int column) {
    std::string text;
    GetItemTextEx(row, column, text);
    return text;
  }
  QString Header(int column) const { return model()->headerData(column, Qt::Horizontal).toString(); }
};

struct Shown {
  // Lists three points with x = 1.5, 3 and 4.5 in the columns given by codes. The format is
  // complete before the list takes it, and the list is filled last.
  explicit Shown(const std::vector<int>& codes) : list(&points) {
    for (unsigned id = 1; id <= 3; ++id) points.Add(VxPoint(id, id * 1.5, 0, 0));
    for (int code : codes) format.push_back(static_cast<eVxPointRWMask>(code));
    // SetFormat gets a bare pointer without a length, so the end mark has to close the array.
    format.push_back(VxRWEnd);
    list.SetFormat(format.data());
    list.resize(600, 200);
    list.show();
    list.DoInitialUpdate();
  }
  // The order matters: list is built on points and so must come after it, and it is destroyed
  // before both points and format.
  VxPointList points;
  std::vector<eVxPointRWMask> format;
  CoordList list;
};

TEST(CoordListCtrl, HeadersOfTheColumnCodes) {
  // An empty text means that the code has no header, which ends the columns of a list. Code 0
  // differs: it has the header "-".
  const struct {
    int code;
    const char* header;
  } cases[] = {{1, "Nr."},       {3, "Nr."},        {2, "Name"},
               {5, "Code"},      {7, "Kodierung"},  {8, "Photo"},
               {9, "Kamera"},    {10, "X"},         {13, "dx"},
               {16, "Sxyz"},     {17, "Redundanz"}, {19, "Redundanz 3"},
               {22, "Grün"},     {24, "Messungen"}, {110, "Messungen"},
               {25, "vNorm X"},  {27, "vNorm Z"},   {31, "Klaffung Z"},
               {105, "Sx"},      {108, "Klaffung"}, {109, "Status"},
               {111, "Aktiv"},   {112, "Akzept."},  {113, "Verwerfen"},
               {114, "Mitteln"}, {0, "-"},          {4, ""},
               {28, ""},         {200, ""}};
  for (const auto& c : cases) EXPECT_EQ(GetCoordListCtrlHeaderText(c.code), QString::fromUtf8(c.header)) << c.code;
}

TEST(CoordListCtrl, StatusTexts) {
  EXPECT_EQ(GetVwsStatusText(1), "Zu wenig Messungen (min. 2)");
  EXPECT_EQ(GetVwsStatusText(2), QString::fromUtf8("Abweichung außerhalb der Toleranz"));
  EXPECT_EQ(GetVwsStatusText(3), "Keine Konvergenz");
  EXPECT_EQ(GetVwsStatusText(4), QString::fromUtf8("Ungültiges Photo verwendet"));
  EXPECT_EQ(GetVwsStatusText(5), "Klaffung Passpunkt");
  for (int outside : {0, 6, -1}) EXPECT_EQ(GetVwsStatusText(outside), "") << outside;
}

TEST(CoordListCtrl, ACodeWithoutHeaderEndsTheColumns) {
  // Code 4 has no header, so only "Nr." remains and code 10, which would give "X", is not reached.
  Shown shown({1, 4, 10});
  EXPECT_EQ(shown.list.GetColumnCount(), 1);
  EXPECT_EQ(shown.list.Header(0), "Nr.");
  EXPECT_EQ(shown.list.Text(1, 0), "2");
  // The hook leaves alignment and width alone for the code without header.
  std::string text;
  // Arbitrary start values that show whether the hook writes to them.
  int align = 7, width = 9;
  EXPECT_EQ(shown.list.GetUserHeaderText(text, align, width, 1), 0);
  EXPECT_EQ(align, 7);
  EXPECT_EQ(width, 9);
}

TEST(CoordListCtrl, WidthsFromTheSamplesAndTheUnitSuffix) {
  Shown shown({1, 5, 10, 109});
  shown.list.SetUnitFormat(VxRWX, VxUnitMeter, VxUnitMicrometer);
  // The list was already built by Shown, so it is rebuilt to bring the unit into the header.
  shown.list.RebuildList(1);
  ASSERT_EQ(shown.list.GetColumnCount(), 4);
  EXPECT_EQ(shown.list.Header(2), QString::fromUtf8("X [µm]"));
  const QFontMetrics metrics = shown.list.fontMetrics();
  const int xxx = metrics.horizontalAdvance("XXX");
  const int suffix = metrics.horizontalAdvance(QString::fromUtf8(" [µm]"));
  const struct {
    int column;
    const char* sample;
    int align;
    int extra;
  } cases[] = {{0, "9999999", 0, 0}, {1, "Code", 1, 0}, {2, "9999999", 1, suffix}, {3, "99999999999999999999", 0, 0}};
  for (const auto& c : cases) {
    std::string text;
    // No column expects -1, so a value the hook failed to set would show.
    int align = -1, width = -1;
    ASSERT_EQ(shown.list.GetUserHeaderText(text, align, width, c.column), 1);
    EXPECT_EQ(align, c.align) << c.column;
    // The width is that of the sample plus "XXX" as margin. Only column 2 carries a unit, so its
    // width is "9999999" + "XXX" + " [µm]".
    EXPECT_EQ(width, metrics.horizontalAdvance(c.sample) + xxx + c.extra) << c.column;
  }
}

TEST(CoordListCtrl, StatusCellsOutsideOneToFiveAreEmpty) {
  Shown shown({1, 109});
  // Mark 3 has a text and 9 lies outside 1 to 5. The third point keeps its initial mark, which
  // must give an empty cell too.
  shown.points.First()->Mark = 3;
  shown.points.First()->Next()->Mark = 9;
  // The marks were changed after the list was filled, so the rows are built again.
  shown.list.RebuildList(1);
  EXPECT_EQ(shown.list.Text(0, 1), "Keine Konvergenz");
  EXPECT_EQ(shown.list.Text(1, 1), "");
  EXPECT_EQ(shown.list.Text(2, 1), "");
}

}  // namespace
