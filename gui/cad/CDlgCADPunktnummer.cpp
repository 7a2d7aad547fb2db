/*
 * Provides two dialogs for labelling transferred points: a simple one that edits a single label
 * sequence, and a larger one that edits a database of stamps made of label elements. In the larger
 * one the preview's selection drives everything: selecting an element loads its values into the
 * fields, and each field handler writes an edit straight into the selected element. m_bLoading
 * keeps a load from being taken for an edit. The preview holds plain pointers to the database's
 * elements, so it is cleared before they are deleted or read again. OK saves the database and
 * cancelling undoes the edits.
 */
#include "gui/cad/CDlgCADPunktnummer.h"

#include "gui/cad/CDlgFormatPointText.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/cad/VxCadLabelDialogRules.h"
#include "gui/cad/VxCadPointStempelDatabase.h"
#include "gui/cad/VxCadSampleLabels.h"
#include "gui/measure/CVxCoordEdit.h"
#include "mfcutil/stamp/CStempelCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kCaption = "Punktübertragung und Beschriftung";

// An id of 0 leaves the label without an object name, so EnableChildren passes over it.
QLabel* MakeText(int id, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (id) label->setObjectName(QString::number(id));
  return label;
}

QPushButton* MakeButton(int id, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::number(id));
  return button;
}

// Treats an object name that parses as a number as a control id and asks the rule about it;
// widgets with other names keep their state. The search is recursive, so controls inside the group
// box are reached too. A child of a disabled parent stays disabled in Qt whatever the rule says
// about the child.
void EnableChildren(QWidget* dialog, const std::function<bool(int)>& enabled) {
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    bool number = false;
    const int id = child->objectName().toInt(&number);
    if (number) child->setEnabled(enabled(id));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CDlgSimpleCADPunktnummer

CDlgSimpleCADPunktnummer::CDlgSimpleCADPunktnummer(QWidget* parent)
    : QDialog(parent),
      m_pActive(new QCheckBox(QString::fromUtf8("Übertragene Punkte beschriften."), this)),
      m_pSamples(new QComboBox(this)) {
  setObjectName(QStringLiteral("CDlgSimpleCADPunktnummer"));
  setWindowTitle(QString::fromUtf8(kCaption));
  // The numeric object names are the ids that the enabling rules go by; a renamed control would
  // drop out of them.
  m_pActive->setObjectName(QStringLiteral("1952"));
  m_pSamples->setObjectName(QStringLiteral("1508"));

  QLabel* hint = MakeText(1704,
                          "Die Punktbeschriftung für übertragene Messungen und Koordinaten kann frei gewählt werden. "
                          "Editieren Sie diese in dem unteren Feld und nehmen Sie den Hilfsdialog zur Hilfe.",
                          this);
  hint->setWordWrap(true);
  m_pField = new CVxPointTextRichEditCtrl(this);
  m_pField->CreateCtrl(this, 1949, eVxCadModePointNumber);
  QPushButton* format = MakeButton(1514, "...", this);
  format->setMaximumWidth(40);
  QLabel* samplesHint = MakeText(1512,
                                 "Oder wählen Sie eine aus den vorgefertigten Beschriftungen aus und modifizieren sie "
                                 "diese nach Ihren Bedürfnissen:",
                                 this);
  samplesHint->setWordWrap(true);

  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(m_pField, 1);
  fieldRow->addWidget(format);

  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  // accept is virtual, so this connection ends in the class's own accept, which reads the field
  // before closing.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pActive);
  layout->addWidget(hint);
  layout->addLayout(fieldRow);
  layout->addSpacing(8);
  layout->addWidget(samplesHint);
  layout->addWidget(m_pSamples);
  layout->addStretch(1);
  layout->addWidget(box);
  resize(460, 260);

  // clicked and activated report the user's actions, so setChecked and setCurrentIndex in
  // OnInitDialog do not run these handlers.
  connect(m_pActive, &QCheckBox::clicked, this, &CDlgSimpleCADPunktnummer::OnActive);
  connect(m_pSamples, &QComboBox::activated, this, &CDlgSimpleCADPunktnummer::OnSample);
  connect(format, &QPushButton::clicked, this, &CDlgSimpleCADPunktnummer::OnFormat);
}

CDlgSimpleCADPunktnummer::~CDlgSimpleCADPunktnummer() = default;

// Loading waits until this call, so the controls show m_Sequenz as it is now and not as it was at
// construction.
int CDlgSimpleCADPunktnummer::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CDlgSimpleCADPunktnummer::OnInitDialog() {
  // A second exec keeps the controls as they were left; filling them again would list the samples
  // twice.
  if (m_bInit) return;
  m_bInit = true;
  // The field works on m_Sequenz through this pointer, which is why the later GetSequenz calls
  // pass null and the code then uses m_Sequenz.
  m_pField->SetSequenz(&m_Sequenz);
  VxCadPointSampleLabels samples;
  std::string text;
  for (bool more = samples.GetFirstSample(text); more; more = samples.GetNextSample(text))
    m_pSamples->addItem(QString::fromStdString(text));
  // A combo box selects its first entry when it is filled from empty; -1 shows that no sample has
  // been chosen yet.
  m_pSamples->setCurrentIndex(-1);
  m_pActive->setChecked(m_Sequenz.GetActiv() != 0);
  EnableControls();
}

// The rule reads the state from m_Sequenz and not from the check box, so SetActiv has to come
// before this call.
void CDlgSimpleCADPunktnummer::EnableControls() {
  const int activ = m_Sequenz.GetActiv();
  EnableChildren(this, [activ](int id) { return VxSimplePunktnummerEnabled(id, activ); });
}

void CDlgSimpleCADPunktnummer::OnActive(bool checked) {
  m_Sequenz.SetActiv(checked ? 1 : 0);
  EnableControls();
}

void CDlgSimpleCADPunktnummer::OnSample(int index) {
  if (index < 0) return;
  // The field rebuilds the label from the new text.
  m_pField->SetWindowText(m_pSamples->itemText(index));
  m_pField->GetSequenz(nullptr, true);
}

// Typed text is read into m_Sequenz first, so that the format dialog starts from what the field
// shows. The field is refreshed only when that dialog reports success.
void CDlgSimpleCADPunktnummer::OnFormat() {
  m_pField->GetSequenz(nullptr, true);
  if (DoDlgFormatPointText(m_Sequenz, this)) m_pField->SetSequenz(&m_Sequenz);
}

// Typing in the field has no handler in this dialog, so the text is collected here, before the
// dialog closes.
void CDlgSimpleCADPunktnummer::accept() {
  m_pField->GetSequenz(nullptr, true);
  m_Sequenz.SetActiv(m_pActive->isChecked() ? 1 : 0);
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// CDlgCADPunktnummer

CDlgCADPunktnummer::CDlgCADPunktnummer(VxCadPointStempelDatabase* database, std::vector<std::string> layers,
                                       QWidget* parent)
    : QDialog(parent),
      m_pDatabase(database),
      m_Layers(std::move(layers)),
      m_pActive(new QCheckBox(QString::fromUtf8("Übertragene und gemessene Punkte beschriften."), this)),
      m_pStamps(new QComboBox(this)),
      m_pLayers(nullptr),
      m_pPreview(nullptr),
      m_pZoom(nullptr),
      m_pPosition(nullptr),
      m_pTextSize(nullptr) {
  setObjectName(QStringLiteral("CDlgCADPunktnummer"));
  setWindowTitle(QString::fromUtf8(kCaption));
  m_pActive->setObjectName(QStringLiteral("1952"));
  m_pStamps->setObjectName(QStringLiteral("2079"));
  // The box is editable because its text is also the name for a new stamp. NoInsert keeps Enter
  // from adding an entry that the database does not know; the entries come from FillComboBox.
  m_pStamps->setEditable(true);
  m_pStamps->setInsertPolicy(QComboBox::NoInsert);

  auto* stampRow = new QHBoxLayout;
  stampRow->addWidget(MakeText(2083, "Bestehende Stempel", this));
  stampRow->addWidget(m_pStamps, 1);
  QPushButton* newStamp = MakeButton(1552, "Neu", this);
  QPushButton* deleteStamp = MakeButton(2082, "Löschen", this);
  stampRow->addWidget(newStamp);
  stampRow->addWidget(deleteStamp);

  auto* group = new QGroupBox(QString::fromUtf8("Beschriftung erstellen"), this);
  group->setObjectName(QStringLiteral("2090"));

  m_pPreview = new CStempelCtrl(group);
  m_pPreview->setObjectName(QStringLiteral("2078"));
  m_pPreview->setMinimumSize(300, 180);
  m_pZoom = new QSlider(Qt::Vertical, group);
  m_pZoom->setObjectName(QStringLiteral("2102"));
  // The largest zoom at the top.
  m_pZoom->setRange(kPunktnummerZoomMin, kPunktnummerZoomMax);
  m_pZoom->setTickInterval(1);
  auto* zoomColumn = new QVBoxLayout;
  zoomColumn->addWidget(m_pZoom, 1, Qt::AlignHCenter);
  zoomColumn->addWidget(new QLabel(QStringLiteral("Zoom"), group), 0, Qt::AlignHCenter);

  // Ties each arrow button's id to its icon and tip; the same id picks the action in the click
  // handler below.
  struct Arrow {
    int id;
    QStyle::StandardPixmap icon;
    const char* tip;
  };
  const Arrow arrows[] = {{2091, QStyle::SP_MediaSkipBackward, "Erstes Element"},
                          {2093, QStyle::SP_MediaSeekBackward, "Vorheriges Element"},
                          {2096, QStyle::SP_MediaSeekForward, "Nächstes Element"},
                          {2099, QStyle::SP_MediaSkipForward, "Letztes Element"}};
  auto* arrowRow = new QHBoxLayout;
  for (const Arrow& arrow : arrows) {
    auto* button = new QToolButton(group);
    button->setObjectName(QString::number(arrow.id));
    button->setIcon(style()->standardIcon(arrow.icon));
    button->setToolTip(QString::fromUtf8(arrow.tip));
    arrowRow->addWidget(button);
    // The id is captured by value, since the array and the loop variable no longer exist when the
    // button is clicked.
    connect(button, &QToolButton::clicked, this, [this, id = arrow.id] {
      switch (id) {
        case 2091: m_pPreview->SelectFirst(true); break;
        case 2093: m_pPreview->SelectPrev(true); break;
        case 2096: m_pPreview->SelectNext(true); break;
        default: m_pPreview->SelectLast(true); break;
      }
      m_pPreview->Redraw();
    });
  }
  arrowRow->addStretch(1);

  auto* previewColumn = new QVBoxLayout;
  previewColumn->addWidget(MakeText(2084, "Voransicht der Beschriftung", group));
  auto* previewRow = new QHBoxLayout;
  previewRow->addWidget(m_pPreview, 1);
  previewRow->addLayout(zoomColumn);
  previewColumn->addLayout(previewRow, 1);
  previewColumn->addLayout(arrowRow);

  m_pField = new CVxPointTextRichEditCtrl(group);
  m_pField->CreateCtrl(group, 1949, eVxCadModePointNumber);
  m_pField->SetMultiLine(true);
  m_pField->setMinimumHeight(60);
  QPushButton* format = MakeButton(1514, "...", group);
  format->setMaximumWidth(40);
  m_pTextSize = new QLineEdit(group);
  m_pTextSize->setObjectName(QStringLiteral("2087"));
  m_pLayers = new QComboBox(group);
  m_pLayers->setObjectName(QStringLiteral("2076"));
  // A layer name may be typed freely; it goes to the element without joining the list of choices.
  m_pLayers->setEditable(true);
  m_pLayers->setInsertPolicy(QComboBox::NoInsert);
  m_pPosition = new CVxCoordEdit(group);
  m_pPosition->setObjectName(QStringLiteral("2015"));
  QPushButton* newElement = MakeButton(2080, "Neu", group);
  QPushButton* deleteElement = MakeButton(2081, "Löschen", group);

  auto* elementGrid = new QGridLayout;
  elementGrid->addWidget(MakeText(2085, "Stempelelement definieren:", group), 0, 0, 1, 3);
  elementGrid->addWidget(MakeText(1998, "Beschriften mit", group), 1, 0, Qt::AlignTop);
  elementGrid->addWidget(m_pField, 1, 1);
  elementGrid->addWidget(format, 1, 2, Qt::AlignTop);
  elementGrid->addWidget(MakeText(2086, "TEXTSIZE", group), 2, 0);
  elementGrid->addWidget(m_pTextSize, 2, 1);
  elementGrid->addWidget(MakeText(2088, "Layer", group), 3, 0);
  elementGrid->addWidget(m_pLayers, 3, 1);
  elementGrid->addWidget(MakeText(2089, "Position", group), 4, 0);
  elementGrid->addWidget(m_pPosition, 4, 1);
  auto* elementButtons = new QHBoxLayout;
  elementButtons->addStretch(1);
  elementButtons->addWidget(newElement);
  elementButtons->addWidget(deleteElement);
  elementGrid->addLayout(elementButtons, 5, 0, 1, 3);
  elementGrid->setColumnStretch(1, 1);

  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addLayout(previewColumn, 3);
  groupLayout->addLayout(elementGrid, 2);

  // There is no cancel button here: Escape or closing the window leads to reject, which undoes the
  // changes.
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pActive);
  layout->addLayout(stampRow);
  layout->addWidget(group, 1);
  layout->addWidget(box);
  resize(760, 420);

  connect(m_pActive, &QCheckBox::clicked, this, &CDlgCADPunktnummer::OnActive);
  // activated fires for the user's choice and not when FillComboBox refills the box, so a refill
  // does not select a stamp again.
  connect(m_pStamps, &QComboBox::activated, this, &CDlgCADPunktnummer::OnStempelChosen);
  connect(newStamp, &QPushButton::clicked, this, &CDlgCADPunktnummer::OnNewStempel);
  connect(deleteStamp, &QPushButton::clicked, this, &CDlgCADPunktnummer::OnDeleteStempel);
  connect(newElement, &QPushButton::clicked, this, &CDlgCADPunktnummer::OnNewElement);
  connect(deleteElement, &QPushButton::clicked, this, &CDlgCADPunktnummer::OnDeleteElement);
  // textEdited stays silent on setText, so loading an element into these fields does not count as
  // typing.
  connect(m_pPosition, &QLineEdit::textEdited, this, &CDlgCADPunktnummer::OnPositionTyped);
  connect(m_pTextSize, &QLineEdit::textEdited, this, &CDlgCADPunktnummer::OnTextSizeTyped);
  // Typed or chosen by the user; filling the combo changes no element.
  connect(m_pLayers->lineEdit(), &QLineEdit::textEdited, this, &CDlgCADPunktnummer::OnLayerChanged);
  connect(m_pLayers, &QComboBox::textActivated, this, &CDlgCADPunktnummer::OnLayerChanged);
  // textChanged also fires when the program sets the text. OnFormat relies on that, and
  // OnLabelEdited needs its m_bLoading test because of it.
  connect(m_pField, &QPlainTextEdit::textChanged, this, &CDlgCADPunktnummer::OnLabelEdited);
  connect(m_pZoom, &QSlider::valueChanged, this, &CDlgCADPunktnummer::OnZoom);
  connect(format, &QPushButton::clicked, this, &CDlgCADPunktnummer::OnFormat);
}

CDlgCADPunktnummer::~CDlgCADPunktnummer() {
  // The preview must not keep pointers into the database past the dialog.
  m_pPreview->ClearStempelElem();
}

int CDlgCADPunktnummer::exec() {
  OnInitDialog();
  return QDialog::exec();
}

// Runs once, before the modal loop. Without a database the check box keeps its state, the preview
// stays empty and EnableControls treats the dialog as inactive.
void CDlgCADPunktnummer::OnInitDialog() {
  if (m_bInit) return;
  m_bInit = true;
  // The links must be set before the first selection below, because the fields are loaded through
  // LnkHdlElemSelected.
  m_pPreview->m_SelectLink = Link(this, &CDlgCADPunktnummer::LnkHdlElemSelected);
  m_pPreview->m_MoveLink = Link(this, &CDlgCADPunktnummer::LnkHdlElemMoved);
  m_pPosition->m_nMode = 0;  // X and Y
  m_pField->SetSequenz(&m_Sequenz);
  {
    // setValue would otherwise call OnZoom; ShowSelectedStempel applies the slider's value to the
    // preview anyway.
    const QSignalBlocker quiet(m_pZoom);
    m_pZoom->setValue(kPunktnummerZoomStart);
  }
  if (m_pDatabase) {
    m_pActive->setChecked(m_pDatabase->IsActive() != 0);
    m_pDatabase->FillComboBox(*m_pStamps);
  }
  ShowSelectedStempel();
  {
    const QSignalBlocker quiet(m_pLayers);
    for (const std::string& layer : m_Layers) m_pLayers->addItem(QString::fromStdString(layer));
    m_pLayers->setCurrentIndex(m_Layers.empty() ? -1 : 0);
  }
  EnableControls();
  // The selection comes last because filling the layers has put the first layer's name in the box;
  // loading the element writes its own layer over that.
  m_pPreview->SelectFirst(true);
}

// Null when nothing is selected or when the selected element is of another type, so callers have
// to test the result.
VxCadPointStempelElement* CDlgCADPunktnummer::SelectedElement() const {
  return dynamic_cast<VxCadPointStempelElement*>(m_pPreview->GetCurSelStempelElem());
}

// Rebuilds the preview from the database's current stamp and leaves the last element selected,
// whatever was selected before. The stamp keeps ownership; the preview gets plain pointers. Call
// it after any change to the set of stamps or elements.
void CDlgCADPunktnummer::ShowSelectedStempel() {
  m_pPreview->ClearStempelElem();
  if (VxCadPointStempel* stamp = m_pDatabase ? m_pDatabase->GetCurrentStempel() : nullptr)
    for (const auto& element : stamp->GetElements()) m_pPreview->AddStempelElem(element.get());
  m_pPreview->SetZoom(VxPunktnummerZoom(m_pZoom->value()));
  m_pPreview->SelectLast(true);
  // Needed for an empty stamp too, where there is no element whose selection could update the
  // controls.
  EnableControls();
}

// Reads the active state from the database and not from the check box, so SetActive has to come
// first. No database counts as inactive.
void CDlgCADPunktnummer::EnableControls() {
  const bool active = m_pDatabase && m_pDatabase->IsActive() != 0;
  const bool selected = SelectedElement() != nullptr;
  EnableChildren(this, [active, selected](int id) { return VxPunktnummerEnabled(id, active, selected); });
}

int CDlgCADPunktnummer::LnkHdlElemSelected(void*) {
  // This runs before the null test, so that losing the selection also updates the element's
  // controls.
  EnableControls();
  VxCadPointStempelElement* element = SelectedElement();
  if (element == nullptr) return 0;
  // While this is set, the edit handlers return at once; otherwise filling the fields would write
  // back into the element being loaded.
  m_bLoading = 1;
  const VxStempelElemFields fields = VxStempelElemToFields(*element);
  m_pPosition->Write(fields.position);
  m_pLayers->setEditText(fields.layer);
  m_pTextSize->setText(fields.textSize);
  // The field edits this copy, not the element's own sequence; OnLabelEdited carries changes back.
  m_Sequenz = element->GetSequenz();
  m_pField->SetSequenz(&m_Sequenz);
  EnableControls();
  m_bLoading = 0;
  return 1;
}

// Follows a drag in the preview by showing the item's new drawing coordinate in the position
// field. The flag keeps that write from being handled as typed input.
int CDlgCADPunktnummer::LnkHdlElemMoved(void*) {
  CStempelCtrlItem* item = m_pPreview->GetCurSelCtrlItem();
  if (item == nullptr || SelectedElement() == nullptr) return 0;
  m_bLoading = 1;
  m_pPosition->Write(item->GetCadCoord());
  m_bLoading = 0;
  return 1;
}

void CDlgCADPunktnummer::OnActive(bool checked) {
  if (m_pDatabase) m_pDatabase->SetActive(checked ? 1 : 0);
  EnableControls();
}

void CDlgCADPunktnummer::OnStempelChosen(int index) {
  if (m_pDatabase == nullptr) return;
  // The combo row serves directly as the stamp index, so the box has to list the stamps in the
  // database's order.
  m_pDatabase->SetSelStempel(index);
  ShowSelectedStempel();
}

void CDlgCADPunktnummer::OnNewStempel() {
  if (m_pDatabase == nullptr) return;
  // The name is taken from the box before FillComboBox refills it.
  m_pDatabase->AddNewStempel(m_pStamps->currentText().toStdString(), "Element");
  m_pDatabase->FillComboBox(*m_pStamps);
  ShowSelectedStempel();
}

void CDlgCADPunktnummer::OnDeleteStempel() {
  if (m_pDatabase == nullptr) return;
  // The preview must let go of the stamp's elements before the database deletes them.
  m_pPreview->ClearStempelElem();
  m_pDatabase->DeleteCurrentStempel();
  // Without stamps the database leaves the combo box as it is; the deleted
  // name must not stay offered.
  if (m_pDatabase->GetStempelObjects().empty()) m_pStamps->clear();
  m_pDatabase->FillComboBox(*m_pStamps);
  ShowSelectedStempel();
}

// The preview does not follow the database by itself; ShowSelectedStempel hands it the new
// element.
void CDlgCADPunktnummer::OnNewElement() {
  if (m_pDatabase == nullptr) return;
  m_pDatabase->AddNewStempelElem("Element");
  ShowSelectedStempel();
}

void CDlgCADPunktnummer::OnDeleteElement() {
  if (m_pDatabase == nullptr) return;
  // The selection is read first, because clearing the preview loses it. The clearing in turn has
  // to come before the deletion, or the preview would hold a pointer to a deleted element.
  const VxCadPointStempelElement* element = SelectedElement();
  m_pPreview->ClearStempelElem();
  m_pDatabase->DeleteStempelElem(element);
  ShowSelectedStempel();
}

// Updates two objects: the element, which holds the stored position, and the preview item, which
// holds the drawn one.
void CDlgCADPunktnummer::OnPositionTyped() {
  if (m_bLoading) return;
  VxCadPointStempelElement* element = SelectedElement();
  CStempelCtrlItem* item = m_pPreview->GetCurSelCtrlItem();
  if (element == nullptr || item == nullptr) return;
  VxStempelElemSetPosition(*element, m_pPosition->text());
  // The position is taken back from the element, so the drawing shows what was stored rather than
  // the raw text.
  item->SetDrawPosition(element->GetPos());
  m_pPreview->Redraw();
}

void CDlgCADPunktnummer::OnLabelEdited() {
  // The m_bInit test covers text changes between construction and OnInitDialog, when no label has
  // been loaded yet.
  if (m_bLoading || !m_bInit) return;
  VxCadPointStempelElement* element = SelectedElement();
  if (element == nullptr) return;
  m_pField->GetSequenz(nullptr, false);
  // Brings the edited copy back into the element, whose sequence is returned by reference; the
  // redraw then shows the new label.
  element->GetSequenz() = m_Sequenz;
  m_pPreview->Redraw();
}

void CDlgCADPunktnummer::OnTextSizeTyped() {
  if (m_bLoading) return;
  if (m_pDatabase) m_pDatabase->SetActive(m_pActive->isChecked() ? 1 : 0);
  if (VxCadPointStempelElement* element = SelectedElement()) VxStempelElemSetTextSize(*element, m_pTextSize->text());
}

// Serves typed and picked names alike, so the text need not be one of m_Layers.
void CDlgCADPunktnummer::OnLayerChanged(const QString& text) {
  if (m_bLoading) return;
  if (VxCadPointStempelElement* element = SelectedElement()) element->SetLayer(text.toStdString());
}

void CDlgCADPunktnummer::OnZoom(int position) { m_pPreview->SetZoom(VxPunktnummerZoom(position)); }

void CDlgCADPunktnummer::OnFormat() {
  VxCadPointStempelElement* element = SelectedElement();
  if (element == nullptr) return;
  // Brings m_Sequenz up to date with the field, so that the format dialog starts from the visible
  // label.
  m_pField->GetSequenz(nullptr, true);
  // The field's change hands the new label to the element.
  if (DoDlgFormatPointText(m_Sequenz, this)) m_pField->SetSequenz(&m_Sequenz);
}

// The edits are already in the database's elements, so nothing has to be collected from the
// fields; saving is enough.
void CDlgCADPunktnummer::accept() {
  if (m_pDatabase) m_pDatabase->SaveToRegistry();
  QDialog::accept();
}

void CDlgCADPunktnummer::reject() {
  // The database is read again: the preview's elements are gone with it.
  m_pPreview->ClearStempelElem();
  // Edits reach the elements as they are made, so skipping the save would not be enough to cancel
  // them.
  if (m_pDatabase) m_pDatabase->UndoChanges();
  QDialog::reject();
}
