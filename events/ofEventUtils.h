// ofEvent: an event over one argument record type, notified synchronously.
//
// Listeners are added and removed with Poco's own interface, for example
//     ofEvents.keyPressed += Poco::delegate(&listener, &Listener::onKey);
// and are called in the order they were added, each with the same record by reference.
#pragma once

#include <Poco/FIFOEvent.h>

template <class ArgumentsType>
class ofEvent : public Poco::FIFOEvent<ArgumentsType> {
public:
    virtual ~ofEvent() {}
};
