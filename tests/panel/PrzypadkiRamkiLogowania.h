// The clicks of the SFTP login frame's boxes, shared by the rule's test and
// the frame's: from a state the frame can show, the user toggles one box;
// the boxes, page and SSH controls that follow.
#pragma once

#include "LogikaEdycjiKonfig.h"

namespace qv::test {

struct KlikRamkiLogowania {
    const char* opis;
    TZaznaczeniaLogowania przed;
    TPrzelacznikLogowania klikniety;
    TZaznaczeniaLogowania po;
    TWygladLogowania wyglad;
};

inline constexpr TZaznaczeniaLogowania Z(bool sftp, bool ftps, bool klucz) { return {sftp, ftps, klucz}; }

using P = TPrzelacznikLogowania;
using S = TStronaLogowania;

// wyglad: page, SSH host key editable, key path editable, key path
// required, key password editable.
inline const KlikRamkiLogowania KlikiRamkiLogowania[] = {
    {"SFTP on", Z(0, 0, 0), P::Sftp, Z(1, 0, 0), {S::Sftp, true, false, false, false}},
    {"SFTP on clears FTPS", Z(0, 1, 0), P::Sftp, Z(1, 0, 0), {S::Sftp, true, false, false, false}},
    {"FTPS on clears SFTP", Z(1, 0, 0), P::Ftps, Z(0, 1, 0), {S::Ftps, false, false, false, false}},
    {"FTPS on clears SFTP and its key", Z(1, 0, 1), P::Ftps, Z(0, 1, 0), {S::Ftps, false, false, false, false}},
    {"key on with SFTP", Z(1, 0, 0), P::KluczPrywatny, Z(1, 0, 1), {S::Sftp, true, true, true, true}},
    {"key off with SFTP", Z(1, 0, 1), P::KluczPrywatny, Z(1, 0, 0), {S::Sftp, true, false, false, false}},
    {"SFTP off takes the key off", Z(1, 0, 1), P::Sftp, Z(0, 0, 0), {S::Ftp, false, false, false, false}},
    {"FTPS off", Z(0, 1, 0), P::Ftps, Z(0, 0, 0), {S::Ftp, false, false, false, false}},
    // A stored key choice without SFTP is kept until SFTP comes on.
    {"SFTP on over a stored key", Z(0, 0, 1), P::Sftp, Z(1, 0, 1), {S::Sftp, true, true, true, true}},
    {"FTPS on over a stored key", Z(0, 0, 1), P::Ftps, Z(0, 1, 1), {S::Ftps, false, false, false, false}},
};

}  // namespace qv::test
