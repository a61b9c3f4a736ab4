// Localized texts of the program. CResource chooses the language and font
// from the suite's language configuration ("QVRESCFG.XML" in the folder of the
// suite setting BinPath), opens that language's resource database read-only
// (<program folder>/<locale id>/Resource.mdb, table Translations) and keeps it
// open for its whole life. Texts are found by resource id (GetString) or by
// form, control, index and property (LookupTranslation, SeekTranslation).
#pragma once

#include "resources/MessageBox.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class UnitConversion;

namespace lnw {
class Error;
}

namespace lnw {

// What the texts need of the suite environment comes through these options:
// start-up fills them from the suite (its program files folder, its data
// folder, its settings), so that the texts link no project store.
struct ResourceOptions {
  // Folder that holds <locale id>/Resource.mdb: the folder of the program's
  // files (installed, the data folder beside the program's bin folder).
  QString programFolder;
  // Folder of the language configuration when the suite's settings give no
  // "BinPath": the program data folder. Empty: programFolder.
  QString dataFolder;
  // Reads a value of the suite's own settings ("BinPath"); a null answer, or
  // no function, when the setting is not set.
  std::function<QString(const QString&)> suiteValue;
  // Unit system for the SI-unit variants of texts; may be set later.
  std::shared_ptr<UnitConversion> unitConversion;
  // Executable name used in box titles.
  QString programName = QStringLiteral("LNW50");
  // Resource ids whose texts the program reads as it starts (its title and
  // the two sizing methods' names): a database without a text for each of
  // them cannot start the program, as one without texts at all.
  std::vector<std::int32_t> startupTextIds{812, 835, 836};
  // Shows the boxes of the texts (the language warnings and the failures):
  // the session's desktop. Empty: the box of a program without windows
  // (ui::WriteMessageBox), for a CResource made without a session.
  ui::MessageBoxFunction messageBox;
};

class CResource {
public:
  // Marker texts.
  static constexpr const char* kMissingText = "?????";
  static constexpr const char* kDisabledText = "XXDised";
  static constexpr std::int32_t kDefaultLocale = 1033;

  explicit CResource(ResourceOptions options = {});
  ~CResource();
  CResource(const CResource&) = delete;
  CResource& operator=(const CResource&) = delete;

  // True when the resource database and its Translations table are open.
  bool IsOpen() const;
  // True when not even the default language's database opened, or the
  // database opened holds no texts or not those the program starts with: the
  // program cannot go on (the box saying so has been shown).
  bool FatalFailure() const { return m_fatal; }
  // Rows of Translations found when opening (0 when nothing opened).
  std::int32_t RowCount() const { return m_rowCount; }

  // Text of a resource id; "?????" when there is none. Disabled rows count.
  QString GetString(std::int32_t id) const;
  // Caption of the current form joined from parts: a part ending in "_"
  // continues with the row whose Index is the decimal part number (1, 2, ...).
  // n is advanced once per part; at most kMaxCaptionParts parts are joined.
  QString GetResString(std::int16_t& n) const;
  static constexpr int kMaxCaptionParts = 64;

  // Row of the current form with that control, index and property: its text,
  // "XXDised" when the row is disabled, empty when there is none.
  QString LookupTranslation(const QString& controlName, const QString& propertyName,
                            const QString& index) const;
  // The same for a given form, preferring the SI-unit row while the unit
  // system is SI (siFirst becomes true then) and falling back to the other
  // row; unit receives the row's Unit when an enabled row is found.
  QString SeekTranslation(const QString& formName, const QString& controlName,
                          const QString& propertyName, const QString& index, bool& siFirst,
                          std::int32_t& unit) const;

  QString CurrentForm() const { return m_currentForm; }
  void setCurrentForm(const QString& form); // an empty text leaves it unchanged
  QString Language() const { return m_language; }
  void setLanguage(const QString& language); // an empty text leaves it unchanged

  std::int32_t LocaleID() const { return m_localeId; }
  QString LanguageName() const { return m_languageName; }
  QString FontName() const { return m_fontName; }
  double FontSize() const { return m_fontSize; }

  const std::shared_ptr<UnitConversion>& unitConversion() const { return m_unitCnv; }

  // Cache of the six unit-entry hint texts.
  std::array<QString, 6>& UnitTips() { return m_unitTips; }

  // Closes the resource database when the process ends (used by the exit
  // handler; look-ups then give their missing results).
  void CloseAtExit();

  // Title of the class's error boxes: LNW50.CResource.<procedure>.
  QString ErrorCaption(const QString& procedure) const;
  // Shows a box of the texts (style: buttons | icon) through the box
  // function of the options; the answer.
  int MsgBox(const QString& text, int style, const QString& title) const;

  // The part of text before the first separator; text keeps what follows it.
  static QString SplitToken(QString& text, const QString& separator);
  // Replaces every "<TOPIC_TEXT>" by topic and every "<TOPIC_TEXT2>" by
  // topic2, by an empty text too; the topics put in are not searched again.
  static QString ReplaceTopicText(const QString& text, const QString& topic,
                                  const QString& topic2 = {});

  // Reads one locale's settings from the language configuration: the result
  // is the locale id found (0 when none). localeId 0 asks for the current one.
  std::int32_t GetLanguageSettings(std::int32_t localeId, QString& languageName, QString& fontName,
                                   double& fontSize) const;

private:
  std::int32_t OpenResources();
  bool OpenResourceDatabase(std::int32_t localeId);
  void noTextsFailure();
  void closeDatabase();
  QString suiteBinPath() const;

  ResourceOptions m_options;
  QString m_connection; // name of the open database connection, empty when none
  bool m_tableOpen = false;
  bool m_fatal = false;
  std::int32_t m_rowCount = 0;
  std::int32_t m_localeId = kDefaultLocale;
  QString m_languageName = QStringLiteral("English");
  QString m_fontName = QStringLiteral("Arial");
  double m_fontSize = 9.0;
  QString m_currentForm;
  QString m_language;
  std::shared_ptr<UnitConversion> m_unitCnv;
  std::array<QString, 6> m_unitTips;
};

// Small helpers of the language choice.
namespace resource_util {
// Trims blanks; appends "/" unless empty or already ending in "/" or "\".
QString AddBackslash(const QString& path);
// False for an empty name or one with "*" or "?"; otherwise true when a file
// or folder of that name exists.
bool rscFileExists(const QString& name);
// Puts single quotes around the trimmed text unless already there.
QString QuoteString(const QString& text);
// "Error <code>  -  <system message>", empty for 0.
QString GetSystemErrorText(int code);
// A box reporting an error, shown through `box`: text, two line breaks and
// "Error <number> - <description>" of the current error (or of the system
// error code when no error is given), then the trailer. Nothing is shown
// when all is empty.
void ShowErrorMessage(const ui::MessageBoxFunction& box, const QString& text, int style,
                      const QString& title, const QString& trailer,
                      const lnw::Error* current = nullptr, int systemError = 0);
} // namespace resource_util

} // namespace lnw
