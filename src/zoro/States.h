#pragma once
// The engine's machine of named states. At most one state is current (entered
// with `set`); any number may be enabled beside it; entered and enabled states
// together form the active list, in the order they became active. From its
// construction to its `destroy` the machine hears the core's engine events and
// forwards the frame update, the render phases and every input and window
// event to each active state, in list order.
//
// Hooks may change the machine while it forwards (`set` from a hook is how a
// screen changes): each forward walks the states that were active when the
// event arrived and still are, once per listing, so a state entered or enabled
// by a hook first hears the next event, and none is skipped or called twice
// because of such a change. (Walking the live list by index instead would
// skip the state behind one that leaves, and hand a screen the very click
// that opened it.) A state's `active` says whether it is still listed: a
// state both entered and enabled stays active until both are undone.
//
// A machine must be owned by a std::shared_ptr (its states refer back to it).

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/State.h"
#include "zoro_support/ID.h"

namespace zoro {

class States final : public Objects {
    BASE_REFLECTED(States)
public:
    // The record's `name`; a missing or empty name gives a new unique id.
    explicit States(const base::Dynamic& options = {});
    // Unbinds from the core if `destroy` has not.
    ~States() override;
    States(const States&) = delete;
    States& operator=(const States&) = delete;

    std::vector<std::shared_ptr<State>> active_states;
    std::shared_ptr<State> current_state;

    std::size_t active_count() const { return active_states.size(); }
    std::size_t state_count() const { return states_.size(); }
    // The registered state of that name, or null.
    std::shared_ptr<State> get(const std::string& name) const;

    // Registers the state under its name (replacing silently), tells it
    // `onadded`, and runs its `init` when the engine is already initialised.
    std::shared_ptr<State> add(const std::shared_ptr<State>& state);
    // Leaves the state if entered, disables it if enabled, tells it
    // `onremoved` and unregisters it; null for an unknown name.
    std::shared_ptr<State> remove(const std::string& name, const base::Dynamic& leave_with = {});
    // Removes the state, then tells it `ondestroy`.
    void kill(const std::string& name);
    bool enabled(const std::string& name) const;
    // Makes the state active beside the current one (listed once more on each call).
    void enable(const std::string& name, const base::Dynamic& enable_with = {});
    // Undoes one `enable`; an entered state stays entered.
    void disable(const std::string& name, const base::Dynamic& disable_with = {});
    // `onenter` runs before the state is listed.
    void enter(const std::shared_ptr<State>& state, const base::Dynamic& enter_with = {});
    // `onleave` runs after the state is out of the list.
    void leave(const std::shared_ptr<State>& state, const base::Dynamic& leave_with = {});
    // Leaves the current state (if any) and enters the named one (if registered).
    void set(const std::string& name, const base::Dynamic& enter_with = {}, const base::Dynamic& leave_with = {});
    // Destroys every state and unbinds from the core; a second call does nothing more.
    void destroy();
    // `onreset` of every active state.
    void reset();
    void update(double dt);

    // ---- the core's engine events ----
    void init(const base::Dynamic& event);
    void ondestroy(const base::Dynamic& event);
    void render(const base::Dynamic& event);
    void prerender(const base::Dynamic& event);
    void postrender(const base::Dynamic& event);
    void keydown(const base::Dynamic& event);
    void keyup(const base::Dynamic& event);
    void textinput(const base::Dynamic& event);
    void inputup(const base::Dynamic& event);
    void inputdown(const base::Dynamic& event);
    void mousedown(const base::Dynamic& event);
    void mousewheel(const base::Dynamic& event);
    void mouseup(const base::Dynamic& event);
    void mousemove(const base::Dynamic& event);
    void touchdown(const base::Dynamic& event);
    void touchup(const base::Dynamic& event);
    void touchmove(const base::Dynamic& event);
    void gamepadaxis(const base::Dynamic& event);
    void gamepadup(const base::Dynamic& event);
    void gamepaddown(const base::Dynamic& event);
    void gamepaddevice(const base::Dynamic& event);
    void windowmoved(const base::Dynamic& event);
    void windowresized(const base::Dynamic& event);
    void windowsized(const base::Dynamic& event);
    void windowminimized(const base::Dynamic& event);
    void windowrestored(const base::Dynamic& event);

private:
    template <class F>
    void each_active(F&& call);
    template <class E, class F>
    void forward(const base::Dynamic& event, F&& call);
    void update_event(const base::Dynamic& dt);
    void unbind();
    // Takes one entry of the state out of the active list; false when none.
    bool unlist(const std::shared_ptr<State>& state);
    std::size_t listings(const std::shared_ptr<State>& state) const;

    std::vector<std::shared_ptr<State>> states_;  // registration order
    bool bound_ = false;
};

}  // namespace zoro
