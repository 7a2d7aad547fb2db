/*
 * Builds the pages of the photo property sheet and fills them from the current photo. Widgets are
 * laid out in the constructors, the photo's data is loaded in OnInitDialog, and OnPhotoChanged
 * loads it again when the sheet moves to another photo. The image page collects a file name and
 * page number and hands them to the photo only in OnOK, while the rectification page changes the
 * photo as soon as a button is clicked. Image tags come from the photo's image attribute, which
 * may be absent, and camera dialogs and charts from the replaceable camera services.
 */
#include "gui/images/properties/CPhotoPropPages.h"

#include "core/base/VxSystemChecks.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CImageFileDialog.h"
#include "gui/images/CPropValueListCtrl.h"
#include "gui/images/properties/VxPhotoPropRules.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString FromUtf8(const String& text) { return QString::fromUtf8(static_cast<const char*>(text)); }

// The initial update belongs to the first filling only. When the photo changes later, the list
// already has it behind it and is rebuilt instead.
void ShowList(CListCtrlEx* list) {
  if (!list->IsInitialUpdateDone())
    list->DoInitialUpdate();
  else
    list->RebuildList(1);
  list->OptimizeColumn(-1);
}

// Null when the photo has no valid image attribute or the attribute has no image. The pointer
// leads to the image's own tag set and not to a copy made here, so it must not be used after the
// image is gone.
const IGImageTagArray* FirstTagSet(VxPhoto* photo) {
  const VxAttributeImage* attribute = VxAttributeImage::Find(photo);
  if (attribute == nullptr || !attribute->IsValid() || attribute->GetImage() == nullptr) return nullptr;
  return &attribute->GetImage()->GetTagSet(0);
}

}  // namespace

// General page (652).

CPhotoPropPageGeneral::CPhotoPropPageGeneral(QWidget* parent)
    : CPhotoPropPage(652, QStringLiteral("Allgemein"), parent), m_pList(new CPhotoDetailsCtrl(this)) {
  m_pList->setObjectName(QStringLiteral("1719"));
  (new QVBoxLayout(this))->addWidget(m_pList);
}

void CPhotoPropPageGeneral::OnInitDialog() {
  m_pList->SetPhoto(GetPhoto());
  ShowList(m_pList);
}

void CPhotoPropPageGeneral::OnPhotoChanged() {
  // The rows go first, so none of the old photo's rows is left when the list gets the new photo.
  m_pList->DeleteRows();
  m_pList->SetPhoto(GetPhoto());
  ShowList(m_pList);
}

// EXIF page (997).

CPhotoPropPageExif::CPhotoPropPageExif(QWidget* parent)
    : CPhotoPropPage(997, QStringLiteral("Exif"), parent), m_pList(new CExifListCtrl(this)) {
  m_pList->setObjectName(QStringLiteral("2068"));
  (new QVBoxLayout(this))->addWidget(m_pList);
}

void CPhotoPropPageExif::OnInitDialog() {
  m_pList->SetPhoto(GetPhoto());
  ShowList(m_pList);
}

void CPhotoPropPageExif::OnPhotoChanged() {
  m_pList->DeleteRows();
  m_pList->SetPhoto(GetPhoto());
  ShowList(m_pList);
}

// Image page (653).

CPhotoPropPageImage::CPhotoPropPageImage(QWidget* parent)
    : CPhotoPropPage(653, QStringLiteral("Image"), parent),
      m_pFile(new QLineEdit(this)),
      m_pPages(new QComboBox(this)),
      m_pResolution(new QLineEdit(this)),
      m_pDepth(new QLineEdit(this)),
      m_pTags(new CTagListCtrl(this)) {
  m_pFile->setObjectName(QStringLiteral("1662"));
  m_pFile->setReadOnly(true);
  m_pPages->setObjectName(QStringLiteral("2000"));
  m_pResolution->setObjectName(QStringLiteral("1692"));
  m_pResolution->setReadOnly(true);
  m_pDepth->setObjectName(QStringLiteral("1646"));
  m_pDepth->setReadOnly(true);
  m_pTags->setObjectName(QStringLiteral("1735"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("1537"));
  auto* form = new QFormLayout;
  auto* file = new QHBoxLayout;
  file->addWidget(m_pFile, 1);
  file->addWidget(browse);
  form->addRow(QStringLiteral("&Dateiname:"), file);
  form->addRow(QStringLiteral("Aktuelle &Seite:"), m_pPages);
  form->addRow(QStringLiteral("Auflösung:"), m_pResolution);
  form->addRow(QStringLiteral("Farbtiefe:"), m_pDepth);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_pTags, 1);
  connect(browse, &QPushButton::clicked, this, &CPhotoPropPageImage::OnBrowse);
  connect(m_pPages, &QComboBox::currentIndexChanged, this, &CPhotoPropPageImage::OnPageChanged);
}

void CPhotoPropPageImage::OnInitDialog() { Fill(); }

// The tag rows are deleted here because Fill returns early for a null photo without touching the
// tag list.
void CPhotoPropPageImage::OnPhotoChanged() {
  m_pTags->DeleteRows();
  Fill();
}

// Opening the sheet on a photo and reaching it by previous or next show the
// same: one rule for both.
void CPhotoPropPageImage::Fill() {
  VxPhoto* photo = GetPhoto();
  // Clearing the box, adding the first entry and selecting one each change the current index.
  // Unblocked, OnPageChanged would then overwrite m_nSelectedPage with a page the user never
  // chose.
  const QSignalBlocker block(m_pPages);
  m_pPages->clear();
  // The chosen file name and page keep their old values here, which has no effect because OnOK
  // does nothing without a photo.
  if (photo == nullptr) {
    m_pFile->clear();
    m_pResolution->clear();
    m_pDepth->clear();
    return;
  }
  const VxImagePageInfo info = VxImagePageInfoOf(*photo);
  m_pTags->SetTags(FirstTagSet(photo));
  ShowList(m_pTags);
  m_ChosenFileName = static_cast<const char*>(photo->GetName());
  for (const QString& entry : VxImagePageEntries(info.pages)) m_pPages->addItem(entry);
  m_nSelectedPage = photo->GetDigPictPage();
  // Pages count from 1 and box entries from 0: page 3 of 5 selects entry 2. Page 7 with 5 entries
  // fails the test (6 < 5) and selects nothing, but m_nSelectedPage still holds 7, so OK passes
  // the photo's own number on unless the user picks another.
  m_pPages->setCurrentIndex(m_nSelectedPage - 1 < m_pPages->count() ? m_nSelectedPage - 1 : -1);
  m_pFile->setText(QString::fromStdString(m_ChosenFileName));
  m_pResolution->setText(VxImagePageResolution(info.width, info.height));
  m_pDepth->setText(QString::number(info.colourDepth));
}

// Changes only the page's state; the photo gets the name in OnOK. Page list, resolution, depth and
// tags still describe the image the photo had when Fill ran.
void CPhotoPropPageImage::SetChosenFile(const std::string& path) {
  m_ChosenFileName = path;
  m_pFile->setText(QString::fromStdString(path));
}

void CPhotoPropPageImage::OnBrowse() {
  CImageFileDialog dialog(1, QString(), QString::fromStdString(m_ChosenFileName), this);
  if (dialog.DoModal() != QDialog::Accepted) return;
  QStringList files;
  // Only the first file counts, even if the dialog returns several; with none, the earlier choice
  // stays.
  if (dialog.GetOpenFileNames(files) > 0) SetChosenFile(files.front().toStdString());
}

void CPhotoPropPageImage::OnPageChanged() {
  // With no entry selected, the text comes from the line edit, which exists only in an editable
  // box. lineEdit() is null otherwise, hence the second test.
  const QString text = m_pPages->currentIndex() >= 0 ? m_pPages->currentText()
                       : m_pPages->lineEdit()        ? m_pPages->lineEdit()->text()
                                                     : QString();
  m_nSelectedPage = VxImagePageNumber(text);
}

void CPhotoPropPageImage::OnOK() {
  // The name and page number are set by Fill, so this relies on the page having been initialised;
  // the sheet's OK is meant for such pages only.
  if (GetPhoto() != nullptr) VxImagePageApply(*GetPhoto(), m_ChosenFileName, m_nSelectedPage);
}

// Rectification page (651).

CPhotoPropPageVxsp::CPhotoPropPageVxsp(QWidget* parent) : CPhotoPropPage(651, QStringLiteral("VXSP"), parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("&VXSP-Transformationen:"), this));
  // Both the factory and the port it returns may be missing. The page is built without a list
  // then, and the other methods test m_pList for that reason.
  if (VxVxspListFactory factory = VxFindVxspList()) {
    m_pList = factory(this);
    if (m_pList) {
      m_pList->Widget()->setObjectName(QStringLiteral("1719"));
      layout->addWidget(m_pList->Widget(), 1);
    }
  }
  auto* buttons = new QHBoxLayout;
  auto* reseau = new QPushButton(this);
  reseau->setObjectName(QStringLiteral("1582"));
  auto* camera = new QPushButton(QStringLiteral("+"), this);
  camera->setObjectName(QStringLiteral("1586"));
  buttons->addWidget(reseau);
  buttons->addWidget(camera);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(reseau, &QPushButton::clicked, this, &CPhotoPropPageVxsp::AddReseauTrafo);
  connect(camera, &QPushButton::clicked, this, &CPhotoPropPageVxsp::AddCameraTrafo);
}

CPhotoPropPageVxsp::~CPhotoPropPageVxsp() {
  // The list follows additions and removals in the photo's trafo list, so it is detached here
  // while the port and its widget still exist. Members and child widgets are destroyed only after
  // this body.
  if (m_pList) m_pList->SetTrafoList(nullptr);
}

VxVxspTrafo* CPhotoPropPageVxsp::GetSelectedTrafo() const {
  return m_pList ? m_pList->GetLastSelectedTrafo() : nullptr;
}

void CPhotoPropPageVxsp::OnInitDialog() {
  // A page without a photo passes null, which makes the list show nothing. SetTrafoList replaces
  // whatever was shown before, so OnPhotoChanged can simply run this again.
  if (m_pList) m_pList->SetTrafoList(GetPhoto() ? GetPhoto()->GetVxspList() : nullptr);
}

void CPhotoPropPageVxsp::OnPhotoChanged() { OnInitDialog(); }

// Acts on the photo at once, without waiting for OK. The page does not refresh the list itself,
// because the port follows additions to the trafo list it was given.
void CPhotoPropPageVxsp::AddReseauTrafo() {
  VxPhoto* photo = GetPhoto();
  if (photo == nullptr) return;
  VxVxspTrafo trafo;
  trafo.SetActive(true);
  trafo.SetName(String(photo->GetReseauTrafoName()));
  photo->AddVxspTrafo(trafo, true);
}

void CPhotoPropPageVxsp::AddCameraTrafo() {
  VxPhoto* photo = GetPhoto();
  if (photo == nullptr) return;
  // The selection dialog appears only if the photo has no valid camera. A camera chosen here is
  // set on the photo and stays there, not just in the new trafo.
  if (!photo->GetCamera().IsValid()) {
    if (const VxCamera* chosen = VxGetCameraPageServices().SelectCamera(this)) photo->SetCamera(chosen);
  }
  // Checked again because the dialog may have returned no camera. A beep then reports it and no
  // trafo is added.
  if (!photo->GetCamera().IsValid()) {
    VexaBeep(1000, 100);
    return;
  }
  VxVxspTrafo trafo;
  trafo.SetActive(true);
  trafo.SetDistortCameraParam(photo->GetCamera());
  trafo.SetDistortCameraFlag(true);
  // A camera named "A" and a réseau trafo name "B" give "A + B".
  const std::string name =
      std::string(static_cast<const char*>(photo->GetCamera().GetName())) + " + " + photo->GetReseauTrafoName();
  trafo.SetName(String(name.c_str()));
  photo->AddVxspTrafo(trafo, true);
}

// Camera page (650).

CPhotoPropPageCamera::CPhotoPropPageCamera(QWidget* parent)
    : CPhotoPropPage(650, QStringLiteral("Kamera"), parent),
      m_pDescription(new QPlainTextEdit(this)),
      m_pFrame(new QWidget(this)) {
  m_pDescription->setObjectName(QStringLiteral("2183"));
  m_pDescription->setReadOnly(true);
  m_pFrame->setObjectName(QStringLiteral("2054"));
  m_pFrame->setMinimumHeight(160);
  // Constructing the layout with the frame as parent installs it there; OnInitDialog reaches it
  // through layout() to add the chart.
  new QVBoxLayout(m_pFrame);
  m_pFrame->layout()->setContentsMargins(0, 0, 0, 0);
  auto* graph = new QPushButton(QStringLiteral("Grafik..."), this);
  graph->setObjectName(QStringLiteral("2259"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pDescription);
  layout->addWidget(m_pFrame, 1);
  layout->addWidget(graph, 0, Qt::AlignRight);
  // Greyed while no distortion dialog is built (never a dead click).
  graph->setEnabled(VxGetCameraPageServices().HasDistortionDialog());
  // The services are fetched at the click and not captured, so a later replacement is used.
  // Whether the button is enabled, however, is settled once, when the page is built.
  connect(graph, &QPushButton::clicked, this, [this] {
    if (GetPhoto() != nullptr) VxGetCameraPageServices().ShowDistortionDialog(*GetPhoto(), this);
  });
}

void CPhotoPropPageCamera::OnInitDialog() {
  // Created here and not in the constructor, so the services in force at the first showing supply
  // the chart. A null chart is allowed and leaves the page with the description alone.
  m_pChart = VxGetCameraPageServices().CreateChart(m_pFrame);
  if (m_pChart != nullptr) {
    m_pChart->setObjectName(QStringLiteral("11000"));
    m_pFrame->layout()->addWidget(m_pChart);
  }
  ShowCamera(false);
}

void CPhotoPropPageCamera::OnPhotoChanged() { ShowCamera(true); }

// The flag is passed on to VxDistortionCurve unchanged: false for the first showing, true after a
// change of photo.
void CPhotoPropPageCamera::ShowCamera(bool a1a2) {
  VxCameraPageServices& services = VxGetCameraPageServices();
  VxPhoto* photo = GetPhoto();
  if (photo == nullptr) {
    m_pDescription->clear();
    // An empty point list removes the curve, so that the previous photo's curve does not stay on
    // show. The same is done below for a camera that is not valid, although its description is
    // still written.
    if (m_pChart) services.ShowCurve(m_pChart, QString(), {});
    return;
  }
  const VxCamera camera = photo->GetCamera();
  m_pDescription->setPlainText(services.CameraDescription(camera));
  if (m_pChart == nullptr) return;
  if (!camera.IsValid()) {
    services.ShowCurve(m_pChart, QString(), {});
    return;
  }
  // The region of the réseau file takes precedence, and the photo's own region serves when there
  // is none. Its full diagonal is passed on, not half of it: a region of 30 by 40 gives 50.
  const VxRegion region = services.ReseauRegion(*photo).value_or(photo->GetBikoRegion());
  const double diagonal = std::hypot(region.Width(), region.Height());
  services.ShowCurve(m_pChart, FromUtf8(camera.GetName()), VxDistortionCurve(camera, diagonal, a1a2));
}

// GeoTIFF page (648).

CPhotoPropPageGeoTiff::CPhotoPropPageGeoTiff(QWidget* parent)
    : CPhotoPropPage(648, QStringLiteral("GeoTiff"), parent),
      m_pText(new QPlainTextEdit(this)),
      m_pSave(new QPushButton(QStringLiteral("Als .FTZ Datei speichern"), this)) {
  m_pText->setObjectName(QStringLiteral("2170"));
  m_pText->setReadOnly(true);
  m_pSave->setObjectName(QStringLiteral("1796"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pText, 1);
  layout->addWidget(m_pSave, 0, Qt::AlignLeft);
  connect(m_pSave, &QPushButton::clicked, this, &CPhotoPropPageGeoTiff::SaveFtz);
}

void CPhotoPropPageGeoTiff::OnInitDialog() {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(11);
  // Where Courier New is not installed, the hint makes Qt look for another fixed-pitch font.
  font.setStyleHint(QFont::Monospace);
  m_pText->setFont(font);
  Read();
}

void CPhotoPropPageGeoTiff::OnPhotoChanged() {
  // Data and text must be emptied first, because Read leaves both untouched when the new photo has
  // no matching tags; the old photo's keys would otherwise remain.
  m_Data.Clear();
  m_pText->clear();
  Read();
}

void CPhotoPropPageGeoTiff::Read() {
  int keys = 0;
  const VxAttributeImage* attribute = VxAttributeImage::Find(GetPhoto());
  if (attribute != nullptr && attribute->IsValid() && attribute->GetImage() != nullptr) {
    const VexaGmImage& image = *attribute->GetImage();
    // Tag 34735 decides which set is read: set 0 if it has the tag, else set 2. If neither has it,
    // nothing is read and keys stays 0.
    const IGImageTagArray* tags = image.GetTagSet(0).FindTag(34735) != nullptr   ? &image.GetTagSet(0)
                                  : image.GetTagSet(2).FindTag(34735) != nullptr ? &image.GetTagSet(2)
                                                                                 : nullptr;
    if (tags != nullptr) {
      keys = m_Data.ReadTags(tags);
      m_pText->setPlainText(FromUtf8(m_Data.GetText()));
    }
  }
  // Saving needs a named photo file, since the path given to WriteFile is taken from the photo,
  // and at least one key that was read.
  const bool hasFile = GetPhoto() != nullptr && !std::string(static_cast<const char*>(GetPhoto()->GetName())).empty();
  m_pSave->setEnabled(hasFile && keys > 0);
}

bool CPhotoPropPageGeoTiff::SaveFtz() {
  if (GetPhoto() == nullptr) return false;
  GisInfoFTZ info;
  // Uses what Read left in m_Data and does not read the tags again. The size is set afterwards so
  // that the image's real height and width replace anything filled in here; without an image, what
  // FillGisInfo left is written.
  m_Data.FillGisInfo(info);
  const VxAttributeImage* attribute = VxAttributeImage::Find(GetPhoto());
  if (attribute != nullptr && attribute->IsValid() && attribute->GetImage() != nullptr) {
    info.SetHeight(static_cast<int>(attribute->GetImage()->Height()));
    info.SetWidth(static_cast<int>(attribute->GetImage()->Width()));
  }
  return info.WriteFile(String(VxPhotoFilePath(*GetPhoto()).c_str()));
}
