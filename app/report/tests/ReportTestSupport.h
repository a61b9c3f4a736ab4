// Test doubles of the report: texts that name their resource id, an engine
// with a few pipe sizes, a viewer that only keeps the document, a recording
// desktop, and a sized system.
#pragma once

#include "shell/Session.h"

#include "report/ReportEngine.h"
#include "report/clsGenerateReport.h"
#include "shell/testing/RecordingDesktop.h"
#include "units/UnitConversion.h"

#include <QPrinter>

#include <memory>

namespace lnw::report::test {

// Resource text n reads "T<n>".
inline QString FakeText(std::int32_t id) { return QStringLiteral("T%1").arg(id); }

class FakeEngine : public ReportEngine {
public:
  bool fail = false;
  std::string GetPipeSizeString(std::int16_t n) override {
    if (fail) throw Error(32760, "Lindor.GetPipeSizeString", "No size list for the line");
    switch (n) {
    case 875:
      return "7/8\"   (22 mm)";
    case 1125:
      return "1 1/8\"   (28 mm)";
    case 1375:
      return "1 3/8\"   (35 mm)";
    case 1625:
      return "1 5/8\"   (42 mm)";
    default:
      return " ";
    }
  }
  std::string GetRefrigerantString(std::int16_t code) override {
    switch (code) {
    case 0:
      return "R-22";
    case 1:
      return "R-134a";
    case 3:
      return "R-717";
    case 4:
      return "R-410a";
    default:
      return "";
    }
  }
};

class FakeViewer : public ReportViewerHost {
public:
  std::uintptr_t editor = 1;
  int helpContext = 0;
  int shown = 0;
  std::shared_ptr<reportdoc::ReportDocument> document;
  std::shared_ptr<reportdoc::ReportDocument> shownDocument;
  void SetHelpContext(int c) override { helpContext = c; }
  std::uintptr_t EditorHandle() override { return editor; }
  std::uintptr_t WindowHandle() override { return 2; }
  void SetDocument(std::shared_ptr<reportdoc::ReportDocument> d) override { document = d; }
  QString systemName;
  void SetSystemName(const QString& name) override { systemName = name; }
  void ShowModal() override {
    ++shown;
    shownDocument = document;
  }
};

// The desktop of the report's tests: it records the boxes, error windows,
// dialogs and documents opened, and answers from a script.
using ScriptedUi = lnw::shell::testing::RecordingDesktop;
using lnw::shell::testing::ErrorWindowOrigin;
using lnw::shell::testing::ScopedDesktop;

// An R-22 system with all three lines used and double risers on suction and
// discharge, with results.
inline shell::SystemData SizedSystem() {
  shell::SystemData d;
  auto& s = d.System;
  s.sSystemName = "System 1";
  s.nRefrigTypeIndex = 0;
  s.nPipeSizingMethod = 1;
  s.nPipeMaterialIndex = 0;
  s.fSystemCapacity = 30.0f;
  s.fSystemSST = 40.0f;
  s.fSystemSCT = 105.0f;
  s.fMinSystemCapacity = 10.0f;
  s.nSuctionLineUsed = s.nDischargeLineUsed = s.nLiquidLineUsed = -1;
  for (auto* l : {&d.Suction, &d.Discharge}) {
    l->fMaxLPD = 2.0f;
    l->fLineLength = 120.0f;
    l->fRiserLength = 20.0f;
    l->fEqLength = 5.0f;
    l->fPDrop = 0.5f;
    l->fMinSST = 30.0f;
    l->fMinSHorSCT = 10.0f;
    l->fLiqTempOrGSH = 90.0f;
    l->n90LRHorizontal = 4;
    l->nGV = 1;
  }
  d.Liquid.fLiquidMaxLPD = 1.0f;
  d.Liquid.fLiquidLineLength = 50.0f;
  d.Liquid.fLiquidRiserLength = 8.0f;
  d.Liquid.fLiquidVerticalDrop = 3.0f;
  d.Liquid.nLiquidSV = 1;
  d.Liquid.nLiquidFD = 1;
  d.Liquid.nLiquidSG = 1;
  d.Liquid.nLiquid90StdHorizontal = 6;
  auto& sr = d.SuctionRes;
  sr.nHorizPipeSizeIdx = 1625;
  sr.nVertAPipeSizeIdx = 875;
  sr.nVertBPipeSizeIdx = 1375;
  sr.fHorizPDTemp = 1.234f;
  sr.fHorizPDPress = 0.456f;
  sr.fVertAPDTemp = 0.5f;
  sr.fVertAPDPress = 0.25f;
  sr.fTotalPDTemp = 1.734f;
  sr.fTotalPDPress = 0.706f;
  sr.fMinOECap = 3.5f;
  d.DischargeRes = sr;
  d.DischargeRes.nHorizPipeSizeIdx = 1125;
  d.LiquidRes.nLiquidHorizPipeSizeIdx = 875;
  d.LiquidRes.fLiquidHorizPDTemp = 0.8f;
  d.LiquidRes.fLiquidHorizPDPress = 1.6f;
  d.LiquidRes.fLiquidTotalPDTemp = 0.8f;
  d.LiquidRes.fLiquidTotalPDPress = 1.6f;
  d.LiquidRes.fLiquidRequiredSubCooling = 2.5f;
  return d;
}

// A context on fakes; the caller keeps the record, engine, units and viewer.
inline ReportContext MakeContext(const shell::SystemData& sys, ReportEngine& engine,
                                 const UnitConversion& units, ReportViewerHost& viewer,
                                 shell::DesktopServices& desktop) {
  ReportContext c;
  c.sysData = &sys;
  c.getString = FakeText;
  c.unitConversion = &units;
  c.engine = &engine;
  c.companyName = QStringLiteral("Company");
  c.projectName = QStringLiteral("Project");
  c.projectFolder = QStringLiteral("/tmp");
  c.titleText = QStringLiteral("Line Sizing Program");
  c.psmFit = QStringLiteral("Fitted");
  c.psmAshrae = QStringLiteral("ASHRAE");
  c.clock = [] { return QDateTime(QDate(2018, 3, 5), QTime(14, 5, 33)); };
  c.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  c.desktop = &desktop;
  c.viewer = &viewer;
  return c;
}

} // namespace lnw::report::test
