/*
 * Checks AVX and that CPUID leaf 0xd, sub-leaf 1, sets EAX bit 2, meaning XGETBV with ECX 1 is
 * available.
 */
#include "UpperVectorState.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>

bool canSeeUpperState()
{
    unsigned a, b, c, d;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xd, 1, &a, &b, &c, &d) && (a & 4u);
}

__attribute__((target("xsave"))) bool upperStateInUse()
{
    return (__builtin_ia32_xgetbv(1) & 4u) != 0;
}

#else

bool canSeeUpperState()
{
    return false;
}

bool upperStateInUse()
{
    return false;
}

#endif
