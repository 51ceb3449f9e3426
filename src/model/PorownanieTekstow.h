// The orders of texts and Variants in the object model. Results are -1, 0
// or 1, -1 when the first operand orders before the second.
//
// Locale numbers 0 and 4096 choose the character order of code page 1250
// (only a to z folded when case is ignored), 127 the ordinal UTF-16 order;
// any other number goes to ICU's collation of that Windows locale number
// (1045: Polish), as the system's locale comparison.
#pragma once

#include "KontekstyDanych.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class Variant;

// The order code of a character in the code-page-1250 order.
char16_t KodZnakuWgCP1250(char16_t p_Znak);

int16_t PorownajTeksty(const QString& p_Tekst1, const QString& p_Tekst2, TRozmiarLiter p_RozmLiter,
                       uint32_t p_LocaleID);
// Wide texts: locales 0, 127 and 4096 all give the ordinal order.
int16_t PorownajTekstyWide(const QString& p_Tekst1, const QString& p_Tekst2, TRozmiarLiter p_RozmLiter,
                           uint32_t p_LocaleID);
int16_t PorownajWgCP1250(const QString& p_Tekst1, const QString& p_Tekst2);
int16_t PorownajWgCP1250IgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2);
int16_t PorownajOrdinalnie(const QString& p_Tekst1, const QString& p_Tekst2);
int16_t PorownajOrdinalnieIgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2);
int16_t PorownajAnsi(const QByteArray& p_Tekst1, const QByteArray& p_Tekst2);
int16_t PorownajAnsiIgnorujLitery(const QByteArray& p_Tekst1, const QByteArray& p_Tekst2);
// The locale comparisons (ICU); an unknown locale number raises EOSError.
int16_t PorownajZnaki(QChar p_Znak1, QChar p_Znak2);
int16_t PorownajTekstyLocale(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID);
int16_t PorownajTekstyIgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID);
int16_t PorownajWideLocale(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID);
int16_t PorownajWideIgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID);
// Zero-terminated texts: each measured to its terminating zero.
int16_t PorownajPWideCharLocale(const char16_t* p_Tekst1, const char16_t* p_Tekst2, uint32_t p_LocaleID);
int16_t PorownajPWideCharIgnorujLitery(const char16_t* p_Tekst1, const char16_t* p_Tekst2, uint32_t p_LocaleID);

// Empty and Null order first; texts by the rules above; anything else by the
// platform's Variant comparison.
int16_t PorownajVarianty(const Variant& p_Wartosc1, const Variant& p_Wartosc2, TRozmiarLiter p_RozmLiter,
                         uint32_t p_LocaleID);
