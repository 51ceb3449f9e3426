#include "JadroKlas.h"

#include "QVFunUzytkowe.h"

#include <atomic>

TFunEdycji DomyslnaFunEdycji = nullptr;

namespace {

QString KluczKlasy(const QString& p_Nazwa)
{
    QString k = p_Nazwa;
    for (QChar& c : k) c = qv::AsciiUpper(c);
    return k;
}

std::atomic<TJadroKlas*> GJadro{nullptr};
std::mutex GTworzenieJadra;

}  // namespace

TJadroKlas::TJadroKlas()
{
    UstawDefFormatDatyICzasu(nullptr);
}

void TJadroKlas::RejestrujKlase(const TKlasaPola* Klasa)
{
    if (!Klasa) return;
    std::lock_guard lock(FSekcja);
    FListaKlas.try_emplace(KluczKlasy(Klasa->ClassName()), Klasa);
}

void TJadroKlas::RejestrujKlasy(std::initializer_list<const TKlasaPola*> p_Klasy)
{
    for (const TKlasaPola* k : p_Klasy) RejestrujKlase(k);
}

void TJadroKlas::WyrejestrujKlase(const TKlasaPola* Klasa)
{
    if (!Klasa) return;
    std::lock_guard lock(FSekcja);
    FListaKlas.erase(KluczKlasy(Klasa->ClassName()));
}

void TJadroKlas::WyrejestrujKlasy(std::initializer_list<const TKlasaPola*> p_Klasy)
{
    for (const TKlasaPola* k : p_Klasy) WyrejestrujKlase(k);
}

bool TJadroKlas::JestKlasaONazwie(const QString& NazwaKlasy, const TKlasaPola*& Klasa) const
{
    std::lock_guard lock(FSekcja);
    const auto it = FListaKlas.find(KluczKlasy(NazwaKlasy));
    if (it == FListaKlas.end()) return false;
    Klasa = it->second;
    return true;
}

bool TJadroKlas::JestKlasaONazwie(const QString& p_NazwaKlasy) const
{
    const TKlasaPola* k = nullptr;
    return JestKlasaONazwie(p_NazwaKlasy, k);
}

void TJadroKlas::RejestrujFunEdycji(const TKlasaPola* p_KlasaEdycji, TFunEdycji p_FunEdycji, bool p_TylkoGdyBrak)
{
    if (!p_KlasaEdycji) return;
    std::lock_guard lock(FSekcja);
    RejestrujKlase(p_KlasaEdycji);
    const QString key = KluczKlasy(p_KlasaEdycji->ClassName());
    const auto it = FListaFunEdycji.find(key);
    if (it != FListaFunEdycji.end()) {
        if (!p_FunEdycji) FListaFunEdycji.erase(it);
        else if (!p_TylkoGdyBrak) it->second = p_FunEdycji;
    } else if (p_FunEdycji) {
        FListaFunEdycji.emplace(key, p_FunEdycji);
    }
}

bool TJadroKlas::JestFunEdycji(const TKlasaPola* KlasaEdycji, TFunEdycji& FunEdycji) const
{
    FunEdycji = nullptr;
    if (!KlasaEdycji) return false;
    std::lock_guard lock(FSekcja);
    const auto it = FListaFunEdycji.find(KluczKlasy(KlasaEdycji->ClassName()));
    if (it == FListaFunEdycji.end()) return false;
    FunEdycji = it->second;
    return true;
}

void TJadroKlas::UstawDefFormatDatyICzasu(TFormatSettings* p_FS)
{
    std::lock_guard lock(FSekcja);
    // The Polish record (currency, month and long day names, the century
    // window) with the kernel's own separators, formats and short day names;
    // the morning and afternoon texts stay empty.
    TFormatSettings fs = TFormatSettings::Polish();
    fs.ThousandSeparator = QLatin1Char(' ');
    fs.DecimalSeparator = QLatin1Char('.');
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char(':');
    fs.ListSeparator = QLatin1Char(';');
    fs.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    fs.LongDateFormat = QStringLiteral("d MMMM yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:mm");
    fs.LongTimeFormat = QStringLiteral("hh:mm:ss");
    fs.TimeAMString.clear();
    fs.TimePMString.clear();
    fs.ShortDayNames = {u"Nie"_qs, u"Pon"_qs, u"Wto"_qs, u"Śro"_qs, u"Czw"_qs, u"Pt"_qs, u"Sob"_qs};
    *(p_FS ? p_FS : &FormatSettings) = fs;
}

void TJadroKlas::InicjalizujFormatSettingsJSON(TFormatSettings& p_FormatSettings) const
{
    p_FormatSettings = FormatSettings;
    p_FormatSettings.DecimalSeparator = QLatin1Char('.');
}

TJadroKlas* DajJadroKlas()
{
    TJadroKlas* j = GJadro.load(std::memory_order_acquire);
    if (j) return j;
    std::lock_guard lock(GTworzenieJadra);
    j = GJadro.load(std::memory_order_relaxed);
    if (!j) {
        j = new TJadroKlas();
        GJadro.store(j, std::memory_order_release);
    }
    return j;
}

const TFormatSettings& FormatKernela()
{
    return DajJadroKlas()->FormatSettings;
}

void ZakonczTypyPolBazowe()
{
    std::lock_guard lock(GTworzenieJadra);
    delete GJadro.exchange(nullptr);
}
