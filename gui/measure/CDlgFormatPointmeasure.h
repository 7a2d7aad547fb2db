#pragma once
// "Datenformat Punktmessung": chooses the columns of a point list by one
// line of column names, for example "Nr. Name X Y Z". CooFormatNameParser
// translates between that text and the list's column codes.

#include "core/model/TVxFormatTable.h"
#include "core/model/VxPoint.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class VxPointList;

class CooFormatNameParser : public TVxFormatTable<eVxPointRWMask> {
 public:
  // At most this many words of a text are read.
  static constexpr int kMaxTokens = 40;

  CooFormatNameParser();

  // The names of the known codes, in table order.
  const QStringList& Names() const { return m_Names; }
  // The name of each known code of the mask, each followed by a blank;
  // codes the parser does not know are left out.
  QString MaskToText(const TVxFormatTable<eVxPointRWMask>& mask) const;
  // Reads the words of the text (separated by blanks, commas, semicolons
  // or tabs; at most kMaxTokens) into Result(): the code of each word that
  // names a column (ASCII case ignored), in word order. Returns the number
  // of words, matched or not.
  int TextToMask(const QString& text);
  const TVxFormatTable<eVxPointRWMask>& Result() const { return m_Result; }
  // The columns of the standard coordinate file: number, code, X, Y, Z.
  static TVxFormatTable<eVxPointRWMask> StandardCooMask();

 private:
  QStringList m_Names;
  TVxFormatTable<eVxPointRWMask> m_Result;
};

class CDlgFormatPointmeasure : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgFormatPointmeasure(QWidget* parent = nullptr);
  ~CDlgFormatPointmeasure() override;

  // The list whose columns the dialog edits (set before it is shown).
  void SetPointList(VxPointList* list);
  QString Text() const;
  QLineEdit* Edit() const { return m_pEdit; }
  QComboBox* NameCombo() const { return m_pNames; }
  QPushButton* InsertButton() const { return m_pInsert; }
  QPushButton* ClearButton() const { return m_pClear; }
  QPushButton* CooButton() const { return m_pCoo; }
  QPushButton* OkButton() const { return m_pOk; }

 private:
  void OnInsert();
  void OnOk();

  CooFormatNameParser m_Parser;
  VxPointList* m_pList = nullptr;
  QLineEdit* m_pEdit = nullptr;
  QComboBox* m_pNames = nullptr;
  QPushButton* m_pInsert = nullptr;
  QPushButton* m_pClear = nullptr;
  QPushButton* m_pCoo = nullptr;
  QPushButton* m_pOk = nullptr;
};
