#include "resources/CResource.h"

#include "resources/MessageBox.h"
#include "units/UnitConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <pugixml.hpp>

#include "common/Error.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>

namespace lnw {
namespace {

const char* const kConfigFileName = "QVRESCFG.XML";
const char* const kResourceFileName = "Resource.mdb";
const char* const kTable = "Translations";

QString newConnectionName() {
  // Once per process, for Qt: its database connections are registered by
  // name for the whole process, so every name must be new.
  static std::atomic<int> counter{0};
  return QStringLiteral("lnw_resource_%1").arg(++counter);
}

// A number text as the configuration holds it: optional blanks and sign,
// digits, an optional decimal part.
bool readNumber(const QString& text, double& value) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// A null text binds as SQL NULL, which equals nothing; keys are texts.
QString key(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// A row of Translations found by form, control, index and property.
struct TranslationRow {
  QString text;
  bool disabled = false;
  std::int32_t unit = 0;
};

// The first row (by rowid) of the form's control, index and property, of the
// SI-unit rows or of the others when si is given; false when there is none.
bool findTranslation(const QString& connection, const QString& formName, const QString& controlName,
                     const QString& propertyName, const QString& index, std::optional<bool> si,
                     TranslationRow& row) {
  QSqlQuery q(QSqlDatabase::database(connection, false));
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT EnglishText, Disabled, Unit FROM Translations WHERE "
                           "FormName = ? AND ControlName = ? AND \"Index\" = ? AND "
                           "PropertyName = ?") +
            (si ? QStringLiteral(" AND (SIUnits <> 0) = ?") : QString()) +
            QStringLiteral(" ORDER BY rowid LIMIT 1"));
  q.addBindValue(key(formName));
  q.addBindValue(key(controlName));
  q.addBindValue(key(index));
  q.addBindValue(key(propertyName));
  if (si) q.addBindValue(*si ? 1 : 0);
  if (!q.exec() || !q.next()) return false;
  row.text = q.value(0).toString();
  row.disabled = q.value(1).toInt() != 0;
  row.unit = q.value(2).toInt();
  return true;
}

} // namespace

namespace resource_util {

QString AddBackslash(const QString& path) {
  QString p = path.trimmed();
  if (p.isEmpty()) return p;
  if (!p.endsWith('/') && !p.endsWith('\\')) p += '/';
  return p;
}

bool rscFileExists(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || n.contains('*') || n.contains('?')) return false;
  return QFileInfo::exists(n);
}

QString QuoteString(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return t;
  if (!t.startsWith('\'')) t.prepend('\'');
  if (!t.endsWith('\'') || t.size() == 1) t.append('\'');
  return t;
}

QString GetSystemErrorText(int code) {
  if (code == 0) return {};
  return "Error " + QString::number(code) + "  -  " + QString::fromLocal8Bit(std::strerror(code));
}

void ShowErrorMessage(const ui::MessageBoxFunction& box, const QString& text, int style,
                      const QString& title, const QString& trailer, const lnw::Error* current,
                      int systemError) {
  QString errorText;
  if (current != nullptr) {
    errorText = "Error " + QString::number(current->number()) + " - " +
                QString::fromStdString(current->description());
  } else if (systemError != 0) {
    errorText = GetSystemErrorText(systemError);
  }
  QString message;
  if (!text.isEmpty() && !errorText.isEmpty())
    message = text + "\n\n" + errorText;
  else if (!errorText.isEmpty())
    message = errorText;
  else
    message = text;
  if (!trailer.isEmpty()) message += trailer;
  if (message.isEmpty()) return;
  const ui::MessageRequest request = ui::BoxOf(message, style, title);
  if (box)
    box(request);
  else
    ui::WriteMessageBox(request);
}

} // namespace resource_util

using namespace resource_util;

namespace {

// A CResource may live until the end of the run, past Qt's own SQL data. Its
// open connection is therefore closed by an exit handler registered after
// the first connection, which runs before that data goes away.
//
// Once per process, for Qt: the resources alive, whose connections the exit
// handler closes (never destroyed, so that the handler finds it at exit).
std::set<CResource*>& liveInstances() {
  static std::set<CResource*>* s = new std::set<CResource*>;
  return *s;
}

void closeAllAtExit() {
  for (CResource* r : liveInstances())
    r->CloseAtExit();
}

// Once per process, for Qt: the exit handler is registered on the first call.
void registerExitHandler() {
  static const bool registered = std::atexit(closeAllAtExit) == 0;
  (void)registered;
}

} // namespace

CResource::CResource(ResourceOptions options) : m_options(std::move(options)) {
  if (m_options.programFolder.isEmpty())
    m_options.programFolder = QCoreApplication::instance() != nullptr
                                  ? QCoreApplication::applicationDirPath()
                                  : QDir::currentPath();
  m_unitCnv = m_options.unitConversion;
  liveInstances().insert(this);
  OpenResources();
  if (!m_connection.isEmpty()) registerExitHandler();
}

CResource::~CResource() {
  liveInstances().erase(this);
  closeDatabase();
}

void CResource::CloseAtExit() { closeDatabase(); }

void CResource::closeDatabase() {
  if (m_connection.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.isValid()) db.close();
  }
  QSqlDatabase::removeDatabase(m_connection);
  m_connection.clear();
  m_tableOpen = false;
}

bool CResource::IsOpen() const { return !m_connection.isEmpty() && m_tableOpen; }

void CResource::setCurrentForm(const QString& form) {
  if (!form.isEmpty()) m_currentForm = form;
}

void CResource::setLanguage(const QString& language) {
  if (!language.isEmpty()) m_language = language;
}

QString CResource::ErrorCaption(const QString& procedure) const {
  return m_options.programName.toUpper() + ".CResource." + procedure;
}

int CResource::MsgBox(const QString& text, int style, const QString& title) const {
  const ui::MessageRequest request = ui::BoxOf(text, style, title);
  return m_options.messageBox ? m_options.messageBox(request) : ui::WriteMessageBox(request);
}

QString CResource::suiteBinPath() const {
  QString value =
      m_options.suiteValue ? m_options.suiteValue(QStringLiteral("BinPath")) : QString();
  if (value.isNull())
    value = m_options.dataFolder.isEmpty() ? m_options.programFolder : m_options.dataFolder;
  return value;
}

std::int32_t CResource::GetLanguageSettings(std::int32_t localeId, QString& languageName,
                                            QString& fontName, double& fontSize) const {
  languageName.clear();
  fontName.clear();
  fontSize = 0;
  try {
    const QString path = AddBackslash(suiteBinPath()) + kConfigFileName;
    if (!rscFileExists(path)) {
      MsgBox("The current language could not be determined.  The program will resort to the "
             "default language: English",
             ui::kExclamation, ErrorCaption("GetLanguageSettings"));
      languageName = "English";
      fontName = "Arial";
      fontSize = 9;
      return kDefaultLocale;
    }
    pugi::xml_document doc;
    if (!doc.load_file(QFile::encodeName(path).constData())) return 0;

    if (localeId == 0) {
      const pugi::xpath_node n = doc.select_node("//LOCALE/@Current");
      double v = 0;
      if (n && readNumber(QString::fromUtf8(n.attribute().value()), v)) {
        if (v < -2147483648.0 || v > 2147483647.0) throw std::runtime_error("Overflow");
        localeId = static_cast<std::int32_t>(std::nearbyint(v));
      }
    }
    if (localeId <= 0) return 0;

    // The id is compared as text: the attribute must hold exactly its digits.
    const QString q = QuoteString(QString::number(localeId));
    bool found = false;
    const std::string fontPath = ("//FONTS/FONT[@Name][@Size][@LocaleID=" + q + "]").toStdString();
    if (const pugi::xpath_node n = doc.select_node(fontPath.c_str())) {
      const QString name = QString::fromUtf8(n.node().attribute("Name").value());
      double size = 0;
      if (!readNumber(QString::fromUtf8(n.node().attribute("Size").value()), size))
        throw std::runtime_error("Type mismatch");
      fontName = name;
      fontSize = size;
      found = true;
    }
    const std::string langPath = ("//LANGUAGES/LANGUAGE[@Name][@LocaleID=" + q + "]").toStdString();
    if (const pugi::xpath_node n = doc.select_node(langPath.c_str()))
      languageName = QString::fromUtf8(n.node().attribute("Name").value());
    return found ? localeId : 0;
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), ui::kExclamation, ErrorCaption("GetLanguageSettings"));
    return 0;
  }
}

bool CResource::OpenResourceDatabase(std::int32_t localeId) {
  if (localeId <= 0) return false;
  const QString path = AddBackslash(m_options.programFolder) +
                       AddBackslash(QString::number(localeId)) + kResourceFileName;
  // Only a regular file: opening a pipe or a device would wait forever.
  if (!rscFileExists(path) || !QFileInfo(path).isFile()) return false;
  closeDatabase();
  const QString name = newConnectionName();
  QString failure;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
      failure = db.lastError().text();
    } else {
      // SQLite reads the file lazily: a damaged file shows on the first query.
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        failure = q.lastError().text();
    }
    if (!failure.isEmpty()) db.close();
  }
  if (!failure.isEmpty()) {
    QSqlDatabase::removeDatabase(name);
    MsgBox(failure, ui::kCritical, ErrorCaption("OpenResourceDatabase"));
    return false;
  }
  m_connection = name;
  return true;
}

std::int32_t CResource::OpenResources() {
  QString lang, font;
  double size = 0;
  std::int32_t r = GetLanguageSettings(0, lang, font, size);
  if (r == 0) r = GetLanguageSettings(kDefaultLocale, lang, font, size);
  if (r > 0) {
    m_localeId = r;
    m_languageName = lang;
    m_fontName = font;
    m_fontSize = size;
  }
  const std::int32_t tried = m_localeId;
  if (!OpenResourceDatabase(m_localeId)) {
    if (m_localeId != kDefaultLocale) {
      MsgBox("You are currently trying to run this program using the language:  " + m_languageName +
                 "\nThe text for this language could not be found.\n" +
                 "We will run this program in the default language:  English",
             ui::kExclamation, m_options.programName);
    }
    r = GetLanguageSettings(kDefaultLocale, lang, font, size);
    if (r > 0) {
      m_localeId = r;
      m_languageName = lang;
      m_fontName = font;
      m_fontSize = size;
    } else {
      m_localeId = kDefaultLocale;
      m_languageName = "English";
      m_fontName = "Arial";
      m_fontSize = 9;
    }
    // The database that just failed is not tried again (its error box once).
    if (m_localeId == tried || !OpenResourceDatabase(m_localeId)) {
      MsgBox("You are currently trying to run this program using the <default> language:  " +
                 m_languageName +
                 "\nThe text for the <default> language could not be found.\n"
                 "This program cannot proceed and must exit.\n"
                 "Please contact Dextrel Support for assistance.",
             ui::kExclamation, m_options.programName);
      m_fatal = true;
      return 0;
    }
  }

  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  QSqlQuery q(db);
  // Every column that the look-ups read, and texts that are texts (a row
  // may have none): a table without them would give "?????" or blank texts
  // everywhere.
  if (!q.exec(QStringLiteral("SELECT count(*), count(CASE WHEN typeof(EnglishText) = 'text' "
                             "THEN 1 END), count(CASE WHEN typeof(EnglishText) NOT IN ('text', "
                             "'null') THEN 1 END), max(ResourceID IS NULL AND FormName IS NULL AND "
                             "ControlName IS NULL AND \"Index\" IS NULL AND PropertyName IS NULL "
                             "AND SIUnits IS NULL AND Disabled IS NULL AND Unit IS NULL) FROM ") +
              kTable) ||
      !q.next()) {
    MsgBox(q.lastError().text(), ui::kExclamation, ErrorCaption("OpenResources"));
    // Without its texts every label and message would read "?????".
    noTextsFailure();
    return 0;
  }
  m_rowCount = q.value(0).toInt();
  if (q.value(1).toInt() == 0 || q.value(2).toInt() != 0) m_rowCount = 0;
  // The texts read at start are looked up as GetString looks them up; a
  // database with other ids only would give "?????" for them.
  for (const std::int32_t id : m_options.startupTextIds) {
    if (m_rowCount <= 0) break;
    q.prepare(QStringLiteral("SELECT typeof(EnglishText) FROM Translations WHERE ResourceID = ? "
                             "ORDER BY rowid LIMIT 1"));
    q.addBindValue(id);
    if (!q.exec() || !q.next() || q.value(0).toString() != QLatin1String("text")) m_rowCount = 0;
  }
  q.finish();
  if (m_rowCount <= 0) {
    m_rowCount = 0;
    noTextsFailure();
    return 0;
  }
  m_tableOpen = true;
  return m_rowCount;
}

void CResource::noTextsFailure() {
  const QString path = QSqlDatabase::database(m_connection, false).databaseName();
  MsgBox("You are currently trying to run this program using the language:  " + m_languageName +
             "\nThe file " + path +
             " holds no texts for this language.\n"
             "This program cannot proceed and must exit.\n"
             "Please contact Dextrel Support for assistance.",
         ui::kCritical, m_options.programName);
  closeDatabase();
  m_fatal = true;
}

QString CResource::GetString(std::int32_t id) const {
  if (!IsOpen()) return kMissingText;
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.prepare(QStringLiteral(
      "SELECT EnglishText FROM Translations WHERE ResourceID = ? ORDER BY rowid LIMIT 1"));
  q.addBindValue(id);
  if (!q.exec() || !q.next()) return kMissingText;
  const QVariant v = q.value(0);
  return v.isNull() ? QString() : v.toString();
}

QString CResource::LookupTranslation(const QString& controlName, const QString& propertyName,
                                     const QString& index) const {
  if (!IsOpen()) return {};
  TranslationRow row;
  if (!findTranslation(m_connection, m_currentForm, controlName, propertyName, index, std::nullopt,
                       row))
    return {};
  return row.disabled ? QString(kDisabledText) : row.text;
}

QString CResource::SeekTranslation(const QString& formName, const QString& controlName,
                                   const QString& propertyName, const QString& index, bool& siFirst,
                                   std::int32_t& unit) const {
  if (m_unitCnv && m_unitCnv->UnitSystem() == UNIT_SYSTEM_SI) siFirst = true;
  if (!IsOpen()) return {};
  TranslationRow row;
  bool found =
      findTranslation(m_connection, formName, controlName, propertyName, index, siFirst, row);
  if (!found && siFirst)
    found = findTranslation(m_connection, formName, controlName, propertyName, index, false, row);
  if (!found) return {};
  if (row.disabled) return kDisabledText;
  unit = row.unit;
  return row.text;
}

QString CResource::GetResString(std::int16_t& n) const {
  QString result;
  QString index; // the first part has an empty index, continuation k the index "k"
  for (int part = 1;; ++part) {
    const QString text = LookupTranslation(m_currentForm, QStringLiteral("CAPTION"), index);
    ++n;
    if (!text.endsWith('_')) {
      result += text;
      break;
    }
    result += text.left(text.size() - 1);
    if (part >= kMaxCaptionParts) break;
    index = QString::number(part);
  }
  return result;
}

QString CResource::SplitToken(QString& text, const QString& separator) {
  const int at = separator.isEmpty() ? -1 : text.indexOf(separator);
  if (at < 0) {
    QString all = text;
    text.clear();
    return all;
  }
  const QString head = text.left(at);
  text = text.mid(at + separator.size());
  return head;
}

QString CResource::ReplaceTopicText(const QString& text, const QString& topic,
                                    const QString& topic2) {
  // One pass from the left: every placeholder gets its topic, an empty one
  // too, and a topic put in is not searched again.
  static const QString first = QStringLiteral("<TOPIC_TEXT>");
  static const QString second = QStringLiteral("<TOPIC_TEXT2>");
  QString out;
  out.reserve(text.size() + topic.size() + topic2.size());
  qsizetype from = 0;
  while (from < text.size()) {
    const qsizetype at = text.indexOf(QStringLiteral("<TOPIC_TEXT"), from);
    if (at < 0) break;
    out += QStringView(text).mid(from, at - from);
    if (QStringView(text).mid(at).startsWith(first)) {
      out += topic;
      from = at + first.size();
    } else if (QStringView(text).mid(at).startsWith(second)) {
      out += topic2;
      from = at + second.size();
    } else {
      out += QStringView(text).mid(at, 1);
      from = at + 1;
    }
  }
  out += QStringView(text).mid(from);
  return out;
}

} // namespace lnw
