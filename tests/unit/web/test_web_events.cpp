// The core events built as the web build builds them, on the in-tree event where Poco
// cannot be had: a sketch's listeners in Poco's own form compile unchanged and hear the
// events in the order they were added, a removal taking effect at once.
#include <gtest/gtest.h>

#include <Poco/Delegate.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ofEvents.h"
#include "ofFifoEvent.h"

namespace {

static_assert(std::is_base_of<ofFifoEvent<ofKeyEventArgs>, ofEvent<ofKeyEventArgs>>::value,
              "the core events are the in-tree event here");

struct Sketchy {
    explicit Sketchy(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void onKey(const void*, ofKeyEventArgs& args) { log.push_back(name + std::to_string(args.key)); }
    void onMouse(ofMouseEventArgs& args) { log.push_back(name + "@" + std::to_string(args.x)); }
    std::vector<std::string>& log;
    std::string name;
};

TEST(WebEvents, ASketchsPocoListenersHearTheCoreEventsInOrder) {
    std::vector<std::string> log;
    Sketchy first(log, "a"), second(log, "b");
    ofEvents.keyPressed += Poco::delegate(&first, &Sketchy::onKey);
    ofEvents.keyPressed += Poco::delegate(&second, &Sketchy::onKey);
    ofEvents.mouseMoved += Poco::delegate(&second, &Sketchy::onMouse);
    ofKeyEventArgs key{27};
    ofEvents.keyPressed.notify(nullptr, key);
    ofEvents.keyPressed -= Poco::delegate(&first, &Sketchy::onKey);
    ofEvents.keyPressed.notify(nullptr, key);
    ofMouseEventArgs mouse{5, 6, 0};
    ofEvents.mouseMoved.notify(nullptr, mouse);
    ofEvents.keyPressed.clear();
    ofEvents.mouseMoved.clear();
    ofEvents.keyPressed.notify(nullptr, key);
    EXPECT_EQ(log, (std::vector<std::string>{"a27", "b27", "b27", "b@5"}));
}

}  // namespace
