#include "mainwindow/ListPicks.h"

namespace lnw::mainwindow {

bool ListPicks::Pick(ListSignal told, int index) {
  if (index < 0) return false;
  if (m_echoDue && told != m_told && (index == m_chosen || index == m_shown)) {
    m_echoDue = false;
    return false;
  }
  return true;
}

unsigned ListPicks::Settled(ListSignal told, int chosen, int shown) {
  m_echoDue = true;
  m_told = told;
  m_chosen = chosen;
  m_shown = shown;
  return ++m_gesture;
}

void ListPicks::Over(unsigned gesture) {
  if (gesture != m_gesture) return;
  m_echoDue = false;
  m_chosen = -1;
  m_shown = -1;
}

} // namespace lnw::mainwindow
