// Core events whose listeners change while a notification runs, or throw: what Poco's
// FIFOEvent gives, seen through the window's callbacks. Each notification works on a copy
// of the listener list taken before the first listener runs, so a listener added during
// it is heard from the next one; removing a listener disables it at once, so one removed
// before its turn is skipped already. An exception leaves the callback unchanged and ends
// that notification; the next one reaches every listener again.
#include <GL/glut.h>
#include <Poco/Delegate.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using Log = std::vector<std::string>;

// Writes its name and the key to the shared log, then runs its action, if any.
struct Listener {
    Listener(Log& log, std::string name) : log(log), name(std::move(name)) {}

    void onKey(const void*, ofKeyEventArgs& args) {
        log.push_back(name + ":" + std::to_string(args.key));
        if (action) action();
    }

    void listen() { ofEvents.keyPressed += Poco::delegate(this, &Listener::onKey); }
    void stopListening() { ofEvents.keyPressed -= Poco::delegate(this, &Listener::onKey); }

    Log& log;
    std::string name;
    std::function<void()> action;
};

class EventsChange : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        openWindow();
        runApp(new ofBaseApp);
    }

    // One key press through GLUT's callback: the hook, then the keyPressed event.
    void press(unsigned char key) { fake::callbacks().keyboard(key, 0, 0); }

    Log log;
};

TEST_F(EventsChange, ListenersAddedDuringANotificationAreHeardFromTheNext) {
    Listener a(log, "a"), b(log, "b"), c(log, "c");
    bool added = false;
    a.action = [&] {
        if (added) return;
        added = true;
        c.listen();
        a.listen();  // itself, a second time
    };
    a.listen();
    b.listen();

    press('1');
    EXPECT_EQ(log, (Log{"a:49", "b:49"}));
    log.clear();
    press('2');
    EXPECT_EQ(log, (Log{"a:50", "b:50", "c:50", "a:50"}));
}

TEST_F(EventsChange, AListenerRemovedBeforeItsTurnMissesTheCurrentNotification) {
    Listener before(log, "before"), remover(log, "remover"), after(log, "after"),
        last(log, "last");
    remover.action = [&] {
        before.stopListening();
        after.stopListening();
    };
    for (Listener* l : {&before, &remover, &after, &last}) l->listen();

    press('1');
    // `before` had its turn already; `after` is disabled before it comes.
    EXPECT_EQ(log, (Log{"before:49", "remover:49", "last:49"}));
    log.clear();
    press('2');
    EXPECT_EQ(log, (Log{"remover:50", "last:50"}));
}

TEST_F(EventsChange, AListenerThatRemovesAndDeletesItselfLeavesTheOthersIntact) {
    Listener first(log, "first"), last(log, "last");
    auto* oneShot = new Listener(log, "oneShot");
    // The notification's copy of the list keeps the delegate alive; the listener object
    // itself, this action included, is gone when its call returns.
    oneShot->action = [oneShot] {
        Log& log = oneShot->log;
        oneShot->stopListening();
        delete oneShot;
        log.push_back("deleted");
    };
    first.listen();
    oneShot->listen();
    last.listen();

    press('1');
    EXPECT_EQ(log, (Log{"first:49", "oneShot:49", "deleted", "last:49"}));
    log.clear();
    press('2');
    EXPECT_EQ(log, (Log{"first:50", "last:50"}));
}

TEST_F(EventsChange, AListenerMayNotifyItsOwnEventAgain) {
    Listener outer(log, "outer"), next(log, "next");
    int depth = 0;
    outer.action = [&] {
        if (depth++ == 0) press('2');
    };
    outer.listen();
    next.listen();

    press('1');
    // The record is the callback's own static one, so the inner press overwrote the key
    // before the outer notification reached `next`.
    EXPECT_EQ(log, (Log{"outer:49", "outer:50", "next:50", "next:50"}));
}

// What a listener throws, to tell it from anything the runtime or Poco might throw.
struct ListenerFault {
    int code;
};

struct Thrower {
    Log& log;
    int throwsLeft = 1;

    void record(const char* what) {
        log.push_back(what);
        if (throwsLeft > 0) {
            throwsLeft--;
            throw ListenerFault{42};
        }
    }
    void onVoid(const void*, ofEventArgs&) { record("thrower"); }
    void onResize(const void*, ofResizeEventArgs&) { record("thrower"); }
    void onKey(const void*, ofKeyEventArgs&) { record("thrower"); }
    void onMouse(const void*, ofMouseEventArgs&) { record("thrower"); }
};

struct Witness {
    Log& log;
    std::string name;
    void onVoid(const void*, ofEventArgs&) { log.push_back(name); }
    void onResize(const void*, ofResizeEventArgs&) { log.push_back(name); }
    void onKey(const void*, ofKeyEventArgs&) { log.push_back(name); }
    void onMouse(const void*, ofMouseEventArgs&) { log.push_back(name); }
};

// Adds before, thrower, after to one event, in that order.
template <class Args>
void listenInOrder(ofEvent<Args>& event, Witness& before, Thrower& thrower, Witness& after,
                   void (Witness::*w)(const void*, Args&), void (Thrower::*t)(const void*, Args&)) {
    event += Poco::delegate(&before, w);
    event += Poco::delegate(&thrower, t);
    event += Poco::delegate(&after, w);
}

struct ThrowCase {
    const char* event;
    std::function<void(Witness&, Thrower&, Witness&)> listen;
    std::function<void()> callback;  // the GLUT callback that notifies the event
};

TEST_F(EventsChange, AThrowingListenerEndsItsNotificationAndTheExceptionPassesThrough) {
    frame();  // mouse input counts from the first frame on
    const std::vector<ThrowCase> cases = {
        {"update",
         [](Witness& b, Thrower& t, Witness& a) {
             listenInOrder(ofEvents.update, b, t, a, &Witness::onVoid, &Thrower::onVoid);
         },
         [] { fake::callbacks().idle(); }},
        {"draw",
         [](Witness& b, Thrower& t, Witness& a) {
             listenInOrder(ofEvents.draw, b, t, a, &Witness::onVoid, &Thrower::onVoid);
         },
         [] { fake::callbacks().display(); }},
        {"windowResized",
         [](Witness& b, Thrower& t, Witness& a) {
             listenInOrder(ofEvents.windowResized, b, t, a, &Witness::onResize,
                           &Thrower::onResize);
         },
         [] { fake::callbacks().reshape(640, 480); }},
        {"keyPressed",
         [](Witness& b, Thrower& t, Witness& a) {
             listenInOrder(ofEvents.keyPressed, b, t, a, &Witness::onKey, &Thrower::onKey);
         },
         [] { fake::callbacks().special(GLUT_KEY_F1, 0, 0); }},
        {"mousePressed",
         [](Witness& b, Thrower& t, Witness& a) {
             listenInOrder(ofEvents.mousePressed, b, t, a, &Witness::onMouse,
                           &Thrower::onMouse);
         },
         [] { fake::callbacks().mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 6); }},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.event);
        clearListeners();
        log.clear();
        Witness before{log, "before"}, after{log, "after"};
        Thrower thrower{log};
        c.listen(before, thrower, after);

        try {
            c.callback();
            ADD_FAILURE() << "nothing was thrown";
        } catch (const ListenerFault& fault) {
            EXPECT_EQ(fault.code, 42);
        }
        EXPECT_EQ(log, (Log{"before", "thrower"}));

        log.clear();
        c.callback();
        EXPECT_EQ(log, (Log{"before", "thrower", "after"}));
    }
}

// The frame the exception cut short is not counted; the next one is drawn and counted.
TEST_F(EventsChange, AFrameCutShortByAThrowingDrawListenerIsNotCounted) {
    Thrower thrower{log, 0};
    ofEvents.draw += Poco::delegate(&thrower, &Thrower::onVoid);
    frame();
    fake::callbacks().idle();
    thrower.throwsLeft = 1;
    EXPECT_THROW(fake::callbacks().display(), ListenerFault);
    EXPECT_EQ(runnerWindow()->getFrameNum(), 1);
    EXPECT_EQ(fake::count("glutSwapBuffers"), 1u);

    frame();
    EXPECT_EQ(runnerWindow()->getFrameNum(), 2);
    EXPECT_EQ(fake::count("glutSwapBuffers"), 2u);
}

}  // namespace
