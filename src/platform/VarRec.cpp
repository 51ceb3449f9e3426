/*
 * Sorts out the kinds that carry text and reads a variant element, giving a shared Empty value
 * where none is held.
 */
#include "VarRec.h"

bool TVarRec::IsTextKind() const
{
    switch (FKind) {
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString:
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
    case vtUnicodeString: return true;
    default: return false;
    }
}

const Variant& TVarRec::AsVariant() const
{
    static const Variant empty;
    return FVariant ? *FVariant : empty;
}
