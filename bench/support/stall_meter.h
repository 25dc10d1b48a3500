#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace bench {

// The longest time the thread's event loop went without turning while the
// meter ran: a timer asks to be called every millisecond, so any longer gap
// between two calls is time a window on that thread could not answer (no
// repaint, no key, no click). Create it on the GUI thread.
class StallMeter : public QObject
{
public:
    StallMeter();
    void start();
    void stop();
    // The longest gap so far, in milliseconds (the timer's own period included).
    double longestMs() const { return m_longest / 1e6; }

private:
    void turned();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace bench
