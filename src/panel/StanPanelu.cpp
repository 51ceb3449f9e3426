/*
 * Works out, from a run mode and from what the service manager can do, the plain values a window
 * applies: menu states, header colours and whether editing is open. MozliwosciMenedzera gives the
 * abilities that StanMenuTrybu then needs, and these functions keep no state. The log part does:
 * TOdswiezanieLogu remembers the last path and file time between calls and runs its reader unless
 * they show that the text is unchanged.
 */
#include "StanPanelu.h"

#include <QFile>

namespace qv {

TMozliwosciMenedzera MozliwosciMenedzera(IServiceManager& p_Menedzer)
{
    if (!p_Menedzer.Present()) return TMozliwosciMenedzera::Brak;
    return p_Menedzer.CanControl() ? TMozliwosciMenedzera::Pelne : TMozliwosciMenedzera::TylkoStan;
}

TStanMenuTrybu StanMenuTrybu(TTrybPracy p_Tryb, TMozliwosciMenedzera p_Menedzer)
{
    TStanMenuTrybu s;
    s.UruchomEtykieta = p_Tryb == tppUslugaZatrzymana ? EtykietaWznow : EtykietaUruchom;
    // Only the start label, already chosen from the mode, survives this branch: the three items
    // keep their closed defaults and share one reason.
    if (p_Menedzer != TMozliwosciMenedzera::Pelne) {
        // Whatever the mode, the manager decides.
        s.UruchomPowod = s.ZatrzymajPowod = s.OdinstalujPowod = p_Menedzer == TMozliwosciMenedzera::Brak
                                                                    ? PowodBrakMenedzera
                                                                    : PowodMenedzerTylkoStan;
        return s;
    }
    s.OdinstalujDostepne = true;
    switch (p_Tryb) {
    case tppUslugaZatrzymana:
    case tppUslugaZablokowana:
        s.UruchomDostepne = true;
        s.ZatrzymajPowod = PowodUslugaNiePracuje;
        break;
    case tppAplikacja:
        s.UruchomDostepne = true;
        s.ZatrzymajPowod = PowodBrakUslugi;
        break;
    case tppUslugaDziala:
        s.UruchomPowod = PowodUslugaPracuje;
        s.ZatrzymajDostepne = true;
        break;
    default: s.UruchomPowod = s.ZatrzymajPowod = PowodProgramJestUsluga; break;
    }
    return s;
}

bool EdycjaKonfiguracjiDozwolona(TTrybPracy p_Tryb) { return p_Tryb == tppUslugaZatrzymana || p_Tryb == tppAplikacja; }

TKoloryNaglowka KoloryNaglowka(TTrybPracy p_Tryb)
{
    if (p_Tryb == tppUsluga || p_Tryb == tppUslugaDziala) return {0x000000, 0x808080};
    return {0x800000, 0x00D08410};
}

TOdswiezanieLogu::TOdswiezanieLogu(TDajCzas p_DajCzas, TWczytaj p_Wczytaj)
    : FDajCzas(std::move(p_DajCzas)), FWczytaj(std::move(p_Wczytaj))
{
    if (!FDajCzas)
        FDajCzas = [](const QString& plik) -> TCzasPliku {
            std::error_code ec;
            // The error_code form turns a missing file into an empty time instead of an exception.
            const auto t = std::filesystem::last_write_time(std::filesystem::path(plik.toStdString()), ec);
            if (ec) return std::nullopt;
            return t;
        };
    if (!FWczytaj) FWczytaj = WczytajTekstLogu;
}

std::optional<QString> TOdswiezanieLogu::Odswiez(const QString& p_Plik)
{
    const TCzasPliku czas = FDajCzas(p_Plik);
    if (FWczytano && czas && FCzas && *czas == *FCzas && p_Plik == FPlik) return std::nullopt;
    FWczytano = true;
    FPlik = p_Plik;
    // The time was taken before the text is read, so a line appended in between gives a different
    // time at the next call and is picked up then; taken afterwards, it could be missed.
    FCzas = czas;
    std::optional<QString> tekst = FWczytaj(p_Plik);
    if (!tekst) {
        // Read again at the next tick, whatever the time says then.
        FCzas.reset();
        return TekstBrakPlikuLogow;
    }
    return tekst;
}

std::optional<QString> WczytajTekstLogu(const QString& p_Plik)
{
    QFile f(p_Plik);
    if (p_Plik.isEmpty() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bajty = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    if (bajty.startsWith("\xEF\xBB\xBF")) bajty.remove(0, 3);
    QString tekst = QString::fromUtf8(bajty);
    // Pairs go first: "a\r\nb\rc" becomes "a\nb\nc", while replacing single "\r" first would add
    // an empty line at each pair.
    tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tekst.replace(u'\r', u'\n');
    return tekst;
}

}  // namespace qv
