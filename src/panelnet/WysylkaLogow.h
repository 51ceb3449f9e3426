// Sending the day's log file to the support mailbox through the user's
// e-mail program: the main window's command, without its window.
#pragma once

#include "DateTime.h"
#include "TypyUslugiInternetu.h"

#include <QString>

// The support mailbox (a setting).
extern const char* const AdresSkrzynkiPomocy;

// The letter that carries the log file, dated by the day given.
TDaneListu ListZPlikiemLogow(const QString& plikLogu, TDateTime dzien);

// The command: the log writer's current file goes to the support mailbox;
// without that file the warning "Uwaga!\rBrak pliku logów!" and nothing is
// sent. The parent window is passed on to the sender.
void WyslijPlikLogowDoPomocy(void* oknoNadrzedne = nullptr);
