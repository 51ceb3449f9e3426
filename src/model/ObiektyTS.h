// Objects guarded by a lock: TObiektTS by its own re-entrant lock, and
// TObiektITS by the lock of the object that holds it, so that a tree hanging
// under one TObiektTS is guarded by one lock.
#pragma once

#include "Obiekt.h"

#include <mutex>

class TObiektTS : public TObiekt {
    QV_KLASA(TObiektTS, TObiekt)
public:
    const TObiektBazowy* ObiektBlokady() const override { return this; }
    // A failure of the lock itself becomes "<class> -> <message>".
    void ZablokujObiekt() const override;
    void OdblokujObiekt() const override;
    bool SprobujZablokowacObiekt() const override;
    int64_t ZajmowanaPamiec() const override;

private:
    // A member, so it exists before initial values are filled in and after
    // the data are cleared on free.
    mutable std::recursive_mutex FSekcjaObiektu;
};

class TObiektITS : public TObiekt {
    QV_KLASA(TObiektITS, TObiekt)
public:
    // The parent's lock, found again at every call; none without a parent.
    const TObiektBazowy* ObiektBlokady() const override;
    void ZablokujObiekt() const override;
    void OdblokujObiekt() const override;
    bool SprobujZablokowacObiekt() const override;
};
