#pragma once
// A combo box of the réseau files of a list (not owned, not observed):
// one entry per file, "name \t pixels\t sensor", its data the file.

#include <QComboBox>

class VxReseauFile;
class VxReseaufileList;

class CReseauComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit CReseauComboBox(QWidget* parent = nullptr);
  ~CReseauComboBox() override;

  // Null changes nothing; an empty list keeps the former entries; then the
  // first entry is selected.
  void SetReseauList(VxReseaufileList* list);
  VxReseaufileList* GetReseauList() const { return m_pList; }
  // The selected entry's file; null without a selection.
  VxReseauFile* GetSelReseau() const;
  // Selects the entry of that file, wherever it is; null or a file without
  // an entry changes nothing.
  void SelectReseau(const VxReseauFile* file);

 private:
  VxReseaufileList* m_pList = nullptr;
};
