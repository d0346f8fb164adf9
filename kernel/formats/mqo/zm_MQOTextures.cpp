// The Metasequoia reader's texture targets. Until the texture shapes join
// the kernel the reader fills shapes only.
#include "kernel/formats/mqo/zm_MQOParser.h"

void zm_MQOParser::deliverTextures() {}
