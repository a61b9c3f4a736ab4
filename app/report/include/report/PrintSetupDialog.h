// The Print Setup dialog of the report viewer: the printer to print on (the
// desktop's printers, or a PDF file), its paper and the orientation. OK puts
// the choices into the printer it was opened on; Cancel changes nothing.
#pragma once

#include <QDialog>
#include <QList>
#include <QPageSize>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace lnw::report {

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

} // namespace lnw::report
