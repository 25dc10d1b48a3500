#pragma once

#include "data_folder.h"

#include "support/gui/fake_platform.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class QAction;
class QLineEdit;

namespace app {
class 主窗口;
}

namespace session {
class Session;
}

namespace testing_support {

// The real main window over first-run data files in a folder of its own, with
// its standard windows: 打印 prints through the recording printer and 定位设置
// opens the real offset window. The first-run record, and every record added,
// has real identity numbers. The workstation's form printer is chosen: the
// recording printer's 证卡打印机 with A4 paper, which it reaches to the edge.
// At the end every queued answer must have been used.
class CertificatePrintFixture
{
public:
    // With a server's address: the register is that server's (--server).
    explicit CertificatePrintFixture(const QString &serverUri = {});
    ~CertificatePrintFixture();

    // Logged in as 超级用户 with the register shown at its first record. Use as
    // QVERIFY(f.loggedIn()); false, saying why, when the files did not open.
    [[nodiscard]] bool loggedIn();

    // Appends a register record: the demonstration record with real identity
    // numbers and these fields replaced.
    bool addRecord(const QVariantMap &changes);
    // Writes fields of the settings record / reads one back.
    bool setSettings(const QVariantMap &values);
    QVariant setting(const QString &field);

    QAction *打印() const;
    QAction *定位设置() const;
    QAction *打印机设置() const;

    // The question before every print on the fixture's form printer (A4).
    static Box 打印询问(const QString &name, bool landscape);
    QLineEdit *edit(const QString &name) const;

    FakePlatform platform;
    QTemporaryDir dir;
    FixtureStore store;
    std::unique_ptr<session::Session> session;
    std::unique_ptr<app::主窗口> window;

private:
    QString m_failure;
};

} // namespace testing_support
