// The VESA card DOSBox emulates, for the modes the game will find there.
#pragma once

#include "platform/table_vesa_bios.h"

namespace gk {

// The card DOSBox emulates by default (an S3 Trio64), so that the Mapper
// offers the modes the game will find when it runs in DOSBox.
VesaCard DosBoxS3Card();

}  // namespace gk
