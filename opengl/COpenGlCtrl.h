#pragma once
// COpenGlCtrl: an OpenGL control for dialogs, hosting a whole scene. A
// dialog lays out a placeholder widget and puts the control in its place
// (ReplacePlaceholder); the context is made when the control is first shown,
// and then, with the context current and in this order: GlInitializeOpenGL,
// GlOnInitialUpdate, GlOnSize of the size in device pixels, and the
// control's own OpenGlCtrlUserInit. After a reparenting Qt gives the control
// a new context and the same steps run again for it.
//
// A left click takes the focus, goes to the navigation (a pick, or the start
// of a drag) and then emits clicked with the control id.

#include "opengl/COpenGlSceneWindow.h"

class COpenGlCtrl : public COpenGlSceneWindow {
  Q_OBJECT

 public:
  explicit COpenGlCtrl(QWidget* parent = nullptr, int id = 0);
  ~COpenGlCtrl() override;

  // Takes the placeholder's place: its parent, geometry, size policy,
  // layout slot and object name. The placeholder is deleted. False for a
  // null placeholder.
  bool ReplacePlaceholder(QWidget* placeholder);
  // Marks the control as set up; the OpenGL steps run when the context is
  // made (the first show).
  void OpenGlCtrlInit();
  int IsInitialized() const { return m_Initialized; }
  int GetDlgCtrlID() const { return m_CtrlId; }
  void SetDlgCtrlID(int id) { m_CtrlId = id; }

 signals:
  // After a left press has been through the navigation.
  void clicked(int id);

 protected:
  // Runs once per context, with it current, after the scene's own set-up;
  // empty here.
  virtual void OpenGlCtrlUserInit();

  void GlOnContextReady() override;
  void OnLeftButtonDown(unsigned int flags, const QPoint& point) override;

 private:
  int m_CtrlId = 0;
  int m_Initialized = 0;
};
