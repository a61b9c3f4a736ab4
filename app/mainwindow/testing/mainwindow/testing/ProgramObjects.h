// What a test or a benchmark of the main window sets up as start-up does,
// from the test program's own folder (where the build puts the texts, the
// default data and the help): the session's texts, unit conversion and
// engine, and a suite environment in a temporary folder.
#pragma once

#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "shell/Session.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <utility>

namespace lnw::mainwindow::testing {

// The session's texts (with its unit conversion and the three texts start-up
// reads) and its engine, each made unless the session has it already.
inline void MakeProgramObjects(lnw::shell::Session& session) {
  if (!session.obResource) {
    session.sAppPath = QCoreApplication::applicationDirPath();
    session.obUnitConversion = std::make_shared<UnitConversion>();
    lnw::ResourceOptions ro;
    ro.programFolder = session.sAppPath;
    const QString bin = session.sAppPath;
    ro.suiteValue = [bin](const QString&) { return bin; };
    ro.unitConversion = session.obUnitConversion;
    ro.messageBox = session.BoxFunction();
    session.obResource = std::make_unique<lnw::CResource>(ro);
    session.sPSMFit = session.obResource->GetString(835);
    session.sPSMAshrae = session.obResource->GetString(836);
    session.sTitleText = session.obResource->GetString(812);
  }
  if (!EngineObjectsCreated(session.Engine)) CreateEngineObjects(session.Engine);
}

// A suite environment in a temporary folder: its settings, projects and
// work folders there, the program's data beside the test program; `dialogs`
// answer its questions.
inline lnw::suite::SuiteOptions TemporarySuite(const QTemporaryDir& dir,
                                               std::shared_ptr<lnw::suite::SuiteDialogs> dialogs) {
  lnw::suite::SuiteOptions o;
  o.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
  o.projectsRoot = dir.filePath(QStringLiteral("projects"));
  o.workRoot = dir.filePath(QStringLiteral("work"));
  o.dataFolder = QCoreApplication::applicationDirPath();
  o.dialogs = std::move(dialogs);
  return o;
}

// Gives the session a suite environment with these options and binds it to
// the program, as start-up does; what binding it gives (-1: bound).
inline std::int32_t OpenSuite(lnw::shell::Session& session,
                              const lnw::suite::SuiteOptions& options) {
  session.obPDS = std::make_unique<lnw::suite::ProjectServices>(options);
  return session.obPDS->InitEnvironment(QCoreApplication::applicationDirPath(),
                                        QStringLiteral("LNW50"), QString());
}

} // namespace lnw::mainwindow::testing
