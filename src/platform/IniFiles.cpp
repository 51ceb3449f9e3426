#include "IniFiles.h"

#include "Streams.h"
#include "SysUtils.h"
#include "UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// A key that the plain "key=value" line would not give back as it is: one
// holding "=", one the reader would take for a comment or a section, or
// one with blanks the reader would trim. Such a key is written in quotes.
bool NeedsQuotes(const QString& key)
{
    if (key.isEmpty()) return false;
    const QChar first = key.front();
    return key.contains(u'=') || first == u'"' || first == u'[' || first == u';' || first == u'#' || first <= u' ' ||
           key.back() <= u' ';
}

QString QuotedKey(const QString& key) { return u'"' + QString(key).replace(u"\""_qs, u"\"\""_qs) + u'"'; }

// A line `"key"=value` (quotes inside the key doubled). False when the line
// is not of that shape; it is then read the plain way.
bool ReadQuotedKey(const QString& line, QString& key, QString& value)
{
    QString k;
    qsizetype i = 1;
    for (;;) {
        if (i >= line.size()) return false;
        if (line[i] != u'"') {
            k += line[i++];
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == u'"') {
            k += u'"';
            i += 2;
            continue;
        }
        break;
    }
    ++i;
    while (i < line.size() && line[i] <= u' ') ++i;
    if (i >= line.size() || line[i] != u'=') return false;
    key = k;
    value = Trim(line.mid(i + 1));
    return true;
}

// The whole file, which must be a regular file: a folder would read as
// empty and a FIFO would block the reader until someone writes to it.
QByteArray ReadIniBytes(const QString& fileName)
{
    auto fail = [&](int err, const QString& reason = QString()) {
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(fileName, reason.isEmpty() ? SysErrorMessage(err) : reason));
    };
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(errno);
    const qv::sys::UniqueFd closer(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) fail(errno);
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) fail(0, QStringLiteral("Not a regular file"));
    // Writers that lock keep it from being read half written.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) fail(errno);
    QByteArray bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        bytes.append(buf, static_cast<qsizetype>(n));
    }
    return bytes;
}

}  // namespace

TMemIniFile::TMemIniFile(const QString& fileName) : FFileName(fileName)
{
    struct stat st;
    // A dangling link counts as no file, as a missing one does.
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    SetText(StringListTraits<QString>::FromBytes(ReadIniBytes(fileName), FEncoding));
}

void TMemIniFile::SetText(const QString& text)
{
    FSections.clear();
    Section* current = nullptr;
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
        const QString line = Trim(lines[i]);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = Trim(line.mid(1, line.size() - 2));
            current = FindSection(name);
            if (!current) {
                FSections.push_back(Section{name, {}});
                current = &FSections.back();
            }
            continue;
        }
        // Keys before the first section and lines without "=" carry nothing.
        if (!current) continue;
        QString key, value;
        if (!line.startsWith(u'"') || !ReadQuotedKey(line, key, value)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) continue;
            key = Trim(line.left(eq));
            value = Trim(line.mid(eq + 1));
        }
        current->entries.push_back(Entry{key, value});
    }
}

QString TMemIniFile::GetText() const
{
    QString out;
    for (const Section& s : FSections) {
        if (!out.isEmpty()) out += u'\n';
        out += u'[' + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            out += (NeedsQuotes(e.key) ? QuotedKey(e.key) : e.key) + u'=' + e.value + u'\n';
    }
    return out;
}

const TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) const
{
    for (const Section& s : FSections)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::FindSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const TMemIniFile::Entry* TMemIniFile::FindEntry(const Section& section, const QString& ident)
{
    for (const Entry& e : section.entries)
        if (SameName(e.key, ident)) return &e;
    return nullptr;
}

bool TMemIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const
{
    const Section* s = FindSection(section);
    return s && FindEntry(*s, ident);
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const Section* s = FindSection(section);
    const Entry* e = s ? FindEntry(*s, ident) : nullptr;
    return e ? e->value : def;
}

int32_t TMemIniFile::ReadInteger(const QString& section, const QString& ident, int32_t def) const
{
    int32_t value;
    return TryStrToInt(ReadString(section, ident, QString()), value) ? value : def;
}

bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TMemIniFile::ReadSection(const QString& section, TStringList& keys) const
{
    keys.Clear();
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries) keys.Add(e.key);
}

void TMemIniFile::ReadSections(TStringList& sections) const
{
    sections.Clear();
    for (const Section& s : FSections) sections.Add(s.name);
}

void TMemIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // A line break would end the line early and let the rest read as
    // further keys or sections. The value stays out of the message: it may
    // be a secret.
    if (HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value))
        throw EIniFileException(
            QStringLiteral("A line break cannot be stored in INI file \"%1\", section \"%2\", key \"%3\"")
                .arg(FFileName, section, ident));
    Section* s = FindSection(section);
    if (!s) {
        FSections.push_back(Section{section, {}});
        s = &FSections.back();
    }
    for (Entry& e : s->entries) {
        if (SameName(e.key, ident)) {
            e.value = value;
            return;
        }
    }
    s->entries.push_back(Entry{ident, value});
}

void TMemIniFile::DeleteKey(const QString& section, const QString& ident)
{
    if (Section* s = FindSection(section))
        std::erase_if(s->entries, [&](const Entry& e) { return SameName(e.key, ident); });
}

void TMemIniFile::EraseSection(const QString& section)
{
    std::erase_if(FSections, [&](const Section& s) { return SameName(s.name, section); });
}

void TMemIniFile::UpdateFile() const
{
    qv::SaveFileAtomically(FFileName, StringListTraits<QString>::ToBytes(GetText(), FEncoding));
}
