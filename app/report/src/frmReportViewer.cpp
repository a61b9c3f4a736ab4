/*
 * A modal dialog that shows a report document in a ReportPageView, with menus and a toolbar to
 * save it as RTF, print it, change the printer setup, open it in a word processor and zoom. The
 * constructor builds the menus, toolbar and page view, then calls Form_Load to size and place the
 * window. SetDocument hands over the document, and ShowModal repaginates it, maximizes the window
 * and runs the dialog until it closes. Menu, toolbar and key work runs through handler, so a
 * thrown error is reported and the viewer stays open. Zoom lives in m_lZoom and m_fitWidth and is
 * pushed to the document and view by applyZoom; the save folder and the export folder live in the
 * shared Session.
 */
#include "report/frmReportViewer.h"

#include "report/PrintingControl2.h"
#include "report/ReportPageView.h"
#include "report/ReportUi.h"
#include "shell/Session.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lnw::report {

namespace {

// The module name passed with reported errors and traces, so they say which window failed.
constexpr const char* kModule = "frmReportViewer";

// Runs an event handler's work; an error shows the unexpected-error window
// and the viewer stays open.
template <class F> void handler(const ReportUi& ui, const char* name, F&& f) {
  // Any exception is caught, reported with the handler's name and swallowed, so callers of handler
  // never see it.
  try {
    f();
  } catch (...) {
    ui.DisplayError(CurrentError(), QString::fromLatin1(kModule), QString::fromLatin1(name));
  }
}

// The action is owned by owner and goes when the dialog goes; the default UnknownKey leaves it
// with no shortcut at all.
QAction* menuItem(QWidget* owner, QMenu* menu, const char* name, const QString& caption,
                  QKeySequence::StandardKey shortcut = QKeySequence::UnknownKey) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  if (shortcut != QKeySequence::UnknownKey) a->setShortcuts(shortcut);
  menu->addAction(a);
  return a;
}

// A magnifying glass with a plus or a minus: the zoom buttons look like
// zoom, not like paging arrows.
QIcon zoomIcon(bool in) {
  // Drawn only as the fallback for a theme without zoom icons: a lens circle at 13,13 of radius 9,
  // a handle from 20,20 to 28,28, a horizontal bar always, and a vertical bar only for zoom in,
  // which makes the plus.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 3));
  p.setBrush(QColor(235, 245, 255));
  p.drawEllipse(QPointF(13, 13), 9, 9);
  p.setPen(QPen(QColor(40, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(20, 20), QPointF(28, 28));
  p.setPen(QPen(QColor(0, 0, 0), 2.5));
  p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
  if (in) p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
  p.end();
  return QIcon::fromTheme(in ? QStringLiteral("zoom-in") : QStringLiteral("zoom-out"),
                          QIcon(pixmap));
}

// A name that can stand as a file name: no folder separators or characters
// that file systems refuse.
QString fileNameOf(const QString& name) {
  // Trims, then turns each slash, backslash, colon, wildcard, quote, angle bracket, pipe or
  // control character (codes 0 to 31) into an underscore: "Pay/Roll: 2" becomes "Pay_Roll_ 2". An
  // empty name stays empty, and ReportFileName relies on that to fall back.
  QString n = name.trimmed();
  static const QRegularExpression bad(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
  n.replace(bad, QStringLiteral("_"));
  return n;
}

// The viewer's own size when it does not fill the screen: 1024 x 768 pixels,
// no more than the screen's free area leaves once the window manager's frame
// is counted (a title bar of about two lines of the title font and the
// edges); where it stands: centred there, its frame's corner given.
QRect normalPlacement(const QScreen* screen) {
  const QSize wanted(1024, 768);
  // With no screen known, the wanted size is placed at the origin.
  if (screen == nullptr) return {QPoint(0, 0), wanted};
  const QRect area = screen->availableGeometry();
  const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
  const QSize frame(8, 2 * title.height() + 8);
  // Example: a free area of 1366 x 728 with a 16-pixel title font gives a frame of 8 x 40, leaves
  // 1358 x 688, and the size becomes 1024 x 688.
  const QSize size = wanted.boundedTo(area.size() - frame);
  QRect framed(QPoint(0, 0), size + frame);
  framed.moveCenter(area.center());
  // Centring a frame as large as the area could put its corner above or left of the area; this
  // pulls it back to the area's edge.
  framed.moveTopLeft(
      QPoint(std::max(framed.left(), area.left()), std::max(framed.top(), area.top())));
  // The frame's corner with the client size, as move() and resize() take them in Form_Load.
  return {framed.topLeft(), size};
}

} // namespace

// The folder is kept in the Session, so later viewers start in the folder last saved to.
QString frmReportViewer::SaveFolder() const { return m_session.sSaveFolder; }

void frmReportViewer::SetSaveFolder(const QString& folder) { m_session.sSaveFolder = folder; }

frmReportViewer::frmReportViewer(lnw::shell::Session& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
  setObjectName(QStringLiteral("frmReportViewer"));
  setWindowTitle(QStringLiteral("Reports Viewer"));
  // Keeps maximize and close and drops minimize and context help from the title bar.
  setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  setBackgroundRole(QPalette::Dark);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_menuBar = new QMenuBar(this);
  m_menuBar->setObjectName(QStringLiteral("MenuBar"));
  QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  connect(menuItem(this, file, "mnuFile_SaveAs", QStringLiteral("Save Report &As..."),
                   QKeySequence::Save),
          &QAction::triggered, this, [this] { mnuFile_SaveAs_Click(); });
  file->addSeparator()->setObjectName(QStringLiteral("mnuFile_Bar1"));
  connect(menuItem(this, file, "mnuFile_Print", QStringLiteral("&Print..."), QKeySequence::Print),
          &QAction::triggered, this, [this] { mnuFile_Print_Click(); });
  connect(menuItem(this, file, "mnuFile_PrintSetup", QStringLiteral("Print Setup...")),
          &QAction::triggered, this, [this] { mnuFile_PrintSetup_Click(); });
  file->addSeparator()->setObjectName(QStringLiteral("mnuFile_Bar2"));
  // Kept in a member: Form_Load disables Exit and Form_Activate enables it.
  m_mnuFile_Exit = menuItem(this, file, "mnuFile_Exit", QStringLiteral("E&xit"));
  connect(m_mnuFile_Exit, &QAction::triggered, this, [this] { mnuFile_Exit_Click(); });
  QMenu* view = m_menuBar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  connect(menuItem(this, view, "mnuView_InWordProc", QStringLiteral("View in Word Processor")),
          &QAction::triggered, this, [this] { mnuView_InWordProc_Click(); });
  // The zoom commands with the desktop's zoom keys (Ctrl+= zooms in as well,
  // for keyboards where + needs Shift).
  view->addSeparator();
  QAction* zoomIn = menuItem(this, view, "mnuView_ZoomIn", QStringLiteral("Zoom &In"));
  zoomIn->setShortcuts(QKeySequence::keyBindings(QKeySequence::ZoomIn)
                       << QKeySequence(Qt::CTRL | Qt::Key_Equal));
  connect(zoomIn, &QAction::triggered, this, [this] { ZoomIn(); });
  QAction* zoomOut = menuItem(this, view, "mnuView_ZoomOut", QStringLiteral("Zoom &Out"));
  zoomOut->setShortcuts(QKeySequence::ZoomOut);
  connect(zoomOut, &QAction::triggered, this, [this] { ZoomOut(); });
  QAction* actual = menuItem(this, view, "mnuView_ActualSize", QStringLiteral("&Actual Size"));
  // Ctrl+0 returns to 100 percent, as in most zooming programs.
  actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(actual, &QAction::triggered, this, [this] { ActualSize(); });
  QAction* fit = menuItem(this, view, "mnuView_FitWidth", QStringLiteral("Fit &Width"));
  connect(fit, &QAction::triggered, this, [this] { FitWidth(); });
  QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  connect(menuItem(this, help, "mnuHelpHowTo", QStringLiteral("&How to use the Report Viewer"),
                   QKeySequence::HelpContents),
          &QAction::triggered, this, [this] { mnuHelpHowTo_Click(); });
  // Set as the layout's menu bar, so it sits above the toolbar and view rather than in the row of
  // widgets.
  layout->setMenuBar(m_menuBar);

  m_toolbar1 = new QToolBar(this);
  m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  m_toolbar1->setIconSize(QSize(16, 16));
  // Each toolbar action uses its key as its object name and passes it to Toolbar1_ButtonClick; the
  // theme's icon is preferred and the style's is used when the theme has none.
  const auto button = [this](const char* key, QStyle::StandardPixmap icon, const char* theme,
                             const QString& tip) {
    QAction* a = m_toolbar1->addAction(
        QIcon::fromTheme(QString::fromLatin1(theme), style()->standardIcon(icon)), tip);
    a->setObjectName(QString::fromLatin1(key));
    a->setToolTip(tip);
    const QString k = QString::fromLatin1(key);
    connect(a, &QAction::triggered, this, [this, k] { Toolbar1_ButtonClick(k); });
  };
  button("cmdSaveAs", QStyle::SP_DialogSaveButton, "document-save-as",
         QStringLiteral("Save Report As..."));
  button("cmdPrint", QStyle::SP_FileDialogDetailedView, "document-print",
         QStringLiteral("Print this report"));
  button("cmdExport", QStyle::SP_FileDialogContentsView, "document-open",
         QStringLiteral("View in word processor"));
  m_toolbar1->addSeparator()->setObjectName(QStringLiteral("sep1"));
  const auto zoomButton = [this](const char* key, bool in, const QString& tip) {
    QAction* a = m_toolbar1->addAction(zoomIcon(in), tip);
    a->setObjectName(QString::fromLatin1(key));
    // The tooltip names the platform's shortcut, such as "Zoom In (Ctrl++)".
    a->setToolTip(tip + QStringLiteral(" (") +
                  QKeySequence(in ? QKeySequence::ZoomIn : QKeySequence::ZoomOut)
                      .toString(QKeySequence::NativeText) +
                  QStringLiteral(")"));
    const QString k = QString::fromLatin1(key);
    connect(a, &QAction::triggered, this, [this, k] { Toolbar1_ButtonClick(k); });
  };
  zoomButton("cmdZoomOut", false, QStringLiteral("Zoom Out"));
  // The zoom level between its two buttons.
  m_lblZoom = new QLabel(m_toolbar1);
  m_lblZoom->setObjectName(QStringLiteral("lblZoom"));
  m_lblZoom->setAlignment(Qt::AlignCenter);
  // Wide enough for "000 %" with 12 pixels of padding, so the toolbar does not shift as the text
  // changes between, say, "50 %" and "175 %".
  m_lblZoom->setMinimumWidth(m_lblZoom->fontMetrics().horizontalAdvance(QStringLiteral("000 %")) +
                             12);
  m_lblZoom->setToolTip(QStringLiteral("Zoom"));
  m_toolbar1->addWidget(m_lblZoom);
  zoomButton("cmdZoomIn", true, QStringLiteral("Zoom In"));
  layout->addWidget(m_toolbar1);

  m_toc1 = new ReportPageView(this);
  // Keys pressed while the page view has focus go to Form_KeyDown before the view handles them.
  m_toc1->installEventFilter(this);
  // Ctrl and the mouse wheel zoom as the zoom buttons do.
  connect(m_toc1, &ReportPageView::zoomRequested, this, [this](int steps) {
    // One zoom step per wheel step: positive steps zoom in and negative steps zoom out.
    for (; steps > 0; --steps)
      ZoomIn();
    for (; steps < 0; ++steps)
      ZoomOut();
  });
  // Stretch 1 gives the page view all the height the menu and toolbar leave.
  layout->addWidget(m_toc1, 1);

  // Called last because it uses m_lblZoom and m_mnuFile_Exit, which are made above.
  Form_Load();
}

frmReportViewer::~frmReportViewer() = default;

void frmReportViewer::Form_Load() {
  handler(ui(), "Form_Load", [this] {
    // Placed before it has a native window: the point is its frame's.
    const QRect normal = normalPlacement(screen());
    resize(normal.size());
    move(normal.topLeft());
    m_helpContext = kReportHelpContext;
    // Exit stays disabled until the window is first activated.
    m_mnuFile_Exit->setEnabled(false);
    m_lZoom = 100;
    // Cleared so the first activation shows page 0.
    m_shownOnce = false;
    showZoom();
  });
}

// 125 shows as "125 %".
void frmReportViewer::showZoom() { m_lblZoom->setText(QStringLiteral("%1 %").arg(m_lZoom)); }

// The handles are the addresses of the page view and of the dialog, as integers.
std::uintptr_t frmReportViewer::EditorHandle() { return reinterpret_cast<std::uintptr_t>(m_toc1); }
std::uintptr_t frmReportViewer::WindowHandle() { return reinterpret_cast<std::uintptr_t>(this); }

void frmReportViewer::SetDocument(std::shared_ptr<reportdoc::ReportDocument> document) {
  m_obDocument = std::move(document);
  m_shownOnce = false; // a new report opens on its first page
  // The document takes the zoom the viewer already has, so a second report opens at the zoom the
  // user left.
  if (m_obDocument) m_obDocument->SetZoom(m_lZoom);
  m_toc1->SetDocument(m_obDocument);
  // One paper for the pages shown, printed and saved: the current printer's,
  // which Print Setup shows.
  if (m_obDocument) m_toc1->SetPaperSize(PaperInches(CurrentPrinter(m_session)));
}

QString frmReportViewer::ReportFileName() const {
  // The system's name, or the document's own when the report has none.
  QString name = fileNameOf(m_systemName);
  // Falls back to the document's own file name only when the system name cleans to empty.
  if (name.isEmpty() && m_obDocument)
    name = QString::fromStdString(m_obDocument->FileInfo().FileName());
  return name;
}

void frmReportViewer::ShowModal() {
  // The document was handed over before it was written: lay out what it holds now.
  m_toc1->Repaginate();
  // Maximized before exec, which blocks until done() ends the dialog.
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
}

void frmReportViewer::Form_Activate() {
  handler(ui(), "Form_Activate", [this] {
    m_mnuFile_Exit->setEnabled(true);
    // The first page when the report is shown; a dialog of the viewer
    // closing (print, save) leaves the view where the user had it.
    if (m_shownOnce) return;
    m_shownOnce = true;
    GotoPage(0);
  });
}

bool frmReportViewer::event(QEvent* e) {
  // WindowActivate comes each time the dialog regains focus, including when its own print or save
  // windows close, which is why Form_Activate guards with m_shownOnce.
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(e);
}

// Returns true only for keys it acted on. Home, End and A count only with Ctrl, and then only when
// the view reports the command done; Escape goes through the Exit path and counts as handled.
bool frmReportViewer::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  bool handled = false;
  handler(ui(), "Form_KeyDown", [&] {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_F5:
      // F5 lays the report out again from the document's current contents before redrawing.
      m_toc1->Repaginate();
      m_toc1->Repaint(1);
      handled = true;
      break;
    case Qt::Key_PageDown:
      m_toc1->Command(ReportPageView::kCmdPageDown);
      handled = true;
      break;
    case Qt::Key_PageUp:
      m_toc1->Command(ReportPageView::kCmdPageUp);
      handled = true;
      break;
    case Qt::Key_Home:
      if (ctrl) handled = m_toc1->Command(ReportPageView::kCmdFirstPage);
      break;
    case Qt::Key_End:
      if (ctrl) handled = m_toc1->Command(ReportPageView::kCmdLastPage);
      break;
    case Qt::Key_A:
      if (ctrl) handled = m_toc1->Command(ReportPageView::kCmdSelectAll);
      break;
    case Qt::Key_Escape:
      mnuFile_Exit_Click();
      handled = true;
      break;
    default:
      break;
    }
  });
  return handled;
}

bool frmReportViewer::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_toc1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Only keys Form_KeyDown handled are kept from the view; all others reach it as usual.
    if (Form_KeyDown(k->key(), k->modifiers())) return true;
  }
  return QDialog::eventFilter(watched, e);
}

void frmReportViewer::keyPressEvent(QKeyEvent* e) {
  // A handled key is accepted, so it does not go on to QDialog's own handling, such as Escape's
  // reject.
  if (Form_KeyDown(e->key(), e->modifiers())) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void frmReportViewer::GotoPage(int page) {
  try {
    int total = 0, current = 0;
    // When the view cannot report its pages nothing happens, and a page past the last is ignored:
    // with 0 pages, page 0 is not shown.
    if (!m_toc1->QueryPages(total, current)) return;
    if (page <= total - 1) m_toc1->ShowPage(page);
  } catch (...) {
    // Adds this module and method to the error and throws again, for the caller's handler to
    // report.
    RethrowWithTrace(kModule, "GotoPage");
  }
}

void frmReportViewer::ZoomIn() {
  // Any explicit zoom ends fit-to-width, so later resizes keep the chosen zoom.
  m_fitWidth = false;
  // From a zoom between two steps (fit to width) to the next step.
  m_lZoom = (m_lZoom / 25 + 1) * 25;
  if (m_lZoom >= 200) m_lZoom = 175;
  applyZoom();
}

void frmReportViewer::ZoomOut() {
  m_fitWidth = false;
  // Rounds up to a step of 25 and goes one step down: 100 becomes 75 and 113 becomes 100, while 50
  // would become 25 and is held at 50, so steps stay within 50 to 175.
  m_lZoom = ((m_lZoom + 24) / 25 - 1) * 25;
  if (m_lZoom <= 25) m_lZoom = 50;
  applyZoom();
}

void frmReportViewer::ActualSize() {
  m_fitWidth = false;
  m_lZoom = 100;
  applyZoom();
}

void frmReportViewer::FitWidth() {
  m_fitWidth = true;
  // The view's fit-width zoom, clamped to the range the zoom steps keep; m_fitWidth stays set so
  // resizes and Print Setup recompute it.
  m_lZoom = std::clamp(m_toc1->ZoomToFitWidth(), 50, 175);
  applyZoom();
}

void frmReportViewer::applyZoom() {
  if (m_obDocument) m_obDocument->SetZoom(m_lZoom);
  m_toc1->Repaint(-1);
  showZoom();
}

void frmReportViewer::Toolbar1_ButtonClick(const QString& key) {
  handler(ui(), "Toolbar1_ButtonClick", [&] {
    // The keys match the object names given in the constructor; an unknown key does nothing.
    if (key == QLatin1String("cmdSaveAs"))
      mnuFile_SaveAs_Click();
    else if (key == QLatin1String("cmdPrint"))
      mnuFile_Print_Click();
    else if (key == QLatin1String("cmdExport"))
      mnuView_InWordProc_Click();
    else if (key == QLatin1String("cmdZoomIn"))
      ZoomIn();
    else if (key == QLatin1String("cmdZoomOut"))
      ZoomOut();
  });
}

QString frmReportViewer::GetFileNameFromPath(const QString& path) {
  QString p = path;
  // Only '/' counts as a separator. Trailing slashes are dropped, but a lone "/" is kept: "a/b/"
  // gives "b", "/" gives "/" and "report" gives "report".
  if (p.size() <= 1) return p;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
    p.chop(1);
  const auto slash = p.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? p : p.mid(slash + 1);
}

QString frmReportViewer::RtfFilePath(const QString& path) {
  // Any name containing "rtf" in any case is kept as it is, such as "Payroll.RTF"; otherwise
  // ".rtf" is added, so "Payroll" becomes "Payroll.rtf".
  if (GetFileNameFromPath(path).toLower().contains(QLatin1String("rtf"))) return path;
  return path + QStringLiteral(".rtf");
}

bool frmReportViewer::writeRtf(const QString& target, QString& why) {
  if (!m_obDocument) {
    why = QStringLiteral("There is no report to save.");
    return false;
  }
  // SaveDocument writes to the name and folder in the file info, so they are pointed at the target
  // for this one save.
  reportdoc::ReportFileInfo& info = m_obDocument->FileInfo();
  const std::string oldName = info.FileName();
  const std::string oldFolder = info.Folder();
  const auto slash = target.lastIndexOf(QLatin1Char('/'));
  info.SetFileName(GetFileNameFromPath(target).toStdString());
  info.SetFolder(slash < 0 ? std::string() : target.left(slash).toStdString());
  // A name with no slash gets an empty folder; "/x.rtf" has its slash at 0, where left(0) would be
  // empty, so the folder is set to "/".
  if (slash == 0) info.SetFolder("/");
  const bool saved = m_obDocument->SaveDocument(info.SaveMode(), 0);
  // The document keeps its own name whether or not the file was written.
  info.SetFileName(oldName);
  info.SetFolder(oldFolder);
  // why is written only on failure, from the document's last error.
  if (!saved) why = QString::fromStdString(m_obDocument->LastError());
  return saved;
}

void frmReportViewer::SaveDocumentToRTF(const QString& path) {
  try {
    // Checked again because SaveDocumentToRTF can be called without going through the menu.
    if (!m_obDocument) RaiseReportError("There is no report to save.");
    const QString target = RtfFilePath(path);
    if (QString why; !writeRtf(target, why))
      RaiseReportError("The report could not be saved as " + target.toStdString() + ". " +
                       why.toStdString());
  } catch (...) {
    RethrowWithTrace(kModule, "SaveDocumentToRTF");
  }
}

void frmReportViewer::mnuFile_SaveAs_Click() {
  handler(ui(), "mnuFile_SaveAs_Click", [this] {
    if (!m_obDocument) return;
    // The session's folder is filled once, with the documents folder.
    if (m_session.sSaveFolder.isEmpty()) m_session.sSaveFolder = shell::DocumentsFolder();
    SaveFileRequest request;
    request.title = QStringLiteral("Save Report");
    request.filter = QStringLiteral("Report Files (*.rtf *.RTF);;All Files (*)");
    request.fileName = ReportFileName();
    // The last folder used while it exists, else the documents folder (or
    // the home folder where there is none).
    request.folder =
        QFileInfo(m_session.sSaveFolder).isDir() ? m_session.sSaveFolder : shell::DocumentsFolder();
    const std::optional<QString> chosen = ui().GetSaveFileName(this, request);
    // A cancelled or empty choice saves nothing and keeps the folder.
    if (!chosen || chosen->isEmpty()) return;
    // The overwrite question is asked for the name the file is written under.
    const QString target = RtfFilePath(*chosen);
    if (QFileInfo::exists(target) &&
        ui().MsgBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                        .arg(QDir::toNativeSeparators(target)),
                    lnw::ui::kYesNo | lnw::ui::kExclamation,
                    QStringLiteral("Save Report")) != lnw::ui::kAnswerYes)
      return;
    // target already passed through RtfFilePath, so SaveDocumentToRTF keeps it as it is. The
    // folder is remembered only if the save did not throw; a bare name or a file at the root
    // leaves it as it was.
    SaveDocumentToRTF(target);
    const auto slash = chosen->lastIndexOf(QLatin1Char('/'));
    if (slash > 0) m_session.sSaveFolder = chosen->left(slash);
  });
}

QString frmReportViewer::ExportFolder() const {
  // A reference into the Session, so a folder made here replaces the shared one for later exports.
  std::shared_ptr<QTemporaryDir>& dir = m_session.obExportFolder;
  // Made again when it is gone: the system clears its temporary folder.
  if (!dir || !dir->isValid() || !QFileInfo(dir->path()).isDir()) {
    // QTemporaryDir fills the XXXXXX with characters that make the folder name unique.
    dir = std::make_shared<QTemporaryDir>(QDir(QDir::tempPath()).filePath("LNW50-XXXXXX"));
    // The reports handed to the word processor stay after the program ends:
    // the word processor may open one later, or still have it open.
    dir->setAutoRemove(false);
  }
  // Empty when the folder could not be made; ExportToWordProcessor reports that.
  return dir->isValid() ? dir->path() : QString();
}

QString frmReportViewer::ExportToWordProcessor() {
  try {
    // A file that cannot be written is no fault of the program: the box
    // says what failed and where, and the viewer stays as it is.
    const auto failed = [this](const QString& what) {
      // failed returns an empty path, so each failing branch can return its result directly.
      ui().MsgBox(QStringLiteral("The report could not be written for the word processor.\n") +
                      what,
                  lnw::ui::kOKOnly | lnw::ui::kExclamation, QStringLiteral("Reports Viewer"));
      return QString();
    };
    const QString folder = ExportFolder();
    if (folder.isEmpty())
      return failed(QStringLiteral("No folder could be made for it in %1.")
                        .arg(QDir::toNativeSeparators(QDir::tempPath())));
    // The template gives a unique name ending in .rtf; autoRemove is off so the file outlives this
    // object, and it is closed before writeRtf so the document writes it itself.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("VYMXXXXXX.rtf")));
    file.setAutoRemove(false);
    if (!file.open())
      return failed(QStringLiteral("No file could be made in %1: %2.")
                        .arg(QDir::toNativeSeparators(folder), file.errorString()));
    const QString path = file.fileName();
    file.close();
    if (QString why; !writeRtf(path, why)) {
      // A partly written file is removed before the failure is reported.
      QFile::remove(path);
      return failed(
          QStringLiteral("%1 could not be written. %2").arg(QDir::toNativeSeparators(path), why));
    }
    // Leaves only read permission for the owner and current user.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    // The path is returned even when no program could open it, and the message says where it was
    // written.
    if (!ui().OpenDocument(path))
      ui().MsgBox(QStringLiteral("No program could be started to show the report.\n"
                                 "It was written to %1.")
                      .arg(QDir::toNativeSeparators(path)),
                  lnw::ui::kOKOnly | lnw::ui::kExclamation, QStringLiteral("Reports Viewer"));
    return path;
  } catch (...) {
    RethrowWithTrace(kModule, "ExportToWordProcessor");
  }
}

void frmReportViewer::mnuView_InWordProc_Click() {
  handler(ui(), "mnuView_InWordProc_Click", [this] { ExportToWordProcessor(); });
}

void frmReportViewer::mnuFile_Print_Click() {
  handler(ui(), "mnuFile_Print_Click", [this] {
    // The job, and a file printed to, are named after the report's system.
    CurrentPrinter(m_session).setDocName(QFileInfo(ReportFileName()).completeBaseName());
    ShowPrintOptionsWindowAndPrint(m_session, this, m_toc1);
  });
}

void frmReportViewer::mnuFile_PrintSetup_Click() {
  handler(ui(), "mnuFile_PrintSetup_Click", [this] {
    ShowPrintSetupWindow(m_session, this, m_toc1);
    // Print Setup may change the paper and so the page width; fit-to-width is worked out again for
    // it.
    if (m_fitWidth) FitWidth();
  });
}

void frmReportViewer::mnuHelpHowTo_Click() {
  try {
    // A failure to show help is ignored, and the viewer carries on.
    ui().ShowHelpContext(this, m_helpContext);
  } catch (...) {
  }
}

// done() runs unload before the dialog ends.
void frmReportViewer::mnuFile_Exit_Click() { done(QDialog::Rejected); }

void frmReportViewer::unload() {
  // The document is released by both the viewer and the view.
  m_obDocument.reset();
  m_toc1->SetDocument(nullptr);
}

void frmReportViewer::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // In fit-to-width, each resize works out the zoom again for the new width.
  if (m_fitWidth && m_obDocument) FitWidth();
}

void frmReportViewer::closeEvent(QCloseEvent* e) {
  // Both closeEvent and done run unload; a second call finds the document already released.
  unload();
  QDialog::closeEvent(e);
}

void frmReportViewer::done(int r) {
  unload();
  QDialog::done(r);
}

// A new ReportUi on the session's desktop on each call.
ReportUi frmReportViewer::ui() const { return ReportUi(m_session.Desktop()); }

} // namespace lnw::report
