#pragma once

#include "platform/core/clock.h"

namespace testing_support {

// A clock that stands still until the test sets or advances it.
class TestClock final : public platform::Clock
{
public:
    explicit TestClock(QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(14, 0, 9))) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    void advanceSeconds(int seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

} // namespace testing_support
