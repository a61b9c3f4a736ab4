// The Print Setup dialog: the printer to print on (the desktop's printers, or
// a PDF file), its paper and the orientation. OK puts the choices into the
// printer it was opened on; Cancel changes nothing. And the file the print
// dialog offers for printing to a file.
#pragma once

#include <QDialog>
#include <QList>
#include <QPageSize>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace lnw::shell {

class PrintSetupDialog : public QDialog {
  Q_OBJECT
public:
  explicit PrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

  // The choices, by their names: "cboPrinter" (a printer's name as item
  // data; empty for a PDF file), "cboPaper" (a QPageSize::PageSizeId as item
  // data), "optPortrait" and "optLandscape".
  QComboBox* PrinterList() const { return m_printers; }
  QComboBox* PaperList() const { return m_papers; }
  QRadioButton* Portrait() const { return m_portrait; }
  QRadioButton* Landscape() const { return m_landscape; }

  // The papers offered for a printer (a PDF file for an empty name).
  static QList<QPageSize> PapersOf(const QString& printerName);

  void accept() override;

private:
  void fillPapers();

  QPrinter& m_printer;
  QComboBox* m_printers = nullptr;
  QComboBox* m_papers = nullptr;
  QRadioButton* m_portrait = nullptr;
  QRadioButton* m_landscape = nullptr;
};

// The file the print dialog offers for printing to a file: the printer's
// document name (the report's system) as a PDF, in the folder of the last
// file printed to while it exists, else in the user's documents folder.
QString PrintToFileName(const QPrinter& printer);

} // namespace lnw::shell
