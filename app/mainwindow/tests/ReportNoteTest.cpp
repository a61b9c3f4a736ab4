// The line sizing report of the system the window shows: its note of sizes
// chosen by the user appears exactly when a size in effect is not the size
// the calculation chooses for the entries, whatever the refrigerant.
#include "MainWindowTestSupport.h"

#include "report/ReportCommand.h"
#include "report/clsGenerateReport.h"
#include "reportdoc/ReportDocument.h"

#include <QTabWidget>

#include <variant>

namespace lnw::mainwindow::testing {
namespace {

// A viewer that only takes the document.
class KeptViewer : public lnw::report::ReportViewerHost {
public:
  void SetHelpContext(int) override {}
  std::uintptr_t EditorHandle() override { return 1; }
  std::uintptr_t WindowHandle() override { return 2; }
  void SetDocument(std::shared_ptr<lnw::reportdoc::ReportDocument>) override {}
  void ShowModal() override {}
};

class ReportNote : public MainWindowTest {
protected:
  // The notes of the report the window's command builds (text 533 heads a
  // note); the command calculates first when the results are out of date.
  std::vector<QString> ReportNotes() {
    std::vector<QString> notes;
    window->setReportCommand([&notes](frmMain& w) {
      lnw::shell::Session& s = w.session();
      const lnw::shell::SystemData& d = s.Document.Record;
      lnw::report::EngineReportLabels labels(
          *s.Engine.obRefrigProp, d.System.nRefrigTypeIndex, d.System.nPipeSizingMethod,
          s.Engine.obPipeSizing.get(), s.Document.Prefs.nDoubleRiserConfig);
      KeptViewer viewer;
      lnw::report::clsGenerateReport report(lnw::report::ProgramReportContext(s, &labels, &viewer));
      if (!report.GenerateReport()) return false;
      for (const auto& block : report.LastDocument()->Body().blocks)
        if (const auto* t = std::get_if<lnw::reportdoc::TableModel>(&block))
          if (!t->rows.empty() && !t->rows[0].cells.empty() &&
              QString::fromStdString(t->rows[0].cells.front().text) == s.Text(533))
            notes.push_back(QString::fromStdString(t->rows[0].cells.back().text));
      return true;
    });
    window->mnuRepLineSizing_Click();
    window->setReportCommand({});
    return notes;
  }
  // Whether the report says that a size was chosen by the user.
  bool SaysPicked() {
    const std::vector<QString> notes = ReportNotes();
    return std::find(notes.begin(), notes.end(), session.Text(473)) != notes.end();
  }
};

// A system added for each refrigerant and each riser (none, or one whose
// length the window hides for R-717), its results shown: the report has no
// note of a picked size (the riser sizes a rating leaves at 0 and the "no
// size" of the calculation are one). A horizontal size picked instead of
// the calculated one brings the note; the calculated size picked back takes
// it away.
TEST_F(ReportNote, TheNoteOfAPickedSizeFollowsTheSizesInEffect) {
  frmMain& w = Open();
  const struct {
    int refrigerant;
    double riser;
  } cases[] = {{0, 0.0}, {0, 20.0}, {1, 0.0}, {1, 20.0}, {3, 0.0}, {3, 20.0}};
  int sized = 0;
  for (const auto& c : cases) {
    const std::string name =
        "refrigerant " + std::to_string(c.refrigerant) + " riser " + std::to_string(c.riser);
    ASSERT_TRUE(w.AddSystem()) << name;
    ASSERT_TRUE(lnw::shell::SelectComboByItemData(cbo("cboRefType"), c.refrigerant)) << name;
    for (const char* riser : {"uncSucVerRisLen", "uncDiscRiserLen"})
      unc(riser)->setValue(c.riser);
    ShowResults();
    ASSERT_FALSE(session.Document.CalcError) << name;
    ASSERT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 0) << name;
    ++sized;
    EXPECT_FALSE(SaysPicked()) << name;

    QComboBox* list = cbo("cboResSucAllSec");
    const int calculated = list->currentIndex();
    ASSERT_GE(calculated, 0) << name;
    list->setCurrentIndex(calculated + 1 < list->count() ? calculated + 1 : calculated - 1);
    ASSERT_FALSE(session.Document.CalcError) << name;
    EXPECT_TRUE(SaysPicked()) << name;
    list->setCurrentIndex(calculated);
    EXPECT_FALSE(SaysPicked()) << name;
    w.tabs()->setCurrentIndex(0);
  }
  EXPECT_EQ(sized, 6);
}

} // namespace
} // namespace lnw::mainwindow::testing
