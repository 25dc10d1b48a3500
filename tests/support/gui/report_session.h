#pragma once

#include "session/session.h"
#include "support/gui/fake_platform.h"

#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A session over the register, template and settings files in a folder of
// its own (no users file, no main window), with every seam faked: enough for
// the report and its settings window.
class ReportSession
{
public:
    ReportSession();
    ~ReportSession();

    bool ok() const { return m_ok; } // QVERIFY(s.ok()) first
    store::RecordEngine &engine() { return session->engine; }

    FakePlatform fake;
    std::unique_ptr<session::Session> session;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace testing_support
