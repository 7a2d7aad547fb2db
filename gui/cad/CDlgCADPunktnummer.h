#pragma once
// "Punktübertragung und Beschriftung", in two forms.
//
// CDlgSimpleCADPunktnummer edits the label written beside every
// transferred point: a switch, the label field (point-number tokens), the
// format dialog behind "..." and four ready-made labels.
//
// CDlgCADPunktnummer edits the stamp database: stamp labelling on or off,
// the stamps (choose, "Neu" with the typed name, "Löschen"), and the
// elements of the selected stamp in a scaled preview, where an element is
// selected and dragged with the mouse or stepped through with the four
// arrows, and its label, text height, layer and position typed. The preview
// shows the very elements of the database; it is rebuilt from the database
// after every change of the stamps or elements. OK saves the database;
// there is no Cancel button: Escape (or the close box) undoes every edit.

#include "core/base/Link.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"

#include <QDialog>

#include <string>
#include <vector>

class CStempelCtrl;
class CVxCoordEdit;
class CVxPointTextRichEditCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class VxCadPointStempelDatabase;
class VxCadPointStempelElement;

class CDlgSimpleCADPunktnummer : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgSimpleCADPunktnummer(QWidget* parent = nullptr);
  ~CDlgSimpleCADPunktnummer() override;

  // Fill before the run, read after OK.
  VxCadPointTextTokenSequenz m_Sequenz;

  int exec() override;
  void OnInitDialog();
  void EnableControls();
  void OnActive(bool checked);
  void OnSample(int index);
  void OnFormat();

  CVxPointTextRichEditCtrl* GetField() const { return m_pField; }
  QComboBox* GetSamples() const { return m_pSamples; }
  QCheckBox* GetActive() const { return m_pActive; }

  void accept() override;

 private:
  QCheckBox* m_pActive;
  CVxPointTextRichEditCtrl* m_pField = nullptr;
  QComboBox* m_pSamples;
  bool m_bInit = false;
};

class CDlgCADPunktnummer : public QDialog, public LinkHdl {
  Q_OBJECT

 public:
  // database: edited in place, not owned; layers: the names the layer combo
  // offers.
  CDlgCADPunktnummer(VxCadPointStempelDatabase* database, std::vector<std::string> layers, QWidget* parent = nullptr);
  ~CDlgCADPunktnummer() override;

  int exec() override;
  void OnInitDialog();

  // The element selected in the preview, or none.
  VxCadPointStempelElement* SelectedElement() const;
  // Empties the preview and fills it with the selected stamp's elements;
  // the last one is selected.
  void ShowSelectedStempel();
  void EnableControls();

  // The preview's callbacks.
  int LnkHdlElemSelected(void*);
  int LnkHdlElemMoved(void*);

  // The controls' handlers.
  void OnActive(bool checked);
  void OnStempelChosen(int index);
  void OnNewStempel();
  void OnDeleteStempel();
  void OnNewElement();
  void OnDeleteElement();
  void OnPositionTyped();
  void OnLabelEdited();
  void OnTextSizeTyped();
  void OnLayerChanged(const QString& text);
  void OnZoom(int position);
  void OnFormat();

  CStempelCtrl* GetPreview() const { return m_pPreview; }
  CVxPointTextRichEditCtrl* GetField() const { return m_pField; }
  CVxCoordEdit* GetPosition() const { return m_pPosition; }
  QComboBox* GetStamps() const { return m_pStamps; }
  QComboBox* GetLayers() const { return m_pLayers; }
  QLineEdit* GetTextSize() const { return m_pTextSize; }
  QSlider* GetZoom() const { return m_pZoom; }
  QCheckBox* GetActive() const { return m_pActive; }

  // OK saves the database; Escape and the close box undo its edits.
  void accept() override;
  void reject() override;

 private:
  VxCadPointStempelDatabase* m_pDatabase;
  std::vector<std::string> m_Layers;
  QCheckBox* m_pActive;
  QComboBox* m_pStamps;
  QComboBox* m_pLayers;
  CStempelCtrl* m_pPreview;
  QSlider* m_pZoom;
  CVxCoordEdit* m_pPosition;
  QLineEdit* m_pTextSize;
  CVxPointTextRichEditCtrl* m_pField = nullptr;
  // The selected element's label, bound to the field.
  VxCadPointTextTokenSequenz m_Sequenz;
  int m_bLoading = 0;
  bool m_bInit = false;
};
