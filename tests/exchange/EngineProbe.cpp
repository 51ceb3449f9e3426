// One cycle of the real engine in a process of its own, for the tests that
// kill the service in the middle of a file. Arguments: port, user, password,
// data folder, local folder [, mode]. The remote folder is "in", the mask
// "*.xml". Without a mode: a download, no temporary extension; "unikalne": a
// download under unique names; "wysylka": an upload with the temporary
// extension ".tmp".
#include "SesjaNaPorcie.h"
#include "ManagerZadan.h"
#include "QVFunIO.h"
#include "QVFunOLE.h"
#include "StaleDalkom.h"
#include "DostepTestowyObslugiFTP.h"

#include <QStringList>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) return 2;
    InicjujSrodowisko(QStringList{QStringLiteral("-(KatalogDanych)") + QString::fromLocal8Bit(argv[4])});
    qv::InitOle();
    qv::InitTaskThreads();
    InicjujStaleDalkom();
    qv::RejestrujTypyKonfigDalkom();
    const auto port = static_cast<uint16_t>(std::atoi(argv[1]));
    qv::UstawFabrykeSesji([port](bool) -> IQVFTPPtr { return std::make_shared<TQVFTPNaPorcie>(port); });

    auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
    TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
    k->SetNazwaKonf(QStringLiteral("Sonda"));
    k->SetKatalogDoPobZFTP(QStringLiteral("in"));
    k->SetKatalogLokDoPob(QString::fromLocal8Bit(argv[5]));
    k->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*.xml"));
    const QByteArray tryb = argc == 7 ? QByteArray(argv[6]) : QByteArray();
    if (tryb == "wysylka") {
        k->SetKatalogDoWysNaFTP(QStringLiteral("in"));
        k->SetKatalogLokDoWys(QString::fromLocal8Bit(argv[5]));
        k->GetMaskaPlikowDoWys()->Add(QStringLiteral("*.xml"));
        k->SetRozszPlikuTymczWys(QStringLiteral(".tmp"));
        k->SetWysUruchom(true);
    } else {
        k->SetPobUruchom(true);
        k->SetZmienNazwePlikPrzyPobieraniu(tryb == "unikalne");
    }
    k->GetOpcjeLogowFTP()->SetAdresBazy(QStringLiteral("127.0.0.1"));
    k->GetOpcjeLogowFTP()->SetLoginBazy(QString::fromLocal8Bit(argv[2]));
    k->GetOpcjeLogowFTP()->SetHasloBazy(QString::fromLocal8Bit(argv[3]));
    {
        auto obsluga = TDostepTestowyObslugiFTP::Utworz(std::move(opcje));
        TWatekZadan watek(tpNormal, QStringLiteral("sonda"), true);
        TDostepTestowyObslugiFTP::WymienPliki(*obsluga, watek, k);
    }
    FinalizujStaleDalkom();
    qv::FinishOle();
    ZwolnijSrodowisko();
    return 0;
}
