/*
 * A modal dialog edits a QPrinter held by reference. Its printer, paper and orientation controls
 * start from the printer's current settings, and only accept writes the choices back, so Cancel
 * leaves the printer as it was. Each printer entry holds its system name as item data, and an
 * empty name stands for PDF output. fillPapers rebuilds the paper list from that name whenever the
 * printer changes, using PapersOf for the sizes. PrintToFileName proposes a PDF path for printing
 * to a file.
 */
#include "shell/PrintSetupDialog.h"

#include "shell/ShellUtils.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lnw::shell {

namespace {

// The papers a PDF file is offered in.
constexpr QPageSize::PageSizeId kPdfPapers[] = {
    QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid, QPageSize::Executive,
    QPageSize::A3,     QPageSize::A4,    QPageSize::A5,      QPageSize::B5};

} // namespace

// A printer that reports no sizes, like the empty name of the PDF entry, gets the fixed PDF list,
// so the result is never empty.
QList<QPageSize> PrintSetupDialog::PapersOf(const QString& printerName) {
  QList<QPageSize> papers;
  if (!printerName.isEmpty()) papers = QPrinterInfo::printerInfo(printerName).supportedPageSizes();
  if (papers.isEmpty())
    for (QPageSize::PageSizeId id : kPdfPapers)
      papers << QPageSize(id);
  return papers;
}

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer) {
  setObjectName(QStringLiteral("frmPrintSetup"));
  setWindowTitle(QStringLiteral("Print Setup"));
  auto* column = new QVBoxLayout(this);

  auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
  auto* printerForm = new QFormLayout(printerBox);
  m_printers = new QComboBox(printerBox);
  m_printers->setObjectName(QStringLiteral("cboPrinter"));
  const QString defaultName = QPrinterInfo::defaultPrinterName();
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    m_printers->addItem(name == defaultName ? name + QStringLiteral(" (default)") : name, name);
  m_printers->addItem(QStringLiteral("Print to File (PDF)"), QString());
  // The current printer is chosen; a printer that prints to a file is the
  // PDF entry.
  const QString current =
      printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
  // The PDF entry's data is an empty string, so PDF output finds it; a native printer name missing
  // from the list also falls back to the last entry, PDF.
  const int at = m_printers->findData(current);
  m_printers->setCurrentIndex(at >= 0 ? at : m_printers->count() - 1);
  printerForm->addRow(QStringLiteral("&Name:"), m_printers);
  column->addWidget(printerBox);

  auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
  auto* paperForm = new QFormLayout(paperBox);
  m_papers = new QComboBox(paperBox);
  m_papers->setObjectName(QStringLiteral("cboPaper"));
  paperForm->addRow(QStringLiteral("Si&ze:"), m_papers);
  column->addWidget(paperBox);

  auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
  auto* orientation = new QHBoxLayout(orientationBox);
  m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientationBox);
  m_portrait->setObjectName(QStringLiteral("optPortrait"));
  m_landscape = new QRadioButton(QStringLiteral("&Landscape"), orientationBox);
  m_landscape->setObjectName(QStringLiteral("optLandscape"));
  orientation->addWidget(m_portrait);
  orientation->addWidget(m_landscape);
  orientation->addStretch(1);
  (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
      ->setChecked(true);
  column->addWidget(orientationBox);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);

  // The first fill runs before the signal is connected; m_papers is still empty then, so the
  // printer's own page size is the one kept.
  fillPapers();
  connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { fillPapers(); });
}

void PrintSetupDialog::fillPapers() {
  // The paper chosen so far stays chosen when the new printer has it.
  const QVariant chosen = m_papers->count() > 0
                              ? m_papers->currentData()
                              : QVariant(static_cast<int>(m_printer.pageLayout().pageSize().id()));
  m_papers->clear();
  for (const QPageSize& paper : PapersOf(m_printers->currentData().toString()))
    m_papers->addItem(paper.name(), static_cast<int>(paper.id()));
  // For example, going from Letter to a printer without Letter finds nothing, and the combo stays
  // on index 0, its first size after the refill.
  const int at = m_papers->findData(chosen);
  if (at >= 0) m_papers->setCurrentIndex(at);
}

// The empty name of the PDF entry switches output to PDF without touching the printer name.
void PrintSetupDialog::accept() {
  const QString name = m_printers->currentData().toString();
  if (name.isEmpty()) {
    m_printer.setOutputFormat(QPrinter::PdfFormat);
  } else {
    m_printer.setOutputFormat(QPrinter::NativeFormat);
    m_printer.setPrinterName(name);
  }
  // With no paper listed (index -1), the printer keeps its size.
  if (m_papers->currentIndex() >= 0)
    m_printer.setPageSize(
        QPageSize(static_cast<QPageSize::PageSizeId>(m_papers->currentData().toInt())));
  m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
  QDialog::accept();
}

// The proposal goes in the folder of the previous output file when that folder exists, otherwise
// in the documents folder; docName "Sales" gives <folder>/Sales.pdf, and an empty docName gives
// report.pdf.
QString PrintToFileName(const QPrinter& printer) {
  const QFileInfo last(printer.outputFileName());
  const QString folder = !printer.outputFileName().isEmpty() && last.absoluteDir().exists()
                             ? last.absolutePath()
                             : DocumentsFolder();
  const QString name = printer.docName().isEmpty() ? QStringLiteral("report") : printer.docName();
  return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace lnw::shell
