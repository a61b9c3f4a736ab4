#include "ProjectDescription.h"

#include "ProjectStore.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lnw::suite {
namespace {

// A description is a few lines; a longer file is no description of ours.
constexpr qsizetype kMaxFileSize = 64 * 1024;

const char* const kSection = "Project";

bool isHexDigit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A value quoted, with backslash escapes for quotes, backslashes and control
// characters; a hexadecimal escape is never followed by a bare hexadecimal
// digit. A leading "@" is doubled: a settings reader takes "@..." for a
// typed value.
QByteArray escaped(const QString& value) {
  const QString v = value.startsWith(u'@') ? u'@' + value : value;
  QByteArray out = "\"";
  QString plain;
  bool afterHex = false;
  auto flush = [&] {
    out += plain.toUtf8();
    plain.clear();
  };
  for (const QChar ch : v) {
    const char16_t u = ch.unicode();
    const bool control = u < 0x20 || u == 0x7f;
    if (control || u == '"' || u == '\\' || (afterHex && isHexDigit(u))) {
      flush();
      if (u == '"' || u == '\\') {
        out += '\\';
        out += static_cast<char>(u);
        afterHex = false;
      } else {
        out += "\\x" + QByteArray::number(static_cast<int>(u), 16);
        afterHex = true;
      }
      continue;
    }
    afterHex = false;
    plain += ch;
  }
  flush();
  out += '"';
  return out;
}

// The inverse of escaped(), and of what a settings library writes: quoted and
// bare parts, backslash escapes (letters, hexadecimal, octal), a comment from
// ";" outside quotes, blanks around bare parts dropped.
QString unescaped(const QByteArray& raw) {
  QByteArray out; // UTF-8
  auto code = [&](uint c) { out += QString(QChar(static_cast<char16_t>(c & 0xffff))).toUtf8(); };
  bool quoted = false;
  qsizetype kept = 0; // bytes of out that trailing blanks may not take
  qsizetype i = 0;
  const qsizetype n = raw.size();
  while (i < n && (raw[i] == ' ' || raw[i] == '\t'))
    ++i;
  while (i < n) {
    const char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
      kept = out.size();
      ++i;
      continue;
    }
    if (!quoted && c == ';') break;
    if (c == '\\' && i + 1 < n) {
      const char e = raw[i + 1];
      i += 2;
      switch (e) {
      case 'a':
        code('\a');
        break;
      case 'b':
        code('\b');
        break;
      case 'f':
        code('\f');
        break;
      case 'n':
        code('\n');
        break;
      case 'r':
        code('\r');
        break;
      case 't':
        code('\t');
        break;
      case 'v':
        code('\v');
        break;
      case 'x': {
        uint v = 0;
        for (int digits = 0; i < n && digits < 4 && isHexDigit(static_cast<char16_t>(raw[i]));
             ++digits, ++i)
          v = v * 16 + static_cast<uint>(QByteArray(1, raw[i]).toUInt(nullptr, 16));
        code(v);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint v = static_cast<uint>(e - '0');
          for (int digits = 1; i < n && digits < 6 && raw[i] >= '0' && raw[i] <= '7'; ++digits, ++i)
            v = v * 8 + static_cast<uint>(raw[i] - '0');
          code(v);
        } else {
          out += e; // \" \\ \' \? and any other: the character itself
        }
      }
      // An escaped character is never a trailing blank to drop.
      kept = out.size();
      continue;
    }
    out += c;
    ++i;
    if (quoted) kept = out.size();
  }
  qsizetype end = out.size();
  while (end > kept && (out[end - 1] == ' ' || out[end - 1] == '\t'))
    --end;
  out.truncate(end);
  // A value is read as written: a U+FEFF that begins it is a character of
  // the value (a project's name, say), not a byte order mark to drop.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  const QString text = utf8(out);
  if (text.startsWith(QLatin1String("@@"))) return text.mid(1);
  if (text == QLatin1String("@Invalid()")) return {};
  return text;
}

} // namespace

QByteArray ProjectDescription::toText() const {
  // Keys in the order a settings library writes them.
  QByteArray t = QByteArray("[") + kSection + "]\n";
  t += "ArchiveInfo=" + escaped(archiveInfo) + '\n';
  t += "Generation=" + escaped(generation) + '\n';
  t += "Name=" + escaped(name) + '\n';
  t += "ProgramShortName=" + escaped(programShortName) + '\n';
  return t;
}

ProjectDescription ProjectDescription::fromText(const QByteArray& text) {
  ProjectDescription d;
  QByteArray section;
  for (QByteArray line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) continue;
    if (t.startsWith('[')) {
      const qsizetype close = t.indexOf(']');
      section = close > 0 ? t.mid(1, close - 1).trimmed() : QByteArray();
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0 || section != kSection) continue;
    const QByteArray key = line.left(eq).trimmed();
    const QString value = unescaped(line.mid(eq + 1));
    if (key == "Name")
      d.name = value;
    else if (key == "ProgramShortName")
      d.programShortName = value;
    else if (key == "ArchiveInfo")
      d.archiveInfo = value;
    else if (key == "Generation")
      d.generation = value;
  }
  return d;
}

ProjectDescription ProjectDescription::read(const QString& path) {
  // Only a regular file: a pipe of that name would wait forever.
  const int fd = store::openRegularFile(AT_FDCWD, path);
  if (fd < 0) return {};
  QByteArray text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size <= kMaxFileSize) {
    text.resize(static_cast<qsizetype>(st.st_size));
    qsizetype got = 0;
    while (got < text.size()) {
      const ssize_t r = ::read(fd, text.data() + got, static_cast<std::size_t>(text.size() - got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += r;
    }
    text.truncate(got);
  }
  ::close(fd);
  return fromText(text);
}

QString ProjectDescription::newGeneration() { return QUuid::createUuid().toString(QUuid::Id128); }

} // namespace lnw::suite
