// The preferences dialog: the unit system and the company name shared by the
// suite's programs, and the current project's preferences (the double-riser
// arrangement and the sizing-method choices kept with the project). It shows
// what is in effect and gives back what the user chose; the project's
// commands store it (ProjectCommands::ChangePreferences).
#pragma once

#include "project/ProjectCommands.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QRadioButton;
class QTabWidget;
class QGroupBox;

namespace lnw {
class CResource;
}
namespace lnw::shell {
class DesktopServices;
struct Session;
} // namespace lnw::shell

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

// What the dialog shows and uses: the preferences in effect as it opens,
// the program's texts (none: its own captions) and the desktop of its error
// boxes and its help.
struct PreferencesSetup {
  shell::DesktopServices& desktop;
  lnw::CResource* texts = nullptr;
  project::Preferences inEffect;
};
// The session's: its unit system, the open project's preferences and the
// company name of the suite's settings.
PreferencesSetup PreferencesSetupOf(const shell::Session& session);

class frmPreferences : public QDialog {
  Q_OBJECT
public:
  explicit frmPreferences(const PreferencesSetup& setup, QWidget* parent = nullptr);

  // What the last OK chose; none after Cancel or the close box.
  const std::optional<project::Preferences>& Chosen() const { return m_chosen; }
  // True when that choice changes a project preference.
  bool NeedToResetDirtyFlag() const { return m_chosen && m_chosen->project != m_inEffect.project; }

  void Form_Load();
  void PrefDataToControls();
  void ControlsToPrefData();
  // OK (and Esc): takes what is chosen and closes.
  bool cmdOK_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void SSTabPref_Click();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  QRadioButton* option(const char* name) const;

  shell::DesktopServices& m_desktop;
  lnw::CResource* m_texts;
  // What is in effect as the dialog opens (what the controls show once
  // loaded).
  const project::Preferences m_inEffect;
  std::optional<project::Preferences> m_chosen;
  bool m_closingByButton = false;
  QTabWidget* SSTabPref = nullptr;
  QGroupBox* fraPrefGenApply = nullptr;
  QGroupBox* fraPrefProjApply = nullptr;
  QLineEdit* txtCompanyName = nullptr;
};

} // namespace lnw::mainwindow
