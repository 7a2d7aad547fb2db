#pragma once
// The modal sheet of everything known about one photo, with previous and
// next buttons beside the tabs that step through the photo's list. Pages
// initialise themselves when first shown; OK lets the pages that were
// opened take their changes (OK and Cancel, no Apply). The caption follows
// the photo ("Eigenschaften von Bild %u").

#include "gui/images/properties/VxPhotoPropRules.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class CPhotoPropPage;
class CPhotoPropPageVxsp;
class QPushButton;
class QTabWidget;
class VxPhoto;
class VxVxspTrafo;

class CPhotoPropSheet : public QDialog {
  Q_OBJECT

 public:
  // The caption is string 901 with the photo's id.
  CPhotoPropSheet(VxPhoto* photo, QWidget* parent = nullptr, ePhotoPropPage first = ePhotoPropGeneral);
  ~CPhotoPropSheet() override;

  // The pages for the photo; the sheet's pages stay as chosen here.
  void Init(VxPhoto* photo);
  // Activates the page's recorded position (the first page for a value above
  // 7 or a page not shown). Returns the position.
  int SetActivePage(int page);
  // The rectification page's selected trafo, null when none.
  VxVxspTrafo* GetSelVxspTrafo() const;

  void OnButtonPrev();
  void OnButtonNext();
  // Sets the caption and gives every page, shown or not, the current photo.
  void ChangePhotoInPages();

  VxPhoto* GetPhoto() const { return m_pPhoto; }
  QTabWidget* Tabs() const { return m_pTabs; }
  const std::vector<ePhotoPropPage>& Pages() const { return m_Shown; }
  // The page object of a kind; null when the sheet has none.
  CPhotoPropPage* Page(ePhotoPropPage page) const { return m_Pages[static_cast<std::size_t>(page)].get(); }
  QPushButton* PrevButton() const { return m_pPrev; }
  QPushButton* NextButton() const { return m_pNext; }

 public slots:
  void accept() override;

 private:
  void MakePages();
  void OnCurrentChanged(int index);

  VxPhoto* m_pPhoto = nullptr;
  std::array<std::unique_ptr<CPhotoPropPage>, 8> m_Pages;
  std::vector<ePhotoPropPage> m_Shown;
  VxPhotoPropIndexTable m_Index{};
  QTabWidget* m_pTabs;
  QPushButton* m_pPrev;
  QPushButton* m_pNext;
  QPushButton* m_pOk;
};
