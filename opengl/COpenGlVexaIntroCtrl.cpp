/*
 * Draws the about box's animation and drives it one step per GlRender call. OpenGlCtrlUserInit
 * sets up view, light, random scatter and fonts. GlRender then hands each frame to RenderIntro or
 * RenderCredits, which draw from the animation value and call Step. A renderer that wants to go on
 * raises m_NextFrameWanted, and a drawing pass then arms the single-shot timer whose timeout
 * redraws. GlOnSelect leaves the intro for good by clearing m_IntroShown and calling StartCredits,
 * which restarts the animation value and holds drawing back for a moment.
 */
#include "opengl/COpenGlVexaIntroCtrl.h"

#include <GL/gl.h>

#include <chrono>

#include "core/base/VxClock.h"
#include "core/base/VxRand.h"
#include "mfcutil/gdi/VxDialogUnits.h"
#include "opengl/COpenGlGlyphs.h"
#include "opengl/IntroCredits.h"
#include "opengl/VxMidiPlayer.h"
#include "opengl/VxMidiResources.h"

namespace {

constexpr int kFrameMs = 40;
constexpr int kCreditsStartMs = 500;
// At 40 ms a frame, a turn of 100 frames takes at least 4 s and the 550 credit steps at least 22
// s; slow drawing stretches both.
constexpr int kTurnFrames = 100;
constexpr int kCreditSteps = 550;
constexpr int kMusicVolume = 80;

const float kRed[] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kBlack[] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kYellow[] = {1.0f, 1.0f, 0.0f, 1.0f};
const float kLightBlue[] = {0.5f, 0.5f, 1.0f, 1.0f};
const float kLightGrey[] = {0.85f, 0.85f, 0.85f, 1.0f};

unsigned int g_PreviousPick = 0;

// With VxRand non-negative the result is 0 to n - 1, so R(10) - R(10) lies between -9 and 9, with
// small values the likeliest.
int R(int n) { return VxRand() % n; }

void Material(const float* colour) { glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour); }

// The apex (0, 0, 1) is common to the four sides, so callers pass only the two base corners. Their
// order must run counter-clockwise seen from outside: for RenderP1 the edges (2, 0, 0) x (1, 1, 1)
// give (0, -2, 2), the direction of its normal (0, -1, 1).
void Triangle(double nx, double ny, double nz, const double a[3], const double b[3]) {
  glBegin(GL_TRIANGLES);
  glNormal3d(nx, ny, nz);
  glVertex3dv(a);
  glVertex3dv(b);
  glVertex3d(0.0, 0.0, 1.0);
  glEnd();
}

}  // namespace

COpenGlVexaIntroCtrl::COpenGlVexaIntroCtrl(QWidget* parent, int id) : COpenGlCtrl(parent, id) {
  // Single-shot, because each frame arms the next one: a slow frame delays its successor instead
  // of letting timeouts pile up.
  m_FrameTimer.setSingleShot(true);
  m_FrameTimer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_FrameTimer, &QTimer::timeout, this, [this] { GlRedraw(); });
}

// Defined here, where VxMidiPlayer is a complete type; the unique_ptr in the header could not
// delete it otherwise.
COpenGlVexaIntroCtrl::~COpenGlVexaIntroCtrl() = default;

unsigned int COpenGlVexaIntroCtrl::GetPreviousPick() { return g_PreviousPick; }

void COpenGlVexaIntroCtrl::SetPreviousPick(unsigned int name) { g_PreviousPick = name; }

void COpenGlVexaIntroCtrl::OpenGlCtrlUserInit() {
  GlAddCenterBound(-2.8, -2.8, -2.8);
  GlAddCenterBound(2.8, 2.8, 2.8);
  GlSetPerspective(1, 0);
  GlZoomAll();
  // The OpenGL calls below need the scene's context current.
  GlMakeCurrent();
  GlShadeModelSmooth();
  // The fourth component 0 makes this a direction, not a place. OpenGL transforms it by the
  // model-view matrix in force at the glLightfv call.
  const GLfloat light[] = {1.5f, 3.0f, 5.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  m_Phase = 1;
  VxSrand(static_cast<unsigned int>(
      std::chrono::duration_cast<std::chrono::seconds>(VxGetClock().WallNow().time_since_epoch()).count()));
  Randomize();
  // Fonts 1 and 2 are created together, so finding font 1 stands for both.
  if (!GlExistFont(1)) {
    QFont italic(GlFontFamily("arial"));
    italic.setBold(true);
    italic.setItalic(true);
    GlCreateFontOutline(1, &italic, 0.2f, 0.0f);
    QFont upright(GlFontFamily("arial"));
    upright.setBold(true);
    GlCreateFontOutline(2, &upright, 0.2f, 0.0f);
  }
}

void COpenGlVexaIntroCtrl::Randomize() {
  for (int i = 0; i < kPieces; ++i) {
    for (int k = 0; k < 3; ++k) m_Translation[i][k] = R(10) - R(10);
    // All three parts can come out 0; CalcLogoRndMat copes with such an axis.
    for (int k = 0; k < 3; ++k) m_Axis[i][k] = R(50) - R(50);
    m_Angle[i] = R(3600) - R(3600);
  }
}

// ---------------------------------------------------------------- frame

int COpenGlVexaIntroCtrl::GlRender(int pick) {
  const auto now = VxGetClock().SteadyNow();
  // Only drawing passes wait; a pick pass goes on even during the pause.
  if (pick == 0 && now < m_HoldUntil) {
    // A frame asked for during the pause after the credits started: the
    // credits wait, and the pause's end brings the next frame.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(m_HoldUntil - now);
    // Rounding up and adding 1 ms keeps the timer from firing before the pause ends: 12.3 ms left
    // gives 14. A timer already running is left alone, so repeated paints do not push the frame
    // back.
    if (!m_FrameTimer.isActive()) m_FrameTimer.start(static_cast<int>(rest.count()) + 1);
    return 1;
  }
  // Cleared before each frame, so a renderer that does not ask again ends the animation.
  m_NextFrameWanted = false;
  if (m_IntroShown)
    RenderIntro(pick);
  else
    RenderCredits(pick);
  // The next frame after a pause, without sleeping on the GUI thread.
  if (pick == 0 && m_NextFrameWanted) {
    m_FrameTimer.start(m_NextDelay);
    m_NextDelay = kFrameMs;
  }
  return 1;
}

// Shift and angle both shrink with the value, so at 0 the piece sits in its place in the logo. A
// shift of 6 and an angle of 1800 at value 0.5 give 3 units and 900 degrees.
void COpenGlVexaIntroCtrl::CalcLogoRndMat(int piece) {
  const double v = GetValue();
  const double* t = m_Translation[piece];
  const double* a = m_Axis[piece];
  glTranslated(v * t[0], v * t[1], v * t[2]);
  // A zero axis has no direction to turn about, so the rotation is left out.
  if (a[0] != 0.0 || a[1] != 0.0 || a[2] != 0.0) glRotated(v * m_Angle[piece], a[0], a[1], a[2]);
}

// Goes from 0 degrees at value 1 to 359 at value 0; stopping short of 360 keeps the next turn's
// start from repeating this one's end.
void COpenGlVexaIntroCtrl::CalcLogoRotateMat() { glRotated((1.0 - GetValue()) * 359.0, 0.0, 1.0, 0.0); }

void COpenGlVexaIntroCtrl::RenderP1() {
  const double a[3] = {-1, -1, 0}, b[3] = {1, -1, 0};
  Triangle(0, -1, 1, a, b);
}

void COpenGlVexaIntroCtrl::RenderP2() {
  const double a[3] = {1, -1, 0}, b[3] = {1, 1, 0};
  Triangle(1, 0, 1, a, b);
}

void COpenGlVexaIntroCtrl::RenderP3() {
  const double a[3] = {1, 1, 0}, b[3] = {-1, 1, 0};
  Triangle(0, 1, 1, a, b);
}

void COpenGlVexaIntroCtrl::RenderP4() {
  const double a[3] = {-1, 1, 0}, b[3] = {-1, -1, 0};
  Triangle(-1, 0, 1, a, b);
}

void COpenGlVexaIntroCtrl::RenderTorus() {
  // The flattening stays on the matrix, so the ring must be drawn last, or the matrix restored
  // before anything else is drawn.
  glScaled(1.0, 0.5, 1.0);
  AuxSolidTorus(0.05, 2.4, 10, 34);
}

void COpenGlVexaIntroCtrl::RenderPiece(int piece) {
  switch (piece) {
    case 0: RenderP1(); break;
    case 1: RenderP2(); break;
    case 2: RenderP3(); break;
    case 3: RenderP4(); break;
    default: RenderTorus(); break;
  }
}

void COpenGlVexaIntroCtrl::RenderLogo() {
  Material(kRed);
  for (int i = 0; i < 4; ++i) RenderPiece(i);
  Material(kBlack);
  RenderTorus();
}

void COpenGlVexaIntroCtrl::Text(int font, const char* text, double x, double y, double z, double scale,
                                const float* colour) {
  GlPopPush();
  // Moving before scaling keeps the position in scene units: x = -3.4 stays -3.4 at any scale.
  glTranslated(x, y, z);
  glScaled(scale, scale, scale);
  Material(colour);
  GlSelectFont(font);
  Glputs(text);
}

void COpenGlVexaIntroCtrl::RenderIntro(int pick) {
  // The flying pieces are left out of pick passes, and the texts appear only in phase 2, so the
  // title cannot be picked before the logo is complete.
  if (m_Phase == 1 && pick == 0) {
    for (int i = 0; i < kPieces; ++i) {
      GlPopPush();
      CalcLogoRndMat(i);
      Material(i < 4 ? kRed : kBlack);
      RenderPiece(i);
    }
  }
  if (m_Phase == 2) {
    GlPopPush();
    CalcLogoRotateMat();
    RenderLogo();
    if (pick) glLoadName(kTitleName);
    Text(1, kIntroTitle, -3.4, 1.9, -1.5, 1.0, kRed);
    if (pick) glLoadName(kTextLineName);
    // The temporary UTF-8 array lives until the call returns, so the pointer is valid throughout
    // Text.
    Text(2, m_TextLine.toUtf8().constData(), -3.4, -2.3, -1.5, 1.0, kLightBlue);
  }
  // The pieces land exactly at value 0; then one turn per 100 frames.
  if (Step()) {
    m_Phase = 2;
    Init(Linear, kTurnFrames);
  }
  m_NextFrameWanted = true;
}

void COpenGlVexaIntroCtrl::SetViewRotation(double rx, double ry, double rz) {
  AktView().GlRotate(rx, ry, rz);
  AktView().ResetPan();
  AktView().ResetTrackball();
  // Without a current context the angles are only stored; no matrix call may be made.
  if (!GlIsCurrent()) return;
  // The base matrix of this frame becomes the new view's.
  glPopMatrix();
  GlBuildViewMatrix(1, 1);
  glPushMatrix();
}

void COpenGlVexaIntroCtrl::RenderCredits(int pick) {
  if (!m_CreditsScrolling) {
    if (pick == 0) {
      for (int i = 0; i < kIntroProgrammers; ++i)
        Text(1, kIntroProgrammerNames[i], -3.4, 2.4 - 0.8 * i, -1.5, 0.9, kRed);
      Text(1, kIntroProgrammedBy, -2.0, 0.1, 0.0, 0.5, kYellow);
      for (int i = 0; i < kIntroFurtherCredits; ++i) {
        const double x = i % 2 == 0 ? -3.4 : 0.0;
        // Each pair shares a row: i = 2 and i = 3 both give -0.3 - 0.35 = -0.65, at the left and
        // the right.
        const double y = -0.3 - 0.175 * (i - i % 2);
        Text(2, kIntroCreditNames[i], x, y, -1.5, 0.35, kLightGrey);
      }
    }
    // Neither steps nor asks for a frame, so the finished credits stand still.
    return;
  }
  if (pick == 0) {
    // Set anew in every scrolling frame, which also discards any pan or trackball turn made
    // meanwhile.
    SetViewRotation(-47.0, -10.0, -10.0);
    // The first line climbs from -3.5 at value 1 to 26.5 at value 0. The other blocks hang below
    // it: c is b - 2.4 and d is b - 6.0.
    const double b = 26.5 - 30.0 * GetValue();
    const double c = b - 2.4;
    const double d = c - 3.6;
    for (int i = 0; i < kIntroLinesBefore; ++i) Text(1, kIntroTextBefore[i], -2.3, b - 0.4 * i, -1.4, 0.5, kYellow);
    for (int i = 0; i < kIntroProgrammers; ++i) Text(1, kIntroProgrammerNames[i], -2.3, c - 0.8 * i, -1.5, 0.9, kRed);
    for (int i = 0; i < kIntroLinesAfter; ++i) Text(1, kIntroTextAfter[i], -2.3, d - 0.4 * i, -1.4, 0.5, kYellow);
    for (int i = 0; i < kIntroFurtherCredits; ++i)
      Text(2, kIntroCreditNames[i], -2.3, d - 2.4 - 0.4 * i, -1.5, 0.4, kLightGrey);
  }
  if (Step()) {
    m_CreditsScrolling = false;
    SetViewRotation(0.0, 0.0, 0.0);
  }
  // Wanted after the last step too: that extra frame draws the resting credits in the untilted
  // view.
  m_NextFrameWanted = true;
}

// ---------------------------------------------------------------- clicks

int COpenGlVexaIntroCtrl::GlOnSelect() {
  const unsigned int picked = GetFirstSelectedId();
  // The two picks must follow each other directly, since any other pick in between replaces
  // g_PreviousPick.
  if (g_PreviousPick == kTitleName && picked == kTextLineName) m_IntroShown = false;
  g_PreviousPick = picked;
  // Once the intro is gone, every further selection runs StartCredits again.
  if (m_IntroShown) return 1;
  StartCredits();
  return 1;
}

void COpenGlVexaIntroCtrl::StartCredits() {
  Init(Accelerating, kCreditSteps);
  SetViewRotation(0.0, 0.0, 0.0);
  m_Player = std::make_unique<VxMidiPlayer>();
  // A tune that fails to load is skipped, and the credits run silently.
  if (m_Player->Load(VxLoadMidiResource(kVxIntroTuneResource))) m_Player->Play(kMusicVolume);
  // A pause before the credits' first frame.
  m_HoldUntil = VxGetClock().SteadyNow() + std::chrono::milliseconds(kCreditsStartMs);
  // Restarting the timer also replaces a frame already due from the intro.
  m_FrameTimer.start(kCreditsStartMs);
}

COpenGlVexaIntroCtrl* GlCreateAboutIntro(QWidget* aboutBox, const QString& textLine) {
  auto* intro = new COpenGlVexaIntroCtrl(aboutBox);
  intro->setGeometry(VxMapDialogRect(QRect(5, 5, 210, 175), VxDialogBaseUnitsOf(VxDialogFont())));
  // Set before the control is initialised, so that the first drawing already has the text.
  intro->SetTextLine(textLine);
  intro->OpenGlCtrlInit();
  return intro;
}
