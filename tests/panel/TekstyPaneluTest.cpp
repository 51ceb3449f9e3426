// The panel speaks Polish: every message it can show, rendered with its
// arguments, holds no English word (the windows' own texts are looked at
// where each window is tested).
#include "EdycjaKonfiguracji.h"
#include "EdycjaListyKonfig.h"
#include "LogikaEdycjiKonfig.h"
#include "OknoEdycjiKonfigDalkom.h"
#include "OknoKlientFTP.h"
#include "OknoKontaIHasla.h"
#include "PolaczenieHTTP.h"
#include "RamkaEdycjiListyKonfig.h"
#include "SrodowiskoTestowe.h"
#include "StanPanelu.h"
#include "TypyKonfigDalkom.h"
#include "UslugiSimpleMAPI.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

using qv::test::SlowaAngielskie;

TEST(TekstyPaneluTest, EnglishWordsAreFoundAndPolishOnesPass)
{
    const struct {
        QString tekst;
        QStringList angielskie;
    } przypadki[] = {
        {u"One or more unspecified errors occurred."_qs, {u"or"_qs, u"unspecified"_qs, u"errors"_qs, u"occurred"_qs}},
        {u"na pozycji 17 at 18 / 20 (90,0 %)"_qs, {u"at"_qs}},
        {u"Could not resolve host: serwer.example"_qs, {u"could"_qs, u"not"_qs, u"resolve"_qs, u"host"_qs}},
        {u"to nie jest lista; no, to on"_qs, {}},
        {u"FTP: USER i PASS; FTP: OPEN serwer"_qs, {}},
        {u"Nie wysłano listu.\rWystąpił nieokreślony błąd."_qs, {}},
    };
    for (const auto& p : przypadki) EXPECT_EQ(SlowaAngielskie(p.tekst), p.angielskie) << p.tekst.toStdString();
}

// A sender that answers the code it is given, saying nothing more.
struct Nadawca : INadawcaListu {
    int kod = SUCCESS_SUCCESS;
    int WyslijList(const TDaneListu&, bool, QString&) override { return kod; }
};

TEST(TekstyPaneluTest, MessagesWithTheirArgumentsAreInPolish)
{
    qv::RejestrujTypyKonfigDalkom();
    QStringList teksty;
    // The e-mail program: every result code, every exit code of xdg-email,
    // as the message shows them.
    Nadawca nadawca;
    qv::SetLetterSender(&nadawca);
    for (int kod = 0; kod <= 30; ++kod) {
        nadawca.kod = kod;
        QString blad;
        WyslijListPrzezMAPI(TDaneListu(), blad, false, 0, nullptr);
        teksty << TekstKoduMAPI(kod) << blad;
    }
    qv::SetLetterSender(nullptr);
    for (int kod : {0, 1, 2, 3, 4, 5, 6, 77, 255}) teksty << TNadawcaXdgEmail::PowodKodu(kod);
    // Every failure of a download.
    for (int kod = 0; kod < CURL_LAST; ++kod) teksty << qv::OpisBleduCurl(kod, 404) << qv::OpisBleduCurl(kod, 0);
    // The main window, the service and the configuration.
    teksty << qv::PowodBrakMenedzera << qv::PowodMenedzerTylkoStan << qv::PowodUslugaPracuje
           << qv::PowodUslugaNiePracuje << qv::PowodBrakUslugi << qv::PowodProgramJestUsluga << qv::EtykietaUruchom
           << qv::EtykietaWznow << qv::TekstEdycjaTylkoPoWstrzymaniu << qv::TekstBrakPlikuLogow
           << qv::PodpowiedzBrakEdytora << qv::TekstBrakEkranu(u"/opt/dalkom/Dalkom"_qs);
    // The list of configurations.
    qv::TWynikImportu wynik;
    wynik.Dodane = 2;
    wynik.Zastapione = 1;
    teksty << qv::TekstDuplikat << qv::PytanieUsun << qv::TekstBladZapisu << qv::TekstBladOdczytu
           << qv::TekstZaDuzoKonfiguracji() << qv::TekstPoImporcie(u"/home/jan/lista.xml"_qs, wynik)
           << qv::TekstPoEksporcie(u"/home/jan/lista.xml"_qs, 3) << TRamkaEdytujListaKonfigDalkom::TekstTytulTestu
           << TRamkaEdytujListaKonfigDalkom::TekstTrwaTest.arg(u"127.0.0.1"_qs)
           << qv::TekstBleduOdczytu(
                  u"Błąd odczytu pliku /home/jan/lista.xml:\rNieoczekiwany koniec pliku at 18 / 20 "
                  u"(90,0 %)"_qs);
    // One configuration: what OK lists for an empty one with both parts on.
    auto k = qv::Utworz<TKonfigDalkom>();
    k->SetPobUruchom(true);
    k->SetWysUruchom(true);
    k->SetCoIlePolaczZFTP(0);
    teksty << qv::KomunikatBledowKonfiguracji(qv::BledyKonfiguracji(*k)) << qv::BladSzyfrowaniaDanychLogowania
           << qv::OpisMasekPobierania << qv::OpisMasekWysylania << OpisKontaUslugi.arg(u"Dalkom"_qs);
    for (const QString& t : teksty) EXPECT_EQ(SlowaAngielskie(t), QStringList()) << t.toStdString();
}

}  // namespace
