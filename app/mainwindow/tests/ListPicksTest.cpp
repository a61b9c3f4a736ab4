// Which of a list's signals is a choice of the user's (ListPicks): one
// question per gesture, in whichever order the list tells it, Cancel putting
// the list back on the entry it showed.
#include "mainwindow/ListPicks.h"

#include <gtest/gtest.h>

#include <vector>

namespace lnw::mainwindow {
namespace {

// What the list tells, in order: its selection changed to an entry, the user
// chose an entry, or the program waits for events again (the gesture's end).
enum class Told { Changed, Activated, Wait };
struct Signal {
  Told told;
  int index = 0; // kShownNow: the entry the list shows as it tells it
};
constexpr int kShownNow = -2;

// A list of three entries on entry 0, acted on as the window acts on the
// refrigerant's list: every choice asks, Cancel keeps the entry shown before
// (the list put back on it), OK takes the entry chosen.
struct Outcome {
  int questions = 0;
  int list = 0;  // the entry the list shows
  int taken = 0; // the entry the window holds
};

Outcome play(const std::vector<Signal>& signals, bool ok) {
  ListPicks picks;
  Outcome run;
  unsigned gesture = 0;
  for (const Signal& s : signals) {
    if (s.told == Told::Wait) {
      picks.Over(gesture);
      continue;
    }
    const ListSignal told = s.told == Told::Changed ? ListSignal::Changed : ListSignal::Activated;
    const int index = s.index == kShownNow ? run.list : s.index;
    if (told == ListSignal::Changed) run.list = index;
    if (!picks.Pick(told, index)) {
      // The window leaves the list where the gesture left it.
      if (index >= 0 && index != picks.Shown() && picks.Shown() >= 0) run.list = picks.Shown();
      continue;
    }
    ++run.questions;
    if (ok) run.taken = index;
    run.list = run.taken;
    gesture = picks.Settled(told, index, run.list);
  }
  return run;
}

TEST(ListPicks, OneQuestionPerGestureInWhicheverOrderTheListTellsIt) {
  using enum Told;
  struct Case {
    const char* what;
    std::vector<Signal> signals;
    bool ok;
    Outcome expected;
  };
  const Case cases[] = {
      // A click in the popup, an arrow key, a letter, the wheel: the change,
      // then the choice of the entry the list shows after the question.
      {"a gesture, Cancel", {{Changed, 1}, {Activated, kShownNow}, {Wait}}, false, {1, 0, 0}},
      {"a gesture, OK", {{Changed, 1}, {Activated, kShownNow}, {Wait}}, true, {1, 1, 1}},
      {"two gestures, Cancel",
       {{Changed, 1}, {Activated, kShownNow}, {Wait}, {Changed, 2}, {Activated, kShownNow}},
       false,
       {2, 0, 0}},
      {"the same entry chosen twice, Cancel",
       {{Changed, 1}, {Activated, kShownNow}, {Wait}, {Changed, 1}, {Activated, kShownNow}},
       false,
       {2, 0, 0}},
      {"two gestures, OK",
       {{Changed, 1}, {Activated, kShownNow}, {Wait}, {Changed, 2}, {Activated, kShownNow}},
       true,
       {2, 2, 2}},
      // The entry already selected chosen in the popup: no change.
      {"the entry shown chosen, Cancel", {{Activated, 0}}, false, {1, 0, 0}},
      {"the entry shown chosen twice", {{Activated, 0}, {Wait}, {Activated, 0}}, true, {2, 0, 0}},
      // A list that tells no choice (code selecting an entry, the wheel of
      // some styles): every change asks.
      {"changes alone, OK", {{Changed, 1}, {Wait}, {Changed, 2}, {Wait}}, true, {2, 2, 2}},
      {"changes alone, Cancel", {{Changed, 1}, {Wait}, {Changed, 2}}, false, {2, 0, 0}},
      {"code's change, then the user chooses it",
       {{Changed, 1}, {Wait}, {Activated, kShownNow}},
       true,
       {2, 1, 1}},
      // The choice told before the change.
      {"choice first, Cancel", {{Activated, 1}, {Changed, 1}, {Wait}}, false, {1, 0, 0}},
      {"choice first, OK", {{Activated, 1}, {Changed, 1}, {Wait}}, true, {1, 1, 1}},
      // Another entry in the same gesture is a choice of its own.
      {"another entry before the wait",
       {{Changed, 1}, {Activated, kShownNow}, {Changed, 2}},
       true,
       {2, 2, 2}},
      {"no entry", {{Changed, -1}, {Activated, -1}}, true, {0, -1, 0}},
      // A gesture has one echo, of the other signal: code that selects an
      // entry again, or tells a choice twice, is heard each time.
      {"code selects the entry cancelled again",
       {{Changed, 1}, {Changed, 1}, {Changed, 1}},
       false,
       {3, 0, 0}},
      {"a choice told twice after its echo",
       {{Changed, 1}, {Activated, kShownNow}, {Activated, kShownNow}},
       false,
       {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = play(c.signals, c.ok);
    EXPECT_EQ(run.questions, c.expected.questions);
    EXPECT_EQ(run.list, c.expected.list);
    EXPECT_EQ(run.taken, c.expected.taken);
  }
}

// The end of a gesture that comes late (after another gesture settled)
// leaves the later one's echo.
TEST(ListPicks, ALateEndLeavesTheLaterGesturesEcho) {
  using enum ListSignal;
  ListPicks picks;
  const unsigned first = picks.Settled(Changed, 1, 1);
  const unsigned second = picks.Settled(Changed, 2, 0);
  picks.Over(first);
  EXPECT_EQ(picks.Shown(), 0);
  EXPECT_TRUE(picks.Pick(Activated, 1));
  EXPECT_FALSE(picks.Pick(Activated, 0));
  picks.Settled(Changed, 2, 0);
  picks.Over(second);
  EXPECT_FALSE(picks.Pick(Activated, 2));
}

// A record shown ends the echo; a gesture's end ends it too.
TEST(ListPicks, ARecordShownOrTheEndOfTheGestureEndsTheEcho) {
  using enum ListSignal;
  ListPicks picks;
  picks.Settled(Changed, 2, 2);
  picks.Forget();
  EXPECT_TRUE(picks.Pick(Activated, 2));
  EXPECT_EQ(picks.Shown(), -1);
  picks.Over(picks.Settled(Activated, 1, 0));
  EXPECT_TRUE(picks.Pick(Changed, 1));
  EXPECT_TRUE(picks.Pick(Changed, 0));
}

} // namespace
} // namespace lnw::mainwindow
