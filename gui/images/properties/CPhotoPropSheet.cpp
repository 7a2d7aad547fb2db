/*
 * Builds the tabbed dialog for one photo and steps it through the photo's neighbours. The
 * constructor makes the page objects in MakePages, lets Init choose which of them become tabs, and
 * then activates the requested one. m_Pages owns the pages by kind, m_Shown lists the kinds in tab
 * order, and m_Index gives a kind's tab position, so the last two have to be renewed together.
 * Stepping changes only m_pPhoto and passes it to the pages; the tabs stay those chosen by Init.
 */
#include "gui/images/properties/CPhotoPropSheet.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxGUIModule.h"
#include "gui/images/properties/CPhotoPropPage.h"
#include "gui/images/properties/CPhotoPropPages.h"
#include "mfcutil/helpers/VxBeep.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Null means that there is no factory to ask for the page, as the sheet makes it itself.
const char* FactoryName(ePhotoPropPage page, bool orthophoto) {
  switch (page) {
    case ePhotoPropGeneral: return orthophoto ? "COrthoPhotoPropPage" : nullptr;
    case ePhotoPropImo: return "CPhotoPropPageImo";
    case ePhotoPropManipulation: return "CPhotoPropPageManipulation";
    default: return nullptr;
  }
}

}  // namespace

CPhotoPropSheet::CPhotoPropSheet(VxPhoto* photo, QWidget* parent, ePhotoPropPage first)
    : QDialog(parent), m_pTabs(new QTabWidget(this)) {
  setObjectName(QStringLiteral("CPhotoPropSheet"));
  m_pTabs->setObjectName(QStringLiteral("tabs"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_pOk = buttons->button(QDialogButtonBox::Ok);
  m_pOk->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  // The arrows sit left of the OK row, square at the OK button's height,
  // the first at the tabs' left edge, the second 5 pixels to its right.
  m_pPrev = new QPushButton(this);
  m_pPrev->setObjectName(QStringLiteral("100"));
  m_pPrev->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  m_pNext = new QPushButton(this);
  m_pNext->setObjectName(QStringLiteral("101"));
  m_pNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  const int side = m_pOk->sizeHint().height();
  for (QPushButton* arrow : {m_pPrev, m_pNext}) {
    arrow->setFixedSize(side, side);
    // Push buttons in a dialog are auto-default, so a focused arrow would otherwise take the Enter
    // key from the default button.
    arrow->setAutoDefault(false);
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(5);
  row->addWidget(m_pPrev);
  row->addWidget(m_pNext);
  row->addStretch();
  row->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pTabs, 1);
  layout->addLayout(row);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPhotoPropSheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPhotoPropSheet::reject);
  connect(m_pPrev, &QPushButton::clicked, this, &CPhotoPropSheet::OnButtonPrev);
  connect(m_pNext, &QPushButton::clicked, this, &CPhotoPropSheet::OnButtonNext);
  connect(m_pTabs, &QTabWidget::currentChanged, this, &CPhotoPropSheet::OnCurrentChanged);
  // The order matters: Init picks its tabs from the pages made here, and SetActivePage needs the
  // index table that Init fills.
  MakePages();
  Init(photo);
  SetActivePage(first);
  resize(560, 480);
}

CPhotoPropSheet::~CPhotoPropSheet() {
  // The tab widget must not delete the pages the sheet owns.
  while (m_pTabs->count() > 0) m_pTabs->removeTab(0);
  // removeTab leaves a page as a child of the tab widget's inner stack. Clearing the parent makes
  // m_Pages the only one to delete it.
  for (auto& page : m_Pages)
    if (page) page->setParent(nullptr);
}

// The pages get no parent, because m_Pages owns them. A kind without a factory, or without a
// VxFindVxspList() result, stays null, and Init then leaves its tab out.
void CPhotoPropSheet::MakePages() {
  m_Pages[ePhotoPropGeneral] = std::make_unique<CPhotoPropPageGeneral>();
  m_Pages[ePhotoPropExif] = std::make_unique<CPhotoPropPageExif>();
  m_Pages[ePhotoPropImage] = std::make_unique<CPhotoPropPageImage>();
  if (VxPhotoPropPageFactory factory = VxFindPhotoPropPage("CPhotoPropPageImo")) m_Pages[ePhotoPropImo] = factory();
  if (VxFindVxspList()) m_Pages[ePhotoPropVxsp] = std::make_unique<CPhotoPropPageVxsp>();
  m_Pages[ePhotoPropCamera] = std::make_unique<CPhotoPropPageCamera>();
  m_Pages[ePhotoPropGeoTiff] = std::make_unique<CPhotoPropPageGeoTiff>();
  if (VxPhotoPropPageFactory factory = VxFindPhotoPropPage("CPhotoPropPageManipulation"))
    m_Pages[ePhotoPropManipulation] = factory();
}

void CPhotoPropSheet::Init(VxPhoto* photo) {
  m_pPhoto = photo;
  // Without a photo all facts are false, which selects the general, Imo, Vxsp and camera pages as
  // far as they exist.
  const VxPhotoPageFacts facts = photo ? VxPhotoPageFactsOf(*photo) : VxPhotoPageFacts();
  // An orthophoto's first page is the orthophoto page of its factory.
  if (facts.orthophoto) {
    const VxPhotoPropPageFactory ortho = VxFindPhotoPropPage(FactoryName(ePhotoPropGeneral, true));
    m_Pages[ePhotoPropGeneral] = ortho ? ortho() : nullptr;
  }
  for (auto& page : m_Pages)
    if (page) page->SetPhoto(photo);
  // Removing and adding tabs changes the current one. Unblocked, each change would reach
  // OnCurrentChanged and initialise pages that nobody has opened.
  const QSignalBlocker block(m_pTabs);
  while (m_pTabs->count() > 0) m_pTabs->removeTab(0);
  m_Shown = VxPhotoPropPages(facts, [this](ePhotoPropPage page) { return Page(page) != nullptr; });
  for (ePhotoPropPage page : m_Shown) m_pTabs->addTab(Page(page), Page(page)->Caption());
  m_Index = VxPhotoPropIndex(m_Shown);
  ChangePhotoInPages();
}

int CPhotoPropSheet::SetActivePage(int page) {
  // With the tabs general, EXIF, image and camera, page 5 (camera) gives position 3. The check
  // below matters when there are no tabs at all.
  const int position = VxPhotoPropActivePosition(m_Index, page);
  if (position < m_pTabs->count()) m_pTabs->setCurrentIndex(position);
  // setCurrentIndex emits nothing when the tab is already current, so the page is initialised here
  // explicitly. For a page just initialised by the signal this is a second call.
  OnCurrentChanged(m_pTabs->currentIndex());
  return position;
}

void CPhotoPropSheet::OnCurrentChanged(int index) {
  if (auto* page = qobject_cast<CPhotoPropPage*>(m_pTabs->widget(index))) page->EnsureInitialised();
}

VxVxspTrafo* CPhotoPropSheet::GetSelVxspTrafo() const {
  // The static cast holds because MakePages puts nothing but a CPhotoPropPageVxsp into this slot.
  const auto* page = static_cast<const CPhotoPropPageVxsp*>(Page(ePhotoPropVxsp));
  return page ? page->GetSelectedTrafo() : nullptr;
}

void CPhotoPropSheet::OnButtonPrev() {
  VxPhoto* previous = m_pPhoto ? m_pPhoto->Previous() : nullptr;
  if (previous == nullptr) {
    VxMessageBeep();
    return;
  }
  m_pPhoto = previous;
  ChangePhotoInPages();
}

void CPhotoPropSheet::OnButtonNext() {
  VxPhoto* next = m_pPhoto ? m_pPhoto->Next() : nullptr;
  if (next == nullptr) {
    VxMessageBeep();
    return;
  }
  m_pPhoto = next;
  ChangePhotoInPages();
}

void CPhotoPropSheet::ChangePhotoInPages() {
  CResourceDll resources(VxGUIModule());
  const QString format = LoadResString(901);
  // The loaded text is the format string itself, so it has to keep its single %u. Without a photo
  // the caption shows 0.
  setWindowTitle(QString::asprintf(format.toUtf8().constData(), m_pPhoto ? m_pPhoto->GetId() : 0u));
  for (auto& page : m_Pages)
    if (page) page->SetPhoto(m_pPhoto);
}

void CPhotoPropSheet::accept() {
  // m_Shown holds only kinds whose page exists, so Page() is not null here. Pages never opened are
  // passed over, and OnOK returns nothing, so no page can keep the sheet open.
  for (ePhotoPropPage page : m_Shown)
    if (Page(page)->IsInitialised()) Page(page)->OnOK();
  QDialog::accept();
}
