// An INI file held in memory, as the platform's in-memory INI class: read
// whole when created, looked up without regard to the case of section and key
// names, written back only when asked.
#pragma once

#include "Exceptions.h"
#include "Object.h"
#include "StringList.h"

#include <QString>
#include <vector>

QV_DECLARE_EXCEPTION(EIniFileException, Exception);

class TMemIniFile : public TObject {
public:
    // An empty file that will be saved under the name.
    TMemIniFile() = default;
    // Reads the file when it exists (its byte-order mark, else UTF-8 when the
    // bytes are valid UTF-8, else code page 1250); a missing file gives an
    // empty one. An unreadable file, a folder or anything else that is not a
    // regular file (a FIFO) raises EFOpenError.
    explicit TMemIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }
    // Replaces the content by the lines of the text.
    void SetText(const QString& text);
    QString GetText() const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    // The first value of the key; the default when the key is missing.
    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    int32_t ReadInteger(const QString& section, const QString& ident, int32_t def) const;
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    void ReadSection(const QString& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;

    // A line break in the section, key or value raises EIniFileException. A
    // key that a plain line would not give back (one holding "=", starting
    // with a quote, "[", ";" or "#", or with blanks around it) is written in
    // double quotes, its own quotes doubled. Blanks around a value are not
    // kept.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void DeleteKey(const QString& section, const QString& ident);
    void EraseSection(const QString& section);
    // Writes the content to the file (UTF-8 unless it was read in another
    // encoding), through the atomic save.
    void UpdateFile() const;

    QString ClassName() const override { return QStringLiteral("TMemIniFile"); }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    static const Entry* FindEntry(const Section& section, const QString& ident);

    QString FFileName;
    TTextEncoding FEncoding = TTextEncoding::Unknown;
    std::vector<Section> FSections;
};
