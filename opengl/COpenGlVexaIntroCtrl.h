#pragma once
// COpenGlVexaIntroCtrl: the animated picture of the about box. A logo of
// four red triangles (a square pyramid) with a flat black ring flies
// together from scattered pieces, then turns slowly, with the title above it
// and the box's text line below. Clicking the title and then the text line
// starts the credits: a tune plays while the credit lines scroll up through
// the tilted scene, after which they stay.
//
// Frames follow one another through a single-shot timer started at the end
// of each frame (40 ms, or 500 ms after the credits start), so the GUI thread
// never sleeps. The animation steps once per frame call, pick passes
// included.

#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

#include "opengl/AnimateHelper.h"
#include "opengl/COpenGlCtrl.h"

class VxMidiPlayer;

class COpenGlVexaIntroCtrl : public COpenGlCtrl, public AnimateHelper {
 public:
  // Pick names of the title and of the text line.
  static constexpr unsigned int kTitleName = 1;
  static constexpr unsigned int kTextLineName = 2;
  static constexpr int kPieces = 5;

  explicit COpenGlVexaIntroCtrl(QWidget* parent = nullptr, int id = 1713);
  ~COpenGlVexaIntroCtrl() override;

  void SetTextLine(const QString& text) { m_TextLine = text; }
  const QString& GetTextLine() const { return m_TextLine; }
  int GetPhase() const { return m_Phase; }
  bool IsIntroShown() const { return m_IntroShown; }
  bool IsCreditsScrolling() const { return m_CreditsScrolling; }
  const VxMidiPlayer* GetPlayer() const { return m_Player.get(); }
  // The delay before the next frame, once this frame has ended.
  int GetNextFrameDelay() const { return m_NextDelay; }
  // Whether the next frame is waited for, and how long in all.
  bool IsNextFrameScheduled() const { return m_FrameTimer.isActive(); }
  int GetFrameTimerInterval() const { return m_FrameTimer.interval(); }
  // The previously picked name, one value for the whole process.
  static unsigned int GetPreviousPick();
  static void SetPreviousPick(unsigned int name);

  int GlRender(int pick) override;
  // The click logic: the title, then the text line, starts the credits.
  int GlOnSelect() override;

  // The pieces' scattering: translations r(10) - r(10), axes r(50) - r(50),
  // angles r(3600) - r(3600) degrees, r(n) = VxRand() mod n.
  void Randomize();
  const double* GetTranslation(int piece) const { return m_Translation[piece]; }
  const double* GetAxis(int piece) const { return m_Axis[piece]; }
  double GetAngle(int piece) const { return m_Angle[piece]; }

  // Drawing steps (the context current).
  void CalcLogoRndMat(int piece);
  void CalcLogoRotateMat();
  void RenderP1();
  void RenderP2();
  void RenderP3();
  void RenderP4();
  void RenderTorus();
  void RenderIntro(int pick);
  void RenderCredits(int pick);

 protected:
  void OpenGlCtrlUserInit() override;

 private:
  void RenderLogo();
  // The triangles 0 to 3 and the ring (4).
  void RenderPiece(int piece);
  // The view rotation (degrees), with pan and trackball reset, in force
  // from this frame on.
  void SetViewRotation(double rx, double ry, double rz);
  // Outline text: placed at (x, y, z), scaled, in a colour.
  void Text(int font, const char* text, double x, double y, double z, double scale, const float* colour);
  void StartCredits();

  int m_Phase = 1;
  double m_Angle[kPieces] = {};
  double m_Axis[kPieces][3] = {};
  double m_Translation[kPieces][3] = {};
  QString m_TextLine;
  bool m_IntroShown = true;
  bool m_CreditsScrolling = true;
  bool m_NextFrameWanted = false;
  int m_NextDelay = 40;
  // Until then (after the credits have started) frames neither step nor
  // ask for the next one: the pause's timer brings it.
  std::chrono::steady_clock::time_point m_HoldUntil{};
  QTimer m_FrameTimer;
  std::unique_ptr<VxMidiPlayer> m_Player;
};

// Puts the intro control into the about box at (5, 5), 210 x 175 dialog
// units of the dialog font, with the box's text line; the box owns it.
COpenGlVexaIntroCtrl* GlCreateAboutIntro(QWidget* aboutBox, const QString& textLine);
