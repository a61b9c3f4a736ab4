/*
 * A proxy style repaints scroll bar thumbs as rounded rectangles over the base style's drawing,
 * but only when the base is Fusion. The fill is the palette's Mid color, darker while the thumb is
 * hovered or pressed.
 */
#include "shell/ProgramStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace lnw::shell {

ProgramStyle::ProgramStyle(QStyle* base) : QProxyStyle(base) {
  // Checked once here, so under any base style not named fusion (in any case) every scroll bar
  // stays as the base draws it.
  m_darkThumb = baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0;
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control != CC_ScrollBar || !m_darkThumb) return;
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (bar == nullptr || bar->minimum == bar->maximum) return; // nothing to scroll: no thumb
  QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
  if (!thumb.isValid()) return;
  // Within the groove, a little narrower than it.
  if (bar->orientation == Qt::Horizontal)
    thumb.adjust(1, 2, -1, -2);
  else
    thumb.adjust(2, 1, -2, -1);
  const bool onThumb = (bar->activeSubControls & SC_ScrollBarSlider) != 0;
  QColor fill = bar->palette.color(QPalette::Mid);
  // Pressed darkens the fill to 125, and hover alone to 112; the outline is always 125 darker than
  // the fill.
  if (onThumb && (bar->state & State_Sunken) != 0)
    fill = fill.darker(125);
  else if (onThumb && (bar->state & State_MouseOver) != 0)
    fill = fill.darker(112);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(fill.darker(125));
  painter->setBrush(fill);
  // The half-pixel inset puts the antialiased one-pixel outline on pixel centres.
  painter->drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  painter->restore();
}

// QApplication takes ownership of the style.
void InstallProgramStyle() { QApplication::setStyle(new ProgramStyle); }

} // namespace lnw::shell
