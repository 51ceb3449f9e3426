#include "IniFiles.h"

#include "Streams.h"
#include "SysUtils.h"

#include <QFileInfo>

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

TMemIniFile::TMemIniFile(const QString& fileName) : FFileName(fileName)
{
    if (!QFileInfo::exists(fileName)) return;
    TStringList lines;
    lines.LoadFromFile(fileName);
    FEncoding = lines.Encoding();
    SetText(lines.GetText());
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
        const qsizetype eq = line.indexOf(u'=');
        // Keys before the first section and lines without "=" carry nothing.
        if (!current || eq < 0) continue;
        current->entries.push_back(Entry{Trim(line.left(eq)), Trim(line.mid(eq + 1))});
    }
}

QString TMemIniFile::GetText() const
{
    QString out;
    for (const Section& s : FSections) {
        if (!out.isEmpty()) out += u'\n';
        out += u'[' + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries) out += e.key + u'=' + e.value + u'\n';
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

bool TMemIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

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
