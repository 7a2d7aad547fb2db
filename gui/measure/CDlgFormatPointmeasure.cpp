/*
 * Edits the columns of a point list as a line of names. SetPointList turns the list's mask into
 * text, the buttons change that text, and OnOk parses it and hands the resulting mask back to the
 * list. The parser's base table and its name list are filled side by side from kKnown, so one
 * index leads from a code to its name and back.
 */
#include "gui/measure/CDlgFormatPointmeasure.h"

#include "core/model/VxPointList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <vector>

namespace {

struct KnownColumn {
  eVxPointRWMask code;
  const char* name;
};

// The order here is the order of the names in the combo box and the index shared by codes and
// names. A new entry should also go into the sample text that sets the edit line's minimum width.
constexpr KnownColumn kKnown[] = {
    {VxRWId, "Nr."},
    {VxRWControlText, "Code"},
    {VxRWName, "Name"},
    {VxRWPhotoId, "Photo"},
    {VxRWCameraId, "Kamera"},
    {VxRWX, "X"},
    {VxRWY, "Y"},
    {VxRWZ, "Z"},
    {VxRWSx, "Sx"},
    {VxRWSy, "Sy"},
    {VxRWSz, "Sz"},
    {VxRWDs, "Sxyz"},
};

// The table constructor gets a bare pointer without a length, so a code 0 is appended as the end
// mark. An empty vector gives a table of the end mark alone.
TVxFormatTable<eVxPointRWMask> TableOf(const std::vector<eVxPointRWMask>& codes) {
  std::vector<eVxPointRWMask> terminated = codes;
  terminated.push_back(static_cast<eVxPointRWMask>(0));
  return TVxFormatTable<eVxPointRWMask>(terminated.data());
}

}  // namespace

CooFormatNameParser::CooFormatNameParser() {
  std::vector<eVxPointRWMask> codes;
  for (const KnownColumn& column : kKnown) {
    codes.push_back(column.code);
    m_Names << QString::fromUtf8(column.name);
  }
  SetTable(TableOf(codes));
}

// A negative index from HasEntry means that the code has no name. A mask of VxRWId and VxRWX
// becomes "Nr. X ", with a blank after the last name too, so that an inserted name does not run
// into it.
QString CooFormatNameParser::MaskToText(const TVxFormatTable<eVxPointRWMask>& mask) const {
  QString text;
  for (int i = 0; i < mask.Size(); ++i) {
    const int known = HasEntry(mask[i]);
    if (known >= 0) text += m_Names[known] + u' ';
  }
  return text;
}

// The return value counts words, not matches: "Nr. foo x" returns 3, while Result() holds the
// codes of "Nr." and "X". OnOk needs this to tell an empty line from one with unknown words. A
// name written twice gives its code twice.
int CooFormatNameParser::TextToMask(const QString& text) {
  m_Result.DelTable();
  QStringList tokens = text.split(QRegularExpression(QStringLiteral("[ ,;\\t]+")), Qt::SkipEmptyParts);
  // Words past the limit are dropped before the matching, so they are missing from the returned
  // count as well.
  if (tokens.size() > kMaxTokens) tokens = tokens.mid(0, kMaxTokens);
  std::vector<eVxPointRWMask> codes;
  for (const QString& token : tokens) {
    for (int i = 0; i < m_Names.size(); ++i) {
      // Case is ignored for the ASCII letters only.
      if (token.size() == m_Names[i].size() && token.toLatin1().toLower() == m_Names[i].toLatin1().toLower() &&
          token.compare(m_Names[i], Qt::CaseInsensitive) == 0) {
        // Names and base table share the index, so the name's position yields its code. The first
        // match ends the search for this word.
        codes.push_back((*this)[i]);
        break;
      }
    }
  }
  m_Result = TableOf(codes);
  return static_cast<int>(tokens.size());
}

TVxFormatTable<eVxPointRWMask> CooFormatNameParser::StandardCooMask() {
  return TableOf({VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ});
}

// ---------------------------------------------------------------------------

CDlgFormatPointmeasure::CDlgFormatPointmeasure(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Datenformat Punktmessung"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Spalten:"), this));
  m_pEdit = new QLineEdit(this);
  m_pEdit->setMinimumWidth(
      m_pEdit->fontMetrics().horizontalAdvance(QStringLiteral("Nr. Code Name Photo Kamera X Y Z Sx Sy Sz Sxyz ")));
  layout->addWidget(m_pEdit);
  auto* row = new QHBoxLayout;
  m_pNames = new QComboBox(this);
  m_pNames->addItems(m_Parser.Names());
  m_pNames->setCurrentIndex(0);
  m_pInsert = new QPushButton(QStringLiteral("&Einfügen"), this);
  m_pClear = new QPushButton(QStringLiteral("&Löschen"), this);
  m_pCoo = new QPushButton(QStringLiteral("*.coo &Format"), this);
  row->addWidget(m_pNames, 1);
  for (QPushButton* button : {m_pInsert, m_pClear, m_pCoo}) {
    button->setAutoDefault(false);
    row->addWidget(button);
  }
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  m_pOk->setDefault(true);
  layout->addWidget(buttons);
  connect(m_pInsert, &QPushButton::clicked, this, &CDlgFormatPointmeasure::OnInsert);
  connect(m_pClear, &QPushButton::clicked, m_pEdit, &QLineEdit::clear);
  // Replaces the whole line, giving "Nr. Code X Y Z ".
  connect(m_pCoo, &QPushButton::clicked, this,
          [this] { m_pEdit->setText(m_Parser.MaskToText(CooFormatNameParser::StandardCooMask())); });
  connect(m_pOk, &QPushButton::clicked, this, &CDlgFormatPointmeasure::OnOk);
  connect(cancel, &QPushButton::clicked, this, &CDlgFormatPointmeasure::reject);
}

CDlgFormatPointmeasure::~CDlgFormatPointmeasure() = default;

// The list is kept as a plain pointer and has to outlive the dialog's use of it, as OnOk writes to
// it. Null empties the line, and OK then only closes.
void CDlgFormatPointmeasure::SetPointList(VxPointList* list) {
  m_pList = list;
  m_pEdit->setText(list ? m_Parser.MaskToText(list->GetMask()) : QString());
}

QString CDlgFormatPointmeasure::Text() const { return m_pEdit->text(); }

// Inserts at the cursor, replacing selected text, and adds the blank that separates the next name.
// The focus returns to the line so that typing can go on there.
void CDlgFormatPointmeasure::OnInsert() {
  QString name = m_pNames->currentIndex() >= 0 ? m_pNames->currentText() : QString();
  // Applies to an editable combo box, where typed text may belong to no entry and the index is -1.
  if (name.isEmpty() && m_pNames->isEditable()) name = m_pNames->currentText();
  if (name.isEmpty()) return;
  m_pEdit->insert(name + u' ');
  m_pEdit->setFocus();
}

void CDlgFormatPointmeasure::OnOk() {
  // An empty text keeps the columns; words that name no column give none.
  if (m_Parser.TextToMask(m_pEdit->text()) > 0 && m_pList) m_pList->SetMask(m_Parser.Result());
  accept();
}
