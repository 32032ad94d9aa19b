#pragma once

#include <QImage>

// The LNA's band-pass response as a 100 x 100 one-bit picture, black on
// white, its lower corners labelled with the band edges in MHz.
QImage FilterPicture();
