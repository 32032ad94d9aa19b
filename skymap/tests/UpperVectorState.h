#pragma once
// Whether the upper halves of the vector registers are in use: something
// x86 processors with AVX can show (XGETBV 1, XINUSE bit 2) and others
// cannot.

// True on a processor that can show it.
bool canSeeUpperState();
// Only asked where canSeeUpperState() is true.
bool upperStateInUse();
