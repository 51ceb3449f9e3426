/*
 * Converts a connection configuration and its login options to plain value structs and back, and
 * decides which login check boxes may be on together. Each Rozpakuj function reads a model object
 * into a struct and its Spakuj counterpart writes the same fields back, so a field added on one
 * side is needed on the other. The SFTP pair runs the FTP pair first and then handles its own
 * fields. No state is kept between calls; everything travels through the arguments.
 */
#include "LogikaEdycjiKonfig.h"

#include "SysUtils.h"
#include "TypyKonfigDalkom.h"

#include <QStringList>

namespace qv {

namespace {

// Field numbers asked of MaWartoscNr, which tells a field without a value from one holding zero or
// false. They have to match the numbering of the model classes.
constexpr int16_t NrCoIlePolaczZFTP = 1;
constexpr int16_t NrTrybPasywny = 7;

}  // namespace

// This and UstawPrzelacznik call each other. The chain ends because a nested call only switches a
// box off. With SFTP and the key on, clicking FTPS on clears SFTP, which clears the key, leaving
// FTPS alone.
TZaznaczeniaLogowania PoKliknieciu(TZaznaczeniaLogowania p_Z, TPrzelacznikLogowania p_Kto)
{
    switch (p_Kto) {
    case TPrzelacznikLogowania::Sftp:
        return p_Z.Sftp ? UstawPrzelacznik(p_Z, TPrzelacznikLogowania::Ftps, false)
                        : UstawPrzelacznik(p_Z, TPrzelacznikLogowania::KluczPrywatny, false);
    case TPrzelacznikLogowania::Ftps: return p_Z.Ftps ? UstawPrzelacznik(p_Z, TPrzelacznikLogowania::Sftp, false) : p_Z;
    case TPrzelacznikLogowania::KluczPrywatny: break;
    }
    return p_Z;
}

TZaznaczeniaLogowania UstawPrzelacznik(TZaznaczeniaLogowania p_Z, TPrzelacznikLogowania p_Kto, bool p_Wartosc)
{
    bool& pole = p_Kto == TPrzelacznikLogowania::Sftp   ? p_Z.Sftp
                 : p_Kto == TPrzelacznikLogowania::Ftps ? p_Z.Ftps
                                                        : p_Z.KluczPrywatny;
    // An unchanged box runs no click, so setting a box to the state it has cannot clear another
    // one.
    if (pole == p_Wartosc) return p_Z;
    pole = p_Wartosc;
    return PoKliknieciu(p_Z, p_Kto);
}

TWygladLogowania WygladLogowania(const TZaznaczeniaLogowania& p_Z)
{
    TWygladLogowania w;
    w.Strona = p_Z.Sftp ? TStronaLogowania::Sftp : p_Z.Ftps ? TStronaLogowania::Ftps : TStronaLogowania::Ftp;
    w.SshRsaEdycja = p_Z.Sftp;
    // Clicking the key box does not touch SFTP, so the key can be on while SFTP is off; hence both
    // are tested.
    w.KluczEdycja = w.KluczWymagany = w.HasloKluczaEdycja = p_Z.Sftp && p_Z.KluczPrywatny;
    return w;
}

void RozpakujOpcjeFTP(const TOpcjeLogowFTP& p_Opcje, TWartosciLogowania& p_W)
{
    p_W.Adres = p_Opcje.GetAdresBazy();
    p_W.Login = p_Opcje.GetLoginBazy();
    p_W.Haslo = p_Opcje.GetHasloBazy();
    p_W.ZewnetrznyAdresIP = p_Opcje.GetZewnetrznyAdresIP();
    // An unset mode is read as true, so unpacking and packing again stores it as true.
    p_W.TrybPasywny = !p_Opcje.MaWartoscNr(NrTrybPasywny) || p_Opcje.GetTrybPasywny();
}

void SpakujOpcjeFTP(const TWartosciLogowania& p_W, TOpcjeLogowFTP& p_Opcje)
{
    p_Opcje.SetAdresBazy(p_W.Adres);
    p_Opcje.SetLoginBazy(p_W.Login);
    p_Opcje.SetHasloBazy(p_W.Haslo);
    p_Opcje.SetZewnetrznyAdresIP(p_W.ZewnetrznyAdresIP);
    p_Opcje.SetTrybPasywny(p_W.TrybPasywny);
}

void RozpakujOpcjeSFTP(const TOpcjeLogowSFTP& p_Opcje, TWartosciLogowania& p_W)
{
    RozpakujOpcjeFTP(p_Opcje, p_W);
    // The order counts. If both FTPS and SFTP are stored as on, then from cleared boxes SFTP, set
    // later, wins. The key comes last, so that SFTP going off cannot wipe the stored key choice.
    TZaznaczeniaLogowania& z = p_W.Zaznaczenia;
    z = UstawPrzelacznik(z, TPrzelacznikLogowania::Ftps, p_Opcje.GetUzyjSSL());
    p_W.SSLExplicit = p_Opcje.GetSSLExplicit();
    p_W.SshRsa = p_Opcje.GetSshRsa();
    z = UstawPrzelacznik(z, TPrzelacznikLogowania::Sftp, p_Opcje.GetSftp());
    p_W.KluczPrywatny = p_Opcje.GetKluczPrywatny();
    z = UstawPrzelacznik(z, TPrzelacznikLogowania::KluczPrywatny, p_Opcje.GetCzyKluczPrywatny());
    p_W.HasloKlucza = p_Opcje.GetHasloKluczPrywatny();
}

void SpakujOpcjeSFTP(const TWartosciLogowania& p_W, TOpcjeLogowSFTP& p_Opcje)
{
    SpakujOpcjeFTP(p_W, p_Opcje);
    p_Opcje.SetUzyjSSL(p_W.Zaznaczenia.Ftps);
    p_Opcje.SetSSLExplicit(p_W.SSLExplicit);
    p_Opcje.SetSshRsa(p_W.SshRsa);
    p_Opcje.SetSftp(p_W.Zaznaczenia.Sftp);
    p_Opcje.SetKluczPrywatny(p_W.KluczPrywatny);
    p_Opcje.SetCzyKluczPrywatny(p_W.Zaznaczenia.KluczPrywatny);
    p_Opcje.SetHasloKluczPrywatny(p_W.HasloKlucza);
}

// A valid number passes unchanged even when it is too small: "0" gives 0, which BledyKonfiguracji
// then reports.
int OdstepZTekstu(const QString& p_Tekst) { return StrToIntDef(p_Tekst, DomyslnyOdstepPolaczen); }

QString TekstMasek(const TStringList& p_Maski)
{
    QStringList linie;
    for (int i = 0; i < p_Maski.Count(); ++i) linie << p_Maski[i];
    return linie.join(u'\n');
}

// Without the trim, blank lines typed after the last mask would become empty masks.
void MaskiZTekstu(const QString& p_Tekst, TStringList& p_Maski) { p_Maski.SetText(TrimRight(p_Tekst)); }

void RozpakujKonfig(const TKonfigDalkom& p_Konf, TWartosciKonfigu& p_W)
{
    p_W.NazwaKonf = p_Konf.GetNazwaKonf();
    p_W.CoIlePolaczZFTP = p_Konf.MaWartoscNr(NrCoIlePolaczZFTP) ? QString::number(p_Konf.GetCoIlePolaczZFTP())
                                                                : QString();
    p_W.KatalogDoPobZFTP = p_Konf.GetKatalogDoPobZFTP();
    p_W.KatalogLokDoPob = p_Konf.GetKatalogLokDoPob();
    p_W.RozszPlikuTymczPob = p_Konf.GetRozszPlikuTymczPob();
    p_W.ZmienNazwePlikPrzyPobieraniu = p_Konf.GetZmienNazwePlikPrzyPobieraniu();
    p_W.MaskaPlikowDoPobr = TekstMasek(*p_Konf.GetMaskaPlikowDoPobr());
    p_W.PobUruchom = p_Konf.GetPobUruchom();
    p_W.KatalogDoWysNaFTP = p_Konf.GetKatalogDoWysNaFTP();
    p_W.KatalogLokDoWys = p_Konf.GetKatalogLokDoWys();
    p_W.RozszPlikuTymczWys = p_Konf.GetRozszPlikuTymczWys();
    p_W.MaskaPlikowDoWys = TekstMasek(*p_Konf.GetMaskaPlikowDoWys());
    p_W.WysUruchom = p_Konf.GetWysUruchom();
    p_W.KatalogArchWys = p_Konf.GetKatalogArchWys();
}

void SpakujKonfig(const TWartosciKonfigu& p_W, TKonfigDalkom& p_Konf)
{
    p_Konf.SetNazwaKonf(p_W.NazwaKonf);
    p_Konf.SetCoIlePolaczZFTP(OdstepZTekstu(p_W.CoIlePolaczZFTP));
    p_Konf.SetKatalogDoPobZFTP(p_W.KatalogDoPobZFTP);
    p_Konf.SetKatalogLokDoPob(p_W.KatalogLokDoPob);
    p_Konf.SetRozszPlikuTymczPob(p_W.RozszPlikuTymczPob);
    p_Konf.SetZmienNazwePlikPrzyPobieraniu(p_W.ZmienNazwePlikPrzyPobieraniu);
    TStringList maski;
    MaskiZTekstu(p_W.MaskaPlikowDoPobr, maski);
    p_Konf.SetMaskaPlikowDoPobr(&maski);
    p_Konf.SetPobUruchom(p_W.PobUruchom);
    p_Konf.SetKatalogDoWysNaFTP(p_W.KatalogDoWysNaFTP);
    p_Konf.SetKatalogLokDoWys(p_W.KatalogLokDoWys);
    p_Konf.SetRozszPlikuTymczWys(p_W.RozszPlikuTymczWys);
    // The list is reused: setting its text replaces the download masks, so none of them reach the
    // upload side.
    MaskiZTekstu(p_W.MaskaPlikowDoWys, maski);
    p_Konf.SetMaskaPlikowDoWys(&maski);
    p_Konf.SetWysUruchom(p_W.WysUruchom);
    p_Konf.SetKatalogArchWys(p_W.KatalogArchWys);
}

QString BledyKonfiguracji(TKonfigDalkom& p_Konf)
{
    QString bledy;
    // The name heads every log line of the configuration and tells it apart
    // in the list: a blank one is no name.
    if (p_Konf.GetNazwaKonf().trimmed().isEmpty()) bledy += BladBrakNazwy;
    p_Konf.GetOpcjeLogowFTP()->OpcjeLogowPoprawne(bledy);
    // An unset interval is not reported here. After SpakujKonfig there is always a value: an empty
    // text has become 30 and passes, while a typed "0" adds the line.
    if (p_Konf.MaWartoscNr(NrCoIlePolaczZFTP) && p_Konf.GetCoIlePolaczZFTP() < 1) bledy += BladOdstepuPolaczen;
    p_Konf.OpcjeKonfigPoprawne(bledy);
    return bledy;
}

QString KomunikatBledowKonfiguracji(const QString& p_Bledy)
{
    return QStringLiteral("Proszę uzupełnić wszystkie wymagane dane do połączenia:\r\n") + p_Bledy;
}

}  // namespace qv
