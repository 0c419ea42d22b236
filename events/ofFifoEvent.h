// ofFifoEvent: an event of the same interface and order as Poco's FIFOEvent, in a header of
// its own, for a build where Poco cannot be had (a web page). Listeners are called in the
// order they were added, each with the same record by reference; a notification works on
// the listeners there as it starts, so one added during it is heard from the next; one
// removed (or cleared) is skipped at once, even by a notification under way; an exception
// from a listener ends that notification and passes through. A listener may be added more
// than once and is called as often; a removal takes the oldest of its copies.
//
// A delegate is made with ofDelegate(object, &Class::method), the method taking
// (const void* sender, Args&) or (Args&), or ofDelegate(function) for a plain function
// taking (const void*, Args&), (void*, Args&) or (Args&). Notifying allocates nothing;
// adding a listener may. One thread: a page has only the one.
#pragma once

#include <string.h>

#include <vector>

template <class TArgs>
class ofEventDelegate {
public:
    void notify(const void* sender, TArgs& args) const { call(*this, sender, args); }

    bool operator==(const ofEventDelegate& o) const {
        return call == o.call && object == o.object && memcmp(method, o.method, sizeof method) == 0;
    }

    // What the factories fill in: the receiver, the pointer to what is called (a member
    // or a plain function, kept as its bytes), and the one function that knows its type.
    using Call = void (*)(const ofEventDelegate&, const void*, TArgs&);
    template <class Pointer>
    static ofEventDelegate make(void* object, Pointer pointer, Call call) {
        static_assert(sizeof(Pointer) <= sizeof(ofEventDelegate().method),
                      "a pointer to a member fits the delegate");
        ofEventDelegate d;
        d.object = object;
        memcpy(d.method, &pointer, sizeof pointer);
        d.call = call;
        return d;
    }
    template <class Pointer>
    Pointer pointer() const {
        Pointer p;
        memcpy(&p, method, sizeof p);
        return p;
    }

    void* object = nullptr;
    alignas(void*) unsigned char method[4 * sizeof(void*)] = {};
    Call call = nullptr;
};

template <class TObj, class TArgs>
ofEventDelegate<TArgs> ofDelegate(TObj* object, void (TObj::*method)(const void*, TArgs&)) {
    using Method = void (TObj::*)(const void*, TArgs&);
    return ofEventDelegate<TArgs>::make(object, method, [](const ofEventDelegate<TArgs>& d,
                                                           const void* sender, TArgs& args) {
        (static_cast<TObj*>(d.object)->*d.template pointer<Method>())(sender, args);
    });
}

template <class TObj, class TArgs>
ofEventDelegate<TArgs> ofDelegate(TObj* object, void (TObj::*method)(TArgs&)) {
    using Method = void (TObj::*)(TArgs&);
    return ofEventDelegate<TArgs>::make(
        object, method, [](const ofEventDelegate<TArgs>& d, const void*, TArgs& args) {
            (static_cast<TObj*>(d.object)->*d.template pointer<Method>())(args);
        });
}

template <class TArgs>
ofEventDelegate<TArgs> ofDelegate(void (*function)(const void*, TArgs&)) {
    using Function = void (*)(const void*, TArgs&);
    return ofEventDelegate<TArgs>::make(
        nullptr, function, [](const ofEventDelegate<TArgs>& d, const void* sender, TArgs& args) {
            d.template pointer<Function>()(sender, args);
        });
}

template <class TArgs>
ofEventDelegate<TArgs> ofDelegate(void (*function)(void*, TArgs&)) {
    using Function = void (*)(void*, TArgs&);
    return ofEventDelegate<TArgs>::make(
        nullptr, function, [](const ofEventDelegate<TArgs>& d, const void* sender, TArgs& args) {
            d.template pointer<Function>()(const_cast<void*>(sender), args);
        });
}

template <class TArgs>
ofEventDelegate<TArgs> ofDelegate(void (*function)(TArgs&)) {
    using Function = void (*)(TArgs&);
    return ofEventDelegate<TArgs>::make(
        nullptr, function, [](const ofEventDelegate<TArgs>& d, const void*, TArgs& args) {
            d.template pointer<Function>()(args);
        });
}

template <class TArgs>
class ofFifoEvent {
public:
    ofFifoEvent() = default;
    // An event is its listeners' place: not copied.
    ofFifoEvent(const ofFifoEvent&) = delete;
    ofFifoEvent& operator=(const ofFifoEvent&) = delete;
    virtual ~ofFifoEvent() = default;

    void operator+=(const ofEventDelegate<TArgs>& d) {
        compact();
        listeners.push_back({d, true});
    }

    void operator-=(const ofEventDelegate<TArgs>& d) {
        for (Listener& l : listeners)
            if (l.bOn && l.delegate == d) {
                l.bOn = false;
                break;
            }
        compact();
    }

    // The listeners there as it starts, in order, those removed meanwhile skipped. The
    // removed stay in place while any notification runs, so that the count taken at the
    // start still names the same ones.
    void notify(const void* sender, TArgs& args) {
        if (!bEnabled) return;
        const size_t n = listeners.size();
        Running running(*this);
        for (size_t i = 0; i < n; i++) {
            if (!listeners[i].bOn) continue;
            // A copy: the listener may add others, and the list move, while it runs.
            const ofEventDelegate<TArgs> d = listeners[i].delegate;
            d.notify(sender, args);
        }
    }

    void enable() { bEnabled = true; }
    void disable() { bEnabled = false; }
    bool isEnabled() const { return bEnabled; }

    void clear() {
        for (Listener& l : listeners) l.bOn = false;
        compact();
    }

    bool empty() const {
        for (const Listener& l : listeners)
            if (l.bOn) return false;
        return true;
    }
    bool hasDelegates() const { return !empty(); }

private:
    struct Listener {
        ofEventDelegate<TArgs> delegate;
        bool bOn;
    };

    // Counts the notifications under way, however they end.
    struct Running {
        explicit Running(ofFifoEvent& e) : e(e) { e.nRunning++; }
        ~Running() {
            if (--e.nRunning == 0) e.compact();
        }
        ofFifoEvent& e;
    };

    // The removed go once no notification counts on their places.
    void compact() {
        if (nRunning > 0) return;
        size_t kept = 0;
        for (size_t i = 0; i < listeners.size(); i++)
            if (listeners[i].bOn) listeners[kept++] = listeners[i];
        listeners.resize(kept);
    }

    std::vector<Listener> listeners;
    int nRunning = 0;
    bool bEnabled = true;
};
