// Message boxes, dialogs, the browser and the clock go only through platform/,
// so that every test can see and answer them. This keeps that door the only one.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// The tests read the source tree as plain text below XIUHE_TEST_SOURCE_DIR and collect offenders,
// failing only at the end so that one run lists them all. Because they match text and do not parse
// C++, a forbidden name in a comment or string counts as well. The folder lists are written out by
// hand: a new folder is checked only once it has been added to the lists that concern it.
class SeamGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void modalCallsStayInPlatform()
    {
        // Without the variable the paths would start at the file system's root. An iterator over a
        // folder that does not exist yields nothing, and an empty list of offenders would look
        // like a pass.
        const QString root = qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "XIUHE_TEST_SOURCE_DIR is not set");
        // The patterns are prefixes. QFileDialog::get covers getOpenFileName and getSaveFileName
        // alike, currentDateTime also covers currentDateTimeUtc, and QMessageBox:: catches even a
        // button constant such as QMessageBox::Yes.
        const QRegularExpression forbidden(
            uR"(QMessageBox::|QFileDialog::get|QFontDialog::get|QDesktopServices::|QDateTime::currentDateTime|QDate::currentDate|QTime::currentTime)"_s);
        // platform is left out because these calls belong there.
        const QStringList folders{u"app"_s,    u"store"_s,      u"server"_s,     u"session"_s,     u"record_form"_s,
                                  u"users"_s,  u"query"_s,      u"printing"_s,   u"maintenance"_s, u"template"_s,
                                  u"export"_s, u"data_check"_s, u"statistics"_s, u"audit"_s,       u"ledger"_s};
        QStringList offenders;
        // Counts the files read, so that a root pointing at the wrong place fails instead of
        // finding no offenders.
        int scanned = 0;
        for (const QString &folder : folders) {
            QDirIterator it(root + u'/' + folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++scanned;
                const QString text = QString::fromUtf8(file.readAll());
                // match stops at the first hit, so a file is listed once, with the first forbidden
                // call in it. Others in the same file show up after that one is gone.
                if (auto match = forbidden.match(text); match.hasMatch())
                    offenders << file.fileName() + u": "_s + match.captured();
            }
        }
        QVERIFY2(scanned > 0, "no sources found");
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }

    // Code that reads or writes a record file names it (engine.file(alias));
    // nothing may make a file "current" for whoever comes next.
    void recordFilesAreNamedWhereUsed()
    {
        const QString root = qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "XIUHE_TEST_SOURCE_DIR is not set");
        // The word boundary before select lets a longer name such as preselect( pass. CurrentFile
        // has its boundary at the end only, so setCurrentFile is caught and CurrentFileName is
        // not.
        const QRegularExpression forbidden(uR"(\bselect\(|currentAlias\(|CurrentFile\b)"_s);
        // Not the same list as in modalCallsStayInPlatform: platform and bench are scanned here,
        // store and ledger are not.
        const QStringList folders{u"app"_s,   u"server"_s,   u"session"_s,     u"record_form"_s, u"users"_s,
                                  u"query"_s, u"printing"_s, u"maintenance"_s, u"template"_s,    u"platform"_s,
                                  u"bench"_s, u"export"_s,   u"data_check"_s,  u"statistics"_s,  u"audit"_s};
        QStringList offenders;
        for (const QString &folder : folders) {
            QDirIterator it(root + u'/' + folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                if (auto match = forbidden.match(text); match.hasMatch())
                    offenders << file.fileName() + u": "_s + match.captured();
            }
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }

    // A window reads another window's state through the register object, never
    // through its widgets: only the shell may include a window's header.
    void windowsIncludeNoOtherWindow()
    {
        const QString root = qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "XIUHE_TEST_SOURCE_DIR is not set");
        const QStringList windows{u"record_form"_s, u"users"_s,    u"query"_s,  u"printing"_s,
                                  u"maintenance"_s, u"template"_s, u"export"_s, u"data_check"_s,
                                  u"statistics"_s,  u"audit"_s,    u"ledger"_s};
        const QStringList below{u"store"_s, u"server"_s, u"session"_s, u"platform"_s};
        QStringList offenders;
        // The lower folders are scanned as includers too, but only windows are looked for as the
        // included side. So query including users is an offence, and so is store including query,
        // while query including store is fine.
        for (const QString &folder : windows + below) {
            QDirIterator it(root + u'/' + folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                for (const QString &other : windows) {
                    if (other == folder)
                        continue;
                    // A window folder's core/ holds no widgets; anything else is a window.
                    const QRegularExpression include(u"#include \"%1/(?!core/)"_s.arg(other));
                    // With query as the other folder, an include of query/core/ passes through the
                    // negative lookahead and one of any other header below query/ is reported. The
                    // pattern expects exactly one space after #include.
                    if (include.match(text).hasMatch())
                        offenders << file.fileName() + u" includes "_s + other;
                }
            }
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }

    // The records' own layer serves every back end and depends on none:
    // the server's register builds on it, never the other way round.
    void storeKnowsNoServer()
    {
        const QString root = qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "XIUHE_TEST_SOURCE_DIR is not set");
        QStringList offenders;
        QDirIterator it(root + u"/store"_s, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            // The second test looks for libpq, the PostgreSQL client library, anywhere in the
            // text, so an angle-bracket include of its header is found as well.
            if (text.contains("#include \"server/") || text.contains("libpq"))
                offenders << file.fileName();
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }

    // The shell wires the windows together; nothing below it may reach up.
    // (The layer-check libraries refuse to link such code; this names the file.)
    void nothingBelowTheShellIncludesIt()
    {
        const QString root = qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "XIUHE_TEST_SOURCE_DIR is not set");
        // Holds the folders of the shell's own list of layers without app itself, whose files may
        // of course include each other.
        const QStringList folders{u"store"_s,  u"server"_s,     u"session"_s,    u"platform"_s,    u"record_form"_s,
                                  u"users"_s,  u"query"_s,      u"printing"_s,   u"maintenance"_s, u"template"_s,
                                  u"export"_s, u"data_check"_s, u"statistics"_s, u"audit"_s,       u"ledger"_s};
        QStringList offenders;
        for (const QString &folder : folders) {
            QDirIterator it(root + u'/' + folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                if (file.readAll().contains("#include \"app/"))
                    offenders << file.fileName();
            }
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }

    // The folders in the order they build on each other, lowest first: a file
    // includes only its own folder and folders before it, so no two folders
    // need each other and nothing reaches up. A subsystem's core/ counts as a
    // folder of its own, below every window.
    void foldersIncludeOnlyFoldersBelow()
    {
        const QString root = qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "XIUHE_TEST_SOURCE_DIR is not set");
        // A folder's index here is its rank: store has 0, session 5, query/core 7, query 16 and
        // app 24. Moving an entry changes what its files may include and who may include them.
        const QStringList order{
            u"store"_s,           u"platform/core"_s,   u"platform"_s,         u"ledger/core"_s,   u"server"_s,
            u"session"_s,         u"audit/core"_s,      u"query/core"_s,       u"printing/core"_s, u"export/core"_s,
            u"data_check/core"_s, u"statistics/core"_s, u"maintenance/core"_s, u"audit"_s,         u"record_form"_s,
            u"users"_s,           u"query"_s,           u"printing"_s,         u"maintenance"_s,   u"template"_s,
            u"export"_s,          u"data_check"_s,      u"statistics"_s,       u"ledger"_s,        u"app"_s};
        // Maps a path, relative to the root, to its entry in the order: query/core/a.h gives
        // query/core, while query/a.h and query/parts/a.h both give query. Three parts are
        // required so that a file merely called core is not taken for the folder.
        const auto folderOf = [](const QString &path) {
            const QStringList parts = path.split(u'/');
            if (parts.size() >= 3 && parts.at(1) == u"core"_s)
                return parts.at(0) + u"/core"_s;
            return parts.at(0);
        };
        // Captures only quoted includes with a slash in them. A header named without a folder
        // belongs to the includer's own folder, and angle brackets mean a library. MultilineOption
        // lets ^ match at each line start, so an include behind // is not counted.
        const QRegularExpression include(uR"re(^\s*#\s*include\s+"([^"]+/[^"]+)")re"_s,
                                         QRegularExpression::MultilineOption);
        QStringList offenders;
        int scanned = 0;
        // query/core and query share one tree, and the iterator descends into subfolders. Reducing
        // the entries to distinct top folders keeps a file from being read and reported twice.
        QStringList tops;
        for (const QString &folder : order)
            if (const QString top = folder.section(u'/', 0, 0); !tops.contains(top))
                tops << top;
        for (const QString &top : std::as_const(tops)) {
            QDirIterator it(root + u'/' + top, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++scanned;
                // Cuts off the root and the slash after it, since folderOf needs the folder as the
                // first part. With a root of /src, /src/query/a.cpp becomes query/a.cpp.
                const QString relative = file.fileName().mid(root.size() + 1);
                const qsizetype rank = order.indexOf(folderOf(relative));
                // The top folder is known, but its core/ may not be: a file in users/core/ maps to
                // users/core, which has no entry. It is reported, because without a rank its
                // includes cannot be judged.
                if (rank < 0) {
                    offenders << relative + u": its folder has no place in the order"_s;
                    continue;
                }
                auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
                while (matches.hasNext()) {
                    const QString included = matches.next().captured(1);
                    const qsizetype target = order.indexOf(folderOf(included));
                    // Equal ranks mean the same folder and are allowed. A header from a folder
                    // outside the order gets -1 and passes too. For example, session (5) including
                    // query/core (7) is reported, while query (16) including session (5) is not.
                    if (target > rank)
                        offenders << relative + u" includes "_s + included;
                }
            }
        }
        QVERIFY2(scanned > 0, "no sources found");
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }

    // Where the register is kept (a record file, or a database server) is
    // decided below the windows: a window never asks.
    void windowsNeverAskWhereTheRegisterIs()
    {
        const QString root = qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "XIUHE_TEST_SOURCE_DIR is not set");
        const QStringList windows{u"record_form"_s, u"users"_s,    u"query"_s,  u"printing"_s,
                                  u"maintenance"_s, u"template"_s, u"export"_s, u"data_check"_s,
                                  u"statistics"_s,  u"audit"_s,    u"ledger"_s};
        // Looks for 服务器 as a member, reached by a dot or by the end of an arrow, so the word alone
        // in a message to the clerk is no offence. The other half catches includes from server/.
        const QRegularExpression server(u"[.>]服务器|#\\s*include\\s+\"server/"_s);
        QStringList offenders;
        for (const QString &folder : windows) {
            // There is no Subdirectories flag here, unlike in the other tests: only files directly
            // in a window's folder are read, and its core/ is left alone.
            QDirIterator it(root + u'/' + folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                if (auto match = server.match(QString::fromUtf8(file.readAll())); match.hasMatch())
                    offenders << file.fileName() + u": "_s + match.captured();
            }
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(SeamGuardTest)
#include "test_seam_guard.moc"
