// The program's boxes and small windows as a desktop user expects them:
// boxes centred on the window they belong to, the About box within an
// 800x600 screen, dialogs without minimize and maximize buttons, and the
// support window with both ways to reach support, each address to copy.
#include "MainWindowTestSupport.h"

#include "shell/DialogPlacement.h"
#include "shell/QtDesktop.h"
#include "shell/ShellUtils.h"
#include "shell/frmContactSupport.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

TEST_F(MainWindowTest, BoxesOpenCentredOnTheWindowTheyBelongTo) {
  InstallDialogPlacement();
  frmMain& w = Open();
  w.resize(700, 500);
  w.move(60, 40);
  w.show();
  w.activateWindow();
  QCoreApplication::processEvents();
  QtDesktop real; // the desktop's own boxes
  std::vector<QRect> seen;
  auto closeNext = [&seen] {
    QTimer::singleShot(0, [&seen] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      seen.push_back(box->frameGeometry());
      box->done(QMessageBox::Ok);
    });
  };
  // The box of an address to copy (the mail's, a long text), a short error
  // box, and a box of a long text.
  closeNext();
  ShowMailError(real, 2, QString::fromLatin1(kSupportEmail));
  closeNext();
  real.MsgBox(QStringLiteral("The project could not be opened."),
              lnw::ui::kOKOnly | lnw::ui::kCritical, QStringLiteral("Retrieve Project"));
  closeNext();
  QStringList words;
  for (int i = 0; i < 120; ++i)
    words << QStringLiteral("word%1").arg(i);
  real.MsgBox(words.join(u' '), lnw::ui::kOKOnly, QStringLiteral("Error"));
  ASSERT_EQ(seen.size(), 3u);
  const QRect screen = w.screen()->availableGeometry();
  for (const QRect& r : seen) {
    const QPoint offset = r.center() - w.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 8) << r.x() << "," << r.y() << " " << r.width();
    EXPECT_LE(std::abs(offset.y()), 8) << r.x() << "," << r.y() << " " << r.height();
    EXPECT_TRUE(screen.contains(r));
  }
}

TEST(Splash, TheAboutBoxFitsAnEightHundredBySixHundredScreen) {
  QWidget main;
  Session session;
  frmSplash about(SplashSetupOf(session), &main);
  about.SetStartupMode(false);
  QStringList lines;
  for (int i = 0; i < 30; ++i)
    lines << QStringLiteral("Line %1 of the program summary").arg(i);
  about.setProgramInfo(lines.join(QStringLiteral("\r\n")));
  about.Form_Load();
  about.FitToScreenHeight(600);
  // With its title bar, the window stands within 600 pixels, OK inside it.
  EXPECT_LE(about.height() + WindowFrameAllowance(), 600);
  auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdContinue"));
  ASSERT_NE(ok, nullptr);
  const QRect okRect(ok->mapTo(&about, QPoint(0, 0)), ok->size());
  EXPECT_TRUE(about.rect().contains(okRect))
      << okRect.y() << "+" << okRect.height() << " in " << about.height();
  // The summary scrolls, and shows a few lines at least.
  auto* summary = about.findChild<QPlainTextEdit*>(QStringLiteral("txtprogInfo"));
  ASSERT_NE(summary, nullptr);
  EXPECT_GE(summary->height(), 3 * summary->fontMetrics().lineSpacing());
  const QRect box(summary->mapTo(&about, QPoint(0, 0)), summary->size());
  EXPECT_LE(box.bottom(), okRect.top());
  about.show();
  QCoreApplication::processEvents();
  EXPECT_GT(summary->verticalScrollBar()->maximum(), 0);
  about.hide();
}

TEST(Splash, DialogsHaveNoMinimizeOrMaximizeButton) {
  QWidget main;
  Session session;
  frmSplash splash(SplashSetupOf(session), &main);
  frmContactSupport support(SupportSetupOf(session));
  for (QWidget* d : std::initializer_list<QWidget*>{&splash, &support}) {
    const Qt::WindowFlags f = d->windowFlags();
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint)) << d->objectName().toStdString();
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint)) << d->objectName().toStdString();
    // The window names its buttons: a title and a close button.
    EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint)) << d->objectName().toStdString();
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint)) << d->objectName().toStdString();
    // Of one size: a window manager that shows a maximize button anyway
    // leaves it out for them.
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << d->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, SupportShowsBothWaysToReachSupportEachToCopy) {
  frmContactSupport support(SupportSetupOf(session));
  support.show();
  QCoreApplication::processEvents();
  auto* mail = support.findChild<QLabel*>(QStringLiteral("lblEmailLink"));
  auto* web = support.findChild<QLabel*>(QStringLiteral("lblWebLink"));
  ASSERT_NE(mail, nullptr);
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(mail->isVisible());
  EXPECT_TRUE(web->isVisible());
  EXPECT_TRUE(mail->text().contains(QString::fromLatin1(kSupportEmail)));
  EXPECT_TRUE(web->text().contains(QString::fromLatin1(kSupportWebPage)));
  // Each address can be selected (and copied from the link's menu).
  for (QLabel* l : {mail, web}) {
    EXPECT_TRUE(l->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(l->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
  }
  // The web site opens in the browser; without one a box gives its address.
  support.lblWebLink_Click();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].toString(), QStringLiteral("http://") + QString::fromLatin1(kSupportWebPage));
  desktop.openUrlResult = false;
  support.lblWebLink_Click();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.endsWith(QStringLiteral("http://") +
                                             QString::fromLatin1(kSupportWebPage)));
  support.hide();
}

TEST_F(MainWindowTest, AnAddressBoxShowsTheAddressToSelectAndCopies) {
  QtDesktop real; // the desktop's own box
  QString shown;
  Qt::TextInteractionFlags flags;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown = box->text();
    flags = box->textInteractionFlags();
    for (QAbstractButton* b : box->buttons())
      if (b->text().remove(u'&') == QStringLiteral("Copy Address")) b->click();
    box->done(QMessageBox::Ok);
  });
  real.AddressBox({QStringLiteral("No web browser could be started."),
                   QStringLiteral("http://a.example/b"), lnw::ui::kInformation,
                   QStringLiteral("LNW50")});
  EXPECT_TRUE(shown.contains(QStringLiteral("http://a.example/b")));
  EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("http://a.example/b"));
}

// Presses a key in the next modal window once it shows; what it read. A
// window the key leaves open is closed, so that the test goes on.
struct KeyOnNextWindow {
  QString title;
  bool closed = false;
  void arm(Qt::Key key) {
    QTimer::singleShot(0, [this, key] {
      QPointer<QWidget> window = QApplication::activeModalWidget();
      if (window == nullptr) return;
      title = window->windowTitle();
      QTest::keyClick(window, key);
      closed = window == nullptr || !window->isVisible();
      if (!closed) static_cast<QDialog*>(window.data())->done(0);
    });
  }
};

// Every kind of box the desktop shows closes on Esc, answering as its
// cancelling button: the plain boxes of each set of buttons, the boxes with a
// Help button and with an address to copy (the mail's and the web page's
// fallbacks), and the "Unexpected Error" window.
TEST_F(MainWindowTest, EveryBoxOfTheDesktopClosesOnEsc) {
  QtDesktop real;
  const struct {
    int style;
    int answer;
  } plain[] = {{lnw::ui::kOKOnly, lnw::ui::kAnswerOK},
               {lnw::ui::kOKCancel, lnw::ui::kAnswerCancel},
               {lnw::ui::kAbortRetryIgnore, lnw::ui::kAnswerAbort},
               {lnw::ui::kYesNoCancel, lnw::ui::kAnswerCancel},
               {lnw::ui::kYesNo, lnw::ui::kAnswerNo},
               {lnw::ui::kRetryCancel, lnw::ui::kAnswerCancel}};
  for (const auto& c : plain) {
    KeyOnNextWindow esc;
    esc.arm(Qt::Key_Escape);
    const int answer = real.MsgBox(QStringLiteral("Go on?"), c.style | lnw::ui::kQuestion,
                                   QStringLiteral("Box %1").arg(c.style));
    EXPECT_TRUE(esc.closed) << c.style;
    EXPECT_EQ(answer, c.answer) << c.style;
  }
  const std::pair<const char*, std::function<void()>> others[] = {
      {"help box",
       [&real] {
         real.HelpBox({QStringLiteral("The size is not available."), lnw::ui::kExclamation,
                       QStringLiteral("LNW50"), 1});
       }},
      {"mail fallback", [&real] { ShowMailError(real, 26, QString::fromLatin1(kSupportEmail)); }},
      {"web page fallback",
       [&real] {
         real.AddressBox({QStringLiteral("No web browser could be started to show the page."),
                          QStringLiteral("http://") + QString::fromLatin1(kSupportWebPage),
                          lnw::ui::kInformation, QStringLiteral("LNW50")});
       }},
      {"error window",
       [&real] {
         real.ErrorWindow({5, QStringLiteral("Invalid call"), QStringLiteral("frmMain")});
       }},
  };
  for (const auto& [name, show] : others) {
    KeyOnNextWindow esc;
    esc.arm(Qt::Key_Escape);
    show();
    EXPECT_FALSE(esc.title.isEmpty()) << name;
    EXPECT_TRUE(esc.closed) << name;
  }
}

// Enter in a box presses its default button: the first, or the one named.
TEST_F(MainWindowTest, EnterPressesTheBoxsDefaultButton) {
  QtDesktop real;
  const struct {
    int style;
    int answer;
  } cases[] = {{lnw::ui::kYesNo, lnw::ui::kAnswerYes},
               {lnw::ui::kYesNo | lnw::ui::kDefaultButton2, lnw::ui::kAnswerNo},
               {lnw::ui::kYesNoCancel | lnw::ui::kDefaultButton3, lnw::ui::kAnswerCancel}};
  for (const auto& c : cases) {
    KeyOnNextWindow enter;
    enter.arm(Qt::Key_Return);
    EXPECT_EQ(real.MsgBox(QStringLiteral("Delete?"), c.style), c.answer) << c.style;
    EXPECT_TRUE(enter.closed) << c.style;
  }
}

// The save question names the project on the line that asks, not broken,
// where the screen has room for the line; names of other lengths, whose
// lines end within a pixel, as well.
TEST_F(MainWindowTest, TheSaveQuestionKeepsItsLineWithTheNameWhole) {
  frmMain& w = Open();
  QtDesktop real;
  for (const char* named :
       {"Cold Store Plant Number 12", "Plant 7", "Plant 70", "Plant 707", "Cold Store 1",
        "Cold Store 12", "Cold Store 123", "Deli Case West", "Ice Rink Chiller Loop B"}) {
    const QString name = QString::fromLatin1(named);
    const SizingPresenter::Box box = w.presenter().QuestionBox(
        {project::msg::kSaveChanges, project::Buttons::YesNoCancel, name});
    const QString asking = session.obResource->GetString(328) + ' ' + name;
    int labelWidth = 0;
    int lineWidth = 0;
    bool unbroken = false;
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      auto* label = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (label != nullptr) {
        labelWidth = label->contentsRect().width();
        lineWidth = label->fontMetrics().horizontalAdvance(asking);
        // As tall as with room to spare: no line of its text is broken.
        unbroken =
            label->heightForWidth(label->width()) == label->heightForWidth(label->width() * 4);
      }
      shown->done(QMessageBox::Cancel);
    });
    real.MsgBox(box.text, box.style, box.caption);
    ASSERT_GT(lineWidth, 0) << named;
    EXPECT_LT(lineWidth, w.screen()->availableGeometry().width() * 3 / 4) << named;
    EXPECT_GE(labelWidth, lineWidth) << named;
    EXPECT_TRUE(unbroken) << named;
  }
}

// Sending the support mail leaves the support window open, so that its web
// site can be tried when no mail could be made.
TEST_F(MainWindowTest, TheSupportWindowStaysAfterItsMailLink) {
  frmContactSupport support(SupportSetupOf(session));
  support.show();
  QCoreApplication::processEvents();
  desktop.openUrlResult = false;
  support.lblEmailLink_Click();
  ASSERT_EQ(boxes.boxes().size(), 1u); // no mail program: the address to copy
  EXPECT_TRUE(support.isVisible());
  support.lblWebLink_Click();
  EXPECT_EQ(urls.size(), 2u);
  support.hide();
}

} // namespace
} // namespace lnw::mainwindow::testing
