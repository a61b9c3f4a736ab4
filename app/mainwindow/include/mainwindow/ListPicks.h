// Which of a drop-down list's signals is a choice of the user's. A list tells
// a choice twice: its selection changes (currentIndexChanged, also when code
// selects an entry) and the user chose an entry (activated, also the entry
// already selected, which changes no selection). One gesture of the user's
// (a click in the popup, an arrow key or a letter on the closed list, the
// wheel) gives both, one after the other, before the program waits for the
// next event; the choice they tell is acted on once.
//
// Acting on a choice may ask the user first, and an answer of Cancel puts the
// list back on the entry it showed before: the second signal of the gesture
// then carries that entry, not the one chosen. So the first signal of the
// other kind that carries the entry the choice was about or the entry the
// list was left on is the gesture's echo, never a choice of its own, in
// whichever order the two come; a gesture has one echo. The gesture is over
// when the program waits for events again (after whatever the choice asked).
#pragma once

namespace lnw::mainwindow {

// The two signals of a list.
enum class ListSignal { Changed, Activated };

class ListPicks {
public:
  // A signal of the list carrying the entry `index` (-1: none). True: a
  // choice to act on. False: no entry, or the echo of the gesture's choice,
  // after which the list is to show Shown().
  bool Pick(ListSignal told, int index);

  // The choice of `chosen`, told by `told`, was acted on (its questions
  // answered) and left the list on `shown`. Returns the gesture's number,
  // which Over takes.
  unsigned Settled(ListSignal told, int chosen, int shown);

  // The entry the list was left on by the gesture not yet over (-1: none).
  int Shown() const { return m_shown; }

  // The gesture numbered `gesture` is over: any signal after it is a choice
  // of its own. A later gesture's number is left alone.
  void Over(unsigned gesture);

  // The list shows what a record holds: no gesture's echo is due any more.
  void Forget() { Over(m_gesture); }

private:
  bool m_echoDue = false;
  ListSignal m_told = ListSignal::Changed; // the signal the choice was acted on
  int m_chosen = -1;                       // the entry the choice was about
  int m_shown = -1;                        // the entry the list was left on
  unsigned m_gesture = 0;                  // the number of the last gesture settled (wraps)
};

} // namespace lnw::mainwindow
