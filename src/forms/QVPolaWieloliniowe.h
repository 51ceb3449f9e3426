// What the library's fields share: the colours of required and forbidden
// fields, the date picker behind Ctrl+D, and the hint rule of NoParentHint.
#pragma once

#include "Controls.h"
#include "StaleWalidacji.h"

#include <QString>
#include <functional>
#include <optional>

// Checks a field's contents: the flag comes in true and goes out false when
// they are not valid.
using TGdySprawdzPoprawnosc = std::function<void(bool& Poprawne)>;

// The letters of a field's text: as typed, or all capitals.
enum TEditCharCase { ecNormal, ecUpperCase };

namespace qv {

// The text with each letter a capital; the length stays.
QString WielkieLitery(const QString& Tekst);

struct KoloryPola {
    TColor Tlo = clWindow;
    TColor Czcionka = clWindowText;
    friend bool operator==(const KoloryPola&, const KoloryPola&) = default;
};

// The colours of a field by its requiredness: none (left alone) for a
// read-only field that is not required; the defaults without a
// requirement; light red while a required field is empty; grey on light
// grey for a forbidden one.
std::optional<KoloryPola> KoloryWymagalnosci(TOpcjaWymagalnosci Wymagalnosc, bool TylkoDoOdczytu, bool Pusto,
                                             const KoloryPola& Domyslne);

// The date picker that Ctrl+D opens in a field: gives the chosen date's
// text, or nothing when the user gave up. The window services install the
// calendar; until then Ctrl+D picks nothing. The picker is modal: a caller
// must check that its field still lives before using the answer.
using TWyborDaty = std::function<std::optional<QString>(TControl* Pole)>;
void UstawWyborDaty(TWyborDaty Wybor);
std::optional<QString> WybierzDatePola(TControl* Pole);

// A field with NoParentHint and no hint of its own shows no hint at all
// (not its parent's).
inline bool BezPodpowiedzi(bool NoParentHint, const QString& Hint) { return NoParentHint && Hint.isEmpty(); }

}  // namespace qv
