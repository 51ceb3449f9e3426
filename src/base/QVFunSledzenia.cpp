/*
 * Stacks are captured as plain return addresses and turned into text only when someone formats
 * them. DajStosWywolan writes a little-endian count and the addresses into a byte array;
 * FormatujStosWywolan reads the same layout back, resolves addresses through dladdr, filters the
 * frames and aligns the columns. The addresses have meaning only in the process that captured
 * them, while its modules stay loaded at the same places.
 */
#include "QVFunSledzenia.h"

#include "CrashReport.h"

#include <QFileInfo>
#include <QtEndian>
#include <dlfcn.h>

namespace {

TRamkaStosu RozwiazRamke(void* adres)
{
    // dladdr supplies no source unit or line, so those two fields keep these values; the others
    // keep them when the lookup fails.
    TRamkaStosu r{u"?"_qs, u"?"_qs, QString(), u"?"_qs};
    Dl_info info{};
    // A return address points past the call; one byte back stays inside it.
    if (!::dladdr(static_cast<char*>(adres) - 1, &info)) return r;
    if (info.dli_fname) r.Modul = QFileInfo(QString::fromUtf8(info.dli_fname)).fileName();
    if (info.dli_sname) r.Procedura = qv::Demangle(info.dli_sname);
    return r;
}

}  // namespace

QByteArray DajStosWywolan()
{
    const qv::CallStack stos = qv::CaptureCallStack(1);
    QByteArray surowy(4 + 8 * static_cast<qsizetype>(stos.size()), '\0');
    qToLittleEndian(static_cast<quint32>(stos.size()), surowy.data());
    for (size_t i = 0; i < stos.size(); ++i)
        qToLittleEndian(static_cast<quint64>(reinterpret_cast<uintptr_t>(stos[i])), surowy.data() + 4 + 8 * i);
    return surowy;
}

void FormatujStosWywolan(const QByteArray& surowy, TStringList& linie, const TFiltrStosu& filtr)
{
    linie.Clear();
    // Too short to hold the count, so the current stack is shown instead; the filter is not
    // applied on this path.
    if (surowy.size() < 4) {
        for (const QString& l : qv::CallStackLines(qv::CaptureCallStack(1))) linie.Add(l);
        return;
    }
    const quint32 ile = qFromLittleEndian<quint32>(surowy.constData());
    std::vector<TRamkaStosu> ramki;
    // The size check stops at truncated data: a count of 3 with 20 bytes yields two frames, as the
    // third would need 28.
    for (quint32 i = 0; i < ile && 4 + 8 * (qsizetype(i) + 1) <= surowy.size(); ++i) {
        const auto adres = static_cast<uintptr_t>(qFromLittleEndian<quint64>(surowy.constData() + 4 + 8 * i));
        TRamkaStosu r = RozwiazRamke(reinterpret_cast<void*>(adres));
        // The filter receives the position in the raw stack, not among the frames kept so far.
        if (!filtr || filtr(static_cast<int>(i), r)) ramki.push_back(std::move(r));
    }
    qsizetype szer1 = 0, szer2 = 0;
    for (const TRamkaStosu& r : ramki) {
        szer1 = std::max(szer1, r.Jednostka.size());
        szer2 = std::max(szer2, r.Linia.size());
    }
    ++szer1;
    QString poprzedni;
    for (size_t i = 0; i < ramki.size(); ++i) {
        const TRamkaStosu& r = ramki[i];
        // Compared with the previous kept frame, since the filter has already removed the others.
        const QString modul = (i == 0 || r.Modul != poprzedni) ? r.Modul : u" "_qs;
        poprzedni = r.Modul;
        linie.Add(modul + u' ' + r.Jednostka.leftJustified(szer1) + r.Linia.rightJustified(szer2) + u' ' + r.Procedura);
    }
}
