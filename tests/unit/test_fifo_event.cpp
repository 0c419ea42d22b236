// The in-tree event against Poco's FIFOEvent, whose place it takes where Poco cannot be
// had: each case runs the same listeners through both and the calls must come in the same
// order, with listeners added, removed, cleared, repeated, nested and throwing during a
// notification; and what Poco gives is checked outright in a few, so that both cannot
// drift together.
#include <gtest/gtest.h>

#include <Poco/Delegate.h>
#include <Poco/FIFOEvent.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofFifoEvent.h"

namespace {

using Log = std::vector<std::string>;

// The two kinds expose the same member names, so the templates below run identical code against
// either library. A kind needs an Event template and a delegate() that accepts both an object with
// a member function and a plain function pointer.
struct PocoKind {
    template <class T>
    using Event = Poco::FIFOEvent<T>;
    template <class... A>
    static auto delegate(A... a) {
        return Poco::delegate(a...);
    }
};

struct OwnKind {
    template <class T>
    using Event = ofFifoEvent<T>;
    template <class... A>
    static auto delegate(A... a) {
        return ofDelegate(a...);
    }
};

// Writes its name and the value, then runs its action, if any.
template <class K>
struct Listener {
    using Event = typename K::template Event<int>;
    Listener(Log& log, Event& event, std::string name) : log(log), event(event), name(std::move(name)) {}

    void onValue(const void*, int& v) {
        // Logged before the action runs, so the entry is there even if the action throws, and it
        // precedes whatever a nested notification logs.
        log.push_back(name + ":" + std::to_string(v));
        if (action) action();
    }
    // The slash tells this form apart from onValue's colon when both are registered for one
    // object.
    void onValueAlone(int& v) { log.push_back(name + "/" + std::to_string(v)); }

    void listen() { event += K::delegate(this, &Listener::onValue); }
    // A fresh delegate is built here, so removal works by matching target and method with a
    // registered one. It takes away one match per call, which the "added twice" case relies on.
    void stop() { event -= K::delegate(this, &Listener::onValue); }

    Log& log;
    Event& event;
    std::string name;
    std::function<void()> action;
};

// Plain functions have no object to carry the log, so they reach it through this pointer. It has
// to be set again for each run, because the log it points to is local to run().
Log* functionLog = nullptr;
void withSender(const void*, int& v) { functionLog->push_back("f1:" + std::to_string(v)); }
void withMutableSender(void*, int& v) { functionLog->push_back("f2:" + std::to_string(v)); }
void alone(int& v) { functionLog->push_back("f3:" + std::to_string(v)); }

// Three listeners a, b, c added in that order; `arrange` gives them actions; then
// `rounds` notifications of 1, 2, ...; an exception ends only its notification.
template <class K>
Log run(int rounds, const std::function<void(typename K::template Event<int>&, Listener<K>&,
                                             Listener<K>&, Listener<K>&, Log&)>& arrange) {
    // Declared first because the event's listeners write to it through references; it must outlive
    // them.
    Log log;
    typename K::template Event<int> event;
    Listener<K> a(log, event, "a"), b(log, event, "b"), c(log, event, "c");
    a.listen();
    b.listen();
    c.listen();
    // Runs once, before the first round, so an action set here stays in place for the later rounds
    // unless it guards itself with a flag.
    arrange(event, a, b, c, log);
    for (int round = 1; round <= rounds; round++) {
        int value = round;
        try {
            event.notify(nullptr, value);
        } catch (const std::runtime_error& e) {
            log.push_back(std::string("threw ") + e.what());
        }
        // The mark is added after a round that threw or reached nobody as well, so a disabled
        // event still yields "|" rather than an empty log.
        log.push_back("|");
    }
    return log;
}

// Each case once through Poco and once through the in-tree event.
template <class K>
Log runCase(const std::string& what) {
    using E = typename K::template Event<int>;
    using L = Listener<K>;
    auto once = [](bool& bDone, std::function<void()> f) {
        return [&bDone, f] {
            if (bDone) return;
            // Set before f() runs: in the nested case b is called again from inside its own action
            // and would otherwise notify without end. In the throwing case it lets round 2 pass
            // through b.
            bDone = true;
            f();
        };
    };
    static bool bDone;
    // The static flag keeps its value between calls, so without this reset a case run a second
    // time in the same process would skip its action.
    bDone = false;
    if (what == "in order") return run<K>(2, [](E&, L&, L&, L&, Log&) {});
    if (what == "one added during a notification is heard from the next")
        return run<K>(2, [&](E& e, L& a, L&, L&, Log& log) {
            // Static because the action runs during notify, after this arranging lambda has
            // returned; a local listener would be gone by then.
            static L* late;
            static L* lateStore = nullptr;
            // Frees the listener left by an earlier run of this case with the same K.
            delete lateStore;
            lateStore = late = new L(log, e, "late");
            a.action = once(bDone, [] { late->listen(); });
        });
    if (what == "a later one removed during a notification misses it")
        return run<K>(2, [&](E&, L& a, L&, L& c, Log&) { a.action = once(bDone, [&c] { c.stop(); }); });
    if (what == "an earlier one removed during a notification is gone from the next")
        return run<K>(2, [&](E&, L& a, L&, L& c, Log&) { c.action = once(bDone, [&a] { a.stop(); }); });
    // b has logged already when it leaves, and c keeps its turn: "a:1 b:1 c:1 | a:2 c:2 | ".
    if (what == "one removing itself")
        return run<K>(2, [&](E&, L&, L& b, L&, Log&) { b.action = once(bDone, [&b] { b.stop(); }); });
    if (what == "removed and added again during a notification")
        return run<K>(2, [&](E&, L& a, L&, L& c, Log&) {
            // Adding c again creates a new registration, which the running notification does not
            // see, while the old one is already disabled: "a:1 b:1 | a:2 b:2 c:2 | ".
            a.action = once(bDone, [&c] {
                c.stop();
                c.listen();
            });
        });
    if (what == "added twice, removed once")
        return run<K>(2, [&](E&, L& a, L&, L&, Log&) {
            // The list is now a, b, c, a. Stopping once drops the first a, so the one at the end
            // still gets its turn: "a:1 b:1 c:1 a:1 | b:2 c:2 a:2 | ".
            a.listen();
            a.action = once(bDone, [&a] { a.stop(); });
        });
    if (what == "cleared during a notification")
        return run<K>(2, [&](E& e, L& a, L&, L&, Log&) { a.action = once(bDone, [&e] { e.clear(); }); });
    if (what == "a notification inside a notification")
        return run<K>(1, [&](E& e, L&, L& b, L&, Log&) {
            b.action = once(bDone, [&e] {
                // A separate variable, so the outer notification still hands 1 to c after the
                // inner one has passed 10 to all three.
                int inner = 10;
                e.notify(nullptr, inner);
            });
        });
    if (what == "a throwing listener ends its notification")
        return run<K>(2, [&](E&, L&, L& b, L&, Log&) {
            b.action = once(bDone, [] { throw std::runtime_error("b"); });
        });
    if (what == "disabled")
        return run<K>(1, [&](E& e, L&, L&, L&, Log&) { e.disable(); });
    // Whether the event is enabled is checked when a notification starts, so round 1 finishes and
    // round 2 reaches nobody: "a:1 b:1 c:1 | | ".
    if (what == "disabled by a listener during a notification")
        return run<K>(2, [&](E& e, L& a, L&, L&, Log&) { a.action = [&e] { e.disable(); }; });
    if (what == "disabled and enabled again")
        return run<K>(1, [&](E& e, L&, L&, L&, Log&) {
            e.disable();
            e.enable();
        });
    if (what == "removing one never added")
        return run<K>(1, [&](E& e, L&, L&, L&, Log& log) {
            static L* stranger;
            static L* strangerStore = nullptr;
            delete strangerStore;
            strangerStore = stranger = new L(log, e, "stranger");
            stranger->stop();
        });
    if (what == "both member forms and the plain functions")
        return run<K>(1, [&](E& e, L& a, L&, L&, Log& log) {
            functionLog = &log;
            // The additions follow a, b and c, and f2 is removed before the notification: "a:1 b:1
            // c:1 a/1 f1:1 f3:1 | ".
            e += K::delegate(&a, &L::onValueAlone);
            e += K::delegate(&withSender);
            e += K::delegate(&withMutableSender);
            e += K::delegate(&alone);
            e -= K::delegate(&withMutableSender);
        });
    ADD_FAILURE() << "no case " << what;
    return {};
}

// These strings must equal the ones runCase compares with, character for character; a new case
// needs an entry in both places.
const char* const kCases[] = {"in order",
                              "one added during a notification is heard from the next",
                              "a later one removed during a notification misses it",
                              "an earlier one removed during a notification is gone from the next",
                              "one removing itself",
                              "removed and added again during a notification",
                              "added twice, removed once",
                              "cleared during a notification",
                              "a notification inside a notification",
                              "a throwing listener ends its notification",
                              "disabled",
                              "disabled by a listener during a notification",
                              "disabled and enabled again",
                              "removing one never added",
                              "both member forms and the plain functions"};

std::string joined(const Log& log) {
    std::string s;
    // The space also follows the last entry, which is why the expected strings below end in "| ".
    for (const std::string& line : log) s += line + " ";
    return s;
}

TEST(FifoEvent, CallsTheListenersInPocosOrderWhateverTheyDoMeanwhile) {
    for (const char* what : kCases) {
        const Log poco = runCase<PocoKind>(what);
        const Log own = runCase<OwnKind>(what);
        // Since a round leaves at least its mark, an empty log means no case matched the name; two
        // empty logs would otherwise compare equal.
        EXPECT_FALSE(poco.empty()) << what;
        EXPECT_EQ(joined(own), joined(poco)) << what;
    }
}

// What Poco gives, outright, for the cases that say the most.
TEST(FifoEvent, TheOrderIsTheOneTheInterfaceSays) {
    const struct {
        const char* what;
        const char* log;
    } expected[] = {
        {"one added during a notification is heard from the next", "a:1 b:1 c:1 | a:2 b:2 c:2 late:2 | "},
        {"a later one removed during a notification misses it", "a:1 b:1 | a:2 b:2 | "},
        {"cleared during a notification", "a:1 | | "},
        {"a throwing listener ends its notification", "a:1 b:1 threw b | a:2 b:2 c:2 | "},
        {"a notification inside a notification", "a:1 b:1 a:10 b:10 c:10 c:1 | "},
    };
    // Checks the in-tree event alone; the comparison in the test above ties Poco to the same
    // strings.
    for (const auto& e : expected) EXPECT_EQ(joined(runCase<OwnKind>(e.what)), e.log) << e.what;
}

}  // namespace
