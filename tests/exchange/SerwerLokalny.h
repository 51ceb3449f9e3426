// A stand-in peer over a local folder, for the engine's tests that move many
// files: its "server" is the folder, a transfer is a copy. No network, no
// login: thousands of files in a second or two.
#pragma once

#include "Exceptions.h"
#include "InterfejsQVFTP.h"
#include "StringList.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

// Plays an FTP server out of a plain folder: Zdalna turns a remote name into a path in the current
// folder, and the calls become file operations there. A transfer first runs the test's hook, if
// one is set, then opens its two ends and lets Przepisz copy the bytes. A failed open, copy,
// rename or deletion is thrown as an Exception that carries the file's name.
class TSerwerLokalny : public IQVFTP {
public:
    // The current folder starts at the root, so transfers work before any ZmienKatalogNaFTP.
    explicit TSerwerLokalny(const QString& p_Katalog) : FKatalog(p_Katalog), FBiezacy(p_Katalog) {}

    // Before each download: the remote name and the local target.
    std::function<void(const QString& p_Nazwa, const QString& p_Cel)> PrzedPobraniem;
    // Before each upload: the local file and the remote name.
    std::function<void(const QString& p_Plik, const QString& p_Nazwa)> PrzedWyslaniem;

    bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia&, QString& p_Wyjatek, bool) override
    {
        p_Wyjatek.clear();
        return true;
    }
    // In order of the names.
    void DajListePlikowFTP(TStringList& p_Lista, const QString& p_Maska, bool p_Czysc) override
    {
        // Without p_Czysc the names are added after those already in the list.
        if (p_Czysc) p_Lista.Clear();
        // QDir::Files leaves subfolders out, even when their names match the mask.
        for (const QString& n : QDir(FBiezacy).entryList(QStringList{p_Maska}, QDir::Files, QDir::Name)) p_Lista.Add(n);
    }
    void PobierzZFTP(const QString& p_Z, const QString& p_Do, TIdFTPTransferType) override
    {
        if (PrzedPobraniem) PrzedPobraniem(p_Z, p_Do);
        Kopiuj(Zdalna(p_Z), p_Do);
    }
    void WyslijNaFTP(const QString& p_Z, const QString& p_Do, TIdFTPTransferType) override
    {
        if (PrzedWyslaniem) PrzedWyslaniem(p_Z, p_Do);
        Kopiuj(p_Z, Zdalna(p_Do));
    }
    void PobierzZFTP(const QString& p_Z, const qv::TPlikWFolderze& p_Do, TIdFTPTransferType,
                     qv::sys::UniqueFd& p_Plik) override
    {
        if (PrzedPobraniem) PrzedPobraniem(p_Z, p_Do.Sciezka);
        qv::TPlikPobierany plik(p_Do);
        const qv::sys::UniqueFd z(::open(QFile::encodeName(Zdalna(p_Z)).constData(), O_RDONLY | O_CLOEXEC));
        if (!z) throw Exception(QStringLiteral("nie można czytać ") + p_Z);
        Przepisz(z.Get(), plik.Fd(), p_Do.Sciezka);
        // The descriptor is handed over only after a full copy; an exception above leaves p_Plik
        // as the caller passed it.
        plik.Oddaj(p_Plik);
    }
    void WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_Do, TIdFTPTransferType) override
    {
        if (PrzedWyslaniem) PrzedWyslaniem(p_Sciezka, p_Do);
        const qv::sys::UniqueFd na(
            ::open(QFile::encodeName(Zdalna(p_Do)).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        // The caller's descriptor may stand anywhere in the file, so it is rewound first;
        // otherwise only the rest would be sent.
        if (!na || ::lseek(p_Plik, 0, SEEK_SET) != 0) throw Exception(QStringLiteral("nie można zapisać ") + p_Do);
        Przepisz(p_Plik, na.Get(), p_Do);
    }
    // Counted from the root, not from the current folder: "a" and then "b" ends in root/b, not
    // root/a/b. An empty name leads back to the root.
    void ZmienKatalogNaFTP(const QString& p_Katalog) override { FBiezacy = FKatalog + u'/' + p_Katalog; }
    void ZmienNazweNaFTP(const QString& p_Z, const QString& p_Do) override
    {
        if (std::rename(QFile::encodeName(Zdalna(p_Z)).constData(), QFile::encodeName(Zdalna(p_Do)).constData()) != 0)
            throw Exception(QStringLiteral("nie można zmienić nazwy ") + p_Z);
    }
    void UsunPlikNaFTP(const QString& p_Plik) override
    {
        if (!QFile::remove(Zdalna(p_Plik))) throw Exception(QStringLiteral("nie można usunąć ") + p_Plik);
    }

private:
    QString Zdalna(const QString& p_Nazwa) const { return FBiezacy + u'/' + p_Nazwa; }
    // Small files: one read, one write.
    static void Kopiuj(const QString& p_Z, const QString& p_Do)
    {
        // The source is opened before the target, so a missing source throws before O_TRUNC can
        // empty an existing target.
        const qv::sys::UniqueFd z(::open(QFile::encodeName(p_Z).constData(), O_RDONLY | O_CLOEXEC));
        if (!z) throw Exception(QStringLiteral("nie można czytać ") + p_Z);
        const qv::sys::UniqueFd na(
            ::open(QFile::encodeName(p_Do).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!na) throw Exception(QStringLiteral("nie można zapisać ") + p_Do);
        Przepisz(z.Get(), na.Get(), p_Do);
    }
    static void Przepisz(int p_Z, int p_Do, const QString& p_Cel)
    {
        char bufor[65536];
        // Ends at a read of 0, so an empty file copies as empty. A short write counts as a failure
        // and is not continued.
        for (ssize_t n; (n = ::read(p_Z, bufor, sizeof bufor)) != 0;)
            if (n < 0 || ::write(p_Do, bufor, size_t(n)) != n)
                throw Exception(QStringLiteral("nie można zapisać ") + p_Cel);
    }

    QString FKatalog;
    QString FBiezacy;
};
