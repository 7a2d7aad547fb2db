/*
 * Paints combo box entries as a colour swatch with a graph's title, both in the popup list and in
 * the closed field. The list goes through an item delegate and the field through paintEvent; both
 * ask the virtual GraphOfItem for the graph and hand its values to DrawGraphItem, so a subclass
 * changes the source of the graphs by overriding that one method.
 */
#include "gui/chart/CGraphComboBox.h"

#include "gui/chart/CGraphPropertyPages.h"
#include "gui/chart/CGraphWnd.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

class GraphItemDelegate : public QStyledItemDelegate {
 public:
  explicit GraphItemDelegate(CGraphComboBox* combo) : QStyledItemDelegate(combo), m_pCombo(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CGraphProps* graph = m_pCombo->GraphOfItem(index.row());
    if (graph == nullptr) return;
    CGraphComboBox::DrawGraphItem(*painter, option.rect, option.state & QStyle::State_Selected, graph->GetColor(),
                                  graph->GetTitle(), option.palette);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), 20);
  }

 private:
  CGraphComboBox* m_pCombo;
};

}  // namespace

CGraphComboBox::CGraphComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new GraphItemDelegate(this));
  setMinimumHeight(24);
}

const CGraphProps* CGraphComboBox::GraphOfItem(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  CGraphWnd* chart = GetGraphWnd();
  bool ok = false;
  const int graph = itemData(index).toInt(&ok);
  // The graph is looked up anew at every call, so no pointer is kept here. The result is null
  // outside a chart or when the item data is no integer.
  return chart != nullptr && ok ? chart->GetGraph(graph) : nullptr;
}

void CGraphComboBox::DrawGraphItem(QPainter& painter, const QRect& r, bool selected, const QColor& colour,
                                   const QString& title, const QPalette& palette) {
  painter.save();
  const QColor background = palette.color(selected ? QPalette::Highlight : QPalette::Base);
  const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  // The highlight is inset by one pixel to leave the border to the dotted frame drawn next.
  painter.fillRect(selected ? r.adjusted(1, 1, -1, -1) : r, background);
  if (selected) {
    painter.setPen(QPen(text, 1, Qt::DotLine));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  painter.setPen(QPen(colour, 1));
  painter.setBrush(colour);
  // With r.left() at 0 the swatch spans columns 2 to 21 and its outline reaches 22, which clears
  // the text starting at 25.
  painter.drawRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + 21, r.bottom() - 2)));
  painter.setPen(text);
  painter.drawText(QRect(QPoint(r.left() + 25, r.top() + 3), r.bottomRight()), Qt::AlignLeft | Qt::AlignVCenter, title);
  painter.restore();
}

void CGraphComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const CGraphProps* graph = GraphOfItem(currentIndex());
  // With nothing selected currentIndex() is -1, GraphOfItem gives null and the field stays blank.
  if (graph == nullptr) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  DrawGraphItem(painter, field, false, graph->GetColor(), graph->GetTitle(), palette());
}

CGraphPropsComboBox::CGraphPropsComboBox(CGraphicsPropertyPage* page, QWidget* parent)
    : CGraphComboBox(parent), m_pPage(page) {}

const CGraphProps* CGraphPropsComboBox::GraphOfItem(int index) const {
  // The bound is the number of copies, not count(), as entries are matched by position and their
  // item data is not read.
  if (m_pPage == nullptr || index < 0 || index >= static_cast<int>(m_pPage->Copies().size())) return nullptr;
  return m_pPage->Copies()[static_cast<size_t>(index)].get();
}
