#include "suite/QtSuiteDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lnw::suite {

std::optional<QString> QtSuiteDialogs::askProjectName(const QString& title, const QString& prompt,
                                                      const QString& initial) {
  bool ok = false;
  const QString name =
      QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, initial, &ok);
  if (!ok) return std::nullopt;
  return name;
}

std::optional<QString> QtSuiteDialogs::chooseProject(const QString& title, const QStringList& names,
                                                     const QString& preselected) {
  // A list in which OK takes the selected project only: with nothing
  // preselected, Enter picks nothing until the user has chosen one.
  QDialog dialog;
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QObject::tr("Project:"), &dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("projects"));
  list->addItems(names);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  label->setBuddy(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(label);
  layout->addWidget(list);
  layout->addWidget(buttons);
  const int at = preselected.isEmpty() ? -1 : static_cast<int>(names.indexOf(preselected));
  if (at >= 0) {
    list->setCurrentRow(at);
  } else {
    list->setCurrentRow(-1);
    list->clearSelection();
  }
  ok->setEnabled(!list->selectedItems().isEmpty());
  QObject::connect(list, &QListWidget::itemSelectionChanged, ok,
                   [list, ok] { ok->setEnabled(!list->selectedItems().isEmpty()); });
  QObject::connect(list, &QListWidget::itemActivated, &dialog, [&dialog, list] {
    if (!list->selectedItems().isEmpty()) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  list->setFocus();
  if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty()) return std::nullopt;
  return list->selectedItems().front()->text();
}

SuiteDialogs::Answer QtSuiteDialogs::askYesNoCancel(const QString& title, const QString& text) {
  switch (QMessageBox::question(nullptr, title, text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
  case QMessageBox::Yes:
    return Yes;
  case QMessageBox::No:
    return No;
  default:
    return Cancel;
  }
}

SuiteDialogs::Answer QtSuiteDialogs::askYesNo(const QString& title, const QString& text,
                                              Answer defaultAnswer) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(defaultAnswer == Yes ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes ? Yes : No;
}

SuiteDialogs::ChangedChoice QtSuiteDialogs::askReplaceChanged(const QString& title,
                                                              const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text);
  QPushButton* replace = box.addButton(QObject::tr("&Replace"), QMessageBox::DestructiveRole);
  QPushButton* other = box.addButton(QObject::tr("Save &As..."), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == replace) return ChangedChoice::Replace;
  if (box.clickedButton() == other) return ChangedChoice::OtherName;
  return ChangedChoice::Cancel;
}

bool QtSuiteDialogs::askOkCancel(const QString& title, const QString& text) {
  return QMessageBox::information(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

void QtSuiteDialogs::showError(const QString& title, const QString& text) {
  QMessageBox::warning(nullptr, title, text);
}

std::optional<QString> QtSuiteDialogs::chooseSaveFile(const QString& title,
                                                      const QString& suggested) {
  const QString f =
      QFileDialog::getSaveFileName(nullptr, title, suggested, QObject::tr("Archives (*.zip)"));
  if (f.isEmpty()) return std::nullopt;
  return f;
}

std::optional<QString> QtSuiteDialogs::chooseOpenFile(const QString& title, const QString& folder) {
  const QString f =
      QFileDialog::getOpenFileName(nullptr, title, folder, QObject::tr("Archives (*.zip)"));
  if (f.isEmpty()) return std::nullopt;
  return f;
}

} // namespace lnw::suite
