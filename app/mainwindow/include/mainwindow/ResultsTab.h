// The results tab of the main window: for the suction and discharge lines a
// row for each section (horizontal, riser A, riser B) with its pipe-size list
// and its drops as temperature and as pressure, the line's totals and the
// minimum capacity for oil entrainment; for the liquid line one row for all
// its sections, its totals and the subcooling it needs; below them why the
// lines could not be sized, and above them the note on results calculated
// before the entries changed. Every control is named as its control name.
// The tab shows what the window gives it; the rules are the presenter's.
#pragma once

#include "mainwindow/SizingPresenter.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class quUnitNum;

namespace lnw::mainwindow {

class ResultsTab : public QWidget {
  Q_OBJECT
public:
  // A text of the resource database by its number.
  using Texts = std::function<QString(std::int32_t)>;
  explicit ResultsTab(Texts texts, QWidget* parent = nullptr);

  QComboBox* sizeList(SizeList l) const { return m_sizeList[static_cast<std::size_t>(l)]; }
  quUnitNum* result(Result r) const { return m_result[static_cast<std::size_t>(r)]; }
  const std::array<QComboBox*, kSizeListCount>& sizeLists() const { return m_sizeList; }
  const std::array<quUnitNum*, kResultCount>& results() const { return m_result; }
  // The row of a control in the tab's table (-1: not in it).
  int row(const QWidget* w) const;
  // The entry of a size list that shows a size (thousandths of an inch); the
  // first when none does.
  static std::int16_t IndexOfSize(const QComboBox* list, std::int16_t size);

  // The record's results in the fields (the riser-B drops, never shown,
  // keep what they hold), after the lists have selected the stored sizes
  // when selectSizes.
  void showResults(const shell::SystemData& record, bool selectSizes);
  // The drops and the subcooling show no tip on their boxes.
  void clearDropTips();
  // The rows of a suction or discharge line for its arrangement, or the
  // note why it has none.
  void showRiserLine(Line line, RiserLayout layout);
  // The rows of the liquid line, or the note why it has none.
  void showLiquidLine(bool inUse, bool hasLength);
  // No results (none are current for the system shown).
  void showNoResults();
  // Why the lines could not be sized (empty: nothing failed).
  void showFailure(const QString& failure);
  // Results shown that no longer belong to the entries: greyed under the
  // reason (empty: they are current; no note while no results are shown).
  void showStale(const QString& reason);

signals:
  // The entry a size list shows changed (by the user or by the program).
  void sizeListChanged(SizeList list);

private:
  // A suction or discharge line's rows: its sections' captions, the totals
  // and the minimum capacity's heading, the note shown in their place.
  struct RiserRows {
    QLabel* section[3] = {}; // horizontal, riser A, riser B
    QLabel* totals = nullptr;
    quUnitNum* totalF = nullptr;
    quUnitNum* totalPsi = nullptr;
    QLabel* minCapHeading = nullptr;
    QLabel* na = nullptr;
  };
  // The totals of a riser line into section row 1 (riser A), 2 (riser B) or
  // 3 (their own).
  void placeTotals(Line line, int row);

  Texts m_texts;
  std::array<QComboBox*, kSizeListCount> m_sizeList{};
  std::array<quUnitNum*, kResultCount> m_result{};
  std::array<RiserRows, 2> m_riserRows{};
  QLabel* lblResLiqAllSec = nullptr;
  QLabel* lblResLiqSC = nullptr;
  QLabel* lblResLiqTot = nullptr;
  QLabel* lblResLiqNA = nullptr;
  QLabel* lblResCalcError = nullptr;
  // The table of results, and the note above it.
  QWidget* fraResults = nullptr;
  QLabel* lblResStale = nullptr;
  QGridLayout* m_grid = nullptr;
  // The tab shows results (of the entries or of those before).
  bool m_resultsShown = false;
};

} // namespace lnw::mainwindow
