// The overlay object through which model objects reach the window that made
// them: a window makes one on first need (itself the host) and parents its
// editing objects to it, so that code holding only a model object can find
// the window's host access.
#pragma once

#include "ObslugaInterfejsow.h"
#include "Parametry.h"

class TNakladkaObiekt : public TQVParamBazowy {
    QV_KLASA(TNakladkaObiekt, TQVParamBazowy)
public:
    // A new overlay without a parent object, kept by its host; freed with
    // Free() by the host before the host goes.
    static TNakladkaObiekt* Create(TObject* p_QVDostep);
    // The host's IQVDostep, or none when the host has no such interface;
    // an overlay made without a host fails the assertion "Brak uchwytu do
    // QVDostep".
    std::shared_ptr<IQVDostep> QVDostep() const;
    TObject* Host() const { return FQVDostep; }

private:
    TObject* FQVDostep = nullptr;
};
