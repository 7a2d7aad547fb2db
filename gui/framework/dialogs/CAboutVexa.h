#pragma once
// The about box: a frameless modal box with the version line, the maker's
// block, the web and mail links and the intro beside them. Any click closes
// it, except a click on a link, which opens the link (browser or mail
// program). The intro is made by the CreateAboutIntro slot (the photo
// painter's animation); while that slot is empty a static label shows the
// text handed to the box.

#include <QDialog>
#include <QString>

class CStaticEx;
class QHBoxLayout;
class QLabel;

class CAboutVexa : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutVexa(QWidget* parent = nullptr);
  ~CAboutVexa() override;

  // The text handed to the intro; set before the box is shown.
  void SetIntroText(const QString& text) { m_IntroText = text; }

  CStaticEx* VersionLine() const { return m_pVersion; }
  CStaticEx* MakerBlock() const { return m_pMaker; }
  CStaticEx* WebLink() const { return m_pWeb; }
  CStaticEx* MailLink() const { return m_pMail; }
  QWidget* Intro() const { return m_pIntro; }
  QLabel* CloseMark() const { return m_pCloseMark; }

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void OnInitDialog();

  CStaticEx* m_pVersion = nullptr;
  CStaticEx* m_pMaker = nullptr;
  CStaticEx* m_pWeb = nullptr;
  CStaticEx* m_pMail = nullptr;
  QWidget* m_pIntro = nullptr;
  QLabel* m_pCloseMark = nullptr;
  QHBoxLayout* m_pIntroHolder = nullptr;
  QString m_IntroText;
  bool m_bInitialised = false;
};

// Shows the about box modally with the resources of the main GUI library;
// nothing in an unattended run.
void RunDlgAboutVexaBox(const QString& text);

// The maker's data shown in the box.
const char* VxAboutMakerBlock();
const char* VxAboutWebAddress();
const char* VxAboutMailAddress();
