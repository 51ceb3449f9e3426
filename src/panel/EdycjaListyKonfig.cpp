#include "EdycjaListyKonfig.h"

#include "CrashReport.h"
#include "TypyKonfigDalkom.h"
#include "UslugiKlientaFTP.h"

#include <QSet>

namespace qv {

TStanPolecenListy StanPolecenListy(int p_IleWierszy, bool p_PelnaRamka)
{
    const bool sa = p_IleWierszy > 0;
    TStanPolecenListy s;
    s.Edytuj = s.Usun = s.WGore = s.WDol = sa;
    s.Importuj = p_PelnaRamka;
    s.Eksportuj = s.Testuj = p_PelnaRamka && sa;
    return s;
}

QString TekstZaDuzoKonfiguracji()
{
    return QStringLiteral("Lista może zawierać najwyżej %1 konfiguracji.").arg(MaksLiczbaKonfiguracji);
}

int32_t ZnajdzRownaKonfig(const TListaKonfigDalkom& p_Lista, const TKonfigDalkom& p_Konf)
{
    for (int32_t i = p_Lista.IleKonfigDalkom() - 1; i >= 0; --i) {
        const TKonfigDalkom* k = p_Lista.GetKonfigDalkom(i);
        if (k != &p_Konf && k->Porownaj(&p_Konf, nullptr) == 0) return i;
    }
    return -1;
}

bool ImportujKonfiguracje(TListaKonfigDalkom& p_Dane, const QString& p_Plik, QString& p_Blad)
{
    p_Blad.clear();
    Wlasny<TListaKonfigDalkom> import = Utworz<TListaKonfigDalkom>();
    try {
        import->WczytajZPlikuXML(p_Plik);
    } catch (const std::exception& e) {
        // What was read before the fault may be a half of a configuration:
        // merged by name it would replace a good one.
        p_Blad = ExceptionMessage(e);
        return false;
    }
    // Names met again (in the list or earlier in the file) add no row.
    QSet<QString> nazwy;
    for (TKonfigDalkom* k : p_Dane) nazwy.insert(k->GetNazwaKonf());
    const qsizetype przed = nazwy.size();
    for (int32_t i = 0; i < import->IleKonfigDalkom(); ++i) nazwy.insert(import->GetKonfigDalkom(i)->GetNazwaKonf());
    if (p_Dane.IleKonfigDalkom() + (nazwy.size() - przed) > MaksLiczbaKonfiguracji) {
        p_Blad = TekstZaDuzoKonfiguracji();
        return false;
    }
    // Each imported configuration leaves the imported list as it is taken
    // over, so the merge never holds one object in two lists.
    while (import->IleKonfigDalkom() > 0) {
        TKonfigDalkom* nowa = import->GetKonfigDalkom(0);
        TKonfigDalkom* obecna = nullptr;
        for (TKonfigDalkom* k : p_Dane)
            if (k->GetNazwaKonf() == nowa->GetNazwaKonf()) {
                obecna = k;
                break;
            }
        if (obecna) {
            obecna->PrzepnijLubKopiuj(nowa, -1, -1);
            import->UsunObiekt(0, true);
        } else {
            p_Dane.PrzeniesZListy(import.get(), 0);
        }
    }
    return true;
}

void EksportujKonfiguracje(const std::vector<TKonfigDalkom*>& p_Konfiguracje, const QString& p_Plik)
{
    Wlasny<TListaKonfigDalkom> lista = Utworz<TListaKonfigDalkom>();
    for (const TKonfigDalkom* k : p_Konfiguracje) lista->Dodaj()->KopiujDane(k, nullptr);
    ZapiszXMLZSekretami(*lista, p_Plik);
}

TWynikTestuKonfig TestujKonfiguracje(const TKonfigDalkom& p_Konf)
{
    TWynikTestuKonfig w;
    Wlasny<TKonfigDalkom> kopia = Utworz<TKonfigDalkom>();
    kopia->KopiujDane(&p_Konf, nullptr);
    QString bledy;
    w.Polaczono = TObslugaFTP::TestujKonf(kopia.get(), bledy);
    if (w.Polaczono) {
        w.Tekst = QStringLiteral("Nawiązano połączenie z serwerem FTP.");
        w.Typ = mtInformation;
    } else {
        w.Tekst = QStringLiteral("Błąd połączenia z serwerem FTP:\r\r%1").arg(bledy);
        w.Typ = mtError;
    }
    return w;
}

}  // namespace qv
