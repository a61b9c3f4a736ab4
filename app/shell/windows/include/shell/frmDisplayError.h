// The "Unexpected Error" window: number, description and call trace of an
// error, with a button that copies the text to the clipboard.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>

namespace lnw::shell {

class frmDisplayError : public QDialog {
  Q_OBJECT
public:
  explicit frmDisplayError(QWidget* parent = nullptr);

  void SetErrorNumber(std::int32_t number) { m_number = number; }
  void SetErrorDescription(const QString& description) { m_description = description; }
  void SetErrorSource(const QString& source) { m_source = source; }

  // Fills the message and the information text (done when the window shows).
  void FillTexts();
  QString MessageText() const { return m_lblMsg->text(); }
  QString InfoText() const { return m_info; }
  // The text the copy button puts on the clipboard.
  QString ClipboardText() const;

  // The information text of an error; idLine is the final "ID: ..." line.
  static QString BuildInfoText(std::int32_t number, const QString& description,
                               const QString& source, const QString& idLine);
  static QString BuildIdLine();

protected:
  void showEvent(QShowEvent* e) override;

private:
  QLabel* m_lblMsg;
  QPlainTextEdit* m_txtErrorInfo;
  QPushButton* m_cmdCopy;
  QPushButton* m_cmdOK;
  std::int32_t m_number = 0;
  QString m_description;
  QString m_source;
  QString m_info; // with CR LF line ends, as copied
};

} // namespace lnw::shell
