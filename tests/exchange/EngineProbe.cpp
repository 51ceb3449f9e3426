// One cycle of the real engine in a process of its own, for the tests that
// kill the service in the middle of a file. Arguments: port, user, password,
// data folder, local folder [, mode [, kill]]. The remote folder is "in", the
// mask "*.xml". Without a mode (or "pobieranie"): a download, no temporary
// extension; "unikalne": a download under unique names; "wysylka": an upload
// with the temporary extension ".tmp"; "lokalny": a download from the folder
// named in place of the port, through the local stand-in peer, which stops
// the process (SIGSTOP) half-way through the file "stop.xml". A kill "S:N"
// ends the process with SIGKILL right after the N-th time a file reaches the
// engine's step S (the number of a qv::TKrokPliku).
#include "DostepTestowyObslugiFTP.h"
#include "FunkcjeFTP.h"
#include "ManagerZadan.h"
#include "QVFunIO.h"
#include "QVFunOLE.h"
#include "SerwerLokalny.h"
#include "SesjaNaPorcie.h"
#include "StaleDalkom.h"

#include <QFile>

#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 6 || argc > 8) return 2;
    InicjujSrodowisko(QStringList{QStringLiteral("-(KatalogDanych)") + QString::fromLocal8Bit(argv[4])});
    qv::InitOle();
    qv::InitTaskThreads();
    InicjujStaleDalkom();
    qv::RejestrujTypyKonfigDalkom();
    const QByteArray tryb = argc >= 7 ? QByteArray(argv[6]) : QByteArray();
    if (argc == 8) {
        const QList<QByteArray> zabij = QByteArray(argv[7]).split(':');
        if (zabij.size() != 2) return 2;
        const int krok = zabij[0].toInt();
        const int ktory = zabij[1].toInt();
        auto ile = std::make_shared<int>(0);
        TDostepTestowyObslugiFTP::UstawSlad([=](qv::TKrokPliku p_Krok, const QString&) {
            if (int(p_Krok) == krok && ++*ile == ktory) std::raise(SIGKILL);
        });
    }
    if (tryb == "lokalny") {
        const QString serwer = QString::fromLocal8Bit(argv[1]);
        qv::UstawFabrykeSesji([serwer](bool) -> IQVFTPPtr {
            auto sesja = std::make_shared<TSerwerLokalny>(serwer);
            sesja->PrzedPobraniem = [](const QString& p_Nazwa, const QString& p_Cel) {
                if (p_Nazwa != u"stop.xml") return;
                QFile cel(p_Cel);
                if (cel.open(QIODevice::WriteOnly)) cel.write(QByteArray(4096, 's'));
                cel.close();
                std::raise(SIGSTOP);
            };
            return sesja;
        });
    } else {
        const auto port = static_cast<uint16_t>(std::atoi(argv[1]));
        qv::UstawFabrykeSesji([port](bool) -> IQVFTPPtr { return std::make_shared<TQVFTPNaPorcie>(port); });
    }

    auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
    TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
    k->SetNazwaKonf(QStringLiteral("Sonda"));
    k->SetKatalogDoPobZFTP(QStringLiteral("in"));
    k->SetKatalogLokDoPob(QString::fromLocal8Bit(argv[5]));
    k->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*.xml"));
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
