// Validators of the identifiers and document numbers that users type: Polish
// tax and statistical numbers, bank accounts, EU VAT numbers, customs and
// excise references, road-transport monitoring references, EAN and container
// numbers, coordinates, IPv4 and e-mail addresses, paths, company names and
// decimal numbers. Each answers for the whole text, never raising.
#pragma once

#include "DateTime.h"

#include <QChar>
#include <QString>
#include <cstdint>

// ---- checksums
// Ten digits, or grouped 000-000-00-00 or 000-00-00-000.
bool CzyPoprawnyNIP(const QString& p_Tekst);
// The check of ten digits: weights 6 5 7 2 3 4 5 6 7, remainder 10 invalid.
bool SprawdzCyfreKontrolnaNIP(const QString& p_Tekst);
bool CzyPoprawnyREGON(const QString& p_Tekst);
bool CzyPoprawnyPESEL(const QString& p_Tekst);
// EAN-8 or EAN-13 with the GS1 check digit.
bool CzyPoprawnyEAN(const QString& p_Tekst);
// Valid when blank, else SprawdzNumerKonta.
bool CzyPoprawnyNumerKonta(const QString& p_Tekst);
// A Polish account number (NRB) or an IBAN, by ISO 7064 MOD 97-10; p_CzyNRB
// tells that it is a Polish one (26 digits, or PL and 26 digits).
bool SprawdzNumerKonta(const QString& p_Tekst, bool& p_CzyNRB);
// An EU VAT number: a country prefix and the country's form; PL by the NIP.
bool CzyPoprawnyTIN(const QString& p_Tekst);

// ---- customs and excise
// The invalid flag: false for a valid EORI number, true for an invalid one.
bool SprawdzEORI(const QString& p_Tekst, bool p_OsobaFizyczna);
// The ISO 6346 check character over positions p to q: a digit, or a null
// character when one of the positions holds no digit or letter.
QChar DajZnakKontrolnyMRN(const QString& p_Tekst, int p_Od, int p_Do);
bool CzyPoprawnyMRN(const QString& p_Tekst, bool p_Pozwol35 = false, bool p_ZKontrola = true);
// An MRN without its check character, or an emergency number A/000000/00/000000.
bool CzyMRNLubAwaryjny(const QString& p_Tekst, bool p_Pozwol35 = false);
bool CzyPoprawnyGRN(const QString& p_Tekst);
bool CzyKodUrzeduCelnego(const QString& p_Tekst);
bool CzyNumerAkcyzowy(const QString& p_Tekst);
bool CzyCyfryDlugosci(const QString& p_Tekst, int p_Ile);
// 2, 4, 6, 8 or 10 digits, the length within the bounds.
bool CzyKodCN(const QString& p_Tekst, int p_Min, int p_Max);
// Whether the last four characters give a year from 1970 to 2037.
bool CzyRokNaKoncuWZakresie(const QString& p_Tekst);
bool CzyNumerOGL(const QString& p_Tekst);
bool CzyNumerPWD(const QString& p_Tekst);
// Binding tariff and origin information; a date other than 0 is the date
// the number must belong to.
bool CzyNumerWIT(const QString& p_Tekst, TDateTime p_Data = 0);
bool CzyNumerWIP(const QString& p_Tekst, TDateTime p_Data = 0);

// ---- road-transport monitoring
bool CzyNumerSENT(const QString& p_Tekst);
bool CzyNumerSENTZb(const QString& p_Tekst);
bool CzyKluczSENT(const QString& p_Tekst);
bool CzyKluczSENTNadawcy(const QString& p_Tekst);
bool CzyKluczSENTPrzewoznika(const QString& p_Tekst);
bool CzyKluczSENTOdbiorcy(const QString& p_Tekst);
bool CzyNumerUslugiZSL(const QString& p_Tekst);
bool CzyNumerLokalizatoraSENT(const QString& p_Tekst);
bool CzyNumerLokalizatoraMobilnegoSENT(const QString& p_Tekst);

// ---- other forms
// Decimal degrees with 5 to 7 decimals.
bool CzySzerokoscGeograficzna(const QString& p_Tekst);
bool CzyDlugoscGeograficzna(const QString& p_Tekst);
// Four octets, or one to three octets, a point and "*".
bool CzyAdresIPv4(const QString& p_Tekst);
bool CzyPoprawnyNumerKontenera(const QString& p_Tekst);
// Addresses separated by ";" or by "," (not both).
bool CzyPoprawneAdresyEmail(const QString& p_Tekst);
bool CzyPoprawnyAdresEmail(const QString& p_Tekst);
// File names: CzyPoprawnaNazwaPliku of QVFunIO.h.
// A folder path: none of " * < > ? | and at most one colon.
bool CzyPoprawnaSciezka(const QString& p_Tekst);
// A company name: no control character, double quote, percent sign or
// apostrophe, at most the maximum length, only what code page 1250 holds.
// The message tells the first problem.
bool SprawdzTekstNazwy(const QString& p_Tekst, int p_MaxDlugosc, QString& p_Komunikat);
// A number the default settings parse, negative only when allowed; unless
// only parsing: at most p_MaxLiczbaCyfr digits (0 no limit) and at most
// p_Precyzja decimals (-1 no limit, 0 no decimal mark).
bool DobryFloat(const QString& p_Float, int p_MaxLiczbaCyfr, int p_Precyzja, bool p_UjemneTez,
                bool p_TylkoParsowanie = false);

// Whether the PCRE pattern matches somewhere in the text (an empty match does
// not count); false for a pattern that does not compile.
bool CzyPasujeDoWyrazenia(const QString& p_Tekst, const QString& p_Wyrazenie);
