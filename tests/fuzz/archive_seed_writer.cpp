// Writes a few well-formed archives as the archive fuzzer's starting corpus,
// and, given a second folder, a few registers as the record file fuzzer's.
#include "maintenance/core/data_pack.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fputs("usage: archive_seed_writer <archive corpus folder> [<record file corpus folder>]\n", stderr);
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(corpus);
    QTemporaryDir work;
    const QString data = work.filePath(u"data"_s);
    int failures = 0;
    const auto pack = [&](const QString &name) {
        failures += maintenance::数据打包(data, corpus + u'/' + name).isEmpty() ? 0 : 1;
    };
    QDir().mkpath(data);
    pack(u"empty.cssj"_s);
    put(data + u"/sj.kx"_s, "register");
    pack(u"one.cssj"_s);
    put(data + u"/mr.kx"_s, QByteArray(3000, 'x'));
    put(data + u"/旧数据/甲.kx"_s, "出生医学证明");
    put(data + u"/sub/deeper/empty.kx"_s, {});
    pack(u"tree.cssj"_s);

    if (argc == 3) {
        // Registers as the program writes them: the first-run record, and a few
        // more with text, dates and a voided one.
        store::passwords::useFastCostForTests();
        const QString records = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(records);
        for (int extra : {0, 4}) {
            const QString root = work.filePath(u"install-%1"_s.arg(extra));
            store::RecordEngine engine;
            const auto opened = store::openDataFiles(engine, root, QDate(2024, 5, 6), u"seed"_s);
            if (!opened.ok)
                return 1;
            for (int i = 0; i < extra; ++i)
                failures += engine.file(u"sj"_s).add(QVariantList{u"新生儿%1"_s.arg(i), u"男"_s}) ? 0 : 1;
            engine.closeAll();
            failures += QFile::copy(store::dataFile(root, u"sj.kx"_s), records + u"/sj-%1.kx"_s.arg(extra)) ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
