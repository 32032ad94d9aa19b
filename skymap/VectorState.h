#pragma once
// Qt's raster painting runs AVX code where the CPU has it and returns with
// the upper halves of the vector registers in use. Our code is built for
// baseline x86-64, in legacy SSE, and each SSE instruction then pays a
// penalty until the state is cleared: the redraw's conversions after the
// beam's ellipse ran three times slower. The canvas clears it after each
// painting call, and the redraw on entry, after the windows' painting.

namespace skymap {

// vzeroupper on a CPU with AVX; nothing on one without.
void clearUpperVectorState();

}  // namespace skymap
