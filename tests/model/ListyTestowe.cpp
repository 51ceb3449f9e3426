/*
 * Gives TTestListy its one class definition, built from the header's field table.
 */
#include "ListyTestowe.h"

QV_DEFINICJA_KLASY(TTestListy, "Testy", QV_TABELA_POL(TTestListy_POLA));
