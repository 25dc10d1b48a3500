// Writes a few well-formed archives as the fuzzer's starting corpus.
#include "maintenance/core/data_pack.h"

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
    if (argc != 2) {
        std::fputs("usage: archive_seed_writer <corpus folder>\n", stderr);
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
    return failures == 0 ? 0 : 1;
}
