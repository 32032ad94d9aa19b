/*
 * Finds a named string in version blocks embedded in a file's bytes. Value resolves the file name,
 * maps the file (or reads it whole), then tries each occurrence of the begin marker in turn.
 * readBlock parses NUL-terminated key/value pairs after the marker, ended by an empty key and then
 * the end marker. The first block that parses gives the answer, even an empty one when that block
 * lacks the key.
 */
#include "platform/VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <string>

namespace {

// Kept reversed here, so that the reader's own binary holds the marker only
// where a block really is.
QByteArray reversed(const char* text)
{
    // Copies into a fresh array, so the literal itself is left as written.
    QByteArray s(text);
    std::reverse(s.begin(), s.end());
    return s;
}

const QByteArray& beginMarker()
{
    // The marker is written backwards here and turned round once, on first use, by this
    // function-local static.
    static const QByteArray m = reversed("\x01" "OFNI-NOISREV-ANNETNA" "\x7f");
    return m;
}

const QByteArray& endMarker()
{
    static const QByteArray m = reversed("\x01" "DNE-NOISREV-ANNETNA" "\x7f");
    return m;
}

constexpr qsizetype kMaxBlock = 64 * 1024;

// The value of `key` in the block at `from`; false when no well-formed block
// starts there.
bool readBlock(QByteArrayView data, qsizetype from, const QString& key, QString& value)
{
    // Each key's and value's terminating NUL must lie within 64 KiB of the block's start, or the
    // block is rejected.
    const qsizetype limit = std::min(data.size(), from + kMaxBlock);
    qsizetype pos = from;
    QString found;
    for (;;) {
        const qsizetype keyEnd = data.indexOf('\0', pos);
        if (keyEnd < 0 || keyEnd >= limit)
            return false;
        if (keyEnd == pos)  // the empty key ends the pairs
            break;
        const qsizetype valueEnd = data.indexOf('\0', keyEnd + 1);
        if (valueEnd < 0 || valueEnd >= limit)
            return false;
        const QString k = QString::fromUtf8(data.sliced(pos, keyEnd - pos));
        // The key is matched case-insensitively, and only the first matching pair counts; later
        // pairs are still parsed so that the block's end can be found.
        if (found.isNull() && k.compare(key, Qt::CaseInsensitive) == 0)
            found = QString::fromUtf8(data.sliced(keyEnd + 1, valueEnd - keyEnd - 1));
        pos = valueEnd + 1;
    }
    // The end marker must start at the byte just past the NUL that forms the empty key.
    if (pos + 1 > data.size() || !data.sliced(pos + 1).startsWith(endMarker()))
        return false;
    value = found;
    return true;
}

QString resolve(const QString& name)
{
    // A name containing a slash is used as it stands, relative or absolute.
    if (name.contains(QLatin1Char('/')))
        return name;
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    return dir + QLatin1Char('/') + name;
}

}  // namespace

void TVersionInfo::setFileName(const QString& name) { fileName = name; }

QString TVersionInfo::Value(const QString& key) const
{
    if (fileName.isEmpty() || key.isEmpty())
        return QString();
    QFile file(resolve(fileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QString();
    const uchar* mapped = file.map(0, file.size());
    // When mapping fails, the whole file is read into memory instead.
    const QByteArray contents = mapped ? QByteArray() : file.readAll();
    const QByteArrayView data = mapped ? QByteArrayView(mapped, file.size()) : QByteArrayView(contents);
    for (qsizetype at = data.indexOf(beginMarker()); at >= 0; at = data.indexOf(beginMarker(), at + 1)) {
        QString value;
        if (readBlock(data, at + beginMarker().size(), key, value))
            return value;
    }
    return QString();
}
