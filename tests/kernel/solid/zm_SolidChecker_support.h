#pragma once

#include <string>

#include "kernel/solid/zm_Operation.h"

// Everything a successful operator must leave true of a solid, as a list of
// findings (empty when sound): the store's own checks (which also report to
// the error log); every link leads to a live element; every half is its
// edge's left or right half, its next starts where its mate starts, and its
// ring closes; a half with a loop lies in its loop's ring, and no loop lies
// on both sides of an edge; the draw lists hold exactly the live vertices, edges and
// loops, each once.
std::string zm_CheckSolid(const zm_Operation& solid);

// Every vertex's walk (getAllHOnV) meets every live half that starts at it,
// as a list of findings (empty when so). Holds for what the operators make
// from one-fan vertices; not for an unchecked face soup.
std::string zm_CheckWalks(const zm_Operation& solid);

// The genus G of the Euler-Poincare formula fans - edges + rings =
// 2 (parts - G), where fans are the cycles of mate-then-next among the
// halves, rings the cycles of next, parts the connected components, and an
// isolated vertex counts as one fan, one ring and one part. -1 when G is not
// a whole number of at least 0 (a broken structure).
int zm_SolidGenus(const zm_Operation& solid);
