// The program's look over the desktop's style. Qt's own style (used where
// the desktop gives none) draws a scroll bar's thumb lighter than its
// groove, so that the groove reads as the thumb and a page shown from its
// top seems scrolled to its end; over that style the thumb is drawn darker
// than the groove. Other styles are left as they are.
#pragma once

#include <QProxyStyle>

namespace lnw::shell {

class ProgramStyle : public QProxyStyle {
public:
  // Over the style given, or over the desktop's default style.
  explicit ProgramStyle(QStyle* base = nullptr);
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;

private:
  bool m_darkThumb = false;
};

// Puts the program's look over the application's style (at start-up).
void InstallProgramStyle();

} // namespace lnw::shell
