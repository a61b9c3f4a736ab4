// A small reader of the RTF the writer makes, for tests: checks the groups
// balance, counts table rows and gathers the visible text.
#pragma once

#include <QString>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace lnw::reportdoc::test {

// Result of one ScanRtf pass. The flags balanced and asciiOnly start true and are only ever set
// false; counters and sizes start at zero and stay there when the RTF lacks the control word.
struct RtfScan {
  bool balanced = true;
  bool asciiOnly = true;
  int rowDefinitions = 0; // \trowd
  int rowEnds = 0;        // \row
  int pages = 0;          // \page
  bool header = false;
  bool footer = false;
  long paperWidth = 0;             // \paperw, twips
  long paperHeight = 0;            // \paperh, twips
  bool landscape = false;          // \landscape
  // Each \trowd pushes a 0 and each later \cellx adds one to the last entry. A \cellx seen before
  // any \trowd counts nowhere and does not touch widestRow either.
  std::vector<int> rowCells;       // the cells (\cellx) of each row definition
  long widestRow = 0;              // the largest \cellx, twips
  std::vector<std::string> fields; // field instructions, trimmed
  std::string text;                // visible text (UTF-8), paragraphs and cells on lines
};

// Walks the bytes once, keeping a stack of open groups. A control word is parsed as its letters,
// then an optional '-' or digit followed by digits, then one optional space delimiter. Visible
// text builds up in a QString and is converted to UTF-8 at the end.
inline RtfScan ScanRtf(const std::string& rtf) {
  RtfScan s;
  // hidden suppresses visible text; fldinst sends plain characters to the field-instruction buffer
  // instead of to the text.
  struct Group {
    bool hidden = false;
    bool fldinst = false;
  };
  std::vector<Group> stack;
  QString text;
  QString fldinst;
  // Set after '{' so the next control word knows it opens its group; destinations such as \fonttbl
  // or \header count only there.
  bool groupStart = false;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(rtf[i]);
    if (ch >= 0x80) s.asciiOnly = false;
    const bool hidden = !stack.empty() && stack.back().hidden;
    if (ch == '{') {
      // A nested group starts with its parent's flags, so everything inside a hidden or fldinst
      // group inherits that state.
      stack.push_back(stack.empty() ? Group{} : stack.back());
      groupStart = true;
      continue;
    }
    if (ch == '}') {
      // A '}' with no open group makes the RTF unbalanced, and scanning stops.
      if (stack.empty()) {
        s.balanced = false;
        break;
      }
      // Only the outermost fldinst group records an instruction, so inner groups do not split it.
      // For example, {\*\fldinst {PAGE}} yields the single field "PAGE".
      if (stack.back().fldinst && !(stack.size() > 1 && stack[stack.size() - 2].fldinst)) {
        s.fields.push_back(fldinst.trimmed().toStdString());
        fldinst.clear();
      }
      stack.pop_back();
      continue;
    }
    const bool first = groupStart;
    groupStart = false;
    QString& out = (!stack.empty() && stack.back().fldinst) ? fldinst : text;
    if (ch == '\\') {
      const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
      if (next == '\\' || next == '{' || next == '}') {
        if (!hidden) out += QLatin1Char(next);
        ++i;
        continue;
      }
      // \* marks the group as ignorable. groupStart is restored so the word after it still counts
      // as the group's first, as \fldinst in {\*\fldinst PAGE} needs.
      if (next == '*') {
        if (!stack.empty()) stack.back().hidden = true;
        groupStart = first;
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
        ++j;
      const std::string word = rtf.substr(i + 1, j - i - 1);
      std::size_t k = j;
      if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
        ++k;
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
          ++k;
      }
      const std::string param = rtf.substr(j, k - j);
      // Skips one delimiting space, then sets i to k - 1 so the loop's ++i lands on the next
      // token.
      if (k < rtf.size() && rtf[k] == ' ') ++k;
      i = k - 1;
      // \fldrslt is hidden, so a field shows only as its instruction and never as its result text.
      if (first && !stack.empty() &&
          (word == "fonttbl" || word == "colortbl" || word == "info" || word == "fldrslt"))
        stack.back().hidden = true;
      if (first && !stack.empty() && word == "fldinst") {
        stack.back().fldinst = true;
        stack.back().hidden = false;
        continue;
      }
      if (first && word == "header") s.header = true;
      if (first && word == "footer") s.footer = true;
      // These counts come before the hidden check, so rows and pages inside hidden groups are
      // counted too.
      if (word == "trowd") {
        ++s.rowDefinitions;
        s.rowCells.push_back(0);
      }
      if (word == "cellx" && !s.rowCells.empty()) {
        ++s.rowCells.back();
        s.widestRow = std::max(s.widestRow, std::stol(param));
      }
      if (word == "paperw") s.paperWidth = std::stol(param);
      if (word == "paperh") s.paperHeight = std::stol(param);
      if (word == "landscape") s.landscape = true;
      if (word == "row") ++s.rowEnds;
      if (word == "page") ++s.pages;
      if (hidden) continue;
      if (word == "u") {
        int v = std::stoi(param);
        if (v < 0) v += 65536;
        out += QChar(static_cast<char16_t>(v));
        if (i + 1 < rtf.size() && rtf[i + 1] == '?') ++i; // the fallback character
      } else if (word == "par" || word == "cell" || word == "line") {
        out += QLatin1Char('\n');
      } else if (word == "tab") {
        out += QLatin1Char('\t');
      }
      continue;
    }
    // Raw line breaks in RTF source are not text; only \par, \cell and \line produce newlines.
    if (ch == '\n' || ch == '\r') continue;
    if (!stack.empty() && stack.back().fldinst) {
      fldinst += QLatin1Char(static_cast<char>(ch));
      continue;
    }
    if (hidden) continue;
    text += QLatin1Char(static_cast<char>(ch));
  }
  // Groups still open at the end of input also make the RTF unbalanced.
  if (!stack.empty()) s.balanced = false;
  s.text = text.toStdString();
  return s;
}

} // namespace lnw::reportdoc::test
