// The report viewer: the report's pages with zoom and page keys, Save As Rich
// Text Format, the report opened in the user's word processor, printing and
// print set-up.
#pragma once

#include "report/clsGenerateReport.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;

namespace lnw::shell {
struct Session;
}

namespace lnw::report {

class ReportPageView;
class ReportUi;

class frmReportViewer : public QDialog, public ReportViewerHost {
  Q_OBJECT
public:
  // The session keeps the printer and the folder of the last Save As.
  explicit frmReportViewer(lnw::shell::Session& session, QWidget* parent = nullptr);
  ~frmReportViewer() override;

  // ReportViewerHost
  void SetHelpContext(int context) override { m_helpContext = context; }
  std::uintptr_t EditorHandle() override;
  std::uintptr_t WindowHandle() override;
  void SetDocument(std::shared_ptr<reportdoc::ReportDocument> document) override;
  void ShowModal() override;
  void SetSystemName(const QString& name) override { m_systemName = name; }

  const std::shared_ptr<reportdoc::ReportDocument>& Document() const { return m_obDocument; }
  int HelpContext() const { return m_helpContext; }
  std::int32_t Zoom() const { return m_lZoom; }
  ReportPageView* Toc1() const { return m_toc1; }
  // The folder the next Save As offers; kept for the whole run.
  QString SaveFolder() const;
  void SetSaveFolder(const QString& folder);

  // Commands (the menu items, toolbar buttons and keys call these).
  void Form_Load();
  void Form_Activate();
  // True when the key was handled here and is not passed on to the page view.
  bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Zoom in and out by steps of 25 % between 50 % and 175 %.
  void ZoomIn();
  void ZoomOut();
  // The page at 100 % (Ctrl+0).
  void ActualSize();
  // The page as wide as the view (within 50 % and 175 %).
  void FitWidth();
  void mnuFile_SaveAs_Click();
  void mnuFile_Print_Click();
  void mnuFile_PrintSetup_Click();
  void mnuView_InWordProc_Click();
  void mnuHelpHowTo_Click();
  void mnuFile_Exit_Click();
  void Toolbar1_ButtonClick(const QString& key);

  // Writes the document as RTF to `path` (".rtf" appended when the file
  // name does not contain "rtf"); the document's own file name and folder
  // are the same afterwards. Raises an error when the file is not written.
  void SaveDocumentToRTF(const QString& path);
  // Writes the document to a new read-only file of the program's private
  // temporary folder (kept after the program ends) and opens it with the
  // user's program for RTF files. Returns the file's path; empty when it
  // could not be written, after a box that says what failed and where.
  QString ExportToWordProcessor();
  void GotoPage(int page);
  // The last part of a path: "/a/Line.rtf" gives "Line.rtf", "/a/Reports/"
  // gives "Reports", "/" stays "/".
  static QString GetFileNameFromPath(const QString& path);
  // The name a report is saved under: ".rtf" appended when the file name,
  // in lower case, does not contain "rtf".
  static QString RtfFilePath(const QString& path);
  // The private folder of exported reports, made (again) when it is
  // missing; empty when it cannot be made.
  QString ExportFolder() const;
  // The name the report is saved and printed to a file under: the system's
  // name, or the document's own when the report has none.
  QString ReportFileName() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

private:
  ReportUi ui() const;
  // Writes the document to that file as it stands; why it failed in `why`.
  bool writeRtf(const QString& target, QString& why);
  void unload();
  void applyZoom();
  void showZoom();

  lnw::shell::Session& m_session;
  std::shared_ptr<reportdoc::ReportDocument> m_obDocument;
  std::int32_t m_lZoom = 100;
  // Fit Width holds until another zoom is chosen: the page follows the
  // view's width and the paper.
  bool m_fitWidth = false;
  int m_helpContext = kReportHelpContext;
  QMenuBar* m_menuBar = nullptr;
  QToolBar* m_toolbar1 = nullptr;
  ReportPageView* m_toc1 = nullptr;
  QAction* m_mnuFile_Exit = nullptr;
  QLabel* m_lblZoom = nullptr; // the zoom level, between the zoom buttons
  QString m_systemName;
  bool m_shownOnce = false; // this report has had its first activation
};

} // namespace lnw::report
