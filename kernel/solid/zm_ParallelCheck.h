#pragma once

#include "kernel/solid/zm_DataBase.h"

// What store.checkAll() answers, with the same reports, in about half the
// time for a large store. The check of a sound store reads every element and
// reports nothing, so two threads first look through halves of each element
// table for an element its Check would refuse, without reporting; only when
// one is found (or the store is small) does checkAll itself run, alone, to
// make the reports in their usual order.
//
// Pre: no other thread changes the store meanwhile.
bool zm_CheckAllInParallel(const zm_DataBase& store);
