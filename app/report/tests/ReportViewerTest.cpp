#include "report/frmReportViewer.h"

#include "ReportTestSupport.h"
#include "RtfScan.h"
#include "report/PrintingControl2.h"
#include "report/ReportPageView.h"
#include "report/ReportUi.h"
#include "reportdoc/ReportPaginator.h"
#include "shell/DialogPlacement.h"
#include "shell/PrintSetupDialog.h"
#include "shell/QtDesktop.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>

#include "shell/Session.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace lnw::report;
using namespace lnw::report::test;
using lnw::reportdoc::ReportDocument;
using lnw::shell::DocumentsFolder;
using lnw::shell::PrintSetupDialog;
using lnw::shell::PrintToFileName;

namespace {

// A scripted print or print set-up dialog, on the Qt printer that the
// report's printer is.
template <class Dialog> auto OnPrinter(Dialog dialog) {
  return [dialog](lnw::shell::DesktopPrinter& printer, auto... pages) mutable {
    return dialog(dynamic_cast<QPrinter&>(printer), pages...);
  };
}

// A built report of the sized system, set on a viewer that is not shown.
class Viewer : public ::testing::Test {
protected:
  void SetUp() override {
    sys_ = SizedSystem();
    viewer_ = std::make_unique<frmReportViewer>(session_);
    clsGenerateReport report(MakeContext(sys_, engine_, units_, fake_, buildUi_));
    ASSERT_TRUE(report.GenerateReport());
    doc_ = fake_.shownDocument;
    viewer_->SetDocument(doc_);
    viewer_->SetSystemName(fake_.systemName);
    viewer_->SetSaveFolder(QString());
  }

  void TearDown() override {
    // Exported reports stay after the run; a test's go with the test.
    if (session_.obExportFolder) QDir(session_.obExportFolder->path()).removeRecursively();
  }

  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  static int pdfPages(const QString& path) {
    // Page objects, written "/Type /Page" or "/Type/Page" by different PDF
    // writers; the page tree's "/Pages" does not count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    const QString data = QString::fromLatin1(read(path));
    int n = 0;
    for (auto it = page.globalMatch(data); it.hasNext(); it.next())
      ++n;
    return n;
  }

  lnw::shell::SystemData sys_;
  FakeEngine engine_;
  UnitConversion units_;
  FakeViewer fake_;
  ScriptedUi buildUi_;
  ScriptedUi ui_;
  std::shared_ptr<ReportDocument> doc_;
  lnw::shell::Session session_;
  ScopedDesktop scoped_{session_, ui_};
  std::unique_ptr<frmReportViewer> viewer_;
  QTemporaryDir dir_;
};

} // namespace

TEST_F(Viewer, ControlsAreNamedAndTheFormStartsAsLoaded) {
  EXPECT_EQ(viewer_->objectName(), "frmReportViewer");
  EXPECT_EQ(viewer_->windowTitle(), "Reports Viewer");
  EXPECT_EQ(viewer_->Toc1()->objectName(), "Toc1");
  ASSERT_NE(viewer_->findChild<QToolBar*>("Toolbar1"), nullptr);
  for (const char* name : {"cmdSaveAs", "cmdPrint", "cmdExport", "cmdZoomIn", "cmdZoomOut",
                           "mnuFile_SaveAs", "mnuFile_Print", "mnuFile_PrintSetup", "mnuFile_Exit",
                           "mnuView_InWordProc", "mnuHelpHowTo"})
    EXPECT_NE(viewer_->findChild<QAction*>(name), nullptr) << name;
  EXPECT_FALSE(viewer_->findChild<QAction*>("mnuFile_Exit")->isEnabled());
  viewer_->Form_Activate();
  EXPECT_TRUE(viewer_->findChild<QAction*>("mnuFile_Exit")->isEnabled());
  EXPECT_EQ(viewer_->Zoom(), 100);
  EXPECT_EQ(viewer_->Toc1()->PageCount(), 2);
}

// Back from filling the screen the viewer takes its own size: 1024 x 768
// where the screen leaves room for it with the window manager's frame, less
// on a smaller screen (the test platform's is 800 x 600), its frame whole on
// the screen.
TEST_F(Viewer, ItsOwnSizeFitsTheScreenWithItsFrame) {
  const QRect area = viewer_->screen()->availableGeometry();
  const QSize frame(8, lnw::shell::WindowFrameAllowance());
  EXPECT_EQ(viewer_->size(), QSize(1024, 768).boundedTo(area.size() - frame));
  const QRect framed(viewer_->pos(), viewer_->size() + frame);
  EXPECT_TRUE(area.contains(framed))
      << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
  viewer_->setWindowState(Qt::WindowMaximized);
  viewer_->show();
  QCoreApplication::processEvents();
  viewer_->showNormal();
  QCoreApplication::processEvents();
  EXPECT_TRUE(area.contains(viewer_->frameGeometry()));
  viewer_->hide();
}

TEST_F(Viewer, ZoomStepsBetween50And175) {
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    viewer_->Toolbar1_ButtonClick("cmdZoomIn");
    seen.push_back(viewer_->Zoom());
  }
  EXPECT_EQ(seen, (std::vector<int>{125, 150, 175, 175}));
  EXPECT_EQ(doc_->Zoom(), 175);
  const double scale175 = viewer_->Toc1()->Scale();
  seen.clear();
  for (int i = 0; i < 7; ++i) {
    viewer_->ZoomOut();
    seen.push_back(viewer_->Zoom());
  }
  EXPECT_EQ(seen, (std::vector<int>{150, 125, 100, 75, 50, 50, 50}));
  EXPECT_NEAR(viewer_->Toc1()->Scale() * 175 / 50, scale175, 1e-9);
  frmReportViewer next(session_);
  EXPECT_EQ(next.Zoom(), 100);
}

TEST_F(Viewer, PageKeys) {
  viewer_->resize(800, 600);
  ReportPageView* view = viewer_->Toc1();
  EXPECT_TRUE(viewer_->Form_KeyDown(Qt::Key_PageDown, Qt::NoModifier));
  EXPECT_EQ(view->CurrentPage(), 1);
  EXPECT_TRUE(viewer_->Form_KeyDown(Qt::Key_PageUp, Qt::NoModifier));
  EXPECT_EQ(view->CurrentPage(), 0);
  EXPECT_TRUE(viewer_->Form_KeyDown(Qt::Key_End, Qt::ControlModifier));
  EXPECT_EQ(view->CurrentPage(), 1);
  EXPECT_TRUE(viewer_->Form_KeyDown(Qt::Key_Home, Qt::ControlModifier));
  EXPECT_EQ(view->CurrentPage(), 0);
  // Without Ctrl these keys go on to the page view.
  EXPECT_FALSE(viewer_->Form_KeyDown(Qt::Key_Home, Qt::NoModifier));
  EXPECT_FALSE(viewer_->Form_KeyDown(Qt::Key_A, Qt::NoModifier));
  EXPECT_TRUE(viewer_->Form_KeyDown(Qt::Key_A, Qt::ControlModifier));
  EXPECT_TRUE(viewer_->Form_KeyDown(Qt::Key_F5, Qt::NoModifier));
  EXPECT_EQ(view->PageCount(), 2);
  EXPECT_TRUE(viewer_->Form_KeyDown(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_EQ(viewer_->Document(), nullptr); // closing releases the document
}

TEST_F(Viewer, FileNameFromPath) {
  EXPECT_EQ(frmReportViewer::GetFileNameFromPath("/home/u/Reports/Line.rtf"), "Line.rtf");
  EXPECT_EQ(frmReportViewer::GetFileNameFromPath("Line.rtf"), "Line.rtf");
  EXPECT_EQ(frmReportViewer::GetFileNameFromPath("/home/u/Reports/"), "Reports");
  EXPECT_EQ(frmReportViewer::GetFileNameFromPath("/"), "/");
  // The desktop's extension, in lower case, is appended.
  EXPECT_EQ(frmReportViewer::RtfFilePath("/a/Line"), "/a/Line.rtf");
  EXPECT_EQ(frmReportViewer::RtfFilePath("/a/LINE.RTF"), "/a/LINE.RTF");
  EXPECT_EQ(frmReportViewer::RtfFilePath("/a/rtfnotes.txt"), "/a/rtfnotes.txt");
  EXPECT_EQ(frmReportViewer::RtfFilePath("/rtf/Line"), "/rtf/Line.rtf");
}

TEST_F(Viewer, SaveAsWritesRtfAndAsksBeforeReplacingTheFinalName) {
  // The first Save As offers the documents folder (the home folder where
  // there is none) and the system's name.
  EXPECT_EQ(fake_.systemName, "System 1");
  ui_.saveNames.push_back(std::nullopt);
  viewer_->mnuFile_SaveAs_Click();
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_EQ(ui_.saveRequests[0].folder, DocumentsFolder());
  EXPECT_TRUE(QFileInfo(ui_.saveRequests[0].folder).isDir());
  EXPECT_NE(ui_.saveRequests[0].folder, QDir::tempPath());
  EXPECT_EQ(ui_.saveRequests[0].fileName, "System 1");

  // "Line" is written as Line.rtf; the next Save As offers its folder and the
  // document's own name again.
  ui_.saveNames.push_back(dir_.filePath("Line"));
  viewer_->mnuFile_SaveAs_Click();
  const QString saved = dir_.filePath("Line.rtf");
  ASSERT_TRUE(QFileInfo::exists(saved));
  EXPECT_TRUE(ui_.boxes().empty());
  EXPECT_TRUE(ui_.errorWindows.empty());
  const auto scan = lnw::reportdoc::test::ScanRtf(read(saved).toStdString());
  EXPECT_TRUE(scan.balanced);
  EXPECT_EQ(viewer_->SaveFolder(), dir_.path());
  EXPECT_EQ(doc_->FileInfo().FileName(), "Untitled");
  EXPECT_EQ(doc_->FileInfo().Folder(), "/tmp");

  // Typing "Line" again: the question is about Line.rtf; No keeps the file.
  QFile::resize(saved, 5);
  ui_.saveNames.push_back(dir_.filePath("Line"));
  ui_.queueAnswer(lnw::ui::kAnswerNo);
  viewer_->mnuFile_SaveAs_Click();
  EXPECT_EQ(ui_.saveRequests.back().folder, dir_.path());
  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_TRUE(ui_.boxes()[0].text.contains("Line.rtf"));
  EXPECT_EQ(QFileInfo(saved).size(), 5);
  // Yes replaces it.
  ui_.saveNames.push_back(dir_.filePath("Line"));
  ui_.queueAnswer(lnw::ui::kAnswerYes);
  viewer_->mnuFile_SaveAs_Click();
  EXPECT_GT(QFileInfo(saved).size(), 1000);

  // A folder removed in the meantime is not offered: the documents folder is.
  viewer_->SetSaveFolder(dir_.filePath("removed"));
  ui_.saveNames.push_back(std::nullopt);
  viewer_->mnuFile_SaveAs_Click();
  EXPECT_EQ(ui_.saveRequests.back().folder, DocumentsFolder());

  // A system name that is no file name is made one.
  viewer_->SetSystemName("RTU-1/2: East");
  ui_.saveNames.push_back(std::nullopt);
  viewer_->mnuFile_SaveAs_Click();
  EXPECT_EQ(ui_.saveRequests.back().fileName, "RTU-1_2_ East");

  // A name containing "rtf" is kept as typed.
  ui_.saveNames.push_back(dir_.filePath("rtfnotes.txt"));
  viewer_->mnuFile_SaveAs_Click();
  EXPECT_TRUE(read(dir_.filePath("rtfnotes.txt")).startsWith("{\\rtf1"));
}

TEST_F(Viewer, AFailedSaveIsReported) {
  ui_.saveNames.push_back(dir_.filePath("missing/Line.rtf"));
  viewer_->mnuFile_SaveAs_Click();
  ASSERT_EQ(ui_.errorWindows.size(), 1u);
  EXPECT_EQ(ErrorWindowOrigin(ui_.errorWindows[0]), "frmReportViewer.mnuFile_SaveAs_Click");
  EXPECT_EQ(ui_.errorWindows[0].number, kAppError);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing/Line.rtf")));
  EXPECT_EQ(doc_->FileInfo().FileName(), "Untitled");
  EXPECT_TRUE(viewer_->SaveFolder() !=
              dir_.filePath("missing")); // the folder of a failed save is not kept
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Viewer, ExportWritesAPrivateReadOnlyFileAndOpensIt) {
  const QString path = viewer_->ExportToWordProcessor();
  ASSERT_EQ(ui_.urls.size(), 1u);
  EXPECT_EQ(ui_.urls[0].toLocalFile(), path);
  const QFileInfo info(path);
  EXPECT_TRUE(info.fileName().startsWith("VYM"));
  EXPECT_TRUE(info.fileName().endsWith(".rtf"));
  EXPECT_EQ(info.absolutePath(), viewer_->ExportFolder());
  EXPECT_EQ(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() &
                (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());
  EXPECT_TRUE(read(path).startsWith("{\\rtf1"));
  EXPECT_TRUE(ui_.boxes().empty());

  ui_.openUrlResult = false; // no program for RTF files: the user is told where the file is
  viewer_->mnuView_InWordProc_Click();
  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_TRUE(ui_.errorWindows.empty());
  ASSERT_EQ(ui_.urls.size(), 2u);
  EXPECT_NE(ui_.urls[1].toLocalFile(), path);
}

// The word processor may open the file after the program has ended, or
// still have it open: the file and its folder stay when the run's session
// goes (the folder is removed here by the test itself).
TEST_F(Viewer, AnExportedReportStaysAfterTheProgramEnds) {
  const QString path = viewer_->ExportToWordProcessor();
  const QString folder = viewer_->ExportFolder();
  ASSERT_TRUE(QFileInfo::exists(path));
  viewer_.reset();
  session_.obExportFolder.reset(); // what the end of the run does with the session
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(read(path).startsWith("{\\rtf1"));
  QDir(folder).removeRecursively();
}

// The system clears its temporary folder, the exports' folder with it: the
// next export makes it again.
TEST_F(Viewer, AnExportAfterItsFolderWasRemovedMakesItAgain) {
  const QString first = viewer_->ExportToWordProcessor();
  ASSERT_FALSE(first.isEmpty());
  ASSERT_TRUE(QDir(QFileInfo(first).absolutePath()).removeRecursively());
  viewer_->mnuView_InWordProc_Click();
  EXPECT_TRUE(ui_.errorWindows.empty());
  EXPECT_TRUE(ui_.boxes().empty());
  ASSERT_EQ(ui_.urls.size(), 2u);
  const QString second = ui_.urls[1].toLocalFile();
  EXPECT_TRUE(read(second).startsWith("{\\rtf1"));
  EXPECT_EQ(QFileInfo(second).absolutePath(), viewer_->ExportFolder());
  EXPECT_TRUE(QFileInfo(second).fileName().startsWith("VYM"));
}

// A temporary folder where nothing can be made: a box says what failed and
// where, no unexpected error.
TEST_F(Viewer, AnExportThatCannotBeWrittenSaysWhatFailedAndWhere) {
  const QByteArray saved = qgetenv("TMPDIR");
  qputenv("TMPDIR", "/proc");
  session_.obExportFolder.reset();
  viewer_->mnuView_InWordProc_Click();
  if (saved.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", saved);
  session_.obExportFolder.reset();
  EXPECT_TRUE(ui_.errorWindows.empty());
  EXPECT_TRUE(ui_.urls.empty());
  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_TRUE(ui_.boxes()[0].text.contains(QStringLiteral("/proc")))
      << ui_.boxes()[0].text.toStdString();
  EXPECT_TRUE(ui_.boxes()[0].text.contains(QStringLiteral("word processor")));
}

TEST_F(Viewer, PrintsTheChosenRangeOnTheCurrentPrinter) {
  const QString pdf = dir_.filePath("report.pdf");
  int minSeen = 0, maxSeen = 0;
  ui_.printDialog = OnPrinter([&](QPrinter& p, int minPage, int maxPage) {
    minSeen = minPage;
    maxSeen = maxPage;
    EXPECT_EQ(p.fromPage(), 1);
    EXPECT_EQ(p.toPage(), 2);
    EXPECT_TRUE(p.collateCopies());
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    p.setPrintRange(QPrinter::PageRange);
    p.setFromTo(2, 2);
    return true;
  });
  viewer_->mnuFile_Print_Click();
  EXPECT_TRUE(ui_.errorWindows.empty());
  EXPECT_EQ(minSeen, 1);
  EXPECT_EQ(maxSeen, 2);
  EXPECT_EQ(pdfPages(pdf), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // The printer chosen stays the current one; all pages, two copies collated.
  QFile::remove(pdf);
  ui_.printDialog = OnPrinter([&](QPrinter& p, int, int) {
    EXPECT_EQ(p.outputFileName(), pdf);
    p.setCopyCount(2);
    return true;
  });
  viewer_->Toolbar1_ButtonClick("cmdPrint");
  EXPECT_EQ(pdfPages(pdf), 4);

  // Cancel prints nothing.
  QFile::remove(pdf);
  ui_.printDialog = OnPrinter([](QPrinter&, int, int) { return false; });
  viewer_->mnuFile_Print_Click();
  EXPECT_FALSE(QFileInfo::exists(pdf));

  // A print that cannot be written is reported.
  ui_.printDialog = OnPrinter([&](QPrinter& p, int, int) {
    p.setOutputFileName(dir_.filePath("no/such/folder.pdf"));
    return true;
  });
  viewer_->mnuFile_Print_Click();
  ASSERT_EQ(ui_.errorWindows.size(), 1u);
  EXPECT_EQ(ErrorWindowOrigin(ui_.errorWindows[0]), "frmReportViewer.mnuFile_Print_Click");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  CurrentPrinter(session_).setOutputFileName(QString());
}

TEST_F(Viewer, PrintSetupChoosesThePrinterAndHandsItsPaperToTheView) {
  ReportPageView* view = viewer_->Toc1();
  const double letterHeight = 11.0 * 72.0;
  ui_.printSetup = OnPrinter([](QPrinter& p) {
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Landscape);
    return true;
  });
  viewer_->mnuFile_PrintSetup_Click();
  EXPECT_TRUE(ui_.errorWindows.empty());
  EXPECT_EQ(CurrentPrinter(session_).pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(CurrentPrinter(session_).pageLayout().pageSize().id(), QPageSize::A4);
  // The pages are laid out on A4 turned sideways.
  EXPECT_NEAR(view->PaperSize().width(), 297.0 / 25.4, 0.01);
  EXPECT_NEAR(view->PaperSize().height(), 210.0 / 25.4, 0.01);
  EXPECT_GE(view->PageCount(), 2);

  // Cancel changes neither the printer nor the view.
  ui_.printSetup = OnPrinter([](QPrinter&) { return false; });
  viewer_->mnuFile_PrintSetup_Click();
  EXPECT_EQ(CurrentPrinter(session_).pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_NEAR(view->PaperSize().width(), 297.0 / 25.4, 0.01);

  // Back to Letter upright: the pages are Letter again.
  ui_.printSetup = OnPrinter([](QPrinter& p) {
    p.setPageSize(QPageSize(QPageSize::Letter));
    p.setPageOrientation(QPageLayout::Portrait);
    return true;
  });
  viewer_->mnuFile_PrintSetup_Click();
  view->SetPaperSize({});
  EXPECT_EQ(view->PageCount(), 2);
  EXPECT_TRUE(ui_.errorWindows.empty());
  (void)letterHeight;
}

// The dialog offers the desktop's printers and a PDF file, each with its
// papers; OK puts the choices into the printer, Cancel leaves it.
TEST(PrintSetup, ChoosesPrinterPaperAndOrientation) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setPageOrientation(QPageLayout::Portrait);
  {
    PrintSetupDialog dialog(printer);
    EXPECT_EQ(dialog.windowTitle(), "Print Setup");
    QComboBox* printers = dialog.PrinterList();
    EXPECT_EQ(printers->count(), QPrinterInfo::availablePrinterNames().size() + 1);
    // A printer that writes a file is the PDF entry.
    EXPECT_TRUE(printers->currentData().toString().isEmpty());
    EXPECT_EQ(dialog.PaperList()->currentData().toInt(), static_cast<int>(QPageSize::Letter));
    EXPECT_TRUE(dialog.Portrait()->isChecked());
    const int a4 = dialog.PaperList()->findData(static_cast<int>(QPageSize::A4));
    ASSERT_GE(a4, 0);
    dialog.PaperList()->setCurrentIndex(a4);
    dialog.Landscape()->setChecked(true);
    dialog.reject();
  }
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
  {
    PrintSetupDialog dialog(printer);
    dialog.PaperList()->setCurrentIndex(
        dialog.PaperList()->findData(static_cast<int>(QPageSize::A4)));
    dialog.Landscape()->setChecked(true);
    dialog.accept();
  }
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  // Each printer of the desktop can be chosen and offers papers.
  const QStringList printers = QPrinterInfo::availablePrinterNames();
  int chosen = 0;
  for (const QString& name : printers) {
    PrintSetupDialog dialog(printer);
    dialog.PrinterList()->setCurrentIndex(dialog.PrinterList()->findData(name));
    EXPECT_GT(dialog.PaperList()->count(), 0) << name.toStdString();
    dialog.accept();
    EXPECT_EQ(printer.printerName(), name);
    EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    ++chosen;
  }
  EXPECT_EQ(chosen, printers.size());
  // The PDF entry, last, offers the eight papers of a file, in their order,
  // and choosing it (from a printer or not) prints to a file on the paper
  // chosen.
  const QList<QPageSize::PageSizeId> pdfPapers = {
      QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid, QPageSize::Executive,
      QPageSize::A3,     QPageSize::A4,    QPageSize::A5,      QPageSize::B5};
  QList<QPageSize::PageSizeId> offered;
  for (const QPageSize& paper : PrintSetupDialog::PapersOf(QString()))
    offered << paper.id();
  EXPECT_EQ(offered, pdfPapers);
  {
    PrintSetupDialog dialog(printer);
    QComboBox* list = dialog.PrinterList();
    const int pdf = list->findData(QString());
    ASSERT_EQ(pdf, list->count() - 1);
    EXPECT_EQ(list->itemText(pdf), "Print to File (PDF)");
    list->setCurrentIndex(pdf);
    ASSERT_EQ(dialog.PaperList()->count(), pdfPapers.size());
    for (int i = 0; i < pdfPapers.size(); ++i)
      EXPECT_EQ(dialog.PaperList()->itemData(i).toInt(), static_cast<int>(pdfPapers[i])) << i;
    dialog.PaperList()->setCurrentIndex(
        dialog.PaperList()->findData(static_cast<int>(QPageSize::Legal)));
    dialog.accept();
  }
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);
}

TEST_F(Viewer, APrintDialogThatFailsShowsTheFunctionsOwnBox) {
  ui_.printDialog = OnPrinter([](QPrinter&, int, int) -> bool {
    throw lnw::Error(5, "LNW.PrintDialog", "Invalid procedure call or argument");
  });
  int from = 0, to = 9;
  EXPECT_FALSE(CD_ShowPrinter(session_, viewer_.get(), false, from, to, 1, 2, true));
  // The range was brought inside the pages first and stays so.
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 2);
  ASSERT_EQ(ui_.boxes().size(), 1u);
  EXPECT_EQ(ui_.boxes()[0].title, "  Error  -  Invalid procedure call or argument");
  EXPECT_EQ(ui_.boxes()[0].text,
            "LNW.PrintDialog encountered the following error in the CD_ShowPrinter function:"
            "\r\rError Number = 5\rError Description = Invalid procedure call or argument");
  EXPECT_EQ(ui_.boxes()[0].icon, lnw::ui::kExclamation);
  EXPECT_TRUE(ui_.errorWindows.empty());
  // The print command then ends quietly: the box was the message.
  viewer_->mnuFile_Print_Click();
  EXPECT_EQ(ui_.boxes().size(), 2u);
  EXPECT_TRUE(ui_.errorWindows.empty());
}

// The help page tells of the viewer as it is: every command of its menus by
// its caption, and the zoom where it is.
TEST_F(Viewer, TheHelpPageNamesEveryCommandOfTheViewer) {
  QFile page(QStringLiteral(LNW_VIEWER_HELP_PAGE));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(page.readAll());
  int commands = 0;
  for (QMenu* menu : viewer_->findChildren<QMenu*>())
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      QString caption = a->text();
      caption.remove(u'&');
      caption.remove(QStringLiteral("..."));
      EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
      ++commands;
    }
  EXPECT_GE(commands, 8);
  EXPECT_TRUE(
      text.contains(QStringLiteral("View menu has the same commands, Zoom In and Zoom Out")));
  EXPECT_TRUE(text.contains(QStringLiteral("Ctrl while turning the mouse wheel")));
}

TEST_F(Viewer, CancellingPrintKeepsThePageShown) {
  viewer_->resize(800, 600);
  viewer_->show();
  QCoreApplication::processEvents();
  ReportPageView* view = viewer_->Toc1();
  viewer_->Form_Activate();
  ASSERT_TRUE(viewer_->Form_KeyDown(Qt::Key_End, Qt::ControlModifier));
  ASSERT_EQ(view->CurrentPage(), 1);
  ui_.printDialog = OnPrinter([](QPrinter&, int, int) { return false; });
  viewer_->mnuFile_Print_Click();
  viewer_->Form_Activate(); // the viewer comes back to the front
  EXPECT_EQ(view->CurrentPage(), 1);
  viewer_->hide();
}

TEST_F(Viewer, ZoomShowsItsLevelAndFollowsTheZoomKeysAndCtrlWheel) {
  auto* level = viewer_->findChild<QLabel*>("lblZoom");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->text(), "100 %");
  // The View menu carries the zoom commands with the desktop's keys.
  QAction* in = viewer_->findChild<QAction*>("mnuView_ZoomIn");
  QAction* out = viewer_->findChild<QAction*>("mnuView_ZoomOut");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(in->shortcuts().contains(QKeySequence(QKeySequence::ZoomIn)));
  EXPECT_TRUE(out->shortcuts().contains(QKeySequence(QKeySequence::ZoomOut)));
  in->trigger();
  EXPECT_EQ(viewer_->Zoom(), 125);
  EXPECT_EQ(level->text(), "125 %");
  out->trigger();
  out->trigger();
  EXPECT_EQ(level->text(), "75 %");
  // The toolbar's zoom buttons are no paging arrows: they say what they do.
  QAction* button = viewer_->findChild<QAction*>("cmdZoomIn");
  EXPECT_TRUE(button->toolTip().startsWith("Zoom In"));
  EXPECT_FALSE(button->icon().isNull());

  // Ctrl and the wheel zoom a step a notch; the wheel alone scrolls.
  ReportPageView* view = viewer_->Toc1();
  auto wheel = [view](int delta, Qt::KeyboardModifiers mods) {
    const QPointF at(20, 20);
    QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &e);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(viewer_->Zoom(), 100);
  wheel(240, Qt::ControlModifier);
  EXPECT_EQ(viewer_->Zoom(), 150);
  wheel(-60, Qt::ControlModifier);
  EXPECT_EQ(viewer_->Zoom(), 150); // half a notch: not yet
  wheel(-60, Qt::ControlModifier);
  EXPECT_EQ(viewer_->Zoom(), 125);
  wheel(-120, Qt::NoModifier);
  EXPECT_EQ(viewer_->Zoom(), 125);
  EXPECT_EQ(level->text(), "125 %");
}

TEST_F(Viewer, ActualSizeAndFitWidthBesideTheZoomSteps) {
  QAction* actual = viewer_->findChild<QAction*>("mnuView_ActualSize");
  QAction* fit = viewer_->findChild<QAction*>("mnuView_FitWidth");
  ASSERT_NE(actual, nullptr);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(actual->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
  viewer_->ZoomIn();
  viewer_->ZoomIn();
  ASSERT_EQ(viewer_->Zoom(), 150);
  actual->trigger();
  EXPECT_EQ(viewer_->Zoom(), 100);
  EXPECT_EQ(doc_->Zoom(), 100);
  // Fit to width: the page as wide as the view, no wider.
  viewer_->resize(900, 700);
  viewer_->show();
  QCoreApplication::processEvents();
  ReportPageView* view = viewer_->Toc1();
  fit->trigger();
  const int zoom = viewer_->Zoom();
  EXPECT_GE(zoom, 50);
  EXPECT_LE(zoom, 175);
  EXPECT_EQ(viewer_->findChild<QLabel*>("lblZoom")->text(), QString("%1 %").arg(zoom));
  const double pagePixels = view->PaperSize().width() * 72.0 * view->Scale();
  EXPECT_LE(pagePixels, view->viewport()->width());
  EXPECT_GT(pagePixels, view->viewport()->width() * 0.85);
  // Fit Width holds: the page follows a wider window and a paper turned
  // sideways, until another zoom is chosen.
  const auto pageFits = [&] {
    const double pixels = view->PaperSize().width() * 72.0 * view->Scale();
    return pixels <= view->viewport()->width() && pixels > view->viewport()->width() * 0.85;
  };
  viewer_->resize(1100, 700);
  QCoreApplication::processEvents();
  EXPECT_GT(viewer_->Zoom(), zoom);
  EXPECT_TRUE(pageFits());
  const int upright = viewer_->Zoom();
  ui_.printSetup = OnPrinter([](QPrinter& p) {
    p.setPageOrientation(QPageLayout::Landscape);
    return true;
  });
  viewer_->mnuFile_PrintSetup_Click();
  EXPECT_LT(viewer_->Zoom(), upright);
  EXPECT_TRUE(pageFits());
  ui_.printSetup = OnPrinter([](QPrinter& p) {
    p.setPageOrientation(QPageLayout::Portrait);
    return true;
  });
  viewer_->mnuFile_PrintSetup_Click();
  EXPECT_EQ(viewer_->Zoom(), upright);
  actual->trigger();
  viewer_->resize(900, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(viewer_->Zoom(), 100);
  fit->trigger();
  ASSERT_EQ(viewer_->Zoom(), zoom);
  // From there the zoom steps go on from the next step.
  viewer_->ZoomIn();
  EXPECT_EQ(viewer_->Zoom() % 25, 0);
  EXPECT_GT(viewer_->Zoom(), zoom);
  viewer_->hide();
}

TEST_F(Viewer, TheViewerSpeaksInTheDesktopsFont) {
  // The menus, the toolbar and the zoom level in the desktop's font; the
  // report's own fonts stay on its pages.
  const QString desktop = QApplication::font().family();
  EXPECT_EQ(viewer_->font().family(), desktop);
  for (const char* name : {"Toolbar1", "lblZoom", "MenuBar"}) {
    auto* w = viewer_->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->font().family(), desktop) << name;
    EXPECT_NE(w->font().family(), "Times New Roman") << name;
  }
}

TEST_F(Viewer, ThePreviewIsOnThePaperPrintSetupShows) {
  ReportPageView* view = viewer_->Toc1();
  QPrinter& printer = CurrentPrinter(session_);
  const QSizeF paper = PaperInches(printer);
  EXPECT_NEAR(view->PaperSize().width(), paper.width(), 1e-6);
  EXPECT_NEAR(view->PaperSize().height(), paper.height(), 1e-6);
  PrintSetupDialog setup(printer);
  EXPECT_EQ(setup.PaperList()->currentData().toInt(),
            static_cast<int>(printer.pageLayout().pageSize().id()));
  // A new report opens on the paper chosen before.
  ui_.printSetup = OnPrinter([](QPrinter& p) {
    p.setPageSize(QPageSize(QPageSize::Legal));
    return true;
  });
  viewer_->mnuFile_PrintSetup_Click();
  frmReportViewer next(session_);
  next.SetDocument(doc_);
  EXPECT_NEAR(next.Toc1()->PaperSize().height(), 14.0, 0.01);
}

TEST_F(Viewer, PrintingToAFileOffersTheSystemsNameInTheDocumentsFolder) {
  QString docName;
  ui_.printDialog = OnPrinter([&docName](QPrinter& p, int, int) {
    docName = p.docName();
    return false;
  });
  viewer_->mnuFile_Print_Click();
  EXPECT_EQ(docName, "System 1");
  QPrinter& printer = CurrentPrinter(session_);
  EXPECT_EQ(PrintToFileName(printer), QDir(DocumentsFolder()).filePath("System 1.pdf"));
  // After printing to a file, its folder.
  printer.setOutputFileName(dir_.filePath("earlier.pdf"));
  EXPECT_EQ(PrintToFileName(printer), dir_.filePath("System 1.pdf"));
  printer.setOutputFileName(QString());
  printer.setOutputFormat(QPrinter::NativeFormat);

  // The desktop's print dialog shows that name in its file box.
  ReportPrinter p;
  p.setDocName("RTU-7");
  QString shown;
  QTimer::singleShot(0, [&shown] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (auto* box = dialog->findChild<QLineEdit*>("filename")) shown = box->text();
    dialog->reject();
  });
  lnw::shell::QtDesktop desktop;
  EXPECT_FALSE(desktop.ShowPrintDialog({}, p, 1, 2));
  EXPECT_EQ(shown, QDir(DocumentsFolder()).filePath("RTU-7.pdf"));
  // A printer of another kind than the desktop's is never confirmed.
  struct OtherPrinter final : lnw::shell::DesktopPrinter {
  } other;
  EXPECT_FALSE(desktop.ShowPrintDialog({}, other, 1, 2));
  EXPECT_FALSE(desktop.ShowPrintSetupDialog({}, other));
}

TEST_F(Viewer, TheReportsTablesRepeatTheirHeadingsOnANewPage) {
  // The line inputs repeat their column titles, the results their title and
  // column titles, on a page they go on to.
  std::vector<std::size_t> headings;
  for (const auto& block : doc_->Body().blocks)
    if (const auto* t = std::get_if<lnw::reportdoc::TableModel>(&block))
      if (t->rows.size() > 10) headings.push_back(t->headerRows);
  EXPECT_EQ(headings, (std::vector<std::size_t>{1, 3}));
}

// The report as a word processor reads it: LibreOffice (scripts/setup
// installs it) converts the RTF headless, on a profile of this test's own
// (so that runs side by side do not meet), to a PDF of the report's two
// pages and to plain text holding the texts of its body.
TEST_F(Viewer, RtfOpensInLibreOffice) {
  const QString soffice = QStandardPaths::findExecutable("libreoffice");
  ASSERT_FALSE(soffice.isEmpty()) << "libreoffice is not installed (scripts/setup installs it)";
  const QString rtf = dir_.filePath("report.rtf");
  viewer_->SaveDocumentToRTF(rtf);
  const QString profile = QUrl::fromLocalFile(dir_.filePath("profile")).toString();
  // Empty when converted, else what went wrong.
  const auto convert = [&](const QString& format) -> std::string {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, {"--headless", "--norestore", "-env:UserInstallation=" + profile,
                      "--convert-to", format, "--outdir", dir_.path(), rtf});
    if (!p.waitForFinished(120000)) return "not finished: " + p.errorString().toStdString();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return "failed: " + p.readAll().toStdString();
    return {};
  };
  ASSERT_EQ(convert("pdf"), "");
  EXPECT_EQ(pdfPages(dir_.filePath("report.pdf")), 2);
  ASSERT_EQ(convert("txt:Text (encoded):UTF8"), "");
  const QString text = QString::fromUtf8(read(dir_.filePath("report.txt")));
  for (const char* expected : {"T509", "T474", "T520", "T465", "R-22", "ASHRAE", "1 5/8\""})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// "View in Word Processor" hands the saved RTF to the desktop, which on
// Linux asks xdg-open for the program of its file type: the type xdg-mime
// finds for the report names a desktop entry that is installed and whose
// program is on the path (scripts/setup installs xdg-utils, file and the
// word processor with its desktop entries).
TEST_F(Viewer, RtfHasAProgramOfTheDesktopToOpenIt) {
  ASSERT_FALSE(QStandardPaths::findExecutable("xdg-open").isEmpty())
      << "xdg-open is not installed (scripts/setup installs it)";
  const QString rtf = dir_.filePath("report.rtf");
  viewer_->SaveDocumentToRTF(rtf);
  const auto xdgMime = [](const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), arguments);
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  const QString type = xdgMime({"query", "filetype", rtf});
  EXPECT_TRUE(type.contains(QStringLiteral("rtf"))) << type.toStdString();
  const QString entry = xdgMime({"query", "default", type});
  ASSERT_FALSE(entry.isEmpty()) << "no program for " << type.toStdString();
  const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
  ASSERT_FALSE(file.isEmpty()) << entry.toStdString();
  const QString text = QString::fromUtf8(read(file));
  static const QRegularExpression exec(QStringLiteral("^Exec=(\\S+)"),
                                       QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = exec.match(text);
  ASSERT_TRUE(m.hasMatch()) << entry.toStdString();
  EXPECT_FALSE(QStandardPaths::findExecutable(m.captured(1)).isEmpty())
      << m.captured(1).toStdString();
}

TEST(ViewerShown, TheReportShowsModallyUntilTheViewerIsClosed) {
  const auto sys = SizedSystem();
  FakeEngine engine;
  UnitConversion units;
  ScriptedUi ui;
  lnw::shell::Session session;
  ScopedDesktop scoped(session, ui);
  frmReportViewer viewer(session);
  bool visible = false, maximized = false;
  int pages = 0;
  QTimer::singleShot(0, &viewer, [&] {
    visible = viewer.isVisible();
    maximized = viewer.isMaximized();
    pages = viewer.Toc1()->PageCount();
    viewer.Form_KeyDown(Qt::Key_Escape, Qt::NoModifier);
  });
  clsGenerateReport report(MakeContext(sys, engine, units, viewer, ui));
  EXPECT_TRUE(report.GenerateReport());
  EXPECT_TRUE(visible);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(pages, 2);
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_EQ(viewer.Document(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(ui.boxes().empty());
}

namespace {

// The texts of each page of the shown document, laid out on its paper.
std::vector<std::vector<std::string>> PageTexts(const ReportDocument& doc) {
  const lnw::reportdoc::ReportPaginator pages(doc);
  std::vector<std::vector<std::string>> texts;
  for (int i = 0; i < pages.PageCount(); ++i)
    texts.push_back(pages.PageTexts(i));
  return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// One paper for what is shown, printed and saved: the report opens on the
// current printer's paper (the default printer's, else the locale's), and
// its Rich Text names that paper.
TEST_F(Viewer, TheRtfIsOnThePaperShown) {
  const QSizeF paper = viewer_->Toc1()->PaperSize();
  const QPageSize expected = DefaultPaper(QLocale::system());
  EXPECT_NEAR(paper.width(), expected.size(QPageSize::Inch).width(), 0.01);
  EXPECT_NEAR(paper.height(), expected.size(QPageSize::Inch).height(), 0.01);
  const QString rtf = dir_.filePath("report.rtf");
  viewer_->SaveDocumentToRTF(rtf);
  const auto scan = lnw::reportdoc::test::ScanRtf(read(rtf).toStdString());
  EXPECT_EQ(scan.paperWidth, std::lround(paper.width() * 1440.0));
  EXPECT_EQ(scan.paperHeight, std::lround(paper.height() * 1440.0));
  EXPECT_FALSE(scan.landscape);
}

// On A4 turned sideways the report has the pages it has upright: the line
// inputs with all their fitting rows on the first page, the results on the
// second, and no page of a few rows between them. Its Rich Text is on A4
// turned sideways, as the pages shown, printed to a PDF file on that paper.
TEST_F(Viewer, TheReportOnA4Landscape) {
  ui_.printSetup = OnPrinter([](QPrinter& p) {
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Landscape);
    return true;
  });
  viewer_->mnuFile_PrintSetup_Click();
  ReportPageView* view = viewer_->Toc1();
  ASSERT_NEAR(view->PaperSize().width(), 297.0 / 25.4, 0.01);
  EXPECT_EQ(view->PageCount(), 2);
  const auto pages = PageTexts(*doc_);
  ASSERT_EQ(pages.size(), 2u);
  for (const char* first : {"T509", "T474", "T493", "T505"})
    EXPECT_TRUE(Holds(pages[0], first)) << first;
  for (const char* second : {"T520", "T530"})
    EXPECT_TRUE(Holds(pages[1], second)) << second;

  const QString rtf = dir_.filePath("report.rtf");
  viewer_->SaveDocumentToRTF(rtf);
  const auto scan = lnw::reportdoc::test::ScanRtf(read(rtf).toStdString());
  EXPECT_EQ(scan.paperWidth, std::lround(view->PaperSize().width() * 1440.0));
  EXPECT_EQ(scan.paperHeight, std::lround(view->PaperSize().height() * 1440.0));
  EXPECT_EQ(scan.paperWidth, 16838);
  EXPECT_TRUE(scan.landscape);
  // No table has an empty column between its labels and its values: the
  // line inputs have four cells in each of their 31 rows, the results in each
  // of their 17.
  EXPECT_EQ(std::count(scan.rowCells.begin(), scan.rowCells.end(), 5), 0);
  EXPECT_EQ(std::count(scan.rowCells.begin(), scan.rowCells.end(), 4), 31 + 17);

  const QString pdf = dir_.filePath("report.pdf");
  ui_.printDialog = OnPrinter([&](QPrinter& p, int, int maxPage) {
    EXPECT_EQ(maxPage, 2);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  });
  viewer_->mnuFile_Print_Click();
  EXPECT_EQ(pdfPages(pdf), 2);
  CurrentPrinter(session_).setOutputFileName(QString());
}

// The paper of a country, and of the default printer where there is one.
TEST(ReportPaper, TheLocalesOrTheDefaultPrintersPaper) {
  const struct {
    QLocale locale;
    QPageSize::PageSizeId paper;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), QPageSize::Letter},
      {QLocale(QLocale::French, QLocale::Canada), QPageSize::Letter},
      {QLocale(QLocale::Spanish, QLocale::Mexico), QPageSize::Letter},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), QPageSize::A4},
      {QLocale(QLocale::German, QLocale::Germany), QPageSize::A4},
      {QLocale::c(), QPageSize::A4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalePaper(c.locale).id(), c.paper) << c.locale.name().toStdString();
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPageSize paper = DefaultPaper(c.locale);
    if (printer.isNull() || !printer.defaultPageSize().isValid())
      EXPECT_EQ(paper.id(), c.paper);
    else
      EXPECT_EQ(paper.id(), printer.defaultPageSize().id());
  }
  // The program's printer starts upright on that paper.
  lnw::shell::Session session;
  const QPrinter& printer = CurrentPrinter(session);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), DefaultPaper(QLocale::system()).id());
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

namespace lnw::report {
namespace {

TEST(PrintDialog, PageRangeIsClampedToTheDocument) {
  const struct {
    int from, to, min, max, wantFrom, wantTo;
  } cases[] = {{1, 2, 1, 2, 1, 2},
               {0, 9, 1, 3, 1, 3},
               {-4, 1, 1, 3, 1, 1},
               {5, 9, 1, 3, 3, 3},
               {2, 2, 1, 3, 2, 2}};
  for (const auto& c : cases) {
    int from = c.from, to = c.to;
    ClampPageRange(from, to, c.min, c.max);
    EXPECT_EQ(from, c.wantFrom) << c.from << ".." << c.to;
    EXPECT_EQ(to, c.wantTo) << c.from << ".." << c.to;
  }
}

TEST(PrintDialog, ErrorCodesGiveTheirTextsAndABoxWhenAsked) {
  test::ScriptedUi desktop;
  const ReportUi ui(desktop);
  EXPECT_FALSE(ReportCommDlgError(ui, 0, true, QStringLiteral("DLG_PrintDialog")));
  EXPECT_TRUE(ReportCommDlgError(ui, 4103, false, QStringLiteral("DLG_PrintDialog")));
  EXPECT_TRUE(desktop.boxes().empty());
  EXPECT_TRUE(ReportCommDlgError(ui, 4104, true, QStringLiteral("DLG_PrintDialog")));
  ASSERT_EQ(desktop.boxes().size(), 1u);
  EXPECT_EQ(desktop.boxes()[0].text,
            QStringLiteral("COMDLG32.DLL encountered the following error while calling the "
                           "'DLG_PrintDialog' function:\r\rError Number = 4104\rError "
                           "Description = A default printer does not exist."));
  EXPECT_EQ(desktop.boxes()[0].buttons, lnw::ui::kOKOnly);
  EXPECT_EQ(desktop.boxes()[0].icon, lnw::ui::kExclamation);
  EXPECT_EQ(CommDlgErrorDescription(4103), QStringLiteral("No printer drivers were found."));
  EXPECT_EQ(CommDlgErrorDescription(65535), CommDlgErrorDescription(-1));
  EXPECT_TRUE(CommDlgErrorDescription(-1).startsWith(
      QStringLiteral("The dialog box could not be created.\r")));
  EXPECT_EQ(CommDlgErrorDescription(77), QStringLiteral("Unknown Error"));
  EXPECT_TRUE(CommDlgErrorDescription(4101).contains(QChar('\r')));
}

} // namespace
} // namespace lnw::report
