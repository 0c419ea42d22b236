// Where Poco cannot be had: Poco::delegate makes the in-tree event's delegates, in the
// forms a sketch writes (a member taking (const void*, Args&) or (Args&), a plain
// function). Expiring delegates are not offered.
#pragma once

#include "ofFifoEvent.h"

namespace Poco {

template <class... Pointers>
auto delegate(Pointers... pointers) -> decltype(ofDelegate(pointers...)) {
    return ofDelegate(pointers...);
}

}  // namespace Poco
