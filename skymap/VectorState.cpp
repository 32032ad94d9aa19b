#include "skymap/VectorState.h"

namespace skymap {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Only this function is built for AVX, and only a CPU with AVX calls it.
__attribute__((target("avx"))) void zeroUpper()
{
    __builtin_ia32_vzeroupper();
}

}  // namespace

void clearUpperVectorState()
{
    if (__builtin_cpu_supports("avx")) zeroUpper();
}

#else

void clearUpperVectorState() {}

#endif

}  // namespace skymap
