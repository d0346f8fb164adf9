/*
 * Anchors the abstract shape interface by defining its virtual destructor out of line.
 */
#include "kernel/shapes/zm_ParserData.h"

zm_ParserData::~zm_ParserData() = default;
