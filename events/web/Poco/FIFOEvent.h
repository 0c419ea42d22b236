// Where Poco cannot be had (the web build puts this folder first on the include path):
// Poco::FIFOEvent is the in-tree event of the same interface and order, so that the
// runtime's events and a sketch's own listeners build unchanged.
#pragma once

#include "ofFifoEvent.h"

namespace Poco {

template <class TArgs>
using FIFOEvent = ofFifoEvent<TArgs>;

}  // namespace Poco
