// The main window's "&Konfiguracja": the configuration file read into the
// main options, edited through the object model's editing routine, and
// written back when the user accepts. A file that exists but cannot be read
// is never replaced unseen: the user is told at once, and the save first
// keeps the old file beside it under another name; when that copy cannot
// be made nothing is written.
#pragma once

#include "UslugiUI.h"

#include <QString>
#include <functional>

class TOpcjeGlowneDalkom;

namespace qv {

using TKomunikatPanelu = std::function<void(const QString& p_Tekst, TMsgDlgType p_Typ)>;
// The editing of the options; true when the user accepted.
using TEdycjaOpcji = std::function<bool(TOpcjeGlowneDalkom& p_Opcje)>;

// Whether an editing window exists for the main options: one registered
// for their class, or the generic editing window.
bool JestEdytorKonfiguracji();
inline const QString PodpowiedzBrakEdytora = QStringLiteral(
    "Okno edycji konfiguracji nie wchodzi jeszcze w skład programu.");

// The name under which an unreadable file is kept: the file's name +
// ".nieczytelny-" + the local date and time as "yyyyMMdd-HHmmss".
QString NazwaKopiiNieczytelnego(const QString& p_Plik);

// True when the options were written.
bool EdytujKonfig(const QString& p_Plik, const TEdycjaOpcji& p_Edytuj, const TKomunikatPanelu& p_Komunikat);

}  // namespace qv
