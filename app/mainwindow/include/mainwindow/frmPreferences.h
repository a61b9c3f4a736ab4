// The preferences dialog: the unit system shared by the suite's programs and
// the current project's preferences (the double-riser arrangement and the
// sizing-method choices kept with the project).
#pragma once

#include <QDialog>

class QRadioButton;
class QTabWidget;
class QGroupBox;

namespace lnw::shell {
struct Session;
}

namespace lnw::mainwindow {

// The picture beside the double-riser options: the three arrangements
// drawn side by side, the chosen one framed.
class DoubleRiserPicture : public QWidget {
  Q_OBJECT
public:
  explicit DoubleRiserPicture(QWidget* parent = nullptr);
  // 0 Method A, 1 Method B with U-bend, 2 Method B with two ells.
  void setArrangement(int arrangement);
  int arrangement() const { return m_arrangement; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  int m_arrangement = -1;
};

class frmPreferences : public QDialog {
  Q_OBJECT
public:
  // mainWindow: the window whose unit fields are refreshed and whose limits
  // are set again on OK.
  frmPreferences(lnw::shell::Session& session, QWidget* mainWindow, QWidget* parent = nullptr);

  // True when the last OK changed a project preference.
  bool NeedToResetDirtyFlag() const { return m_needReset; }

  void Form_Load();
  void PrefDataToControls();
  void ControlsToPrefData();
  // OK: applies and stores; false when the dialog stays open.
  bool cmdOK_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void SSTabPref_Click();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  QRadioButton* option(const char* name) const;

  lnw::shell::Session& m_session;
  QWidget* m_mainWindow;
  bool m_needReset = false;
  bool m_closingByButton = false;
  QTabWidget* SSTabPref = nullptr;
  QGroupBox* fraPrefGenApply = nullptr;
  QGroupBox* fraPrefProjApply = nullptr;
};

} // namespace lnw::mainwindow
