#include "suite/QtSuiteDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lnw::suite {
namespace {

// Where an archive dialog starts: the file suggested, in the folder of the
// last archive when there is one that still exists.
QString archiveStart(const QString& suggested, const QString& lastFolder) {
  if (lastFolder.isEmpty() || !QFileInfo(lastFolder).isDir()) return suggested;
  return QDir(lastFolder).filePath(QFileInfo(suggested).fileName());
}

// A message box whose text is shown as it is: a project's name in it (one
// holding "<b>", say) is never taken for markup.
struct PlainBox : QMessageBox {
  PlainBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons = NoButton)
      : QMessageBox(icon, title, text, buttons) {
    setTextFormat(Qt::PlainText);
  }
};

// A list of projects in which moving the current item with the keyboard
// (arrows, Home, End, Page Up, Page Down) selects it, as a click does, even
// when the key leaves it where it was (Home on the first item).
struct ProjectList : QListWidget {
  using QListWidget::QListWidget;

protected:
  void keyPressEvent(QKeyEvent* e) override {
    QListWidget::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (QListWidgetItem* item = currentItem(); item != nullptr && !item->isSelected())
        setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
      break;
    default:
      break;
    }
  }
};

} // namespace

std::optional<QString> QtSuiteDialogs::askProjectName(const QString& title, const QString& prompt,
                                                      const QString& initial) {
  // A name refused a moment ago is offered again to be mended.
  const QString offered = m_nameState == NameState::Refused ? m_lastName : initial;
  endNameRound();
  bool ok = false;
  const QString name =
      QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, offered, &ok);
  if (!ok) return std::nullopt;
  m_lastName = name;
  m_nameState = NameState::Given;
  return name;
}

std::optional<QString> QtSuiteDialogs::chooseProject(const QString& title, const QStringList& names,
                                                     const QString& preselected) {
  endNameRound();
  // A list in which OK takes the selected project only: with nothing
  // preselected, Enter picks nothing until the user has chosen one.
  QDialog dialog;
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QObject::tr("Project:"), &dialog);
  auto* list = new ProjectList(&dialog);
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
  const NameState name = m_nameState;
  endNameRound();
  PlainBox box(QMessageBox::Question, title, text,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  switch (box.exec()) {
  case QMessageBox::Yes:
    return Yes;
  case QMessageBox::No:
    // No to a question about the name just given (replacing a project of
    // that name): the name is asked again, showing it.
    if (name == NameState::Given) m_nameState = NameState::Refused;
    return No;
  default:
    return Cancel;
  }
}

SuiteDialogs::Answer QtSuiteDialogs::askYesNo(const QString& title, const QString& text,
                                              Answer defaultAnswer) {
  endNameRound();
  PlainBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(defaultAnswer == Yes ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes ? Yes : No;
}

SuiteDialogs::ChangedChoice QtSuiteDialogs::askReplaceChanged(const QString& title,
                                                              const QString& text) {
  endNameRound();
  PlainBox box(QMessageBox::Warning, title, text);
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
  endNameRound();
  PlainBox box(QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

void QtSuiteDialogs::showError(const QString& title, const QString& text) {
  // An error about the name just given (not usable, a folder of that name):
  // the name is asked again, showing it.
  const NameState name = m_nameState;
  endNameRound();
  PlainBox(QMessageBox::Warning, title, text, QMessageBox::Ok).exec();
  if (name == NameState::Given) m_nameState = NameState::Refused;
}

std::optional<QString> QtSuiteDialogs::chooseSaveFile(const QString& title,
                                                      const QString& suggested) {
  endNameRound();
  // The archive goes where the last one went, under the name suggested.
  const QString start = archiveStart(suggested, m_archiveFolder);
  const QString f =
      QFileDialog::getSaveFileName(nullptr, title, start, QObject::tr("Archives (*.zip)"));
  if (f.isEmpty()) return std::nullopt;
  m_archiveFolder = QFileInfo(f).absolutePath();
  return f;
}

std::optional<QString> QtSuiteDialogs::chooseOpenFile(const QString& title, const QString& folder) {
  endNameRound();
  // An archive is looked for where the last one went.
  const QString start =
      m_archiveFolder.isEmpty() || !QFileInfo(m_archiveFolder).isDir() ? folder : m_archiveFolder;
  const QString f =
      QFileDialog::getOpenFileName(nullptr, title, start, QObject::tr("Archives (*.zip)"));
  if (f.isEmpty()) return std::nullopt;
  m_archiveFolder = QFileInfo(f).absolutePath();
  return f;
}

} // namespace lnw::suite
