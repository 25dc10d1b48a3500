// libFuzzer target: the archive reader against arbitrary bytes. Built only
// with -DXIUHE_FUZZ=ON and clang; run through run_archive_fuzz.sh.
#include "maintenance/core/archive_path.h"
#include "maintenance/core/archive_reader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

// Takes whatever is extracted and keeps nothing.
class Discard final : public QIODevice
{
public:
    Discard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override { return length; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString path;
    maintenance::archive::decodePath(bytes.left(600), &path);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    maintenance::archive::ArchiveReader reader(buffer);
    if (!reader.readIndex())
        return 0;
    for (const maintenance::archive::Entry &entry : reader.entries()) {
        // A frame may honestly declare gigabytes of zeros; decoding those
        // proves nothing and only slows the run.
        if (entry.contentSize > (qint64(1) << 22))
            continue;
        Discard sink;
        reader.extract(entry, sink);
    }
    return 0;
}
