// The solid tests' small bodies, shared rather than copied.
#include "kernel/solid/zm_SolidFixtures_support.cpp"
