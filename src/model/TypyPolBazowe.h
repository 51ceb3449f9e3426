// The object model's value types and the routines they rest on, in one include.
#pragma once

#include "JadroKlas.h"
#include "KlasyModelu.h"
#include "KodowanieTekstu.h"
#include "KontekstyDanych.h"
#include "Obiekt.h"
#include "ObiektBazowy.h"
#include "ObiektyTS.h"
#include "Parametry.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaObiektowe.h"
#include "PolaTekstowe.h"
#include "Pole.h"
#include "PorownanieTekstow.h"
#include "QVException.h"
#include "WartosciWgMaski.h"
