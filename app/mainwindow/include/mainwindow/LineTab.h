// A line's tab of the main window (suction, discharge, liquid): the frames of
// the line's entries and its fittings, side by side when the tab has the
// room and in two columns otherwise. One class for the three lines, each tab
// made with its line's options; every control is named as its control name
// (the resource database's captions and the tests find them by it). The
// window moves values in and out and wires the entries to its presenter.
#pragma once

#include "mainwindow/EntryFields.h"
#include "mainwindow/SizingPresenter.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class quUnitNum;

namespace lnw::mainwindow {

// What a line's tab holds: the frames of its entries in their order (the
// fittings follow them), each entry with its caption, format and limits.
struct LineTabOptions {
  struct Field {
    Entry entry;
    const char* caption;
    // Limits (English units); none: the field's own (from 0, no maximum).
    std::optional<double> min = std::nullopt;
    std::optional<double> max = std::nullopt;
    // A count: a whole number without a unit, its box as wide as those of
    // the values above it.
    bool count = false;
    // In SI units the field keeps its own format (one decimal otherwise).
    bool ownMetricFormat = false;
    // The caption is a label of its own under that name, hidden with the
    // entry (the riser length).
    const char* captionLabel = nullptr;
  };
  struct Frame {
    const char* name;
    const char* title;
    std::vector<Field> fields;
    // Shown only for a refrigerant whose lines may have risers.
    bool withRisers = false;
  };
  Line line;
  // The start of the fittings frame's name ("fra" + prefix + "Fittings").
  const char* prefix;
  std::vector<Frame> frames;

  static const LineTabOptions& Of(Line line);
};

class LineTab : public QWidget {
  Q_OBJECT
public:
  explicit LineTab(const LineTabOptions& options, QWidget* parent = nullptr);

  Line line() const { return m_line; }
  // The tab's entry fields (none for an entry of another part) and
  // fittings, and every field in the order made.
  quUnitNum* entry(Entry e) const { return m_fields.entry(e); }
  quUnitNum* fitting(Fitting f) const { return m_fitting[static_cast<std::size_t>(f)]; }
  const std::vector<quUnitNum*>& fields() const { return m_fields.all(); }
  // The caption of the riser length (none on the liquid tab) and the
  // heading of the fittings' riser column.
  QLabel* riserCaption() const { return m_riserCaption; }
  QLabel* riserHeading() const { return m_riserHeading; }

  // Shows or hides every frame of the tab.
  void showFrames(bool shown);
  // Shows or hides what only a line with risers has: the riser length, the
  // frames for risers and the fittings' riser column (suction and discharge
  // tabs).
  void showRisers(bool shown);
  // Captions of the line's frames share one width, those of the fittings
  // another (again after their texts changed).
  void alignCaptions();
  // The tab stands in that scroll area: its frames stand side by side once
  // the area has the room for them.
  void followWidthOf(QScrollArea* scroll);

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void buildFittings(const QString& prefix);
  // The line's frames in one column and the fittings in the next (narrow),
  // or the first frame, the others and the fittings side by side (wide).
  void arrange(bool wide);
  void fit();

  Line m_line;
  EntryFields m_fields;
  CaptionColumns m_captions;
  // The line's frames in their order, and its fittings.
  std::vector<QGroupBox*> m_frames;
  std::vector<QGroupBox*> m_riserFrames;
  QGroupBox* m_fittings = nullptr;
  QLabel* m_riserCaption = nullptr;
  quUnitNum* m_riserLength = nullptr;
  QLabel* m_riserHeading = nullptr;
  std::array<quUnitNum*, kFittingCount> m_fitting{};
  std::array<QVBoxLayout*, 3> m_columns{};
  bool m_wide = true;
  QScrollArea* m_scroll = nullptr;
};

} // namespace lnw::mainwindow
