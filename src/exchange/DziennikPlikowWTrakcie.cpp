#include "DziennikPlikowWTrakcie.h"

#include "AtomicFile.h"
#include "NoFollow.h"
#include "QVFunIO.h"
#include "UniqueFd.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace {

std::string Sciezka8(const QString& p_Sciezka) { return QFile::encodeName(p_Sciezka).toStdString(); }

QString Dziennik()
{
    const QString katalog = DajKatalogDanych();
    return katalog.isEmpty() ? QString() : katalog + QStringLiteral("PlikiWTrakcie.txt");
}

// One write of one line, appended: lines of two threads never mix. A path
// with a line break is not written (its leftover would only stay).
void Dopisz(char p_Znak, const QString& p_Sciezka)
{
    const QString dziennik = Dziennik();
    if (dziennik.isEmpty() || p_Sciezka.contains(u'\n')) return;
    const QByteArray wiersz = p_Znak + p_Sciezka.toUtf8() + '\n';
    const int flagi = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    qv::sys::UniqueFd fd(::open(QFile::encodeName(dziennik).constData(), flagi, 0600));
    if (fd && ::write(fd.Get(), wiersz.constData(), static_cast<size_t>(wiersz.size())) < 0) return;
}

// The journal's content; empty when there is none, or when its name is
// anything but a regular file (a link is not followed).
QByteArray CzytajDziennik(const QString& p_Dziennik)
{
    qv::sys::UniqueFd fd;
    QByteArray tresc;
    if (qv::sys::OpenRegularForReading(Sciezka8(p_Dziennik), fd) != 0) return tresc;
    char bufor[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), bufor, sizeof bufor);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        tresc.append(bufor, n);
    }
    return tresc;
}

}  // namespace

void TDziennikPlikowWTrakcie::Zacznij(const QString& p_Sciezka)
{
    std::lock_guard g(FBlokada);
    ++FWRece[p_Sciezka];
    Dopisz('+', p_Sciezka);
}

void TDziennikPlikowWTrakcie::Zakoncz(const QString& p_Sciezka, bool p_Zapisz)
{
    std::lock_guard g(FBlokada);
    Oddaj(p_Sciezka);
    if (p_Zapisz) Dopisz('-', p_Sciezka);
}

void TDziennikPlikowWTrakcie::ZacznijWysylke(const QString& p_Sciezka, const QString& p_Nazwa)
{
    std::lock_guard g(FBlokada);
    ++FWRece[p_Sciezka];
    if (!p_Nazwa.contains(u'\n')) Dopisz('>', p_Sciezka + QChar(u'\0') + p_Nazwa);
}

void TDziennikPlikowWTrakcie::ZakonczWysylke(const QString& p_Sciezka, bool p_Zapisz)
{
    std::lock_guard g(FBlokada);
    Oddaj(p_Sciezka);
    if (p_Zapisz) Dopisz('<', p_Sciezka);
}

void TDziennikPlikowWTrakcie::Oddaj(const QString& p_Sciezka)
{
    if (--FWRece[p_Sciezka] <= 0) FWRece.remove(p_Sciezka);
}

void TDziennikPlikowWTrakcie::Porzadkuj(char p_Rodzaj, const TWarunek& p_Nasz, const TWarunek& p_Zalatw)
{
    std::lock_guard g(FBlokada);
    const QString dziennik = Dziennik();
    if (dziennik.isEmpty()) return;
    const QByteArray tresc = CzytajDziennik(dziennik);
    if (tresc.isEmpty()) return;
    TWpisy pobierane, wysylane;
    QStringList kolejnosc;  // ('+' or '>') + path, in order of first appearance
    for (const QByteArray& wiersz : tresc.split('\n')) {
        if (wiersz.size() < 2) continue;
        const char znak = wiersz[0];
        const bool wysylka = znak == '>' || znak == '<';
        TWpisy& wpisy = wysylka ? wysylane : pobierane;
        QString sciezka = QString::fromUtf8(wiersz.mid(1));
        if (znak == '+' || znak == '>') {
            QString nazwa;
            if (wysylka) {
                const qsizetype nul = sciezka.indexOf(QChar(u'\0'));
                if (nul <= 0) continue;
                nazwa = sciezka.mid(nul + 1);
                sciezka.truncate(nul);
            }
            TWpis& w = wpisy[sciezka];
            if (w.Ile++ == 0) kolejnosc << QChar::fromLatin1(znak) + sciezka;
            w.Nazwa = nazwa;
        } else if ((znak == '-' || znak == '<') && wpisy.contains(sciezka) && --wpisy[sciezka].Ile <= 0) {
            wpisy.remove(sciezka);
        }
    }
    QByteArray zostaje;
    for (const QString& klucz : kolejnosc) {
        const char znak = klucz[0].toLatin1();
        const QString sciezka = klucz.mid(1);
        TWpisy& wpisy = znak == '>' ? wysylane : pobierane;
        if (!wpisy.contains(sciezka)) continue;
        const TWpis& w = wpisy[sciezka];
        const bool tutaj = znak == p_Rodzaj && !FWRece.contains(sciezka) && p_Nasz(sciezka, w.Nazwa);
        if (tutaj && p_Zalatw(sciezka, w.Nazwa)) continue;
        const QString tresc = znak == '>' ? sciezka + QChar(u'\0') + w.Nazwa : sciezka;
        const QByteArray wiersz = znak + tresc.toUtf8() + '\n';
        for (int i = 0; i < w.Ile; ++i) zostaje += wiersz;
    }
    // Replaced as a whole: a killed run never leaves half a journal. The
    // new one is a file of its own (no link followed), readable by the
    // service's account only.
    if (zostaje.isEmpty()) {
        QFile::remove(dziennik);
    } else {
        qv::sys::AtomicFile nowy;
        if (nowy.Create(Sciezka8(dziennik)) == 0 &&
            ::write(nowy.Fd(), zostaje.constData(), static_cast<size_t>(zostaje.size())) == zostaje.size())
            nowy.CommitWithMode(0600);
    }
}

}  // namespace qv
